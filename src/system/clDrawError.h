#pragma once

#include "common/teSingleton.h"

#include <cstdint>
#include <string>

// The error screens: an error code with a line of text that the operator must see.
//
// Stand-in until the 2-D layer draws them: showing an error prints its code once on standard
// output ("[ERR] E13"); the rest of the screen state is kept as the callers expect it.
class clDrawError : public teSingleton<clDrawError> {
public:
    static constexpr int ERROR_COUNT = 19;
    static constexpr int ERROR_IO_BOARD = 13;

    static clDrawError* create();
    ~clDrawError();

    void update() {}
    void draw() {}
    void TestModeDrawError() {}

    // Shows the error of a wheel error text (by its first three characters) at once and returns
    // its code; any other text shows nothing and returns -1.
    int setError(char const* text, int);
    // Shows error `code` (1 to 19); any other value hides the screen.
    void setError(int code, int);

    int shownCode() const { return m_code; }

    bool m_showing = false;
    int32_t m_scene = 0;
    bool m_test_mode = false;

private:
    clDrawError();

    int m_code = 0;
};
