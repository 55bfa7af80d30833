#include "game/clGame.h"

#include <cstring>

namespace {

char const* const sModeNameAry[] = {"None", "Single", "Battle", "Time Attack", "Debug"};
char const* const sCourseNameAry[] = {"None", "Chicago", "London", "San Francisco", "New York"};
char const* const sCarIdNameAry[] = {"None",     "Corvette ZR1", "Viper SRT10", "Mustang V8 GT", "Ford GT",
                                     "Nissan Z34", "Nissan R34", "Mazda RX-7",  "Mitubishi EvoX"};
char const* const sTransmissionNameAry[] = {"None", "AT", "MT"};

template <std::size_t N>
int IndexOf(char const* const (&names)[N], char const* name) {
    if (name == nullptr) return 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return 0;
}

template <std::size_t N>
char const* NameOr(char const* const (&names)[N], int value, int fallback) {
    if (value >= 0 && value < static_cast<int>(N)) return names[value];
    return fallback >= 0 && fallback < static_cast<int>(N) ? names[fallback] : names[0];
}

}  // namespace

clGame::clGame() {
    sm_instance = this;
}

clGame::~clGame() = default;

void clGame::ClearAll(int mode, int course) {
    m_mode = mode;
    m_course = course;
    m_battle = 0;
    m_participant.fill(false);
    ++m_clears;
}

char const* clGame::GetModeName(enGameMode mode) {
    clGame const* const game = getInstance();
    return NameOr(sModeNameAry, mode, game != nullptr ? game->m_mode : 0);
}

enGameMode clGame::GetMode(char const* name) {
    return static_cast<enGameMode>(IndexOf(sModeNameAry, name));
}

char const* clGame::GetCourseName(enGameCourseId course) {
    clGame const* const game = getInstance();
    return NameOr(sCourseNameAry, course, game != nullptr ? game->m_course : 0);
}

char const* clGame::GetCarIdName(enGameCarId car) {
    if (car < 1) return sCarIdNameAry[0];
    return car > 8 ? sCarIdNameAry[1] : sCarIdNameAry[car];
}

enGameCarId clGame::GetCarId(char const* name) {
    return static_cast<enGameCarId>(IndexOf(sCarIdNameAry, name));
}

char const* clGame::GetTransmissionName(enGameTransmission transmission) {
    if (transmission < 1) return sTransmissionNameAry[0];
    return transmission > 2 ? sTransmissionNameAry[1] : sTransmissionNameAry[transmission];
}

enGameTransmission clGame::GetTransmission(char const* name) {
    return static_cast<enGameTransmission>(IndexOf(sTransmissionNameAry, name));
}
