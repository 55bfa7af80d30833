#pragma once

#include "common/clSpriteAnime.h"
#include "common/clSpriteFont.h"
#include "common/teSingleton.h"

#include <cstdint>
#include <string>

class clSpriteManager;

// The cabinet's error screen: an animated frame with a code and a line of text, drawn in front of
// everything, for wheel-board, I/O-board and camera errors and (in its coin variant) for coin
// errors; it sways on a small ellipse while up. The same class draws the red warning lines of
// the operator test mode and its notice of deleted credits. Main thread only.
class clDrawError : public teSingleton<clDrawError> {
public:
    static constexpr int ERROR_COUNT = 19;
    static constexpr int ERROR_IO_BOARD = 13;
    static constexpr int ERROR_CAMERA = 14;
    static constexpr int ERROR_EMERGENCY = 19;
    static constexpr int ANIME_FRAME = 74;  // the frame's entry of the sprite animation table
    static constexpr int IMAGE_TEXT = 71;   // placeholders of the frame for lines 1 to 3
    static constexpr int IMAGE_CODE = 72;
    static constexpr int IMAGE_COIN = 73;

    // A null manager means the graphics front's sequence layer.
    static clDrawError* create(clSpriteManager* manager = nullptr);
    ~clDrawError();
    clDrawError(clDrawError const&) = delete;
    clDrawError& operator=(clDrawError const&) = delete;

    // Shows the screen of a wheel-board code (its first three characters) and returns its type.
    // A code the table does not know returns -1 and clears m_show, leaving the lines as they were
    // (the wheel driver only reports codes of the table).
    int setError(char const* code, int);
    // Shows the screen of a type; any type without a screen hides it and empties both lines.
    void setError(int type, int);
    // Shows the coin variant for types 16 and 17; any other value hides it.
    void SetErrorCoin(int type);
    // Sways the frame while a screen is up.
    void update();
    // Enters the frame and its lines into the sprite layer while a screen is up.
    void draw();
    // The test mode's warning lines and its notice of deleted credits.
    void TestModeDrawError();

    std::uint32_t getType() const { return m_type; }
    std::wstring const& getText() const { return m_font_text.getString(); }
    std::wstring const& getCode() const { return m_font_code.getString(); }
    std::wstring const& getCoinLine() const { return m_font_coin.getString(); }
    clSpriteAnime const& getFrame() const { return m_frame; }
    float getOffsetX() const { return m_offset_x; }
    float getOffsetY() const { return m_offset_y; }
    float getAngle() const { return m_angle; }

    bool m_show = false;        // an error screen is up; cleared by the frame loop when it is over
    bool m_coin_shown = false;  // the coin variant is up
    // The camera reported no error at the last test-mode check. It starts set: a camera already in
    // error when the test mode first looks (none found at boot) is a change worth the warning line,
    // or a cabinet without a camera would never show it.
    bool m_camera_ok = true;
    bool m_io_error = false;    // the test mode's I/O-board page wants the I/O warning line
    int32_t m_join_state = 1;   // the join state when the last error was raised (set by the raisers)

private:
    explicit clDrawError(clSpriteManager* manager);
    void SetLine(clSpriteFont& line, int image, int font, std::string const& text);

    clSpriteAnime m_frame;
    clSpriteFont m_font_text;  // line 1: the description
    clSpriteFont m_font_code;  // line 2: the code
    clSpriteFont m_font_coin;  // line 3 of the coin variant
    std::uint32_t m_type = 0;
    int32_t m_count = 0;       // blink counter of the test-mode warnings, frames
    float m_offset_x = 0.0f;   // sway offset, pixels
    float m_offset_y = 0.0f;
    float m_angle = 0.0f;      // sway angle, radians
};
