/*
 * Runs the texture table against a real GL context: DDS images are written to a temporary
 * directory, acquired by name, and judged by what GL reports or reads back. The fixture makes a
 * new table for each test and destroys it afterwards, so slot numbers and counts start from an
 * empty table. The helpers query GL directly and leave texture 0 bound on the unit they used, so a
 * test about bindings has to query them itself. Later tests turn to the table's rules: sharing by
 * file name, reference counts, refusal of bad files, and the state an upload must leave behind.
 */
#include "common/clFileCacheLookup.h"
#include "draw/clKITEXDDS.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"

#include "graphics/GLExtensions.h"
#include "graphics/clRenderState.h"
#include "support/GLTestWindow.h"
#include "support/ScopedServicingApplication.h"
#include "support/TempDir.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ExampleFiles.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <GL/glew.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using nsToolkit::enDDSFormat;
using nsToolkit::stImage;

namespace {

// Binary mode keeps newline bytes inside pixel data unchanged, and truncation means a second write
// to the same path leaves no tail of a longer older file. The parent directory must already exist.
void WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Level 0 of a texture (or one cube face) read back as 8-bit RGBA.
std::vector<uint8_t> ReadBack(GLuint texture, GLenum target, GLenum face, int level, int w, int h) {
    // The caller passes the size of the level it asks for, not that of level 0: GL writes the
    // whole level into this buffer whatever w and h say.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glBindTexture(target, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // For a 2-D texture face equals target. For a cube map they differ, because the texture is
    // bound as a cube map but its images can only be read one face at a time.
    glGetTexImage(face, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(target, 0);
    return pixels;
}

// Absolute differences between 8-bit channel values, so both fields lie between 0 and 255.
struct stError {
    double mean = 0.0;
    int max = 0;
};

// The length of decoded sets how much is compared, so source must hold at least as many bytes in
// the same RGBA order, and decoded must not be empty.
stError Compare(stImage const& source, std::vector<uint8_t> const& decoded, bool withAlpha) {
    stError error;
    long total = 0;
    int channels = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        // Byte 3 of each texel is alpha. Skipping it here also keeps it out of the channel count.
        if (!withAlpha && i % 4 == 3) {
            continue;
        }
        int const d = std::abs(static_cast<int>(decoded[i]) - static_cast<int>(source.rgba[i]));
        total += d;
        error.max = std::max(error.max, d);
        ++channels;
    }
    // Divides by the channels really compared: two texels without alpha give 6, not 8, so the
    // skipped bytes cannot flatter the mean.
    error.mean = static_cast<double>(total) / channels;
    return error;
}

// Suits parameters that are a single integer, since GL writes its answer into one GLint. The
// texture is bound on whichever unit is active.
GLint TexParameter(GLuint texture, GLenum target, GLenum name) {
    GLint value = 0;
    glBindTexture(target, texture);
    glGetTexParameteriv(target, name, &value);
    glBindTexture(target, 0);
    return value;
}

// The level-of-detail bias of a texture unit (GL_TEXTURE_FILTER_CONTROL); unit 0 is active again
// afterwards.
GLfloat UnitBias(GLenum unit) {
    // Starts at a value no test expects (they look for 0 and -2), so a query that writes nothing
    // cannot pass as a result.
    GLfloat bias = 1.0f;
    glActiveTexture(unit);
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, &bias);
    glActiveTexture(GL_TEXTURE0);
    return bias;
}

// The bias belongs to the unit and outlives any texture bound there, so a test that checks it has
// to set a known value first.
void SetUnitBias(GLenum unit, GLfloat bias) {
    glActiveTexture(unit);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, bias);
    glActiveTexture(GL_TEXTURE0);
}

// Binding uses target while the query uses face, for the same reason as in ReadBack.
GLint LevelParameter(GLuint texture, GLenum target, GLenum face, int level, GLenum name) {
    GLint value = 0;
    glBindTexture(target, texture);
    glGetTexLevelParameteriv(face, level, name, &value);
    glBindTexture(target, 0);
    return value;
}

// The internal format a compressed upload ends in: the compressed one where the renderer samples
// it, the plain format of the same base (RGB for opaque DXT1) where compressed textures are
// stored decoded.
GLint UploadedFormat(GLenum compressed) {
    // Tests compare the internal format with this result so that they hold on both kinds of
    // renderer.
    if (!DecodeCompressedTextures()) return static_cast<GLint>(compressed);
    return compressed == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ? GL_RGB8 : GL_RGBA8;
}

// Every level of a DDS file's first face uploaded as it stands in the file, compressed, into a
// texture of its own: what the driver itself decodes the file to.
GLuint UploadAsFiled(std::string const& bytes) {
    // The texture belongs to the caller, who deletes it. No filter is set because it is only read
    // back with glGetTexImage, which does not need a complete texture.
    clKITEXDDS image;
    if (image.parse(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size())) !=
        enDDSError::NONE) {
        // Returned before a texture is generated, so nothing leaks and the caller can take 0 as a
        // failure to parse.
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Offsets count from the start of the file, so level 0 begins right after the header.
    uint64_t offset = clKITEXDDS::HEADER_SIZE;
    for (int level = 0; level < image.mipCount; ++level) {
        glCompressedTexImage2D(GL_TEXTURE_2D, level, image.colorData().format, image.levelWidth(level),
                               image.levelHeight(level), 0, static_cast<GLsizei>(image.levelSize(level)),
                               image.data + offset);
        // Steps by the stride, not by the size handed to GL: the two are separate figures, and the
        // next level starts where the stride says.
        offset += image.levelStride(level);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Creates all missing levels of the path and accepts those that already exist, so files sharing a
// directory can be written in turn.
void MakeParentDirectories(std::string const& file) {
    boost::filesystem::create_directories(boost::filesystem::path(file).parent_path());
}

// A cache of exactly one file. The view it hands out points into bytes, so the object must outlive
// its use and bytes must not change meanwhile. Any other path gets an empty view.
class clFakeFileCache final : public clFileCacheLookup {
public:
    std::string path;
    std::string bytes;
    // Compares the text of the path, not the pointer, so a caller's own copy of the string
    // matches.
    bool isLoad(char const* p) const override { return path == p; }
    clByteView getData(char const* p) const override {
        return path == p ? clByteView(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size()))
                         : clByteView();
    }
};

// Ties the table's life to the GL context of GLTest: made after it, destroyed before it.
class TextureTable : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A result of 1 means the table was made now. An existing one would give 0, so this also
        // catches a table left behind by an earlier test.
        ASSERT_EQ(1, mmCreateTextureControler());
    }
    void TearDown() override {
        mmDestoryTextureControler();
        GLTest::TearDown();
    }

    // The name may contain a subdirectory, but the test has to create that first.
    std::string write(std::string const& name, std::string const& bytes) {
        std::string const path = m_dir.file(name);
        WriteBytes(path, bytes);
        return path;
    }
    // The table key is the name taken from the path while the full path is what gets read, so two
    // paths ending in the same file name meet in one slot.
    int acquire(std::string const& path, GLenum wrap = GL_REPEAT) {
        return mmAcquireTexture(path.c_str(), mmTextureName(path.c_str()), wrap);
    }
    // Counts slots, not references: a texture acquired twice adds one. The table must exist.
    int usedSlots() const {
        int used = 0;
        for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
            used += mm_control_texture[i].refCount > 0 ? 1 : 0;
        }
        return used;
    }

    TempDir m_dir;
};

}  // namespace

TEST_F(TextureTable, CompressedImagesDecodeWithinTheCodecErrorOfTheSource) {
    struct stCase {
        enDDSFormat format;
        stImage image;
        bool alpha;
        double meanLimit;
        int maxLimit;
    };
    // Width and height differ, so a mix-up of the two cannot go unnoticed.
    stImage const gradient = nsToolkit::GradientImage(64, 32);
    stImage checker = nsToolkit::CheckerImage(32, 32, 4);
    for (size_t i = 0; i < checker.rgba.size(); i += 4) {
        // Without this the colours hidden under transparent texels would count as codec error in
        // the DXT1A case.
        if (checker.rgba[i + 3] == 0) {
            std::fill_n(&checker.rgba[i], 3, 0);  // a transparent texel decodes black
        }
    }
    // Columns are format, source image, whether alpha is compared, then the limits for the mean
    // and the largest error. Opaque DXT1 stores no alpha, so its case compares colour alone.
    stCase const cases[] = {
        {enDDSFormat::DXT1, gradient, false, 4.0, 24},
        {enDDSFormat::DXT5, gradient, true, 4.0, 24},
        {enDDSFormat::DXT3, gradient, true, 4.0, 24},
        {enDDSFormat::DXT1A, checker, true, 4.0, 12},
    };
    for (auto const& c : cases) {
        std::string const path = write("image_" + std::to_string(static_cast<int>(c.format)) + ".dds",
                                       nsToolkit::WriteDDS(c.format, c.image, false));
        int const slot = acquire(path);
        ASSERT_GE(slot, 0) << static_cast<int>(c.format);
        std::vector<uint8_t> const decoded =
            ReadBack(mmGetTextureId(slot), GL_TEXTURE_2D, GL_TEXTURE_2D, 0, c.image.width, c.image.height);
        stError const error = Compare(c.image, decoded, c.alpha);
        EXPECT_LT(error.mean, c.meanLimit) << static_cast<int>(c.format);
        EXPECT_LE(error.max, c.maxLimit) << static_cast<int>(c.format);
        // Gives the slot back, so the next format starts from an empty table.
        mmReleaseTexture(slot);
    }
}

// Where compressed textures are stored decoded, every texel of every level is the one the driver
// decodes from the compressed file: the pictures do not change, only the cost of sampling them.
TEST_F(TextureTable, CompressedTexturesHoldTheDriversOwnTexelsAtEveryLevel) {
    stImage const gradient = nsToolkit::GradientImage(32, 16);
    stImage const checker = nsToolkit::CheckerImage(16, 16, 4);
    struct stCase {
        enDDSFormat format;
        // Held by reference, so both images must be locals that outlive the loop, as they are
        // here.
        stImage const& image;
    };
    for (stCase const& c : {stCase{enDDSFormat::DXT1, gradient}, stCase{enDDSFormat::DXT1A, checker},
                            stCase{enDDSFormat::DXT3, gradient}, stCase{enDDSFormat::DXT5, checker}}) {
        // The same bytes go to the table through a file and to the driver directly, so any
        // difference in the texels comes from the table's own loading.
        std::string const bytes = nsToolkit::WriteDDS(c.format, c.image, true);
        int const slot = acquire(write("filed_" + std::to_string(static_cast<int>(c.format)) + ".dds", bytes));
        ASSERT_GE(slot, 0) << static_cast<int>(c.format);
        GLuint const reference = UploadAsFiled(bytes);
        // Zero means the parser refused the file, and comparing against no texture would prove
        // nothing.
        ASSERT_NE(0u, reference);
        int w = c.image.width;
        int h = c.image.height;
        // Both sizes are held at 1 or more, so it is the break at 1x1 that ends the loop. A 32x16
        // image passes through 16x8, 8x4, 4x2 and 2x1 to 1x1, six levels in all.
        for (int level = 0; w >= 1 && h >= 1; ++level) {
            EXPECT_EQ(ReadBack(reference, GL_TEXTURE_2D, GL_TEXTURE_2D, level, w, h),
                      ReadBack(mmGetTextureId(slot), GL_TEXTURE_2D, GL_TEXTURE_2D, level, w, h))
                << "format " << static_cast<int>(c.format) << ", level " << level;
            if (w == 1 && h == 1) break;
            // The shorter side reaches 1 first and has to stay there while the other goes on
            // halving: 2x1 becomes 1x1, not 1x0.
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        glDeleteTextures(1, &reference);
        mmReleaseTexture(slot);
    }
}

TEST_F(TextureTable, UncompressedFormatsUploadTheirWholeMipChain) {
    struct stCase {
        enDDSFormat format;
        // About half a quantisation step of the format's coarsest channel. Four bits have steps of
        // 255/15 = 17, half of which is 8.5, hence 9; the two blue bits of RGB332 have steps of
        // 85, hence 43; five bits have steps near 8.2, hence 5.
        int maxError;
    };
    stImage image = nsToolkit::GradientImage(16, 8);
    // Formats without alpha read back as 255 and RGBA5551 has a single alpha bit, so an opaque
    // source lets all four channels be compared in each case.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    for (auto const& c : {stCase{enDDSFormat::RGB8, 0}, stCase{enDDSFormat::RGBA8, 0}, stCase{enDDSFormat::RGB565, 5},
                          stCase{enDDSFormat::RGBA5551, 5}, stCase{enDDSFormat::RGBA4444, 9},
                          stCase{enDDSFormat::RGB332, 43}}) {
        std::string const path = write("plain_" + std::to_string(static_cast<int>(c.format)) + ".dds",
                                       nsToolkit::WriteDDS(c.format, image, true));
        int const slot = acquire(path);
        ASSERT_GE(slot, 0) << static_cast<int>(c.format);
        GLuint const texture = mmGetTextureId(slot);
        EXPECT_LE(Compare(image, ReadBack(texture, GL_TEXTURE_2D, GL_TEXTURE_2D, 0, 16, 8), true).max, c.maxError)
            << static_cast<int>(c.format);
        // Halving 16x8 twice gives 4x2, the size read back for level 2. Checking a deeper level
        // shows that the offsets into the chain are right, not just the first image.
        stImage const level2 = nsToolkit::HalveImage(nsToolkit::HalveImage(image));
        EXPECT_LE(Compare(level2, ReadBack(texture, GL_TEXTURE_2D, GL_TEXTURE_2D, 2, 4, 2), true).max, c.maxError);
        // The levels are 16x8, 8x4, 4x2, 2x1 and 1x1, so the last index is 4.
        EXPECT_EQ(4, TexParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL));
        mmReleaseTexture(slot);
    }
}

TEST_F(TextureTable, SamplerFollowsLevelsNameAndWrap) {
    // Mipmapped uploads in other tests leave their bias on this unit. Starting from 0 makes the -2
    // found below the work of this test's upload.
    SetUnitBias(GL_TEXTURE0, 0.0f);
    stImage const image = nsToolkit::GradientImage(8, 8);
    std::string const mipped = write("mipped.dds", nsToolkit::WriteDDS(enDDSFormat::DXT5, image, true));
    // Same pixels and format as the file before it; the name alone differs, and the table picks
    // nearest filtering from it.
    std::string const nearest = write("sign_NEAREST_a.dds", nsToolkit::WriteDDS(enDDSFormat::DXT5, image, true));
    // Written without a mip chain, to show that the name and the level count act on the filter
    // independently.
    std::string const single = write("single_NEAREST.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1, image, false));
    std::string const clamped = write("sprite.dds", nsToolkit::WriteDDS(enDDSFormat::RGBA8, image, false));

    GLuint const a = mmGetTextureId(acquire(mipped));
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, TexParameter(a, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_LINEAR, TexParameter(a, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
    // 8x8 halves to 4x4, 2x2 and 1x1, so the last level has index 3.
    EXPECT_EQ(3, TexParameter(a, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL));
    EXPECT_EQ(GL_REPEAT, TexParameter(a, GL_TEXTURE_2D, GL_TEXTURE_WRAP_S));
    if (GLEW_EXT_texture_filter_anisotropic) {
        // 2 where the renderer filters in hardware; a software rasterizer keeps the default 1.
        GLfloat anisotropy = 0.0f;
        glBindTexture(GL_TEXTURE_2D, a);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(UseAnisotropicFilter() ? 2.0f : 1.0f, anisotropy)
            << reinterpret_cast<char const*>(glGetString(GL_RENDERER));
    }
    // The -2 bias of a mipmapped 2-D upload is set on texture unit 0, not on the texture: it
    // applies to whatever unit 0 draws later (cube maps too), and units 1 to 3 keep theirs.
    GLfloat bias = 1.0f;
    glBindTexture(GL_TEXTURE_2D, a);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, &bias);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(0.0f, bias) << "the texture object carries no bias of its own";
    EXPECT_EQ(-2.0f, UnitBias(GL_TEXTURE0));
    EXPECT_EQ(0.0f, UnitBias(GL_TEXTURE1));
    SetUnitBias(GL_TEXTURE0, 0.0f);

    GLuint const b = mmGetTextureId(acquire(nearest));
    // Nearest applies within a level, while the two closest levels are still blended.
    EXPECT_EQ(GL_NEAREST_MIPMAP_LINEAR, TexParameter(b, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(GL_NEAREST, TexParameter(b, GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER));
    GLuint const c = mmGetTextureId(acquire(single));
    // With one level the minifying filter must not be a mipmap filter, which is also why
    // sprite.dds below gets plain GL_LINEAR.
    EXPECT_EQ(GL_NEAREST, TexParameter(c, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    EXPECT_EQ(UploadedFormat(GL_COMPRESSED_RGB_S3TC_DXT1_EXT),
              LevelParameter(c, GL_TEXTURE_2D, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
    GLuint const d = mmGetTextureId(acquire(clamped, GL_CLAMP_TO_EDGE));
    EXPECT_EQ(GL_LINEAR, TexParameter(d, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER));
    // For a 2-D texture the requested wrap mode is passed on, unlike for cube maps.
    EXPECT_EQ(GL_CLAMP_TO_EDGE, TexParameter(d, GL_TEXTURE_2D, GL_TEXTURE_WRAP_T));
}

TEST_F(TextureTable, AlphaFlaggedDxt1UploadsAsTheRgbaVariant) {
    std::string const path = write("cutout.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1A, nsToolkit::CheckerImage(8, 8, 2), false));
    int const slot = acquire(path);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(UploadedFormat(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT),
              LevelParameter(mmGetTextureId(slot), GL_TEXTURE_2D, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
    // The flag is set for DXT1 even when the file carries cut-out alpha; DXT5 leaves it at 0.
    EXPECT_EQ(1, mm_control_texture[slot].noBlend);
}

TEST_F(TextureTable, CubeMapsUploadEveryFaceAndAlwaysRepeat) {
    nsToolkit::stDDSImages images;
    images.cubeMap = true;
    std::vector<stImage> faces;
    for (int f = 0; f < 6; ++f) {
        stImage face = nsToolkit::CheckerImage(8, 8, 4);
        for (size_t i = 0; i < face.rgba.size(); i += 4) {
            // Red runs from 0 to 200 in steps of 40, so a face uploaded in the wrong place differs
            // by at least 40, far above the limit of 12 used below.
            face.rgba[i] = static_cast<uint8_t>(40 * f);
            face.rgba[i + 3] = 255;
        }
        faces.push_back(face);
        images.faces.push_back(nsToolkit::MipChain(face));
    }
    std::string const path = write("sky_env.dds", nsToolkit::WriteDDS(enDDSFormat::DXT5, images));
    // Asks for clamping on purpose: the check on the wrap mode below expects the request to be
    // overridden.
    int const slot = acquire(path, GL_CLAMP_TO_EDGE);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(1, mm_control_texture[slot].cubeMap);
    GLuint const texture = mmGetTextureId(slot);
    EXPECT_EQ(GL_REPEAT, TexParameter(texture, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S));
    for (int f = 0; f < 6; ++f) {
        std::vector<uint8_t> const decoded =
            ReadBack(texture, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, 8, 8);
        EXPECT_LE(Compare(faces[static_cast<size_t>(f)], decoded, true).max, 12) << "face " << f;
    }
}

TEST_F(TextureTable, SameFileNameSharesOneSlotAndTheLastReleaseFreesIt) {
    // Directory b is not created, so any attempt to read the second path would fail and the second
    // acquire could not succeed.
    ASSERT_EQ(0, mkdir(m_dir.file("a").c_str(), 0777));
    std::string const first = write("a/wheel.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1, nsToolkit::GradientImage(8, 8), false));
    std::string const second = m_dir.file("b/wheel.dds");  // never read: the name is already loaded
    int const a = acquire(first);
    int const b = acquire(second);
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, mm_control_texture[a].refCount);
    // The path of the first load stays, even though the second caller named another.
    EXPECT_EQ(first, mm_control_texture[a].path);
    GLuint const texture = mmGetTextureId(a);
    EXPECT_TRUE(glIsTexture(texture));

    // Two acquires need two releases: the count falls from 2 to 1 here, and the name must still be
    // found.
    mmReleaseTexture(a);
    EXPECT_EQ(a, mmFindTexture("wheel.dds"));
    mmReleaseTexture(a);
    EXPECT_EQ(-1, mmFindTexture("wheel.dds"));
    EXPECT_EQ(0u, mmGetTextureId(a));
    // The release that brings the count to 0 deletes the GL texture as well as clearing the slot.
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ('\0', mm_control_texture[a].name[0]);
    EXPECT_EQ('\0', mm_control_texture[a].path[0]);

    // Bad and free slots are ignored.
    int const again = acquire(first);
    for (int slot : {-1, clMMTEXCTRL::SLOT_COUNT, again + 1}) {
        mmReleaseTexture(slot);
        EXPECT_EQ(0u, mmGetTextureId(slot));
    }
    // The count is still 1, so none of the releases above reached the one slot in use.
    EXPECT_EQ(1, mm_control_texture[again].refCount);
}

TEST_F(TextureTable, TheSlotAfterTheLastIsRefusedUntilOneIsFreed) {
    std::string const path = write("tile.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1, nsToolkit::GradientImage(4, 4), false));
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        // One file fills the whole table because the name, not the path, tells slots apart. Free
        // slots are handed out from the lowest index up.
        ASSERT_EQ(i, mmAcquireTexture(path.c_str(), ("tile" + std::to_string(i)).c_str(), GL_REPEAT));
    }
    EXPECT_EQ(-1, mmAcquireTexture(path.c_str(), "one_too_many", GL_REPEAT));
    // The refused name must not stay behind, or a later lookup would find a texture that was not
    // loaded.
    EXPECT_EQ(-1, mmFindTexture("one_too_many"));
    EXPECT_EQ(0u, mmGetTextureId(-1));
    // The lookup by name comes before the search for a free slot, so a full table still serves it.
    // The count of slot 7 is now 2, which is why two releases follow.
    EXPECT_EQ(7, mmAcquireTexture(path.c_str(), "tile7", GL_REPEAT)) << "a known name still finds its slot";
    mmReleaseTexture(7);
    mmReleaseTexture(7);
    EXPECT_EQ(7, mmAcquireTexture(path.c_str(), "one_too_many", GL_REPEAT));
}

TEST_F(TextureTable, BadFilesAreRefusedAndLeaveTheTableUnchanged) {
    std::string const good = nsToolkit::WriteDDS(enDDSFormat::DXT5, nsToolkit::GradientImage(16, 16), true);
    int const kept = acquire(write("kept.dds", good));
    ASSERT_GE(kept, 0);
    std::string huge = good;
    // The header stays intact and only the length passes the pool's limit, by a single byte, so
    // the size check has to refuse it.
    huge.resize(clKITEXDDS::POOL_SIZE + 1, '\0');
    std::string longer = good;
    // The height is a little-endian number at byte 12 of a DDS file, so changing its low byte from
    // 16 to 64 is enough.
    longer[12] = 64;  // height 64: promises more than the file holds
    struct stCase {
        char const* name;
        std::string bytes;
        enDDSError error;
    };
    // The first case lacks just the final byte of the smallest mip level, so the length check has
    // to cover the whole chain. The 100-byte one ends inside the header.
    stCase const cases[] = {
        {"truncated.dds", good.substr(0, good.size() - 1), enDDSError::TRUNCATED_DATA},
        {"header_only.dds", good.substr(0, 100), enDDSError::TRUNCATED_HEADER},
        {"empty.dds", "", enDDSError::TRUNCATED_HEADER},
        {"longer.dds", longer, enDDSError::TRUNCATED_DATA},
        {"huge.dds", huge, enDDSError::TOO_LARGE},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(-1, acquire(write(c.name, c.bytes))) << c.name;
        EXPECT_EQ(c.error, clMMTEXCTRL::LastError()) << c.name;
        EXPECT_EQ(-1, mmFindTexture(c.name));
        // The texture loaded at the start is the one slot still in use.
        EXPECT_EQ(1, usedSlots()) << c.name;
        // The next free slot is where a failed load would have left traces.
        EXPECT_EQ('\0', mm_control_texture[kept + 1].name[0]);
    }
    EXPECT_EQ(-1, acquire(m_dir.file("missing.dds")));
    EXPECT_EQ(enDDSError::UNREADABLE, clMMTEXCTRL::LastError());
    EXPECT_EQ(1, usedSlots());
    EXPECT_EQ(1, mm_control_texture[kept].refCount);
}

TEST_F(TextureTable, ATextureThatFailsToLoadLeavesOneLineNamingTheFileAndTheReason) {
    std::string const good = nsToolkit::WriteDDS(enDDSFormat::DXT1, nsToolkit::GradientImage(8, 8), false);
    std::string const cut = write("cut.dds", good.substr(0, good.size() - 1));
    std::string const missing = m_dir.file("deleted.dds");
    ::testing::internal::CaptureStderr();
    // Six failures but two expected lines: a file that keeps failing is reported the first time
    // and then stays quiet.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(-1, acquire(cut));
        EXPECT_EQ(-1, acquire(missing));
    }
    std::string const log = ::testing::internal::GetCapturedStderr();
    std::istringstream lines(log);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) {
        said.push_back(line);
    }
    std::vector<std::string> const expected = {
        "[clMMTEXCTRL] " + cut + ": not loaded: pixel data shorter than the header promises",
        "[clMMTEXCTRL] " + missing + ": not loaded: file cannot be read",
    };
    // Compares the entire captured output, so a repeated line, an extra message or another order
    // fails too.
    EXPECT_EQ(expected, said);
}

TEST_F(TextureTable, ImagesTheDriverRefusesLeaveTheSlotFreeAndNoErrorBehind) {
    nsToolkit::stDDSImages images;
    images.cubeMap = true;
    for (int f = 0; f < 6; ++f) {
        // The file itself is well formed, so it passes the parser and the refusal comes from GL,
        // which rejects cube faces whose width and height differ.
        images.faces.push_back({nsToolkit::GradientImage(8, 4)});  // cube faces must be square
    }
    std::string const path = write("oblong_cube.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1, images));
    EXPECT_EQ(-1, acquire(path));
    EXPECT_EQ(enDDSError::UPLOAD_FAILED, clMMTEXCTRL::LastError());
    EXPECT_EQ(0, usedSlots());
    EXPECT_EQ(0, mm_control_texture[0].width);
    EXPECT_EQ('\0', mm_control_texture[0].name[0]);
    // The render state pushed for the upload has to be popped on the failure path too.
    EXPECT_EQ(0, clRenderState::getInstance()->GetPushDepth());
    GLint bound = -1;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(0, bound);
}

TEST_F(TextureTable, UploadsServiceTheSystemsAndLeaveTheBindingToTheRenderState) {
    ScopedServicingApplication application;
    GLuint mine = 0;
    glGenTextures(1, &mine);
    clRenderState& renderState = *clRenderState::getInstance();
    stTextureState wanted = renderState.GetTextureState();
    wanted.unit[0].enable = 1;
    wanted.unit[0].bind_id = mine;
    // Setting the state only records what is wanted; Setup carries it to GL.
    renderState.SetTextureState(wanted);
    renderState.Setup();

    std::string const path = write("hooked.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1, nsToolkit::GradientImage(8, 8), true));
    int const slot = acquire(path);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(application.serviced()) << "an upload services";
    // Clears the record of the first upload, so that the next check sees what the second acquire
    // does on its own.
    application.rewind();
    acquire(path);
    EXPECT_FALSE(application.serviced()) << "a name already loaded uploads nothing";
    EXPECT_EQ(0, renderState.GetPushDepth());
    EXPECT_EQ(mine, renderState.GetTextureState().unit[0].bind_id) << "the wanted state is popped back";

    // The wanted state is restored at once, but the GL binding is checked after this call, which
    // puts it back in place.
    renderState.Setup();
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLint>(mine), bound);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(GL_MODULATE, mode);

    // The shared render state must stop asking for the texture before it is deleted, or a later
    // Setup would bind a name that no longer exists.
    wanted.unit[0].enable = 0;
    wanted.unit[0].bind_id = 0;
    renderState.SetTextureState(wanted);
    renderState.Setup();
    glDeleteTextures(1, &mine);
}

TEST_F(TextureTable, WithoutARenderStateUploadsRestoreTheBindingThemselves) {
    // With no instance to push and pop, the upload has to save and restore the GL state by itself.
    teSingleton<clRenderState>::destroyInstance();
    GLuint mine = 0;
    glGenTextures(1, &mine);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mine);
    // The active unit differs from the one holding the texture, so restoring the binding and
    // restoring the active unit are tested separately.
    glActiveTexture(GL_TEXTURE2);

    std::string const path = write("plain.dds", nsToolkit::WriteDDS(enDDSFormat::DXT5, nsToolkit::GradientImage(8, 8), false));
    EXPECT_GE(acquire(path), 0);
    GLint active = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE2, active);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLint>(mine), bound);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &mine);
    // Constructing it registers a new shared instance in place of the one destroyed above.
    new clRenderState();
}

TEST_F(TextureTable, FileCacheCopyIsUploadedWithoutTheDisk) {
    clFakeFileCache cache;
    // Nothing is written at this path, so the load can succeed only through the cache.
    cache.path = m_dir.file("only_cached.dds");
    cache.bytes = nsToolkit::WriteDDS(enDDSFormat::DXT5, nsToolkit::GradientImage(8, 8), false);
    clFileCacheLookup const* const previous = clFileCacheLookup::Install(&cache);
    int const slot = acquire(cache.path);
    // Put back before the assertion, which leaves the function on failure: the cache is a local
    // and must not stay installed after it ends.
    clFileCacheLookup::Install(previous);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(0, mm_control_texture[slot].noBlend);
    EXPECT_EQ(8, mm_control_texture[slot].width);
    // The slot keeps no pointer to the image data once it has been uploaded.
    EXPECT_EQ(nullptr, mm_control_texture[slot].pixels);
}

TEST_F(TextureTable, TableIsMadeOnceAndDumpsTheUsedPaths) {
    // The fixture has already made the table, so a second request changes nothing and reports 0.
    EXPECT_EQ(0, mmCreateTextureControler());
    std::string const path = write("dumped.dds", nsToolkit::WriteDDS(enDDSFormat::DXT1, nsToolkit::GradientImage(4, 4), false));
    ASSERT_GE(acquire(path), 0);
    ASSERT_TRUE(mm_control_texture->dumpFile(m_dir.file("textures.txt").c_str()));
    std::ifstream in(m_dir.file("textures.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(path + "\n", text.str());
    EXPECT_EQ(1, mmDestoryTextureControler());
    EXPECT_EQ(nullptr, mm_control_texture);
    EXPECT_EQ(0, mmDestoryTextureControler());
    // Without a table an acquire is refused like any other failure, with no access through the
    // null pointer.
    EXPECT_EQ(-1, mmAcquireTexture(path.c_str(), "dumped.dds", GL_REPEAT));
    // Leaves a table in place for the fixture's TearDown to destroy.
    EXPECT_EQ(1, mmCreateTextureControler());
}

TEST_F(TextureTable, SampleModelLoadsWithTheTexturesItNames) {
    for (auto const& file : nsToolkit::SampleCubeFiles()) {
        std::string const path = m_dir.file(file.first);
        // The sample names include subdirectories, which opening a file for writing does not
        // create.
        MakeParentDirectories(path);
        WriteBytes(path, file.second);
    }
    std::string const dir = m_dir.file(nsToolkit::SAMPLE_CUBE_DIR);
    // Joined without a separator, so the directory constant has to end in a slash. The texture
    // paths below rely on the same.
    clModel const model((dir + "sample_cube.bin").c_str());
    MDLRoot const root = model.getRoot();
    ASSERT_TRUE(root);
    // An assertion rather than an expectation, because the loop below indexes a two-element array
    // by material.
    ASSERT_EQ(2, root.materialCount());
    uint8_t const expectedNoBlend[] = {1, 0};  // DXT1 body, DXT5 lid
    for (int32_t m = 0; m < root.materialCount(); ++m) {
        // A material holds an index and the model's table turns it into a file name relative to
        // the model's own directory.
        char const* const name = root.textureName(root.material(m).textureIndex(MDLMaterial::TEX_DIFFUSE));
        ASSERT_NE(nullptr, name);
        std::string const path = dir + name;
        int const slot = mmAcquireTexture(path.c_str(), mmTextureName(path.c_str()), GL_REPEAT);
        ASSERT_GE(slot, 0) << path;
        EXPECT_EQ(expectedNoBlend[m], mm_control_texture[slot].noBlend);
        EXPECT_GT(mm_control_texture[slot].width, 0);
    }
    EXPECT_EQ(1u, root.topNode(0).meshCount());
    // The lid is a child of the body node and uses the second material, the DXT5 one.
    EXPECT_EQ(1, root.topNode(0).child(0).mesh(0).materialIndex());
}
