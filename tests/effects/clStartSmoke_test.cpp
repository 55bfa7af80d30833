/*
 * Checks the smoke a car makes at the start, from the phase sheet through single bursts to the
 * fading of one puff. The fixture sets up the singletons, and a test that uses a sheet calls Write
 * before Build, so that the file is there when the effect is constructed. Each Frame call is one
 * update at a given level, and Live counts what has reached the start layer of the smoke manager.
 * The last two tests need none of this and call the puff's update function directly on a particle.
 */
#include "effects/clStartSmoke.h"

#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarSmoke.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSmokeManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "support/TempDir.h"
#include "system/FakeInputBackend.h"
#include "system/clInputDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// One phase as a test states it. All zeros is a phase of no length, which makes no puffs.
struct stPhase {
    int duration = 0;
    int period = 0;
    int perBurst = 0;
    int hold = 0;
};

// The burn-out sheet with the same phases on every course and side: white puffs of scale 2 at
// the rear wheels, no random spread.
std::string Sheet(stPhase const (&phases)[3]) {
    std::string out = "<<bunrout_data>>\nROW,POS_BASE\n";
    for (int row = 0; row < 32; ++row) {
        out += row == 0 ? "CHICAGO" : "ROW" + std::to_string(row);
        // Four successive rows hold the components of the same vectors, so 32 rows make eight
        // blocks: four courses with two sides each.
        int const component = row % 4;
        for (int column = 0; column < clStartSmoke::COLUMNS; ++column) {
            stPhase const& p = phases[column / clStartSmoke::PHASE_COLUMNS];
            int const k = column % clStartSmoke::PHASE_COLUMNS;
            float v = 0.0f;
            // These go into all four components, so a colour comes out as base 1 times scale 1.
            if (k == 8 || k == 16 || k == 19) v = k == 8 ? 2.0f : 1.0f;  // scale base, colour base and scale
            // The timing values are single numbers and are read from the first component, so the
            // other three rows keep 0.
            if (component == 0 && k == 24) v = static_cast<float>(p.hold);
            if (component == 0 && k == 26) v = static_cast<float>(p.duration);
            if (component == 0 && k == 27) v = static_cast<float>(p.period);
            if (component == 0 && k == 28) v = static_cast<float>(p.perBurst);
            out += "," + std::to_string(v);
        }
        out += "\n";
    }
    return out + "<<end_bunrout_data>>\n";
}

class StartSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        // The objects are reached as singletons afterwards, so no pointer is kept here; TearDown
        // destroys them by type.
        new clConfig();
        new clCSVObjectManager(8);
        new clGame();
        m_backend.sticks.push_back({true, {0, 0}, 16, false});
        clInputDevice::create()->addDevice(clInputDevice::DEVICE_JOYPAD);
    }
    void TearDown() override {
        // The effect goes first, while the manager that holds its puffs still exists.
        m_start.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        clInputDevice::destroyInstance();
        clGame::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
        clConfig::destroyInstance();
        // This global outlives the fixture, and a value left behind would break the next test that
        // expects 0.
        nsBurnOutEfectParam::g_burnout = 0.0f;
    }
    void Write(stPhase const (&phases)[3]) {
        std::filesystem::create_directories(m_dir.file("data/csv/effect"));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Build runs.
        std::ofstream(m_dir.file(clStartSmoke::FILE_PATH), std::ios::binary) << Sheet(phases);
    }
    void Build(int course, bool own) {
        clGame::getInstance()->m_course = course;
        // The game gets the course as given, the manager gets 1 for anything outside 1 to 4:
        // course 5 leaves m_course at 5 and builds the manager for course 1.
        new clEffectManager(static_cast<enGameCourseId>(course >= 1 && course <= 4 ? course : 1));
        clCarEffectData const data{clCarConstructParam()};
        m_start = std::make_unique<clStartSmoke>(data, own);
        m_param.matrix = clMatrix44f::Identity();
        // With the identity matrix these offsets are also the world x of the two rear wheels.
        m_param.effectInfo.vContact[2][0] = -8.0f;
        m_param.effectInfo.vContact[3][0] = 8.0f;
    }
    void Frame(float level) {
        m_param.effectInfo.fStartAid = level;
        m_start->Update(m_param);
    }
    void Accelerator(bool held) {
        m_backend.pushJoyButton(0, 1, held);
        // Pushing the button is not enough: the device has to be updated to see it, and Frame does
        // not do that.
        clInputDevice::getInstance()->update();
    }
    int Live() const {
        clSmokeManager const& smoke = clEffectManager::getInstance()->GetSmokeManager();
        int live = 0;
        for (int slot = 0; slot < 500; ++slot) {
            live += smoke.GetReductionSmoke(clSmokeManager::LAYER_START, slot).IsLive() ? 1 : 0;
        }
        return live;
    }

    TempDir m_dir;
    // Built from m_dir, so it has to be declared after it; reverse destruction also ends it before
    // the directory goes.
    ScopedWorkingDirectory m_cwd{m_dir.path()};
    FakeInputBackend m_backend;
    std::unique_ptr<clStartSmoke> m_start;
    clCarEffect::stUpdateParam m_param;
};

TEST_F(StartSmoke, WithoutTheFileEveryPhaseIsOverAfterTheFirstUpdate) {
    Build(1, true);
    Accelerator(true);
    Frame(1.0f);
    for (int side = 0; side < 2; ++side)
        for (int phase = 0; phase < 2; ++phase) EXPECT_EQ(m_start->GetFramesLeft(side, phase), -1) << side << phase;
    // With the update above this makes FRAMES_BEFORE_BURNOUT + 2, and the last of them is the
    // first in which phase 2 runs.
    for (int frame = 0; frame <= clStartSmoke::FRAMES_BEFORE_BURNOUT; ++frame) Frame(1.0f);
    EXPECT_EQ(m_start->GetFramesLeft(0, 2), -1) << "the burn-out, once the count-down is over";
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(m_start->GetParams()[0][0][0].w, 1.0f) << "W values start at 1";
}

TEST_F(StartSmoke, ABurstIsPerBurstTimesTheLevelRoundedAndNeverMore) {
    struct stCase {
        float level;
        int perSide;
    };
    // With 10 per burst, 0.26 gives 2.6 and rounds to 3, while 1.5 would give 15 and is held at
    // 10. Level 0 gives none, yet still restarts the period.
    stCase const cases[] = {{0.26f, 3}, {1.0f, 10}, {1.5f, 10}, {0.0f, 0}};
    Write({{100, 1, 10, 0}, {}, {}});
    for (stCase const& c : cases) {
        Build(1, false);
        Frame(c.level);
        EXPECT_EQ(Live(), 2 * c.perSide) << c.level;
        EXPECT_EQ(m_start->GetFramesSinceBurst(0, 0), 0) << "the period starts again, level " << c.level;
        EXPECT_EQ(m_start->GetFramesLeft(0, 0), 99);
        // Build creates a new manager for the next case, so the old one has to go, and the effect
        // before it.
        m_start.reset();
        teSingleton<clEffectManager>::destroyInstance();
    }
}

TEST_F(StartSmoke, APuffStartsAtItsRearWheelWithTheSheetsValues) {
    Write({{100, 1, 1, 30}, {}, {}});
    Build(2, false);
    Frame(1.0f);
    clSmokeManager const& smoke = clEffectManager::getInstance()->GetSmokeManager();
    // A sum does not depend on which slot each puff landed in.
    float xs = 0.0f;
    for (int slot = 0; slot < 500; ++slot) {
        clSmokeManager::stReductionSmoke const& p = smoke.GetReductionSmoke(clSmokeManager::LAYER_START, slot);
        if (!p.IsLive()) continue;
        xs += p.position.x;
        EXPECT_EQ(p.scale.x, 2.0f) << "a range of 0 draws nothing";
        EXPECT_EQ(p.color.w, 1.0f);
        EXPECT_EQ(p.param, 30.0f);
        EXPECT_EQ(p.update, &clStartSmoke::UpdateStartSmoke);
    }
    EXPECT_EQ(xs, 0.0f) << "one puff at each rear wheel, -8 and 8";
    EXPECT_EQ(Live(), 2);
}

TEST_F(StartSmoke, AFullLayerStopsTheBurstAndStillRestartsThePeriod) {
    Write({{100, 1, 10, 0}, {}, {}});
    Build(1, false);
    clSmokeManager& smoke = clEffectManager::getInstance()->GetSmokeManager();
    clSmokeManager::stReductionSmoke filler;
    filler.colorSpeed = clVector4f();
    // A refused add would leave the layer short of full and the burst below would prove nothing,
    // so it ends the test.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(smoke.AddReductionSmoke(filler, clSmokeManager::LAYER_START));
    smoke.Update();
    Frame(1.0f);
    EXPECT_EQ(m_start->GetFramesSinceBurst(0, 0), 0);
    EXPECT_EQ(m_start->GetFramesSinceBurst(1, 0), 0);
}

TEST_F(StartSmoke, CoursesOutsideOneToFourMakeNoStartSmoke) {
    Write({{100, 1, 10, 0}, {}, {}});
    // The manager is built for course 1 in all three cases, so only the course held by clGame can
    // keep the smoke away.
    for (int course : {0, 5, -1}) {
        Build(course, true);
        Frame(1.0f);
        EXPECT_EQ(Live(), 0) << course;
        m_start.reset();
        teSingleton<clEffectManager>::destroyInstance();
    }
}

TEST_F(StartSmoke, TheOwnBurnOutFollowsTheAcceleratorAndEndsForGoodWhenItIsReleased) {
    Write({{}, {}, {200, 1, 4, 0}});
    Build(1, true);
    Accelerator(true);
    // The level falls to 0 from frame 300 on, so the burst below has to come from the remembered
    // 0.5.
    for (int frame = 0; frame <= clStartSmoke::FRAMES_BEFORE_BURNOUT; ++frame) Frame(frame < 300 ? 0.5f : 0.0f);
    EXPECT_EQ(Live(), 0) << "phase 2 waits out the count-down";
    EXPECT_EQ(nsBurnOutEfectParam::g_burnout, 0.0f);
    Frame(0.0f);  // the last level seen above 0 drives it
    EXPECT_EQ(Live(), 2 * 2) << "4 x 0.5 per side";
    EXPECT_GT(nsBurnOutEfectParam::g_burnout, 0.0f);
    EXPECT_LE(nsBurnOutEfectParam::g_burnout, 0.5f);
    Accelerator(false);
    Frame(0.0f);
    EXPECT_EQ(nsBurnOutEfectParam::g_burnout, 0.0f);
    // The phase had 200 frames and ran for one; the release takes it straight to its end value
    // instead of pausing it.
    EXPECT_EQ(m_start->GetFramesLeft(0, 2), -1);
    Accelerator(true);
    int const before = Live();
    Frame(0.0f);
    EXPECT_EQ(Live(), before) << "pressing again does not restart it";
    EXPECT_EQ(nsBurnOutEfectParam::g_burnout, 0.0f);
}

TEST_F(StartSmoke, OtherCarsHaveNoBurnOutPhase) {
    Write({{}, {}, {200, 1, 4, 0}});
    Build(1, false);
    Accelerator(true);
    // This runs past the update in which the own car's burn-out starts, with the accelerator held,
    // so the own flag alone makes the difference. The 200 frames are not even counted down.
    for (int frame = 0; frame <= clStartSmoke::FRAMES_BEFORE_BURNOUT + 5; ++frame) Frame(1.0f);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(m_start->GetFramesLeft(0, 2), 200);
}

TEST(StartSmokePuff, FadesInForTwentyFramesHoldsUntilItsHoldTimeThenFadesOut) {
    struct stCase {
        float hold;
        int age;
        float change;  // of alpha in one update
    };
    // With hold 30 the colour rises up to age 19, rests from 20 to 29 and falls from 30. With hold
    // 10 the fade-in still runs through 19, so the fall starts at 20 and not at 10.
    stCase const cases[] = {{30.0f, 2, 0.0f},   {30.0f, 10, 0.1f},  {30.0f, 19, 0.1f}, {30.0f, 20, 0.0f},
                            {30.0f, 29, 0.0f},  {30.0f, 30, -0.1f}, {10.0f, 19, 0.1f}, {10.0f, 20, -0.1f}};
    for (stCase const& c : cases) {
        stParticleObject p;
        p.color = clVector4f(0.5f, 0.5f, 0.5f, 0.5f);
        // Both checked components, x and w, get negative speeds and must still rise during the
        // fade-in, so only the size of a speed counts.
        p.colorSpeed = clVector4f(-0.1f, 0.1f, 0.1f, -0.1f);  // the signs are the phase's, not the sheet's
        p.param = c.hold;
        p.count = c.age;
        clStartSmoke::UpdateStartSmoke(&p);
        EXPECT_FLOAT_EQ(p.color.w, 0.5f + c.change) << c.hold << " " << c.age;
        EXPECT_FLOAT_EQ(p.color.x, 0.5f + c.change) << c.hold << " " << c.age;
    }
}

TEST(StartSmokePuff, ColoursStayWithinZeroToOneWhileAlphaMayFallBelowZeroAndFreeThePuff) {
    stParticleObject p;
    p.color = clVector4f(0.05f, 0.95f, 0.5f, 0.05f);
    p.colorSpeed = clVector4f(0.1f, 0.1f, 0.0f, 0.1f);
    p.param = 0.0f;
    // Age 25 is past the fade-in and past a hold time of 0, so this update fades out. Red would be
    // -0.05 and is cut to 0; alpha does reach -0.05, which frees the puff by setting its count to
    // -1.
    p.count = 25;
    clStartSmoke::UpdateStartSmoke(&p);
    EXPECT_EQ(p.color.x, 0.0f);
    EXPECT_FLOAT_EQ(p.color.y, 0.85f);
    EXPECT_EQ(p.count, -1);
}

}  // namespace
