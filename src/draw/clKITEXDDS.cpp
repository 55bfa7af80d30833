/*
 * Reads the header of a DDS image in memory and works out its size, mip levels, faces, pixel
 * format and whether it can be drawn without blending. parse picks a kind, the row of
 * ColorDataList with the GL format and bits per pixel, and the size methods compute from it how
 * many bytes levels and faces take. parse then uses those methods to check that the buffer holds
 * what the header claims. The pixels are not copied, so the buffer must outlive their use.
 */
#include "draw/clKITEXDDS.h"

#include "common/clByteView.h"

#include <GL/glew.h>

#include <cstring>
#include <memory>

namespace {

// Mask sets of uncompressed images (red, green, blue, alpha), searched in order.
struct stFileFormat {
    uint32_t masks[4];
    uint8_t noBlend;
    int32_t kind;
};

// The last number is a row of ColorDataList: masks 0xF800, 0x7E0, 0x1F and 0 give row 7, the 5-6-5
// format. The first two sets differ in the alpha mask alone, so alpha has to be compared too.
stFileFormat const FileFormatList[] = {
    {{0xFF0000, 0xFF00, 0xFF, 0}, 1, 0},
    {{0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0, 1},
    {{0xF800, 0x7E0, 0x1F, 0}, 1, 7},
    {{0x7C00, 0x3E0, 0x1F, 0x8000}, 1, 8},
    {{0xF00, 0xF0, 0xF, 0xF000}, 0, 9},
    {{0xE0, 0x1C, 0x3, 0}, 1, 10},
};

constexpr uint32_t FLAG_MIPMAP_COUNT = 0x20000;
constexpr uint32_t PIXEL_FOURCC = 0x4;
constexpr uint32_t PIXEL_ALPHA = 0x1;
constexpr uint32_t CAPS2_CUBEMAP = 0x200;
constexpr int32_t KIND_RGBA = 1;

uint32_t FourCC(char const* code) {
    // The first character goes into the lowest byte, as in the little-endian file: DXT1 becomes
    // 0x31545844.
    return static_cast<uint32_t>(code[0]) | (static_cast<uint32_t>(code[1]) << 8) |
           (static_cast<uint32_t>(code[2]) << 16) | (static_cast<uint32_t>(code[3]) << 24);
}

int FullChainLength(int32_t width, int32_t height) {
    int levels = 1;
    // Halves the larger side down to 1: 256x64 has 9 levels, and 5x3 has 3, as 5 goes to 2 and
    // then 1.
    for (int32_t larger = width > height ? width : height; larger > 1; larger >>= 1) {
        ++levels;
    }
    return levels;
}

// An RGBA image whose alpha is only ever 0 or 255 may be drawn opaque with an alpha test.
uint8_t AlphaIsOnlyOnOrOff(uint8_t const* pixels, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        // Mask 0xFF000000 is the last byte of a little-endian pixel, hence offset 3. A single
        // value in between, such as 128, settles the answer.
        uint8_t const alpha = pixels[4 * i + 3];
        if (alpha != 0 && alpha != 255) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

// The order must agree with the kinds in FileFormatList and parse. The third field is bits per
// pixel, also for S3TC rows: 4 means 8 bytes for a block of 16 pixels.
stDDSColorData const clKITEXDDS::ColorDataList[KIND_COUNT] = {
    {GL_RGB, GL_UNSIGNED_BYTE, 24, false},
    {GL_RGBA, GL_UNSIGNED_BYTE, 32, false},
    {GL_INTENSITY, GL_UNSIGNED_BYTE, 8, false},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 4, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 4, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 8, true},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 8, true},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV, 16, false},
    {GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 16, false},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 16, false},
    {GL_RGB, GL_UNSIGNED_BYTE_3_3_2, 8, false},
};

uint8_t* clKITEXDDS::Pool() {
    // Allocated at the first call and kept until the program ends. Callers share the one block, so
    // its contents last until the next write to it.
    static std::unique_ptr<uint8_t[]> const sm_Pool(new uint8_t[POOL_SIZE]);
    return sm_Pool.get();
}

uint64_t clKITEXDDS::levelSize(int level) const {
    uint64_t const w = static_cast<uint64_t>(levelWidth(level));
    uint64_t const h = static_cast<uint64_t>(levelHeight(level));
    stDDSColorData const& color = colorData();
    if (color.compressed) {
        // A side shorter than a block still counts as one: 2x2 in DXT1 gives 1 * 1 * 4 * 2 = 8
        // bytes. The factor 2 is 16 pixels per block over 8 bits per byte; 256x256 gives 64 * 64 *
        // 8 = 32768.
        uint64_t const bw = w >> 2 > 0 ? w >> 2 : 1;
        uint64_t const bh = h >> 2 > 0 ? h >> 2 : 1;
        return bw * bh * color.bits * 2;
    }
    return w * h * color.bits / 8;
}

uint64_t clKITEXDDS::levelStride(int level) const {
    uint64_t const bytes = levelSize(level);
    // Rounds up to a multiple of 4. Blocks of 8 or 16 bytes already are one, so the S3TC rows come
    // out unchanged.
    return colorData().compressed ? (bytes + 3) & ~uint64_t{3} : bytes;
}

uint64_t clKITEXDDS::faceSize() const {
    uint64_t total = 0;
    // Needs the kind, sides and mipCount set. DXT1 levels of 4x4, 2x2 and 1x1 take 8 bytes each,
    // 24 in total.
    for (int level = 0; level < mipCount; ++level) {
        total += levelStride(level);
    }
    return total;
}

enDDSError clKITEXDDS::parse(uint8_t const* bytes, uint32_t length) {
    *this = clKITEXDDS();
    if (bytes == nullptr || length < HEADER_SIZE) {
        return enDDSError::TRUNCATED_HEADER;
    }
    clByteView const header(bytes, length);
    // Points at the header; the pixels begin HEADER_SIZE bytes further on.
    data = bytes;
    height = header.i32(12);
    width = header.i32(16);
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) {
        return enDDSError::BAD_SIZE;
    }
    mipCount = (header.u32(8) & FLAG_MIPMAP_COUNT) ? header.i32(28) : 1;
    if (mipCount < 1) {
        mipCount = 1;  // a flagged count of 0 still means the one level the image has
    }
    // A 4x4 image may claim 3 levels but not 4.
    if (mipCount > FullChainLength(width, height)) {
        return enDDSError::BAD_MIP_COUNT;
    }
    cubeMap = (header.u32(112) & CAPS2_CUBEMAP) ? 1 : 0;

    uint32_t const pixelFlags = header.u32(80);
    bool scanAlpha = false;
    if (pixelFlags & PIXEL_FOURCC) {
        uint32_t const code = header.u32(84);
        if (code == FourCC("DXT1")) {
            kind = (pixelFlags & PIXEL_ALPHA) ? 4 : 3;
            noBlend = 1;
        } else if (code == FourCC("DXT3")) {
            kind = 5;
            noBlend = 1;
        } else if (code == FourCC("DXT5")) {
            kind = 6;
        } else {
            kind = KIND_RGBA;
        }
    } else {
        // Stays in force when no mask set matches; noBlend then keeps its default and no alpha
        // scan follows.
        kind = KIND_RGBA;
        uint32_t const masks[4] = {header.u32(92), header.u32(96), header.u32(100), header.u32(104)};
        for (stFileFormat const& format : FileFormatList) {
            if (std::memcmp(format.masks, masks, sizeof masks) == 0) {
                kind = format.kind;
                noBlend = format.noBlend;
                scanAlpha = format.kind == KIND_RGBA;
                break;
            }
        }
    }

    // Comes after kind and mipCount are settled, as the sum depends on both. The length check at
    // the top keeps the subtraction below from wrapping.
    uint64_t const promised = faceSize() * static_cast<uint64_t>(faceCount());
    if (promised > length - HEADER_SIZE) {
        return enDDSError::TRUNCATED_DATA;
    }
    if (scanAlpha) {
        // Must follow the size check, since it reads width * height * 4 bytes. It looks at the top
        // level of the first face alone and overrides the value from the mask table.
        noBlend = AlphaIsOnlyOnOrOff(bytes + HEADER_SIZE, static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    }
    return enDDSError::NONE;
}

char const* clKITEXDDS::ErrorText(enDDSError error) {
    // parse returns the first five values. The texts are literals, so the caller frees nothing.
    switch (error) {
        case enDDSError::NONE: return "ok";
        case enDDSError::TRUNCATED_HEADER: return "shorter than the DDS header";
        case enDDSError::BAD_SIZE: return "width or height out of range";
        case enDDSError::BAD_MIP_COUNT: return "more mip levels than the image has";
        case enDDSError::TRUNCATED_DATA: return "pixel data shorter than the header promises";
        case enDDSError::TOO_LARGE: return "file larger than the read pool";
        case enDDSError::UNREADABLE: return "file cannot be read";
        case enDDSError::UPLOAD_FAILED: return "the driver refused the image";
    }
    return "unknown";
}
