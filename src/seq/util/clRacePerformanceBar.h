#pragma once

#include "common/clVector4f.h"

// Two vertical bars at the right edge of the screen for the developers: the whole frame time and
// the course map's drawing time, each full at one frame period and coloured by its budget (blue
// within, yellow from the first threshold, red from the second). Main thread.
class clRacePerformanceBar {
public:
    static constexpr int FRAME_BAR = 0;
    static constexpr int MAP_BAR = 1;
    static constexpr float FRAME_YELLOW_MS = 16.666668f;  // 60 frames per second
    static constexpr float FRAME_RED_MS = 18.181818f;     // 55 frames per second
    static constexpr float MAP_YELLOW_MS = 3.1f;
    static constexpr float MAP_RED_MS = 3.6f;

    struct stRect {
        float left, top, right, bottom;
    };

    void SetDrawFlag(bool frame, bool map);
    // Takes this frame's values from the performance monitor while a bar is on.
    void Update();
    // Sets a bar's value in milliseconds directly.
    void SetValue(int bar, float milliseconds);
    void Draw() const;

    bool IsDraw(int bar) const { return (m_flags & (1u << bar)) != 0; }
    float GetValue(int bar) const { return m_values[bar == MAP_BAR ? 1 : 0]; }
    // The colour the bar's value is painted in.
    static clVector4f ValueColour(int bar, float milliseconds);
    // The bar's whole rectangle on a screen of that size, y downwards.
    static stRect BarRect(int bar, float screenWidth, float screenHeight);

private:
    void DrawBar(int bar, float screenWidth, float screenHeight, float periodMs) const;

    unsigned m_flags = 0;
    float m_values[2] = {0.0f, 0.0f};
};
