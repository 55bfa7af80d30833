#include "Zevi/vxCElapse.h"
#include "Zevi/vxCNitro.h"
#include "Zevi/vxCPassing.h"
#include "Zevi/vxCStart.h"
#include "Zevi/vxCWAccel.h"
#include "Zevi/vxRandom.h"
#include "Zevi/vxSEffectFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DriverAids : public ::testing::Test {
protected:
    void SetUp() override { vx::CElapse::SetFrameRate(60.0f); }
};

// A pedal script: (pedal, frames) pairs, played one frame at a time.
struct SPedal {
    float fPedal;
    int nFrames;
};

// The frame (counted from 0) at which the detector triggers, or -1.
int TriggerFrame(std::vector<SPedal> const& script) {
    vx::CWAccelSwitch sw;
    int frame = 0;
    for (SPedal const& s : script) {
        for (int i = 0; i < s.nFrames; ++i, ++frame) {
            if (sw.Drive(s.fPedal, false)) return frame;
        }
    }
    return -1;
}

TEST_F(DriverAids, DoubleAcceleratorTriggersOnlyOnATimedDoubleTap) {
    struct Case {
        char const* name;
        std::vector<SPedal> script;
        int expected;
    };
    // At 60 frames per second the state time after n frames in a state is n / 60 s.
    std::vector<Case> const cases = {
        {"pedal held at full never triggers", {{1.0f, 300}}, -1},
        // release 10 frames, full press 12 frames (0.2 s), release 6 frames (0.1 s), press again:
        // the state after the second release changes on the press's first frame.
        {"release, press 0.2 s, release 0.1 s, press", {{0.0f, 10}, {1.0f, 12}, {0.0f, 6}, {1.0f, 30}}, 28},
        {"a first press held 0.4 s falls back to waiting", {{0.0f, 10}, {1.0f, 24}, {0.0f, 6}, {1.0f, 30}}, -1},
        {"a second release longer than 0.25 s falls back", {{0.0f, 10}, {1.0f, 12}, {0.0f, 20}, {1.0f, 30}}, -1},
        {"a first press that does not reach 0.97 is no press", {{0.0f, 10}, {0.9f, 12}, {0.0f, 6}, {0.9f, 30}}, -1},
        {"a second press above 0.77 is enough", {{0.0f, 10}, {1.0f, 12}, {0.0f, 6}, {0.8f, 30}}, 28},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(TriggerFrame(c.script), c.expected) << c.name;
    }
}

TEST_F(DriverAids, DoubleAccelBoostLastsItsTimeAndBacksFireInItsPattern) {
    vx::CWAccel boost;
    boost.Reset();
    std::vector<int> slots;
    int frames = 0;
    bool trig = true;
    while (true) {
        boost.Drive(trig, 1.0f, 0.0f, false, 0.0f);
        if (trig) {
            EXPECT_TRUE(boost.GetOnTrig());
        }
        trig = false;
        if (!boost.bActive) break;
        // t of this frame's outputs is frames / 60 s: sample the middle of each 0.3 s slot.
        if (frames % 18 == 9) slots.push_back(boost.bBackFire ? 1 : 0);
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    // Outputs for t = 0 .. 3.9 s (235 frames), ended on the frame after.
    EXPECT_EQ(frames, 235);
    std::vector<int> const expected = {0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(boost.fCamPull, 0.0f);
}

TEST_F(DriverAids, NitroBurnsRestartsAndEndsOnItsTimes) {
    vx::CNitro nitro;
    nitro.Reset();
    auto run = [&nitro](int frames, bool trigger) {
        for (int i = 0; i < frames; ++i) {
            nitro.Drive(trigger && i == 0, 1.0f, 40000.0f, 0.0f, false, 0.0f, 1e7f);
        }
    };
    run(1, true);
    EXPECT_TRUE(nitro.IsOn());
    EXPECT_TRUE(nitro.GetOnTrig());
    EXPECT_GT(nitro.fSpeedFactor, 1.0f - 1e-6f);
    run(315, false);  // t = 316 / 60 s = 5.27 s
    EXPECT_TRUE(nitro.IsOn());
    run(3, false);    // 5.32 s
    EXPECT_FALSE(nitro.IsOn()) << "burns 5.3 s";
    EXPECT_GT(nitro.fCamPull, 0.0f) << "the camera pull still runs";
    EXPECT_FALSE(nitro.IsReady());
    // A trigger at t = 5.5 s is ignored.
    float const t = nitro.fTime;
    run(10, false);
    nitro.Drive(true, 1.0f, 40000.0f, 0.0f, false, 0.0f, 1e7f);
    EXPECT_GT(nitro.fTime, t) << "no restart before 5.8 s";
    // At 5.9 s it restarts from t = 0.
    while (nitro.fTime < 5.9f) run(1, false);
    EXPECT_TRUE(nitro.IsReady());
    nitro.Drive(true, 1.0f, 40000.0f, 0.0f, false, 0.0f, 1e7f);
    EXPECT_NEAR(nitro.fTime, 1.0f / 60.0f, 1e-6f);
    // Left alone it ends at 6.5 s with both factors back to exactly 1.
    run(6 * 60 + 40, false);
    EXPECT_FALSE(nitro.bOn);
    EXPECT_EQ(nitro.fSpeedFactor, 1.0f);
    EXPECT_EQ(nitro.fForceFactor, 1.0f);
    EXPECT_EQ(nitro.fCamPull, 0.0f);
}

TEST_F(DriverAids, NitroSwitchSpendsItsUses) {
    vx::CNitroSwitch sw;
    sw.Init(-3);
    EXPECT_EQ(sw.nUses, 0);
    EXPECT_FALSE(sw.Drive(true, true));
    sw.Init(2);
    EXPECT_FALSE(sw.Drive(false, true));
    EXPECT_FALSE(sw.Drive(true, false)) << "not ready";
    EXPECT_TRUE(sw.Drive(true, true));
    EXPECT_TRUE(sw.Drive(true, true));
    EXPECT_FALSE(sw.Drive(true, true)) << "no uses left";
    EXPECT_EQ(sw.nUses, 0);
}

TEST_F(DriverAids, ReleasedAcceleratorIsHeldThenFalls) {
    vx::CAccelLag lag;
    lag.Reset();
    EXPECT_EQ(lag.Drive(1.0f), 1.0f);
    // Held for 0.15 s (9 frames), falling in between, gone after 0.2 s.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(lag.Drive(0.0f), 1.0f) << i;
    int falling = 0;
    for (int i = 0; i < 3; ++i) {
        float const out = lag.Drive(0.0f);
        if (out > 0.0f && out < 1.0f) ++falling;
    }
    EXPECT_GE(falling, 1);
    lag.Drive(0.0f);
    EXPECT_EQ(lag.Drive(0.0f), 0.0f);
}

TEST_F(DriverAids, AutoAcceleratorStartsAfterTenSeconds) {
    vx::CAutoAccel aa;
    float out = 0.0f;
    for (int i = 0; i < 590; ++i) out = aa.Drive(0.0f, false);
    EXPECT_EQ(out, 0.0f);
    for (int i = 0; i < 190; ++i) out = aa.Drive(0.0f, false);
    EXPECT_GE(out, 0.15f - 1e-3f);
    EXPECT_EQ(aa.Drive(0.0f, true), 0.0f) << "bypassed";
}

TEST_F(DriverAids, PassingGivesThreeFlashesPerPress) {
    vx::CPassing p;
    p.Init(0.999f);
    int flashes = 0;
    bool last = false;
    bool const first = p.Drive(true);
    EXPECT_FALSE(first);
    for (int i = 0; i < 120; ++i) {
        bool const on = p.Drive(i == 5);  // a press during the sequence is ignored
        if (on && !last) ++flashes;
        last = on;
    }
    EXPECT_EQ(flashes, 3);
    EXPECT_EQ(p.nCount, 1);
}

TEST_F(DriverAids, StartAidRevsOnTheGridAndFadesOnceDriveIsOn) {
    vx::RandomGlobal::Reset();
    vx::CStart start;
    start.SetFirst();
    EXPECT_NE(vx::RandomGlobal::State(), vx::RandomGlobal::START) << "two phases drawn";
    for (int i = 0; i < 120; ++i) start.Drive(1.0f, 1, false, 1.0f, 0.0f);
    EXPECT_GT(start.fFreeRev, 0.9f);
    EXPECT_GT(start.fRevVolume, 0.0f);
    EXPECT_NE(start.nRearSpin, 0) << "rear wheels spin while the clutch is open";
    int16_t const rear = start.nRearSpin;
    for (int i = 0; i < 120; ++i) start.Drive(0.3f, 1, true, 1.0f, 2.0f);
    EXPECT_EQ(start.fFreeRev, 0.0f);
    EXPECT_EQ(start.nRearSpin, rear) << "no spin added once drive is on";
    EXPECT_EQ(start.fBurnPitch, 0.0f);
    EXPECT_NEAR(start.drive.fValue, 0.0f, 1e-6f);
}

TEST_F(DriverAids, EffectFlagLevelsUseThreeBits) {
    vx::SEffectFlags f;
    f.SetTireSmoke(0.5f);
    EXPECT_EQ((f.nWord >> 6) & 7u, 3u);
    EXPECT_FLOAT_EQ(f.GetTireSmoke(), 3.0f / 7.0f);
    f.SetAccel(1.0f);
    EXPECT_EQ((f.nWord >> 9) & 7u, 7u);
    f.SetBlackMark(-2.0f);
    EXPECT_EQ(f.nWord & 7u, 0u);
    f.SetBrakeLamp(true);
    EXPECT_TRUE(f.GetBrakeLamp());
    EXPECT_EQ(f.nWord & 0x8000u, 0x8000u);
    f.SetBrakeLamp(false);
    EXPECT_FALSE(f.GetBrakeLamp());
    vx::SEffectFlags2 g;
    g.SetBurnOut(2.0f);
    EXPECT_EQ(g.nWord, 7u);
}

}  // namespace
