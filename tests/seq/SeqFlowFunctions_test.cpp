// The flow functions around the test mode: the operator's settings as they are pushed out, the
// fixed-function fog handed to OpenGL unless the map shader draws fog itself, and what entering
// and leaving the test mode does to the coins, the link and the play state.
#include "seq/SeqFlowFunctions.h"

#include "draw/clDrawManager.h"
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "main/SaveDirectories.h"
#include "network/NetCabinet.h"
#include "support/GLCallRecorder.h"
#include "support/TempDir.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clInputDevice.h"
#include "system/clInputDeviceJamma.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Raw volumes first, then the values expected after PushedSettings(), both in the order music,
// effects, engine. The rows of the table are filled by position, so a new field has to go at the
// end or every row shifts.
struct stVolumeCase {
    int bgm, se, engine;
    int pushedBgm, pushedSe, pushedEngine;
};

// The limits 0 and 15 are themselves valid and pass through, while 16 and -1 lie just outside and
// are replaced. The fallback is chosen per volume: {16, 16, 20} becomes 10, 9, 10, so the effects
// level has a factory value of its own and the result is not the nearest limit.
TEST(PushedSettings, VolumesOutsideZeroToFifteenFallBackToTheFactoryLevels) {
    std::vector<stVolumeCase> const cases = {
        {16, 16, 20, 10, 9, 10},
        {-1, -1, -1, 10, 9, 10},
        {0, 0, 0, 0, 0, 0},
        {15, 15, 15, 15, 15, 15},
        {3, 4, 5, 3, 4, 5},
    };
    clTestMode testMode;
    for (stVolumeCase const& c : cases) {
        testMode.m_param[TM_VOL_BGM] = c.bgm;
        testMode.m_param[TM_VOL_SE] = c.se;
        testMode.m_param[TM_VOL_ENGINE] = c.engine;
        stPushedSettings const pushed = PushedSettings(testMode);
        SCOPED_TRACE(std::to_string(c.bgm) + " " + std::to_string(c.se) + " " + std::to_string(c.engine));
        EXPECT_EQ(c.pushedBgm, pushed.m_bgm_volume);
        EXPECT_EQ(c.pushedSe, pushed.m_se_volume);
        EXPECT_EQ(c.pushedEngine, pushed.m_engine_volume);
    }
    // The object lives on the stack, so the shared pointer is cleared by hand instead of through
    // destroyInstance(). Otherwise a later test could find the address of an object that has gone
    // out of scope.
    clTestMode::sm_instance = nullptr;
}

// The fractions are cut off, not rounded: 7.99 becomes 7. For the wheel centre 65536 + 511.7 is
// first cut to 66047, which is 0x101FF, and the low sixteen bits of that are 0x1FF, or 511.
TEST(PushedSettings, CalibrationIsTruncatedAndTheWheelCentreKeepsItsLowSixteenBits) {
    clTestMode testMode;
    testMode.SetCalibration(TM_STEER_LEFT_MAX, 12.9f);
    testMode.SetCalibration(TM_STEER_RIGHT_MAX, 1000.5f);
    testMode.SetCalibration(TM_LEFT_PEDAL_STD, 7.99f);
    testMode.SetCalibration(TM_WHEEL_CENTER, 65536.0f + 511.7f);
    stPushedSettings const pushed = PushedSettings(testMode);
    EXPECT_EQ(12, pushed.m_handle_left);
    EXPECT_EQ(1000, pushed.m_handle_right);
    EXPECT_EQ(7, pushed.m_left_pedal_std);
    EXPECT_EQ(511, pushed.m_wheel_center);
    clTestMode::sm_instance = nullptr;
}

// The factory calibration pushed to the I/O board's device reads a cabinet's wheel and pedals in
// the board's own scale: a pedal at rest is released (so that its next press is a new press), a
// centred wheel is centred, and the end stops give full travel.
TEST(PushedSettings, TheFactoryCalibrationReadsTheBoardsRestReadingsAsReleasedAndCentred) {
    // One set of raw board readings with the normalised values they must give. The wheel runs from
    // -1 at full left to 1 at full right and the pedals from 0 to 1.
    struct stCase {
        std::uint16_t steering, accel, brake;
        float handle, accelValue, brakeValue;
        bool accelHeld;
    };
    // The rows fix both the scale and its clamping. The accelerator rests at 5900 and the brake at
    // 29000, and a brake reading of 29000 + 20480 = 49480 is full travel. In the third row both
    // pedals read 0, far below their rest, and still have to give 0.0 and not a negative value.
    std::vector<stCase> const cases = {
        {28600, 5900, 29000, 0.0f, 0.0f, 0.0f, false},       // everything at rest
        {28600, 60000, 29000, 0.0f, 1.0f, 0.0f, true},       // the pedal down
        {4000, 0, 0, -1.0f, 0.0f, 0.0f, false},              // full left, the pedal below its rest
        {55000, 5900, 29000 + 20480, 1.0f, 0.0f, 1.0f, false},  // full right, the brake down
    };
    clSystemQ7::sm_jamma_flag = true;
    clSystemQ7::sm_init_flag = true;
    clInputDevice* const input = clInputDevice::create();
    input->addDevice(clInputDevice::DEVICE_IO_BOARD);
    clTestMode testMode;
    // Takes no arguments and finds the settings and the input device through their shared
    // instances, so both have to exist by now. Without this call the device would not be using the
    // calibration that the rows below are worked out for.
    setTestModeSetting();
    clInputDeviceJamma* const jamma = input->getJamma();
    ASSERT_NE(jamma, nullptr);
    for (stCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.steering) + " " + std::to_string(c.accel) + " " + std::to_string(c.brake));
        // The readings go straight into the global board data: channel 0 is the wheel, 1 the
        // accelerator and 2 the brake. They have to be written before update(), as the getters are
        // checked against what that call took in.
        q7jvio[1].analogue_in[0] = c.steering;
        q7jvio[1].analogue_in[1] = c.accel;
        q7jvio[1].analogue_in[2] = c.brake;
        jamma->update();
        EXPECT_NEAR(c.handle, jamma->getHandle(), 1e-4f);
        EXPECT_NEAR(c.accelValue, jamma->getAccel(), 1e-4f);
        EXPECT_NEAR(c.brakeValue, jamma->getBrake(), 1e-4f);
        // The accelerator also counts as a button. The mask leaves the other button bits out, so
        // only the held state of this pedal is compared.
        EXPECT_EQ(c.accelHeld, (jamma->getButton() & clInputDevice::BUTTON_ACCEL) != 0);
    }
    // The board data, the input device and the two system flags are shared by the whole process.
    // They are put back here so that the last row's full brake and right lock do not reach another
    // test.
    q7jvio[1] = Q7JVIO_PUB{};
    clInputDevice::destroyInstance();
    clSystemQ7::sm_jamma_flag = false;
    clSystemQ7::sm_init_flag = false;
    clTestMode::sm_instance = nullptr;
}

// Each variable is judged alone. In the second row 5, 0 and 256 all fall back to 1, and in the
// third "2x" shows that trailing characters spoil a number, with the empty text and -1 refused as
// well. The last row accepts group 0, and also cabinet 4 of 2 machines, so the two link values are
// not checked against each other.
TEST(TestModeSettings, TheLinkSettingsComeFromTheEnvironmentWhenValid) {
    struct stCase {
        char const* pcb;
        char const* total;
        char const* group;
        int wantPcb, wantTotal, wantGroup;
    };
    std::vector<stCase> const cases = {
        {"3", "4", "7", 3, 4, 7},
        {"5", "0", "256", 1, 1, 1},
        {"2x", "", "-1", 1, 1, 1},
        {"4", "2", "0", 4, 2, 0},
    };
    for (stCase const& c : cases) {
        setenv("GAME_PCB_ID", c.pcb, 1);
        setenv("GAME_TOTAL_MACHINES", c.total, 1);
        setenv("GAME_NET_GROUP", c.group, 1);
        // Built anew for each row and after the variables are set, so no value accepted for an
        // earlier row can carry over.
        clTestMode testMode;
        SCOPED_TRACE(std::string(c.pcb) + "/" + c.total + "/" + c.group);
        EXPECT_EQ(c.wantPcb, testMode.GetPcbId());
        EXPECT_EQ(c.wantTotal, testMode.m_param[TM_TOTAL_MACHINES]);
        EXPECT_EQ(c.wantGroup, testMode.m_param[TM_NET_GROUP]);
        clTestMode::sm_instance = nullptr;
    }
    // The environment belongs to the process, so values left here would change the settings of any
    // clTestMode that a later test creates.
    unsetenv("GAME_PCB_ID");
    unsetenv("GAME_TOTAL_MACHINES");
    unsetenv("GAME_NET_GROUP");
}

// SetSubBookKeeping() takes the snapshot and SetMainBookKeeping() copies it back. The play count
// goes 5, 9 and back to 5. The volume is also changed after the snapshot, and its 3 has to survive
// the restore.
TEST(TestModeSettings, TheBookkeepingSnapshotRestoresTheCountersOnly) {
    clTestMode testMode;
    testMode.m_param[TM_PLAY_COUNT] = 5;
    testMode.SetSubBookKeeping();
    testMode.m_param[TM_PLAY_COUNT] = 9;
    testMode.m_param[TM_VOL_BGM] = 3;
    testMode.SetMainBookKeeping();
    EXPECT_EQ(5, testMode.m_param[TM_PLAY_COUNT]);
    EXPECT_EQ(3, testMode.m_param[TM_VOL_BGM]) << "a setting, not a counter";
    clTestMode::sm_instance = nullptr;
}

class LinkedFlowFunctions : public nsNetTest::clOneLinkTest {
protected:
    LinkedFlowFunctions() : clOneLinkTest(0) {}
    // The working directory moves to the temporary one before the save directories are created, so
    // that relative paths land there. The singletons come last and are not stored: their
    // constructors register them, and the tests reach them through getInstance().
    void SetUp() override {
        clOneLinkTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_saves.path());
        CreateSaveDirectories();
        new clTestMode();
        new clCoin();
        new clApplication();
    }
    // Undoes SetUp() in reverse. The singletons go while the temporary directory is still current,
    // then the old working directory returns, and the link base is taken down last.
    void TearDown() override {
        clApplication::destroyInstance();
        clCoin::destroyInstance();
        clTestMode::destroyInstance();
        m_cwd.reset();
        clOneLinkTest::TearDown();
    }
    // Declared before m_cwd because members are destroyed in reverse order: the directory must not
    // be removed while it is still the current one.
    TempDir m_saves;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

// The setting counts cabinets from 1 and the link counts from 0, so 3 is pushed as 2. The number
// of machines is a count and passes unchanged.
TEST_F(LinkedFlowFunctions, PcbIdSettingThreeIsLinkCabinetTwo) {
    clTestMode::getInstance()->m_param[TM_PCB_ID] = 3;
    clTestMode::getInstance()->m_param[TM_TOTAL_MACHINES] = 4;
    setTestModeSetting();
    EXPECT_EQ(2, net->getPcbId());
    EXPECT_EQ(4, net->getTotalMachine());
}

// Follows one visit from preTestMode() to postTestMode(). The three credits are reported as
// dropped but not added to the totals: TOTAL COIN stays 17 and does not become 20. Leaving clears
// the report and does not hand the credits back.
TEST_F(LinkedFlowFunctions, TheTestModeShowsTheDroppedCreditsKeepsTheTotalsAndPublishesJoinStateThirty) {
    clCoin* const coin = clCoin::getInstance();
    clTestMode* const testMode = clTestMode::getInstance();
    testMode->m_param[TM_TOTAL_COIN] = 17;
    testMode->m_param[TM_TOTAL_SERVICE] = 4;
    testMode->SaveCoin();
    coin->addCoin(0, 3);
    // Both flags start as true, so finding them false later proves that preTestMode() cleared
    // them. The scene is likewise given a value other than 30.
    clApplication::getInstance()->m_link_lost = {true, true};
    clGame::getInstance()->m_scene = 4;
    preTestMode();
    EXPECT_EQ(3, testMode->m_deleted_coins) << "the error line shows the dropped credits";
    EXPECT_EQ(17, testMode->m_param[TM_TOTAL_COIN]);
    EXPECT_EQ(4, testMode->m_param[TM_TOTAL_SERVICE]);
    EXPECT_TRUE(coin->getTestMode());
    EXPECT_TRUE(clApplication::getInstance()->m_test_mode);
    EXPECT_EQ((std::array<bool, 2>{}), clApplication::getInstance()->m_link_lost);
    EXPECT_EQ(30, clGame::getInstance()->m_scene);
    EXPECT_EQ(30, net->getOwnGameData().getJoinState());
    EXPECT_FALSE(testMode->m_boot_run);
    std::string clock;
    EXPECT_TRUE(clFileSaveSystem::ReadCopy(0, clTestMode::CLOCK_FILE, clock)) << "the clock setting is saved";

    postTestMode();
    EXPECT_FALSE(clApplication::getInstance()->m_test_mode);
    EXPECT_EQ(0, testMode->m_deleted_coins);
    EXPECT_EQ(17, testMode->m_param[TM_TOTAL_COIN]) << "entering and leaving keeps TOTAL COIN";
    EXPECT_FALSE(coin->getTestMode());
    EXPECT_EQ(0, coin->getCoin(0)) << "the credits stay with the test mode's bookkeeping";
}

class FixedFunctionFog : public ::testing::Test {
protected:
    void SetUp() override { new clDrawManager(); }
    void TearDown() override { clDrawManager::destroyInstance(); }
};

// The argument says that the map shader draws the fog. The function must then make no OpenGL call
// at all, even with fog switched on, and must leave the fog control off.
TEST_F(FixedFunctionFog, WithTheMapShaderNoFogStateIsTouched) {
    ScopedGLCallRecorder recorder;
    clDrawManager::getInstance()->setFog(true);
    // Drops whatever setFog() itself may have sent, so that the list holds the calls of
    // ApplyFixedFunctionFog() alone.
    recorder->clear();
    ApplyFixedFunctionFog(true);
    EXPECT_TRUE(recorder->calls().empty()) << testing::PrintToString(recorder->calls());
    EXPECT_FALSE(clDrawManager::getInstance()->isFogControl());
}

// The lists are compared whole, so the order counts too: mode, start, end, colour, then the
// switch. With fog off the parameters are still sent and only the last call changes to glDisable.
// Half colour halves each channel, so (0.5, 0.25, 1) goes out as (0.25, 0.125, 0.5), with 0 as the
// fourth component.
TEST_F(FixedFunctionFog, WithoutTheMapShaderModeRangeAndColourGoToOpenGL) {
    struct stCase {
        bool half;
        bool on;
        std::vector<std::string> calls;
    };
    std::string const mode = "glFogi(" + FormatGLArg<GLenum>(GL_FOG_MODE) + ", " + FormatGLArg<GLint>(GL_LINEAR) + ")";
    std::string const start = "glFogf(" + FormatGLArg<GLenum>(GL_FOG_START) + ", 100)";
    std::string const end = "glFogf(" + FormatGLArg<GLenum>(GL_FOG_END) + ", 900)";
    std::string const colour = "glFogfv(" + FormatGLArg<GLenum>(GL_FOG_COLOR) + ", ";
    std::string const enable = "glEnable(" + FormatGLArg<GLenum>(GL_FOG) + ")";
    std::string const disable = "glDisable(" + FormatGLArg<GLenum>(GL_FOG) + ")";
    std::vector<stCase> const cases = {
        {false, true, {mode, start, end, colour + "[0.5 0.25 1 0])", enable}},
        {true, true, {mode, start, end, colour + "[0.25 0.125 0.5 0])", enable}},
        {false, false, {mode, start, end, colour + "[0.5 0.25 1 0])", disable}},
    };
    clDrawManager* const draw = clDrawManager::getInstance();
    draw->setFogLength(100.0f, 900.0f);
    draw->setFogColor(clVector3f(0.5f, 0.25f, 1.0f));
    for (stCase const& c : cases) {
        // Switched off before every row, so that the check at the end shows this very call turned
        // it on and not the one before.
        draw->setFogControl(false);
        draw->setFog(c.on);
        draw->setFogHalfColor(c.half);
        // Created after the setters and anew for each row, so the recording starts empty and holds
        // nothing that the setters sent.
        ScopedGLCallRecorder recorder;
        ApplyFixedFunctionFog(false);
        EXPECT_EQ(c.calls, recorder->calls()) << "half " << c.half << " on " << c.on;
        EXPECT_TRUE(draw->isFogControl());
    }
}

}  // namespace
