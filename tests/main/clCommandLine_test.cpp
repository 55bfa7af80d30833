#include "main/clCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

TEST(CommandLine, UsageIsFourLines) {
    std::vector<std::string> const expected = {
        "./a.elf [OPTIONS]", "  -full : Full Screen Mode", "  -net  : Use Network",
        "  -nosync  : no sync v blank"};
    EXPECT_EQ(expected, clCommandLine::UsageLines());
}
