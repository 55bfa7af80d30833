#include "main/GameMain.h"
#include "toolkit/BuildPaths.h"
#include "main/SaveDirectories.h"

#include "audio/clAudio.h"
#include "audio/clAudioEnvSound.h"
#include "common/clCSVObjectManager.h"
#include "common/clCommandRunner.h"
#include "common/clConfig.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemThread.h"
#include "common/clFileSizeManager.h"
#include "common/clGzipASync.h"
#include "common/clImageResourceManager.h"
#include "common/clLocale.h"
#include "common/clShaderManager.h"
#include "data/sprite/sprite_data.h"
#include "system/clPerformanceMonitor.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "effects/clCarFBOManager.h"
#include "game/PreloadList.h"
#include "game/ghost/clGhostManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/clCreateHitData.h"
#include "main/clMenuControl.h"
#include "network/clNet.h"
#include "game/clAtractGame.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/clCoinErrorProc.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"
#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include "clJvsBoardPty.h"
#include "testmode/clTestMode.h"

#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// SDL 1.2 and the X and Mesa libraries under it keep a few allocations of their own to the end of
// the process; the leak checker of the sanitizer build reports only the game's.
extern "C" __attribute__((used)) char const* __lsan_default_suppressions() {
    return "leak:libX11.so\n"
           "leak:libSDL-1.2.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}

namespace {

namespace fs = std::filesystem;
using namespace Preload::Wakeup;

constexpr char CLOCK_COMMAND[] = "su -c 'hwclock --hctosys'";
constexpr char PAGE_CACHE_DROP[] = "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'\n";
// The cabinet link starts the ARP probe of its conflict checker, saves the start-up interface
// settings and restarts its pinger when it is made, and ends the probe when it goes.
// The operator's link settings applied at the flow's start: cabinet 1 of 1 in group 1.
constexpr char LINK_ADDRESS[] =
    "sudo ifconfig eth0 192.168.1.11 netmask 255.255.255.0 broadcast 192.168.1.255 multicast\n"
    "sudo route del default\nsudo route add default gw 192.168.1.1 \n";
constexpr char LINK_SAVE_ADDRESS[] = "sudo perl ./data/ifconfig.pl > ./save0/ifconfig.txt";
constexpr char LINK_ARPING[] = "su -c 'sh ./data/arping.sh ./save0/tmp/arping.txt ./save1/tmp/arping.txt&'";
constexpr char LINK_ARPING_END[] =
    "pid=$(cat ./save0/tmp/arping.pid 2>/dev/null) && grep -q arping.sh /proc/$pid/cmdline 2>/dev/null && "
    "sudo kill -- -$pid";
constexpr char LINK_SAVE_SETTINGS[] = "sudo perl ./data/ifconfig.pl > ./save0/ifconfig_def.txt";
constexpr char LINK_PINGER[] =
    "pid=$(cat ./save0/pinger.pid 2>/dev/null) && grep -q pinger.pl /proc/$pid/cmdline 2>/dev/null && "
    "sudo kill -- -$pid\nsudo perl ./data/pinger.pl &";
// Image 65, a preloaded sprite, and the name it falls back to.
constexpr char VARIANT_PICTURE[] = "data/sprite/us-rudir_are/resource/cp_pack_03.dds";
constexpr char PLAIN_PICTURE[] = "data/sprite/us/resource/cp_pack_03.dds";

// Every long-lived object of a run, by name, and whether it exists now.
std::vector<std::pair<char const*, bool>> Managers() {
    return {
        {"clAppSystem", clAppSystem::getInstance() != nullptr},
        {"clConfig", clConfig::getInstance() != nullptr},
        {"clNet", clNet::getInstance() != nullptr},
        {"clAudio", nsAudio::clAudio::getInstance() != nullptr},
        {"clAudioEnvSound", nsAudio::clAudioEnvSound::getInstance() != nullptr},
        {"texture table", mm_control_texture != nullptr},
        {"clLocale", clLocale::getInstance() != nullptr},
        {"clPerformanceMonitor", clPerformanceMonitor::getInstance() != nullptr},
        {"clDrawManager", clDrawManager::getInstance() != nullptr},
        {"clFrameBufferObjectManager", clFrameBufferObjectManager::getInstance() != nullptr},
        {"clShaderManager", clShaderManager::getInstance() != nullptr},
        {"clRenderState", clRenderState::getInstance() != nullptr},
        {"clMatrixStack", clMatrixStack::getInstance() != nullptr},
        {"clFileSizeManager", clFileSizeManager::getInstance() != nullptr},
        {"clFileCacheManager", clFileCacheManager::getInstance() != nullptr},
        {"clFileSaveSystemThread", clFileSaveSystemThread::getInstance() != nullptr},
        {"clCarFBOManager", clCarFBOManager::getInstance() != nullptr},
        {"clCSVObjectManager", clCSVObjectManager::getInstance() != nullptr},
        {"clGzipASync", clGzipASync::getInstance() != nullptr},
        {"clImageResourceManager", clImageResourceManager::getInstance() != nullptr},
        {"clGraphics", clGraphics::getInstance() != nullptr},
        {"clInputDevice", clInputDevice::getInstance() != nullptr},
        {"clSignalService", clSignalService::getInstance() != nullptr},
        {"clGhostManager", clGhostManager::getInstance() != nullptr},
        {"clCreateHitData", clCreateHitData::getInstance() != nullptr},
        {"clTestMode", clTestMode::getInstance() != nullptr},
        {"clMenuControl", clMenuControl::getInstance() != nullptr},
        {"clSignalSystemQ7", clSignalSystemQ7::getInstance() != nullptr},
        {"clCameraDeviceManager", clCameraDeviceManager::getInstance() != nullptr},
        {"clDrawError", clDrawError::getInstance() != nullptr},
        {"clCoinErrorProc", clCoinErrorProc::getInstance() != nullptr},
        {"clAtractGame", clAtractGame::getInstance() != nullptr},
        {"clCoin", clCoin::getInstance() != nullptr},
        {"clApplication", clApplication::getInstance() != nullptr},
        {"clMenuInput", clMenuInput::getInstance() != nullptr},
    };
}

std::vector<std::string> Named(bool present) {
    std::vector<std::string> names;
    for (auto const& [name, exists] : Managers()) {
        if (exists == present) {
            names.emplace_back(name);
        }
    }
    return names;
}

// The order in which the long-lived objects go: the flow's own two when it ends, then the
// shutdown's steps, users before what they use.
std::vector<std::string> const GOING_ORDER = {
    "clMenuInput", "clApplication",
    "clAtractGame", "clCoin", "clCameraDeviceManager", "clSignalSystemQ7", "clMenuControl", "clCreateHitData",
    "clGhostManager", "clSignalService", "clInputDevice", "clGraphics", "clFileSaveSystemThread",
    "clFileCacheManager", "clFileSizeManager", "clImageResourceManager", "clShaderManager", "clCSVObjectManager",
    "clCarFBOManager", "clFrameBufferObjectManager", "clDrawManager", "clPerformanceMonitor", "texture table",
    "clGzipASync", "clCoinErrorProc", "clDrawError", "clAudioEnvSound", "clAudio", "clNet", "clTestMode",
    "clMatrixStack", "clRenderState", "clConfig", "clLocale", "clAppSystem",
};

// The objects in the order they were seen to go: looked at after every manager's destruction.
// Objects that go between two looks (the texture table, the frame settings, which are not
// singletons of their own) are listed in the expected order among themselves.
std::vector<std::string> g_gone;

void NoteWhatIsGone() {
    std::vector<std::string> const absent = Named(false);
    for (std::string const& name : GOING_ORDER) {
        bool const isAbsent = std::find(absent.begin(), absent.end(), name) != absent.end();
        if (isAbsent && std::find(g_gone.begin(), g_gone.end(), name) == g_gone.end()) {
            g_gone.push_back(name);
        }
    }
}

int Threads() {
    int count = 0;
    for ([[maybe_unused]] auto const& task : fs::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The rows of each preload table that are not where the preload puts them.
std::vector<std::string> NotPreloaded() {
    std::vector<std::string> missing;
    for (int i = 0; i < TEXTURE_FILE_COUNT; ++i) {
        if (mmFindTexture(mmTextureName(TEXTURE_FILES[i])) < 0) {
            missing.emplace_back(TEXTURE_FILES[i]);
        }
    }
    for (int i = 0; i < SPRITE_FILE_COUNT; ++i) {
        if (mmFindTexture(mmTextureName(ImageFileList[SPRITE_FILES[i]].fileName)) < 0) {
            missing.emplace_back(ImageFileList[SPRITE_FILES[i]].fileName);
        }
    }
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
        if (clModel::pool().find(MODEL_FILES[i].path) < 0) {
            missing.emplace_back(MODEL_FILES[i].path);
        }
    }
    for (int i = 0; i < MOTION_FILE_COUNT; ++i) {
        if (clMotion::pool().find(MOTION_FILES[i]) < 0) {
            missing.emplace_back(MOTION_FILES[i]);
        }
    }
    for (int i = 0; i < CSV_FILE_COUNT; ++i) {
        if (!clCSVObjectManager::getInstance()->IsLoad(CSV_FILES[i])) {
            missing.emplace_back(CSV_FILES[i]);
        }
    }
    return missing;
}

// What the running game looks like from inside its flow.
struct stRunView {
    bool taken = false;
    std::vector<std::string> absent;
    std::vector<std::string> notPreloaded;
    int frameRate = 0;
    std::string image65;
    int threads = 0;
    int inputDevices = 0;  // the enabled input devices' bits
    bool soundStarted = false;
};

// Records every command; when the flow's first sequence has ended (its page-cache drop), it also
// looks at the running game, with every manager in place.
class clWatchingRunner : public clCommandRunner {
public:
    explicit clWatchingRunner(stRunView& view, std::vector<std::string>& commands,
                              std::function<void(std::string const&)>& onCommand)
        : m_view(view), m_commands(commands), m_onCommand(onCommand) {}
    int Run(std::string const& command) override {
        m_commands.push_back(command);
        if (m_onCommand) {
            m_onCommand(command);
        }
        if (command == PAGE_CACHE_DROP && !m_view.taken) {
            m_view.taken = true;
            m_view.absent = Named(false);
            m_view.notPreloaded = NotPreloaded();
            for (int bit = 1; bit <= clInputDevice::DEVICE_TEN_KEY; bit <<= 1) {
                if (clInputDevice::getInstance()->isDevice(clInputDevice::emDeviceID(bit))) {
                    m_view.inputDevices |= bit;
                }
            }
            m_view.frameRate = clAppSystem::getInstance()->getFrameRate();
            m_view.image65 = ImageFileList[65].fileName;
            m_view.threads = Threads();
            m_view.soundStarted = nsAudio::clAudio::getInstance() != nullptr && nsAudio::clAudio::getInstance()->isStarted();
            // From here on, every manager that goes is noted.
            g_gone.clear();
            g_singletonDestroyed = &NoteWhatIsGone;
        }
        return 0;
    }

private:
    stRunView& m_view;
    std::vector<std::string>& m_commands;
    std::function<void(std::string const&)>& m_onCommand;
};

// A whole start-up, one game flow and the shutdown, in a run directory over the generated sample
// tree, in which one nitro variant picture ("-rudir_are") is missing and its plain picture present. The player's quit request is
// scripted before start-up, so the flow's sequence ends in its first turn.
class StartupShutdown : public ::testing::Test {
protected:
    void SetUp() override {
        std::string const sample = SampleTreeRoot();
        ASSERT_FALSE(sample.empty()) << "the sample tree could not be written";
        fs::path const data = fs::path(sample) / "data";
        fs::create_directory("data");
        for (auto const& entry : fs::directory_iterator(data)) {
            if (entry.path().filename() != "sprite") {
                fs::create_directory_symlink(entry.path(), fs::path("data") / entry.path().filename());
            }
        }
        // The sprites file by file, but one nitro variant picture stands under its plain name.
        for (auto const& entry : fs::recursive_directory_iterator(data / "sprite")) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::string name = fs::path("data" / entry.path().lexically_relative(data)).generic_string();
            if (name == VARIANT_PICTURE) {
                name = PLAIN_PICTURE;
            }
            fs::create_directories(fs::path(name).parent_path());
            fs::create_symlink(entry.path(), name);
        }
        // The display of a loaded test machine can be a moment late; start-up then finds SDL's
        // video already running.
        std::string error;
        ASSERT_TRUE(GLTestWindow::StartVideo(error)) << error;
        m_previousRunner = clCommandRunner::Install(std::make_unique<clWatchingRunner>(m_view, m_commands, m_onCommand));
        clInputDevice::create()->requestExit();
        // The cabinet's I/O board is the emulated one.
        ASSERT_TRUE(m_board.isOpen());
        setenv("GAME_JVS_DEVICE", m_board.slavePath().c_str(), 1);
        m_board.start();
        // The sound driver beside the data, as the run command places it, with the null output.
        fs::create_symlink(GAME_ZQADRV_PATH, "zqAdrv.dll");
        setenv("ZQADRV_OUTPUT", "null", 1);
        setenv("ALTHMAN_PIPE", (dir.path() + "/no-daemon").c_str(), 1);
    }
    void TearDown() override {
        m_board.stop();
        unsetenv("GAME_JVS_DEVICE");
        unsetenv("ZQADRV_OUTPUT");
        unsetenv("ALTHMAN_PIPE");
        g_singletonDestroyed = nullptr;
        clInputDevice::destroyInstance();
        clCommandRunner::Install(std::move(m_previousRunner));
    }

    int Run() {
        char arg0[] = "./a.elf";
        char arg1[] = "-nosync";
        char* argv[] = {arg0, arg1};
        return GameMain(2, argv);
    }

    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
    clJvsBoardPty m_board;
    stRunView m_view;
    std::vector<std::string> m_commands;
    // Called with every command after it is recorded.
    std::function<void(std::string const&)> m_onCommand;
    std::unique_ptr<clCommandRunner> m_previousRunner;
};

TEST_F(StartupShutdown, EveryManagerRunsTheFlowAfterThePreloadAndGoesInShutdownOrder) {
    char const* const listed65 = ImageFileList[65].fileName;
    ASSERT_EQ(std::string(listed65), VARIANT_PICTURE);
    int const threadsBefore = Threads();

    testing::internal::CaptureStdout();
    int const status = Run();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << printed;

    ASSERT_TRUE(m_view.taken) << "the flow ran no sequence to its end";
    EXPECT_TRUE(m_view.absent.empty()) << "absent while the flow ran: " << ::testing::PrintToString(m_view.absent);
    EXPECT_TRUE(m_view.notPreloaded.empty()) << ::testing::PrintToString(m_view.notPreloaded);
    EXPECT_EQ(m_view.frameRate, 55) << "the configured rate applies once the preload is done";
    EXPECT_EQ(m_view.image65, PLAIN_PICTURE) << "a missing variant falls back";
    EXPECT_GT(m_view.threads, threadsBefore) << "the workers run during the flow";
    EXPECT_TRUE(m_view.soundStarted) << "the sound system started over the sample sounds";
    EXPECT_EQ(printed.find("[clAudio] failed"), std::string::npos) << printed;
    EXPECT_EQ(m_view.inputDevices & ~clInputDevice::DEVICE_JOYPAD,
              clInputDevice::DEVICE_IO_BOARD | clInputDevice::DEVICE_KEYBOARD | clInputDevice::DEVICE_TEN_KEY)
        << "the board that answered, the keyboard and the ten-key (and a joypad when one is plugged in)";

    // The flow applies the operator's link address at its start; the player's quit ends the
    // first sequence, the clock check.
    EXPECT_EQ(m_commands,
              (std::vector<std::string>{LINK_ARPING, LINK_SAVE_SETTINGS, LINK_PINGER, CLOCK_COMMAND, LINK_ADDRESS,
                                        LINK_SAVE_ADDRESS, PAGE_CACHE_DROP, LINK_ARPING_END}));
    for (char const* path : DIRECTORY_LIST) {
        EXPECT_TRUE(fs::is_directory(path)) << path;
    }
    EXPECT_EQ(ImageFileList[65].fileName, listed65) << "the listed name is back after shutdown";
    EXPECT_EQ(Named(true), std::vector<std::string>{}) << "still there after shutdown";
    EXPECT_EQ(Threads(), threadsBefore) << "every worker thread was joined";

    // Board support found the board, and the board thread exchanged with it until shutdown, which
    // closed the line.
    EXPECT_EQ(m_board.board().address(), 1);
    EXPECT_EQ(m_board.board().masterId(), "orvex ltd.;Q7;Ver0.50;JPN");
    EXPECT_GT(m_board.board().requests(), 5 + 50) << "start-up's requests and a second of ticks";
    EXPECT_LT(q7jvio_info.fd, 0);
    g_singletonDestroyed = nullptr;
    NoteWhatIsGone();
    EXPECT_EQ(g_gone, GOING_ORDER);
}

TEST_F(StartupShutdown, AMissingGroundFileEndsStartUpNamingIt) {
    fs::remove("data/hit");
    fs::create_directory("data/hit");
    for (char const* name : {"grd_chi_HIT.bin", "grd_lon_HIT.bin", "grd_san_HIT.bin", "grd_chi_drop_shadow.bin",
                             "grd_lon_drop_shadow.bin", "grd_san_drop_shadow.bin"}) {
        fs::copy_file(fs::path(SampleTreeRoot()) / "data/hit" / name, fs::path("data/hit") / name);
    }
    testing::internal::CaptureStdout();
    int const status = Run();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0);
    EXPECT_NE(printed.find("data/hit/grd_ny_HIT.bin"), std::string::npos) << printed;
    // Start-up stopped before the clock was read and before any sequence ran, and what it had
    // made is gone again.
    EXPECT_EQ(m_commands,
              (std::vector<std::string>{LINK_ARPING, LINK_SAVE_SETTINGS, LINK_PINGER, LINK_ARPING_END}));
    EXPECT_EQ(Named(true), std::vector<std::string>{}) << "still there after shutdown";
}

// SIGTERM arrives while a save is being written: the game leaves its frame loop, shuts down in
// its normal order (the save worker finishes the save before it goes) and returns 0, and the
// signal's earlier handling is back afterwards.
TEST_F(StartupShutdown, SigtermQuitsThroughTheNormalShutdownAndCompletesTheSaveInFlight) {
    clInputDevice::destroyInstance();  // no scripted quit: only the signal ends the flow
    std::string body(4 << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>((i * 131u) >> 3);
    }
    int job = -1;
    m_onCommand = [&](std::string const& command) {
        // The clock is set after the save worker has started and before the frame loop runs.
        if (command == CLOCK_COMMAND) {
            std::stringstream buffer(body);
            job = clFileSaveSystemThread::getInstance()->EntryWrite("ghost/stopped.bin",
                                                                      std::ios_base::out | std::ios_base::binary, buffer);
            std::raise(SIGTERM);
        }
    };
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);

    testing::internal::CaptureStdout();
    int const status = Run();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << printed;
    ASSERT_GE(job, 0) << "the save was not queued";

    EXPECT_TRUE(m_view.taken) << "the flow's sequence did not end";
    EXPECT_NE(printed.find("[SEQ] clock check"), std::string::npos) << printed;
    EXPECT_EQ(m_commands,
              (std::vector<std::string>{LINK_ARPING, LINK_SAVE_SETTINGS, LINK_PINGER, CLOCK_COMMAND, LINK_ADDRESS,
                                        LINK_SAVE_ADDRESS, PAGE_CACHE_DROP, LINK_ARPING_END}));
    EXPECT_EQ(Named(true), std::vector<std::string>{}) << "still there after shutdown";

    // Both copies hold the whole body between its two checksums.
    for (char const* copy : {"save0/ghost/stopped.bin", "save1/ghost/stopped.bin"}) {
        std::error_code error;
        EXPECT_EQ(fs::file_size(copy, error), body.size() + 4) << copy;
    }
    clFileSaveSystem saved("ghost/stopped.bin", "rb");
    ASSERT_TRUE(saved.isOpen());
    std::string read(body.size(), '\0');
    EXPECT_EQ(saved.read(read.data(), 1, read.size()), body.size());
    EXPECT_TRUE(read == body);

    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the game's handler is gone with the game";
}

}  // namespace
