/*
 * Checks PrintFormatApply, which turns one printf conversion at a time into stream state. Each
 * call writes the literal text before the next conversion, sets the stream's flags, width and
 * precision for it, and returns the position after it; the caller then streams the value itself.
 * Because the state lives in the stream, some of it carries over to later values, and several
 * tests pin where the output therefore differs from printf.
 */
#include "common/PrintFormat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Formats the values with the calling convention of PrintFormatApply.
template <typename... Values>
std::string Format(char const* format, Values const&... values) {
    // The fold over the comma runs from left to right, so each value is streamed right after its
    // own conversion has been applied. What follows the last conversion is written as it stands,
    // without another call.
    std::ostringstream stream;
    char const* p = format;
    ((p = PrintFormatApply(stream, p), stream << values), ...);
    stream << p;
    return stream.str();
}

TEST(PrintFormatApply, ZeroPaddedFieldsOfADate) {
    EXPECT_EQ("2010-07-03", Format("%04d-%02d-%02d", 2010, 7, 3));
}

TEST(PrintFormatApply, WidthAlignsInternallyBetweenSignAndDigits) {
    // The padding goes between sign and digits, where printf would give "  -42".
    EXPECT_EQ("-  42", Format("%5d", -42));
    EXPECT_EQ("-0042", Format("%05d", -42));
    EXPECT_EQ("[   42]", Format("[%5d]", 42));
}

TEST(PrintFormatApply, LeftAlignmentFillsWithTheStreamsCurrentFill) {
    EXPECT_EQ("42   |", Format("%-5d|", 42));
    // After a zero-filled conversion the stream's fill is '0', and a left-aligned one keeps it.
    EXPECT_EQ("07|42000|", Format("%02d|%-5d|", 7, 42));
}

TEST(PrintFormatApply, BaseAndCaseConversions) {
    EXPECT_EQ("ff", Format("%x", 255));
    EXPECT_EQ("FF", Format("%X", 255));
    EXPECT_EQ("0x1f", Format("%#x", 31));
    EXPECT_EQ("17", Format("%o", 15));
    EXPECT_EQ("+5", Format("%+d", 5));
}

TEST(PrintFormatApply, ManipulatorsStayForLaterValues) {
    // Upper case and hex from "%X" carry over to a later "%d" only for what "%d" does not reset.
    EXPECT_EQ("FF 255 AB", Format("%X %d %x", 255, 255, 171));
    // The plus sign stays on for the second value, where printf would print "+1 2".
    EXPECT_EQ("+1 +2", Format("%+d %d", 1, 2));
}

TEST(PrintFormatApply, PrecisionAndNotation) {
    EXPECT_EQ("3.142", Format("%.3f", 3.14159));
    EXPECT_EQ("1.50E+03", Format("%.2E", 1500.0));
    EXPECT_EQ("2.50", Format("%.2lf", 2.5));
}

TEST(PrintFormatApply, StringsAndLiteralPercentSigns) {
    EXPECT_EQ("100% of abc", Format("100%% of %s", "abc"));
    EXPECT_EQ("50% of x", Format("%d%% of %s", 50, "x"));
}

TEST(PrintFormatApply, UnknownLetterIsLeftInTheRest) {
    // The percent sign is consumed but the letter is not, so it appears after the value.
    EXPECT_EQ("7D", Format("%D", 7));
}

TEST(PrintFormatApply, LiteralOnlyFormatReturnsItsEnd) {
    std::ostringstream stream;
    char const* const format = "no conversions";
    char const* const rest = PrintFormatApply(stream, format);
    EXPECT_EQ("no conversions", stream.str());
    EXPECT_EQ(format + 14, rest);
    EXPECT_EQ('\0', *rest);
}

TEST(PrintFormatApply, FormatEndingInsideAConversionStopsAtItsEnd) {
    // The formats end after the percent sign, in the flags, at the precision point and after a
    // length letter. In each case the scan has to stop on the NUL, not step past it.
    for (char const* format : {"abc%", "abc%-0", "abc%08.", "abc%5l"}) {
        std::ostringstream stream;
        char const* const rest = PrintFormatApply(stream, format);
        EXPECT_EQ("abc", stream.str()) << format;
        EXPECT_EQ('\0', *rest) << format;
    }
}

TEST(PrintFormatApply, OverlongWidthDoesNotOverflow) {
    std::ostringstream stream;
    char const* const rest = PrintFormatApply(stream, "%99999999999999999999d!");
    EXPECT_EQ(std::string("!"), rest);
    // No value has been streamed, so the width is still set. It must be positive although the
    // digits exceed the range of an int.
    EXPECT_GT(stream.width(), 0);
}

TEST(PrintFormatApply, WideFormatBehavesAsTheNarrowOne) {
    std::wostringstream stream;
    wchar_t const* p = PrintFormatApply(stream, L"%04d%%/%x");
    stream << 12;
    // This second call turns "%%/" into "%/" before it reaches "%x". The width of 4 was used up by
    // the 12, so 255 comes out as "ff" without padding.
    p = PrintFormatApply(stream, p);
    stream << 255;
    stream << p;
    EXPECT_EQ(L"0012%/ff", stream.str());
}

}  // namespace
