#pragma once

#include "common/clSpriteFontCluster.h"

#include <string>

// A plain display of a wheel-board error: two centred lines, the board's own code number with its
// description ("E2 Overrun error") and "Wheel error occurred" beneath. It takes the wheel
// driver's code strings; a code it does not list shows as the link error. Main thread only.
class clHandleError {
public:
    static constexpr int TEXT_CODE = 0;
    static constexpr int TEXT_FIXED = 1;

    clHandleError();
    clHandleError(clHandleError const&) = delete;
    clHandleError& operator=(clHandleError const&) = delete;

    // Compares the first three characters with the table; any other code gives type 12.
    void setError(char const* code);
    // Types 1 to 13 set the code line; any other type leaves it as it was.
    void setError(int type);
    void update();
    void draw();

    clSpriteFont& text(int n) { return m_texts[n]; }

private:
    clSpriteFontCluster m_texts;
};
