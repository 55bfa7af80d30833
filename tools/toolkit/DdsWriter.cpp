/*
 * Encodes RGBA pictures as DDS files, with mip levels and cube faces where asked for. WriteDDS
 * writes the header from the first face and the format's Head entry, then appends the levels of
 * each face through EncodeLevel. That either packs texels one at a time or walks 4 by 4 blocks,
 * where Block gathers the texels, an alpha coder runs for the formats that have one, and
 * ColourBlock follows. MipChain supplies the levels by repeated halving.
 */
#include "toolkit/DdsWriter.h"

#include "toolkit/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace nsToolkit {

namespace {

// Channels are ints so that sums and differences may leave the range of a byte.
struct stRGB {
    int r;
    int g;
    int b;
};

uint16_t Pack565(stRGB c) {
    // Adding 127 before the division rounds to the nearest step: 128 in five bits becomes 4095 /
    // 255 = 16, and 255 becomes 31.
    return static_cast<uint16_t>(((c.r * 31 + 127) / 255) << 11 | ((c.g * 63 + 127) / 255) << 5 | ((c.b * 31 + 127) / 255));
}

stRGB Unpack565(uint16_t v) {
    int const r = (v >> 11) & 31;
    int const g = (v >> 5) & 63;
    int const b = v & 31;
    // The top bits are repeated in the freed low bits so that the full range is reached: 31
    // becomes 255, 16 becomes 132.
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The squared distance is enough, since callers only compare results.
int Distance(stRGB a, stRGB b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// The 16 texels of the block at (bx, by), edges clamped for images smaller than a block.
std::array<std::array<uint8_t, 4>, 16> Block(stImage const& image, int bx, int by) {
    std::array<std::array<uint8_t, 4>, 16> texels{};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // In a 1 by 1 level all 16 texels repeat the single pixel; in a 2 by 2 level the last
            // column and row are repeated.
            uint8_t const* p = image.pixel(std::min(bx * 4 + x, image.width - 1), std::min(by * 4 + y, image.height - 1));
            texels[static_cast<size_t>(y * 4 + x)] = {p[0], p[1], p[2], p[3]};
        }
    }
    return texels;
}

// Colour part of a block: end points from the bounding box of the colours, each texel given the
// nearest of the palette. With punchThrough, texels of alpha below 128 take the transparent index.
void ColourBlock(clByteWriter& out, std::array<std::array<uint8_t, 4>, 16> const& texels, bool punchThrough,
                 bool fourColour) {
    // Starts as an inverted box so that the first texel counted sets both corners.
    stRGB lo{255, 255, 255};
    stRGB hi{0, 0, 0};
    bool anyOpaque = false;
    for (auto const& t : texels) {
        if (punchThrough && t[3] < 128) {
            continue;
        }
        anyOpaque = true;
        lo = {std::min<int>(lo.r, t[0]), std::min<int>(lo.g, t[1]), std::min<int>(lo.b, t[2])};
        hi = {std::max<int>(hi.r, t[0]), std::max<int>(hi.g, t[1]), std::max<int>(hi.b, t[2])};
    }
    if (!anyOpaque) {
        // With every texel transparent the box is still inverted; equal black ends make it valid,
        // and every index becomes 3.
        lo = hi = {0, 0, 0};
    }
    // The box's main diagonal runs along the channel of widest range; a channel that falls as
    // that one rises takes the other diagonal.
    int ranges[3] = {hi.r - lo.r, hi.g - lo.g, hi.b - lo.b};
    int const axis = ranges[0] >= ranges[1] && ranges[0] >= ranges[2] ? 0 : (ranges[1] >= ranges[2] ? 1 : 2);
    long covariance[3] = {0, 0, 0};
    // The centre of the box, not the average of the texels; only the sign of the sums below is
    // used.
    int mean[3] = {(lo.r + hi.r) / 2, (lo.g + hi.g) / 2, (lo.b + hi.b) / 2};
    for (auto const& t : texels) {
        if (punchThrough && t[3] < 128) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            covariance[c] += static_cast<long>(t[static_cast<size_t>(axis)] - mean[axis]) * (t[static_cast<size_t>(c)] - mean[c]);
        }
    }
    int* loChannels[3] = {&lo.r, &lo.g, &lo.b};
    int* hiChannels[3] = {&hi.r, &hi.g, &hi.b};
    for (int c = 0; c < 3; ++c) {
        // If red rises from 0 to 255 while blue falls from 255 to 0, blue's sum is negative and
        // its ends are swapped, giving the ends (255,0,0) and (0,0,255) instead of black and
        // magenta. The axis channel sums squares, so it never swaps.
        if (covariance[c] < 0) {
            std::swap(*loChannels[c], *hiChannels[c]);
        }
    }
    uint16_t c0 = Pack565(hi);
    uint16_t c1 = Pack565(lo);
    bool const threeColour = punchThrough || !fourColour;
    // Four-colour blocks need c0 > c1, three-colour blocks c0 <= c1.
    if (threeColour ? c0 > c1 : c0 < c1) {
        std::swap(c0, c1);
    }
    // Equal ends would make a DXT1 decoder read the block in three-colour mode. Moving one end by
    // a single step restores c0 > c1, and the other end keeps the packed colour; zero cannot be
    // lowered, so there c0 is raised.
    if (!threeColour && c0 == c1) {
        if (c1 > 0) {
            --c1;
        } else {
            ++c0;
        }
    }
    // The palette is built from the unpacked ends, so distances are measured against the rounded
    // colours and not the original ones.
    stRGB const e0 = Unpack565(c0);
    stRGB const e1 = Unpack565(c1);
    std::array<stRGB, 4> palette;
    palette[0] = e0;
    palette[1] = e1;
    int colours = 4;
    if (threeColour && c0 <= c1) {
        palette[2] = {(e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2};
        // Index 3 means transparent in this mode, so the search for opaque texels must stop before
        // it.
        colours = 3;
    } else {
        palette[2] = {(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3};
        palette[3] = {(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3};
    }
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        auto const& t = texels[static_cast<size_t>(i)];
        uint32_t best = 0;
        if (punchThrough && t[3] < 128) {
            best = 3;
        } else {
            stRGB const c{t[0], t[1], t[2]};
            int bestDistance = Distance(c, palette[0]);
            for (int k = 1; k < colours; ++k) {
                int const d = Distance(c, palette[static_cast<size_t>(k)]);
                // The strict comparison keeps the lower index on a tie.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<uint32_t>(k);
                }
            }
        }
        // Two bits per texel, the first texel in the lowest bits.
        indices |= best << (2 * i);
    }
    out.u16(c0);
    out.u16(c1);
    out.u32(indices);
}

// Stores each alpha on its own in four bits, rounded: 128 becomes 8. The low word goes out first,
// so the first texel lands in the lowest bits of the first byte.
void AlphaBlockDXT3(clByteWriter& out, std::array<std::array<uint8_t, 4>, 16> const& texels) {
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<uint64_t>((texels[static_cast<size_t>(i)][3] * 15 + 127) / 255) << (4 * i);
    }
    out.u32(static_cast<uint32_t>(bits));
    out.u32(static_cast<uint32_t>(bits >> 32));
}

// Stores two end alphas and a three-bit index per texel, chosen as the nearest of eight values.
void AlphaBlockDXT5(clByteWriter& out, std::array<std::array<uint8_t, 4>, 16> const& texels) {
    int lo = 255;
    int hi = 0;
    for (auto const& t : texels) {
        lo = std::min<int>(lo, t[3]);
        hi = std::max<int>(hi, t[3]);
    }
    if (hi == lo) {
        // A flat block needs two different ends to stay in eight-value mode. The real value
        // remains one of them: 100 gives 101 and 100, 255 gives 255 and 254.
        hi = std::min(255, lo + 1);
        lo = hi - 1;
    }
    // Eight-value mode: a0 > a1, six values between.
    std::array<int, 8> palette{hi, lo};
    for (int k = 1; k <= 6; ++k) {
        // Ends of 255 and 0 give 218, 182, 145, 109, 72 and 36 in entries 2 to 7.
        palette[static_cast<size_t>(k + 1)] = ((7 - k) * hi + k * lo) / 7;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        int const a = texels[static_cast<size_t>(i)][3];
        uint64_t best = 0;
        int bestDistance = 1 << 20;
        for (int k = 0; k < 8; ++k) {
            int const d = std::abs(a - palette[static_cast<size_t>(k)]);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<uint64_t>(k);
            }
        }
        bits |= best << (3 * i);
    }
    out.u8(static_cast<uint8_t>(hi));
    out.u8(static_cast<uint8_t>(lo));
    // Sixteen indices of three bits fill 48 bits, written as six bytes from the lowest up.
    for (int i = 0; i < 6; ++i) {
        out.u8(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

// The part of the DDS header that depends on the format. A null fourCC marks the uncompressed
// formats, which are described by bit count and channel masks instead.
struct stFormatHead {
    uint32_t pixelFlags;
    char const* fourCC;
    uint32_t bits;
    uint32_t masks[4];
};

stFormatHead Head(enDDSFormat format) {
    switch (format) {
        case enDDSFormat::RGB8: return {0x40, nullptr, 24, {0xFF0000, 0xFF00, 0xFF, 0}};
        case enDDSFormat::RGBA8: return {0x41, nullptr, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
        case enDDSFormat::RGB565: return {0x40, nullptr, 16, {0xF800, 0x7E0, 0x1F, 0}};
        case enDDSFormat::RGBA5551: return {0x41, nullptr, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}};
        case enDDSFormat::RGBA4444: return {0x41, nullptr, 16, {0xF00, 0xF0, 0xF, 0xF000}};
        case enDDSFormat::RGB332: return {0x40, nullptr, 8, {0xE0, 0x1C, 0x3, 0}};
        case enDDSFormat::DXT1: return {0x4, "DXT1", 0, {0, 0, 0, 0}};
        // Shares its code with DXT1; only the alpha flag in the lowest bit tells the two apart.
        case enDDSFormat::DXT1A: return {0x5, "DXT1", 0, {0, 0, 0, 0}};
        case enDDSFormat::DXT3: return {0x4, "DXT3", 0, {0, 0, 0, 0}};
        case enDDSFormat::DXT5: return {0x4, "DXT5", 0, {0, 0, 0, 0}};
    }
    throw std::invalid_argument("unknown DDS format");
}

bool Compressed(enDDSFormat format) {
    return format == enDDSFormat::DXT1 || format == enDDSFormat::DXT1A || format == enDDSFormat::DXT3 ||
           format == enDDSFormat::DXT5;
}

// Rounds a byte to the nearest step of the given width: 128 in two bits becomes 511 / 255 = 2.
uint8_t Scale(uint8_t v, int bits) {
    return static_cast<uint8_t>((v * ((1 << bits) - 1) + 127) / 255);
}

}  // namespace

std::string EncodeLevel(enDDSFormat format, stImage const& image) {
    clByteWriter out;
    if (Compressed(format)) {
        // A level smaller than a block still takes one whole block.
        int const bw = std::max(1, image.width / 4);
        int const bh = std::max(1, image.height / 4);
        // Large flat pictures repeat one block over and over: a block equal to the one before it
        // takes the same bytes without encoding it again.
        std::array<std::array<uint8_t, 4>, 16> previous{};
        std::string previousBytes;
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                auto const texels = Block(image, bx, by);
                // The test for empty bytes matters at the first block: previous starts as all
                // zeros, which a fully transparent black block would match before anything was
                // encoded. The comparison carries on from one row of blocks to the next.
                if (!previousBytes.empty() && texels == previous) {
                    out.put(previousBytes.data(), previousBytes.size());
                    continue;
                }
                uint32_t const start = out.size();
                if (format == enDDSFormat::DXT3) {
                    // The alpha half has to precede the colour half in a block, which makes 16
                    // bytes against 8 for DXT1.
                    AlphaBlockDXT3(out, texels);
                } else if (format == enDDSFormat::DXT5) {
                    AlphaBlockDXT5(out, texels);
                }
                // Only DXT1A gives up the fourth colour for a transparent index; DXT3 and DXT5
                // carry their alpha separately.
                ColourBlock(out, texels, format == enDDSFormat::DXT1A, format != enDDSFormat::DXT1A);
                previous = texels;
                previousBytes = out.bytes().substr(start);
            }
        }
        return out.bytes();
    }
    // Rows follow each other without padding: a row of three RGB8 texels takes 9 bytes.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t const* p = image.pixel(x, y);
            switch (format) {
                case enDDSFormat::RGB8: out.put(p, 3); break;
                case enDDSFormat::RGBA8: out.put(p, 4); break;
                case enDDSFormat::RGB565:
                    out.u16(static_cast<uint16_t>(Scale(p[0], 5) | Scale(p[1], 6) << 5 | Scale(p[2], 5) << 11));
                    break;
                case enDDSFormat::RGBA5551:
                    out.u16(static_cast<uint16_t>(Scale(p[0], 5) | Scale(p[1], 5) << 5 | Scale(p[2], 5) << 10 |
                                                  (p[3] >= 128 ? 0x8000 : 0)));
                    break;
                case enDDSFormat::RGBA4444:
                    out.u16(static_cast<uint16_t>(Scale(p[0], 4) | Scale(p[1], 4) << 4 | Scale(p[2], 4) << 8 |
                                                  Scale(p[3], 4) << 12));
                    break;
                case enDDSFormat::RGB332:
                    out.u8(static_cast<uint8_t>(Scale(p[0], 3) << 5 | Scale(p[1], 3) << 2 | Scale(p[2], 2)));
                    break;
                default: break;
            }
        }
    }
    return out.bytes();
}

std::string WriteDDS(enDDSFormat format, stDDSImages const& images) {
    // Bad input throws before anything is written. Size and level count are taken from the first
    // face alone, so the other faces have to match it.
    if (images.faces.empty() || images.faces[0].empty() || (images.cubeMap && images.faces.size() != 6)) {
        throw std::invalid_argument("a DDS image needs one face, or six for a cube map, with levels");
    }
    stImage const& top = images.faces[0][0];
    uint32_t const levels = static_cast<uint32_t>(images.faces[0].size());
    stFormatHead const head = Head(format);
    clByteWriter out;
    out.put("DDS ", 4);
    out.u32(124);
    out.u32(0x1007 | (images.writeMipCount || levels > 1 ? 0x20000 : 0));  // caps, height, width, format
    out.u32(static_cast<uint32_t>(top.height));
    out.u32(static_cast<uint32_t>(top.width));
    out.u32(0);  // pitch or linear size
    out.u32(0);  // depth
    out.u32(levels);
    // These 44 bytes bring the pixel format to offset 76, where DDS readers expect it; the whole
    // header with its magic is 128 bytes.
    out.reserve(44);  // reserved
    out.u32(32);      // pixel format size
    out.u32(head.pixelFlags);
    if (head.fourCC) {
        out.put(head.fourCC, 4);
    } else {
        out.u32(0);
    }
    out.u32(head.bits);
    for (uint32_t const mask : head.masks) {
        out.u32(mask);
    }
    out.u32(0x1000 | (levels > 1 ? 0x400008 : 0) | (images.cubeMap ? 0x8 : 0));  // caps
    out.u32(images.cubeMap ? 0xFE00 : 0);                                          // caps2: cube, all faces
    out.reserve(12);
    // DDS order: a face's complete chain of levels comes before the next face.
    for (auto const& face : images.faces) {
        for (auto const& level : face) {
            std::string const encoded = EncodeLevel(format, level);
            out.put(encoded.data(), encoded.size());
            if (Compressed(format)) {
                out.align(4);
            }
        }
    }
    return out.bytes();
}

std::string WriteDDS(enDDSFormat format, stImage const& image, bool mips) {
    stDDSImages images;
    images.faces.push_back(mips ? MipChain(image) : std::vector<stImage>{image});
    return WriteDDS(format, images);
}

// Averages 2 by 2 pixels per channel, including alpha. An odd last column or row above size 1 is
// left out: width 5 becomes 2 and reads columns 0 to 3.
stImage HalveImage(stImage const& image) {
    stImage half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = 0; k < 4; ++k) {
                    // Once a side is down to 1 its only column or row is read twice, so the
                    // average covers just the other direction.
                    int const sx = std::min(2 * x + (k & 1), image.width - 1);
                    int const sy = std::min(2 * y + (k >> 1), image.height - 1);
                    sum += image.pixel(sx, sy)[c];
                }
                half.rgba[4 * (static_cast<size_t>(y) * half.width + x) + static_cast<size_t>(c)] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

std::vector<stImage> MipChain(stImage const& image) {
    std::vector<stImage> chain{image};
    // Each level is made from the one before, and a side that reaches 1 stays there while the
    // other shrinks: 8 by 2 gives 4 by 1, 2 by 1 and 1 by 1.
    while (chain.back().width > 1 || chain.back().height > 1) {
        chain.push_back(HalveImage(chain.back()));
    }
    return chain;
}

// Red runs across, green runs down, and alpha rises along the diagonal as blue falls. The divisors
// are at least 1, so a picture one pixel wide or high does not divide by zero.
stImage GradientImage(int width, int height) {
    stImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[4 * (static_cast<size_t>(y) * width + x)];
            p[0] = static_cast<uint8_t>(255 * x / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(255 * y / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>(255 - 255 * (x + y) / std::max(1, width + height - 2));
            p[3] = static_cast<uint8_t>(255 * (x + y) / std::max(1, width + height - 2));
        }
    }
    return image;
}

// Alternates opaque and fully transparent cells, starting opaque at the top left. The cell size is
// a divisor and must not be zero; transparent cells keep a colour of their own.
stImage CheckerImage(int width, int height, int cell) {
    stImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool const on = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* p = &image.rgba[4 * (static_cast<size_t>(y) * width + x)];
            p[0] = on ? 230 : 30;
            p[1] = on ? 200 : 60;
            p[2] = on ? 40 : 160;
            p[3] = on ? 255 : 0;
        }
    }
    return image;
}

}  // namespace nsToolkit
