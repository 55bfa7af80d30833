// The per-entry exchange block: its initial records, its range-checked setters and getters, and
// its copy of the race engine's answers, frame by frame, in a headless race.
#include "game/clRaceCarParam.h"

#include "Zevi/vxCSeq.h"
#include "game/clGame.h"
#include "toolkit/HeadlessRace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the exchange block in three steps: what Init leaves in it, which entries its setters and
// getters accept, and whether UpdateInfo fills it with the engine's answers during a real race. A
// getter reports validity through its return value and, for an entry inside the table, fills the
// record even when that is false. Records are compared byte by byte, so a match covers whole
// records and not just chosen fields. The race test puts its checks in a callback that runs after
// each step, because the engine's answers belong to that frame only.
template <typename Record>
bool Same(Record const& a, Record const& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Lets loops and out-of-range cases use plain integers where the interface takes the enumeration.
enGameEntry Entry(int e) {
    return static_cast<enGameEntry>(e);
}

// Puts the same mark into the body matrix and into a wheel, so a partly copied record can be told
// from a complete one.
SInfoCarDisp MarkedDisp(float mark) {
    SInfoCarDisp disp;
    disp.bVisible = 1;
    disp.mBody[12] = mark;
    disp.fWheelSpin[2] = mark;
    return disp;
}

TEST(RaceCarParam, AfterInitEveryCarIsVisibleWithIdentityMatricesAndNothingIsValid) {
    clRaceCarParam param;
    // Stored before Init, so the checks below fail if Init leaves an earlier record or its
    // validity in place.
    param.SetSInfoCarDisp(Entry(3), MarkedDisp(7.0f));
    param.SetSInfoCarCamera(SInfoCarCamera());
    param.Init();
    SInfoCarCamera camera;
    EXPECT_FALSE(param.GetSInfoCarCamera(&camera));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera.mView[i], clMatrix44f::Identity()[i]) << i;
    EXPECT_FLOAT_EQ(camera.fFov, 0.8f);
    EXPECT_FLOAT_EQ(camera.fDistance, 5.0f);
    for (int e = 0; e < clRaceCarParam::ENTRY_COUNT; ++e) {
        // Starts from a marked record, so the identity matrices below must have been written by
        // the getter, although it returns false.
        SInfoCarDisp disp = MarkedDisp(-1.0f);
        EXPECT_FALSE(param.GetSInfoCarDisp(Entry(e), &disp)) << e;
        EXPECT_EQ(disp.bVisible, 1) << e;
        EXPECT_EQ(disp.mBody, clMatrix44f::Identity()) << e;
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(disp.mWheel[w], clMatrix44f::Identity()) << e << " wheel " << w;
            EXPECT_EQ(disp.mWheelDraw[w], clMatrix44f::Identity()) << e << " wheel " << w;
        }
        // The flags are joined with OR, so a zero shows that all three are off.
        EXPECT_EQ(disp.bBrakeLamp | disp.bLamp2 | disp.bHeadLight, 0) << e;
        SInfoCarHit hit;
        EXPECT_FALSE(param.GetSInfoCarHit(Entry(e), &hit)) << e;
        SInfoCarEffect effect;
        EXPECT_FALSE(param.GetSInfoCarEffect(Entry(e), &effect)) << e;
        EXPECT_TRUE(Same(effect, SInfoCarEffect())) << e;
    }
}

TEST(RaceCarParam, EntriesOutsideTheTableAreNeitherStoredNorRead) {
    struct Case {
        int entry;
        bool stored;
    };
    // 10 is the last entry of the table and 11 the first one past it.
    Case const cases[] = {{0, true}, {10, true}, {11, false}, {-1, false}, {1000, false}};
    for (Case const& c : cases) {
        clRaceCarParam param;
        param.SetSInfoCarDisp(Entry(c.entry), MarkedDisp(9.0f));
        SInfoCarHit hit;
        hit.nOutline = 5;
        param.SetSInfoCarHit(Entry(c.entry), hit);
        SInfoCarEffect effect;
        effect.fVapor = 0.5f;
        param.SetSInfoCarEffect(Entry(c.entry), effect);
        // Reads the whole table after a single store, so a value that landed in a wrong entry is
        // noticed too, for instance 11 or -1 ending up in entry 0.
        for (int e = 0; e < clRaceCarParam::ENTRY_COUNT; ++e) {
            SInfoCarDisp disp;
            bool const stored = c.stored && e == c.entry;
            EXPECT_EQ(param.GetSInfoCarDisp(Entry(e), &disp), stored) << c.entry << " read as " << e;
            EXPECT_EQ(disp.mBody[12], stored ? 9.0f : 0.0f) << c.entry << " read as " << e;
            EXPECT_EQ(param.GetSInfoCarHit(Entry(e), &hit), stored) << c.entry << " read as " << e;
            EXPECT_EQ(param.GetSInfoCarEffect(Entry(e), &effect), stored) << c.entry << " read as " << e;
        }
        SInfoCarDisp untouched = MarkedDisp(-2.0f);
        EXPECT_EQ(param.GetSInfoCarDisp(Entry(c.entry), &untouched), c.stored) << c.entry;
        if (!c.stored) {
            EXPECT_TRUE(Same(untouched, MarkedDisp(-2.0f))) << "nothing copied for " << c.entry;
        }
        // A null destination gives false even for entries 0 and 10, which hold a valid record at
        // this point.
        EXPECT_FALSE(param.GetSInfoCarDisp(Entry(c.entry), nullptr)) << c.entry;
    }
}

// Every frame of a headless Chicago race against three CPU rivals, the block's records are
// exactly the facade's answers of that frame, with the play state's own entry cycling through a
// cabinet's entry, a rival's, and two entries outside the table (which stand for entry 0).
TEST(RaceCarParam, EachUpdateCopiesTheEnginesAnswersOfThatFrame) {
    clGame* const game = new clGame();
    clRaceCarParam& param = game->m_car_param;
    param.Init();
    game->m_race_running = true;
    int const ownCycle[] = {0, 5, 11, -1, 2};
    int frames = 0;
    int validRivals = 0;
    nsToolkit::stHeadlessRace race;
    race.course = enGameCourseId_Chicago;
    race.opponents.assign(3, nsToolkit::stHeadlessOpponent{nsToolkit::stHeadlessOpponent::CPU, ""});
    race.seconds = 40.0f;
    race.afterStep = [&] {
        int const own = ownCycle[frames % 5];
        // For the cycle 0, 5, 11, -1, 2 this gives 0, 5, 0, 0, 2, so entry 0 is the player's own
        // car on three frames out of five and is asked for as a rival on the other two.
        int const mine = own >= 0 && own <= 10 ? own : 0;
        game->m_own_pcb = own;
        // The block is filled first and the engine is asked again afterwards, within the same
        // step, so both sides describe the same frame.
        game->UpdateInfo();
        SInfoCarCamera camera;
        SInfoCarCamera held;
        bool const cameraValid = vx::CSeq::GetInfoCarCamera(&camera);
        // A failed ASSERT in here leaves only the callback, before frames is increased; the race
        // goes on, and the comparison of frames with the step count fails as well.
        ASSERT_EQ(param.GetSInfoCarCamera(&held), cameraValid) << frames;
        if (cameraValid) {
            ASSERT_TRUE(Same(held, camera)) << frames;
        }
        for (int e = 0; e < clRaceCarParam::ENTRY_COUNT; ++e) {
            SInfoCarDisp disp;
            SInfoCarEffect effect;
            // One engine call answers for both the display and the effect record, so the two share
            // one validity. The own car has a query without an entry number.
            bool const valid = e == mine ? vx::CSeq::GetInfoMyCarDisp(&disp, &effect)
                                         : vx::CSeq::GetInfoRivalCarDisp(e, &disp, &effect);
            SInfoCarDisp heldDisp;
            SInfoCarEffect heldEffect;
            ASSERT_EQ(param.GetSInfoCarDisp(Entry(e), &heldDisp), valid) << frames << " entry " << e;
            ASSERT_EQ(param.GetSInfoCarEffect(Entry(e), &heldEffect), valid) << frames << " entry " << e;
            if (valid) {
                ASSERT_TRUE(Same(heldDisp, disp)) << frames << " entry " << e;
                ASSERT_TRUE(Same(heldEffect, effect)) << frames << " entry " << e;
                validRivals += e != mine ? 1 : 0;
            }
            SInfoCarHit hit;
            SInfoCarHit heldHit;
            bool const hitValid = vx::CSeq::GetInfoCarHit(e, &hit);
            ASSERT_EQ(param.GetSInfoCarHit(Entry(e), &heldHit), hitValid) << frames << " entry " << e;
            if (hitValid) {
                ASSERT_TRUE(Same(heldHit, hit)) << frames << " entry " << e;
            }
        }
        ++frames;
    };
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    // The game is destroyed before the assertions, because a failing ASSERT returns at once and
    // would leave the instance to later tests.
    clGame::destroyInstance();
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(frames, result.steps);
    // Over 40 seconds this asks for more than 25 steps a second, so a race that ended early cannot
    // pass on a few frames.
    EXPECT_GT(frames, 1000);
    // Valid rival records are summed over the entries, so passing means more than one per frame on
    // average.
    EXPECT_GT(validRivals, frames) << "the rivals' records were valid on most frames";
}

}  // namespace
