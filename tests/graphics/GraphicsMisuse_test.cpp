// Refused graphics calls leave a trace in every build, once per kind.
#include "graphics/GraphicsMisuse.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A newline at the very end of the text adds no empty last line, since std::getline then fails at
// once.
std::vector<std::string> Lines(std::string const& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST(GraphicsMisuse, EachKindOfRefusedCallIsSaidOnceHoweverOftenItRepeats) {
    ::testing::internal::CaptureStderr();
    // The two kinds alternate, so a reporter that remembered just its latest message would print
    // 120 lines in this loop instead of two.
    for (int frame = 0; frame < 60; ++frame) {
        ReportGraphicsMisuse("a test's push beyond the last level");
        ReportGraphicsMisuse("a test's pop without a push");
    }
    ReportGraphicsMisuse("a test's push beyond the last level");
    std::vector<std::string> const expected = {
        "[GRAPHICS] refused: a test's push beyond the last level",
        "[GRAPHICS] refused: a test's pop without a push",
    };
    EXPECT_EQ(expected, Lines(::testing::internal::GetCapturedStderr()));
}
