/*
 * Reads presses from the input device, turns them into cursor and value steps, and draws white
 * page texts at fixed positions. The step helpers go through Trigger and Held, which report no
 * press while there is no input device instance, so callers can poll them every frame without a
 * check of their own.
 */
#include "debug/quiber/QuiberPage.h"

#include "common/clPoint2f.h"
#include "common/clSpriteFont.h"
#include "debug/PelnorText.h"
#include "system/clInputDevice.h"

namespace nsQuiber {

namespace {
constexpr unsigned char ALL_DEVICES = 255;
}

bool Trigger(int bits) {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(bits, ALL_DEVICES);
}

bool Held(int bits) {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getButton(bits, ALL_DEVICES);
}

// The C++ remainder keeps the sign of the dividend, so a negative result gets count added. With 13
// rows, 0 - 1 gives -1 and then 12, while 12 + 1 gives 0. count must not be 0.
int Wrap(int value, int step, int count) {
    int const next = (value + step) % count;
    return next < 0 ? next + count : next;
}

int MoveCursor(int cursor, int rows) {
    if (Trigger(BUTTON_UP)) {
        cursor = Wrap(cursor, -1, rows);
    }
    if (Trigger(BUTTON_DOWN)) {
        cursor = Wrap(cursor, 1, rows);
    }
    return cursor;
}

int LeftRightTrigger() {
    return (Trigger(BUTTON_RIGHT) ? 1 : 0) - (Trigger(BUTTON_LEFT) ? 1 : 0);
}

int LeftRightHeld() {
    return (Held(BUTTON_RIGHT) ? 1 : 0) - (Held(BUTTON_LEFT) ? 1 : 0);
}

void DrawTitle(char const* title) {
    nsPelnor::DrawPrintEx(clPoint2f(30.0f, 30.0f), title, WHITE, DATRUMS_LEFT_MIDDLE, FONT_TITLE);
}

void DrawBody(std::string const& body) {
    nsPelnor::DrawPrintEx(clPoint2f(100.0f, 100.0f), body.c_str(), WHITE, DATRUMS_LEFT_TOP, FONT_BODY);
}

void DrawFooter(std::string const& text) {
    nsPelnor::DrawPrintEx(clPoint2f(100.0f, 300.0f), text.c_str(), WHITE, DATRUMS_LEFT_TOP, FONT_BODY);
}

void DrawCursor(int cursor, float base, int anchor) {
    nsPelnor::DrawPrintEx(clPoint2f(70.0f, base + 18.0f * static_cast<float>(cursor)), "->", WHITE, anchor,
                          FONT_BODY);
}

}  // namespace nsQuiber
