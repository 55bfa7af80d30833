/*
 * Runs GameMain in-process with made-up arguments and tests the helpers its start-up uses: the
 * save directories, the SDL attributes and the video mode flags. Tests that touch the disk first
 * move into a temporary directory, because the configuration and the save trees are found by
 * relative paths. What the program prints is captured from stdout and compared. The start-up tests
 * end early by design, either at the usage text or at a zero screen size in the configuration.
 */
#include "main/GameMain.h"
#include "main/SaveDirectories.h"
#include "main/SdlAttributes.h"
#include "main/clCommandLine.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int RunGame(std::vector<char const*> args) {
    // The program name takes index 0, so RunGame({"-h"}) calls GameMain with a count of 2 and the
    // option at index 1.
    args.insert(args.begin(), "./a.elf");
    std::vector<char*> argv;
    for (char const* arg : args) {
        argv.push_back(const_cast<char*>(arg));
    }
    return GameMain(static_cast<int>(argv.size()), argv.data());
}

bool IsEmptyDirectory(std::string const& path) {
    // A default-constructed iterator is the end iterator, so equality means there are no entries.
    // A path that cannot be opened throws instead of returning false.
    return std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator();
}

TEST(GameMain, UsagePrintsExactlyTheUsageLinesAndCreatesNothing) {
    TempDir dir;
    // Declared after dir and so destroyed before it, while the directory still exists.
    ScopedWorkingDirectory const cwd(dir.path());
    testing::internal::CaptureStdout();
    int const status = RunGame({"-h"});
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed,
              "./a.elf [OPTIONS]\n"
              "  -full : Full Screen Mode\n"
              "  -net  : Use Network\n"
              "  -nosync  : no sync v blank\n");
    EXPECT_TRUE(IsEmptyDirectory(dir.path()));
}

TEST(GameMain, AZeroConfiguredScreenSizeEndsStartUpWithAMessage) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    std::filesystem::create_directories("data/csv");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it. Only MAIN_YSIZE is zero, which lets the test tell which key the message
    // names.
    std::ofstream("data/csv/config.csv") << "Name,Value\nVIDEO_XSIZE,1360\nMAIN_YSIZE,0\n";
    testing::internal::CaptureStdout();
    int const status = RunGame({});
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0);
    EXPECT_NE(printed.find("MAIN_YSIZE"), std::string::npos) << printed;
}

// The start goes on past a stray option: here as far as the configuration's check.
TEST(GameMain, AnUnknownOptionIsNamedInOneLineAndTheStartGoesOn) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    std::filesystem::create_directories("data/csv");
    std::ofstream("data/csv/config.csv") << "Name,Value\nVIDEO_XSIZE,1360\nMAIN_YSIZE,0\n";
    testing::internal::CaptureStdout();
    // The status is not looked at, since the zero MAIN_YSIZE stops this start anyway.
    RunGame({"-fast", "-full"});
    std::string const printed = testing::internal::GetCapturedStdout();
    std::string const line = "[MAIN] unknown option \"-fast\" ignored\n";
    // Comparing the prefix also proves that the line comes before any other output.
    ASSERT_EQ(line, printed.substr(0, line.size())) << printed;
    // The search begins after the first line, so a hit would mean a second option was rejected.
    EXPECT_EQ(std::string::npos, printed.find("unknown option", line.size())) << "-full is known";
    EXPECT_NE(printed.find("MAIN_YSIZE"), std::string::npos) << printed;
}

TEST(SaveDirectories, AnEmptyRunDirectoryGetsAll22InOrder) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    CreateSaveDirectories();
    for (char const* path : DIRECTORY_LIST) {
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
    }
    // The first and last entries pin both ends of the list's order.
    EXPECT_EQ(std::string(DIRECTORY_LIST.front()), "./save0");
    EXPECT_EQ(std::string(DIRECTORY_LIST.back()), "./save1/usb_csv");
}

TEST(SaveDirectories, WithAllPresentNothingIsCreatedOrPrinted) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    CreateSaveDirectories();
    // The file sits inside one of the created directories, so it would be lost if the second call
    // made that directory anew.
    std::ofstream("save0/ghost/keep.bin") << "kept";
    // Capturing starts after the first call, so only the second call's output counts.
    testing::internal::CaptureStdout();
    CreateSaveDirectories();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::ifstream kept("save0/ghost/keep.bin");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

TEST(SaveDirectories, ADirectoryThatCannotBeMadeIsReportedAndTheRestAreStillMade) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    // A regular file holding the name save0 keeps a directory from being made there. The list's
    // last entry, under save1, then shows that the loop ran on to its end.
    std::ofstream("save0") << "a file where a directory belongs";
    testing::internal::CaptureStdout();
    CreateSaveDirectories();
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(printed.empty());
    EXPECT_TRUE(std::filesystem::is_directory("save1/usb_csv"));
}

TEST(SdlAttributes, NoSyncSetsOnlyTheSwapControlToZero) {
    std::vector<stSdlAttribute> const synced = SdlAttributes(true, false);
    std::vector<stSdlAttribute> const unsynced = SdlAttributes(true, true);
    ASSERT_EQ(synced.size(), 8u);
    ASSERT_EQ(unsynced.size(), 8u);
    for (std::size_t i = 0; i < synced.size(); ++i) {
        // The swap control must be 1 when synced and 0 when not; each other attribute is compared
        // with its counterpart in the other list.
        bool const swap = synced[i].attribute == SDL_GL_SWAP_CONTROL;
        EXPECT_EQ(synced[i].value, swap ? 1 : unsynced[i].value) << synced[i].name;
        EXPECT_EQ(unsynced[i].value, swap ? 0 : synced[i].value) << synced[i].name;
    }
    EXPECT_EQ(std::string(unsynced.back().name), "SDL_GL_SWAP_CONTROL");
}

TEST(SdlAttributes, AnArgumentThatMerelyContainsFullAsksForAFullScreenMode) {
    // The match is on a substring: "--no-fullness" contains "full" and so counts as a full-screen
    // request.
    char const* args[] = {"./a.elf", "--no-fullness"};
    clCommandLine const options(2, args);
    // Full screen adds the top bit, 0x80000000, to the 0x2 that the windowed mode has as well.
    EXPECT_EQ(VideoModeFlags(options.isFullScreen()), 0x80000002u);
    EXPECT_EQ(VideoModeFlags(false), 0x2u);
}

TEST(SdlAttributes, TheDepthBufferIs16BitsWhenTheConfigurationAsksForIt) {
    // Index 4 is the depth size, as the name check below confirms, so reordering the attributes
    // breaks this test.
    EXPECT_EQ(SdlAttributes(true, false)[4].value, 16);
    EXPECT_EQ(SdlAttributes(false, false)[4].value, 24);
    EXPECT_EQ(std::string(SdlAttributes(true, false)[4].name), "SDL_GL_DEPTH_SIZE");
}

}  // namespace
