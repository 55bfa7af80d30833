#pragma once

#include "toolkit/DdsWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A tiny built-in bitmap font (3 x 5 pixel glyphs: digits, letters, a few signs) for labelling
// placeholder pictures, so that a generated image shows what it stands for when it is drawn.
namespace nsToolkit {

constexpr int LABEL_GLYPH_W = 3;
constexpr int LABEL_GLYPH_H = 5;
constexpr int LABEL_ADVANCE = LABEL_GLYPH_W + 1;
constexpr int LABEL_LINE = LABEL_GLYPH_H + 2;

using Rgba = std::array<std::uint8_t, 4>;

// The glyph's rows, top first, three bits each (bit 2 the left pixel); unknown characters are a
// filled box, lower case prints as upper case.
std::array<std::uint8_t, LABEL_GLYPH_H> LabelGlyph(char c);

// Draws text with its top-left corner at (x, y) in pixels of size scale; clipped at the edges.
void DrawLabel(stImage& image, std::string const& text, int x, int y, int scale, Rgba colour);

// Cuts text into lines of at most width pixels at the given scale.
std::vector<std::string> WrapLabel(std::string const& text, int width, int scale);

// A width x height picture filled with background, framed by a one-pixel border and carrying
// the lines of text from the top-left corner (wrapped to the width).
stImage LabelledImage(int width, int height, std::vector<std::string> const& lines, Rgba background, Rgba ink);

}  // namespace nsToolkit
