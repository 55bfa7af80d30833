/*
 * Pins GenerateCheckSum to CRC-16/ARC through known values, the empty range, the zero result over
 * data followed by its own checksum, and the 16-bit range of the int it returns.
 */
#include "common/CheckSum.h"

#include <gtest/gtest.h>

#include <string>

TEST(CheckSum, PublishedCheckValuesOfCrc16Arc) {
    struct Case {
        std::string text;
        int expected;
    };
    // The CRC starts from 0, so neither an empty text nor zero bytes move it. The text with NULs
    // needs the explicit length 3, or the string would end at the first one.
    Case const cases[] = {
        {"123456789", 0xBB3D},
        {"abc", 0x9738},
        {"", 0},
        {std::string("\0\0\0", 3), 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.expected, GenerateCheckSum(c.text.data(), static_cast<unsigned int>(c.text.size())))
            << "text of " << c.text.size() << " bytes";
    }
}

TEST(CheckSum, EmptyRangeReadsNothing) {
    EXPECT_EQ(0, GenerateCheckSum(nullptr, 0));
}

TEST(CheckSum, RangeEndingInItsOwnChecksumLowByteFirstGivesZero) {
    std::string data = "save body \x80\xff with high bytes";
    int const crc = GenerateCheckSum(data.data(), static_cast<unsigned int>(data.size()));
    data.push_back(static_cast<char>(crc & 0xFF));
    data.push_back(static_cast<char>((crc >> 8) & 0xFF));
    EXPECT_EQ(0, GenerateCheckSum(data.data(), static_cast<unsigned int>(data.size())));
}

TEST(CheckSum, StaysWithinSixteenBits) {
    std::string data(1000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // 37 is odd, so the first 256 positions already produce each byte value once.
        data[i] = static_cast<char>(i * 37);
    }
    int const crc = GenerateCheckSum(data.data(), static_cast<unsigned int>(data.size()));
    EXPECT_GE(crc, 0);
    EXPECT_LE(crc, 0xFFFF);
}
