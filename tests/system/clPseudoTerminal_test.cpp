// The pseudo-terminal an emulated board answers on.
#include "clPseudoTerminal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What a program started from this process sees as its open descriptors ("ls -l" of its own
// /proc/PID/fd: each entry with the file it names).
std::string DescriptorsOfAStartedProgram() {
    std::FILE* const pipe = popen("ls -l /proc/$$/fd", "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
}

// The game opens the slave side by its path; a program started beside the board (the game) holds
// neither side of the line, so that the line goes down with the board.
TEST(PseudoTerminal, AProgramStartedBesideTheBoardHoldsNeitherSideOfItsLine) {
    clPseudoTerminal line;
    ASSERT_TRUE(line.isOpen());
    ASSERT_GE(line.keptSlave(), 0);
    std::string const descriptors = DescriptorsOfAStartedProgram();
    ASSERT_NE(descriptors.find(" -> "), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("ptmx"), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find(line.slavePath()), std::string::npos) << descriptors;
}

}  // namespace
