// The boot run's rules without a scene: the course files (round trip, short files, counts the file
// cannot hold), the effect record of a step, the loading dots, the frame estimate and the
// percentage, the camera moved back and turned in place, and the cars of the race entries.
#include "seq/boot/BootRunRecords.h"

#include "common/MathUtil.h"
#include "game/clCarConstructParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace nsBoot::nsRun;

// Builds a record whose values depend on k, so that mixed-up records or matrix elements show in a
// comparison: Sample(2) has camera values 200 to 215 and a body x of 20. The last wheel's spin and
// the visible flag give the display part values to check as well.
stLogger Sample(int k) {
    stLogger record;
    for (int i = 0; i < 16; ++i) record.camera[i] = static_cast<float>(k * 100 + i);
    record.disp.bVisible = 1;
    record.disp.mBody[12] = 10.0f * static_cast<float>(k);
    record.disp.mBody[13] = 2.0f;
    record.disp.mBody[14] = -5.0f;
    record.disp.fWheelSpin[3] = 0.25f;
    return record;
}

// Writes the count as the file's first four bytes, lowest byte first, whatever the host's byte
// order: 3 becomes 03 00 00 00 and 0x80000000 becomes 00 00 00 80.
std::string Count(std::uint32_t n) {
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<char>((n >> (8 * k)) & 0xff);
    return bytes;
}

// Compares exactly, without a tolerance, so it suits matrices that were set to identity, not ones
// computed to be near it.
bool IsIdentity(clMatrix44f const& m) {
    return m.m == clMatrix44f::Identity().m;
}

TEST(BootRunFile, RecordsWrittenAndReadBackAreTheSameRecords) {
    std::vector<stLogger> const written = {Sample(1), Sample(2), Sample(3)};
    std::string const bytes = WriteRunFile(written);
    // The file is a four-byte count followed by records of fixed size, with nothing between or
    // after them.
    ASSERT_EQ(bytes.size(), 4 + 3 * LOGGER_BYTES);
    EXPECT_EQ(bytes.substr(0, 4), Count(3));
    std::vector<stLogger> read;
    std::string error;
    ASSERT_TRUE(ParseRunFile(bytes, &read, &error)) << error;
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].camera.m, written[i].camera.m) << i;
        EXPECT_EQ(read[i].disp.mBody.m, written[i].disp.mBody.m) << i;
        EXPECT_EQ(read[i].disp.bVisible, 1) << i;
        EXPECT_FLOAT_EQ(read[i].disp.fWheelSpin[3], 0.25f) << i;
    }
}

// One input for the parser with its expected outcome; records is the size of the output vector
// afterwards, which is 0 for a refused file.
struct stFileCase {
    char const* name;
    std::string bytes;
    bool accepted;
    std::size_t records;
};

TEST(BootRunFile, FileCases) {
    std::string const two = WriteRunFile({Sample(1), Sample(2)});
    // The second record's camera is there, its display record is not.
    std::string const cut = Count(2) + two.substr(4, LOGGER_BYTES) + two.substr(4 + LOGGER_BYTES, 64);
    // The last record may be incomplete, but it must have begun: two records are accepted with
    // only the 64 camera bytes of the second, while a count of 3 over two whole records is
    // refused. The two huge counts guard against size arithmetic that wraps or turns negative.
    stFileCase const cases[] = {
        {"empty file", std::string(), false, 0},
        {"half a count", std::string(2, '\0'), false, 0},
        {"no records", Count(0), true, 0},
        {"two whole records", two, true, 2},
        {"last record cut short", cut, true, 2},
        {"count past the records held", Count(3) + two.substr(4), false, 0},
        {"count of 2^31", Count(0x80000000u) + two.substr(4), false, 0},
        {"count of 2^32 - 1", Count(0xffffffffu), false, 0},
    };
    for (stFileCase const& c : cases) {
        std::vector<stLogger> records;
        std::string error;
        EXPECT_EQ(ParseRunFile(c.bytes, &records, &error), c.accepted) << c.name;
        EXPECT_EQ(records.size(), c.records) << c.name;
        // The error text doubles as a flag: it stays empty on success and is filled on each
        // refusal.
        EXPECT_EQ(error.empty(), c.accepted) << c.name;
        if (!c.accepted) {
            // The count has to be checked against the file's length before memory is reserved.
            // Otherwise four bytes holding 2^32 - 1 could ask for billions of records.
            EXPECT_EQ(records.capacity(), 0u) << c.name << ": nothing is reserved";
        }
    }
}

// A cut last record is still played, so its absent half must hold usable values: an invisible car
// with identity matrices, not zeros or leftovers from the record before.
TEST(BootRunFile, AMissingDisplayRecordPlaysTheDefaultRecord) {
    std::string const two = WriteRunFile({Sample(1), Sample(2)});
    std::string const cut = Count(2) + two.substr(4, LOGGER_BYTES) + two.substr(4 + LOGGER_BYTES, 64);
    std::vector<stLogger> records;
    std::string error;
    ASSERT_TRUE(ParseRunFile(cut, &records, &error));
    EXPECT_EQ(records[1].camera.m, Sample(2).camera.m) << "the camera bytes that are there";
    EXPECT_EQ(records[1].disp.bVisible, 0);
    EXPECT_TRUE(IsIdentity(records[1].disp.mBody));
    for (int w = 0; w < 4; ++w) {
        EXPECT_TRUE(IsIdentity(records[1].disp.mWheel[w])) << w;
        EXPECT_TRUE(IsIdentity(records[1].disp.mWheelDraw[w])) << w;
    }
}

// Courses are numbered from 1 to 4. Numbers outside that range give an empty string and not null,
// so the result can be used as a string without a check.
TEST(BootRunFile, EachCourseHasItsFile) {
    EXPECT_STREQ(RunFile(0), "");
    EXPECT_STREQ(RunFile(1), "data/boot/boot_run_chicago.bin");
    EXPECT_STREQ(RunFile(2), "data/boot/boot_run_london.bin");
    EXPECT_STREQ(RunFile(3), "data/boot/boot_run_sanfrancisco.bin");
    EXPECT_STREQ(RunFile(4), "data/boot/boot_run_newyork.bin");
    EXPECT_STREQ(RunFile(5), "");
    EXPECT_STREQ(RunFile(-1), "");
}

// A car at (7, 1, 3) heading along d = (0, 0, 2).
SInfoCarDisp Heading() {
    // The z axis is given length 2 on purpose. It lets the effect tests tell values scaled from
    // the raw axis (2 x 10000 = 20000) from those that use its unit vector.
    SInfoCarDisp disp = stLogger::DefaultDisp();
    disp.mBody[12] = 7.0f;
    disp.mBody[13] = 1.0f;
    disp.mBody[14] = 3.0f;
    disp.mBody[10] = 2.0f;
    return disp;
}

// The expected effect values for one record index. The fields after effects count only when it is
// true, since the test compares the other rows with a default record.
struct stEffectCase {
    int index;
    bool effects;  // past record 600
    int afterFire;
    int aid;
    int nitro;
    float vapor;
    float third;  // L5-L8
};

TEST(BootRunEffect, EffectRecordsByRecordIndex) {
    stEffectCase const cases[] = {
        // p = index mod 180: 610 and 790 give 70, 660 gives 120, 720 gives 0.
        {0, false, 0, 0, 0, 0.0f, 0.0f},  {600, false, 0, 0, 0, 0.0f, 0.0f}, {610, true, 0, 1, 0, 0.0f, 0.0f},
        {660, true, 0, 0, 1, 1.0f, 1.0f}, {720, true, 1, 0, 0, 0.0f, 0.0f},  {790, true, 0, 1, 0, 0.0f, 0.0f},
    };
    for (stEffectCase const& c : cases) {
        SInfoCarEffect const e = MakeEffect(Heading(), c.index);
        // The contact points are filled at every index, before and after the effects begin, and
        // all four lie at the body's position here.
        for (int t = 0; t < 4; ++t) {
            EXPECT_FLOAT_EQ(e.vContact[t][0], 7.0f) << c.index;
            EXPECT_FLOAT_EQ(e.vContact[t][1], 1.0f) << c.index;
            EXPECT_FLOAT_EQ(e.vContact[t][2], 3.0f) << c.index;
        }
        if (!c.effects) {
            EXPECT_FLOAT_EQ(e.fStartAid, 1.0f) << c.index;
            SInfoCarEffect expected;
            expected.fStartAid = 1.0f;
            for (int t = 0; t < 4; ++t) {
                for (int k = 0; k < 3; ++k) expected.vContact[t][k] = e.vContact[t][k];
            }
            // Comparing bytes covers every field, including one added later, but it takes in
            // padding too. The contact points are copied into the expected record first because
            // they were checked above.
            EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0) << c.index << ": only L24 and the contact points";
            continue;
        }
        EXPECT_FLOAT_EQ(e.fStartAid, 0.0f) << c.index;
        EXPECT_FLOAT_EQ(e.vVelocity[2], 20000.0f) << c.index << ": P5 = d x 10000";
        EXPECT_FLOAT_EQ(e.vVelocity[0], 0.0f);
        for (float level : e.fSmoke) EXPECT_FLOAT_EQ(level, 1.0f) << c.index;
        for (float level : e.fSpare0) EXPECT_FLOAT_EQ(level, c.third) << c.index;
        for (float level : e.fNitro) EXPECT_FLOAT_EQ(level, c.third) << c.index;
        for (float level : e.fSpare1) EXPECT_FLOAT_EQ(level, 0.0f) << c.index;
        for (float level : e.fRearMark) EXPECT_FLOAT_EQ(level, 1.0f) << c.index;
        for (float level : e.fRearSpeed) EXPECT_FLOAT_EQ(level, 0.0f) << c.index;
        EXPECT_FLOAT_EQ(e.fSparkWall, 1.0f);
        EXPECT_FLOAT_EQ(e.fSparkCar, 1.0f);
        EXPECT_FLOAT_EQ(e.vSparkWallPos[0], 7.0f);
        EXPECT_FLOAT_EQ(e.vSparkCarPos[2], 3.0f);
        // u x s x 0.03 with u = (0, 0, 1) and s = 20000.
        EXPECT_FLOAT_EQ(e.vSparkWallVel[2], 600.0f);
        EXPECT_FLOAT_EQ(e.vSparkCarVel[2], 600.0f);
        EXPECT_EQ(e.bAfterFire, c.afterFire) << c.index;
        EXPECT_EQ(e.bAid, c.aid) << c.index;
        EXPECT_EQ(e.bNitro, c.nitro) << c.index;
        EXPECT_FLOAT_EQ(e.fVapor, c.vapor) << c.index;
        EXPECT_EQ(e.bFlag, 0);
    }
}

// Indexes start at 0, so 610 records end at 609, and with a play step of 10 the last one played is
// 600. The effects need an index above 600, so the run ends just before them.
TEST(BootRunEffect, APlayedFileOf610RecordsNeverSwitchesTheCarEffectsOn) {
    for (int index = 0; index < 610; index += PLAY_STEP) {
        SInfoCarEffect const e = MakeEffect(Heading(), index);
        EXPECT_FLOAT_EQ(e.fSmoke[0], 0.0f) << index;
        EXPECT_EQ(e.bAfterFire + e.bAid + e.bNitro, 0) << index;
    }
}

// With its z element cleared the axis has length 0, and dividing by that length would give NaN.
// Index 700 is past 600, so the spark velocities really are computed.
TEST(BootRunEffect, AStandingBodyWithoutZAxisGivesNoNaN) {
    SInfoCarDisp disp = Heading();
    disp.mBody[10] = 0.0f;
    SInfoCarEffect const e = MakeEffect(disp, 700);
    EXPECT_FALSE(std::isnan(e.vSparkWallVel[0]));
    EXPECT_FLOAT_EQ(e.vSparkWallVel[2], 0.0f);
}

// The number of dots is the counter divided by 5, modulo 5: 24 gives 4 dots, 25 goes back to none
// and 30 gives 1. No dots means one wide space, not an empty string.
TEST(BootRunText, DotsByFrameCounter) {
    std::wstring const space(1, L'\u3000');
    struct {
        int counter;
        std::wstring text;
    } const cases[] = {
        {1, space}, {4, space}, {5, L"\u30FB"}, {9, L"\u30FB"}, {10, L"\u30FB\u30FB"},
        {20, L"\u30FB\u30FB\u30FB\u30FB"}, {24, L"\u30FB\u30FB\u30FB\u30FB"}, {25, space}, {29, space}, {30, L"\u30FB"},
    };
    for (auto const& c : cases) EXPECT_EQ(DotText(c.counter), c.text) << c.counter;
}

// The estimate is records / 10 for the steps, plus five frames for each turn, less 5. There is one
// turn per 120 records and one per area, or two per area on courses 2 and 4. For 1200 records and
// 10 areas that makes 215 frames on course 1 and 265 on course 2. Empty or very short runs would
// come out negative and are raised to 1, which also keeps the estimate usable as a divisor.
TEST(BootRunText, TheFrameEstimateCountsStepsTurnsAndAreasAndIsAtLeastOne) {
    EXPECT_EQ(EstimateFrames(1200, 10, 1), 120 + (10 + 10) * 5 - 5);
    EXPECT_EQ(EstimateFrames(1200, 10, 2), 120 + (10 + 20) * 5 - 5) << "London counts its areas twice";
    EXPECT_EQ(EstimateFrames(1200, 10, 3), 120 + (10 + 10) * 5 - 5);
    EXPECT_EQ(EstimateFrames(1200, 10, 4), 120 + (10 + 20) * 5 - 5) << "New York counts its areas twice";
    EXPECT_EQ(EstimateFrames(0, 0, 1), 1);
    EXPECT_EQ(EstimateFrames(9, 0, 3), 1);
    // The largest 32-bit count gives 608453694, which fits a signed 32-bit integer, provided the
    // count is divided while still unsigned.
    EXPECT_EQ(EstimateFrames(0xffffffffu, 0, 1), 429496729 + 35791394 * 5 - 5) << "no overflow";
}

// The result is 25 x (course - 1 + done / total), with the fraction held at 1. Course 2 at 1 of
// 200 gives 25 + 0.125, shown as 25.1%. A total of 0 counts as a finished course.
TEST(BootRunText, EachCourseFillsItsQuarterOfThePercentage) {
    EXPECT_EQ(PercentText(LoadingPercent(1, 0, 100)), "0.0%");
    EXPECT_EQ(PercentText(LoadingPercent(1, 50, 100)), "12.5%");
    EXPECT_EQ(PercentText(LoadingPercent(2, 1, 200)), "25.1%");
    EXPECT_EQ(PercentText(LoadingPercent(4, 99, 100)), "99.8%");
    EXPECT_EQ(PercentText(LoadingPercent(4, 100, 100)), "100.0%");
    EXPECT_EQ(PercentText(LoadingPercent(3, 130, 100)), "75.0%") << "a run longer than its estimate stays in its quarter";
    EXPECT_EQ(PercentText(LoadingPercent(1, 5, 0)), "25.0%") << "no division by zero";
}

// A view matrix maps the world into camera space, so its own translation is not the camera's
// position. The inverse holds that position in elements 12 to 14.
clVector3f Eye(clMatrix44f const& view) {
    clMatrix44f const place = view.inverse();
    return clVector3f(place[12], place[13], place[14]);
}

TEST(BootRunCamera, TheCameraMovesBackAlongItsOwnAxisAndTurnsInPlace) {
    clMatrix44f view;
    // The camera stands at (10, 5, 0) and looks level along +z, so a move along its axis changes z
    // alone.
    CreateLookAtMatrix(&view, 10.0f, 5.0f, 0.0f, 10.0f, 5.0f, 40.0f, 0.0f, 1.0f, 0.0f);
    clVector3f const eye = Eye(view);
    clVector3f const back = Eye(MoveBack(view, CAMERA_BACK));
    EXPECT_NEAR(back.x, eye.x, 1e-3f);
    EXPECT_NEAR(back.y, eye.y, 1e-3f);
    EXPECT_NEAR(back.z, eye.z - 15.0f, 1e-3f) << "looking along +z, 15 units back is -z";
    // Five steps of 72 degrees cover the circle, from 0 to 288. Turning the view about the world's
    // origin instead of the camera would move the eye and fail here.
    for (int k = 0; k < 5; ++k) {
        clMatrix44f const turned = TurnInPlace(view, 72.0f * static_cast<float>(k));
        clVector3f const at = Eye(turned);
        EXPECT_NEAR(at.x, eye.x, 1e-3f) << k;
        EXPECT_NEAR(at.z, eye.z, 1e-3f) << k;
        clMatrix44f const place = turned.inverse();
        // Element 9 is the height part of the camera's z axis; it stays 0 only if the turn is
        // about the vertical.
        EXPECT_NEAR(place[9], 0.0f, 1e-4f) << "the view stays level";
    }
    clMatrix44f const quarter = TurnInPlace(view, 90.0f).inverse();
    clMatrix44f const start = view.inverse();
    // The y parts are left out because both views are level. A product of 0 proves a right angle
    // but not its direction: a turn to either side would pass.
    float const dot = quarter[8] * start[8] + quarter[10] * start[10];
    EXPECT_NEAR(dot, 0.0f, 1e-4f) << "a quarter turn looks across";
    clMatrix44f const full = TurnInPlace(view, 360.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(full[i], view[i], 1e-3f) << i;
}

TEST(BootRunCars, EveryEntryTakesItsRowOfTheList) {
    for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
        clCarConstructParam const param = GetCarParam(entry);
        int const* const row = CHANGE_PARTS_LIST[entry];
        // The getters must stand in the column order of the list, since the loop below compares
        // them by position.
        int const got[8] = {param.GetCarId(),  param.GetColorId(), param.GetVinylId(),  param.GetAeroId(),
                            param.GetFinId(),  param.GetWingId(),  param.GetBonnetId(), param.GetWheelId()};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], row[k]) << entry << " column " << k;
        EXPECT_TRUE(param.GetScreenEnv()) << entry;
    }
    // Car numbers from column 0 index this array directly, so they must lie within 0 to 8. Slot 0
    // exists only to let cars 1 to 8 keep their own numbers.
    int seen[9] = {};
    for (auto const& row : CHANGE_PARTS_LIST) ++seen[row[0]];
    for (int car = 1; car <= 8; ++car) EXPECT_GE(seen[car], 1) << "every car model is built: " << car;
}

}  // namespace
