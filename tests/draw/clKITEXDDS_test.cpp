/*
 * Feeds DDS files built in memory to the parser and checks what it reads from the header, the
 * sizes it works out and the input it refuses. The writer supplies well-formed bytes, and for the
 * odd cases single header fields are overwritten at their offset in the file or the end is cut
 * off. The header takes 128 bytes and the pixel data follows, face by face with all levels of
 * each. No window is opened; the GL names serve as constants.
 */
#include "draw/clKITEXDDS.h"

#include "toolkit/DdsWriter.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

using nsToolkit::enDDSFormat;

namespace {

enDDSError Parse(clKITEXDDS& image, std::string const& bytes) {
    return image.parse(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Writes the value lowest byte first, as DDS stores its numbers: 0x200 becomes 00 02 00 00. The
// four bytes at the offset must already exist, as the string is not made longer.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

// A gradient whose alpha, each fourth byte, is set to 255 throughout.
nsToolkit::stImage Opaque(int w, int h) {
    nsToolkit::stImage image = nsToolkit::GradientImage(w, h);
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

}  // namespace

TEST(DDSImage, EveryWrittenFormatIsClassifiedAsTheTablesSay) {
    struct stCase {
        enDDSFormat format;
        int32_t kind;
        // 1 where the format can be drawn without blending. The cases share one gradient picture
        // with partial alpha, so the answer comes from the format and not from the pixels. RGBA8
        // is left out because there the pixels do decide.
        uint8_t noBlend;
        GLenum glFormat;
    };
    stCase const cases[] = {
        {enDDSFormat::RGB8, 0, 1, GL_RGB},
        {enDDSFormat::RGB565, 7, 1, GL_RGB},
        {enDDSFormat::RGBA5551, 8, 1, GL_RGBA},
        {enDDSFormat::RGBA4444, 9, 0, GL_RGBA},
        {enDDSFormat::RGB332, 10, 1, GL_RGB},
        {enDDSFormat::DXT1, 3, 1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {enDDSFormat::DXT1A, 4, 1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {enDDSFormat::DXT3, 5, 1, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        {enDDSFormat::DXT5, 6, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    for (auto const& c : cases) {
        std::string const bytes = nsToolkit::WriteDDS(c.format, nsToolkit::GradientImage(16, 8), true);
        clKITEXDDS image;
        ASSERT_EQ(enDDSError::NONE, Parse(image, bytes)) << static_cast<int>(c.format);
        EXPECT_EQ(c.kind, image.kind) << static_cast<int>(c.format);
        EXPECT_EQ(c.noBlend, image.noBlend) << static_cast<int>(c.format);
        EXPECT_EQ(c.glFormat, image.colorData().format);
        EXPECT_EQ(16, image.width);
        EXPECT_EQ(8, image.height);
        // 16×8, 8×4, 4×2, 2×1 and 1×1: the shorter side stays at 1 until the longer one gets
        // there.
        EXPECT_EQ(5, image.mipCount);
        EXPECT_EQ(0, image.cubeMap);
    }
}

TEST(DDSImage, RgbaNoBlendFollowsWhetherAnyAlphaLiesBetweenOffAndOn) {
    clKITEXDDS image;
    ASSERT_EQ(enDDSError::NONE, Parse(image, nsToolkit::WriteDDS(enDDSFormat::RGBA8, nsToolkit::GradientImage(8, 8), false)));
    EXPECT_EQ(1, image.kind);
    EXPECT_EQ(0, image.noBlend) << "gradient alpha";
    // The same object is parsed again, so the second result must replace the first one completely.
    ASSERT_EQ(enDDSError::NONE,
              Parse(image, nsToolkit::WriteDDS(enDDSFormat::RGBA8, nsToolkit::CheckerImage(8, 8, 2), false)));
    EXPECT_EQ(1, image.noBlend) << "alpha only 0 or 255";
}

TEST(DDSImage, UnknownCodesAndMasksAreRgbaWithBlending) {
    std::string bytes = nsToolkit::WriteDDS(enDDSFormat::DXT1, Opaque(8, 8), false);
    // Offset 84 holds the four-character code that names the compression.
    bytes.replace(84, 4, "ATI2");
    // An unknown code is read as four bytes a pixel, which needs 256 bytes for 8×8. The DXT1 data
    // has 32, so without the added bytes the file would be refused as truncated.
    bytes.resize(128 + 8 * 8 * 4);
    clKITEXDDS image;
    ASSERT_EQ(enDDSError::NONE, Parse(image, bytes));
    EXPECT_EQ(1, image.kind);
    EXPECT_EQ(0, image.noBlend);

    // With the usual masks this checker picture gives noBlend 1, as in the test above, so the 0
    // below is due to the changed masks.
    std::string masks = nsToolkit::WriteDDS(enDDSFormat::RGBA8, nsToolkit::CheckerImage(8, 8, 2), false);
    // The red mask lies at offset 92 and the blue one at 100.
    Put32(masks, 92, 0xFF);  // blue-first masks: no row of the table
    Put32(masks, 100, 0xFF0000);
    ASSERT_EQ(enDDSError::NONE, Parse(image, masks));
    EXPECT_EQ(1, image.kind);
    EXPECT_EQ(0, image.noBlend) << "no alpha scan outside the table's row";
}

TEST(DDSImage, MipCountIsReadOnlyWhenFlagged) {
    nsToolkit::stDDSImages images;
    images.faces = {{Opaque(8, 8)}};
    images.writeMipCount = false;
    std::string bytes = nsToolkit::WriteDDS(enDDSFormat::DXT1, images);
    // Were the 4 believed, the levels would need 32 + 8 + 8 + 8 bytes while the file holds 32, and
    // parsing would fail.
    Put32(bytes, 28, 4);  // a count without the flag
    clKITEXDDS image;
    ASSERT_EQ(enDDSError::NONE, Parse(image, bytes));
    EXPECT_EQ(1, image.mipCount);
}

TEST(DDSImage, SmallCompressedLevelsTakeWholeBlocks) {
    clKITEXDDS image;
    ASSERT_EQ(enDDSError::NONE, Parse(image, nsToolkit::WriteDDS(enDDSFormat::DXT1, Opaque(4, 4), true)));
    EXPECT_EQ(3, image.mipCount);
    // DXT1 stores blocks of 4×4 pixels in 8 bytes, and a smaller level still takes one block. The
    // three levels 4×4, 2×2 and 1×1 thus come to 24 bytes.
    EXPECT_EQ(8u, image.levelSize(1)) << "2×2";
    EXPECT_EQ(8u, image.levelSize(2)) << "1×1";
    EXPECT_EQ(24u, image.faceSize());
    ASSERT_EQ(enDDSError::NONE, Parse(image, nsToolkit::WriteDDS(enDDSFormat::DXT5, Opaque(1, 1), false)));
    EXPECT_EQ(16u, image.levelSize(0));
}

TEST(DDSImage, CubeMapHoldsSixFacesOfAllLevels) {
    nsToolkit::stDDSImages images;
    images.cubeMap = true;
    for (int f = 0; f < 6; ++f) {
        images.faces.push_back(nsToolkit::MipChain(Opaque(8, 8)));
    }
    std::string const bytes = nsToolkit::WriteDDS(enDDSFormat::DXT5, images);
    clKITEXDDS image;
    ASSERT_EQ(enDDSError::NONE, Parse(image, bytes));
    EXPECT_EQ(1, image.cubeMap);
    EXPECT_EQ(6, image.faceCount());
    // DXT5 takes 16 bytes a block: four blocks for 8×8, then one each for 4×4, 2×2 and 1×1, 112 in
    // all. With the header, six faces make a file of 800 bytes.
    EXPECT_EQ(64u + 16 + 16 + 16, image.faceSize());
    EXPECT_EQ(128 + 6 * image.faceSize(), bytes.size());
}

TEST(DDSImage, HeadersPromisingMoreThanTheFileHoldsAreRefused) {
    for (enDDSFormat const format : {enDDSFormat::RGB8, enDDSFormat::RGBA8, enDDSFormat::RGB565, enDDSFormat::RGB332,
                                     enDDSFormat::DXT1, enDDSFormat::DXT5}) {
        std::string const bytes = nsToolkit::WriteDDS(format, Opaque(8, 4), true);
        clKITEXDDS image;
        EXPECT_EQ(enDDSError::NONE, Parse(image, bytes));
        // The sizes must match to the byte: one byte less than the header promises is already too
        // little.
        EXPECT_EQ(enDDSError::TRUNCATED_DATA, Parse(image, bytes.substr(0, bytes.size() - 1)))
            << static_cast<int>(format);
        EXPECT_EQ(enDDSError::TRUNCATED_HEADER, Parse(image, bytes.substr(0, 127)));
    }
    std::string bytes = nsToolkit::WriteDDS(enDDSFormat::DXT1, Opaque(8, 8), false);
    struct stCase {
        size_t at;
        uint32_t value;
        enDDSError error;
    };
    // Offsets 12 and 16 are height and width, 28 the mip count and 112 the cube map flags. A width
    // of 0x40000000 at height 8 needs 2 rows of 0x10000000 blocks at 8 bytes, exactly 2^32, which
    // 32 bits would hold as 0. An 8×8 picture has four levels at most, so 5 is refused, and flag
    // 0x200 promises six faces where the file has one.
    stCase const cases[] = {
        {12, 0, enDDSError::BAD_SIZE},           {16, 0xFFFFFFFFu, enDDSError::BAD_SIZE},
        {16, 0x40000000u, enDDSError::BAD_SIZE}, {12, 4096, enDDSError::TRUNCATED_DATA},
        {28, 5, enDDSError::BAD_MIP_COUNT},      {112, 0x200, enDDSError::TRUNCATED_DATA},
    };
    for (auto const& c : cases) {
        // Each case starts from the intact bytes, so one broken field is tested at a time.
        std::string broken = bytes;
        Put32(broken, c.at, c.value);
        clKITEXDDS image;
        EXPECT_EQ(c.error, Parse(image, broken)) << "field " << c.at;
    }
    clKITEXDDS image;
    // No data at all is answered like a header that is too short, even with a null pointer.
    EXPECT_EQ(enDDSError::TRUNCATED_HEADER, image.parse(nullptr, 0));
}
