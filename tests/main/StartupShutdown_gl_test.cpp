#include "main/GameMain.h"
#include "main/SaveDirectories.h"

#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"
#include "system/clInputDevice.h"
#include "toolkit/GroundFileWriter.h"
#include "toolkit/ShaderSources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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

// The software driver is unloaded when the display closes, before the leak report, and its
// allocations would then be reported without names that the suppressions above could match. Kept
// loaded, they are named and suppressed like the rest of the driver's.
[[maybe_unused]] void* const g_keepDriverLoaded =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);

// A whole start-up, one game flow and the shutdown, in a run directory with the ground files.
// The player's quit request is scripted before start-up, so the flow's sequence ends in its first
// turn.
class StartupShutdown : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("data/hit");
        std::string const ground = nsToolkit::MakeFlatGroundFile(1000.0f, 0.0f);
        for (char const* name :
             {"grd_chi_HIT.bin", "grd_lon_HIT.bin", "grd_san_HIT.bin", "grd_ny_HIT.bin",
              "grd_chi_drop_shadow.bin", "grd_lon_drop_shadow.bin", "grd_san_drop_shadow.bin"}) {
            std::ofstream(std::string("data/hit/") + name, std::ios::binary) << ground;
        }
        std::vector<nsToolkit::stShaderSource> shaders;
        std::string error;
        ASSERT_TRUE(nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &shaders, &error)) << error;
        ASSERT_TRUE(nsToolkit::WriteShaderSources(".", shaders, &error)) << error;
        clInputDevice::create()->requestExit();
    }
    void TearDown() override { clInputDevice::destroyInstance(); }

    int Run() {
        char arg0[] = "./a.elf";
        char arg1[] = "-nosync";
        char* argv[] = {arg0, arg1};
        return GameMain(2, argv);
    }

    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
    ScopedCommandRecorder recorder;
};

TEST_F(StartupShutdown, AFreshRunDirectoryGetsItsSaveTreesAndTheGameEndsCleanly) {
    EXPECT_EQ(Run(), 0);
    for (char const* path : DIRECTORY_LIST) {
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
    }
    std::vector<std::string> const commands = recorder.commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands.front(), "su -c 'hwclock --hctosys'");
    EXPECT_EQ(commands.back(), "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'\n");
    EXPECT_EQ(clInputDevice::getInstance(), nullptr);
}

TEST_F(StartupShutdown, AMissingGroundFileEndsStartUpNamingIt) {
    std::filesystem::remove("data/hit/grd_ny_HIT.bin");
    testing::internal::CaptureStdout();
    int const status = Run();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0);
    EXPECT_NE(printed.find("data/hit/grd_ny_HIT.bin"), std::string::npos) << printed;
    // Start-up stopped before the clock was read and before any sequence ran.
    EXPECT_TRUE(recorder.commands().empty());
}

}  // namespace
