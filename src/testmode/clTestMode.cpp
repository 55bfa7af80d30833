#include "testmode/clTestMode.h"

#include "common/clFileSaveSystem.h"
#include "system/clInputDeviceJamma.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The factory settings of an empty test-mode directory.
void SetFactorySettings(clTestMode& testMode) {
    testMode.m_setting[clTestMode::SETTING_PCB_ID] = 1;
    testMode.m_setting[clTestMode::SETTING_TOTAL_MACHINES] = 1;
    testMode.m_setting[clTestMode::SETTING_NET_GROUP] = 1;
    testMode.m_setting[clTestMode::SETTING_BGM_VOLUME] = 10;
    testMode.m_setting[clTestMode::SETTING_SE_VOLUME] = 9;
    testMode.m_setting[clTestMode::SETTING_ENGINE_VOLUME] = 10;
    // The wheel and pedal readings in the I/O board's own 16-bit scale: on a 0..1023 scale a pedal
    // at rest would read as fully pressed (no press would ever begin) and a centred wheel as
    // turned to full lock. The wheel's motor centre is the drive board's 0..1023 scale.
    auto const reading = [](std::int32_t value) { return static_cast<float>(value); };
    testMode.m_setting_float[clTestMode::SETTING_STEERING_CENTER] = reading(clInputDeviceJamma::FACTORY_HANDLE_CENTER);
    testMode.m_setting_float[clTestMode::SETTING_ACCEL_CENTER] = reading(clInputDeviceJamma::FACTORY_ACCEL_CENTER);
    testMode.m_setting_float[clTestMode::SETTING_WHEEL_CENTER] = 511.0f;
    testMode.m_setting_float[clTestMode::SETTING_STEERING_LEFT] = reading(clInputDeviceJamma::FACTORY_HANDLE_LEFT_MAX);
    testMode.m_setting_float[clTestMode::SETTING_STEERING_RIGHT] = reading(clInputDeviceJamma::FACTORY_HANDLE_RIGHT_MAX);
    testMode.m_setting_float[clTestMode::SETTING_ACCEL_END] = reading(clInputDeviceJamma::FACTORY_ACCEL_MAX);
    testMode.m_setting_float[clTestMode::SETTING_BRAKE_STANDARD] = reading(clInputDeviceJamma::FACTORY_LEFT_PEDAL_STD);
}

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

int32_t ReadWord(unsigned char const* bytes) {
    uint32_t const value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void WriteWord(unsigned char* bytes, int32_t word) {
    uint32_t const value = static_cast<uint32_t>(word);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

constexpr std::size_t DUMMY_ID_BYTES = 8;

bool ReadDummyId(char const* name, std::array<int32_t, 2>& words) {
    clFileSaveSystem file;
    if (!file.open(name, "rb")) {
        return false;
    }
    unsigned char bytes[DUMMY_ID_BYTES] = {};
    bool const whole = file.read(bytes, DUMMY_ID_BYTES, 1) == 1;
    file.close();
    if (!whole) {
        return false;
    }
    words = {ReadWord(bytes), ReadWord(bytes + 4)};
    return true;
}

bool WriteDummyId(char const* name, std::array<int32_t, 2> const& words) {
    unsigned char bytes[DUMMY_ID_BYTES] = {};
    WriteWord(bytes, words[0]);
    WriteWord(bytes + 4, words[1]);
    clFileSaveSystem file;
    if (!file.open(name, "wb")) {
        return false;
    }
    bool const written = file.write(bytes, DUMMY_ID_BYTES, 1) == 1;
    file.close();
    return written && !file.isError();
}

}  // namespace

clTestMode::clTestMode() : m_cabinet_serial(CabinetSerialFromEnvironment(1)) {
    sm_instance = this;
    SetFactorySettings(*this);
    SettingsFromEnvironment();
}

clTestMode::~clTestMode() = default;

void clTestMode::SettingsFromEnvironment() {
    m_setting[SETTING_PCB_ID] = EnvironmentInt("GAME_PCB_ID", 1, 4, m_setting[SETTING_PCB_ID]);
    m_setting[SETTING_TOTAL_MACHINES] =
        EnvironmentInt("GAME_TOTAL_MACHINES", 1, 4, m_setting[SETTING_TOTAL_MACHINES]);
    m_setting[SETTING_NET_GROUP] = EnvironmentInt("GAME_NET_GROUP", 0, 255, m_setting[SETTING_NET_GROUP]);
}

int clTestMode::CabinetSerialFromEnvironment(int fallback) {
    return EnvironmentInt("GAME_CABINET_SERIAL", 0, 2147483647, fallback);
}

std::int64_t clTestMode::TotalPlayTime() const {
    auto const low = static_cast<std::uint32_t>(m_setting[SETTING_PLAY_TIME_LOW]);
    auto const high = static_cast<std::uint32_t>(m_setting[SETTING_PLAY_TIME_LOW + 1]);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

void clTestMode::AddTotalPlayTime(std::int64_t seconds) {
    auto const total = static_cast<std::uint64_t>(TotalPlayTime()) + static_cast<std::uint64_t>(seconds);
    m_setting[SETTING_PLAY_TIME_LOW] = static_cast<int32_t>(static_cast<std::uint32_t>(total & 0xffffffffu));
    m_setting[SETTING_PLAY_TIME_LOW + 1] = static_cast<int32_t>(static_cast<std::uint32_t>(total >> 32));
}

void clTestMode::AddCount(int position, int amount) {
    if (position < 0 || position >= SETTING_COUNT) {
        return;
    }
    // Counters wrap as the stored 32-bit words do instead of overflowing a signed int.
    auto& counter = m_setting[static_cast<std::size_t>(position)];
    counter = static_cast<int32_t>(static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(amount));
}

int clTestMode::Count(int position) const {
    return position >= 0 && position < SETTING_COUNT ? m_setting[static_cast<std::size_t>(position)] : 0;
}

void clTestMode::SetSubBookKeeping() {
    for (int i = BOOKKEEPING_FIRST; i < BOOKKEEPING_END; ++i) {
        m_setting_backup[static_cast<std::size_t>(i)] = m_setting[static_cast<std::size_t>(i)];
    }
}

void clTestMode::SetMainBookKeeping() {
    for (int i = BOOKKEEPING_FIRST; i < BOOKKEEPING_END; ++i) {
        m_setting[static_cast<std::size_t>(i)] = m_setting_backup[static_cast<std::size_t>(i)];
    }
}

bool clTestMode::LoadDummyGhostId() {
    return ReadDummyId(DUMMY_GHOST_ID_FILE, m_dummy_ghost_id) ||
           ReadDummyId(DUMMY_GHOST_ID_SPARE_FILE, m_dummy_ghost_id);
}

bool clTestMode::SaveDummyGhostId() const {
    bool const first = WriteDummyId(DUMMY_GHOST_ID_FILE, m_dummy_ghost_id);
    bool const spare = WriteDummyId(DUMMY_GHOST_ID_SPARE_FILE, m_dummy_ghost_id);
    return first && spare;
}
