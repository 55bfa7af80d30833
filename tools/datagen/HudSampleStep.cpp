// The race HUD's sample data, one table per kind: the atlases' cells, the pictures shown by image
// id and the HUD animations. Later widgets extend the tables with their rows. The step runs after
// "anime" and "images" (steps run in name order) and overwrites their default placeholders of the
// same files.
#include "datagen/HudSample.h"

#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"
#include "datagen/SpriteWords.h"

#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "data/sprite/sprite_uv_data.h"
#include "race_console/RaceConsoleTables.h"
#include "toolkit/AnmWriter.h"
#include "toolkit/LabelFont.h"
#include "toolkit/TextMask.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace nsDataGen {

namespace {

using nsToolkit::Rgba;
using nsToolkit::stImage;
using namespace nsRaceConsole;

constexpr float PI = 3.14159265f;
constexpr float CITY_SCREEN_W = 1360.0f;  // the HUD's layout width
Rgba const CELL_FILL{32, 32, 48, 255};
Rgba const CELL_FRAME{160, 160, 176, 255};
Rgba const WHITE{255, 255, 255, 255};
Rgba const BLACK{0, 0, 0, 255};
Rgba const NEEDLE_RED{255, 32, 32, 255};
Rgba const CLEAR{0, 0, 0, 0};

// ---- Atlas cells ------------------------------------------------------------------------------

// SIGN: a road sign's face, its mark set in the TrueType face; FRAME: an empty frame in the ink.
enum class emCell { TEXT, NEEDLE, DIAL, LAMP, SIGN, FRAME };

// A run of UV rows: kind, the glyph of each row (the last one repeats) and the cell's colours.
struct stCellRows {
    int first;
    int last;
    emCell kind;
    std::vector<char const*> glyphs;
    Rgba fill;
    Rgba ink;
};

std::vector<char const*> const DIGITS{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

std::vector<stCellRows> const HUD_CELLS = {
    {154, 163, emCell::TEXT, DIGITS, CELL_FILL, WHITE},
    {200, 209, emCell::TEXT, DIGITS, CELL_FILL, WHITE},
    {222, 231, emCell::TEXT, DIGITS, CELL_FILL, WHITE},
    {245, 254, emCell::TEXT, DIGITS, CELL_FILL, WHITE},
    {133, 140, emCell::TEXT, {"1", "2", "3", "4", "5", "6", "7", "8"}, {24, 40, 96, 255}, WHITE},
    {141, 148, emCell::TEXT, {"ST", "ND", "RD", "TH"}, {24, 40, 96, 255}, WHITE},
    {217, 220, emCell::TEXT, {"1", "2", "3", "4"}, {64, 24, 24, 255}, WHITE},
    {210, 210, emCell::TEXT, {"MPH"}, CELL_FILL, WHITE},
    {212, 212, emCell::TEXT, {"MT"}, CELL_FILL, WHITE},
    {213, 213, emCell::TEXT, {"AT"}, CELL_FILL, WHITE},
    {232, 232, emCell::TEXT, {"FT"}, CELL_FILL, WHITE},
    {233, 233, emCell::TEXT, {"M"}, CELL_FILL, WHITE},
    {214, 214, emCell::NEEDLE, {}, CLEAR, NEEDLE_RED},
    {215, 215, emCell::DIAL, {}, CELL_FILL, WHITE},
    {221, 221, emCell::LAMP, {"REV"}, {255, 160, 0, 255}, BLACK},
    // The road signs' faces, one colour to a pair: a caution mark on each.
    {264, 264, emCell::SIGN, {"!"}, {255, 208, 0, 255}, BLACK},
    {265, 265, emCell::SIGN, {"!"}, {255, 208, 0, 255}, BLACK},
    {266, 266, emCell::SIGN, {"!"}, {0, 96, 200, 255}, WHITE},
    {267, 267, emCell::SIGN, {"!"}, {0, 96, 200, 255}, WHITE},
    {268, 268, emCell::SIGN, {"!"}, {200, 32, 32, 255}, WHITE},
    {269, 269, emCell::SIGN, {"!"}, {200, 32, 32, 255}, WHITE},
    {270, 270, emCell::SIGN, {"!"}, {0, 140, 64, 255}, WHITE},
    {271, 271, emCell::SIGN, {"!"}, {0, 140, 64, 255}, WHITE},
    {272, 272, emCell::SIGN, {"!"}, {255, 128, 0, 255}, BLACK},
    {273, 273, emCell::SIGN, {"!"}, {255, 128, 0, 255}, BLACK},
    {274, 274, emCell::SIGN, {"!"}, {128, 0, 160, 255}, WHITE},
    {275, 275, emCell::SIGN, {"!"}, {128, 0, 160, 255}, WHITE},
    {276, 276, emCell::SIGN, {"!"}, {240, 240, 240, 255}, BLACK},
    {277, 277, emCell::SIGN, {"!"}, {240, 240, 240, 255}, BLACK},
    {321, 328, emCell::TEXT, {"LV1", "LV2", "LV3", "LV4", "LV5", "LV6", "LV7", "LV8"}, {96, 64, 0, 255}, WHITE},
    // The nitro shots: used, in stock, the gauge and its label, the highlights and the flame.
    {181, 181, emCell::TEXT, {"EMPTY"}, {40, 40, 40, 255}, {128, 128, 128, 255}},
    {182, 182, emCell::TEXT, {"N2O"}, {0, 160, 255, 255}, WHITE},
    {183, 183, emCell::TEXT, {"NITRO"}, CELL_FILL, WHITE},
    {191, 191, emCell::FRAME, {}, {24, 24, 64, 160}, {96, 96, 160, 255}},  // the gauge's outline
    {192, 197, emCell::TEXT, {"*"}, {255, 255, 160, 255}, BLACK},
    {300, 320, emCell::TEXT, {"FIRE"}, {255, 96, 0, 255}, {255, 255, 0, 255}},
};

std::vector<int> const ATLASES{63, 64, 65, 66, 67, 68, 187, 199, 381, 382, 727, 784};

// Every placeholder image that a HUD table maps onto a UV row, by row: the row's label.
std::map<int, int> MappedImages() {
    std::map<int, int> images;
    auto add = [&](auto const& table) {
        for (tReplace const& r : table) images.emplace(r.second, r.first);
    };
    add(TIME_REPLACE_TABLE);
    add(KEEP_REPLACE_TABLE);
    add(PUSH_REPLACE_TABLE);
    add(METER_REPLACE_TABLE);
    add(REMAINING_FEAT_REPLACE_TABLE);
    add(REMAINING_MILE_REPLACE_TABLE);
    add(START_REPLACE_TABLE);
    add(STAGE_REPLACE_TABLE);
    add(POS_REPLACE_TABLE);
    add(CAUTION_REPLACE_TABLE);
    add(FINISH_REPLACE_TABLE);
    add(NITRO_LAYOUT_REPLACE_TABLE);
    add(NITRO_FIRE_REPLACE_TABLE);
    add(NITRO_PART_REPLACE_TABLE);
    images.emplace(NEEDLE_REPLACE.second, NEEDLE_REPLACE.first);
    return images;
}

void Fill(stImage& image, int x0, int y0, int x1, int y1, Rgba colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            std::copy(colour.begin(), colour.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)]);
        }
    }
}

void Frame(stImage& image, int x0, int y0, int x1, int y1, int t, Rgba colour) {
    Fill(image, x0, y0, x1, y0 + t, colour);
    Fill(image, x0, y1 - t, x1, y1, colour);
    Fill(image, x0, y0, x0 + t, y1, colour);
    Fill(image, x1 - t, y0, x1, y1, colour);
}

// The text centred in the rectangle, as large as it fits (wrapped at scale 1 when it does not).
void CentredText(stImage& image, std::string const& text, int x0, int y0, int x1, int y1, Rgba ink) {
    int const w = x1 - x0 - 8;
    int const h = y1 - y0 - 8;
    int const len = static_cast<int>(text.size());
    int const scale = std::min(w / std::max(1, len * nsToolkit::LABEL_ADVANCE), h / nsToolkit::LABEL_GLYPH_H);
    if (scale >= 1) {
        int const tw = (len * nsToolkit::LABEL_ADVANCE - 1) * scale;
        int const th = nsToolkit::LABEL_GLYPH_H * scale;
        nsToolkit::DrawLabel(image, text, x0 + (x1 - x0 - tw) / 2, y0 + (y1 - y0 - th) / 2, scale, ink);
        return;
    }
    int y = y0 + 4;
    for (std::string const& line : nsToolkit::WrapLabel(text, w, 1)) {
        nsToolkit::DrawLabel(image, line, x0 + 4, y, 1, ink);
        y += nsToolkit::LABEL_LINE;
    }
}

// The words in the sprite fonts' TrueType face, centred in the rectangle and as large as they fit
// (cut into lines where that sets them larger).
void TrueTypeText(stImage& image, std::string const& words, int x0, int y0, int x1, int y1, Rgba ink) {
    int const pad = std::max(3, std::min(x1 - x0, y1 - y0) / 10);
    int const boxW = x1 - x0 - 2 * pad;
    int const boxH = y1 - y0 - 2 * pad;
    if (boxW < 4 || boxH < 4) return;
    std::vector<std::string> const lines = SpriteLines(words, boxW, boxH);
    std::string const font = std::string(nsToolkit::TRUETYPE_FONT_DIR) + "DejaVuSansMono-Bold.ttf";
    int const size = nsToolkit::FittingTextSize(font, lines, boxW, boxH, boxH);
    nsToolkit::stTextMask mask;
    std::string error;
    if (size <= 0 || !nsToolkit::RenderTextMask(font, lines, size, mask, &error)) return;  // no font: the cell alone
    int const left = x0 + (x1 - x0 - mask.width) / 2;
    int const top = y0 + (y1 - y0 - mask.height) / 2;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            int const coverage = mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)];
            int const px = left + x;
            int const py = top + y;
            if (coverage == 0 || px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(py) * image.width + px)];
            for (std::size_t c = 0; c < 4; ++c) {
                p[c] = static_cast<std::uint8_t>((p[c] * (255 - coverage) + ink[c] * coverage + 127) / 255);
            }
        }
    }
}

// A glow: the colour (white unless given) fading out from the cell's middle to its edge, clear
// around it.
void GlowCell(stImage& image, int x0, int y0, int x1, int y1, Rgba colour = WHITE) {
    float const cx = static_cast<float>(x0 + x1) / 2.0f;
    float const cy = static_cast<float>(y0 + y1) / 2.0f;
    float const rx = std::max(1.0f, static_cast<float>(x1 - x0) / 2.0f);
    float const ry = std::max(1.0f, static_cast<float>(y1 - y0) / 2.0f);
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            float const dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            float const dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            float const fade = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            Rgba const glow{colour[0], colour[1], colour[2], static_cast<std::uint8_t>(std::lround(colour[3] * fade))};
            std::copy(glow.begin(), glow.end(), &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)]);
        }
    }
}

// The letter alone on clear, as tall as the cell and centred in it, white inside a dark rim that
// keeps it readable over a bright sky: the city intro moves these single letters to spell the
// name, so a cell's own background would show as a panel around every letter.
void LetterCell(stImage& image, std::string const& letter, int x0, int y0, int x1, int y1) {
    int const rim = 4;
    int const boxH = y1 - y0 - 2 * rim;
    std::string const font = std::string(nsToolkit::TRUETYPE_FONT_DIR) + "DejaVuSansMono-Bold.ttf";
    int const size = nsToolkit::FittingTextSize(font, {letter}, x1 - x0 - 2 * rim, boxH, boxH);
    nsToolkit::stTextMask mask;
    std::string error;
    if (size <= 0 || !nsToolkit::RenderTextMask(font, {letter}, size, mask, &error)) return;  // no font: clear
    int const left = x0 + (x1 - x0 - mask.width) / 2;
    int const top = y0 + (y1 - y0 - mask.height) / 2;
    auto coverage = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return 0;
        return mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)];
    };
    for (int y = -rim; y < mask.height + rim; ++y) {
        for (int x = -rim; x < mask.width + rim; ++x) {
            int const px = left + x;
            int const py = top + y;
            if (px < x0 || py < y0 || px >= x1 || py >= y1) continue;
            int edge = 0;
            for (int dy = -rim; dy <= rim; ++dy) {
                for (int dx = -rim; dx <= rim; ++dx) {
                    if (dx * dx + dy * dy <= rim * rim) edge = std::max(edge, coverage(x + dx, y + dy));
                }
            }
            // White where the letter itself is, black in the rim around it.
            int const alpha = std::max(edge, coverage(x, y));
            int const white = alpha > 0 ? 255 * coverage(x, y) / alpha : 0;
            std::uint8_t* const p = &image.rgba[4 * (static_cast<std::size_t>(py) * image.width + px)];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(white);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
}

// The city intro's cells: a letter of the city's name as its glyph alone on clear; the intro's
// other cells, which carry no word, as a glow in the HUD's accent colour.
void CityCell(stImage& image, std::string const& stem, int x0, int y0, int x1, int y1) {
    std::string const words = SpriteWords(stem);
    if (words.size() == 1) {
        LetterCell(image, words, x0, y0, x1, y1);
        return;
    }
    GlowCell(image, x0, y0, x1, y1, {255, 150, 20, 200});
}

bool IsCityRow(int row) {
    return std::any_of(STAGE_REPLACE_TABLE.begin(), STAGE_REPLACE_TABLE.end(),
                       [row](tReplace const& r) { return r.second == row; });
}

// A cell that a HUD table maps an image onto shows what that image is: its words, a frame as an
// empty frame, a rule as a bar, a shadow as a dark translucent fill, a flash or glow as a glow.
void MappedCell(stImage& image, std::string const& stem, int x0, int y0, int x1, int y1) {
    if (stem.find("shadow") != std::string::npos) {
        Fill(image, x0, y0, x1, y1, {0, 0, 0, 128});
        return;
    }
    Rgba const fill = CELL_FILL;
    enSpriteShape const shape = SpriteShape(stem);
    if (shape == enSpriteShape::Spot) {
        GlowCell(image, x0, y0, x1, y1);
        return;
    }
    if (shape == enSpriteShape::Frame) {
        Fill(image, x0, y0, x1, y1, {fill[0], fill[1], fill[2], 96});
        Frame(image, x0, y0, x1, y1, std::max(3, std::min(x1 - x0, y1 - y0) / 12), CELL_FRAME);
        return;
    }
    Fill(image, x0, y0, x1, y1, fill);
    Frame(image, x0, y0, x1, y1, 2, CELL_FRAME);
    if (shape == enSpriteShape::Line) {
        int const mid = (y0 + y1) / 2;
        int const half = std::max(2, (y1 - y0) / 12);
        Fill(image, x0 + 6, mid - half, x1 - 6, mid + half, WHITE);
        return;
    }
    if (shape != enSpriteShape::Words) return;  // a panel: nothing to read
    TrueTypeText(image, SpriteWords(stem), x0, y0, x1, y1, WHITE);
}

// A thick line from (x0, y0) to (x1, y1).
void Line(stImage& image, float x0, float y0, float x1, float y1, float half, Rgba colour) {
    int const steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) * 2 + 1;
    for (int i = 0; i <= steps; ++i) {
        float const t = static_cast<float>(i) / static_cast<float>(steps);
        float const x = x0 + (x1 - x0) * t;
        float const y = y0 + (y1 - y0) * t;
        Fill(image, static_cast<int>(std::floor(x - half)), static_cast<int>(std::floor(y - half)),
             static_cast<int>(std::ceil(x + half)), static_cast<int>(std::ceil(y + half)), colour);
    }
}

// The needle: a bar from the cell's left middle to the right, on a clear cell.
void NeedleCell(stImage& image, int x0, int y0, int x1, int y1, Rgba ink) {
    int const mid = (y0 + y1) / 2;
    Fill(image, x0, mid - 2, x0 + std::min(x1 - x0, (y1 - y0) / 2), mid + 2, ink);
}

// The dial: its scale from -127 to +44 degrees around the cell's centre, as the needle turns
// (angles clockwise on the screen from the right), with a tick every 1000.
void DialCell(stImage& image, int x0, int y0, int x1, int y1, Rgba fill, Rgba ink) {
    Fill(image, x0, y0, x1, y1, fill);
    float const cx = static_cast<float>(x0 + x1) / 2.0f;
    float const cy = static_cast<float>(y0 + y1) / 2.0f;
    float const r = static_cast<float>(y1 - y0) / 2.0f - 1.0f;
    for (int k = 0; k <= 8; ++k) {
        float const deg = NEEDLE_REST_DEGREES + NEEDLE_DEGREES_PER_UNIT * 1000.0f * static_cast<float>(k);
        float const a = deg * PI / 180.0f;
        Line(image, cx + 0.75f * r * std::cos(a), cy + 0.75f * r * std::sin(a), cx + r * std::cos(a),
             cy + r * std::sin(a), 0.5f, ink);
    }
    Fill(image, static_cast<int>(cx) - 2, static_cast<int>(cy) - 2, static_cast<int>(cx) + 2, static_cast<int>(cy) + 2, ink);
}

stCellRows const* CellRows(int row) {
    for (stCellRows const& rows : HUD_CELLS) {
        if (row >= rows.first && row <= rows.last) return &rows;
    }
    return nullptr;
}

struct stCellBox {
    int x0;
    int y0;
    int x1;  // exclusive
    int y1;
};

stCellBox CellBox(stImage const& image, int row) {
    stImageUVData const& uv = ImageUVList[row];
    return {static_cast<int>(std::lround(uv.left * static_cast<float>(image.width))),
            static_cast<int>(std::lround(uv.top * static_cast<float>(image.height))),
            static_cast<int>(std::lround(uv.right * static_cast<float>(image.width))),
            static_cast<int>(std::lround(uv.bottom * static_cast<float>(image.height)))};
}

std::uint8_t AlphaAt(stImage const& image, int x, int y) {
    return image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x) + 3];
}

// A cell drawn on clear (the needle, the city's letters, the glows) is drawn turned or scaled up
// with linear filtering, which at the cell's edges mixes in the texels just outside it: its
// neighbours' frames would show as a faint box round it. A cell is on clear when its corners are.
bool OnClear(stImage const& image, stCellBox const& box) {
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return false;
    return AlphaAt(image, box.x0, box.y0) == 0 && AlphaAt(image, box.x1 - 1, box.y0) == 0 &&
           AlphaAt(image, box.x0, box.y1 - 1) == 0 && AlphaAt(image, box.x1 - 1, box.y1 - 1) == 0;
}

// The ring of texels round the cell, left clear.
void ClearGutter(stImage& image, stCellBox const& box) {
    Fill(image, box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y0, CLEAR);
    Fill(image, box.x0 - 1, box.y1, box.x1 + 1, box.y1 + 1, CLEAR);
    Fill(image, box.x0 - 1, box.y0, box.x0, box.y1, CLEAR);
    Fill(image, box.x1, box.y0, box.x1 + 1, box.y1, CLEAR);
}

void DrawCell(stImage& image, int row, std::map<int, int> const& mapped) {
    auto const [x0, y0, x1, y1] = CellBox(image, row);
    stCellRows const* const rows = CellRows(row);
    if (rows != nullptr && rows->kind == emCell::NEEDLE) {
        NeedleCell(image, x0, y0, x1, y1, rows->ink);
        return;
    }
    if (rows != nullptr && rows->kind == emCell::FRAME) {
        Fill(image, x0, y0, x1, y1, rows->fill);
        Frame(image, x0, y0, x1, y1, std::max(3, std::min(x1 - x0, y1 - y0) / 12), rows->ink);
        return;
    }
    if (rows != nullptr && rows->kind == emCell::DIAL) {
        DialCell(image, x0, y0, x1, y1, rows->fill, rows->ink);
        return;
    }
    if (rows == nullptr && IsCityRow(row)) {
        CityCell(image, StemOf(ImageFileList[mapped.at(row)].fileName), x0, y0, x1, y1);
        return;
    }
    if (rows == nullptr && mapped.count(row) != 0) {
        MappedCell(image, StemOf(ImageFileList[mapped.at(row)].fileName), x0, y0, x1, y1);
        return;
    }
    Rgba const fill = rows != nullptr ? rows->fill : CELL_FILL;
    Rgba const ink = rows != nullptr ? rows->ink : WHITE;
    Fill(image, x0, y0, x1, y1, fill);
    Frame(image, x0, y0, x1, y1, 2, CELL_FRAME);
    // A cell that no table maps stays an empty framed cell: nothing a player could misread.
    if (rows != nullptr && rows->kind == emCell::SIGN) {
        TrueTypeText(image, rows->glyphs.front(), x0, y0, x1, y1, ink);
    } else if (rows != nullptr && !rows->glyphs.empty()) {
        std::size_t const i = std::min<std::size_t>(static_cast<std::size_t>(row - rows->first), rows->glyphs.size() - 1);
        CentredText(image, rows->glyphs[i], x0, y0, x1, y1, ink);
    }
}

// ---- Pictures shown by image id -----------------------------------------------------------------

enum class emGlyph { FILL, OUTLINE };

struct stGlyphPictures {
    int first;
    int last;
    std::vector<char const*> glyphs;  // one per id; the last repeats
    Rgba fill;
    Rgba ink;
    emGlyph style;
};

std::vector<char const*> const PLACES{"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH"};
std::vector<char const*> const MONTHS{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The credit console's digits and link counts (642-651, 803-812, 814-816) are drawn by its own
// step to fit its layout.
std::vector<stGlyphPictures> const GLYPH_PICTURES = {
    {107, 116, DIGITS, {0, 0, 0, 0}, {255, 224, 64, 255}, emGlyph::FILL},
    {437, 446, DIGITS, {0, 0, 0, 0}, {255, 255, 255, 255}, emGlyph::OUTLINE},
    {922, 931, DIGITS, {0, 0, 0, 0}, {0, 0, 0, 255}, emGlyph::FILL},
    {932, 941, DIGITS, {0, 0, 0, 0}, {255, 255, 255, 255}, emGlyph::FILL},
    {1009, 1018, DIGITS, {0, 0, 0, 0}, {205, 127, 50, 255}, emGlyph::FILL},
    {1031, 1040, DIGITS, {0, 0, 0, 0}, {192, 192, 200, 255}, emGlyph::FILL},
    {1019, 1030, MONTHS, {0, 0, 0, 0}, {255, 255, 255, 255}, emGlyph::FILL},
    {685, 696, {"*"}, {0, 0, 0, 0}, {255, 255, 255, 255}, emGlyph::FILL},
    {118, 125, PLACES, {0, 0, 0, 0}, {255, 208, 0, 255}, emGlyph::FILL},
    {269, 276, PLACES, {0, 0, 0, 0}, {255, 255, 255, 255}, emGlyph::FILL},
    {366, 373, PLACES, {0, 0, 0, 0}, {160, 160, 255, 255}, emGlyph::FILL},
    {IMAGE_KMH_LABEL, IMAGE_KMH_LABEL, {"KMH"}, CELL_FILL, WHITE, emGlyph::FILL},
};

stGlyphPictures const* GlyphRows(int id) {
    for (stGlyphPictures const& rows : GLYPH_PICTURES) {
        if (id >= rows.first && id <= rows.last) return &rows;
    }
    return nullptr;
}

// ---- Animations ---------------------------------------------------------------------------------

// One element over a run of frames: placed at (x, y) at the first frame, moving (dx, dy) a frame,
// at the given scale; blinking shows it only in the even groups of that many frames.
struct stPiece {
    int image;
    float x;
    float y;
    int from;
    int to;
    float scale = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int blink = 0;
};

struct stHudAnime {
    int number;
    int frames;
    std::vector<stPiece> pieces;
};

// Images the element binds to its cells but that no laid-out piece shows (the real art's letters
// and glows of a table) go into one spare frame after every frame the element plays: they stay in
// the file for the element's table, and never reach the screen.
void AddSpare(stHudAnime& a, std::vector<int> const& images) {
    if (images.empty()) return;
    int const spare = a.frames;
    a.frames += 1;
    for (int image : images) a.pieces.push_back({image, 0.0f, 0.0f, spare, spare});
}

// The placeholders of a table that no piece laid out by hand shows, in the spare frame.
template <std::size_t N>
void AddRest(stHudAnime& a, std::array<tReplace, N> const& table) {
    std::set<int> placed;
    for (stPiece const& p : a.pieces) placed.insert(p.image);
    std::vector<int> rest;
    for (tReplace const& r : table) {
        if (placed.count(r.first) == 0) rest.push_back(r.first);
    }
    AddSpare(a, rest);
}

stHudAnime TimeAnime() {
    stHudAnime a{ANIME_TIME, 300, {}};
    a.pieces.push_back({231, 440, 20, 0, 299});
    for (int i = 0; i < 3; ++i) {
        a.pieces.push_back({TIME_DIGIT_IMAGES[static_cast<std::size_t>(i)], 560.0f + 120.0f * static_cast<float>(i), 20, 0, 299});
    }
    // Time up: the words come in from the sides and stay.
    a.pieces.push_back({376, 300, 140, 200, 239, 1.0f, 4.0f});
    a.pieces.push_back({232, 940, 140, 200, 239, 1.0f, -4.0f});
    a.pieces.push_back({376, 460, 140, 240, 299});
    a.pieces.push_back({232, 780, 140, 240, 299});
    AddRest(a, TIME_REPLACE_TABLE);
    return a;
}

// The banner carries the words; its letters, which the real art flies in, stay in the spare frame.
stHudAnime BannerAnime(int number, int banner, std::vector<int> const& letters) {
    stHudAnime a{number, 180, {}};
    a.pieces.push_back({banner, 530, 200, 0, 179, 3.0f});
    AddSpare(a, letters);
    return a;
}

stHudAnime MeterAnime() {
    stHudAnime a{ANIME_METER, 150, {}};
    float const dialX = 1000.0f;
    float const dialY = 520.0f;
    float const scale = 3.0f;
    stImageUVData const& dial = ImageUVList[UV_DIAL];
    float const dialW = dial.width * 1024.0f;
    float const dialH = dial.height * 1024.0f;
    a.pieces.push_back({60, dialX, dialY, 0, 149, scale});
    a.pieces.push_back({NEEDLE_PLACE_IMAGE, dialX + dialW * scale / 2.0f, dialY + dialH * scale / 2.0f, 0, 149, scale});
    for (int i = 0; i < 3; ++i) {
        a.pieces.push_back({METER_DIGIT_IMAGES[static_cast<std::size_t>(i)], 700.0f + 100.0f * static_cast<float>(i), 680, 0, 149});
    }
    a.pieces.push_back({UNIT_IMAGE, 700, 540, 0, 149});
    a.pieces.push_back({GEAR_IMAGE, 1100, 440, 0, 149});
    a.pieces.push_back({GEARBOX_IMAGE, 1220, 440, 0, 149});
    a.pieces.push_back({602, 980, 440, 60, 119, 1.0f, 0.0f, 0.0f, 5});
    return a;
}

stHudAnime NeedleAnime() {
    stImageUVData const& uv = ImageUVList[UV_NEEDLE];
    float const h = uv.height * 1024.0f;
    return {ANIME_NEEDLE, 60, {{NEEDLE_REPLACE.first, 0.0f, -h / 2.0f, 0, 59}}};
}

stHudAnime FeetAnime() {
    stHudAnime a{ANIME_FEET, 290, {}};
    float const y = 160;
    auto digitX = [](int i) { return 600.0f + 100.0f * static_cast<float>(i); };
    for (int i = 0; i < 4; ++i) {
        int const image = FEET_DIGIT_IMAGES[static_cast<std::size_t>(i)];
        a.pieces.push_back({image, digitX(i), y - 60, 0, 29, 1.0f, 0.0f, 2.0f});
        // Layout l (loop 30 + 60 l) shows the last 4 - l digits.
        for (int layout = 0; layout < 4; ++layout) {
            if (i >= layout) a.pieces.push_back({image, digitX(i), y, 30 + 60 * layout, 89 + 60 * layout});
        }
    }
    a.pieces.push_back({FEET_DIGIT_IMAGES[3], digitX(3), y, 270, 289, 1.0f, 0.0f, -6.0f});
    a.pieces.push_back({FEET_UNIT_IMAGE, 1000, y, 0, 289});
    AddRest(a, REMAINING_FEAT_REPLACE_TABLE);
    return a;
}

stHudAnime MileAnime() {
    stHudAnime a{ANIME_MILE, 830, {}};
    float const y = 300;
    // Plural miles, singular mile, two-digit and one-digit kilometres: appear 10, loop 60, exit 20.
    auto layout = [&](int start, std::vector<std::pair<int, float>> const& shown) {
        for (auto const& s : shown) {
            a.pieces.push_back({s.first, s.second, y - 50, start, start + 9, 1.0f, 0.0f, 5.0f});
            a.pieces.push_back({s.first, s.second, y, start + 10, start + 69});
            a.pieces.push_back({s.first, s.second, y, start + 70, start + 89, 1.0f, 0.0f, -8.0f});
        }
    };
    layout(380, {{DISTANCE_PLURAL_IMAGE, 600}, {533, 700}});
    layout(500, {{DISTANCE_SINGLE_IMAGE, 600}, {465, 700}});
    layout(620, {{DISTANCE_SINGLE_IMAGE, 560}, {DISTANCE_PLURAL_IMAGE, 660}, {457, 760}});
    layout(740, {{DISTANCE_PLURAL_IMAGE, 600}, {457, 700}});
    AddRest(a, REMAINING_MILE_REPLACE_TABLE);
    return a;
}

// READY 30-89, SET 90-149, then GO: the letters G and O 150-179, "GO!" over the flashes' glow
// 180-209, one word at a time in the middle of the screen, above the meter. The words' glow and
// blur copies, which the real art lays exactly over their words, are bound at no size: a copy of
// the same words set at another size over them would not read.
stHudAnime StartAnime() {
    stHudAnime a{ANIME_START, 240, {}};
    a.pieces.push_back({235, 560, 300, 30, 89});
    a.pieces.push_back({158, 560, 300, 90, 149});
    a.pieces.push_back({195, 470, 300, 150, 179});
    a.pieces.push_back({196, 650, 300, 150, 179});
    for (int image : {1055, 1180, 1181}) a.pieces.push_back({image, 500, 260, 180, 209, 1.5f});
    a.pieces.push_back({536, 560, 300, 180, 209});
    for (int image : {965, 537, 796, 394, 293, 294}) a.pieces.push_back({image, 560, 300, 30, 30, 0.0f});
    return a;
}

// The city's name comes in letter by letter from the right (0-29), stands over its two glows in
// the band between the signs and the meter, where no HUD word lies (30-89), and leaves to the left
// (90-118); the last frame is empty, so the intro leaves nothing over the start animation that
// follows it. Letters the name does not use stay in the file at no size.
stHudAnime CityAnime(int number) {
    // The city's own rows of the stage table: those on its atlas.
    int const atlas = number == 32 ? 784 : number == 33 ? 727 : number == 30 ? 381 : 382;
    stHudAnime a{number, 120, {}};
    std::map<char, int> letters;
    std::vector<int> glows;
    std::string name;
    for (tReplace const& r : STAGE_REPLACE_TABLE) {
        if (ImageUVList[r.second].imageId != atlas) continue;
        std::string const stem = StemOf(ImageFileList[r.first].fileName);
        std::string const words = SpriteWords(stem);
        if (words.size() == 1) {
            letters.emplace(words[0], r.first);
        } else {
            glows.push_back(r.first);
            name = words;
        }
    }
    float const cellW = ImageUVList[STAGE_REPLACE_TABLE.front().second].width * 1024.0f;
    float const advance = 84.0f;
    float const left = (CITY_SCREEN_W - advance * static_cast<float>(name.size())) / 2.0f;
    float const y = 290.0f;
    for (std::size_t g = 0; g < glows.size(); ++g) {
        float const x = CITY_SCREEN_W / 2.0f - cellW * static_cast<float>(glows.size()) / 2.0f + cellW * static_cast<float>(g);
        a.pieces.push_back({glows[g], x, y, 10, 89});
    }
    std::set<int> used;
    for (std::size_t k = 0; k < name.size(); ++k) {
        auto const found = letters.find(name[k]);
        if (found == letters.end()) continue;  // the space between words
        used.insert(found->second);
        float const x = left + advance * (static_cast<float>(k) + 0.5f) - cellW / 2.0f;
        int const from = std::min(2 * static_cast<int>(k), 20);
        float const speed = 40.0f;
        a.pieces.push_back({found->second, x + speed * static_cast<float>(30 - from), y, from, 29, 1.0f, -speed});
        a.pieces.push_back({found->second, x, y, 30, 89});
        a.pieces.push_back({found->second, x, y, 90, 118, 1.0f, -60.0f});
    }
    for (auto const& letter : letters) {
        if (used.count(letter.second) == 0) a.pieces.push_back({letter.second, 0.0f, y, 0, 0, 0.0f});
    }
    return a;
}

stHudAnime PosAnime() {
    stHudAnime a{ANIME_POS, 200, {}};
    float const x = 180;
    float const y = 60;
    float const step = 10.0f;
    float const travel = 9.0f * step;
    a.pieces.push_back({375, 40, 40, 0, 199});
    a.pieces.push_back({456, 20, 210, 0, 199});
    // At rest: the numeral set before the start and at goal (62) or the one that came in (61). A
    // change's last frame, which the element holds until the next change, shows the new place
    // alone.
    for (auto const& run : {std::pair<int, int>{0, 120}, {180, 199}}) {
        a.pieces.push_back({62, x, y, run.first, run.second});
        a.pieces.push_back({224, x + 120, y, run.first, run.second});
    }
    for (auto const& run : {std::pair<int, int>{140, 150}, {170, 179}}) {
        a.pieces.push_back({61, x, y, run.first, run.second});
        a.pieces.push_back({223, x + 120, y, run.first, run.second});
    }
    // Up: the old numeral leaves upwards over the change's first ten frames, then the new one comes
    // up from below; down the other way. One place at a time, also halfway: the place of two cars
    // nose to tail changes every few frames, and every change starts the part again, so that two
    // numerals sharing frames would stand stacked for as long as the cars run so.
    a.pieces.push_back({62, x, y, 121, 130, 1.0f, 0.0f, -step});
    a.pieces.push_back({224, x + 120, y, 121, 130, 1.0f, 0.0f, -step});
    a.pieces.push_back({61, x, y + travel, 131, 139, 1.0f, 0.0f, -step});
    a.pieces.push_back({223, x + 120, y + travel, 131, 139, 1.0f, 0.0f, -step});
    a.pieces.push_back({62, x, y, 151, 160, 1.0f, 0.0f, step});
    a.pieces.push_back({224, x + 120, y, 151, 160, 1.0f, 0.0f, step});
    a.pieces.push_back({61, x, y - travel, 161, 169, 1.0f, 0.0f, step});
    a.pieces.push_back({223, x + 120, y - travel, 161, 169, 1.0f, 0.0f, step});
    AddRest(a, POS_REPLACE_TABLE);
    return a;
}

// The road sign: face and shadow in each colour's segment (blue 0-97, yellow 100-197, red 200-297),
// the exclamation's loop 300-359 blinking and its closing 360-389 leaving upwards.
stHudAnime CautionAnime() {
    stHudAnime a{ANIME_CAUTION, 390, {}};
    float const x = 580;
    float const y = 150;
    for (int start : {0, 100, 200}) {
        a.pieces.push_back({601, x + 10, y + 10, start, start + 97, 2.0f});
        a.pieces.push_back({SIGN_FACE_IMAGE, x, y - 40, start, start + 9, 2.0f, 0.0f, 4.0f});
        a.pieces.push_back({SIGN_FACE_IMAGE, x, y, start + 10, start + 97, 2.0f});
    }
    a.pieces.push_back({601, x + 10, y + 10, 300, 359, 2.0f});
    a.pieces.push_back({SIGN_FACE_IMAGE, x, y, 300, 359, 2.0f, 0.0f, 0.0f, 8});
    a.pieces.push_back({601, x + 10, y + 10, 360, 389, 2.0f, 0.0f, -6.0f});
    a.pieces.push_back({SIGN_FACE_IMAGE, x, y, 360, 389, 2.0f, 0.0f, -6.0f});
    return a;
}

// The finish banner: the two flashes grow and stay.
stHudAnime FinishAnime() {
    stHudAnime a{ANIME_FINISH, 120, {}};
    a.pieces.push_back({1055, 440, 260, 0, 29, 1.0f, 0.0f, 0.0f, 4});
    a.pieces.push_back({1055, 440, 260, 30, 119, 2.0f});
    a.pieces.push_back({1180, 500, 290, 10, 119, 1.5f});
    return a;
}

// The finishing position: the other places' cut 0-99 and first place's 300-399, each the place's
// blur, picture and added light, dropping in and staying.
stHudAnime FinishPositionAnime() {
    stHudAnime a{ANIME_FINISH_POS, 400, {}};
    auto cut = [&](int start, int picture, int add, int blur) {
        a.pieces.push_back({blur, 420, 200 - 60, start, start + 19, 1.0f, 0.0f, 3.0f});
        a.pieces.push_back({blur, 420, 200, start + 20, start + 99});
        a.pieces.push_back({picture, 600, 340, start + 20, start + 99});
        a.pieces.push_back({add, 560, 480, start + 40, start + 99, 1.0f, 0.0f, 0.0f, 10});
    };
    cut(0, FINISH_POS_IMAGES[1], FINISH_POS_ADD_IMAGES[1], FINISH_POS_BLUR_IMAGES[1]);
    cut(300, FINISH_POS_IMAGES[0], FINISH_POS_ADD_IMAGES[0], FINISH_POS_BLUR_IMAGES[0]);
    a.pieces.push_back({FINISH_REPLACE_TABLE[0].first, 360, 340, 300, 319, 1.0f});
    return a;
}

// The nitro gauge's frame: the PIN entrance 0-59 and the single-shot one 331-390 slide in; idle
// 60-119, burn start 180-209, burning 210-269 with the highlights, burn end 270-299, gone 300-329.
constexpr float NITRO_X = 40.0f;
constexpr float NITRO_Y = 600.0f;

stHudAnime NitroAnime() {
    stHudAnime a{ANIME_NITRO, 391, {}};
    for (int start : {0, 331}) {
        a.pieces.push_back({168, NITRO_X - 120, NITRO_Y, start, start + 59, 1.6f, 2.0f});
        a.pieces.push_back({141, NITRO_X - 120, NITRO_Y - 40, start, start + 59, 0.5f, 2.0f});
    }
    for (auto const& run : {std::pair<int, int>{60, 299}}) {
        a.pieces.push_back({168, NITRO_X, NITRO_Y, run.first, run.second, 1.6f});
        a.pieces.push_back({141, NITRO_X, NITRO_Y - 40, run.first, run.second, 0.5f});
    }
    for (int k = 0; k < 6; ++k) {
        a.pieces.push_back({603 + k, NITRO_X + 30.0f * static_cast<float>(k), NITRO_Y - 30, 210 + 10 * k,
                            219 + 10 * k, 0.25f});
    }
    a.pieces.push_back({168, NITRO_X, NITRO_Y, 300, 329, 1.6f, 0.0f, 8.0f});
    AddRest(a, NITRO_LAYOUT_REPLACE_TABLE);
    return a;
}

// The flame: its start, the nineteen flame pictures one a frame, its end.
stHudAnime NitroFireAnime() {
    stHudAnime a{ANIME_NITRO_FIRE, 40, {}};
    float const x = NITRO_X + 20.0f;
    float const y = NITRO_Y - 10.0f;
    a.pieces.push_back({236, x, y, 0, 9, 0.5f});
    for (int k = 0; k <= 18; ++k) a.pieces.push_back({295 + k, x, y, 10 + k, 10 + k, 0.5f});
    a.pieces.push_back({237, x, y, 29, 38, 0.5f});  // and gone at the last frame
    return a;
}

// One shot: in every segment the icon of what the state means: the full icon in stock, the full
// icon large with the highlights while burning, the empty icon when used; gone segments sink.
stHudAnime NitroPartAnime() {
    stHudAnime a{ANIME_NITRO_PART, 600, {}};
    float const x = NITRO_X + 20.0f;
    float const y = NITRO_Y + 40.0f;
    auto stock = [&](int from, int to) { a.pieces.push_back({NITRO_FULL_IMAGE, x, y, from, to, 0.5f}); };
    auto used = [&](int from, int to) { a.pieces.push_back({NITRO_EMPTY_IMAGE, x, y, from, to, 0.5f}); };
    auto burning = [&](int from, int to) {
        a.pieces.push_back({NITRO_FULL_IMAGE, x - 6, y - 5, from, to, 0.6f});
        for (int k = 0; k < 6; ++k) {
            a.pieces.push_back({603 + k, x, y - 24, from, to, 0.2f, 0.0f, 0.0f, 0});
        }
    };
    stock(0, 119);      // entrance and idle
    used(120, 179);     // used after a burn
    burning(180, 269);  // burn starts, burning
    used(270, 289);     // just burnt out
    a.pieces.push_back({NITRO_FULL_IMAGE, x, y, 300, 329, 0.5f, 0.0f, 4.0f});  // gone, in stock
    used(330, 419);     // used while another burns
    used(420, 449);     // used after a burn
    a.pieces.push_back({NITRO_EMPTY_IMAGE, x, y, 450, 479, 0.5f, 0.0f, 4.0f});  // gone, used
    stock(480, 599);    // in stock while another burns and after a burn
    return a;
}

std::vector<stHudAnime> HudAnimations() {
    return {TimeAnime(),
            BannerAnime(ANIME_KEEP, 134, {171, 172, 173, 174, 175, 176, 177, 178}),
            MeterAnime(),
            NeedleAnime(),
            PosAnime(),
            BannerAnime(ANIME_PUSH, 137, {179, 180, 181, 182, 183, 184, 185, 233}),
            FeetAnime(),
            MileAnime(),
            StartAnime(),
            CityAnime(30),
            CityAnime(31),
            CityAnime(32),
            CityAnime(33),
            CautionAnime(),
            FinishAnime(),
            FinishPositionAnime(),
            NitroAnime(),
            NitroFireAnime(),
            NitroPartAnime()};
}

std::string AnimationBytes(stHudAnime const& a) {
    std::vector<nsToolkit::stAnmElement> records;
    std::vector<std::pair<std::int32_t, std::int32_t>> table;
    std::vector<nsToolkit::stAnmElement> previous;
    for (int f = 0; f < a.frames; ++f) {
        std::vector<nsToolkit::stAnmElement> frame;
        for (stPiece const& p : a.pieces) {
            if (f < p.from || f > p.to) continue;
            if (p.blink > 0 && ((f - p.from) / p.blink) % 2 != 0) continue;
            float const t = static_cast<float>(f - p.from);
            nsToolkit::stAnmElement e = nsToolkit::AnmPlace(p.image, p.x + p.dx * t, p.y + p.dy * t);
            e.a = p.scale;
            e.d = p.scale;
            frame.push_back(e);
        }
        // Frames that show the same elements share their records.
        bool const same = f > 0 && frame.size() == previous.size() &&
                          std::equal(frame.begin(), frame.end(), previous.begin(), [](auto const& l, auto const& r) {
                              return l.image == r.image && l.a == r.a && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
                          });
        if (same) {
            table.push_back(table.back());
        } else {
            table.emplace_back(static_cast<std::int32_t>(records.size()), static_cast<std::int32_t>(frame.size()));
            records.insert(records.end(), frame.begin(), frame.end());
        }
        previous = std::move(frame);
    }
    return nsToolkit::WriteAnmRaw(a.frames, table, records);
}

bool WriteHud(stContext const& context) {
    for (int atlas : ATLASES) {
        stImageFileData const& row = ImageFileList[atlas];
        if (!WriteFile(context, row.fileName, nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT5, HudAtlasPicture(atlas), false))) {
            return false;
        }
    }
    for (int id : HudGlyphPictureIds()) {
        stImageFileData const& row = ImageFileList[id];
        nsToolkit::enDDSFormat const format = row.alpha != 0 ? nsToolkit::enDDSFormat::DXT5 : nsToolkit::enDDSFormat::DXT1;
        if (!WriteFile(context, row.fileName, nsToolkit::WriteDDS(format, HudGlyphPicture(id), false))) {
            return false;
        }
    }
    for (stHudAnime const& a : HudAnimations()) {
        if (!WriteFile(context, sprite_anime_data_file[a.number], AnimationBytes(a))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<int> HudAtlasIds() {
    return ATLASES;
}

stImage HudAtlasPicture(int atlas) {
    stImageFileData const& file = ImageFileList[atlas];
    stImage image;
    image.width = static_cast<int>(file.realSize[0]);
    image.height = static_cast<int>(file.realSize[1]);
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    std::map<int, int> const mapped = MappedImages();
    for (int row = IMAGE_UV_FIRST_VALID; row < IMAGE_UV_COUNT; ++row) {
        if (ImageUVList[row].imageId == atlas) DrawCell(image, row, mapped);
    }
    std::vector<stCellBox> clearCells;
    for (int row = IMAGE_UV_FIRST_VALID; row < IMAGE_UV_COUNT; ++row) {
        if (ImageUVList[row].imageId != atlas) continue;
        stCellBox const box = CellBox(image, row);
        if (OnClear(image, box)) clearCells.push_back(box);
    }
    for (stCellBox const& box : clearCells) ClearGutter(image, box);
    return image;
}

std::vector<int> HudGlyphPictureIds() {
    std::vector<int> ids;
    for (stGlyphPictures const& rows : GLYPH_PICTURES) {
        for (int id = rows.first; id <= rows.last; ++id) ids.push_back(id);
    }
    return ids;
}

stImage HudGlyphPicture(int id) {
    stImageFileData const& file = ImageFileList[id];
    stImage image;
    image.width = std::max(4, static_cast<int>(file.realSize[0]) / 4 * 4);
    image.height = std::max(4, static_cast<int>(file.realSize[1]) / 4 * 4);
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    stGlyphPictures const* const rows = GlyphRows(id);
    if (rows == nullptr) return image;
    Fill(image, 0, 0, image.width, image.height, rows->fill);
    std::size_t const i = std::min<std::size_t>(static_cast<std::size_t>(id - rows->first), rows->glyphs.size() - 1);
    std::string const text = rows->glyphs[i];
    if (rows->style == emGlyph::OUTLINE) {
        Rgba const edge{0, 0, 0, 255};
        for (int d = 0; d < 4; ++d) {
            int const ox = d == 0 ? -2 : d == 1 ? 2 : 0;
            int const oy = d == 2 ? -2 : d == 3 ? 2 : 0;
            CentredText(image, text, ox, oy, image.width + ox, image.height + oy, edge);
        }
    }
    CentredText(image, text, 0, 0, image.width, image.height, rows->ink);
    return image;
}

std::vector<int> HudAnimationNumbers() {
    std::vector<int> numbers;
    for (stHudAnime const& a : HudAnimations()) numbers.push_back(a.number);
    return numbers;
}

std::string HudAnimationFile(int number) {
    for (stHudAnime const& a : HudAnimations()) {
        if (a.number == number) return AnimationBytes(a);
    }
    return std::string();
}

}  // namespace nsDataGen

DATAGEN_STEP("sprites_hud", nsDataGen::WriteHud);
