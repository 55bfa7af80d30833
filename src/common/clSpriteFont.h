#pragma once

#include "common/SpriteFontData.h"
#include "common/clPoint2f.h"
#include "common/clSpriteAnimeReplace.h"
#include "common/teRect.h"

#include <string>

class clSpriteManager;

// Where a text box is placed relative to the text's position (X, Y); W x H is the box, Fw the
// font's full advance, Cw x Ch its cell. Any other value places as DATRUMS_LEFT_TOP.
enum DATRUMS_ID : int {
    DATRUMS_LEFT_TOP = 0,
    DATRUMS_CENTER_TOP = 1,
    DATRUMS_RIGHT_TOP = 2,
    DATRUMS_LEFT_MIDDLE = 3,
    DATRUMS_CENTER_MIDDLE = 4,
    DATRUMS_RIGHT_MIDDLE = 5,
    DATRUMS_LEFT_BOTTOM = 6,
    DATRUMS_CENTER_BOTTOM = 7,
    DATRUMS_RIGHT_BOTTOM = 8,
    DATRUMS_CELL_CENTER = 9,         // centred on one glyph cell whose corner is at the point
    DATRUMS_CELL_LEFT_TOP = 10,      // the first glyph cell's corner at the point
    DATRUMS_CELL_RIGHT_TOP = 11,
    DATRUMS_CELL_LEFT_BOTTOM = 12,
    DATRUMS_CELL_RIGHT_BOTTOM = 13,
    DATRUMS_DEFAULT = 14,
};

// A line or block of text drawn as one sprite per glyph, cut from a font's atlas. Text comes in
// as UTF-8 or wide characters (one code each), optionally turned into full-width forms, is
// measured as a box and placed by an anchor. It can take the place of an animation's element:
// it then sits where the element would be, scaled by the element's diagonal. Caller's thread.
class clSpriteFont : public clSpriteAnimeReplace {
public:
    // A null manager means the default sprite manager (the graphics front's sequence layer).
    explicit clSpriteFont(clSpriteManager* manager = nullptr);
    clSpriteFont(clSpriteFont const&) = default;
    clSpriteFont& operator=(clSpriteFont const&) = default;
    ~clSpriteFont() = default;

    void setFontType(int font);
    void setString(std::string const& text, bool fullWidth);
    void setString(std::wstring const& text, bool fullWidth);
    void setDatrums(int anchor) { m_anchor = anchor; }
    void setPitch(int pixels) { m_pitch = pixels; }
    void setZ(float z) override { m_z = z; }
    void setScale(float x, float y) override;
    void setPosition(float x, float y) override;
    // A grid of square cells of the full advance: (column x Fw, row x Fw).
    void setFontPosition(float column, float row);
    void setModulateColor(float r, float g, float b, float a);
    void setOffsetColor(float r, float g, float b, float a);
    void setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB, int addA) override;
    void updateSize();
    void update() {}
    // The anchored start of the text box, and the position itself; null pointers are skipped.
    void getStartPosition(float* x, float* y, float* positionX, float* positionY) const;
    // Enters one sprite per drawn glyph; call while the manager's frame is open.
    void draw();

    // The atlas and texture rectangle (fractions of the atlas's real size) of code's glyph in font;
    // nothing is written for a code without a glyph. Either output may be null.
    static void getUVData(int* image, teRect<clPoint2f>* uv, wchar_t code, int font);

    std::wstring const& getString() const { return m_text; }
    int getFontType() const { return m_font; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    float getScaleX() const { return m_scale_x; }
    float getScaleY() const { return m_scale_y; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    float getZ() const { return m_z; }
    float const* getModulateColor() const { return m_modulate; }
    float const* getOffsetColor() const { return m_offset; }

private:
    stFontTable const& table() const { return font_table[m_font]; }

    clSpriteManager* m_manager;
    std::wstring m_text;
    int m_font = FONT_11;
    int m_anchor = DATRUMS_LEFT_TOP;
    int m_pitch = 0;  // pixels after every drawn character
    int m_width = 0;  // the measured box, pixels
    int m_height = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;  // sprite depth
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_modulate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
