// The headless race program's command line: every refused argument is named with what is
// accepted, and the program ends with a status saying why.

#include "support/TempDir.h"
#include "toolkit/BuildPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The status also stays -1 when the pipe cannot be opened. No test expects -1, so such a run fails
// its status check.
struct stRun {
    int status = -1;     // exit status; -1 when it did not exit
    std::string output;  // standard output and error together
};

// Runs the program through the shell, collects what it prints until it closes its output, then
// takes the exit status.
stRun RunProgram(std::vector<std::string> const& arguments) {
    std::string command = HEADLESS_RACE_PROGRAM;
    for (std::string const& argument : arguments) {
        // Single quotes make the shell pass spaces and special characters through unchanged, so an
        // argument must not contain a single quote itself.
        command += " '" + argument + "'";
    }
    // popen in read mode captures standard output only; the redirection brings the error messages
    // into the same pipe.
    command += " 2>&1";
    stRun run;
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t n = 0;
    // Reading to the end before pclose keeps the program from blocking on a full pipe or losing
    // its reader while it still prints.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    int const status = pclose(pipe);
    // pclose returns a wait status, not the exit code, and WEXITSTATUS has a meaning only when
    // WIFEXITED is true.
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

TEST(HeadlessRaceProgram, RefusedArgumentsAreNamedWithWhatIsAccepted) {
    TempDir dir;
    // Eight --cpu options, one more than the seven accepted.
    std::vector<std::string> const eightCpus = {"--city", "chicago", "--cpu", "--cpu", "--cpu", "--cpu",
                                                "--cpu",  "--cpu",   "--cpu", "--cpu"};
    struct stCase {
        char const* name;
        std::vector<std::string> arguments;
        // 2 for refused arguments, including a trail that cannot be read; 1 for a record that
        // cannot be written; 0 for the usage.
        int status;
        std::vector<std::string> said;
    };
    stCase const cases[] = {
        {"an unknown city", {"--city", "paris"}, 2, {"--city paris", "chicago, london, sanfrancisco and newyork"}},
        {"a car beyond 8", {"--city", "chicago", "--car", "9"}, 2, {"--car 9", "1 to 8"}},
        {"seconds that are no number", {"--city", "london", "--seconds", "abc"}, 2, {"--seconds abc", "1 to 3600"}},
        {"an eighth opponent", eightCpus, 2, {"--cpu", "eighth", "at most 7"}},
        {"an option without its value", {"--city"}, 2, {"--city: needs a value"}},
        {"an unknown option", {"--city", "chicago", "--laps", "3"}, 2, {"--laps", "not an option"}},
        {"no city", {"--seconds", "5"}, 2, {"--city is needed"}},
        {"a trail that cannot be read", {"--city", "chicago", "--trail", dir.file("none.bin")}, 2,
         {dir.file("none.bin"), "No such file or directory"}},
        {"a record that cannot be written", {"--city", "chicago", "--record", dir.file("no/such/dir/run.bin")}, 1,
         {dir.file("no/such/dir/run.bin"), "cannot be written"}},
        {"the usage asked for", {"--help"}, 0, {"usage: headless_race --city"}},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        stRun const run = RunProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        // Each text is looked for on its own, so the wording between them may change freely.
        for (std::string const& text : c.said) {
            EXPECT_NE(run.output.find(text), std::string::npos) << "\"" << text << "\" in:\n" << run.output;
        }
        // This holds for --help too, where status 0 alone would not show that no race was run.
        EXPECT_EQ(run.output.find("steps:"), std::string::npos) << "no race is run";
    }
}

TEST(HeadlessRaceProgram, ATrailThatIsNotATrailFileIsRefusedWithTheReason) {
    TempDir dir;
    std::string const path = dir.file("short.bin");
    FILE* const file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a trail", file);
    // Closing flushes the buffered text, so the program started next finds it in the file.
    std::fclose(file);
    stRun const run = RunProgram({"--city", "chicago", "--trail", path});
    EXPECT_EQ(run.status, 2) << run.output;
    // The expected text stops after the colon, which leaves the wording of the reason open.
    EXPECT_NE(run.output.find("--trail " + path + ": not a trail to race: "), std::string::npos) << run.output;
}

}  // namespace
