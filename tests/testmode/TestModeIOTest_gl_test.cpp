// I/O TEST and its pages under the real frame loop, over the I/O board library talking to the
// emulated I/O board on a pseudo-terminal (and the emulated wheel board on another). The board is
// ticked once per frame in the harness's own turn, as the board thread would between two frames;
// the operator's select and enter switches come from the joypad, the cabinet's inputs from the board.
#include "seq/ScreenHarness.h"

#include "common/clConfig.h"
#include "common/clImageResourceManager.h"
#include "seq/SeqFlowFunctions.h"
#include "audio/SNDInterface.h"
#include "support/FakeCamera.h"
#include "support/OfflineSoundFront.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/clDrawError.h"
#include "system/clInputDeviceJamma.h"
#include "system/clKickback.h"
#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeBookKeeping1Thread.h"
#include "testmode/clSeqTestModeBookKeeping2Thread.h"
#include "testmode/clSeqTestModeBookKeeping3Thread.h"
#include "testmode/clSeqTestModeCamSetThread.h"
#include "testmode/clSeqTestModeClockSetThread.h"
#include "testmode/clSeqTestModeCoinOptionThread.h"
#include "testmode/clSeqTestModeDataClearThread.h"
#include "testmode/clSeqTestModeEmergencyThread.h"
#include "testmode/clSeqTestModeGameOptionsThread.h"
#include "testmode/clSeqTestModeIFInitializeThread.h"
#include "testmode/clSeqTestModeIOTestThread.h"
#include "testmode/clSeqTestModeLampTestThread.h"
#include "testmode/clSeqTestModeMonitorThread.h"
#include "testmode/clSeqTestModePcbThread.h"
#include "testmode/clSeqTestModeSoundTestThread.h"
#include "testmode/clSeqTestModeSwitchTestThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clSeqTestOtherThread.h"
#include "testmode/clTestMode.h"

#include "clJvsBoardPty.h"
#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using Jamma = clInputDeviceJamma;
using SwitchPage = clSeqTestModeSwitchTestThread;
using nsTestMode::GREEN;
using nsTestMode::RED;
using nsTestMode::WHITE;

constexpr std::uint32_t ANY_COLOUR = 0;

// Where a row's label starts: the rows sit on the grid placed for the start-up width of 640.
float RowX() {
    return 70.0f;
}
float RowY(int row) {
    return 100.0f + 30.0f * static_cast<float>(row);
}

void NoTick(void*) {}

class IOTest : public ScreenHarness {
public:
    // One link to the emulated board for the suite: setting the board up takes its own seconds.
    static void SetUpTestSuite() {
        sm_jvs = new clJvsBoardPty();
        sm_wheel = new clWheelBoardPty();
        setenv("GAME_JVS_DEVICE", sm_jvs->slavePath().c_str(), 1);
        setenv("GAME_SERIAL_PORT1", sm_wheel->slavePath().c_str(), 1);
    }
    static void TearDownTestSuite() {
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        clSystemQ7::setError(false);
        unsetenv("GAME_JVS_DEVICE");
        unsetenv("GAME_SERIAL_PORT1");
        delete sm_wheel;
        delete sm_jvs;
        sm_wheel = nullptr;
        sm_jvs = nullptr;
    }

    void SetUp() override {
        ScreenHarness::SetUp();
        ResetBoard();
        if (!clSystemQ7::sm_init_flag || clSystemQ7::isError()) {
            Link();
        }
        ASSERT_TRUE(clSystemQ7::sm_init_flag);
        if (clConfig::getInstance() == nullptr) {
            m_config = new clConfig();
        }
        config().STR_STEERING_MARGIN = 0.1f;
        config().STR_ACCEL_MARGIN = 0.1f;
        config().STR_BRAKE_DIGITAL = false;
        config().USE_JAMMA_DEVICE = true;
        clInputDevice::getInstance()->addDevice(clInputDevice::DEVICE_IO_BOARD);
        ASSERT_TRUE(clInputDevice::getInstance()->isDevice(clInputDevice::DEVICE_IO_BOARD));
        Calibrate(Jamma::FACTORY_HANDLE_LEFT_MAX, Jamma::FACTORY_HANDLE_RIGHT_MAX, Jamma::FACTORY_HANDLE_CENTER,
                  Jamma::FACTORY_ACCEL_MAX, Jamma::FACTORY_ACCEL_CENTER);
        clDrawError::create();
        new clCoin();
        game()->m_scene = 30;  // the test mode's scene: no error screen takes the frame
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
        OnFrame(nullptr);
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        clKickback::destroy();
        clCoin::destroyInstance();
        clDrawError::destroyInstance();
        clSignalSystemQ7::destroyInstance();
        clSignalService::destroyInstance();
        if (m_config != nullptr) {
            clConfig::destroyInstance();
        }
        ResetBoard();
        Calibrate(Jamma::FACTORY_HANDLE_LEFT_MAX, Jamma::FACTORY_HANDLE_RIGHT_MAX, Jamma::FACTORY_HANDLE_CENTER,
                  Jamma::FACTORY_ACCEL_MAX, Jamma::FACTORY_ACCEL_CENTER);
    }

    static clJvsBoard& board() { return sm_jvs->board(); }
    static clTestMode* store() { return clTestMode::getInstance(); }
    static clCoin* coin() { return clCoin::getInstance(); }
    static clConfig& config() { return *const_cast<clConfig*>(clConfig::getInstance()); }

    static void Calibrate(int left, int right, int center, int accelMax, int accelCenter) {
        clInputDevice::setJammaHandleLeftMax(left);
        clInputDevice::setJammaHandleRightMax(right);
        clInputDevice::setJammaHandleCenter(center);
        clInputDevice::setJammaAccelMax(accelMax);
        clInputDevice::setJammaAccelCenter(accelCenter);
    }

    // The board's link as start-up makes it: the board answers from its own thread meanwhile.
    static void Link() {
        clSystemQ7::final();
        clSystemQ7::setError(false);
        sm_jvs->start();
        clSystemQ7::init(true, false);
        sm_jvs->stop();
    }
    static void ResetBoard() {
        clJvsBoard& b = board();
        b.setSilent(false);
        sm_quiet = false;
        b.setSwitch(1, 0, 0xFFFF, false);
        b.setTestSwitch(false);
        for (int row = 0; row < 3; ++row) b.setTenKey(row, 0xF000, false);
        b.setAnalog(1, Jamma::FACTORY_HANDLE_CENTER);
        b.setAnalog(2, Jamma::FACTORY_ACCEL_CENTER);
        b.setAnalog(3, Jamma::FACTORY_LEFT_PEDAL_STD);
        b.setOutputListener(nullptr);
        sm_wheel->board().setSilent(false);
        sm_wheel->board().setPower(false);
    }

    // One board tick, as the board thread runs it between two frames; the wheel board answers too.
    static void Tick() {
        q7jvio_info.txed_ix = 0;
        clSystemQ7::execSystemQ7();
        q7JvioClearTestSwitch();  // as the board thread's callback does after every tick
        // A silent board answers nothing: waiting for its answers would only cost time.
        if (q7jvio_info.txed_ix != 0 && sm_jvs->service(sm_quiet ? 2 : 200) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
        if (clKickback::getInstance() != nullptr) {
            sm_wheel->service(2);
        }
    }

    // Every frame: the board ticks, the lines drawn in the previous frame are kept, then `extra`.
    void OnFrame(std::function<void(int)> extra) {
        watch = [this, extra](int frame) {
            m_lines[frame - 1] = nsTestMode::DrawnLines();
            nsTestMode::DrawnLines().clear();
            if (extra) extra(frame);
            Tick();
        };
    }

    // Whether `text` was drawn in `frame` at (x, y) (any place when x < 0) in `colour` (any when 0).
    bool Shows(int frame, std::string const& text, float x = -1.0f, float y = -1.0f, std::uint32_t colour = ANY_COLOUR) {
        for (nsTestMode::stDrawnLine const& line : m_lines[frame]) {
            if (line.text != text) continue;
            if (x >= 0.0f && (line.pos.x != x || line.pos.y != y)) continue;
            if (colour != ANY_COLOUR && line.colour != colour) continue;
            return true;
        }
        return false;
    }
    // What was drawn in `frame` at (x, y).
    std::vector<nsTestMode::stDrawnLine> LinesAt(int frame, float x, float y) {
        std::vector<nsTestMode::stDrawnLine> found;
        for (nsTestMode::stDrawnLine const& line : m_lines[frame]) {
            if (line.pos.x == x && line.pos.y == y) found.push_back(line);
        }
        return found;
    }
    // The switch test's value of a row in `frame`: the text and colour drawn at (x + dx, y).
    std::pair<std::string, std::uint32_t> Value(int frame, int row, float dx = SwitchPage::VALUE_DX) {
        std::vector<nsTestMode::stDrawnLine> const lines = LinesAt(frame, RowX() + dx, RowY(row));
        if (lines.size() != 1) return {"(" + std::to_string(lines.size()) + " lines)", 0};
        return {lines[0].text, lines[0].colour};
    }

    void Enter(int frame) { m_inputs[frame].enter = true; }
    void Select(int frame, int direction) { m_inputs[frame].select = direction; }

    static inline clJvsBoardPty* sm_jvs = nullptr;
    static inline clWheelBoardPty* sm_wheel = nullptr;
    static inline bool sm_quiet = false;
    clConfig* m_config = nullptr;
    std::map<int, stScreenInput> m_inputs;
    std::map<int, std::vector<nsTestMode::stDrawnLine>> m_lines;
};

// --- the submenu ------------------------------------------------------------------------------------

TEST_F(IOTest, OpensOnExitFromTheMainMenuComesBackOnTheRowLeftAndReturnsToTheMainMenuOnExit) {
    store()->m_main_cursor = clSeqTestModeThread::ROW_IO_TEST;
    store()->m_io_cursor = 2;  // what a test mode before left: the main menu starts the submenu on EXIT
    Enter(2);                  // I/O TEST
    Select(10, +1);            // EXIT wraps to CAMERA SETTING
    Select(26, -1);            // wraps to EXIT
    Select(30, -1);            // I/O PCB CHECK
    Enter(36);
    Enter(50);  // EXIT of the page
    Select(60, +1);
    Enter(66);  // EXIT of the submenu
    std::map<int, int> menuRow;
    std::map<int, int> ioRow;
    std::map<int, bool> pcb;
    OnFrame([&](int frame) {
        clSeqTestModeThread const* const menu = LiveScreen<clSeqTestModeThread>();
        clSeqTestModeIOTestThread const* const io = LiveScreen<clSeqTestModeIOTestThread>();
        menuRow[frame - 1] = menu != nullptr ? menu->Cursor() : -1;
        ioRow[frame - 1] = io != nullptr ? io->Cursor() : -1;
        pcb[frame - 1] = LiveScreen<clSeqTestModePcbThread>() != nullptr;
    });
    CaptureFrame(8);
    RunScreen(&SeqTestMode, 85);
    SavePicture(8, "io_test_menu");

    EXPECT_EQ(5, ioRow[6]) << "opens on EXIT";
    float const half = static_cast<float>(LAYER_W / 2);
    EXPECT_TRUE(Shows(6, "I/O TEST", half, 40.0f, WHITE));
    EXPECT_TRUE(Shows(6, clSeqTestModeIOTestThread::HINT, half, 750.0f, WHITE));
    char const* const rows[] = {"CAMERA SETTING", "I/F INITIALIZE (STEERING & GAS)", "SWITCH TEST", "LAMP TEST",
                                "I/O PCB CHECK", "EXIT"};
    for (int row = 0; row < 6; ++row) EXPECT_TRUE(Shows(6, rows[row], RowX(), RowY(row))) << rows[row];
    EXPECT_TRUE(Shows(6, "EXIT", RowX(), RowY(5), RED)) << "the cursor row";
    EXPECT_GT(LitSamples(8, 600, 30, 760, 52), 5) << "the title is drawn";
    EXPECT_EQ(0, ioRow[12]) << "DOWN on EXIT wraps to the first row";
    EXPECT_EQ(0, ioRow[22]) << "still on CAMERA SETTING";
    EXPECT_EQ(5, ioRow[28]) << "UP on the first row wraps to EXIT";
    EXPECT_TRUE(pcb[40]);
    EXPECT_EQ(-1, ioRow[40]);
    EXPECT_EQ(4, ioRow[56]) << "back on the row of the test left";
    EXPECT_EQ(2, menuRow[75]) << "EXIT returns to the main menu on I/O TEST";
    EXPECT_EQ(5, store()->m_io_cursor);
}

TEST_F(IOTest, TheTestSwitchDuringATestPageEndsTheTestModeAfterThatPage) {
    app()->m_watch_block = false;
    store()->m_main_cursor = clSeqTestModeThread::ROW_IO_TEST;
    Enter(2);
    Select(10, -1);  // I/O PCB CHECK
    Enter(16);
    m_inputs[30].test = true;
    std::map<int, bool> io;
    std::map<int, bool> pcb;
    OnFrame([&](int frame) {
        io[frame - 1] = LiveScreen<clSeqTestModeIOTestThread>() != nullptr;
        pcb[frame - 1] = LiveScreen<clSeqTestModePcbThread>() != nullptr;
    });
    stRun const run = RunScreen(
        [] {
            preTestMode();
            int const id = SeqTestMode();
            postTestMode();
            return id;
        },
        120);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(SEQ_ID_LEAVE_TEST, run.id);
    EXPECT_TRUE(pcb[25]) << "the test switch came during I/O PCB CHECK";
    for (int frame = 25; frame < run.frames; ++frame) EXPECT_FALSE(io[frame]) << "the submenu is not shown again";
}

// --- the switch test --------------------------------------------------------------------------------

struct stSwitchCase {
    char const* name;
    std::function<void(bool)> press;  // on the board (or the ten-key), true to press, false to release
    int row;
    std::string on;
    std::uint32_t onColour;
    std::string off;
    int within = 2;  // frames after a press or a release by which the row shows it
};

TEST_F(IOTest, EverySwitchOnTheBoardShowsOnItsRowWithinTwoFramesAndGoesBackAfterRelease) {
    auto const sw = [](std::uint16_t mask) {
        return [mask](bool on) { board().setSwitch(1, 0, mask, on); };
    };
    std::vector<stSwitchCase> const cases = {
        {"SERVICE", sw(Jamma::SW_SERVICE), SwitchPage::ROW_SERVICE, "ON", RED, "OFF"},
        {"TEST", [](bool on) { board().setTestSwitch(on); }, SwitchPage::ROW_TEST, "ON", RED, "OFF"},
        {"SELECT UP", sw(Jamma::SW_SELECT_UP), SwitchPage::ROW_SELECT, "UP", RED, "OFF"},
        {"SELECT DOWN", sw(Jamma::SW_SELECT_DOWN), SwitchPage::ROW_SELECT, "DOWN", RED, "OFF"},
        {"UP wins over DOWN", sw(Jamma::SW_SELECT_UP | Jamma::SW_SELECT_DOWN), SwitchPage::ROW_SELECT, "UP", RED,
         "OFF"},
        {"ENTER alone does not leave", sw(Jamma::SW_ENTER), SwitchPage::ROW_ENTER, "ON", RED, "OFF"},
        {"NITROUS", sw(Jamma::SW_NITROUS), SwitchPage::ROW_NITROUS, "ON", RED, "OFF"},
        {"VIEW CHANGE", sw(Jamma::SW_VIEW_CHANGE), SwitchPage::ROW_VIEW_CHANGE, "ON", RED, "OFF"},
        {"two shifter positions show the lower gear", sw(Jamma::SW_SHIFT_2 | Jamma::SW_SHIFT_3), SwitchPage::ROW_SHIFT,
         "2", RED, "N"},
        {"shifter 4", sw(Jamma::SW_SHIFT_4), SwitchPage::ROW_SHIFT, "4", RED, "N"},
        {"a digit wins over hash",
         [](bool on) {
             board().setTenKey(0, 0x2000, on);  // 7
             board().setTenKey(2, 0x1000, on);  // #
         },
         SwitchPage::ROW_KEYPAD, "7", RED, "N", 5},  // the board scans the ten-key a row per tick
        {"analog brake at full travel", [](bool on) { board().setAnalog(3, on ? 29000 + 20480 : 29000); },
         SwitchPage::ROW_BRAKE, "+1000", WHITE, "+0"},
    };
    constexpr int START = 6;
    constexpr int SPAN = 14;
    std::map<int, std::function<void(bool)>> actions;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        int const at = START + static_cast<int>(i) * SPAN;
        actions[at] = [&cases, i](bool) { cases[i].press(true); };
        actions[at + 6] = [&cases, i](bool) { cases[i].press(false); };
    }
    int const end = START + static_cast<int>(cases.size()) * SPAN;
    std::map<int, std::array<int, 4>> shiftBits;
    OnFrame([&](int frame) {
        auto const found = actions.find(frame);
        if (found != actions.end()) found->second(true);
    });
    for (int f = end; f < end + 4; ++f) {
        m_inputs[f].select = -1;  // UP and ENTER together leave
        m_inputs[f].enter = true;
    }
    int const viewHeld = START + 7 * SPAN + 3;  // VIEW CHANGE held
    CaptureFrame(viewHeld);
    CaptureFrame(viewHeld + 8);
    stRun const run = RunScreen(&SeqTestModeSwitchTestThread, end + 20);
    SavePicture(viewHeld, "io_test_switch_view_change");
    EXPECT_FALSE(run.overran) << "UP and ENTER together leave";
    EXPECT_LE(run.frames, end + 2);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        stSwitchCase const& c = cases[i];
        SCOPED_TRACE(c.name);
        int const at = START + static_cast<int>(i) * SPAN;
        EXPECT_EQ(c.off, Value(at - 1, c.row).first);
        EXPECT_EQ(std::make_pair(c.on, c.onColour), Value(at + c.within, c.row)) << "within " << c.within << " frames";
        EXPECT_EQ(c.on, Value(at + 5, c.row).first);
        // Released at at + 6: a switch is back as fast as it came, the ten-key once its rows have
        // been scanned again, wherever the scan stood when the page started.
        EXPECT_EQ(std::make_pair(c.off, WHITE), Value(at + 7 + c.within, c.row)) << "released";
    }
    // The shifter's bit columns show both positions held.
    int const shift = START + 8 * SPAN + 3;
    std::vector<std::string> bits;
    for (float const dx : {430.0f, 450.0f, 470.0f, 490.0f}) bits.push_back(Value(shift, SwitchPage::ROW_SHIFT, dx).first);
    EXPECT_EQ((std::vector<std::string>{"0", "1", "1", "0"}), bits);
    // What the operator sees: red where VIEW CHANGE's value is while it is held, none after release.
    auto const redOnRow = [this](int frame) {
        int red = 0;
        int const x0 = static_cast<int>(RowX() + SwitchPage::VALUE_DX);
        int const y0 = static_cast<int>(RowY(SwitchPage::ROW_VIEW_CHANGE));
        for (int y = y0 - 10; y <= y0 + 10; ++y) {
            for (int x = x0; x < x0 + 40; ++x) {
                stRGBA const p = At(frame, x, y);
                red += p.r > 150 && p.g < 90 && p.b < 90 ? 1 : 0;
            }
        }
        return red;
    };
    EXPECT_GT(redOnRow(viewHeld), 20) << "a red ON";
    EXPECT_EQ(0, redOnRow(viewHeld + 8));
    EXPECT_GT(LitSamples(viewHeld + 8, static_cast<int>(RowX() + SwitchPage::VALUE_DX),
                         static_cast<int>(RowY(SwitchPage::ROW_VIEW_CHANGE)) - 10,
                         static_cast<int>(RowX() + SwitchPage::VALUE_DX) + 40,
                         static_cast<int>(RowY(SwitchPage::ROW_VIEW_CHANGE)) + 10),
              2)
        << "a white OFF";
    int const brake = START + 11 * SPAN + 3;
    EXPECT_TRUE(Shows(brake, "OK", RowX() + SwitchPage::CHECK_DX, RowY(SwitchPage::ROW_BRAKE), GREEN));
    EXPECT_FALSE(Shows(brake - 6, "OK", RowX() + SwitchPage::CHECK_DX, RowY(SwitchPage::ROW_BRAKE)));
}

TEST_F(IOTest, TheTenKeyTheDigitalBrakeAndAnAllZeroCalibrationShowWhatTheOperatorExpects) {
    for (int f = 2; f < 7; ++f) {
        m_inputs[f].tenKey = 3;
        m_inputs[f].tenKey2 = 5;
    }
    for (int f = 8; f < 13; ++f) m_inputs[f].tenKey = 10;  // the star key
    std::map<int, std::function<void()>> actions = {
        {14, [] { config().STR_BRAKE_DIGITAL = true; }},
        {16, [] { board().setSwitch(1, 0, Jamma::SW_BRAKE, true); }},
        {22, [] { board().setSwitch(1, 0, Jamma::SW_BRAKE, false); }},
        {30, [] { Calibrate(0, 0, 0, 0, 0); }},
    };
    OnFrame([&](int frame) {
        auto const found = actions.find(frame);
        if (found != actions.end()) found->second();
    });
    stRun const run = RunScreen(&SeqTestModeSwitchTestThread, 36);
    EXPECT_TRUE(run.overran);
    EXPECT_EQ(std::make_pair(std::string("3"), RED), Value(6, SwitchPage::ROW_KEYPAD)) << "the lower of two digits";
    EXPECT_EQ(std::make_pair(std::string("*"), RED), Value(12, SwitchPage::ROW_KEYPAD));
    EXPECT_EQ(std::make_pair(std::string("+0"), WHITE), Value(13, SwitchPage::ROW_BRAKE)) << "analog, at rest";
    EXPECT_EQ(std::make_pair(std::string("OFF"), WHITE), Value(16, SwitchPage::ROW_BRAKE)) << "digital: no number";
    EXPECT_EQ(std::make_pair(std::string("ON"), RED), Value(19, SwitchPage::ROW_BRAKE));
    EXPECT_EQ(1u, LinesAt(19, RowX() + SwitchPage::VALUE_DX, RowY(SwitchPage::ROW_BRAKE)).size());
    EXPECT_EQ(std::make_pair(std::string("+0"), WHITE), Value(34, SwitchPage::ROW_STEERING))
        << "a calibration of zeros shows 0";
    EXPECT_TRUE(Shows(34, "CENTER", RowX() + SwitchPage::CHECK_DX, RowY(SwitchPage::ROW_STEERING), GREEN));

    // The scales themselves, at the edges the rows depend on.
    EXPECT_EQ(0, SwitchPage::SteeringValue(28600, 28600, 4000, 55000, 0.1f));
    EXPECT_EQ(-500, SwitchPage::SteeringValue(4000, 28600, 4000, 55000, 0.1f));
    EXPECT_EQ(500, SwitchPage::SteeringValue(55000, 28600, 4000, 55000, 0.1f));
    EXPECT_EQ(0, SwitchPage::SteeringValue(100, 0, 0, 0, 0.1f));
    EXPECT_EQ(0, SwitchPage::GasValue(100, 5900, 60000, 0.1f)) << "never negative";
    EXPECT_EQ(1000, SwitchPage::GasValue(60000, 5900, 60000, 0.1f));
    EXPECT_EQ(1000, SwitchPage::GasValue(1, 0, 0, 0.1f)) << "a range of zero counts as one step";
}

TEST_F(IOTest, CoinsInsertedAreShownAndTakenBackAfterwardsWithoutBooking) {
    coin()->setTestMode(true, 0, true);  // as the main menu leaves the counter
    int const totalBefore = store()->m_param[TM_TOTAL_COIN];
    OnFrame([](int frame) {
        if (frame == 5) board().insertCoins(1, 3);
    });
    for (int f = 30; f < 34; ++f) {
        m_inputs[f].select = -1;
        m_inputs[f].enter = true;
    }
    int coinsWhileIn = -1;
    auto const old = watch;
    watch = [&, old](int frame) {
        old(frame);
        if (frame == 25) coinsWhileIn = coin()->getCoin(0);
    };
    stRun const run = RunScreen(&SeqTestModeSwitchTestThread, 50);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(3, coinsWhileIn);
    EXPECT_EQ(std::make_pair(std::string("3"), WHITE), Value(24, SwitchPage::ROW_COIN));
    EXPECT_EQ(0, coin()->getCoin(0)) << "every credit taken back";
    EXPECT_EQ(totalBefore, store()->m_param[TM_TOTAL_COIN]) << "the bookkeeping's TOTAL COIN has not grown";
}

// --- the calibration --------------------------------------------------------------------------------

std::vector<float> StoredCalibration() {
    std::string body;
    std::vector<float> values;
    if (!nsTestModeFile::Load(clTestMode::IF_INITIALIZE_FILE, 36, body)) return values;
    nsTestModeFile::clBodyReader reader(body);
    for (int i = 0; i < 9; ++i) {
        std::int32_t const word = reader.Word();
        float value = 0.0f;
        std::memcpy(&value, &word, sizeof value);
        values.push_back(value);
    }
    return values;
}

class Calibration : public IOTest {
public:
    // From the I/O TEST menu on I/F INITIALIZE (or the page alone): each reading's channel set on the board four
    // frames before its VIEW CHANGE; the last step's SAVE SETTING (DOWN, ENTER) or CANCEL.
    // The readings: full left, full right, centre, gas pressed, gas released.
    using tReadings = std::array<int, 5>;
    static constexpr tReadings ORDERED = {4000, 55000, 28600, 60000, 5900};
    void Script(bool save, bool fromMenu, tReadings const& values = ORDERED) {
        if (fromMenu) {
            app()->m_test_mode = true;  // the submenu shows again only inside the test mode
            store()->m_io_cursor = clSeqTestModeIOTestThread::ROW_IF_INITIALIZE;
            Enter(2);
        }
        struct stReading {
            int channel;
            int value;
        };
        stReading const readings[] = {{1, values[0]}, {1, values[1]}, {1, values[2]}, {2, values[3]}, {2, values[4]}};
        int frame = 10;
        for (std::size_t i = 0; i < std::size(readings); ++i) {
            stReading const r = readings[i];
            m_board_at[frame] = [r] { board().setAnalog(r.channel, static_cast<std::uint16_t>(r.value)); };
            m_inputs[frame + 4].viewChange = true;
            m_view_frames.push_back(frame + 4);
            frame += 10;
            if (i == 2) frame += 70;  // the wheel board's answer may take up to 60 frames
        }
        m_board_at[frame] = [] { board().setAnalog(3, 29100); };  // the brake drifts after step 5
        if (save) Select(frame + 4, +1);
        Enter(frame + 10);
        m_leave = frame + 10;
    }
    std::map<int, std::function<void()>> m_board_at;
    std::vector<int> m_view_frames;
    int m_leave = 0;
};

TEST_F(Calibration, SaveSettingPutsTheReadingsIntoUseStoresThemAndStartsTheSwitchTest) {
    clKickback::create();
    clKickback::getInstance()->onPower();
    sm_wheel->board().setPower(true);
    sm_wheel->board().setPosition(700);
    store()->SetCalibration(TM_IF_VALUE_6, 123.0f);
    store()->SetCalibration(TM_IF_VALUE_7, 456.0f);
    Calibrate(10000, 20000, 15000, 30000, 100);  // wrong on purpose: the page must push its own
    Script(true, true);
    int const switchFrom = m_leave + 40;
    std::map<int, std::function<void()>> later = {
        {switchFrom, [] { board().setAnalog(1, 28600); }},
        {switchFrom + 10, [] { board().setAnalog(1, 4000); }},
        {switchFrom + 20, [] { board().setAnalog(1, 55000); }},
        {switchFrom + 30, [] { board().setAnalog(2, 60000); }},
    };
    std::map<int, float> handle;
    std::map<int, int> step;
    std::map<int, bool> switchTest;
    std::map<int, int> ioRow;
    OnFrame([&](int frame) {
        for (auto* actions : {&m_board_at, &later}) {
            auto const found = actions->find(frame);
            if (found != actions->end()) found->second();
        }
        clSeqTestModeIFInitializeThread const* const page = LiveScreen<clSeqTestModeIFInitializeThread>();
        step[frame - 1] = page != nullptr ? page->Step() : -1;
        switchTest[frame - 1] = LiveScreen<SwitchPage>() != nullptr;
        clSeqTestModeIOTestThread const* const io = LiveScreen<clSeqTestModeIOTestThread>();
        ioRow[frame - 1] = io != nullptr ? io->Cursor() : -1;
        handle[frame - 1] = clInputDevice::getInstance()->getHandle();
    });
    // The switch test is left with UP and ENTER; the submenu is back on I/F INITIALIZE; UP, UP to
    // EXIT and ENTER.
    int const leaveSwitch = switchFrom + 42;
    for (int f = leaveSwitch; f < leaveSwitch + 2; ++f) {
        m_inputs[f].select = -1;
        m_inputs[f].enter = true;
    }
    Select(leaveSwitch + 10, -1);
    Select(leaveSwitch + 14, -1);
    Enter(leaveSwitch + 18);
    int const prompt = m_view_frames[0] - 6;  // before the first reading's channel is set
    CaptureFrame(prompt);
    stRun const run = RunScreen(&SeqTestModeIOTest, leaveSwitch + 40);
    SavePicture(prompt, "io_test_calibration");
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(1, ioRow[leaveSwitch + 8]) << "back on I/F INITIALIZE";
    bool switchAgain = false;
    for (int f = leaveSwitch + 4; f < run.frames; ++f) switchAgain = switchAgain || switchTest[f];
    EXPECT_FALSE(switchAgain) << "the switch test starts by itself only once";

    EXPECT_EQ(1, step[prompt]);
    EXPECT_TRUE(Shows(prompt, "[STEP1]", 150.0f, 280.0f, WHITE));
    EXPECT_GT(LitSamples(prompt, 150, 296, 700, 326), 20) << "the step's prompt is drawn";
    EXPECT_EQ(std::string(clSeqTestModeIFInitializeThread::Prompt(1)),
              "Turn the steering wheel completely to the left and\npress the View Change Button.");
    EXPECT_TRUE(Shows(prompt, std::to_string(28600 >> 6), RowX() + 230.0f, RowY(0), WHITE)) << "live steering";
    EXPECT_TRUE(Shows(prompt, std::to_string(5900 >> 6), RowX() + 230.0f, RowY(1), WHITE)) << "live gas";
    for (std::size_t i = 0; i < m_view_frames.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i) + 2, step[m_view_frames[i] + 2]) << "step after reading " << i;
    }

    std::vector<float> const stored = StoredCalibration();
    EXPECT_EQ((std::vector<float>{28600, 5900, 123, 456, 700, 4000, 55000, 60000, 29000}), stored);
    EXPECT_EQ(4000, Jamma::sm_handle_left_max);
    EXPECT_EQ(55000, Jamma::sm_handle_right_max);
    EXPECT_EQ(28600, Jamma::sm_handle_center);
    EXPECT_EQ(60000, Jamma::sm_accel_max);
    EXPECT_EQ(5900, Jamma::sm_accel_center);
    EXPECT_EQ(29100, clInputDevice::getInstance()->getJamma()->m_left_pedal_std) << "the live brake at ENTER";
    EXPECT_TRUE(switchTest[m_leave + 5]) << "the switch test starts by itself";
    EXPECT_EQ(0, store()->m_if_init_done);
    EXPECT_EQ(0.0f, handle[switchFrom + 8]);
    EXPECT_EQ(-1.0f, handle[switchFrom + 18]);
    EXPECT_EQ(1.0f, handle[switchFrom + 28]);
    float const valueX = RowX() + SwitchPage::VALUE_DX;
    float const checkX = RowX() + SwitchPage::CHECK_DX;
    EXPECT_TRUE(Shows(switchFrom + 8, "+0", valueX, RowY(SwitchPage::ROW_STEERING)));
    EXPECT_TRUE(Shows(switchFrom + 8, "CENTER", checkX, RowY(SwitchPage::ROW_STEERING), GREEN));
    EXPECT_TRUE(Shows(switchFrom + 18, "LEFT OK", checkX, RowY(SwitchPage::ROW_STEERING), GREEN));
    EXPECT_TRUE(Shows(switchFrom + 28, "RIGHT OK", checkX, RowY(SwitchPage::ROW_STEERING), GREEN));
    EXPECT_TRUE(Shows(switchFrom + 38, "+1000", valueX, RowY(SwitchPage::ROW_GAS)));
    EXPECT_TRUE(Shows(switchFrom + 38, "OK", checkX, RowY(SwitchPage::ROW_GAS), GREEN));

    // A new store reads the trees: the flow's push after the test mode puts the same values in use.
    Calibrate(1, 2, 3, 4, 5);
    clTestMode::destroyInstance();
    new clTestMode();
    setTestModeSetting();
    EXPECT_EQ(4000, Jamma::sm_handle_left_max);
    EXPECT_EQ(55000, Jamma::sm_handle_right_max);
    EXPECT_EQ(28600, Jamma::sm_handle_center);
    EXPECT_EQ(29000, clInputDevice::getInstance()->getJamma()->m_left_pedal_std) << "the stored rest value";
}

TEST_F(Calibration, WithoutAWheelAnswerTheOldCentreStaysAndEnterBeforeTheLastStepSavesNothing) {
    // The wheel board does not answer: the centre step gives up after 60 frames.
    clKickback::create();
    clKickback::getInstance()->onPower();
    sm_wheel->board().setPower(true);
    sm_wheel->board().setSilent(true);
    store()->SetCalibration(TM_WHEEL_CENTER, 345.0f);
    Script(true, false);
    std::map<int, int> step;
    OnFrame([&](int frame) {
        auto const found = m_board_at.find(frame);
        if (found != m_board_at.end()) found->second();
        clSeqTestModeIFInitializeThread const* const page = LiveScreen<clSeqTestModeIFInitializeThread>();
        step[frame - 1] = page != nullptr ? page->Step() : -1;
    });
    stRun const saved = RunScreen(&SeqTestModeIFInitialize, m_leave + 8);
    EXPECT_FALSE(saved.overran);
    int const centre = m_view_frames[2];
    EXPECT_EQ(3, step[centre + 30]) << "the page waits for the wheel";
    EXPECT_EQ(4, step[centre + 64]) << "and goes on after 60 frames";
    std::vector<float> const stored = StoredCalibration();
    ASSERT_EQ(9u, stored.size());
    EXPECT_EQ(345.0f, stored[4]);

    // ENTER at step 3: the cursor is on CANCEL and cannot move before the last step.
    store()->m_if_init_done = 0;
    std::vector<float> const before = StoredCalibration();
    Calibrate(10000, 20000, 15000, 30000, 100);
    m_inputs.clear();
    m_view_frames.clear();
    m_inputs[4].viewChange = true;
    m_inputs[8].viewChange = true;
    Select(12, +1);
    Enter(16);
    std::map<int, std::function<void()>> none;
    OnFrame(nullptr);
    stRun const run = RunScreen(&SeqTestModeIFInitialize, 40);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(before, StoredCalibration());
    EXPECT_EQ(10000, Jamma::sm_handle_left_max);
    EXPECT_EQ(0, store()->m_if_init_done);
}

// Readings that cannot be a calibration: SAVE SETTING keeps the stored one and the one in use,
// says why, and the page starts the readings over with the cursor on CANCEL, which then leaves.
TEST_F(Calibration, UnorderedReadingsKeepTheStoredCalibrationAndThePageSaysWhy) {
    struct stCase {
        char const* name;
        tReadings readings;
        char const* reason;
    };
    std::vector<stCase> const cases = {
        {"the wheel not moved", {28600, 28600, 28600, 60000, 5900}, "LEFT IS NOT LEFT OF CENTER: NOT SAVED."},
        {"left and right swapped", {4000, 20000, 28600, 60000, 5900}, "RIGHT IS NOT RIGHT OF CENTER: NOT SAVED."},
        {"the gas not pressed", {4000, 55000, 28600, 5900, 5900}, "GAS PRESSED IS NOT BEYOND RELEASED: NOT SAVED."},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        m_inputs.clear();
        m_board_at.clear();
        m_view_frames.clear();
        m_lines.clear();
        Calibrate(3000, 50000, 27000, 58000, 6000);
        for (int i = 0; i < 9; ++i) store()->SetCalibration(TM_STEER_CENTER + i, static_cast<float>(100 + i));
        store()->saveIFInitParam(false);
        std::vector<float> const before = StoredCalibration();
        Script(true, false, c.readings);
        int const refused = m_leave;
        Enter(refused + 10);  // CANCEL
        std::map<int, int> step;
        std::map<int, int> row;
        OnFrame([&](int frame) {
            auto const found = m_board_at.find(frame);
            if (found != m_board_at.end()) found->second();
            clSeqTestModeIFInitializeThread const* const page = LiveScreen<clSeqTestModeIFInitializeThread>();
            step[frame - 1] = page != nullptr ? page->Step() : -1;
            row[frame - 1] = page != nullptr ? page->Cursor() : -1;
        });
        stRun const run = RunScreen(&SeqTestModeIFInitialize, refused + 20);
        EXPECT_FALSE(run.overran) << "CANCEL leaves";
        EXPECT_EQ(before, StoredCalibration());
        EXPECT_EQ((std::vector<int>{3000, 50000, 27000, 58000, 6000}),
                  (std::vector<int>{Jamma::sm_handle_left_max, Jamma::sm_handle_right_max, Jamma::sm_handle_center,
                                    Jamma::sm_accel_max, Jamma::sm_accel_center}));
        EXPECT_EQ(clSeqTestModeIFInitializeThread::STEP_FIRST, step[refused + 4]) << "the readings start over";
        EXPECT_EQ(clSeqTestModeIFInitializeThread::ROW_CANCEL, row[refused + 4]);
        EXPECT_TRUE(Shows(refused + 4, c.reason, 150.0f, 370.0f, RED));
    }
}

// --- the lamps --------------------------------------------------------------------------------------

TEST_F(IOTest, EnterOnALampRowMakesItsOutputBlinkSeveralLampsLightTogetherAndLeavingPutsThemOut) {
    clKickback::create();
    std::vector<std::pair<int, std::uint8_t>> outputs;
    board().setOutputListener([&outputs](int byte, std::uint8_t value) { outputs.push_back({byte, value}); });
    // From EXIT: DOWN to NITROUS, ENTER; DOWN, DOWN to RING TOP, ENTER; 100 frames; UP three times
    // to EXIT (wrapping), ENTER.
    Select(4, +1);
    Enter(8);
    Select(12, +1);
    Select(16, +1);
    Enter(20);
    Select(120, -1);
    Select(124, -1);
    Select(128, -1);
    Enter(136);
    std::map<int, std::pair<std::uint8_t, std::uint8_t>> lit;  // general outputs 0 and 1 after each tick
    OnFrame(nullptr);
    auto const old = watch;
    watch = [&, old](int frame) {
        old(frame);
        lit[frame] = {board().generalOutput(0), board().generalOutput(1)};
    };
    stRun const run = RunScreen(&SeqTestModeLampTestThread, 160);
    EXPECT_FALSE(run.overran);
    std::string ringTop;
    bool together = false;
    for (int frame = 24; frame < 118; ++frame) {
        bool const top = (lit[frame].second & 0x10) != 0;
        bool const nitrous = (lit[frame].first & 0x04) != 0;
        ringTop += top ? '#' : '.';
        together = together || (top && nitrous);
    }
    EXPECT_NE(std::string::npos, ringTop.find(std::string(30, '#'))) << ringTop;
    EXPECT_NE(std::string::npos, ringTop.find(std::string(30, '.'))) << "it blinks: " << ringTop;
    EXPECT_TRUE(together);
    EXPECT_EQ(0, lit[10].second & 0x10) << "RING TOP was off before its ENTER";
    bool listenerSawRingTop = false;
    for (auto const& change : outputs) listenerSawRingTop = listenerSawRingTop || (change.first == 1 && (change.second & 0x10));
    EXPECT_TRUE(listenerSawRingTop);
    EXPECT_TRUE(Shows(30, "ON", RowX() + 400.0f, RowY(2), WHITE));
    EXPECT_TRUE(Shows(30, "OFF", RowX() + 400.0f, RowY(1), WHITE));

    for (int tick = 0; tick < 4; ++tick) Tick();
    EXPECT_EQ(0, board().generalOutput(0) & 0x06) << "all out after leaving";
    EXPECT_EQ(0, board().generalOutput(1) & 0x1F);
    EXPECT_EQ(0, clKickback::getInstance()->getLampRingTopKey());
}

TEST_F(IOTest, WithoutALampDriverTheLampRowsStillSwitch) {
    Select(4, +1);
    Enter(8);
    Enter(14);
    OnFrame(nullptr);
    RunScreen(&SeqTestModeLampTestThread, 20);
    EXPECT_TRUE(Shows(10, "ON", RowX() + 400.0f, RowY(0)));
    EXPECT_TRUE(Shows(17, "OFF", RowX() + 400.0f, RowY(0)));
}

// --- the I/O board check ----------------------------------------------------------------------------

TEST_F(IOTest, ASilentBoardShowsConnectNgAsksForAReconnectionOnceASecondAndComesBackAfterTheNewSetUp) {
    app()->m_test_mode = true;  // the warning line is the test mode's
    store()->m_in_test = 1;
    ASSERT_TRUE(clSignalService::create());
    auto* const holder = new clSignalSystemQ7(true);
    // The board thread's callback is played by the harness below, one call per frame; the service
    // only holds its key and lock.
    clSignalService::getInstance()->add(&NoTick, nullptr, &holder->m_record.key);

    float const stateX = RowX() + clSeqTestModePcbThread::STATE_DX;
    std::string const id = clSystemQ7::getPCBReport(clSystemQ7::REPORT_NODE_ID);
    ASSERT_NE(std::string::npos, id.find("JVIO-07")) << id;

    int silentFrom = 10;
    int ngFrom = -1;
    int pendingFrom = -1;
    int setUpAt = -1;
    int setUpMs = 0;
    std::vector<int> requests;
    std::map<int, bool> ioErrorWarning;
    int const frames = 4000;
    OnFrame([&](int frame) {
        clSeqTestModePcbThread const* const page = LiveScreen<clSeqTestModePcbThread>();
        ioErrorWarning[frame - 1] = Shows(frame - 1, "I/O ERROR");
        if (frame == silentFrom) {
            board().setSilent(true);
            sm_quiet = true;
        }
        if (ngFrom < 0 && page != nullptr && page->LinkDown()) ngFrom = frame - 1;
        int const made = page != nullptr ? page->Requests() : 0;
        if (made > static_cast<int>(requests.size())) requests.push_back(frame - 1);
        if (holder->m_record.flag) {
            // The first three requests fail at once (as a set-up of a silent board ends); the
            // fourth stays pending for a while; then the board answers again and the set-up runs.
            if (requests.size() <= 3) {
                holder->m_record.flag = false;
            } else if (pendingFrom < 0) {
                pendingFrom = frame;
            } else if (frame == pendingFrom + 150) {
                board().setSilent(false);
                sm_quiet = false;
                auto const begun = std::chrono::steady_clock::now();
                sm_jvs->start();
                clSignalSystemQ7::signalFunction(&holder->m_record);
                sm_jvs->stop();
                setUpMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - begun)
                                               .count());
                setUpAt = frame;
            }
        }
        if (setUpAt > 0 && frame == setUpAt + 10) Enter(frame + 1);
    });
    stRun const run = RunScreen(&SeqTestModePcbThread, frames);
    ASSERT_FALSE(run.overran);
    ASSERT_GT(ngFrom, 0) << "the board error came";
    ASSERT_GT(setUpAt, 0);
    std::printf("[IOTest] board silent at frame %d, Connect NG from %d, set up again at %d (the set-up took %d ms)\n",
                silentFrom, ngFrom, setUpAt, setUpMs);

    EXPECT_TRUE(Shows(silentFrom - 2, "Connect OK", stateX, RowY(0), GREEN));
    EXPECT_TRUE(Shows(silentFrom - 2, id, static_cast<float>(LAYER_W / 2), 200.0f, WHITE));
    EXPECT_FALSE(ioErrorWarning[silentFrom - 2]);
    EXPECT_TRUE(Shows(ngFrom + 1, "Connect NG!", stateX, RowY(0), RED));
    EXPECT_FALSE(Shows(ngFrom + 1, id));
    bool warned = false;
    for (int frame = ngFrom + 1; frame < ngFrom + 60; ++frame) warned = warned || ioErrorWarning[frame];
    EXPECT_TRUE(warned) << "the warning line shows I/O ERROR";
    ASSERT_GE(requests.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(60, requests[i] - requests[i - 1]) << "once a second of frames";
    EXPECT_EQ(4u, requests.size()) << "none while one is pending";
    EXPECT_TRUE(Shows(setUpAt, "Connect OK", stateX, RowY(0), GREEN)) << "within a frame of the new set-up";
    EXPECT_FALSE(holder->m_record.flag);
    EXPECT_FALSE(clDrawError::getInstance()->m_io_error) << "no stale I/O ERROR after leaving";
}

// --- the whole test mode walked -------------------------------------------------------------------

// An operator who walks the test mode: each step waits for its page, moves the cursor to the row
// named and presses ENTER there (or the page's own way out), and is done once the page has gone.
class clTestModeWalker {
public:
    enum emLeave { ENTER_ROW, UP_AND_ENTER };
    struct stStep {
        char const* page;
        std::function<int()> cursor;  // the page's cursor row, -1 while the page is not live
        int row;
        emLeave leave = ENTER_ROW;
        std::vector<stScreenInput> first = {};  // given once the page lives, before the cursor moves
    };

    template <typename T>
    static std::function<int()> Cursor() {
        return [] {
            T const* const page = ScreenHarness::LiveScreen<T>();
            return page != nullptr ? page->Cursor() : -1;
        };
    }
    // A page without a cursor of its own to read: row 0 while it lives.
    template <typename T>
    static std::function<int()> Live() {
        return [] { return ScreenHarness::LiveScreen<T>() != nullptr ? 0 : -1; };
    }

    explicit clTestModeWalker(std::vector<stStep> steps) : m_steps(std::move(steps)) {}

    // What the operator does in frame + 1, having seen the state after frame - 1. A switch is
    // pressed for one frame and the page given two more to answer before the next look.
    stScreenInput Next(int frame) {
        stScreenInput in;
        if (Done()) return in;
        stStep const& step = m_steps[m_at];
        int const row = step.cursor();
        if (row < 0) {
            if (m_seen) {
                ++m_at;
                m_seen = false;
                m_first = 0;
            }
            return in;
        }
        m_seen = true;
        if (frame < m_ready) return in;
        m_ready = frame + 3;
        if (m_first < step.first.size()) {
            return step.first[m_first++];
        }
        if (row != step.row) {
            in.select = step.row > row ? +1 : -1;
        } else {
            in.enter = true;
            in.select = step.leave == UP_AND_ENTER ? -1 : 0;
        }
        return in;
    }
    bool Done() const { return m_at >= m_steps.size(); }
    std::string Stuck() const { return Done() ? "" : m_steps[m_at].page; }

private:
    std::vector<stStep> m_steps;
    std::size_t m_at = 0;
    bool m_seen = false;
    std::size_t m_first = 0;
    int m_ready = 0;
};

TEST_F(IOTest, WalkingEveryMenuRowAndEveryIOTestRowLeavesFiberSlotsImagesTexturesAndVoicesAsBefore) {
    using W = clTestModeWalker;
    app()->m_watch_block = false;
    store()->m_main_cursor = 0;
    store()->m_param[TM_PCB_ID] = 1;  // OTHERS offers CLOCK SETTING on the first cabinet only
    // CAMERA SETTING shows the live picture of a camera that has started.
    config().USE_CAMERA_DEVICE = true;
    FakeCamera fake;
    struct stCameraDriver {
        stCameraDriver() { new clCameraDeviceManager(); }
        ~stCameraDriver() { teSingleton<clCameraDeviceManager>::destroyInstance(); }
    } const driver;
    clCameraDeviceManager& camera = *clCameraDeviceManager::getInstance();
    camera.Init();
    for (int step = 0; step < 700 && !camera.WaitInit(); ++step) {
    }
    ASSERT_TRUE(camera.IsDevice());

    // SOUND TEST opens on EXIT: UP to REQUEST SONG NO., ENTER, UP to the speaker check, ENTER, and
    // SERVICE starts it before the page is left.
    stScreenInput up;
    up.select = -1;
    stScreenInput enter;
    enter.enter = true;
    stScreenInput service;
    service.service = true;
    std::vector<stScreenInput> const speakerCheck = {up, enter, up, enter, service};

    using Main = clSeqTestModeThread;
    using IO = clSeqTestModeIOTestThread;
    using Others = clSeqTestOtherThread;
    W walker({
        {"main menu", W::Cursor<Main>(), Main::ROW_COIN_OPTIONS},
        {"COIN OPTIONS", W::Cursor<clSeqTestModeCoinOptionThread>(), clSeqTestModeCoinOptionThread::ROW_EXIT},
        {"main menu", W::Cursor<Main>(), Main::ROW_GAME_OPTIONS},
        {"GAME OPTIONS", W::Cursor<clSeqTestModeGameOptionsThread>(), clSeqTestModeGameOptionsThread::ROW_EXIT},
        {"main menu", W::Cursor<Main>(), Main::ROW_IO_TEST},
        {"I/O TEST", W::Cursor<IO>(), IO::ROW_CAMERA_SETTING},
        {"CAMERA SETTING", W::Cursor<clSeqTestModeCamSetThread>(), clSeqTestModeCamSetThread::ROW_EXIT},
        {"I/O TEST", W::Cursor<IO>(), IO::ROW_IF_INITIALIZE},
        {"I/F INITIALIZE", W::Cursor<clSeqTestModeIFInitializeThread>(), clSeqTestModeIFInitializeThread::ROW_CANCEL},
        {"I/O TEST", W::Cursor<IO>(), IO::ROW_SWITCH_TEST},
        {"SWITCH TEST", W::Live<SwitchPage>(), 0, W::UP_AND_ENTER},
        {"I/O TEST", W::Cursor<IO>(), IO::ROW_LAMP_TEST},
        {"LAMP TEST", W::Cursor<clSeqTestModeLampTestThread>(), clSeqTestModeLampTestThread::ROW_EXIT},
        {"I/O TEST", W::Cursor<IO>(), IO::ROW_PCB_CHECK},
        {"I/O PCB CHECK", W::Live<clSeqTestModePcbThread>(), 0},  // opens on EXIT
        {"I/O TEST", W::Cursor<IO>(), IO::ROW_EXIT},
        {"main menu", W::Cursor<Main>(), Main::ROW_MONITOR_TEST},
        {"MONITOR TEST", W::Cursor<clSeqTestModeMonitorThread>(), clSeqTestModeMonitorThread::ROW_EXIT},
        {"main menu", W::Cursor<Main>(), Main::ROW_SOUND_TEST},
        {"SOUND TEST", W::Cursor<clSeqTestModeSoundTestThread>(), clSeqTestModeSoundTestThread::ROW_EXIT,
         W::ENTER_ROW, speakerCheck},
        {"main menu", W::Cursor<Main>(), Main::ROW_BOOKKEEPING},
        {"BOOKKEEPING 1", W::Cursor<clSeqTestModeBookKeeping1Thread>(), clSeqTestModeBookKeeping1Thread::ROW_NEXT_PAGE},
        {"BOOKKEEPING 2", W::Cursor<clSeqTestModeBookKeeping2Thread>(), clSeqTestModeBookKeeping2Thread::ROW_NEXT_PAGE},
        {"BOOKKEEPING 3", W::Cursor<clSeqTestModeBookKeeping3Thread>(), clSeqTestModeBookKeeping3Thread::ROW_EXIT},
        {"main menu", W::Cursor<Main>(), Main::ROW_DATA_CLEAR},
        {"DATA CLEAR", W::Cursor<clSeqTestModeDataClearThread>(), clSeqTestModeDataClearThread::ROW_EXIT},
        {"main menu", W::Cursor<Main>(), Others::MAIN_MENU_ROW},
        {"OTHERS", W::Cursor<Others>(), Others::ROW_CLOCK_SETTING},
        {"CLOCK SETTING", W::Cursor<clSeqTestModeClockSetThread>(), clSeqTestModeClockSetThread::ROW_EXIT},
        {"OTHERS", W::Cursor<Others>(), Others::ROW_EMERGENCY},
        {"EMERGENCY MODE SETTING", W::Cursor<clSeqTestModeEmergencyThread>(), clSeqTestModeEmergencyThread::ROW_EXIT},
        {"OTHERS", W::Cursor<Others>(), Others::ROW_EXIT},
    });

    struct stInUse {
        int fibers = 0;
        int images = 0;
        int textures = 0;
        int voices = 0;
    };
    OfflineSoundFront front;
    auto const inUse = [] {
        stInUse n;
        // The harness's own fiber is not the test mode's (the test switch ends it with the rest).
        n.fibers = fibers().GetMember() - (LiveScreen<clScreenHarnessDriver>() != nullptr ? 1 : 0);
        for (int id = 0; id < nsAudio::clAudioDataManage::ONESHOT_TABLE_NUM; ++id) {
            n.voices += nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(id)) ? 1 : 0;
        }
        for (int id = 0; id < nsAudio::clAudioDataManage::LOOP_TABLE_NUM; ++id) {
            n.voices += nsAudio::SNDLoopIsPlaying(static_cast<nsAudio::emCarSoundType>(id)) ? 1 : 0;
        }
        n.voices += nsAudio::SNDStreamIsPlaying() ? 1 : 0;
        clImageResourceManager const* const images = clImageResourceManager::getInstance();
        for (int id = 0; images != nullptr && id < images->getFileCount(); ++id) n.images += images->isLive(id) ? 1 : 0;
        for (GLuint name = 1; name < 16384; ++name) n.textures += glIsTexture(name) == GL_TRUE ? 1 : 0;
        return n;
    };
    // The menu's first drawing loads the game font, which stays for good: the count starts on the
    // menu once it has drawn.
    stInUse menuFirst;
    stInUse menuLast;
    int menuFrames = 0;
    int speakerVoices = 0;
    int testSwitchFrame = -1;
    OnFrame([&](int frame) {
        if (LiveScreen<Main>() != nullptr && ++menuFrames == 3) {
            menuFirst = inUse();
        }
        if (LiveScreen<clSeqTestModeSoundTestThread>() != nullptr) {
            speakerVoices = std::max(speakerVoices, inUse().voices);
        }
        stScreenInput in = walker.Next(frame);
        if (walker.Done() && testSwitchFrame < 0 && LiveScreen<Main>() != nullptr) {
            menuLast = inUse();
            testSwitchFrame = frame + 1;
            in.test = true;
        }
        m_inputs[frame + 1] = in;
    });
    stInUse after;
    stRun const run = RunScreen(
        [&] {
            preTestMode();
            int const id = SeqTestMode();
            postTestMode();
            after = inUse();
            return id;
        },
        1200);
    EXPECT_FALSE(run.overran) << "stuck on " << walker.Stuck();
    EXPECT_TRUE(walker.Done()) << "stuck on " << walker.Stuck();
    EXPECT_EQ(SEQ_ID_LEAVE_TEST, run.id);
    EXPECT_GT(testSwitchFrame, 0);
    EXPECT_GT(speakerVoices, menuFirst.voices) << "the speaker check played: the count sees a voice";
    // On the menu, before the walk and after it.
    EXPECT_EQ(menuFirst.fibers, menuLast.fibers) << "fiber slots in use";
    EXPECT_EQ(menuFirst.images, menuLast.images) << "images";
    EXPECT_EQ(menuFirst.textures, menuLast.textures) << "textures";
    EXPECT_EQ(menuFirst.voices, menuLast.voices) << "sound voices";
    // Once the test switch has ended the test mode: every slot is free, nothing else has gone.
    EXPECT_EQ(0, after.fibers);
    EXPECT_EQ(menuFirst.images, after.images);
    EXPECT_EQ(menuFirst.textures, after.textures);
    EXPECT_EQ(menuFirst.voices, after.voices);
    std::printf("[IOTest] walk of %d frames: on the menu %d fibers, %d images, %d textures, %d voices\n", run.frames,
                menuFirst.fibers, menuFirst.images, menuFirst.textures, menuFirst.voices);
}

}  // namespace
