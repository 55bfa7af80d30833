/*
 * Checks that making a TempDir removes directories left by processes that have ended, and that its
 * own goes with the object. The owner is told from the process id in the directory name, so the
 * helpers build such names for a dead process and for the running one.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

// A process id that no running process holds: a child that has ended and been reaped.
pid_t goneProcess() {
    pid_t const child = ::fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test program.
    if (child == 0) ::_exit(0);
    // The wait matters: until it is reaped, an ended child still holds its process id.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

fs::path leftDirectory(pid_t const owner, std::string const& tail) {
    fs::path const path = fs::temp_directory_path() / ("game-test-p" + std::to_string(owner) + "-" + tail);
    fs::create_directories(path / "save0");
    std::ofstream(path.string() + "/save0/left.bin") << "left by a killed case";
    return path;
}

}  // namespace

TEST(TempDirLeftovers, ADirectoryOfAProcessThatIsGoneIsRemovedWhenTheNextOneIsMade) {
    fs::path const left = leftDirectory(goneProcess(), "dead-case");

    TempDir const fresh;

    EXPECT_FALSE(fs::exists(left)) << left;
    EXPECT_TRUE(fs::is_directory(fresh.path()));
}

TEST(TempDirLeftovers, ADirectoryOfARunningProcessAndOtherNamesAreKept) {
    fs::path const running = leftDirectory(::getpid(), "running-case");
    // Has the common prefix but no number after the p, so it names no owner.
    fs::path const foreign = fs::temp_directory_path() / "game-test-pnot-a-pid";
    fs::create_directories(foreign);

    { TempDir const fresh; }

    EXPECT_TRUE(fs::exists(running / "save0/left.bin"));
    EXPECT_TRUE(fs::exists(foreign));
    fs::remove_all(running);
    fs::remove_all(foreign);
}

TEST(TempDirLeftovers, TheDirectoryAndEverythingInItGoWithTheObject) {
    // Declared outside the block so that the name outlives the object.
    std::string path;
    {
        TempDir const dir;
        path = dir.path();
        std::ofstream(dir.file("a.txt")) << "x";
        EXPECT_NE(fs::path(path).filename().string().find("game-test-p" + std::to_string(::getpid()) + "-"),
                  std::string::npos);
    }
    EXPECT_FALSE(fs::exists(path));
}
