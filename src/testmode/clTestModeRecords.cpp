/*
 * Keeps the test mode's power-on time, coin totals, dummy ghost serial, clock setting and camera
 * flags in small fixed-layout binary files. A save puts its fields into a clBodyWriter and hands
 * the bytes to nsTestModeFile::Save; the matching load passes the expected size to
 * nsTestModeFile::Load and reads the fields back in the same order, so both sides and the size
 * constant must change together. When a load of the totals, serials or flags fails, the values in
 * memory stay in use. The power-on methods share a base, a running total and a time stamp.
 */
#include "testmode/clTestMode.h"

#include "common/clLocale.h"
#include "system/clCoin.h"
#include "testmode/TestModeFile.h"

#include <climits>
#include <cstring>

using nsTestModeFile::clBodyReader;
using nsTestModeFile::clBodyWriter;

namespace {

constexpr std::size_t POWER_TIME_BYTES = 8;
constexpr std::size_t COIN_BYTES = 16;
constexpr std::size_t DUMMY_ID_BYTES = 8;
constexpr std::size_t CAMERA_ERROR_BYTES = 3;
// The two arrays of clock words take 56 bytes (14 words of 4) and the date 16, which makes 72.
constexpr std::size_t CLOCK_BYTES = 72;

// On failure both words are set to 0, which LoadDummyGhostId takes as the sign to try the spare
// file.
bool ReadDummyId(char const* name, std::array<int32_t, 2>& words) {
    std::string body;
    if (!nsTestModeFile::Load(name, DUMMY_ID_BYTES, body)) {
        words = {0, 0};
        return false;
    }
    clBodyReader reader(body);
    words[0] = reader.Word();
    words[1] = reader.Word();
    return true;
}

// A set clock field outside its range takes the field of now.
int32_t FieldOr(int32_t value, int32_t low, int32_t high, int32_t now) {
    return value >= low && value <= high ? value : now;
}

// Converting a double outside the range of int is undefined, so the ends are cut first: 3000000000
// seconds becomes 2147483647.
int ClampSeconds(double seconds) {
    if (seconds > INT_MAX) return INT_MAX;
    if (seconds < INT_MIN) return INT_MIN;
    return static_cast<int>(seconds);
}

}  // namespace

// The total is always rebuilt as base plus time since the stamp, so calling this often adds
// nothing twice. With a base of 1000 and a stamp 60 seconds old it stores 1060.
void clTestMode::SetPowerOnTimes() {
    clDateTime const now;
    // The clock was turned back behind the stamp. What was counted so far becomes the base and a
    // new period starts now; otherwise elapsed would be negative, and its conversion to an
    // unsigned count undefined.
    if (m_power_stamp > now) {
        m_power_stamp = now;
        SetU64(TM_POWER_ON_BASE, GetU64(TM_POWER_ON_TIME));
    }
    double const elapsed = now - m_power_stamp;
    SetU64(TM_POWER_ON_TIME, GetU64(TM_POWER_ON_BASE) + static_cast<std::uint64_t>(elapsed));
}

bool clTestMode::SavePowerTime() {
    m_power_saved = clDateTime();
    // Must run before the body is filled, or the file would get the total of the previous update.
    SetPowerOnTimes();
    clBodyWriter body;
    body.U64(GetU64(TM_POWER_ON_TIME));
    return nsTestModeFile::Save(POWER_TIME_FILE, body.bytes());
}

void clTestMode::ResettingPowerOnTimes() {
    // The base has to take the total before the total is cleared. The next SetPowerOnTimes then
    // counts on from that base.
    SetU64(TM_POWER_ON_BASE, GetU64(TM_POWER_ON_TIME));
    SetU64(TM_POWER_ON_TIME, 0);
    clDateTime const now;
    m_power_stamp = now;
    m_power_saved = now;
}

bool clTestMode::InitPowerOnTimes() {
    SetU64(TM_POWER_ON_TIME, 0);
    clBodyWriter body;
    body.U64(0);
    return nsTestModeFile::Save(POWER_TIME_FILE, body.bytes());
}

void clTestMode::LoadPowerTime() {
    std::string body;
    if (nsTestModeFile::Load(POWER_TIME_FILE, POWER_TIME_BYTES, body)) {
        clBodyReader reader(body);
        SetU64(TM_POWER_ON_TIME, reader.U64());
    }
    // Runs after a failed load too: the total in memory then becomes the base.
    SetU64(TM_POWER_ON_BASE, GetU64(TM_POWER_ON_TIME));
}

bool clTestMode::SaveCoin() {
    clCoin const* const coin = clCoin::getInstance();
    clBodyWriter body;
    // Without a coin object both credit words are written as 0, so the file keeps its four words.
    body.Word(coin != nullptr ? coin->getCoin(0) : 0);
    body.Word(m_param[TM_TOTAL_SERVICE]);
    body.Word(m_param[TM_TOTAL_COIN]);
    body.Word(coin != nullptr ? coin->getServiceOnly(0) : 0);
    return nsTestModeFile::Save(COIN_FILE, body.bytes());
}

bool clTestMode::LoadCoin() {
    std::string body;
    if (!nsTestModeFile::Load(COIN_FILE, COIN_BYTES, body)) {
        // The totals in memory are the newest the cabinet has: a missing file must not take the
        // coins counted since the last load away.
        m_coin_load = {m_param[TM_TOTAL_SERVICE], m_param[TM_TOTAL_COIN]};
        return false;
    }
    // The credits of words 0 and 3 are not restored: a restart gives no play away.
    clBodyReader reader(body);
    // Word 0 is read only to move the reader on to the service total.
    reader.Word();
    m_coin_load[0] = reader.Word();
    m_coin_load[1] = reader.Word();
    // A negative total from the file counts as 0, for example -5 becomes 0, before it reaches the
    // settings array.
    for (int32_t& total : m_coin_load) {
        total = total < 0 ? 0 : total;
    }
    m_param[TM_TOTAL_SERVICE] = m_coin_load[0];
    m_param[TM_TOTAL_COIN] = m_coin_load[1];
    return true;
}

bool clTestMode::SaveDummyGhostId() {
    clBodyWriter body;
    body.Word(m_dummy_ghost_id[0]);
    body.Word(m_dummy_ghost_id[1]);
    bool const first = nsTestModeFile::Save(DUMMY_GHOST_ID_FILE, body.bytes());
    // Both saves run before the results are combined; a direct && would skip the spare whenever
    // the first one failed.
    bool const spare = nsTestModeFile::Save(DUMMY_GHOST_ID_SPARE_FILE, body.bytes());
    return first && spare;
}

// The spare file is read only when the first gives two zero words, either because it did not load
// or because it holds zeros.
std::uint64_t clTestMode::LoadDummyGhostId() {
    std::array<int32_t, 2> words{};
    bool const opened = ReadDummyId(DUMMY_GHOST_ID_FILE, words);
    std::array<int32_t, 2> spare{};
    bool const spareOpened = words[0] == 0 && words[1] == 0 && ReadDummyId(DUMMY_GHOST_ID_SPARE_FILE, spare);
    // With neither file the serials in memory stand: they never go back to 0 behind the store's back.
    if (spareOpened) {
        m_dummy_ghost_id = spare;
    } else if (opened) {
        m_dummy_ghost_id = words;
    }
    auto const& id = m_dummy_ghost_id;
    // Word 0 is the low half: the words 5 and 1 give 4294967301. The casts to uint32_t keep a
    // negative word from spreading its sign bits over the other half.
    return (static_cast<std::uint64_t>(static_cast<uint32_t>(id[1])) << 32) | static_cast<uint32_t>(id[0]);
}

int clTestMode::SaveClockDifference() {
    clBodyWriter body;
    for (int32_t const word : m_clock_offset) {
        body.Word(word);
    }
    for (int i = 0; i < CLOCK_FIELD_COUNT; ++i) {
        body.Word(i == CLOCK_SPARE ? 0 : m_clock_set_value[static_cast<std::size_t>(i)]);
    }
    // The date as the link carries it: its 64-bit count, then 8 bytes of zero.
    body.U64(static_cast<std::uint64_t>(m_clock_set_real.getImage()));
    body.U64(0);
    return nsTestModeFile::Save(CLOCK_FILE, body.bytes()) ? 0 : -1;
}

// Restores the wanted clock and the moment it was set, the two values RestoreClock works from.
bool clTestMode::LoadClockDifference() {
    std::string body;
    bool const opened = nsTestModeFile::Load(CLOCK_FILE, CLOCK_BYTES, body);
    if (opened) {
        clBodyReader reader(body);
        for (int32_t& word : m_clock_offset) {
            word = reader.Word();
        }
        for (int32_t& word : m_clock_set_value) {
            word = reader.Word();
        }
        m_clock_set_real = clDateTime::fromImage(static_cast<std::int64_t>(reader.U64()));
    }
    // The stored offsets are read only to reach the words behind them. They end as 0 whether or
    // not the file loaded.
    m_clock_offset.fill(0);
    return opened;
}

// Sets the clock to the wanted time plus the real time passed since. A clock set to 10:00 when the
// system said 9:00 comes back as 10:30 when the system says 9:30.
void clTestMode::RestoreClock() {
    if (!LoadClockDifference()) {
        return;
    }
    clDateTime const now = clDateTime::fromUnixSeconds(clLocale::SystemSeconds());
    auto const& set = m_clock_set_value;
    clDateTime restored(FieldOr(set[CLOCK_YEAR], 2010, 2099, now.getYear()),
                        FieldOr(set[CLOCK_MONTH], 1, 12, now.getMonth()), FieldOr(set[CLOCK_DAY], 1, 31, now.getDay()),
                        FieldOr(set[CLOCK_HOUR], 0, 23, now.getHour()), FieldOr(set[CLOCK_MINUTE], 0, 59, now.getMinute()),
                        FieldOr(set[CLOCK_SECOND], 0, 59, now.getSecond()), 0, 0);
    // The real time since the setting as one count of seconds: adding calendar fields one by one
    // would carry a month-end day into the wrong month (28 February plus a month of days read as
    // 31 March).
    restored.addSecond(ClampSeconds(now - m_clock_set_real), 0);
    clLocale::StoreSetting(restored, 0);
}

bool clTestMode::SaveCamErrorFlag() {
    clBodyWriter body;
    body.Byte(m_camera_manual_flag);
    body.Byte(m_steering_power_flag);
    body.Byte(m_camera_flag);
    return nsTestModeFile::Save(CAMERA_ERROR_FILE, body.bytes());
}

// The bytes have no tags, so their order must stay that of SaveCamErrorFlag.
void clTestMode::LoadCamErrorFlag() {
    std::string body;
    if (!nsTestModeFile::Load(CAMERA_ERROR_FILE, CAMERA_ERROR_BYTES, body)) {
        return;
    }
    clBodyReader reader(body);
    m_camera_manual_flag = reader.Byte();
    m_steering_power_flag = reader.Byte();
    m_camera_flag = reader.Byte();
}
