/*
 * Checks how level readings become event counts and how the end of a sequence turns them into one
 * log line. A fall to 0 adds to both the sequence's counts and the run's totals; endSequence then
 * clears the counts and leaves the totals. The log path is relative, so the tests that end a
 * sequence first enter a temporary directory.
 */
#include "system/clStrDeviceLogger.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

clDateTime const kStart(2024, 3, 5, 7, 8, 9, 0, 0);
clDateTime const kEnd(2024, 11, 25, 17, 4, 30, 0, 0);

std::string ReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StrDeviceLogger, TheLogIsNamedAfterTheStartOfTheRun) {
    clStrDeviceLogger const log(kStart);
    EXPECT_EQ(log.getPath(), "save0/tmp/str_device_log_" + kStart.toString() + ".log");
    EXPECT_EQ(log.getSequenceName(), "initialize sequence");
}

TEST(StrDeviceLogger, ALevelCountsWhenItFallsBackToZero) {
    clStrDeviceLogger log(kStart);
    // 2 then 0: one event of level 2; 7 counts as level 4; a level that changes without falling to
    // 0 counts nothing by itself; 1 then 0 counts level 1.
    for (int level : {0, 2, 2, 0, 7, 0, 3, 1, 0, 0}) {
        log.observeLevel(level);
    }
    // Slot n holds level n + 1. The 3 drops to 1 before reaching 0, so slot 2 stays 0 and that
    // fall goes to level 1.
    EXPECT_EQ(log.getCounts(), (std::array<std::int32_t, 4>{1, 1, 0, 1}));
    EXPECT_EQ(log.getTotals(), (std::array<std::int32_t, 4>{1, 1, 0, 1}));
    EXPECT_EQ(log.getLastLevel(), 0);
}

TEST(StrDeviceLogger, ASequenceEndAppendsItsLineAndStartsTheNextSequenceFromZero) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());
    boost::filesystem::create_directories("save0/tmp");
    clStrDeviceLogger log(kStart);
    log.setSequenceName("12clSeqStandby");
    log.observeLevel(2);
    log.observeLevel(0);
    EXPECT_TRUE(log.endSequence(kEnd));
    EXPECT_EQ(log.getCounts(), (std::array<std::int32_t, 4>{0, 0, 0, 0}));

    // A sequence without events writes nothing.
    log.setSequenceName("9clSeqRace");
    EXPECT_EQ(log.formatLine(kEnd), "");
    EXPECT_TRUE(log.endSequence(kEnd));

    log.observeLevel(2);
    log.observeLevel(0);
    log.observeLevel(1);
    log.observeLevel(0);
    EXPECT_TRUE(log.endSequence(kEnd));
    // Each field gives ON or OFF, the sequence's count and the run's total: level 2 fires once per
    // sequence, hence ON/1/1, then ON/1/2. The name set before the empty end still labels the
    // later line, and minute 4 is not padded.
    EXPECT_EQ(ReadAll(log.getPath()),
              "2024/11/25/17:4:30 12clSeqStandby OFF/0/0 ON/1/1 OFF/0/0 OFF/0/0\n"
              "2024/11/25/17:4:30 9clSeqRace ON/1/1 ON/1/2 OFF/0/0 OFF/0/0\n");
}

TEST(StrDeviceLogger, ALineThatCannotBeWrittenIsReportedAndTheCountsStillClear) {
    TempDir dir;
    ScopedWorkingDirectory const cwd(dir.path());  // no save0/tmp here
    clStrDeviceLogger log(kStart);
    log.observeLevel(3);
    log.observeLevel(0);
    EXPECT_FALSE(log.endSequence(kEnd));
    EXPECT_EQ(log.getCounts(), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    // The event survives in the totals although its line was lost.
    EXPECT_EQ(log.getTotals(), (std::array<std::int32_t, 4>{0, 0, 1, 0}));
}

}  // namespace
