/*
 * Counts what the players choose in an array of 32-bit words and moves those words to and from the
 * bookkeeping files. The id lookups give a position in that array, or -1, which AddCount ignores.
 * SetSubBookKeeping copies the counters aside and SetMainBookKeeping returns to that copy, which
 * drops a play. The files hold bare words without labels, so each load has to take them in the
 * order and number its save wrote. ReloadBookkeeping goes through the blocks one by one and writes
 * memory back where a load fails.
 */
#include "testmode/clTestMode.h"

#include "game/clGame.h"
#include "system/clCoin.h"
#include "testmode/TestModeFile.h"

#include <cstdio>

using nsTestModeFile::clBodyReader;
using nsTestModeFile::clBodyWriter;

namespace {

// One 64-bit total and the eleven words 25 to 35: 8 + 11 * 4 = 52.
constexpr std::size_t BK1_BYTES = 52;
// Three totals and twenty counters, 23 words of 4 bytes; SaveParamBK3 and LoadParamBK3 both have
// to keep to that length.
constexpr std::size_t BK3_BYTES = 92;
constexpr int BK1_STORED_FIRST = 25;
constexpr int BK1_END = 36;
constexpr int BK3_FIRST = TM_CAR_VIPER;
constexpr int BK3_END = 74;
constexpr int BACKUP_END = 143;

// The positions the backup holds: the bookkeeping1 block, the total play time and every counter
// from the play seconds to the seventh block's car counters.
bool InBackup(int position) {
    return (position >= TM_BK1_FIRST && position < BK1_END) || position == TM_TOTAL_PLAY_TIME ||
           position == TM_TOTAL_PLAY_TIME + 1 || (position >= TM_PLAY_SECONDS && position < BACKUP_END);
}

// Goes through unsigned arithmetic because signed overflow is undefined: 2147483647 wraps to
// -2147483648.
void Increment(int32_t& counter) {
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
}

// The range excludes end, so callers pass their last position plus 1.
bool SaveWords(char const* name, clTestMode const& store, int first, int end) {
    clBodyWriter body;
    for (int i = first; i < end; ++i) {
        body.Word(store.m_param[static_cast<std::size_t>(i)]);
    }
    return nsTestModeFile::Save(name, body.bytes());
}

}  // namespace

// Ids start at 1 and the table at 0: id 2 takes COUNTERS[1], the Viper.
int clTestMode::CarCounter(int carId) {
    static int const COUNTERS[8] = {TM_CAR_CORVETTE, TM_CAR_VIPER, TM_CAR_MUSTANG, TM_CAR_FORD_GT,
                                    TM_CAR_370Z,     TM_CAR_GTR,   TM_CAR_RX7,     TM_CAR_EVO_X};
    return carId >= 1 && carId <= 8 ? COUNTERS[carId - 1] : -1;
}

int clTestMode::CourseCounter(int courseId) {
    static int const COUNTERS[4] = {TM_COURSE_CHICAGO, TM_COURSE_LONDON, TM_COURSE_SAN_FRANCISCO, TM_COURSE_NEW_YORK};
    return courseId >= 1 && courseId <= 4 ? COUNTERS[courseId - 1] : -1;
}

int clTestMode::WheelCounter(int wheelId) {
    // The rows of the wheel page, which list the wheels by maker rather than by id.
    static int const ROWS[12] = {0, 1, 4, 5, 6, 7, 2, 3, 8, 9, 10, 11};  // ids 2..13
    // Id 8 takes ROWS[6], which is 2, and so counts at TM_WHEEL_FIRST + 2.
    return wheelId >= 2 && wheelId <= 13 ? TM_WHEEL_FIRST + ROWS[wheelId - 2] : -1;
}

int clTestMode::VinylCounter(int vinylId) {
    // Id 2 gives TM_VINYL_FIRST and id 17 gives TM_VINYL_FIRST + 15, the last word SaveParamBK6
    // writes.
    return vinylId >= 2 && vinylId <= 17 ? TM_VINYL_FIRST - 2 + vinylId : -1;
}

void clTestMode::CarIdAndPinJude() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) {
        return;
    }
    if (game->m_pin_play) {
        AddCount(TM_PIN_PLAY_COUNT, 1);
    }
    // An index outside 0 to 10 falls back to entry 0 instead of reaching into the array.
    int const own = game->m_own_pcb >= 0 && game->m_own_pcb <= 10 ? game->m_own_pcb : 0;
    int const car = clGame::GetStGamePlayerCarId(&game->m_entry[static_cast<std::size_t>(own)]);
    Increment(m_car_play_total);
    AddCount(CarCounter(car), 1);
}

// Counts the car as CarIdAndPinJude does, so calling both for one play counts it twice. The total
// rises even for an id without a counter.
void clTestMode::SetBookKeeping3SetParam(enGameCarId const& carId, int) {
    Increment(m_car_play_total);
    AddCount(CarCounter(carId), 1);
}

void clTestMode::SetBookKeeping5SetParam(stCarParts const& parts) {
    if (parts.m_aero == 2) AddCount(TM_AERO_SET, 1);
    if (parts.m_fin == 2) AddCount(TM_SHARK_FIN, 1);
    if (parts.m_wing == 2) AddCount(TM_WING_STRAIGHT, 1);
    if (parts.m_wing == 3) AddCount(TM_WING_3D, 1);
    // The four bonnets have neighbouring counters: bonnet 4 raises TM_BONNET_AERO + 2.
    if (parts.m_bonnet >= 2 && parts.m_bonnet <= 5) AddCount(TM_BONNET_AERO + parts.m_bonnet - 2, 1);
}

void clTestMode::SetBookKeeping6Wheel(enCarPartsWheelId wheelId) {
    AddCount(WheelCounter(wheelId), 1);
}

void clTestMode::SetBookKeeping6Sticker(enCarPartsVinylId vinylId) {
    AddCount(VinylCounter(vinylId), 1);
}

void clTestMode::SetBookKeeping7SetParam(enGameCarId carId) {
    if (carId >= 1 && carId <= 8) {
        // The car counters lie two positions apart: car 3 raises TM_BK7_CAR_FIRST + 4 and leaves
        // the word after it alone.
        AddCount(TM_BK7_CAR_FIRST + 2 * (carId - 1), 1);
    }
}

void clTestMode::SetSubBookKeeping() {
    for (int i = 0; i < TM_PARAM_COUNT; ++i) {
        if (InBackup(i)) {
            m_param_backup[static_cast<std::size_t>(i)] = m_param[static_cast<std::size_t>(i)];
        }
    }
    // The play totals of bookkeeping3 go with the counters they sum, so that an abandoned play
    // leaves no count in either.
    m_car_play_total_backup = m_car_play_total;
    m_course_play_total_backup = m_course_play_total;
}

// Whatever was counted since the last SetSubBookKeeping is lost here. The backup starts out
// zeroed, so a copy must have been taken before the first restore.
void clTestMode::SetMainBookKeeping() {
    for (int i = 0; i < TM_PARAM_COUNT; ++i) {
        if (InBackup(i)) {
            m_param[static_cast<std::size_t>(i)] = m_param_backup[static_cast<std::size_t>(i)];
        }
    }
    m_car_play_total = m_car_play_total_backup;
    m_course_play_total = m_course_play_total_backup;
}

// Works on memory and the coin counter and calls no save itself.
void clTestMode::InitBookKeeping() {
    SetU64(TM_POWER_ON_TIME, 0);
    SetU64(TM_POWER_ON_BASE, 0);
    SetU64(TM_TOTAL_PLAY_TIME, 0);
    m_car_play_total = 0;
    m_bk3_spare = 0;
    m_other_num = {10, 10, 10};
    // Stopping at BACKUP_END misses nothing: InBackup accepts no higher position except the total
    // play time, which is already zero by now.
    for (int i = 0; i < BACKUP_END; ++i) {
        if (InBackup(i)) {
            m_param[static_cast<std::size_t>(i)] = 0;
        }
    }
    m_course_play_total = 0;
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->clearTotal(0);
    }
    m_coin_load = {0, 0};
}

bool clTestMode::SaveParamBK1() {
    clBodyWriter body;
    body.U64(GetU64(TM_TOTAL_PLAY_TIME));
    for (int i = BK1_STORED_FIRST; i < BK1_END; ++i) {
        body.Word(m_param[static_cast<std::size_t>(i)]);
    }
    return nsTestModeFile::Save(BOOKKEEPING1_FILE, body.bytes());
}

// The Viper counter goes into this file and into bookkeeping3 as well. ReloadBookkeeping reads
// bookkeeping3 later, so that value stands when both load.
bool clTestMode::SaveParamBK2() {
    return SaveWords(BOOKKEEPING2_FILE, *this, TM_PLAY_SECONDS, TM_CAR_VIPER + 1);
}

bool clTestMode::SaveParamBK3() {
    clBodyWriter body;
    body.Word(m_car_play_total);
    body.Word(m_bk3_spare);
    body.Word(m_course_play_total);
    for (int i = BK3_FIRST; i < BK3_END; ++i) {
        body.Word(m_param[static_cast<std::size_t>(i)]);
    }
    return nsTestModeFile::Save(BOOKKEEPING3_FILE, body.bytes());
}

bool clTestMode::SaveParamBK4() {
    return SaveWords(BOOKKEEPING4_FILE, *this, TM_PICTURE_PIN_USE, TM_TRANS_MT + 1);
}

bool clTestMode::SaveParamBK5() {
    return SaveWords(BOOKKEEPING5_FILE, *this, TM_AERO_SET, TM_BONNET_E_CARBON + 1);
}

// The wheels and vinyls share one run of words, 12 + 16 = 28, the number ReloadBookkeeping asks
// for.
bool clTestMode::SaveParamBK6() {
    return SaveWords(BOOKKEEPING6_FILE, *this, TM_WHEEL_FIRST, TM_VINYL_FIRST + 16);
}

bool clTestMode::LoadParamBK1() {
    std::string body;
    if (!nsTestModeFile::Load(BOOKKEEPING1_FILE, BK1_BYTES, body)) {
        return false;
    }
    clBodyReader reader(body);
    SetU64(TM_TOTAL_PLAY_TIME, reader.U64());
    for (int i = BK1_STORED_FIRST; i < BK1_END; ++i) {
        m_param[static_cast<std::size_t>(i)] = reader.Word();
    }
    return true;
}

// The indices first and end count words from the start of the file, and destination is the place
// of word 0, not of word first. With first 2 and end 11 the body is 44 bytes, words 0 and 1 are
// read and dropped, and destination[2] to destination[10] are set.
bool clTestMode::LoadParamBKAll(int first, int end, char const* path, int32_t* destination, int, emMissing missing) {
    int32_t* const begin = m_param.data();
    // The whole span up to end has to fit in m_param, since the loop below writes through a plain
    // pointer without a check.
    bool const inside = destination != nullptr && path != nullptr && first >= 0 && first < end &&
                        destination >= begin && destination + end <= begin + TM_PARAM_COUNT;
    if (!inside) {
        std::printf("[TESTMODE] bookkeeping words %d-%d of %s lie outside the counters\n", first, end,
                    path != nullptr ? path : "(none)");
        return false;
    }
    std::string body;
    auto const result = nsTestModeFile::LoadBody(path, static_cast<std::size_t>(end) * 4, body);
    if (result == nsTestModeFile::emLoad::DAMAGED ||
        (result == nsTestModeFile::emLoad::MISSING && missing == emMissing::KEEP)) {
        return false;  // the counters in memory are worth more than a body that lost its end
    }
    clBodyReader reader(body);
    for (int i = 0; i < end; ++i) {
        int32_t const word = reader.Word();
        if (i >= first) {
            destination[i] = result == nsTestModeFile::emLoad::LOADED ? word : 0;
        }
    }
    // A missing file under ZERO has changed the counters by now but still returns false.
    return result == nsTestModeFile::emLoad::LOADED;
}

bool clTestMode::LoadParamBK3() {
    std::string body;
    if (!nsTestModeFile::Load(BOOKKEEPING3_FILE, BK3_BYTES, body)) {
        return false;
    }
    clBodyReader reader(body);
    m_car_play_total = reader.Word();
    m_bk3_spare = reader.Word();
    m_course_play_total = reader.Word();
    for (int i = BK3_FIRST; i < BK3_END; ++i) {
        m_param[static_cast<std::size_t>(i)] = reader.Word();
    }
    return true;
}

void clTestMode::ReloadBookkeeping() {
    // A file that does not load keeps the counters in memory, and gets them back on disk.
    if (!LoadParamBK1()) {
        SaveParamBK1();
    }
    // KEEP matters here: under ZERO a missing file would clear the counters first, and the save
    // would then store the zeros. The word count has to match the range SaveParamBK2 writes.
    if (!LoadParamBKAll(0, 11, BOOKKEEPING2_FILE, Counters(TM_PLAY_SECONDS), 2, emMissing::KEEP)) {
        SaveParamBK2();
    }
    if (!LoadParamBK3()) {
        SaveParamBK3();
    }
    if (!LoadParamBKAll(0, 12, BOOKKEEPING4_FILE, Counters(TM_PICTURE_PIN_USE), 4, emMissing::KEEP)) {
        SaveParamBK4();
    }
    if (!LoadParamBKAll(0, 8, BOOKKEEPING5_FILE, Counters(TM_AERO_SET), 5, emMissing::KEEP)) {
        SaveParamBK5();
    }
    if (!LoadParamBKAll(0, 28, BOOKKEEPING6_FILE, Counters(TM_WHEEL_FIRST), 6, emMissing::KEEP)) {
        SaveParamBK6();
    }
    // The seventh block is never written by the game: its counters are only read.
    LoadParamBKAll(0, 16, BOOKKEEPING7_FILE, Counters(TM_BK7_FILE_FIRST), 7, emMissing::KEEP);
    if (!LoadCoin()) {
        SaveCoin();
    }
}
