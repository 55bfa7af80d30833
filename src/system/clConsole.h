#pragma once

#include <vector>

// The developer's text console over the window: a grid of 8 x 20 pixel cells with 14 pages
// (targets). It draws nothing and prints nothing in this game; the frame loop still clears it
// every frame and the developer keys turn its pages.
class clConsole {
public:
    static constexpr int CELL_WIDTH = 8;
    static constexpr int CELL_HEIGHT = 20;
    static constexpr int TARGET_COUNT = 14;

    // Sizes the grid from the window size and makes the character buffer (once), cleared.
    static void Init();
    static void Quit();
    static void Clear();
    static void Draw();
    static void Print(int target, int column, int row, char const* format, ...);
    // Selects page n modulo 14, made non-negative.
    static void SetTarget(int n);

    static int GetTarget() { return sm_target; }
    static int GetWidth() { return sm_width; }
    static int GetHeight() { return sm_height; }
    static bool isReady() { return !sm_buffer.empty(); }
    // The buffer's bytes: height lines of width characters and a terminator each.
    static std::vector<char> const& GetBuffer() { return sm_buffer; }

private:
    static int sm_width;
    static int sm_height;
    static int sm_target;
    static std::vector<char> sm_buffer;
};
