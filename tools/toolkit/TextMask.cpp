/*
 * Measures and draws lines of text through FreeType. FittingTextSize finds an em size from widths
 * taken at one reference size, and RenderTextMask sets the lines at a given size on a zeroed
 * canvas, then trims it to the ink. Both take their face from the one clFaces cache and hold its
 * lock from the lookup to their return, because the face's current size and glyph slot are shared
 * state that each call overwrites. LineWidth depends on that size, so FT_Set_Pixel_Sizes has to
 * come first.
 */
#include "toolkit/TextMask.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace nsToolkit {

namespace {

// Line spacing in tenths of the em.
constexpr int LINE_TENTHS = 12;
// The em size the widths are measured at; a monospaced face scales them linearly.
constexpr int MEASURE_PIXELS = 100;
constexpr int HINTED_BELOW = 24;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// The generator sets thousands of short texts: the library and each face are opened once and kept.
class clFaces {
public:
    static clFaces& getInstance() {
        static clFaces sm_faces;
        return sm_faces;
    }

    // Callers hold this around face() and for as long as they use the face it returns, since
    // face() takes no lock itself.
    std::mutex& lock() { return m_lock; }

    FT_Face face(std::string const& file) {
        if (!m_library) {
            FT_Library raw = nullptr;
            if (FT_Init_FreeType(&raw) != 0) {
                return nullptr;
            }
            m_library.reset(raw);
        }
        auto const found = m_faces.find(file);
        if (found != m_faces.end()) {
            return found->second.get();
        }
        FT_Face raw = nullptr;
        // A file that fails to open is not cached, so the next call tries it again.
        if (FT_New_Face(m_library.get(), file.c_str(), 0, &raw) != 0) {
            return nullptr;
        }
        // Faces go before the library: declared after it, the map is destroyed first.
        return m_faces.emplace(file, std::unique_ptr<FT_FaceRec_, FaceDeleter>(raw)).first->second.get();
    }

private:
    clFaces() = default;
    std::mutex m_lock;
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> m_library;
    std::map<std::string, std::unique_ptr<FT_FaceRec_, FaceDeleter>> m_faces;
};

// A line's pen advance in pixels at the face's current size: the sprite fonts' faces are
// monospaced, so one glyph's advance serves every character.
int LineWidth(FT_Face face, std::string const& line) {
    if (FT_Load_Char(face, 'M', FT_LOAD_DEFAULT) != 0) {
        return 0;
    }
    // Advances are in 1/64 pixel, hence the shift: 3852 becomes 60 pixels, and a line of 5
    // characters is 300 wide. Characters are counted as bytes.
    return static_cast<int>(face->glyph->advance.x >> 6) * static_cast<int>(line.size());
}

int LineStep(int pixelSize) {
    return pixelSize * LINE_TENTHS / 10;
}

// Cuts the mask down to the box its ink covers, so that centring the mask centres what is seen
// (the glyphs' side bearings and the line's room for descenders are not).
void CropToInk(stTextMask& mask) {
    // The box starts inside out, so the first inked pixel sets all four sides, and right stays -1
    // when there is no ink.
    int left = mask.width, top = mask.height, right = -1, bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        mask.width = mask.height = 0;
        mask.coverage.clear();
        return;
    }
    std::vector<std::uint8_t> cropped;
    cropped.reserve(static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1));
    for (int y = top; y <= bottom; ++y) {
        auto const row = mask.coverage.begin() + static_cast<std::ptrdiff_t>(y) * mask.width;
        cropped.insert(cropped.end(), row + left, row + right + 1);
    }
    mask.coverage = std::move(cropped);
    mask.width = right - left + 1;
    mask.height = bottom - top + 1;
}

}  // namespace

int FittingTextSize(std::string const& fontFile, std::vector<std::string> const& lines, int boxW, int boxH, int maxPixels) {
    clFaces& faces = clFaces::getInstance();
    std::lock_guard<std::mutex> const guard(faces.lock());
    FT_Face const face = faces.face(fontFile);
    if (face == nullptr || lines.empty() || FT_Set_Pixel_Sizes(face, 0, MEASURE_PIXELS) != 0) {
        return 0;
    }
    // Starting at 1 keeps the division below defined when the measured widths are all 0.
    int widest = 1;
    for (std::string const& line : lines) {
        widest = std::max(widest, LineWidth(face, line));
    }
    // Scales the reference width to the box, rounding down: text 300 wide at 100 pixels in a box
    // of 150 gives 50.
    int const byWidth = boxW * MEASURE_PIXELS / widest;
    // Each line takes 1.2 em: two lines in a box 120 high give 120 * 10 / (12 * 2) = 50.
    int const byHeight = boxH * 10 / (LINE_TENTHS * static_cast<int>(lines.size()));
    // The result is at least 1, so that 0 keeps meaning failure; in a very small box the lines may
    // then still overrun.
    return std::max(1, std::min({byWidth, byHeight, maxPixels}));
}

bool RenderTextMask(std::string const& fontFile, std::vector<std::string> const& lines, int pixelSize, stTextMask& out,
                    std::string* error) {
    clFaces& faces = clFaces::getInstance();
    std::lock_guard<std::mutex> const guard(faces.lock());
    FT_Face const face = faces.face(fontFile);
    if (face == nullptr) {
        *error = "cannot open the font " + fontFile;
        return false;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelSize))) != 0) {
        *error = "the font has no size " + std::to_string(pixelSize);
        return false;
    }
    std::vector<int> widths;
    int widest = 1;
    for (std::string const& line : lines) {
        widths.push_back(LineWidth(face, line));
        widest = std::max(widest, widths.back());
    }
    int const ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int const descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    // Hinting keeps small text crisp; large glyphs need none, and skipping it saves most of the time.
    FT_Int32 const hinting = pixelSize >= HINTED_BELOW ? FT_LOAD_NO_HINTING : 0;
    int const step = LineStep(pixelSize);
    out.width = widest;
    // The first baseline lies an ascender below the top and the last a descender above the bottom,
    // with one step between neighbours: two lines at step 60, ascender 47 and descender 12 need
    // 119 rows.
    out.height = std::max(1, step * static_cast<int>(lines.size()) - step + ascender + descender);
    out.pixelSize = pixelSize;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int penX = (widest - widths[i]) / 2;
        int const baseline = static_cast<int>(i) * step + ascender;
        for (char const c : lines[i]) {
            if (c == ' ') {
                // Dividing the line's width by its length gives back the advance LineWidth used,
                // so a space moves the pen without loading a glyph.
                penX += widest > 0 && !lines[i].empty() ? widths[i] / static_cast<int>(lines[i].size()) : 0;
                continue;
            }
            if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER | hinting) != 0) {
                *error = std::string("the font cannot render '") + c + "'";
                return false;
            }
            FT_GlyphSlot const slot = face->glyph;
            FT_Bitmap const& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                int const y = baseline - slot->bitmap_top + static_cast<int>(row);
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    int const x = penX + slot->bitmap_left + static_cast<int>(col);
                    // Ink that overhangs the canvas is dropped; the canvas is sized from advances
                    // and font metrics, which a glyph's shape may exceed.
                    if (x < 0 || y < 0 || x >= out.width || y >= out.height) {
                        continue;
                    }
                    std::uint8_t& p = out.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                                                   static_cast<std::size_t>(x)];
                    // Neighbouring glyphs may overlap, and taking the larger value keeps one from
                    // erasing the other's ink.
                    p = std::max(p, bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col]);
                }
            }
            penX += static_cast<int>(slot->advance.x >> 6);
        }
    }
    CropToInk(out);
    return true;
}

}  // namespace nsToolkit
