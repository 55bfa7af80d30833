/*
 * Holds the basic upkeep of the play state: starting and resetting a play, its eleven entries, the
 * battle bits and a few wrapped settings. Construction installs two hooks that let the photo and
 * ghost id code ask for the own cabinet, then runs ClearAll. ClearAll works out m_own_pcb first,
 * because ResetEntry marks the own entry by it and the battle and PIN queries depend on it
 * afterwards. The entry setters for player, car and transmission drop a value outside their range,
 * while the sound and challenger setters wrap it round. Name lookups pass straight through to
 * nsGameNames.
 */
#include "game/clGame.h"

#include "common/Rand.h"
#include "common/clDateTime.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clFileSaveSystem.h"
#include "game/GameNames.h"
#include "game/clGameSettings.h"
#include "game/clGhost.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "network/clTargetPackage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr char DEFAULT_TRAIL_NAME[] = "tmp/trail.bin";
constexpr int OWN_CAR = 3;

// The own player's photo stands for the own cabinet's race entry.
int OwnEntryIndex() {
    // Gives 0 both before a game exists and while the own cabinet index is unknown, so the result
    // can index an entry.
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->OwnEntry() : 0;
}

int OwnCabinet() {
    // Unlike OwnEntryIndex this hands out the raw m_own_pcb, which is -1 when the PCB ID setting
    // is 0.
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->m_own_pcb : 0;
}

int Seconds() {
    return static_cast<int>(std::time(nullptr));
}

}  // namespace

clGame::clGame() {
    // Comes before the hooks are installed, since both hook functions find the game through
    // getInstance().
    sm_instance = this;
    clFotaviImageResourceManager::SetOwnEntryIndexHook(&OwnEntryIndex);
    clGhostId::SetOwnCabinetHook(&OwnCabinet);
    if (clNet* const net = clNet::getInstance()) {
        net->setWaitingChallengers(static_cast<char>(Rand::Get(0, 4)));
    }
    ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    m_clears = 0;  // counts the resets of a running play, not the one that builds it
}

clGame::~clGame() {
    // The hooks are shared by the program, so only the current instance takes them down; an older
    // game destroyed after a newer one was made leaves the newer one's hooks in place.
    if (getInstance() == this) {
        clFotaviImageResourceManager::SetOwnEntryIndexHook(nullptr);
        clGhostId::SetOwnCabinetHook(nullptr);
    }
}

void clGame::ResetEntry(int index) {
    // index must be 0 to ENTRY_COUNT - 1, and m_own_pcb must already be set. With m_own_pcb at -1
    // no entry is marked as the own player's.
    stGamePlayer& entry = m_entry[static_cast<size_t>(index)];
    entry.m_car_id = 1;
    entry.m_transmission = enGameTransmission_AT;
    entry.m_parts = stCarParts{enCarPartsBodyColorId_01, static_cast<enCarPartsVinylId>(1), static_cast<enCarPartsAeroId>(1),
                               static_cast<enCarPartsFinId>(1), static_cast<enCarPartsWingId>(1),
                               static_cast<enCarPartsBonnetId>(1), static_cast<enCarPartsWheelId>(1)};
    entry.m_name = {'O', 'K', 'G', '\0'};
    // Zero is a real PIN digit, so an empty PIN is filled with NO_DIGIT and not with zeros.
    entry.m_pin.fill(stGamePlayer::NO_DIGIT);
    entry.m_player = index == m_own_pcb ? enGamePlayer_Own : enGamePlayer_None;
    entry.m_dummy = clGhostId(clGhostId::TYPE_DMY, 0, clGameSettings::CabinetSerial());
    entry.m_racing = false;
}

void clGame::ClearEntryCar(bool all) {
    for (int index = 0; index < ENTRY_COUNT; ++index) {
        // While m_own_pcb is -1 no index matches it, so all entries are reset even when all is
        // false.
        if (all || index != m_own_pcb) {
            ResetEntry(index);
        }
    }
}

void clGame::ClearAll(int mode, int course) {
    // The setting counts cabinets from 1 and the index from 0, so PCB ID 3 becomes index 2. It has
    // to precede ClearEntryCar below.
    m_own_pcb = clGameSettings::PcbId() - 1;
    if (mode >= enGameMode_Single && mode <= enGameMode_Debug) {
        m_mode = mode;
    }
    m_last_clear_mode = mode;
    m_scene = enGameScene_Reset;
    if (course >= enGameCourseId_Chicago && course <= enGameCourseId_NewYork) {
        m_course = course;
    }
    m_pin_yn = 2;
    m_run_view = 1;
    m_race_bgm = true;
    m_run_reverse = false;
    m_run_rival_parts = false;
    m_run_own_trail = false;
    m_photo_consent = true;
    m_photo_taken = false;
    m_pin_input = false;
    m_pin_registered = false;
    m_use_pin = false;
    m_no_opponent = false;
    m_keep_entries = false;
    m_record_trail = true;
    m_attract_replay = false;
    m_dressup_progress = 0;
    m_trail_name.fill('\0');
    // std::end of the array lies past its '\0', so the terminator is copied along with the name.
    std::copy(std::begin(DEFAULT_TRAIL_NAME), std::end(DEFAULT_TRAIL_NAME), m_trail_name.begin());
    m_continued_course.fill(0);
    m_continue = false;
    m_continue_count = 0;
    m_skip_continue = false;
    m_attract_marker = false;
    m_battle_bits = 0;
    m_mode2 = 1;
    m_battle = 0;
    m_finish = false;
    m_time_up = false;
    m_pin_loaded = false;
    m_pin_data.Init();
    ClearNewPinCode();
    ClearEntryCar(true);
    // Has to follow ClearEntryCar, which gives every entry car 1; the own entry then starts with
    // car 3. The range test skips this while the own index is -1.
    if (m_own_pcb >= 0 && m_own_pcb < ENTRY_COUNT) {
        stGamePlayer& own = m_entry[static_cast<size_t>(m_own_pcb)];
        own.m_car_id = OWN_CAR;
        own.m_transmission = enGameTransmission_AT;
        own.m_parts.m_color = enCarPartsBodyColorId_01;
    }
    // The race HUD is built at the rule screen, before the engine's first refresh, and the test
    // mode's pages read these between plays: neither may see the previous race.
    m_config.SetDefault();
    m_play_state = SPlayState();
    m_info_play = S2DInfoPlay();
    m_info_meter = S2DInfoMeter();
    m_info_sign = S2DInfoSign();
    m_info_rival = S2DInfoRival();
    m_play_result = SPlayResult();
    m_reactive = SReactiveParam();
    m_car_param.Init();
    m_init_status.SetDefault();
    m_exec_status.SetDefault();
    m_end_status.SetDefault();
    m_info_play_valid = false;
    m_info_meter_valid = false;
    m_info_sign_valid = false;
    m_info_rival_valid = false;
    m_reactive_valid = false;
    m_race_running = false;
    m_rand_seed = Seconds();
    m_attract = false;
    m_regist_fast = false;
    ++m_clears;
    // The link may not exist, and the reset is then complete without publishing anything. m_scene
    // is enGameScene_Reset by now, so that is the join state sent.
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(m_scene);
        net->setSingle(false);
    }
}

void clGame::DrawPrint(float x, float y, char const* text, FONT_ID font, DATRUMS_ID anchor) {
    clSpriteFont line(nullptr);
    line.setFontType(font);
    line.setPosition(x, y);
    line.setDatrums(anchor);
    // A null text is drawn as an empty string.
    line.setString(text != nullptr ? text : "", false);
    line.draw();
}

int clGame::GetType(char const* name) {
    return nsGameNames::Type(name);
}

char const* clGame::GetTypeName() const {
    return nsGameNames::TypeName(m_type);
}

char const* clGame::GetModeName(enGameMode mode) {
    return nsGameNames::ModeName(mode);
}

enGameMode clGame::GetMode(char const* name) {
    return nsGameNames::Mode(name);
}

char const* clGame::GetCourseName(int course) {
    return nsGameNames::CourseName(course);
}

char const* clGame::GetCourseName(enGameCourseId course) {
    return nsGameNames::CourseName(static_cast<int>(course));
}

enGameCourseId clGame::GetCourse(char const* name) {
    return nsGameNames::Course(name);
}

char const* clGame::GetGameTimeName(enGameTime time) {
    return nsGameNames::GameTimeName(time);
}

enGameTime clGame::GetGameTime(char const* name) {
    return nsGameNames::GameTime(name);
}

char const* clGame::GetCarIdName(enGameCarId car) {
    return nsGameNames::CarIdName(car);
}

enGameCarId clGame::GetCarId(char const* name) {
    return nsGameNames::CarId(name);
}

char const* clGame::GetTransmissionName(enGameTransmission transmission) {
    return nsGameNames::TransmissionName(transmission);
}

enGameTransmission clGame::GetTransmission(char const* name) {
    return nsGameNames::Transmission(name);
}

char const* clGame::GetSceneName(int scene) const {
    return nsGameNames::SceneName(scene, m_scene);
}

void clGame::SetStGamePlayer(stGamePlayer* entry, int player) {
    if (player >= enGamePlayer_Own && player <= enGamePlayer_Last) entry->m_player = player;
}

void clGame::SetStGamePlayerCarId(stGamePlayer* entry, int car) {
    if (car >= 1 && car <= 8) entry->m_car_id = car;
}

char const* clGame::GetStGamePlayerCarIdName(stGamePlayer const* entry) {
    return GetCarIdName(static_cast<enGameCarId>(entry->m_car_id));
}

void clGame::SetStGamePlayerTransmission(stGamePlayer* entry, int transmission) {
    if (transmission >= 1 && transmission <= 2) entry->m_transmission = transmission;
}

char const* clGame::GetStGamePlayerTransmissionName(stGamePlayer const* entry) {
    return GetTransmissionName(static_cast<enGameTransmission>(entry->m_transmission));
}

int clGame::SetStGamePlayerName(stGamePlayer* entry, char const* name) {
    // The clearing is what ends a name shorter than the array: "AB" returns 2 and leaves two zero
    // bytes behind it.
    entry->m_name.fill('\0');
    int copied = 0;
    while (name != nullptr && copied < static_cast<int>(entry->m_name.size()) && name[copied] != '\0') {
        entry->m_name[static_cast<size_t>(copied)] = name[copied];
        ++copied;
    }
    return copied;
}

void clGame::SetStGamePlayerPinCode(stGamePlayer* entry, char const* pin) {
    entry->m_pin.fill(stGamePlayer::NO_DIGIT);
    for (size_t i = 0; pin != nullptr && i < entry->m_pin.size(); ++i) {
        // The cast lets the comparison work where char is signed, since an empty digit of 255
        // would otherwise read as -1. Digits are stored as raw values, not as characters, and pin
        // must hold either twelve bytes or an empty digit before its end.
        auto const digit = static_cast<uint8_t>(pin[i]);
        if (digit == stGamePlayer::NO_DIGIT) break;
        entry->m_pin[i] = digit;
    }
}

enGameTime clGame::GetGameTime() const {
    // The time of day follows from the course alone: New York is the night course and every other
    // one is driven by day.
    return m_course == enGameCourseId_NewYork ? enGameTime_Night : enGameTime_DayTime;
}

int clGame::GetBattleNumber(int* count) const {
    int members = 0;
    int below = 0;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (IsBattleMember(pcb)) {
            ++members;
            // With cabinets 0, 1 and 3 in the battle and this one at index 1, *count becomes 3 and
            // the result is 1. The own cabinet need not be a member itself.
            below += pcb < m_own_pcb ? 1 : 0;
        }
    }
    if (count != nullptr) *count = members;
    return below;
}

bool clGame::IsBattleMember(int pcb) const {
    // The range test comes first so that the shift count stays within 0-3. With bits 0101, cabinet
    // 2 shifts down to 01 and is a member, while cabinet 1 gives 10 and is not.
    return pcb >= 0 && pcb < PCB_COUNT && (m_battle_bits >> pcb & 1) != 0;
}

void clGame::SetBattleMember(int pcb, bool member) {
    if (pcb < 0 || pcb >= PCB_COUNT) return;
    auto const bit = static_cast<uint8_t>(1u << pcb);
    // Only the one bit changes: adding cabinet 1 to 0101 gives 0111, and removing cabinet 2 from
    // that gives 0011. The arithmetic runs in int, hence the cast back to a byte.
    m_battle_bits = static_cast<uint8_t>(member ? m_battle_bits | bit : m_battle_bits & ~bit);
}

void clGame::SetAttractSound(char value) {
    m_attract_sound = static_cast<int8_t>(value < 0 ? 7 : (value > 7 ? 0 : value));
}

int clGame::GetAttractSound() {
    // m_attract_sound is a public field that can be written without SetAttractSound, so the value
    // is brought into 0-7 and stored again before use. Here an outside value stops at the nearer
    // end and does not wrap.
    m_attract_sound = static_cast<int8_t>(std::clamp<int>(m_attract_sound, 0, 7));
    return m_attract_sound;
}

void clGame::SetRaceSound(int slot, int value) {
    // The slot is clamped but the value wraps, so stepping up or down toggles between 0 and 1: 2
    // gives 0 and -1 gives 1. A slot of 5 writes slot 3.
    m_race_sound[static_cast<size_t>(std::clamp(slot, 0, 3))] = value < 0 ? 1 : (value > 1 ? 0 : value);
}

int clGame::GetRaceSound(int slot) const {
    return m_race_sound[static_cast<size_t>(std::clamp(slot, 0, 3))];
}

void clGame::SetWaitChallengerCount(int value) {
    // Wraps within 0-3, so one step past either end lands on the other: 4 gives 0 and -1 gives 3.
    m_wait_challenger = value < 0 ? 3 : (value > 3 ? 0 : value);
}

int clGame::GetSRand() {
    // Every call takes a new seed from the clock and replaces the one ClearAll stored; two calls
    // within the same second return the same number.
    m_rand_seed = Seconds();
    return m_rand_seed;
}

bool clGame::CheckUsePin(int entry) const {
    if (entry < 0) entry = OwnEntry();
    if (entry >= ENTRY_COUNT) return false;
    stGamePlayer const& player = m_entry[static_cast<size_t>(entry)];
    if (entry < PCB_COUNT) {
        // For the own player m_use_pin decides, whatever digits the entry holds. For another
        // cabinet's player the first digit is enough, because SetStGamePlayerPinCode fills from
        // the front and stops at the first empty digit.
        return player.m_player == enGamePlayer_Own ? m_use_pin : player.m_pin[0] != stGamePlayer::NO_DIGIT;
    }
    clGhost const* const ghost = clGhost::getInstance();
    if (player.m_player != enGamePlayer_Ghost || ghost == nullptr) return false;
    // Entries from PCB_COUNT on map to the ghost extract slots in order, so entry 6 reads slot 2.
    // An entry that is not a ghost, or has no extract, counts as playing without a PIN.
    stGhostExtract const* const slot = ghost->GetExtract(entry - PCB_COUNT);
    if (slot == nullptr) return false;
    // Non-PIN stores, nearest players without a PIN and the built-in ghosts have no PIN.
    return slot->m_ghost_db != enGhostDB_NonPinPlayer && slot->m_ghost_db != enGhostDB_NearestNonPin &&
           slot->m_ghost_db != enGhostDB_Default;
}

bool clGame::SetGhostFileName(char const* name) {
    if (name == nullptr) return false;
    m_trail_name.fill('\0');
    // The copy stops one byte short of the array, so the zero fill above keeps the name terminated
    // even when it is cut. name must not point at m_trail_name itself, as the fill would empty it
    // first.
    std::strncpy(m_trail_name.data(), name, m_trail_name.size() - 1);
    return true;
}
