/*
 * Tests how command texts reach the shell, or do not. Execute hands a command to the current
 * runner, which a recorder can replace for a scope. The shell runner runs it only when
 * GAME_CABINET is exactly 1, and otherwise prints it and returns 0. The variable belongs to the
 * whole process, so the tests that set it also clear it.
 */
#include "common/clCommandRunner.h"
#include "support/RecordingCommandRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CommandRunner, ARecordingRunnerSeesTheExactCommandText) {
    // The 3 is the status the recorder answers with, so getting it back shows that the result is
    // passed through.
    ScopedCommandRecorder recorder(3);
    EXPECT_EQ(3, clCommandRunner::Execute("su -c 'hwclock --hctosys'"));
    EXPECT_EQ(std::vector<std::string>{"su -c 'hwclock --hctosys'"}, recorder.commands());
}

TEST(CommandRunner, OffACabinetTheShellRunnerRunsNothing) {
    ::unsetenv("GAME_CABINET");
    // An assert, so that the test stops before a command could really run.
    ASSERT_FALSE(clCommandRunner::IsCabinet());
    clShellCommandRunner runner;
    // Were this run, the command would fail with 7.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, runner.Run("exit 7"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("exit 7"));
}

TEST(CommandRunner, OffACabinetEachCommandIsOneLogLineWithoutLineBreakCharacters) {
    ::unsetenv("GAME_CABINET");
    clShellCommandRunner runner;
    struct stCase {
        char const* command;
        char const* line;
    };
    stCase const cases[] = {
        {"su -c 'hwclock --hctosys'", "[CMD] not a cabinet, skipped: su -c 'hwclock --hctosys'\n"},
        {"sudo route del default\nsudo route add default gw 192.168.1.1 \n",
         "[CMD] not a cabinet, skipped: sudo route del default; sudo route add default gw 192.168.1.1 \n"},
        {"sync\n\n", "[CMD] not a cabinet, skipped: sync\n"},
    };
    // A line break between two commands becomes "; " and those at the end are dropped, so
    // "sync\n\n" is logged as sync.
    for (stCase const& c : cases) {
        testing::internal::CaptureStdout();
        runner.Run(c.command);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST(CommandRunner, OnACabinetTheShellRunnerRunsTheCommand) {
    ::setenv("GAME_CABINET", "1", 1);
    clShellCommandRunner runner;
    int const status = runner.Run("exit 7");
    ::unsetenv("GAME_CABINET");
    // The variable is already cleared here, so a failed assert cannot leave it set for later
    // tests. The status is in the form wait gives, where exit code 7 is not plain 7.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(7, WEXITSTATUS(status));
}

TEST(CommandRunner, OnlyTheExactValueOneDeclaresACabinet) {
    // The value 11 shows that starting with 1 is not enough, and the empty string that being set
    // is not.
    for (char const* value : {"0", "yes", "11", ""}) {
        ::setenv("GAME_CABINET", value, 1);
        EXPECT_FALSE(clCommandRunner::IsCabinet()) << value;
    }
    ::unsetenv("GAME_CABINET");
}
