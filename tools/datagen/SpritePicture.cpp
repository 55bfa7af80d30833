#include "datagen/SpritePicture.h"

#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"
#include "toolkit/LabelFont.h"
#include "toolkit/TextMask.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace nsDataGen {

namespace {

using nsToolkit::Rgba;
using nsToolkit::stImage;

constexpr int MAX_LABEL_SCALE = 8;
constexpr int BLOCK = 4;
constexpr std::size_t DDS_HEAD_SIZE = 128;
// Below this side a picture is only its panel and frame: no word would be legible.
constexpr int MIN_WORDS_SIDE = 12;
// The largest em of the words: a full-screen picture's words stay a headline, not a wall.
constexpr int MAX_WORDS_PIXELS = 128;
constexpr char WORDS_FONT[] = "DejaVuSansMono-Bold.ttf";
Rgba const INK{0, 0, 0, 255};

int RoundUpToBlock(int value) {
    return (value + BLOCK - 1) / BLOCK * BLOCK;
}

void Fill(stImage& image, int x0, int y0, int x1, int y1, Rgba colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::copy(colour.begin(), colour.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)]);
        }
    }
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, int coverage) {
    return static_cast<std::uint8_t>((from * (255 - coverage) + to * coverage + 127) / 255);
}

// What the picture shows, worked out once for its strips.
struct stLayout {
    int width = 0;
    int height = 0;
    enSpriteStyle style = enSpriteStyle::Readable;
    Rgba background{};
    Rgba frame{};
    Rgba ink{};
    int frameWidth = 0;
    // The developers' label.
    int scale = 1;
    std::vector<std::string> lines;  // wrapped to the width
    int labelBottom = 0;             // first row below the label
    // The readable picture's words or shape, as coverage, and its top-left corner.
    nsToolkit::stTextMask mask;
    int maskX = 0;
    int maskY = 0;
    // A city background's skyline: the top row of its buildings in each column (the height when
    // the column has none), drawn in the shade colour.
    std::vector<int> skyline;
    Rgba shade{};
    // Rows that differ from the plain rows between them in more than the words' blocks (the frame's
    // top and bottom, the developers' label): [first, end) pairs.
    std::vector<std::pair<int, int>> marked;
};

stLayout LabelledLayout(int id, std::string const& fileName, int width, int height, bool alpha) {
    std::vector<std::string> const words{"ID " + std::to_string(id), StemOf(fileName)};
    std::size_t longest = 0;
    for (std::string const& line : words) {
        longest = std::max(longest, line.size());
    }
    stLayout layout;
    layout.width = width;
    layout.height = height;
    layout.style = enSpriteStyle::Labelled;
    layout.scale = SpriteLabelScale(width, height, longest, words.size());
    layout.background = LabelBackground(static_cast<unsigned>(id), alpha ? 160 : 255);
    layout.frame = INK;
    layout.ink = INK;
    layout.frameWidth = layout.scale;
    for (std::string const& line : words) {
        for (std::string const& part : nsToolkit::WrapLabel(line, width - 4 * layout.scale, layout.scale)) {
            layout.lines.push_back(part);
        }
    }
    layout.labelBottom = 2 * layout.scale + static_cast<int>(layout.lines.size()) * nsToolkit::LABEL_LINE * layout.scale;
    layout.marked = {{0, std::max(layout.labelBottom, layout.scale)}, {height - layout.scale, height}};
    return layout;
}

// An arrow or a round spot filling most of a side x side square.
nsToolkit::stTextMask ShapeMask(enSpriteShape shape, int side) {
    nsToolkit::stTextMask mask;
    mask.width = mask.height = side;
    mask.coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    float const half = static_cast<float>(side) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // u along the arrow from its tail (-1) to its tip (+1), v across it.
            float const fx = (static_cast<float>(x) + 0.5f - half) / half;
            float const fy = (static_cast<float>(y) + 0.5f - half) / half;
            bool inside = false;
            if (shape == enSpriteShape::Spot) {
                inside = fx * fx + fy * fy <= 0.8f;
            } else {
                float u = fx;
                float v = fy;
                if (shape == enSpriteShape::ArrowLeft) u = -fx;
                if (shape == enSpriteShape::ArrowUp) { u = -fy; v = fx; }
                if (shape == enSpriteShape::ArrowDown) { u = fy; v = fx; }
                bool const head = u >= 0.0f && u <= 0.9f && std::fabs(v) <= 0.9f - u;
                bool const tail = u >= -0.9f && u < 0.0f && std::fabs(v) <= 0.3f;
                inside = head || tail;
            }
            if (inside) mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] = 255;
        }
    }
    return mask;
}

// A car seen from its left side, width x height: the body low and long, the cabin on it with its
// windows cut out, and the two wheels under it.
nsToolkit::stTextMask CarMask(int width, int height) {
    nsToolkit::stTextMask mask;
    mask.width = width;
    mask.height = height;
    mask.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    float const w = static_cast<float>(width);
    float const h = static_cast<float>(height);
    // The distance from (x, y) to the nearer wheel's centre, in heights.
    auto const wheel = [&](float x, float y) {
        float const dy = (y - 0.78f * h) / h;
        float nearest = 1e9f;
        for (float const cx : {0.24f, 0.78f}) {
            float const dx = (x - cx * w) / h;
            nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
        }
        return nearest;
    };
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            float const x = static_cast<float>(px) + 0.5f;
            float const y = static_cast<float>(py) + 0.5f;
            float const u = x / w;
            float const v = y / h;
            // The body from the nose's slope to the tail, between the waist and the sills.
            bool const body = v >= 0.42f && v <= 0.8f && u >= 0.02f && u <= 0.98f && v >= 0.42f + 0.9f * (0.12f - u);
            // The cabin: a windscreen sloping up from the bonnet to the roof, a rear window down to
            // the boot, its two windows parted by a pillar.
            bool const cabin = v >= 0.1f && v < 0.42f && u >= 0.3f - 0.5f * (v - 0.1f) && u <= 0.72f + 0.6f * (v - 0.1f);
            bool const window = v >= 0.17f && v < 0.38f && u >= 0.34f - 0.5f * (v - 0.17f) &&
                                u <= 0.68f + 0.6f * (v - 0.17f) && std::fabs(u - 0.52f) > 0.015f;
            // Each wheel: a tyre with a hub's hole, in an arch cut out of the body.
            float const r = wheel(x, y);
            bool const tyre = r <= 0.17f && r > 0.06f;
            bool const inked = ((body || cabin) && !window && r > 0.21f) || tyre;
            if (inked) mask.coverage[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)] = 255;
        }
    }
    return mask;
}

// The city's skyline along the bottom of a width x height picture, from `top` down: a row of
// blocks of the city's own rhythm and one landmark (Chicago's twin antennas, London's clock tower,
// San Francisco's bridge towers, New York's spire).
std::vector<int> Skyline(int city, int width, int height, int top) {
    std::vector<int> tops(static_cast<std::size_t>(width), height);
    int const band = height - top;
    unsigned seed = 2166136261u ^ static_cast<unsigned>(city + 1) * 16777619u;
    auto const next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(std::max(1, range)));
    };
    int const minWidth = std::max(4, width / 40);
    for (int x = 0; x < width;) {
        int const w = minWidth + next(minWidth * 2);
        int const h = band / 4 + next(band / 2);
        for (int i = x; i < std::min(width, x + w); ++i) tops[static_cast<std::size_t>(i)] = height - h;
        x += w + next(minWidth / 2 + 1);
    }
    auto const raise = [&](int x0, int x1, int rowTop) {
        for (int i = std::max(0, x0); i < std::min(width, x1); ++i) {
            tops[static_cast<std::size_t>(i)] = std::min(tops[static_cast<std::size_t>(i)], std::max(top, rowTop));
        }
    };
    int const mid = width * (3 + city) / 9;
    int const unit = std::max(2, width / 64);
    switch (city) {
        case 0:  // two dark towers with their antennas
            raise(mid, mid + 3 * unit, top + band / 10);
            raise(mid + unit / 2, mid + unit, top);
            raise(mid + 2 * unit, mid + 5 * unit / 2, top);
            break;
        case 1:  // a clock tower with a pointed roof
            for (int i = 0; i <= unit; ++i) raise(mid + i, mid + 2 * unit - i, top + (unit - i) * band / (6 * unit));
            raise(mid, mid + 2 * unit, top + band / 6);
            break;
        case 2:  // the bridge's two towers and its deck
            raise(mid, mid + unit, top);
            raise(mid + 8 * unit, mid + 9 * unit, top);
            raise(mid - 4 * unit, mid + 13 * unit, height - band / 5);
            break;
        default:  // a spire above the rest
            raise(mid, mid + 3 * unit, top + band / 5);
            raise(mid + unit, mid + 2 * unit, top);
            break;
    }
    return tops;
}

constexpr std::uint8_t SHADOW_ALPHA = 112;

bool IsShadow(std::string const& stem) {
    return stem.find("_shadow") != std::string::npos;
}

stLayout ReadableLayout(std::string const& stem, std::string const& words, int width, int height, bool alpha) {
    stSpritePalette const palette = SpritePalette(SpriteFamily(stem));
    enSpriteShape const shape = SpriteShape(stem);
    stLayout layout;
    layout.width = width;
    layout.height = height;
    layout.background = palette.panel;
    if (alpha) layout.background[3] = SPRITE_PANEL_ALPHA;
    layout.frame = palette.frame;
    layout.ink = palette.ink;
    int const side = std::min(width, height);
    if (shape == enSpriteShape::Plain) {
        std::uint8_t const level = stem.find("black") != std::string::npos ? 0 : 255;
        layout.background = {level, level, level, 255};
        return layout;
    }
    layout.frameWidth = std::clamp(side / 48, 1, 6);
    layout.marked = {{0, layout.frameWidth}, {height - layout.frameWidth, height}};
    if (alpha && (shape == enSpriteShape::Spot || IsShadow(stem))) {
        // Glows and shadows lie over or under another picture at its place: a panel and frame of
        // their own would show that picture's panel a second time. A glow is its spot on clear, a
        // shadow a dark translucent fill.
        layout.background = IsShadow(stem) ? Rgba{0, 0, 0, SHADOW_ALPHA} : Rgba{0, 0, 0, 0};
        layout.frameWidth = 0;
        layout.marked.clear();
    }
    if (side < MIN_WORDS_SIDE) {
        return layout;
    }
    // Backgrounds of a city show its skyline in their lower part and the words above it.
    int const city = SpriteCityBackground(stem, width, height);
    int wordsHeight = height;
    if (city >= 0) {
        int const skylineTop = height * 11 / 20;
        Rgba const sky = CitySky(city);
        layout.background = {sky[0], sky[1], sky[2], layout.background[3]};
        layout.skyline = Skyline(city, width, height - layout.frameWidth, skylineTop);
        layout.shade = {static_cast<std::uint8_t>(sky[0] / 4), static_cast<std::uint8_t>(sky[1] / 4),
                        static_cast<std::uint8_t>(sky[2] / 4), 255};
        layout.marked.emplace_back(skylineTop, height);
        wordsHeight = skylineTop;
    }
    stWordsColumns const columns = SpriteWordsColumns(stem);
    int const columnsLeft = static_cast<int>(columns.left * static_cast<float>(width));
    int const columnsWidth = static_cast<int>((columns.right - columns.left) * static_cast<float>(width));
    stWordsRows const rows = SpriteWordsRows(stem);
    int const rowsTop = std::min(wordsHeight, static_cast<int>(rows.top * static_cast<float>(height)));
    int const rowsHeight = std::min(wordsHeight, static_cast<int>(rows.bottom * static_cast<float>(height))) - rowsTop;
    if (shape == enSpriteShape::Frame) {
        // An empty frame, broader than a panel's, so that it reads as a frame and not as a missing
        // picture; clear inside where the row has alpha, so that what lies under it still reads.
        layout.frameWidth = std::clamp(side / 16, 2, 8);
        if (alpha) layout.background[3] = 0;
        layout.marked = {{0, layout.frameWidth}, {height - layout.frameWidth, height}};
    } else if (shape == enSpriteShape::Line) {
        // A bar across the middle, as long as the picture.
        layout.mask.width = std::max(1, width - 4 * layout.frameWidth);
        layout.mask.height = std::max(2, height / 8);
        layout.mask.coverage.assign(static_cast<std::size_t>(layout.mask.width) * static_cast<std::size_t>(layout.mask.height), 255);
    } else if (shape == enSpriteShape::Panel) {
        // The panel and its frame alone.
    } else if (shape == enSpriteShape::Car) {
        layout.mask = CarMask(width * 7 / 10, height * 6 / 10);
    } else if (shape == enSpriteShape::Words) {
        int const pad = std::max(2 * layout.frameWidth, side / 10);
        int const boxW = columnsWidth - 2 * pad;
        int const boxH = rowsHeight - 2 * pad;
        std::vector<std::string> const lines = SpriteLines(words, boxW, boxH);
        std::string const font = std::string(nsToolkit::TRUETYPE_FONT_DIR) + WORDS_FONT;
        int const size = nsToolkit::FittingTextSize(font, lines, boxW, boxH, std::clamp(rowsHeight * 6 / 10, 8, MAX_WORDS_PIXELS));
        std::string error;
        if (size <= 0 || !nsToolkit::RenderTextMask(font, lines, size, layout.mask, &error)) {
            layout.mask = {};  // no font: the panel and frame alone, as the sprite fonts' step reports
        }
    } else {
        layout.mask = ShapeMask(shape, side * 7 / 10);
    }
    layout.maskX = shape == enSpriteShape::Words ? columnsLeft + (columnsWidth - layout.mask.width) / 2
                                                 : (width - layout.mask.width) / 2;
    layout.maskY = shape == enSpriteShape::Words ? rowsTop + (rowsHeight - layout.mask.height) / 2
                                                 : (wordsHeight - layout.mask.height) / 2;
    return layout;
}

void DrawMask(stImage& strip, stLayout const& layout, int first, int left) {
    nsToolkit::stTextMask const& mask = layout.mask;
    for (int y = std::max(0, layout.maskY - first); y < std::min(strip.height, layout.maskY + mask.height - first); ++y) {
        int const my = y + first - layout.maskY;
        for (int x = std::max(0, layout.maskX - left); x < std::min(strip.width, layout.maskX + mask.width - left); ++x) {
            int const coverage = mask.coverage[static_cast<std::size_t>(my) * static_cast<std::size_t>(mask.width) +
                                               static_cast<std::size_t>(x + left - layout.maskX)];
            if (coverage == 0) continue;
            std::uint8_t* const p = &strip.rgba[4 * (static_cast<std::size_t>(y) * strip.width + x)];
            for (int c = 0; c < 4; ++c) p[c] = Mix(p[c], layout.ink[static_cast<std::size_t>(c)], coverage);
        }
    }
}

// Rows first to first + rows of the picture, columns left to right (all by default).
stImage Strip(stLayout const& layout, int first, int rows, int left = 0, int right = -1) {
    if (right < 0) right = layout.width;
    stImage strip;
    strip.width = right - left;
    strip.height = rows;
    strip.rgba.resize(static_cast<std::size_t>(strip.width) * rows * 4);
    Fill(strip, 0, 0, strip.width, rows, layout.background);
    if (!layout.skyline.empty()) {
        for (int x = 0; x < strip.width; ++x) {
            Fill(strip, x, layout.skyline[static_cast<std::size_t>(x + left)] - first, x + 1, rows, layout.shade);
        }
    }
    int const f = layout.frameWidth;
    if (f > 0) {
        Fill(strip, -left, 0, f - left, rows, layout.frame);
        Fill(strip, layout.width - f - left, 0, layout.width - left, rows, layout.frame);
        Fill(strip, 0, -first, strip.width, f - first, layout.frame);
        Fill(strip, 0, layout.height - f - first, strip.width, layout.height - first, layout.frame);
    }
    if (layout.style == enSpriteStyle::Labelled) {
        if (first < layout.labelBottom) {
            int const s = layout.scale;
            int y = 2 * s - first;
            for (std::string const& line : layout.lines) {
                nsToolkit::DrawLabel(strip, line, 2 * s - left, y, s, INK);
                y += nsToolkit::LABEL_LINE * s;
            }
        }
    } else {
        DrawMask(strip, layout, first, left);
    }
    return strip;
}

bool Marked(stLayout const& layout, int blockRow) {
    int const top = blockRow * BLOCK;
    for (auto const& [begin, end] : layout.marked) {
        if (begin < top + BLOCK && end > top) return true;
    }
    return false;
}

// Whether the words or shape ink any pixel of the block at block column `column` of the 4 rows
// from `top`: blocks they leave blank are the plain row's blocks.
bool Inked(stLayout const& layout, int top, int column) {
    nsToolkit::stTextMask const& mask = layout.mask;
    for (int y = std::max(top, layout.maskY); y < std::min(top + BLOCK, layout.maskY + mask.height); ++y) {
        for (int x = std::max(column * BLOCK, layout.maskX); x < std::min(column * BLOCK + BLOCK, layout.maskX + mask.width); ++x) {
            if (mask.coverage[static_cast<std::size_t>(y - layout.maskY) * static_cast<std::size_t>(mask.width) +
                              static_cast<std::size_t>(x - layout.maskX)] != 0) {
                return true;
            }
        }
    }
    return false;
}

// A block row that only the words cross: the plain row's blocks, with the inked ones encoded anew.
std::string WordsRow(stLayout const& layout, nsToolkit::enDDSFormat format, std::string const& plain, int row) {
    int const columns = layout.width / BLOCK;
    std::size_t const blockBytes = plain.size() / static_cast<std::size_t>(columns);
    std::string out = plain;
    for (int column = 0; column < columns;) {
        if (!Inked(layout, row * BLOCK, column)) {
            ++column;
            continue;
        }
        int end = column + 1;
        while (end < columns && Inked(layout, row * BLOCK, end)) ++end;
        std::string const blocks = EncodeLevel(format, Strip(layout, row * BLOCK, BLOCK, column * BLOCK, end * BLOCK));
        out.replace(static_cast<std::size_t>(column) * blockBytes, blocks.size(), blocks);
        column = end;
    }
    return out;
}

bool Crossed(stLayout const& layout, int blockRow) {
    int const top = blockRow * BLOCK;
    return layout.mask.height > 0 && layout.maskY < top + BLOCK && layout.maskY + layout.mask.height > top;
}

std::string Encode(stLayout const& layout, bool alpha) {
    using namespace nsToolkit;
    enDDSFormat const format = alpha ? enDDSFormat::DXT5 : enDDSFormat::DXT1;
    int const blockRows = RoundUpToBlock(layout.height) / BLOCK;
    // The head of a one-block file of the format, with the picture's height and width.
    stImage block;
    block.width = block.height = BLOCK;
    block.rgba.assign(BLOCK * BLOCK * 4, 0);
    std::string file = WriteDDS(format, block, false).substr(0, DDS_HEAD_SIZE);
    for (int i = 0; i < 4; ++i) {
        file[12 + i] = static_cast<char>((static_cast<unsigned>(layout.height) >> (8 * i)) & 0xFF);
        file[16 + i] = static_cast<char>((static_cast<unsigned>(layout.width) >> (8 * i)) & 0xFF);
    }
    // A block row that neither the frame's top and bottom nor the words cross.
    std::string plain;
    for (int row = 0; row < blockRows && plain.empty(); ++row) {
        if (!Marked(layout, row) && !Crossed(layout, row)) plain = EncodeLevel(format, Strip(layout, row * BLOCK, BLOCK));
    }
    for (int row = 0; row < blockRows;) {
        bool const marked = Marked(layout, row);
        if (!marked && !plain.empty() && layout.width % BLOCK == 0) {
            file += Crossed(layout, row) ? WordsRow(layout, format, plain, row) : plain;
            ++row;
            continue;
        }
        int end = row + 1;
        while (end < blockRows && Marked(layout, end) == marked) ++end;
        int const first = row * BLOCK;
        file += EncodeLevel(format, Strip(layout, first, std::min(layout.height, end * BLOCK) - first));
        row = end;
    }
    return file;
}

stLayout Layout(int id, std::string const& fileName, int width, int height, bool alpha, enSpriteStyle style) {
    if (style == enSpriteStyle::Labelled) return LabelledLayout(id, fileName, width, height, alpha);
    std::string const stem = StemOf(fileName);
    return ReadableLayout(stem, SpriteWords(stem), width, height, alpha);
}

}  // namespace

int SpriteLabelScale(int width, int height, std::size_t longestLine, std::size_t lineCount) {
    int const lineWidth = static_cast<int>(std::max<std::size_t>(1, longestLine)) * nsToolkit::LABEL_ADVANCE;
    int const linesHeight = static_cast<int>(std::max<std::size_t>(1, lineCount)) * nsToolkit::LABEL_LINE;
    int const byWidth = (width * 9 / 10) / lineWidth;
    int const byHeight = (height * 45 / 100) / linesHeight;
    return std::clamp(std::min(byWidth, byHeight), 1, MAX_LABEL_SCALE);
}

stImage SpritePicture(int id, std::string const& fileName, int width, int height, bool alpha, enSpriteStyle style) {
    return Strip(Layout(id, fileName, width, height, alpha, style), 0, height);
}

stImage SpriteWordsPicture(std::string const& fileName, std::string const& words, int width, int height, bool alpha) {
    return Strip(ReadableLayout(StemOf(fileName), words, width, height, alpha), 0, height);
}

std::string SpritePlaceholder(int id, std::string const& fileName, int width, int height, bool alpha, enSpriteStyle style) {
    return Encode(Layout(id, fileName, width, height, alpha, style), alpha);
}

}  // namespace nsDataGen
