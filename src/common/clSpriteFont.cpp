/*
 * Turns text into one sprite per visible glyph and hands these to a sprite manager. Strings are
 * stored as wide characters, UTF-8 input being decoded first, and the block is measured whenever
 * text or font changes. Drawing takes the anchor offset from that stored size, then walks the
 * characters with a pen in unscaled units and scales each glyph's place about the text position. A
 * glyph number selects both an image of the font and a cell in that image's grid.
 */
#include "common/clSpriteFont.h"

#include "common/SpriteImageSize.h"
#include "common/clSpriteManager.h"
#include "common/clSpriteRectIndexEntry.h"

#include <algorithm>

namespace {

// For example -3 gives -1, where an arithmetic right shift would give -2.
int Half(int v) {
    return v / 2;  // truncates towards zero
}

// Full-width forms without a glyph of their own draw the glyph of the character they came from,
// so a converted 'y', '-' or '~' stays readable (taking the full advance).
int DrawnGlyph(wchar_t code) {
    // The font's own glyph has priority; the substitutes below serve only codes for which GlyphOf
    // returns a negative number.
    int const glyph = nsSpriteFont::GlyphOf(static_cast<std::uint32_t>(code));
    if (glyph >= 0) {
        return glyph;
    }
    switch (code) {
        case 0xFF59:
            return nsSpriteFont::GlyphOf(U'y');
        case 0x2015:
            return nsSpriteFont::GlyphOf(U'-');
        case 0xFFE3:
            return nsSpriteFont::GlyphOf(U'~');
        default:
            return -1;
    }
}

}  // namespace

clSpriteFont::clSpriteFont(clSpriteManager* manager)
    : m_manager(manager != nullptr ? manager : clSpriteManager::GetDefault()) {}

void clSpriteFont::setFontType(int font) {
    // An unknown font falls back to FONT_11, which keeps the value usable as a table index. The
    // advances differ by font, so the text has to be measured again.
    m_font = font >= 0 && font < FONT_COUNT ? font : FONT_11;
    updateSize();
}

// Decodes UTF-8 byte by byte: c collects the code and n counts the continuation bytes still due. A
// lead byte that arrives too early discards the unfinished character, and one cut off by the end
// of the text is dropped.
void clSpriteFont::setString(std::string const& text, bool fullWidth) {
    std::wstring out;
    std::uint32_t c = 0;
    int n = 0;
    auto complete = [&](std::uint32_t code) {
        wchar_t w = static_cast<wchar_t>(code);
        if (fullWidth && code < 128) {
            w = nsSpriteFont::ToFullWidth(w);
        }
        out.push_back(w);
        c = 0;
        n = 0;
    };
    for (unsigned char const byte : text) {
        if (byte < 0x80) {
            complete(byte);
        } else if (byte < 0xC0) {
            if (n > 0) {
                // Each continuation byte adds six bits. E3 81 82 runs 3, then 3 * 64 + 1 = 193,
                // then 193 * 64 + 2 = 0x3042.
                c = c * 64 + (byte & 0x3Fu);
                if (--n == 0) {
                    complete(c);
                }
            } else {
                // A continuation byte with no lead byte becomes a character of code 0.
                complete(0);
            }
        } else if (byte < 0xE0) {
            c = byte & 0x1Fu;
            n = 1;
        } else if (byte < 0xF0) {
            c = byte & 0x0Fu;
            n = 2;
        } else if (byte < 0xF8) {
            c = byte & 0x07u;
            n = 3;
        } else if (byte < 0xFC) {
            c = byte & 0x03u;
            n = 4;
        } else if (byte < 0xFE) {
            c = byte & 0x01u;
            n = 5;
        } else if (n == 0) {
            complete(0);
        }
    }
    m_text = std::move(out);
    updateSize();
}

void clSpriteFont::setString(std::wstring const& text, bool fullWidth) {
    m_text = text;
    if (fullWidth) {
        for (wchar_t& w : m_text) {
            // The lower bound matters where wchar_t is signed.
            if (w >= 0 && w < 128) {
                w = nsSpriteFont::ToFullWidth(w);
            }
        }
    }
    updateSize();
}

void clSpriteFont::setScale(float x, float y) {
    m_scale_x = x;
    m_scale_y = y;
}

void clSpriteFont::setPosition(float x, float y) {
    m_x = x;
    m_y = y;
}

void clSpriteFont::setFontPosition(float column, float row) {
    // Uses the advance of the font set at this moment, so choose the font first; changing it later
    // does not move the text.
    float const full = static_cast<float>(table().full_advance);
    setPosition(column * full, row * full);
}

void clSpriteFont::setModulateColor(float r, float g, float b, float a) {
    m_modulate[0] = r;
    m_modulate[1] = g;
    m_modulate[2] = b;
    m_modulate[3] = a;
}

void clSpriteFont::setOffsetColor(float r, float g, float b, float a) {
    m_offset[0] = r;
    m_offset[1] = g;
    m_offset[2] = b;
    m_offset[3] = a;
}

void clSpriteFont::setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB, int addA) {
    // 256 maps to 1.0 and 128 to 0.5, the scale shared by multipliers and offsets.
    setModulateColor(static_cast<float>(mulR) / 256.0f, static_cast<float>(mulG) / 256.0f,
                     static_cast<float>(mulB) / 256.0f, static_cast<float>(mulA) / 256.0f);
    setOffsetColor(static_cast<float>(addR) / 256.0f, static_cast<float>(addG) / 256.0f,
                   static_cast<float>(addB) / 256.0f, static_cast<float>(addA) / 256.0f);
}

// Measures the block without m_scale_x and m_scale_y: the width of the widest line by the number
// of lines. With advances of 10 and 20, "ab\nc" gives 20 by 40.
void clSpriteFont::updateSize() {
    stFontTable const& font = table();
    int width = 0;
    int height = 0;
    int s = 0;
    int h = font.full_advance;
    for (wchar_t const c : m_text) {
        if (c == L'\n') {
            h += font.full_advance;
            s = 0;
            continue;
        }
        if (c >= 128) {
            s += font.full_advance;
        } else if (c >= 32) {
            s += font.half_advance;
        }
        // Updated on characters, not on line breaks, so a trailing newline adds no height and an
        // empty text measures 0 by 0.
        width = std::max(width, s);
        height = std::max(height, h);
    }
    m_width = width;
    m_height = height;
}

void clSpriteFont::getStartPosition(float* x, float* y, float* positionX, float* positionY) const {
    stFontTable const& font = table();
    int const W = m_width;
    int const H = m_height;
    // Half the margin by which a glyph cell exceeds the full advance: a cell of 32 with an advance
    // of 24 gives 4.
    int const cellX = Half(font.cell_w - font.full_advance);
    int const cellY = Half(font.cell_h - font.full_advance);
    int dx = 0;
    int dy = 0;
    // Moves the whole block relative to the position, using the size from updateSize. A block 101
    // wide that is centred starts 50 to the left.
    switch (m_anchor) {
        case DATRUMS_CENTER_TOP: dx = -Half(W); break;
        case DATRUMS_RIGHT_TOP: dx = -W; break;
        case DATRUMS_LEFT_MIDDLE: dy = -Half(H); break;
        case DATRUMS_CENTER_MIDDLE: dx = -Half(W); dy = -Half(H); break;
        case DATRUMS_RIGHT_MIDDLE: dx = -W; dy = -Half(H); break;
        case DATRUMS_LEFT_BOTTOM: dy = -H; break;
        case DATRUMS_CENTER_BOTTOM: dx = -Half(W); dy = -H; break;
        case DATRUMS_RIGHT_BOTTOM: dx = -W; dy = -H; break;
        case DATRUMS_CELL_CENTER: dx = Half(font.cell_w - W); dy = Half(font.cell_h - H); break;
        case DATRUMS_CELL_LEFT_TOP: dx = cellX; dy = cellY; break;
        case DATRUMS_CELL_RIGHT_TOP: dx = cellX - W; dy = cellY; break;
        case DATRUMS_CELL_LEFT_BOTTOM: dx = cellX; dy = cellY - H; break;
        case DATRUMS_CELL_RIGHT_BOTTOM: dx = cellX - W; dy = cellY - H; break;
        default: break;
    }
    if (x != nullptr) {
        *x = m_x + static_cast<float>(dx);
    }
    if (y != nullptr) {
        *y = m_y + static_cast<float>(dy);
    }
    if (positionX != nullptr) {
        *positionX = m_x;
    }
    if (positionY != nullptr) {
        *positionY = m_y;
    }
}

void clSpriteFont::draw() {
    // Without a manager the text can still be set and measured; just the drawing is skipped.
    if (m_manager == nullptr) {
        return;
    }
    stFontTable const& font = table();
    float sx = 0.0f;
    float sy = 0.0f;
    getStartPosition(&sx, &sy, nullptr, nullptr);
    // Steps back by the cell margin, so that the advance box rather than the larger cell begins at
    // the start position. The DATRUMS_CELL anchors add the same margin beforehand, so with a left
    // top anchor the cell's own corner lands on m_x, m_y.
    float penX = sx - static_cast<float>(Half(font.cell_w - font.full_advance));
    float penY = sy - static_cast<float>(Half(font.cell_h - font.full_advance));
    // Every line begins here, so the anchor aligns the block and not the single lines: a short
    // line in a right-anchored text still starts at the block's left edge.
    float const lineStart = penX;
    for (wchar_t c : m_text) {
        if (c == L'\n') {
            penX = lineStart;
            penY += static_cast<float>(font.full_advance);
            continue;
        }
        // Codes outside 16 bits become WSPC, which draws nothing but still moves the pen.
        if (c < 0 || c > 0xFFFF) {
            c = WSPC;
        }
        int const glyph = c != 0 && c != WSPC && c != WHSPC ? DrawnGlyph(c) : -1;
        if (glyph >= 0) {
            clSpriteRectIndexEntry entry;
            // With 100 cells per image, glyph 250 is cell 50 of the third image in the list.
            entry.m_image = font.image_list[glyph / font.cells_per_image];
            entry.m_mask_image = -1;
            entry.setGrid(font.cells_per_row, font.row_bound, static_cast<float>(font.cell_w),
                          static_cast<float>(font.cell_h));
            entry.setIndex(glyph % font.cells_per_image);
            // Scales the distance from the text position, which therefore stays fixed: a pen 24 to
            // the right is drawn 48 to the right at scale 2. Advances and pitch grow along with
            // the glyphs.
            entry.m_x = (penX - m_x) * m_scale_x + m_x;
            entry.m_y = (penY - m_y) * m_scale_y + m_y;
            entry.m_z = m_z;
            entry.m_scale_x = entry.m_cell_u * m_scale_x;
            entry.m_scale_y = entry.m_cell_v * m_scale_y;
            entry.m_depth = m_z;
            for (int i = 0; i < 4; ++i) {
                entry.m_modulate[i] = m_modulate[i];
                entry.m_offset[i] = m_offset[i];
            }
            entry.m_blend = nsSprite::BLEND_AUTO;
            entry.m_update = 0;
            m_manager->entry(entry);
        }
        // Runs for characters without a glyph too, so they leave a gap. The width follows the
        // character code, not the glyph drawn.
        penX += static_cast<float>((c >= 128 ? font.full_advance : font.half_advance) + m_pitch);
    }
}

void clSpriteFont::getUVData(int* image, teRect<clPoint2f>* uv, wchar_t code, int font) {
    // Looks the code up directly, without the substitutes that draw accepts. When there is no
    // glyph, both outputs keep their old values.
    int const glyph = nsSpriteFont::GlyphOf(static_cast<std::uint32_t>(code));
    if (glyph < 0) {
        return;
    }
    stFontTable const& t = font_table[font >= 0 && font < FONT_COUNT ? font : FONT_11];
    int const id = t.image_list[glyph / t.cells_per_image];
    if (image != nullptr) {
        *image = id;
    }
    if (uv != nullptr) {
        float w = 0.0f;
        float h = 0.0f;
        nsSprite::GetRealSize(id, w, h);
        // With 10 cells per row, cell 12 lies in column 2 of row 1; at a cell width of 50 its left
        // edge is at 100.
        int const cell = glyph % t.cells_per_image;
        float const left = static_cast<float>((cell % t.cells_per_row) * t.cell_w);
        float const top = static_cast<float>((cell / t.cells_per_row) * t.cell_h);
        // An image without a known size would mean dividing by zero; uv is then left as it was,
        // although the image id has already been written.
        if (w > 0.0f && h > 0.0f) {
            uv->leftTop = clPoint2f(left / w, top / h);
            uv->rightBottom = clPoint2f((left + static_cast<float>(t.cell_w)) / w, (top + static_cast<float>(t.cell_h)) / h);
        }
    }
}
