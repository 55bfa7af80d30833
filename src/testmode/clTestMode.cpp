/*
 * Holds the cabinet's settings and counters in one array of 32-bit words, m_param, and moves
 * groups of them to and from small files. The constructor lays down factory values, loads the
 * files over them, lets environment variables and then an explicit link place override the game
 * options, and only then pushes the result to audio, coin and network. A load that finds no usable
 * file mostly leaves the values as they were, so the factory step has to come first. The object
 * also installs itself as the game's settings, coin bookkeeping and clock store, and gives those
 * places back when destroyed.
 */
#include "testmode/clTestMode.h"

#include "audio/SNDInterface.h"
#include "network/clNet.h"
#include "system/clCoin.h"
#include "system/clInputDeviceJamma.h"
#include "testmode/TestModeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

using nsTestModeFile::clBodyReader;
using nsTestModeFile::clBodyWriter;

namespace {

// The body sizes given to Load have to match what the save methods write, at four bytes a word: 16
// is four words, and the 17 of OTHER_BYTES is one byte, one word and three numbers. A field added
// to a save method needs its size changed here too.
constexpr std::size_t GAME_OPTIONS_BYTES = 16;
constexpr std::size_t IF_INITIALIZE_BYTES = 36;
constexpr std::size_t SOUND_BYTES = 24;
constexpr std::size_t COIN_PARAM_BYTES = 12;
constexpr std::size_t CAMSET_BYTES = 8;
constexpr std::size_t OTHER_BYTES = 17;
constexpr std::size_t SOUND_TEST_BYTES = 12;
// The calibration positions are walked as one run of m_param, so their order in the enum is also
// the order of the words in the file.
constexpr int CALIBRATION_FIRST = TM_STEER_CENTER;
constexpr int CALIBRATION_END = TM_LEFT_PEDAL_STD + 1;
constexpr int SOUND_COUNT = 6;
// What a stored volume outside 0..15 loads as, GAME to ENGINE.
constexpr int32_t VOLUME_FALLBACK[SOUND_COUNT] = {10, 7, 10, 9, 9, 10};
// The factory volumes, GAME to SPARE; BGM and VOICE differ from the load fallbacks above.
constexpr int32_t FACTORY_VOLUME[] = {10, 7, 9, 9, 10, 10, 10};
static_assert(std::size(FACTORY_VOLUME) == TM_VOL_SPARE - TM_VOL_GAME + 1, "one factory level per volume");
constexpr int32_t FACTORY_COST = 4;
constexpr int32_t MAX_COST = 19;
constexpr int32_t CAMERA_OFFSET_LIMIT = 10;
// The ranges a placed PCB ID, TOTAL MACHINES, PIN and NET GROUP are taken from; the PIN word is
// never placed.
constexpr int32_t PLACED_LOW[4] = {1, 1, 1, 0};
// The third column, 1 to 0, is an empty range: no value passes it, which is how PlaceGameOption
// turns the PIN away.
constexpr int32_t PLACED_HIGH[4] = {4, 4, 0, 255};

// A decimal environment value within [low, high], or fallback.
int EnvironmentInt(char const* name, int low, int high, int fallback) {
    char const* const text = std::getenv(name);
    if (text == nullptr || *text < '0' || *text > '9') {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    long const value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return fallback;
    }
    return static_cast<int>(value);
}

// Keeps a float's bit pattern in an integer word, so calibrations can share m_param and its files
// with whole numbers: 511.0f is held as 0x43FF8000, not as 511. GetCalibration is the way back.
// memcpy is used because reading a float through an integer pointer is undefined in C++.
int32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<int32_t>(bits);
}

bool Within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// The board's own rest readings, in its 16-bit scale: a zero calibration would make a pedal at
// rest read fully pressed and a centred wheel read full lock. The wheel's motor centre is the drive
// board's 0..1023 scale.
void SetFactoryCalibration(clTestMode& store) {
    auto const reading = [](std::int32_t value) { return static_cast<float>(value); };
    store.SetCalibration(TM_STEER_CENTER, reading(clInputDeviceJamma::FACTORY_HANDLE_CENTER));
    store.SetCalibration(TM_ACCEL_CENTER, reading(clInputDeviceJamma::FACTORY_ACCEL_CENTER));
    store.SetCalibration(TM_IF_VALUE_6, 0.0f);
    store.SetCalibration(TM_IF_VALUE_7, 0.0f);
    store.SetCalibration(TM_WHEEL_CENTER, 511.0f);
    store.SetCalibration(TM_STEER_LEFT_MAX, reading(clInputDeviceJamma::FACTORY_HANDLE_LEFT_MAX));
    store.SetCalibration(TM_STEER_RIGHT_MAX, reading(clInputDeviceJamma::FACTORY_HANDLE_RIGHT_MAX));
    store.SetCalibration(TM_ACCEL_MAX, reading(clInputDeviceJamma::FACTORY_ACCEL_MAX));
    store.SetCalibration(TM_LEFT_PEDAL_STD, reading(clInputDeviceJamma::FACTORY_LEFT_PEDAL_STD));
}

}  // namespace

// The order of the steps matters. The placed options come after the file loads, since
// loadGameOptionsParam overwrites the values and clears their placed marks, and PushSettings comes
// after both so that the other systems receive the final values.
clTestMode::clTestMode(std::optional<stLinkPlace> const& place)
    : m_cabinet_serial(CabinetSerialFromEnvironment(1)) {
    sm_instance = this;
    // Before the loads: restoring the clock stores its setting here.
    m_previous_settings = clGameSettings::Install(this);
    m_previous_bookkeeping = clCoinBookkeeping::Install(this);
    m_previous_clock_store = clClockSettingStore::Install(this);
    SetInitialValues();
    loadGameOptionsParam();
    loadIFInitParam();
    LoadSoundParam();
    LoadCoinParam();
    LoadCamErrorFlag();
    LoadParamBK1();
    LoadParamBKAll(0, 11, BOOKKEEPING2_FILE, Counters(TM_PLAY_SECONDS), 2);
    LoadParamBK3();
    LoadParamBKAll(0, 12, BOOKKEEPING4_FILE, Counters(TM_PICTURE_PIN_USE), 4);
    LoadParamBKAll(0, 8, BOOKKEEPING5_FILE, Counters(TM_AERO_SET), 5);
    LoadParamBKAll(0, 28, BOOKKEEPING6_FILE, Counters(TM_WHEEL_FIRST), 6);
    LoadParamBKAll(0, 16, BOOKKEEPING7_FILE, Counters(TM_BK7_FILE_FIRST), 7);
    LoadPowerTime();
    LoadOtherModeParam();
    SettingsFromEnvironment();
    // Applied after the environment, so where both give a valid value for the same option the
    // explicit place wins.
    if (place.has_value()) {
        PlaceLink(*place);
    }
    PushSettings();
    LoadCoin();
    LoadCamSetParam();
    LoadDummyGhostId();
    RestoreClock();
    SetSubBookKeeping();
    m_io_cursor = 5;
}

// Gives each role back only while this object still holds it. If another store has been installed
// since, that one stays in place.
clTestMode::~clTestMode() {
    if (clGameSettings::Current() == this) {
        clGameSettings::Install(m_previous_settings);
    }
    if (clCoinBookkeeping::Current() == this) {
        clCoinBookkeeping::Install(m_previous_bookkeeping);
    }
    if (clClockSettingStore::Current() == this) {
        clClockSettingStore::Install(m_previous_clock_store);
    }
}

// Clears the whole array, counters included. The three link options are set here because
// SetDefaultParam leaves them alone: a return to factory settings does not change the cabinet's
// place in the link.
void clTestMode::SetInitialValues() {
    m_param.fill(0);
    m_param[TM_PCB_ID] = 1;
    m_param[TM_TOTAL_MACHINES] = 1;
    m_param[TM_NET_GROUP] = 1;
    // The operator's factory settings are where a new cabinet starts as well.
    SetDefaultParam();
    // Same order as the first four words of m_param: PCB ID, TOTAL MACHINES, PIN, NET GROUP.
    m_file_game_options = {1, 1, 1, 1};
}

void clTestMode::loadGameOptionsParam() {
    std::string body;
    if (nsTestModeFile::Load(GAME_OPTIONS_FILE, GAME_OPTIONS_BYTES, body)) {
        clBodyReader reader(body);
        int32_t const pcb = reader.Word();
        int32_t const total = reader.Word();
        int32_t const pin = reader.Word();
        int32_t const group = reader.Word();
        // The ranges begin at 2 because 1 is also the fallback: a stored 1 and a damaged 0 or 5
        // all end as 1.
        m_param[TM_PCB_ID] = Within(pcb, 2, 4) ? pcb : 1;
        m_param[TM_TOTAL_MACHINES] = Within(total, 2, 4) ? total : 1;
        m_param[TM_PIN] = pin;
        m_param[TM_NET_GROUP] = Within(group, 2, 31) ? group : 1;
    }
    m_param[TM_PIN] = 1;
    // Remembers what the file stands for, so a later save can write these values in place of ones
    // that were only placed. This also runs when nothing was loaded.
    for (std::size_t i = 0; i < m_file_game_options.size(); ++i) {
        m_file_game_options[i] = m_param[i];
    }
    m_placed_game_options.fill(false);
}

// Writes the operator's options, not necessarily those in use. With 1 in the file and PCB ID 3
// placed from the environment, the game runs as 3 and the file keeps 1; after ConfirmGameOption
// for that index, the next save writes 3.
bool clTestMode::saveGameOptionsParam(bool) {
    clBodyWriter body;
    for (std::size_t i = 0; i < m_file_game_options.size(); ++i) {
        // A placed value stays out of the file: the operator's setting stands.
        int32_t const word = m_placed_game_options[i] ? m_file_game_options[i] : m_param[i];
        m_file_game_options[i] = word;
        body.Word(word);
    }
    return nsTestModeFile::Save(GAME_OPTIONS_FILE, body.bytes());
}

// The words are float bit patterns and are copied as they are, without conversion. If the load
// fails, the factory calibration set earlier stays.
void clTestMode::loadIFInitParam() {
    std::string body;
    if (!nsTestModeFile::Load(IF_INITIALIZE_FILE, IF_INITIALIZE_BYTES, body)) {
        return;
    }
    clBodyReader reader(body);
    for (int i = CALIBRATION_FIRST; i < CALIBRATION_END; ++i) {
        m_param[static_cast<std::size_t>(i)] = reader.Word();
    }
}

bool clTestMode::saveIFInitParam(bool) {
    clBodyWriter body;
    for (int i = CALIBRATION_FIRST; i < CALIBRATION_END; ++i) {
        body.Word(m_param[static_cast<std::size_t>(i)]);
    }
    return nsTestModeFile::Save(IF_INITIALIZE_FILE, body.bytes());
}

// Unlike most loads this one also sets values when the file is missing: -1 stands in for each
// word, fails the range test and selects the fallback. A new cabinet therefore starts with BGM at
// 10, not at the 9 of FACTORY_VOLUME. The spare volume is not in the file and keeps its factory
// level.
void clTestMode::LoadSoundParam() {
    std::string body;
    bool const opened = nsTestModeFile::Load(SOUND_FILE, SOUND_BYTES, body);
    clBodyReader reader(body);
    for (int i = 0; i < SOUND_COUNT; ++i) {
        int32_t const stored = opened ? reader.Word() : -1;
        m_param[static_cast<std::size_t>(TM_VOL_GAME + i)] = Within(stored, 0, 15) ? stored : VOLUME_FALLBACK[i];
    }
}

bool clTestMode::SaveSoundParam() {
    clBodyWriter body;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        body.Word(m_param[static_cast<std::size_t>(TM_VOL_GAME + i)]);
    }
    return nsTestModeFile::Save(SOUND_FILE, body.bytes());
}

// Without a file the costs already in m_param stay. With one, a stored cost of 0 or 20 becomes 4,
// and a free-play word of 2 becomes 0.
void clTestMode::LoadCoinParam() {
    std::string body;
    if (!nsTestModeFile::Load(COIN_PARAM_FILE, COIN_PARAM_BYTES, body)) {
        return;
    }
    clBodyReader reader(body);
    int32_t const game = reader.Word();
    int32_t const next = reader.Word();
    int32_t const freePlay = reader.Word();
    // A cost of 0 would start plays without credit, and only 0 and 1 are free-play states: a
    // damaged word must not give the cabinet away.
    m_param[TM_GAME_COST] = Within(game, 1, MAX_COST) ? game : FACTORY_COST;
    m_param[TM_CONTINUE_COST] = Within(next, 1, MAX_COST) ? next : FACTORY_COST;
    m_param[TM_FREE_PLAY] = freePlay == 1 ? 1 : 0;
}

bool clTestMode::SaveCoinParam() {
    clBodyWriter body;
    body.Word(m_param[TM_GAME_COST]);
    body.Word(m_param[TM_CONTINUE_COST]);
    body.Word(m_param[TM_FREE_PLAY]);
    return nsTestModeFile::Save(COIN_PARAM_FILE, body.bytes());
}

// A failed load centres the picture, whatever the offsets were before. A stored offset beyond the
// limit is pulled to the nearest end and not dropped: 25 loads as 10 and -30 as -10.
void clTestMode::LoadCamSetParam() {
    std::string body;
    if (!nsTestModeFile::Load(CAMSET_FILE, CAMSET_BYTES, body)) {
        m_param[TM_CAMERA_OFFSET_Y] = 0;
        m_param[TM_CAMERA_OFFSET_X] = 0;
        return;
    }
    clBodyReader reader(body);
    auto const clamp = [](int32_t value) {
        return value > CAMERA_OFFSET_LIMIT ? CAMERA_OFFSET_LIMIT : (value < -CAMERA_OFFSET_LIMIT ? -CAMERA_OFFSET_LIMIT : value);
    };
    // Y is stored before X. The reader hands out words in file order, so these two lines must keep
    // the order of SaveCamSetParam.
    m_param[TM_CAMERA_OFFSET_Y] = clamp(reader.Word());
    m_param[TM_CAMERA_OFFSET_X] = clamp(reader.Word());
}

bool clTestMode::SaveCamSetParam() {
    clBodyWriter body;
    body.Word(m_param[TM_CAMERA_OFFSET_Y]);
    body.Word(m_param[TM_CAMERA_OFFSET_X]);
    return nsTestModeFile::Save(CAMSET_FILE, body.bytes());
}

// Also called each time an OTHERS page is built, which replaces the members with what the file
// holds. On failure they keep their values.
void clTestMode::LoadOtherModeParam() {
    std::string body;
    if (!nsTestModeFile::Load(OTHER_FILE, OTHER_BYTES, body)) {
        return;
    }
    clBodyReader reader(body);
    m_measurement = reader.Byte();
    m_other_word = reader.Word();
    for (int32_t& number : m_other_num) {
        number = reader.Word();
    }
}

bool clTestMode::SaveOtherModeParam() {
    clBodyWriter body;
    body.Byte(m_measurement);
    body.Word(m_other_word);
    for (int32_t const number : m_other_num) {
        body.Word(number);
    }
    return nsTestModeFile::Save(OTHER_FILE, body.bytes());
}

// The volumes from GAME to BGM have a file of their own besides the one of LoadSoundParam. Both
// fill the same words of m_param, so the later load wins; the audio side hears nothing of it from
// here.
void clTestMode::loadSoundTestParam() {
    std::string body;
    if (!nsTestModeFile::Load(SOUND_TEST_FILE, SOUND_TEST_BYTES, body)) {
        return;
    }
    clBodyReader reader(body);
    for (int i = TM_VOL_GAME; i <= TM_VOL_BGM; ++i) {
        m_param[static_cast<std::size_t>(i)] = reader.Word();
    }
}

bool clTestMode::saveSoundTestParam(bool) {
    clBodyWriter body;
    for (int i = TM_VOL_GAME; i <= TM_VOL_BGM; ++i) {
        body.Word(m_param[static_cast<std::size_t>(i)]);
    }
    return nsTestModeFile::Save(SOUND_TEST_FILE, body.bytes());
}

// Resets the settings in memory only: nothing is saved or pushed here, so a caller that wants them
// kept or heard must do that as well. The counters and the three link options stay as they are.
void clTestMode::SetDefaultParam() {
    m_param[TM_PIN] = 1;
    SetFactoryCalibration(*this);
    m_param[TM_GAME_COST] = FACTORY_COST;
    m_param[TM_CONTINUE_COST] = FACTORY_COST;
    m_param[TM_FREE_PLAY] = 0;
    m_param[TM_CAMERA_OFFSET_Y] = 0;
    m_param[TM_CAMERA_OFFSET_X] = 0;
    for (std::size_t i = 0; i < std::size(FACTORY_VOLUME); ++i) {
        m_param[TM_VOL_GAME + i] = FACTORY_VOLUME[i];
    }
    m_measurement = 0;
    m_camera_manual_flag = 1;
    m_steering_power_flag = 1;
    m_camera_flag = 1;
}

int clTestMode::getGameOptionsDefaultNum(int) const {
    return 1;
}

int clTestMode::getSoundTestDefaultNum(int) const {
    return 7;
}

// The fallback -1 lies outside each range in PlaceGameOption, so an unset or unreadable variable
// leaves the loaded option alone. A PCB ID of 9 passes the 0..255 test here but is turned away
// there, and is not clamped to 4.
void clTestMode::SettingsFromEnvironment() {
    PlaceGameOption(TM_PCB_ID, EnvironmentInt("GAME_PCB_ID", 0, 255, -1));
    PlaceGameOption(TM_TOTAL_MACHINES, EnvironmentInt("GAME_TOTAL_MACHINES", 0, 255, -1));
    PlaceGameOption(TM_NET_GROUP, EnvironmentInt("GAME_NET_GROUP", 0, 255, -1));
}

void clTestMode::PlaceLink(stLinkPlace const& place) {
    PlaceGameOption(TM_PCB_ID, place.m_pcb_id);
    PlaceGameOption(TM_TOTAL_MACHINES, place.m_total_machines);
    PlaceGameOption(TM_NET_GROUP, place.m_net_group);
}

// Called for an option whose current value is to count as the operator's own. It writes nothing
// itself; the next saveGameOptionsParam takes the value from m_param again.
void clTestMode::ConfirmGameOption(std::size_t index) {
    if (index < m_placed_game_options.size()) {
        m_placed_game_options[index] = false;
    }
}

// Overrides an option for this run and marks it so that saving leaves it out. A value out of range
// changes neither the option nor its mark.
void clTestMode::PlaceGameOption(std::size_t index, int value) {
    if (index >= m_placed_game_options.size() || !Within(value, PLACED_LOW[index], PLACED_HIGH[index])) {
        return;
    }
    m_param[index] = value;
    m_placed_game_options[index] = true;
}

// Does nothing while there is no clCoin, so costs changed before it exists need another push
// later.
void clTestMode::PushCoinSettings() const {
    clCoin* const coin = clCoin::getInstance();
    if (coin == nullptr) {
        return;
    }
    coin->setCost(clCoin::COST_PLAY, m_param[TM_GAME_COST]);
    coin->setCost(clCoin::COST_CONTINUE, m_param[TM_CONTINUE_COST]);
    coin->setFreePlay(m_param[TM_FREE_PLAY] != 0);
}

void clTestMode::PushSettings() {
    nsAudio::SNDSetBgmVolume(m_param[TM_VOL_BGM]);
    nsAudio::SNDSetSeVolume(m_param[TM_VOL_SE]);
    nsAudio::SNDSetEngineVolume(m_param[TM_VOL_ENGINE]);
    nsAudio::SNDSetVoiceVolume(m_param[TM_VOL_VOICE]);
    nsAudio::SNDSetMasterVolume(m_param[TM_VOL_GAME], true);
    nsAudio::SNDSetAttractVolume(m_param[TM_VOL_ATTRACT], true);
    PushCoinSettings();
    if (clNet* const net = clNet::getInstance()) {
        // The setting counts cabinets from 1 and the link from 0: PCB ID 1 goes out as 0 and 4 as
        // 3.
        net->setPcbId(m_param[TM_PCB_ID] - 1);
        net->setTotalMachine(m_param[TM_TOTAL_MACHINES]);
        net->setGroup(m_param[TM_NET_GROUP]);
        net->setInterfaceAddress();
    }
}

// Turns the stored bit pattern back into a float, undoing SetCalibration. The index must be a
// calibration position: a plain number such as a cost would be read as float bits and give a
// meaningless value. An index outside the array throws.
float clTestMode::GetCalibration(int index) const {
    auto const bits = static_cast<uint32_t>(m_param.at(static_cast<std::size_t>(index)));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void clTestMode::SetCalibration(int index, float value) {
    m_param.at(static_cast<std::size_t>(index)) = FloatBits(value);
}

// Clamps for callers that need a cabinet number from 1 to 4, whatever the word holds: 0 gives 1
// and 7 gives 4. The stored word is not changed.
int clTestMode::GetPcbId() const {
    int32_t const pcb = m_param[TM_PCB_ID];
    return pcb < 1 ? 1 : (pcb > 4 ? 4 : pcb);
}

int clTestMode::CabinetSerialFromEnvironment(int fallback) {
    return EnvironmentInt("GAME_CABINET_SERIAL", 0, 2147483647, fallback);
}

// Any total other than COIN is counted as service. The count changes in memory only;
// SaveCoinTotals writes it out.
void clTestMode::BookCount(clCoinBookkeeping::emTotal total, int amount) {
    AddCount(total == clCoinBookkeeping::emTotal::COIN ? TM_TOTAL_COIN : TM_TOTAL_SERVICE, amount);
}

bool clTestMode::SaveCoinTotals() {
    return SaveCoin();
}

// Both pointers must lead to CLOCK_FIELD_COUNT values. They are copied, so the caller's arrays
// need not outlive the call. Nothing is written to a file until SaveClockSetting.
void clTestMode::TakeClockSetting(std::int32_t const* offsets, std::int32_t const* wanted, clDateTime const& setAt) {
    std::copy(offsets, offsets + CLOCK_FIELD_COUNT, m_clock_offset.begin());
    std::copy(wanted, wanted + CLOCK_FIELD_COUNT, m_clock_set_value.begin());
    m_clock_set_real = setAt;
}

void clTestMode::SaveClockSetting() {
    SaveClockDifference();
}

void clTestMode::AddCount(int position, int amount) {
    if (position < 0 || position >= TM_PARAM_COUNT) {
        return;
    }
    auto& counter = m_param[static_cast<std::size_t>(position)];
    // Added as unsigned because signed overflow is undefined in C++: a counter at 2147483647 plus
    // 1 wraps to -2147483648. A negative amount counts down.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(amount));
}

int clTestMode::Count(int position) const {
    return position >= 0 && position < TM_PARAM_COUNT ? m_param[static_cast<std::size_t>(position)] : 0;
}

// A 64-bit value takes two neighbouring words, the low half first: 2 followed by 1 reads as
// 0x100000002. Each half goes through uint32_t, since a low word with its top bit set would
// otherwise be sign-extended over the high half.
std::uint64_t clTestMode::GetU64(int position) const {
    auto const low = static_cast<uint32_t>(m_param.at(static_cast<std::size_t>(position)));
    auto const high = static_cast<uint32_t>(m_param.at(static_cast<std::size_t>(position) + 1));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

void clTestMode::SetU64(int position, std::uint64_t value) {
    m_param.at(static_cast<std::size_t>(position)) = static_cast<int32_t>(static_cast<uint32_t>(value));
    m_param.at(static_cast<std::size_t>(position) + 1) = static_cast<int32_t>(static_cast<uint32_t>(value >> 32));
}

void clTestMode::AddTotalPlayTime(std::int64_t seconds) {
    // The sum is taken modulo 2 to the 64th, so negative seconds subtract: -5 takes five seconds
    // off the total.
    SetU64(TM_TOTAL_PLAY_TIME, GetU64(TM_TOTAL_PLAY_TIME) + static_cast<std::uint64_t>(seconds));
}
