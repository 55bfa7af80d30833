#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writer of DDS images in the formats the game's texture table reads, with a small block encoder
// for the compressed ones. Pixel bytes are laid out as the loader hands them to OpenGL.
namespace nsToolkit {

// An 8-bit RGBA picture, rows from the first in memory.
struct stImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t const* pixel(int x, int y) const { return &rgba[4 * (static_cast<size_t>(y) * width + x)]; }
};

enum class enDDSFormat {
    RGB8,      // 24-bit, bytes R G B
    RGBA8,     // 32-bit, bytes R G B A
    RGB565,    // 16-bit, red in the low bits
    RGBA5551,  // 16-bit, 1-bit alpha in the top bit
    RGBA4444,  // 16-bit, alpha in the top nibble
    RGB332,    // 8-bit, red in the low bits
    DXT1,      // opaque blocks
    DXT1A,     // blocks with 1-bit alpha (the alpha-pixels flag set)
    DXT3,
    DXT5,
};

// The images of one DDS file: for each face (1, or 6 for a cube map: +X, -X, +Y, -Y, +Z, -Z) its
// levels from the largest down.
struct stDDSImages {
    std::vector<std::vector<stImage>> faces;
    bool cubeMap = false;
    bool writeMipCount = true;  // set the mip-map count flag even for one level
};

std::string WriteDDS(enDDSFormat format, stDDSImages const& images);
// One picture, with its full mip chain when mips is set.
std::string WriteDDS(enDDSFormat format, stImage const& image, bool mips);

// The next level of a mip chain (box filter), and the whole chain down to 1×1.
stImage HalveImage(stImage const& image);
std::vector<stImage> MipChain(stImage const& image);

// Encoded blocks of one level, in the order the file stores them.
std::string EncodeLevel(enDDSFormat format, stImage const& image);

// Test pictures: a smooth colour gradient with a diagonal alpha ramp, and a checker.
stImage GradientImage(int width, int height);
stImage CheckerImage(int width, int height, int cell);

}  // namespace nsToolkit
