/*
 * Tests how MAC address lines are parsed and how the checker decides that another machine uses the
 * cabinet's IP address. The fixture gives the checker a temporary directory with two save trees
 * and records its shell commands, so the tests play the probe script's part by writing the result
 * files themselves. Time passes only through update(), driven in whole reading intervals, and
 * readings count only while a clGame exists and the checker is not stopped.
 */
#include "network/clIPConflictChecker.h"

#include "game/clGame.h"
#include "network/clMacAddress.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

std::array<int, 6> const OWN_MAC = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};

// Fields are parsed as hexadecimal and cut to their low byte, so "abc" gives 0xbc and "-1" gives
// 0xff. An empty field counts as 0 except at the end, where it makes the line invalid. A trailing
// carriage return is accepted, and an invalid line leaves all six bytes 0.
TEST(clMacAddress, ReadsSixHexadecimalFieldsKeepingTheLowByteOfEach) {
    struct stCase {
        char const* line;
        bool valid;
        std::array<uint8_t, 6> bytes;
    };
    for (stCase const& c : {
             stCase{"00:1a:2b:3c:4d:5e", true, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
             stCase{"00:1A:2B:3C:4D:5E\r", true, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
             stCase{"abc:1:2:3:4:5", true, {0xbc, 1, 2, 3, 4, 5}},
             stCase{"-1:0:0:0:0:0", true, {0xff, 0, 0, 0, 0, 0}},
             stCase{"::::: 7", true, {0, 0, 0, 0, 0, 7}},
             stCase{"00:1a:2b:3c:4d", false, {}},
             stCase{"00:1a:2b:3c:4d:", false, {}},
             stCase{"x:1a:2b:3c:4d:5e", false, {}},
             stCase{"", false, {}},
         }) {
        clMacAddress const mac(c.line);
        EXPECT_EQ(mac.isValid(), c.valid) << c.line;
        EXPECT_EQ(mac.getAddress(), c.bytes) << c.line;
    }
}

class ConflictChecker : public ::testing::Test {
protected:
    // mkdir makes one level at a time, so each save directory has to come before its tmp
    // directory.
    void SetUp() override {
        for (char const* dir : {"/save0", "/save1", "/save0/tmp", "/save1/tmp", "/data"}) {
            ::mkdir((dir_.path() + dir).c_str(), 0755);
        }
    }
    // Tests create the game with a bare new and keep no pointer, so it is released here; otherwise
    // the next test would start with a play state.
    void TearDown() override { clGame::destroyInstance(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next step, replacing what the file held.
    void Write(char const* relative, std::string const& text) { std::ofstream(dir_.file(relative)) << text; }
    // A missing file reads as an empty string, just as an empty one does.
    std::string Read(char const* relative) {
        std::ifstream file(dir_.file(relative));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Passing false only skips writing the script; one written by an earlier call in the same test
    // stays.
    std::unique_ptr<clIPConflictChecker> Make(bool withScript = true) {
        if (withScript) {
            Write("data/arping.sh", "#!/bin/sh\n");
        }
        return std::make_unique<clIPConflictChecker>(
            true, clIPConflictChecker::stOwner{[] { return std::string("192.168.1.21"); }, [] { return OWN_MAC; }},
            dir_.path());
    }
    // One reading: 120 updates.
    static void Reading(clIPConflictChecker& checker) {
        for (int i = 0; i < clIPConflictChecker::READ_INTERVAL; ++i) {
            checker.update();
        }
    }

    // Both members outlive a checker local to a test body, so the commands its destructor issues
    // are still recorded.
    ScopedCommandRecorder recorder;
    TempDir dir_;
};

TEST_F(ConflictChecker, StartsTheProbeScriptAndEndsOnlyItsOwnProcessGroup) {
    Write("save0/tmp/arping.txt", "stale\n");
    { auto checker = Make(); }
    // The end command kills only if /proc still shows arping.sh under the stored pid, which
    // protects a process that has since taken over that number. The negative pid addresses the
    // whole process group.
    EXPECT_EQ(recorder.commands(),
              (std::vector<std::string>{
                  "su -c 'sh ./data/arping.sh ./save0/tmp/arping.txt ./save1/tmp/arping.txt&'",
                  "pid=$(cat ./save0/tmp/arping.pid 2>/dev/null) && grep -q arping.sh /proc/$pid/cmdline "
                  "2>/dev/null && sudo kill -- -$pid"}));
    EXPECT_EQ(Read("save0/tmp/arp_use.txt"), "1\n");
    EXPECT_EQ(Read("save1/tmp/arp_use.txt"), "1\n");
    EXPECT_EQ(Read("save0/tmp/arping.txt"), "") << "old results are removed";
}

TEST_F(ConflictChecker, AScriptThatIsMissingOrDoesNotStartMakesTheCheckUnavailable) {
    // This has to come before the calls with true, which leave the script in the directory.
    EXPECT_FALSE(Make(false)->isAvailable());
    EXPECT_TRUE(recorder.commands().empty());
    EXPECT_TRUE(Make(true)->isAvailable());
    // This recorder takes over from the fixture's and makes the start command fail.
    ScopedCommandRecorder failing(1);
    EXPECT_FALSE(Make(true)->isAvailable());
    EXPECT_EQ(failing.commands().size(), 1u) << "nothing to end when it never started";
}

// Lines are read up to the first that is no MAC address, so garbage in front hides a foreign
// address after it. Repeats of the own address are no conflict, and a last line without a newline
// still counts.
TEST_F(ConflictChecker, AResultFileShowsAConflictOnlyForAnotherMacBeforeAnyLineThatIsNone) {
    struct stCase {
        char const* text;
        bool conflict;
    };
    for (stCase const& c : {stCase{"00:1a:2b:3c:4d:5e\n", false}, stCase{"00:1a:2b:3c:4d:5e\n00:1A:2B:3C:4D:5E\n", false},
                            stCase{"00:1a:2b:3c:4d:5e\n00:1a:2b:3c:4d:5f\n", true},
                            stCase{"garbage\n00:1a:2b:3c:4d:5f\n", false}, stCase{"\n", false}, stCase{"", false},
                            stCase{"00:1a:2b:3c:4d:5f", true}}) {
        Write("save0/tmp/arping.txt", c.text);
        EXPECT_EQ(clIPConflictChecker::CheckConflict(dir_.file("save0/tmp/arping.txt"), OWN_MAC), c.conflict)
            << c.text;
    }
    EXPECT_FALSE(clIPConflictChecker::CheckConflict(dir_.file("save0/tmp/none.txt"), OWN_MAC));
}

TEST_F(ConflictChecker, AConflictIsConfirmedAtTheFourthReadingInARowAndOneOtherReadingRestartsTheCount) {
    new clGame();
    auto checker = Make();
    Write("save1/tmp/arping.txt", "00:1a:2b:3c:4d:5f\n");  // only the second file shows it
    for (int reading = 1; reading <= 3; ++reading) {
        Reading(*checker);
        EXPECT_FALSE(checker->isConflict()) << reading;
    }
    Reading(*checker);
    EXPECT_TRUE(checker->isConflict());

    // The clear answer needs four clear readings in a row as well.
    Write("save1/tmp/arping.txt", "00:1a:2b:3c:4d:5e\n");
    Reading(*checker);
    EXPECT_TRUE(checker->isConflict());
    Reading(*checker);
    Reading(*checker);
    EXPECT_TRUE(checker->isConflict());
    Reading(*checker);
    EXPECT_FALSE(checker->isConflict()) << "the fourth clear reading in a row confirms the clear";

    // Two conflict readings, one clear one: the count starts again.
    Write("save1/tmp/arping.txt", "00:1a:2b:3c:4d:5f\n");
    Reading(*checker);
    Reading(*checker);
    // An empty file counts as a clear reading. Were the count not restarted by it, the second
    // reading of the loop below would be the fourth conflict and already confirm it.
    Write("save1/tmp/arping.txt", "");
    Reading(*checker);
    Write("save1/tmp/arping.txt", "00:1a:2b:3c:4d:5f\n");
    for (int reading = 1; reading <= 3; ++reading) {
        Reading(*checker);
        EXPECT_FALSE(checker->isConflict()) << reading;
    }
    Reading(*checker);
    EXPECT_TRUE(checker->isConflict());

    checker->reset(0, false);
    EXPECT_TRUE(checker->isConflict()) << "reset with false leaves the answer";
    checker->stop();
    EXPECT_FALSE(checker->isConflict());
    EXPECT_EQ(Read("save0/tmp/arp_use.txt"), "0\n");
}

TEST_F(ConflictChecker, NothingIsReadWithoutAPlayStateOrWhileStopped) {
    auto checker = Make();
    // Written after Make(), because starting the checker removes old results.
    Write("save0/tmp/arping.txt", "00:1a:2b:3c:4d:5f\n");
    // Five readings are one more than a confirmation needs, so a false answer comes from the
    // missing play state and not from too short a wait.
    for (int reading = 0; reading < 5; ++reading) {
        Reading(*checker);
    }
    EXPECT_FALSE(checker->isConflict()) << "no play state";
    new clGame();
    checker->stop();
    for (int reading = 0; reading < 5; ++reading) {
        Reading(*checker);
    }
    EXPECT_FALSE(checker->isConflict()) << "stopped";
    // The result file written above is still in place, so four readings after the restart are
    // enough to confirm the conflict.
    checker->start();
    for (int reading = 0; reading < 4; ++reading) {
        Reading(*checker);
    }
    EXPECT_TRUE(checker->isConflict());
}

TEST_F(ConflictChecker, ResetWritesTheOwnAddressForTheScript) {
    auto checker = Make();
    // The address comes from the owner callback passed in Make() and goes to both save trees,
    // ended by a newline.
    checker->reset(0, true);
    EXPECT_EQ(Read("save0/tmp/arp_ip.txt"), "192.168.1.21\n");
    EXPECT_EQ(Read("save1/tmp/arp_ip.txt"), "192.168.1.21\n");
}

}  // namespace
