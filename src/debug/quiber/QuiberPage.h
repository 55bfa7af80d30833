#pragma once

#include "common/PrintFormat.h"
#include "common/clSpriteFont.h"
#include "system/clApplication.h"

#include <sstream>
#include <string>

// What the Quiber developer pages share: their buttons, the cursor and value steps, the launcher
// and the texts. The pages read every input device; "o", "x", "A" and "#" are the names their help
// texts give the decide (also the accelerator and Return), back (also the brake) and the two
// further pad buttons.
namespace nsQuiber {

constexpr int BUTTON_O = 2;
constexpr int BUTTON_X = 4;
constexpr int BUTTON_A = 1;
constexpr int BUTTON_SHARP = 8;
constexpr int BUTTON_UP = 0x10000000;
constexpr int BUTTON_DOWN = 0x20000000;
constexpr int BUTTON_LEFT = 0x40000000;
constexpr int BUTTON_RIGHT = static_cast<int>(0x80000000u);

constexpr int WHITE = -1;  // 0xFFFFFFFF
constexpr int FONT_TITLE = 6;
constexpr int FONT_BODY = 1;

// A new press of any of the bits in this frame; a press held in this frame.
bool Trigger(int bits);
bool Held(int bits);

// value + step, wrapped into 0 .. count-1.
int Wrap(int value, int step, int count);
// The cursor after this frame's up and down triggers, wrapping over `rows`.
int MoveCursor(int cursor, int rows);
// -1 for a left trigger, +1 for a right one, 0 for neither (or both).
int LeftRightTrigger();
int LeftRightHeld();

// The page title at (30, 30), the body at (100, 100), a text at (100, 300), all white.
void DrawTitle(char const* title);
void DrawBody(std::string const& body);
void DrawFooter(std::string const& text);
// The "->" cursor at (70, base + 18 x cursor).
void DrawCursor(int cursor, float base, int anchor);

inline void FormatInto(std::ostringstream&, char const*&) {}
template <typename T, typename... Rest>
void FormatInto(std::ostringstream& stream, char const*& format, T const& value, Rest const&... rest) {
    format = PrintFormatApply(stream, format);
    stream << value;
    FormatInto(stream, format, rest...);
}
// printf-style text, each value streamed with its directive's width, fill and precision.
template <typename... Values>
std::string Format(char const* format, Values const&... values) {
    std::ostringstream stream;
    char const* rest = format;
    FormatInto(stream, rest, values...);
    stream << rest;
    return stream.str();
}

// The launcher steps of a developer page: builds T in a free fiber slot, puts it on the draw list
// and runs the frame loop until it ends; with every slot taken the frame loop runs without it.
// Returns the frame loop's next-sequence id.
template <typename T>
int LaunchPage() {
    clApplication* const application = clApplication::getInstance();
    T* const page = application->m_fibers.template Launch<T>();
    if (page != nullptr) {
        application->m_fibers.SetDraw(page);
    }
    return application->Exec(page);
}

}  // namespace nsQuiber
