// The Tovrik menu and the engine test drive through their launcher: the menu's rows, a drive on
// San Francisco with the accelerator and the wheel (the count-down cut short), what the drive
// prints, draws and leaves behind, and the test switch that ends it.
#include "debug/DeveloperKeysHarness.h"

#include "Zevi/vxCMachine.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxCState.h"
#include "debug/quiber/QuiberMenu.h"
#include "debug/tovrik/seq_debug_tovrik.h"
#include "debug/tovrik/seq_debug_tovrik_run.h"
#include "draw/clDrawPrimitiveList.h"
#include "draw/clLightControl.h"
#include "seq/MenuCarScreenManagers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace nsDeveloperTest;
using Drive = clSeqDebugTovrikRunThread;

int Count(std::string const& text, std::string const& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

class TovrikTestDrive : public DeveloperKeys {
protected:
    void SetUp() override {
        DeveloperKeys::SetUp();
        m_managers.Create(64, 64);
        // The test switch ends the drive, as in the game.
        app()->m_watch_block = false;
    }
    void TearDown() override {
        nsQuiber::sm_launch_hook = nullptr;
        m_managers.Destroy();
        DeveloperKeys::TearDown();
    }

    // The player car's place and facing, from the engine.
    struct stPose {
        float x = 0.0f;
        float z = 0.0f;
        float heading = 0.0f;  // radians about the vertical
    };
    static stPose Pose() {
        SInfoCarDisp disp;
        SInfoCarEffect effect{};
        vx::CSeq::GetInfoMyCarDisp(&disp, &effect);
        return {disp.mBody[12], disp.mBody[14], std::atan2(disp.mBody[8], disp.mBody[10])};
    }
    static float Turned(stPose const& a, stPose const& b) {
        float d = b.heading - a.heading;
        while (d > 3.14159265f) d -= 6.2831853f;
        while (d < -3.14159265f) d += 6.2831853f;
        return std::fabs(d);
    }

    // Pixels of a region (every 4th both ways) that differ from the drive's dark-blue clear colour.
    int NotClear(int frame, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y += 4) {
            for (int x = x0; x < x1; x += 4) {
                stRGBA const p = At(frame, x, y);
                n += (p.r > 12 || p.g > 12 || std::abs(p.b - 128) > 12) ? 1 : 0;
            }
        }
        return n;
    }

    MenuCarScreenManagers m_managers;
};

TEST_F(TovrikTestDrive, UpOnTheFirstRowSelectsExitWhichReturnsZeroWithoutADrive) {
    Press(2, KEY_UP);
    Press(4, KEY_O);
    watch = [](int frame) {
        if (frame < 3) nsQuiber::DrawnTexts().clear();
    };
    testing::internal::CaptureStdout();
    stRun const run = RunScreen(&SeqDebugTovrik, 60);
    std::string const out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(0, Count(out, "Tovrik run thread")) << out;
    EXPECT_TRUE(Drawn("Tovrik Debug Menu", 30.0f, 30.0f, 6));
    EXPECT_TRUE(Drawn("test run", 100.0f, 100.0f, 1));
    EXPECT_TRUE(Drawn("Exit", 100.0f, 118.0f, 1));
    EXPECT_TRUE(Drawn("->", 70.0f, 118.0f, 1)) << "the cursor on the exit row";
}

TEST_F(TovrikTestDrive, TheAcceleratorDrivesAndTheWheelTurnsTheCarOnTheCourseMeshUntilTheTestSwitch) {
    Press(2, KEY_O);  // "test run"
    int start = -1;   // the drive's first frame
    stPose rest;
    stPose driven;
    stPose turned;
    constexpr int SHOT_A = 6;
    constexpr int SHOT_B = SHOT_A + 90;
    constexpr int STEERED = SHOT_B + 60;
    watch = [&](int frame) {
        if (LiveScreen<Drive>() == nullptr) return;
        if (start < 0) {
            start = frame;
            vx::CState::fTDec_CountDown = 0.0f;  // the race starts at once
            CaptureFrame(start + SHOT_A);
            CaptureFrame(start + SHOT_B);
            Press(start + SHOT_A + 1, KEY_O, SHOT_B - SHOT_A - 1);
            Press(start + SHOT_B, KEY_O, STEERED - SHOT_B);
            Press(start + SHOT_B, WHEEL_RIGHT, STEERED - SHOT_B);
            Press(start + STEERED + 2, KEY_TEST, 2);
        }
        if (frame == start + SHOT_A + 1) rest = Pose();
        if (frame == start + SHOT_B + 1) driven = Pose();
        if (frame == start + STEERED + 1) turned = Pose();
    };
    testing::internal::CaptureStdout();
    stRun const run = RunScreen(&SeqDebugTovrik, 400);
    std::string const out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(SEQ_ID_TEST_MODE, run.id) << "the test switch leaves the menu loop";
    ASSERT_GE(start, 0);
    for (char const* line :
         {"Tovrik run thread construct\n", "Tovrik run thread start\n", "Tovrik run thread destruct\n"}) {
        EXPECT_EQ(1, Count(out, line)) << line;
    }

    float const moved = std::hypot(driven.x - rest.x, driven.z - rest.z);
    std::printf("[BENCH] tovrik: moved %.1f units in %d frames, turned %.3f rad straight and %.3f steered\n", moved,
                SHOT_B - SHOT_A, Turned(rest, driven), Turned(driven, turned));
    EXPECT_GT(moved, 10.0f) << "the car moved along the course";
    EXPECT_GT(Turned(driven, turned), 0.2f) << "the wheel turned the car";

    for (int const shot : {start + SHOT_A, start + SHOT_B}) {
        ASSERT_TRUE(HasPicture(shot));
        SavePicture(shot, "tovrik_drive_" + std::to_string(shot - start));
        // The sky is the clear colour; the car stands in the lower middle; road and walls reach
        // the lower corners.
        EXPECT_EQ(0, NotClear(shot, 600, 8, 760, 40)) << shot;
        EXPECT_GT(NotClear(shot, 560, 420, 800, 700), 400) << "the car, frame " << shot;
        EXPECT_GT(NotClear(shot, 0, 600, 300, 768), 300) << "the road on the left, frame " << shot;
        EXPECT_GT(NotClear(shot, 1060, 600, 1360, 768), 300) << "the road on the right, frame " << shot;
    }
    // The checkered road slides under the car between the two pictures.
    int changed = 0;
    for (int y = 560; y < 768; y += 4) {
        for (int x = 0; x < 1360; x += 4) {
            stRGBA const a = At(start + SHOT_A, x, y);
            stRGBA const b = At(start + SHOT_B, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 1000) << "the road under the car changed between the pictures";
    EXPECT_EQ(nullptr, clDrawPrimitiveList::getInstance()) << "the course mesh's list is gone";
    EXPECT_EQ(nullptr, clLightControl::getInstance()) << "the drive made the light control and destroyed it";
}

TEST_F(TovrikTestDrive, ALightControlThatWasThereBeforeTheDriveStaysAfterIt) {
    clLightControl* const before = new clLightControl();
    Press(2, KEY_O);
    int start = -1;
    bool made = true;
    watch = [&](int frame) {
        Drive const* const drive = LiveScreen<Drive>();
        if (drive == nullptr) return;
        if (start < 0) {
            start = frame;
            made = drive->madeLights();
            Press(frame + 3, KEY_TEST, 2);
        }
    };
    stRun const run = RunScreen(&SeqDebugTovrik, 60);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(SEQ_ID_TEST_MODE, run.id);
    ASSERT_GE(start, 0);
    EXPECT_FALSE(made);
    EXPECT_EQ(before, clLightControl::getInstance());
    EXPECT_TRUE(before->isEnable(0, 0)) << "the debug light went into the current set";
    // Its colours in the order of a light record: ambient, diffuse, specular.
    clLight const& light = before->getLight(0, 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(0.2f, light.ambient[c]) << c;
        EXPECT_FLOAT_EQ(0.5f, light.diffuse[c]) << c;
        EXPECT_FLOAT_EQ(1.0f, light.specular[c]) << c;
    }
}

}  // namespace
