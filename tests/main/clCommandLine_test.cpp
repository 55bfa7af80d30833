/*
 * Checks how an argument array becomes option flags, a list of unrecognised arguments, a program
 * name and usage text. Parse puts a program name in front of the options under test, and the tests
 * then query the finished object. The program-name test builds clCommandLine directly, because it
 * has to choose the first entry itself or pass no array.
 */
#include "main/clCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The array dies when this returns, so the result stays usable only if the constructor keeps no
// pointer to the array itself. No null follows the last entry, unlike in main's argv, so parsing
// has to stop by count.
clCommandLine Parse(std::vector<char const*> args) {
    args.insert(args.begin(), "./a.elf");
    return clCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, NoOptionsMeansWindowedAndSynced) {
    clCommandLine const options = Parse({});
    EXPECT_FALSE(options.isFullScreen());
    EXPECT_FALSE(options.isNoSync());
    EXPECT_FALSE(options.isUsageWanted());
}

TEST(CommandLine, AnArgumentContainingAnOptionTextSelectsIt) {
    EXPECT_TRUE(Parse({"-full"}).isFullScreen());
    EXPECT_TRUE(Parse({"--fullscreen"}).isFullScreen());
    EXPECT_TRUE(Parse({"-nosync"}).isNoSync());
    EXPECT_TRUE(Parse({"-net"}).isNetwork());
    EXPECT_TRUE(Parse({"-h"}).isUsageWanted());
    EXPECT_TRUE(Parse({"-help"}).isUsageWanted());
}

TEST(CommandLine, TheFirstMatchingTextDecides) {
    // The argument holds both "-net" and "-h", but only the network option is set.
    clCommandLine const netAndHelp = Parse({"-net-h"});
    EXPECT_TRUE(netAndHelp.isNetwork());
    EXPECT_FALSE(netAndHelp.isUsageWanted());
}

TEST(CommandLine, ArgumentsWithoutADashAreIgnored) {
    clCommandLine const options = Parse({"full", "h", "nosync"});
    EXPECT_FALSE(options.isFullScreen());
    EXPECT_FALSE(options.isUsageWanted());
    EXPECT_FALSE(options.isNoSync());
}

TEST(CommandLine, ArgumentsThatSelectNoOptionAreListedInOrder) {
    clCommandLine const options = Parse({"-full", "-fast", "net", "-nosync", "--x"});
    // "net" is listed although "-net" is an option, since matching needs the dash.
    EXPECT_EQ((std::vector<std::string>{"-fast", "net", "--x"}), options.getUnknown());
    EXPECT_TRUE(options.isFullScreen());
    EXPECT_TRUE(options.isNoSync());
    EXPECT_TRUE(Parse({"-full", "-net", "-nosync", "-h"}).getUnknown().empty());
    EXPECT_EQ("[MAIN] unknown option \"-fast\" ignored", clCommandLine::UnknownLine("-fast"));
}

TEST(CommandLine, TheProgramNameIsTheFileNameOfTheFirstArgument) {
    char const* const paths[] = {"./a.elf", "/opt/game/a.elf", "a.elf"};
    for (char const* path : paths) {
        EXPECT_EQ("a.elf", clCommandLine(1, &path).getProgramName()) << path;
    }
    char const* const other = "bin/racer";
    EXPECT_EQ("racer", clCommandLine(1, &other).getProgramName());
    // With a count of 0 the null array must not be read, and the name falls back to "a.elf".
    EXPECT_EQ("a.elf", clCommandLine(0, nullptr).getProgramName()) << "no arguments at all";
}

TEST(CommandLine, UsageIsFourLines) {
    std::vector<std::string> const expected = {
        "./a.elf [OPTIONS]", "  -full : Full Screen Mode", "  -net  : Use Network",
        "  -nosync  : no sync v blank"};
    EXPECT_EQ(expected, clCommandLine::UsageLines());
}
