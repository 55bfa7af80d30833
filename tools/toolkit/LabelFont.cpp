/*
 * Draws short texts into RGBA pictures from a built-in glyph table. LabelledImage fills and frames
 * a picture, cuts its lines with WrapLabel and hands each piece to DrawLabel, which looks up the
 * glyphs and sets their pixels through Plot. Plot does the clipping, so the drawing loops above it
 * may run past the edges.
 */
#include "toolkit/LabelFont.h"

#include <algorithm>
#include <cctype>

namespace nsToolkit {

namespace {

struct stGlyph {
    char c;
    std::array<std::uint8_t, LABEL_GLYPH_H> rows;
};

// Each octal digit is one row of three pixels. 'A' is 02, 05, 07, 05, 05: the middle pixel, the
// two outer ones, a full row, then the outer ones twice. Letters are stored in upper case only,
// which LabelGlyph relies on.
constexpr stGlyph GLYPHS[] = {
    {'0', {07, 05, 05, 05, 07}}, {'1', {02, 06, 02, 02, 07}}, {'2', {07, 01, 07, 04, 07}},
    {'3', {07, 01, 07, 01, 07}}, {'4', {05, 05, 07, 01, 01}}, {'5', {07, 04, 07, 01, 07}},
    {'6', {07, 04, 07, 05, 07}}, {'7', {07, 01, 01, 01, 01}}, {'8', {07, 05, 07, 05, 07}},
    {'9', {07, 05, 07, 01, 07}}, {'A', {02, 05, 07, 05, 05}}, {'B', {06, 05, 06, 05, 06}},
    {'C', {03, 04, 04, 04, 03}}, {'D', {06, 05, 05, 05, 06}}, {'E', {07, 04, 06, 04, 07}},
    {'F', {07, 04, 06, 04, 04}}, {'G', {03, 04, 05, 05, 03}}, {'H', {05, 05, 07, 05, 05}},
    {'I', {07, 02, 02, 02, 07}}, {'J', {01, 01, 01, 05, 02}}, {'K', {05, 05, 06, 05, 05}},
    {'L', {04, 04, 04, 04, 07}}, {'M', {05, 07, 07, 05, 05}}, {'N', {05, 07, 07, 07, 05}},
    {'O', {02, 05, 05, 05, 02}}, {'P', {06, 05, 06, 04, 04}}, {'Q', {02, 05, 05, 06, 03}},
    {'R', {06, 05, 06, 05, 05}}, {'S', {03, 04, 02, 01, 06}}, {'T', {07, 02, 02, 02, 02}},
    {'U', {05, 05, 05, 05, 07}}, {'V', {05, 05, 05, 05, 02}}, {'W', {05, 05, 07, 07, 05}},
    {'X', {05, 05, 02, 05, 05}}, {'Y', {05, 05, 02, 02, 02}}, {'Z', {07, 01, 02, 04, 07}},
    {'_', {00, 00, 00, 00, 07}}, {'-', {00, 00, 07, 00, 00}}, {'.', {00, 00, 00, 00, 02}},
    {'/', {01, 01, 02, 04, 04}}, {'#', {05, 07, 05, 07, 05}}, {' ', {00, 00, 00, 00, 00}},
    {':', {00, 02, 00, 02, 00}}, {'+', {00, 02, 07, 02, 00}}, {'*', {05, 02, 07, 02, 05}},
};

// The bounds test is what keeps the write inside the buffer; it needs rgba to hold width * height
// * 4 bytes.
void Plot(stImage& image, int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return;
    }
    std::uint8_t* const p = &image.rgba[4 * (static_cast<size_t>(y) * image.width + x)];
    std::copy(colour.begin(), colour.end(), p);
}

}  // namespace

std::array<std::uint8_t, LABEL_GLYPH_H> LabelGlyph(char c) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a signed char can hold.
    char const upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (stGlyph const& glyph : GLYPHS) {
        if (glyph.c == upper) {
            return glyph.rows;
        }
    }
    return {07, 07, 07, 07, 07};
}

void DrawLabel(stImage& image, std::string const& text, int x, int y, int scale, Rgba colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        std::array<std::uint8_t, LABEL_GLYPH_H> const rows = LabelGlyph(text[i]);
        int const left = x + static_cast<int>(i) * LABEL_ADVANCE * scale;
        for (int row = 0; row < LABEL_GLYPH_H; ++row) {
            for (int column = 0; column < LABEL_GLYPH_W; ++column) {
                // Column 0 tests bit 2, the left pixel: a row of 06 sets columns 0 and 1 and
                // leaves column 2 as it was, so the background shows through.
                if ((rows[static_cast<size_t>(row)] >> (LABEL_GLYPH_W - 1 - column) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        Plot(image, left + column * scale + dx, y + row * scale + dy, colour);
                    }
                }
            }
        }
    }
}

std::vector<std::string> WrapLabel(std::string const& text, int width, int scale) {
    // The gap after each glyph counts as part of its width: 92 pixels at scale 2 give 92 / 8 = 11
    // characters. The minimum of 1 keeps the loop below advancing when the width is too small;
    // scale must not be 0.
    size_t const perLine = static_cast<size_t>(std::max(1, width / (LABEL_ADVANCE * scale)));
    std::vector<std::string> lines;
    // Cuts by character count, not at spaces. An empty text yields no lines, so it takes up no
    // height in LabelledImage.
    for (size_t at = 0; at < text.size(); at += perLine) {
        lines.push_back(text.substr(at, perLine));
    }
    return lines;
}

stImage LabelledImage(int width, int height, std::vector<std::string> const& lines, Rgba background, Rgba ink) {
    stImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        std::copy(background.begin(), background.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (int x = 0; x < width; ++x) {
        Plot(image, x, 0, ink);
        Plot(image, x, height - 1, ink);
    }
    for (int y = 0; y < height; ++y) {
        Plot(image, 0, y, ink);
        Plot(image, width - 1, y, ink);
    }
    // Larger pictures get doubled pixels. Text starts at 2 to clear the border, so at scale 2 the
    // lines begin at y = 2, 16, 30; those beyond the bottom are clipped.
    int const scale = width >= 96 && height >= 48 ? 2 : 1;
    int y = 2;
    for (std::string const& line : lines) {
        // Taking off 4 leaves two pixels free on either side, matching the left edge of 2 used
        // below.
        for (std::string const& part : WrapLabel(line, width - 4, scale)) {
            DrawLabel(image, part, 2, y, scale, ink);
            y += LABEL_LINE * scale;
        }
    }
    return image;
}

}  // namespace nsToolkit
