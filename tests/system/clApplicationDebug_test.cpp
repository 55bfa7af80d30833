/*
 * Drives the application's frame loop with scripted buttons and checks what the developer keys,
 * the coin and service keys, the record export and the steering device log do. Press turns a held
 * and a pressed set of keys into input for each frame, hands it to RunScript and returns the id
 * with which the sequence ended. Some of the state touched is global, so the tests that change it
 * put it back. The last two tests feed a performance monitor by hand, without the frame loop.
 */
#include "ApplicationFixture.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioStreamManage.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "system/clPerformanceMonitor.h"
#include "game/ghost/clGhostManager.h"
#include "support/TempDir.h"
#include "system/PerformanceFigures.h"
#include "system/clConsole.h"
#include "system/q7jvio/q7jvio.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Runs a sequence that presses keys on the I/O board from frame 1 on (held ones from frame 0)
// and lasts at most `frames` frames.
class DeveloperKeys : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        // Music asked for, so that a stop shows in the stream's own state.
        nsAudio::SNDStreamPlay(BGM_TYPE_01, nsAudio::SND_CTRL_RESTART);
        // The later checks for -1 prove a stop only if the music layer held a piece to begin with.
        ASSERT_EQ(MusicTone(), static_cast<int>(BGM_TYPE_01));
    }
    // The piece the music layer holds; -1 once the music was stopped.
    static int MusicTone() {
        nsAudio::clAudio const* const audio = nsAudio::clAudio::getInstance();
        // -2 means that there is no audio or no stream, so a missing layer is not taken for
        // stopped music.
        return audio != nullptr && audio->audioStream() != nullptr ? audio->audioStream()->currentTone() : -2;
    }

    // Frame 0 shows only the held keys, so that the pressed ones go from up to down on frame 1. If
    // no key ends the sequence first, the script ends it on frame `frames` and the result is
    // SEQ_ID_NONE.
    emSeqId Press(int held, int pressed, int frames = 6, clInputDevice::emDeviceID device = clInputDevice::DEVICE_IO_BOARD) {
        return RunScript([=](int frame) {
            input()->setScriptedButtons(device, frame == 0 ? held : (held | pressed));
            return frame < frames;
        });
    }
};

TEST_F(DeveloperKeys, TheQuitChordEndsTheSequenceWithQuitWhateverElseIsPressed) {
    // Link errors are put in place so that the quit has something to clear.
    app()->m_link_lost = {true, true};
    app()->m_link_error_frames = 7;
    int const credit = coin()->getCoin(0);
    // The pressed set also contains 0x20 and 0x40, the restart and coin keys of the tests below,
    // so the quit has to win over both and the credit has to stay as it was.
    emSeqId const id = Press(0x10, 0x20 | 0x200 | 0x100 | 0x40);
    EXPECT_EQ(id, SEQ_ID_QUIT);
    EXPECT_EQ(coin()->getCoin(0), credit);
    EXPECT_EQ(app()->m_link_lost, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(app()->m_link_error_frames, 0);
    EXPECT_EQ(MusicTone(), -1) << "the music was stopped";
}

TEST_F(DeveloperKeys, TheRestartKeyFadesOutAndEndsWithRestart) {
    // The fader is set with zeros beforehand, so that the 1.0 read afterwards comes from the
    // restart's fade.
    clGraphics::getInstance()->getFader()->setFade(0.0f, 0.0f, 0.0f, true);
    EXPECT_EQ(Press(0x10, 0x20), SEQ_ID_RESTART);
    EXPECT_EQ(clGraphics::getInstance()->getFader()->getFade(), 1.0f);
    EXPECT_EQ(MusicTone(), -1) << "the music was stopped";
}

TEST_F(DeveloperKeys, TheCoinKeyGivesACreditAndKeepsTheBooks) {
    // credits is the coin count expected after the key, counted the TOTAL COIN figure, and sound
    // the one-shot, with -1 for none.
    struct stCase {
        char const* name;
        int scene;
        bool zeroVolume;
        bool coinTestMode;
        int credits;
        int counted;
        int sound;
    };
    stCase const cases[] = {
        {"a play scene", 12, false, false, 1, 1, nsAudio::ONESHOT_CREDIT},
        {"at zero volume", 12, true, false, 1, 1, nsAudio::ONESHOT_CREDIT_QUIET},
        {"scene 30 keeps no books", 30, false, false, 1, 0, -1},
        {"the coin counter's test mode", 12, false, true, 0, 0, -1},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row a fresh application. The calls stay paired, since the framework has
        // already run SetUp once and runs TearDown after the last row.
        TearDown();
        SetUp();
        game()->m_scene = c.scene;
        nsAudio::SNDSetSeVolume(c.zeroVolume ? 0 : 11);
        coin()->setTestMode(c.coinTestMode, 0, false);
        OneshotWatch sounds;
        stScopedSaveTrees const saves;
        EXPECT_EQ(Press(0x10, 0x40, 4), SEQ_ID_NONE);
        EXPECT_EQ(coin()->getCoin(0), c.credits);
        EXPECT_EQ(testMode()->m_param[TM_TOTAL_COIN], c.counted);
        EXPECT_EQ(saves.CoinWord(2), c.counted == 0 ? -1 : c.counted) << "TOTAL COIN as coin.bin holds it";
        sounds.Poll();
        EXPECT_EQ(sounds.last(), c.sound);
        EXPECT_EQ(sounds.started(), c.sound >= 0 ? 1 : 0);
    }
}

TEST_F(DeveloperKeys, NoCreditIsGivenDuringACoinError) {
    // The error stays up: the flow has switched the watcher off.
    clCoinErrorProc::getInstance()->m_enable = false;
    clCoinErrorProc::getInstance()->m_active = true;
    // Both ways to a credit are tried, the coin key on the I/O board and the service key on the
    // joypad.
    Press(0x10, 0x40, 3);
    Press(0, 0x20000, 3, clInputDevice::DEVICE_JOYPAD);
    EXPECT_EQ(coin()->getCoin(0), 0);
}

TEST_F(DeveloperKeys, TheJoypadServiceKeyGivesAServiceCredit) {
    game()->m_scene = 12;
    Press(0, 0x20000, 3, clInputDevice::DEVICE_JOYPAD);
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_SERVICE], 1);
    // The same bit on the I/O board is not the service key.
    Press(0, 0x20000, 3, clInputDevice::DEVICE_IO_BOARD);
    EXPECT_EQ(testMode()->m_param[TM_TOTAL_SERVICE], 1);
}

TEST_F(DeveloperKeys, TheExitRequestEndsTheSequenceWithQuit) {
    input()->requestExit();
    // The request is raised before the first frame; if it were ignored, the script would run out
    // on frame 5 with SEQ_ID_NONE.
    EXPECT_EQ(RunScript([](int frame) { return frame < 5; }), SEQ_ID_QUIT);
    EXPECT_EQ(MusicTone(), -1) << "the music was stopped";
}

TEST_F(DeveloperKeys, ThePageKeyTurnsTheConsolePage) {
    // Page 13 is followed by page 0, so a single key press shows the wrap.
    clConsole::SetTarget(13);
    Press(0, 0x200, 2);
    EXPECT_EQ(clConsole::GetTarget(), 0);
}

TEST_F(DeveloperKeys, TheRecordExportGoesToTheUSBStickWhenOneIsMounted) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    boost::filesystem::create_directories("save0/tmp");
    new clGhostManager();
    // The path is static and outlives the test, so it is put back at the end.
    std::string const savedUsb = clApplication::sm_usb_export_directory;
    auto const exports = [](std::string const& directory) {
        int n = 0;
        for (auto const& entry : boost::filesystem::directory_iterator(directory)) {
            // rfind with position 0 tries only the start of the name, so this counts the files
            // whose names begin with ghost_.
            n += entry.path().filename().string().rfind("ghost_", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // This directory is not created, which is how a missing stick looks; the record then has to
    // land in save0/tmp.
    clApplication::sm_usb_export_directory = dir.file("no-stick/");
    Press(0x20, 0x800, 2);
    EXPECT_EQ(exports("save0/tmp"), 1);

    boost::filesystem::create_directories("stick");
    clApplication::sm_usb_export_directory = dir.file("stick/");
    Press(0x20, 0x800, 2);
    EXPECT_EQ(exports("stick"), 1);
    clApplication::sm_usb_export_directory = savedUsb;
    clGhostManager::destroyInstance();
}

// A file that cannot be opened gives an empty string and no exception, so a missing log fails the
// search for its line.
std::string ReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(DeveloperKeys, SteeringDeviceEventsAreLoggedWhenTheSequenceEnds) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    boost::filesystem::create_directories("save0/tmp");
    new clConfig();
    clConfig::getInstance()->USE_STR_DEVICE_LOG = true;
    clSystemQ7::sm_jamma_flag = true;
    // Level 3 for two frames, then idle: one level-3 event.
    int const levels[] = {0, 3, 3, 0, 0, 0};
    // The script returns false on frame 5, the last index of levels; a longer run would read past
    // the array.
    RunScript([&](int frame) {
        q7jvio[1].flag = 1;
        q7jvio[1].status = 2;
        q7jvio[1].ct = levels[frame];
        return frame < 5;
    });
    std::string const log = ReadAll(app()->m_str_device_log.getPath());
    // The third of the four groups carries the one event; the others stay OFF.
    EXPECT_NE(log.find("clScriptedSequence OFF/0/0 OFF/0/0 ON/1/1 OFF/0/0\n"), std::string::npos) << log;

    // A sequence without events writes nothing more.
    RunScript([](int frame) { return frame < 3; });
    EXPECT_EQ(ReadAll(app()->m_str_device_log.getPath()), log);
    // q7jvio and the jamma flag are global, so later tests would see this device state if it
    // stayed.
    q7jvio[1] = Q7JVIO_PUB();
    clSystemQ7::sm_jamma_flag = false;
    clConfig::destroyInstance();
}

// The 30th call closes the window: 15 frames of 0.002 and 15 of 0.004 add up to 0.09, and 0.09 /
// 30 = 0.003. The count and the sum then start again from zero, while last and maximum keep 0.004.
TEST(PerformanceFigures, ElapsedTimesRollIntoTheThirtyFrameAverage) {
    clPerformanceMonitor monitor;
    for (int frame = 0; frame < 30; ++frame) {
        // Set anew for each frame because the roll-over clears elapsed.
        monitor.m_timings[2].elapsed = frame < 15 ? 0.002 : 0.004;
        monitor.m_counters[1][0] = static_cast<float>(frame);
        RollOverPerformanceFigures(monitor);
    }
    EXPECT_EQ(monitor.m_frame_count, 0);
    EXPECT_NEAR(monitor.m_timings[2].average30, 0.003, 1e-12);
    EXPECT_EQ(monitor.m_timings[2].total30, 0.0);
    EXPECT_EQ(monitor.m_timings[2].last, 0.004);
    EXPECT_EQ(monitor.m_timings[2].maximum, 0.004);
    EXPECT_EQ(monitor.m_timings[2].elapsed, 0.0);
    // The roll-over moves slot 0 to slot 1 and clears slot 0, so the 29 of the final frame remains
    // in slot 1.
    EXPECT_EQ(monitor.m_counters[1][1], 29.0f);
    EXPECT_EQ(monitor.m_counters[1][0], 0.0f);
    // The monitor lives on the stack, so the static pointer must not be left aimed at it.
    clPerformanceMonitor::sm_instance = nullptr;
}

TEST(PerformanceFigures, AResetRequestClearsEverything) {
    clPerformanceMonitor monitor;
    monitor.m_frame_count = 12;
    monitor.m_timings[0].maximum = 5.0;
    monitor.m_counters[3] = {1.0f, 2.0f};
    monitor.m_reset_request = true;
    RollOverPerformanceFigures(monitor);
    EXPECT_FALSE(monitor.m_reset_request);
    EXPECT_EQ(monitor.m_frame_count, 0);
    EXPECT_EQ(monitor.m_timings[0].maximum, 0.0);
    // A high start value lets the first real frame become the minimum, as 0.5 does below; from 0
    // no positive time would ever be lower.
    EXPECT_EQ(monitor.m_timings[0].minimum, 1e9);
    EXPECT_EQ(monitor.m_counters[3][0], 0.0f);
    EXPECT_EQ(monitor.m_counters[3][1], 0.0f);
    // From there the minimum follows the frames.
    monitor.m_timings[0].elapsed = 0.5;
    RollOverPerformanceFigures(monitor);
    EXPECT_EQ(monitor.m_timings[0].minimum, 0.5);
    clPerformanceMonitor::sm_instance = nullptr;
}

}  // namespace
