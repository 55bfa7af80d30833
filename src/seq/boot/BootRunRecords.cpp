/*
 * Encodes and decodes course files and derives what a played step shows from one record. Bytes
 * pass through ParseRunFile, which hands each slice to ReadLogger; WriteRunFile and WriteLogger
 * are the mirror path and must keep the same layout. The matrix helpers rely on axes stored one
 * per row of four, in elements 0-10, with the position in 12-14.
 */
#include "seq/boot/BootRunRecords.h"

#include "game/clCarConstructParam.h"
#include "seq/attract/AttractRecordBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nsBoot::nsRun {

// ParseRunFile strides by LOGGER_BYTES while ReadLogger splits at MATRIX_BYTES; if the sums
// differed, records would overlap or drift apart.
static_assert(LOGGER_BYTES == nsAttractRecord::MATRIX_BYTES + nsAttractRecord::DISP_BYTES, "record layout");

// Columns are read by position in GetCarParam, so their order is fixed. Entry 7, for example, gets
// car 1, colour 5, vinyl 5 and wheel 6.
int const CHANGE_PARTS_LIST[ENTRY_COUNT][8] = {
    {5, 1, 7, 2, 2, 3, 5, 2}, {5, 1, 7, 2, 2, 3, 5, 2}, {5, 1, 7, 2, 2, 3, 5, 2}, {5, 1, 7, 2, 2, 3, 5, 2},
    {6, 2, 2, 2, 2, 3, 5, 3}, {7, 3, 3, 2, 2, 3, 5, 4}, {8, 4, 4, 2, 2, 3, 5, 5}, {1, 5, 5, 2, 2, 3, 5, 6},
    {2, 6, 6, 2, 2, 3, 5, 7}, {3, 7, 8, 2, 2, 3, 5, 8}, {4, 8, 9, 2, 2, 3, 5, 9},
};

namespace {

char const* const RUN_FILE[COURSE_COUNT + 1] = {
    "",
    "data/boot/boot_run_chicago.bin",
    "data/boot/boot_run_london.bin",
    "data/boot/boot_run_sanfrancisco.bin",
    "data/boot/boot_run_newyork.bin",
};

constexpr float PI = 3.14159265358979f;

}  // namespace

SInfoCarDisp stLogger::DefaultDisp() {
    SInfoCarDisp disp;
    disp.mBody = clMatrix44f::Identity();
    for (int w = 0; w < 4; ++w) {
        disp.mWheel[w] = clMatrix44f::Identity();
        disp.mWheelDraw[w] = clMatrix44f::Identity();
    }
    return disp;
}

char const* RunFile(int course) {
    return course >= 0 && course <= COURSE_COUNT ? RUN_FILE[course] : "";
}

void WriteLogger(stLogger const& record, std::uint8_t* out) {
    nsAttractRecord::Write(record.camera, out);
    nsAttractRecord::Write(record.disp, out + nsAttractRecord::MATRIX_BYTES);
}

// With 664 bytes available the split is 64 and 600, with 100 it is 64 and 36, and with 30 the
// display record stays untouched. Unread parts keep what the record held, so the caller passes a
// fresh one.
void ReadLogger(std::uint8_t const* in, std::size_t available, stLogger* record) {
    std::size_t const camera = std::min(available, nsAttractRecord::MATRIX_BYTES);
    nsAttractRecord::ReadPartly(in, camera, &record->camera);
    if (available > nsAttractRecord::MATRIX_BYTES) {
        nsAttractRecord::ReadPartly(in + nsAttractRecord::MATRIX_BYTES, available - nsAttractRecord::MATRIX_BYTES,
                                    &record->disp);
    }
}

std::string WriteRunFile(std::vector<stLogger> const& records) {
    std::string out(HEADER_BYTES + records.size() * LOGGER_BYTES, '\0');
    auto* const bytes = reinterpret_cast<std::uint8_t*>(&out[0]);
    auto const count = static_cast<std::uint32_t>(records.size());
    // Shifting byte by byte fixes the order whatever the host's: a count of 300 is stored as 2C 01
    // 00 00.
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<std::uint8_t>(count >> (8 * k));
    for (std::size_t i = 0; i < records.size(); ++i) WriteLogger(records[i], bytes + HEADER_BYTES + i * LOGGER_BYTES);
    return out;
}

bool ParseRunFile(std::string const& bytes, std::vector<stLogger>* records, std::string* error) {
    records->clear();
    if (bytes.size() < HEADER_BYTES) {
        *error = "shorter than its record count";
        return false;
    }
    auto const* const in = reinterpret_cast<std::uint8_t const*>(bytes.data());
    std::uint32_t count = 0;
    for (int k = 0; k < 4; ++k) count |= static_cast<std::uint32_t>(in[k]) << (8 * k);
    std::size_t const body = bytes.size() - HEADER_BYTES;
    // Records the file holds at least in part: a last record cut short still plays.
    std::size_t const held = (body + LOGGER_BYTES - 1) / LOGGER_BYTES;
    // A body of 1400 bytes gives held = 2063 / 664 = 3: a count of 3 passes, its last record
    // having 72 bytes, and 4 is refused. A count below held passes too, and the surplus bytes are
    // ignored.
    if (count > held) {
        char line[128];
        std::snprintf(line, sizeof line, "holds %zu records but counts %u", held, count);
        *error = line;
        return false;
    }
    records->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        stLogger record;
        std::size_t const at = i * LOGGER_BYTES;
        ReadLogger(in + HEADER_BYTES + at, std::min(LOGGER_BYTES, body - at), &record);
        records->push_back(record);
    }
    return true;
}

clCarConstructParam GetCarParam(int entry) {
    int const* const row = CHANGE_PARTS_LIST[entry >= 0 && entry < ENTRY_COUNT ? entry : 0];
    clCarConstructParam param;
    param.SetCarId(row[0]);
    param.SetColorId(row[1]);
    param.SetVinylId(row[2]);
    param.SetAeroId(row[3]);
    param.SetFinId(row[4]);
    param.SetWingId(row[5]);
    param.SetBonnetId(row[6]);
    param.SetWheelId(row[7]);
    param.SetScreenEnv(true);
    return param;
}

// Beyond EFFECT_START the effects cycle every 180 records: index 720 is phase 0 and sets the
// after-fire for that record alone, 780 is phase 60 and sets bAid, 840 is phase 120 and sets nitro
// and vapor.
SInfoCarEffect MakeEffect(SInfoCarDisp const& disp, int index) {
    SInfoCarEffect effect;
    float const position[3] = {disp.mBody[12], disp.mBody[13], disp.mBody[14]};
    for (auto& contact : effect.vContact) std::copy(position, position + 3, contact);
    if (index <= EFFECT_START) {
        effect.fStartAid = 1.0f;
        return effect;
    }
    float const d[3] = {disp.mBody[8], disp.mBody[9], disp.mBody[10]};
    float const length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float u[3] = {d[0], d[1], d[2]};
    if (length > 0.0f) {
        for (float& c : u) c /= length;
    }
    // The product u x s x 0.03 comes to d x 300, so a unit axis gives a spark speed of 300 against
    // a velocity of 10000.
    float const s = length * 10000.0f;  // |d x 10000|
    int const phase = index % (3 * EFFECT_PHASE);
    for (int k = 0; k < 3; ++k) {
        effect.vVelocity[k] = d[k] * 10000.0f;
        effect.vSparkWallPos[k] = position[k];
        effect.vSparkCarPos[k] = position[k];
        effect.vSparkWallVel[k] = u[k] * s * 0.03f;
        effect.vSparkCarVel[k] = u[k] * s * 0.03f;
    }
    std::fill(std::begin(effect.fSmoke), std::end(effect.fSmoke), 1.0f);
    float const third = phase >= 2 * EFFECT_PHASE ? 1.0f : 0.0f;
    std::fill(std::begin(effect.fSpare0), std::end(effect.fSpare0), third);
    std::fill(std::begin(effect.fNitro), std::end(effect.fNitro), third);
    std::fill(std::begin(effect.fRearMark), std::end(effect.fRearMark), 1.0f);
    effect.fSparkWall = 1.0f;
    effect.fSparkCar = 1.0f;
    if (phase < EFFECT_PHASE) {
        effect.bAfterFire = phase == 0 ? 1 : 0;
    } else if (phase < 2 * EFFECT_PHASE) {
        effect.bAid = 1;
    } else {
        effect.bNitro = 1;
        effect.fVapor = 1.0f;
    }
    return effect;
}

// Inverting the view gives the camera's placement in the world, where row 2 is its z axis. An
// identity view with back 15 puts the camera at (0, 0, 15), so the returned view translates by -15
// in z.
clMatrix44f MoveBack(clMatrix44f const& view, float back) {
    clMatrix44f place = view.inverse();
    for (int k = 0; k < 3; ++k) place[12 + k] += back * place[8 + k];
    return place.inverse();
}

clMatrix44f TurnInPlace(clMatrix44f const& view, float degrees) {
    clMatrix44f place = view.inverse();
    float const a = degrees * PI / 180.0f;
    float const c = std::cos(a);
    float const s = std::sin(a);
    // Each axis row turns about the world's vertical axis; the position row stays.
    for (int row = 0; row < 3; ++row) {
        // At 90 degrees an axis (0, 0, 1) becomes (1, 0, 0). Both components are read before
        // either is overwritten.
        float const x = place[row * 4];
        float const z = place[row * 4 + 2];
        place[row * 4] = c * x + s * z;
        place[row * 4 + 2] = -s * x + c * z;
    }
    return place.inverse();
}

std::wstring DotText(int counter) {
    // Counters 5-9 give one dot, 20-24 four, and 25 starts again. A negative counter can give a
    // negative n, which the next test catches before the conversion to size_t.
    int const n = (counter / 5) % 5;
    if (n <= 0) return std::wstring(1, L'\u3000');
    return std::wstring(static_cast<std::size_t>(n), L'\u30FB');
}

// For 3600 records and 10 areas, course 1 gives 360 + (30 + 10) x 5 - 5 = 555 and course 2 gives
// 605. The 64-bit sum keeps large inputs from overflowing before the clamp.
int EstimateFrames(std::uint32_t records, int areas, int course) {
    int const c = course == 2 || course == 4 ? 2 : 1;
    long long const estimate = static_cast<long long>(records / 10) +
                               (static_cast<long long>(records / 120) + static_cast<long long>(c) * areas) * 5 - 5;
    // A course without records or areas would otherwise divide by zero or count backwards.
    return static_cast<int>(std::clamp(estimate, 1LL, 2147483647LL));
}

// Course 3 at frame 300 of an estimated 600 gives (2 + 0.5) x 25 = 62.5. A run longer than its
// estimate holds at its quarter's end.
float LoadingPercent(int course, int counter, int estimate) {
    float const share = std::min(1.0f, static_cast<float>(counter) / static_cast<float>(std::max(1, estimate)));
    return (static_cast<float>(course - 1) + share) * 0.25f * 100.0f;
}

std::string PercentText(float percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(percent));
    return text;
}

}  // namespace nsBoot::nsRun
