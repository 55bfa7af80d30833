/*
 * Translates the play's enumeration values to texts and back through tables indexed by value.
 * Texts are looked up by a linear search that ends in 0. For values outside a table, the rule
 * depends on the kind: a fixed entry, the nearest end, or for modes and courses the value the
 * running game holds.
 */
#include "game/GameNames.h"

#include "game/clGame.h"

#include <cstddef>
#include <cstring>

namespace {

char const* const stGameTypeName[] = {"ZUR", "LOCA TEST", "MASTER"};
char const* const stGameModeName[] = {"None", "Single", "Battle", "Time Attack", "Debug"};
char const* const stGameCourseIdName[] = {"None", "Chicago", "London", "San Francisco", "New York"};
char const* const stGameTimeIdName[] = {"DayTime", "Night"};
char const* const stGameCarIdName[] = {"None",       "Corvette ZR1", "Viper SRT10", "Mustang V8 GT", "Ford GT",
                                       "Nissan Z34", "Nissan R34",   "Mazda RX-7",  "Mitubishi EvoX"};
char const* const stGameTransmissionName[] = {"None", "AT", "MT"};
// Join states 16-32 have no name.
char const* const stGameSceneName[33] = {
    "None",           "Title",           "Select [MODE}", "Select [CAR]", "Select [COURSE]", "Camera",
    "Camera Wait",    "Battle Wait",     "Race Start",    "Race Play",    "Race End",        "Pin Information",
    "Pin Opereation", "Game Over",       "Test Mode",     "Debug Menu"};

// Skips null entries because a table may have them, as the scene table does from 16 on, and strcmp
// must not be given one.
template <std::size_t N>
int IndexOf(char const* const (&names)[N], char const* name) {
    if (name == nullptr) return 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] != nullptr && std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return 0;
}

// Tries the value, then the fallback, then entry 0, so a bad fallback cannot index outside the
// table. With mode 9 and a current mode of 2 the result is "Battle"; if the current mode is 9 too,
// it is "None".
template <std::size_t N>
char const* NameOr(char const* const (&names)[N], int value, int fallback) {
    if (value >= 0 && value < static_cast<int>(N)) return names[value];
    return fallback >= 0 && fallback < static_cast<int>(N) ? names[fallback] : names[0];
}

// A mode or course outside the names falls back to the current play's.
int CurrentMode() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->m_mode : 0;
}

// Read anew at each lookup, so the name given for an outside course changes with the play.
int CurrentCourse() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->m_course : 0;
}

}  // namespace

namespace nsGameNames {

int Type(char const* name) {
    return IndexOf(stGameTypeName, name);
}

char const* TypeName(int type) {
    return NameOr(stGameTypeName, type, 0);
}

char const* ModeName(enGameMode mode) {
    return NameOr(stGameModeName, mode, CurrentMode());
}

enGameMode Mode(char const* name) {
    return static_cast<enGameMode>(IndexOf(stGameModeName, name));
}

char const* CourseName(int course) {
    return NameOr(stGameCourseIdName, course, CurrentCourse());
}

enGameCourseId Course(char const* name) {
    return static_cast<enGameCourseId>(IndexOf(stGameCourseIdName, name));
}

// Every value below Night counts as day and every other one as night, so no value can index
// outside the two names.
char const* GameTimeName(enGameTime time) {
    return stGameTimeIdName[time < enGameTime_Night ? 0 : 1];
}

// Only the exact text "Night" gives night; null and anything else give day.
enGameTime GameTime(char const* name) {
    return name != nullptr && std::strcmp(name, stGameTimeIdName[1]) == 0 ? enGameTime_Night : enGameTime_DayTime;
}

char const* CarIdName(enGameCarId car) {
    if (car < 1) return stGameCarIdName[0];
    return car > 8 ? stGameCarIdName[1] : stGameCarIdName[car];
}

enGameCarId CarId(char const* name) {
    return static_cast<enGameCarId>(IndexOf(stGameCarIdName, name));
}

char const* TransmissionName(enGameTransmission transmission) {
    if (transmission < 1) return stGameTransmissionName[0];
    return transmission > 2 ? stGameTransmissionName[1] : stGameTransmissionName[transmission];
}

enGameTransmission Transmission(char const* name) {
    return static_cast<enGameTransmission>(IndexOf(stGameTransmissionName, name));
}

// States 16 to 32 lie inside the table but are null there, so the fallback is not used for them:
// scene 20 with fallback 9 gives "", while scene 40 with fallback 9 gives "Race Play".
char const* SceneName(int scene, int fallback) {
    char const* const name = NameOr(stGameSceneName, scene, fallback);
    return name != nullptr ? name : "";
}

}  // namespace nsGameNames
