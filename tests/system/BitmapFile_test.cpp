/*
 * Checks an encoder that turns RGB bytes, top row first, into a whole bitmap file held in a
 * string. Header fields are read back through two little-endian helpers, pixel bytes are compared
 * literally, and a picture that cannot be encoded must give an empty string.
 */
#include "system/BitmapFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The inner cast to an unsigned byte matters where char is signed: the size 3133466 is stored as
// 1A D0 2F 00, and a sign-extended D0 would set all the higher bits.
std::uint32_t U32(std::string const& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

std::uint32_t U16(std::string const& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}

TEST(BitmapFile, AWindowSizedPictureHasTheCoreHeaderAndNoPadding) {
    std::vector<std::uint8_t> const rgb(1360u * 768u * 3u, 7);
    std::string const file = nsBitmapFile::Encode(1360, 768, rgb);
    // A row is 1360 x 3 = 4080 bytes, already a multiple of four, so the size is 4080 x 768 + 26.
    ASSERT_EQ(file.size(), 3133466u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(U32(file, 2), 3133466u);
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), 26u);
    EXPECT_EQ(U32(file, 14), 12u);
    EXPECT_EQ(U16(file, 18), 1360u);
    EXPECT_EQ(U16(file, 20), 768u);
    EXPECT_EQ(U16(file, 22), 1u);
    EXPECT_EQ(U16(file, 24), 24u);
}

TEST(BitmapFile, PixelsAreBlueGreenRedBottomRowFirstWithRowsPaddedToFourBytes) {
    // 2 x 2: bottom row red, green; top row blue, white. Rows of 6 bytes are padded to 8.
    std::vector<std::uint8_t> const rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::string const file = nsBitmapFile::Encode(2, 2, rgb);
    ASSERT_EQ(file.size(), 26u + 2u * 8u);
    // The explicit length keeps the zero bytes; without it the string would end at the first one.
    std::string const expected("\x00\x00\xff\x00\xff\x00\x00\x00"
                               "\xff\x00\x00\xff\xff\xff\x00\x00", 16);
    EXPECT_EQ(file.substr(26), expected);
}

TEST(BitmapFile, PicturesWithoutPixelsOrTooLargeForTheHeaderAreRefused) {
    std::vector<std::uint8_t> const rgb(3 * 4, 0);
    EXPECT_TRUE(nsBitmapFile::Encode(0, 4, rgb).empty());
    EXPECT_TRUE(nsBitmapFile::Encode(4, -1, rgb).empty());
    // One more than a 16-bit width field holds; the buffer is full size, so only the width can
    // cause the refusal.
    EXPECT_TRUE(nsBitmapFile::Encode(65536, 1, std::vector<std::uint8_t>(65536u * 3u)).empty());
    // Fewer bytes than the picture needs.
    EXPECT_TRUE(nsBitmapFile::Encode(2, 3, rgb).empty());
    EXPECT_FALSE(nsBitmapFile::Encode(1, 4, rgb).empty());
}

}  // namespace
