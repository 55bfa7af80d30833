#pragma once

#include "common/clSpriteFont.h"

#include <array>
#include <cstddef>

// The rows of the test-mode pages' menus. Labels and anchors are fixed; x and y are filled once
// when the program starts, from the screen width held at that moment (the compiled-in 640), so
// the rows keep their places whatever width the configuration chooses later, while the pages'
// headings follow the configured width.
struct stTestModeMenuItem {
    char const* label;
    float x;
    float y;
    DATRUMS_ID anchor;
};

namespace nsTestMode {

template <std::size_t N>
using MenuTable = std::array<stTestModeMenuItem, N>;

}  // namespace nsTestMode

extern nsTestMode::MenuTable<8> MainMenu;     // the main menu
extern nsTestMode::MenuTable<4> COMenu;       // COIN OPTIONS
extern nsTestMode::MenuTable<5> GOMenu;       // GAME OPTIONS
extern nsTestMode::MenuTable<4> IFMenu;       // I/F INITIALIZE
extern nsTestMode::MenuTable<8> CAMSETMenu;   // CAMERA SETTING
extern nsTestMode::MenuTable<8> STMenu;       // SOUND TEST
extern nsTestMode::MenuTable<5> DCMenu;       // DATA CLEAR
extern nsTestMode::MenuTable<6> IOMenu;       // I/O TEST
extern nsTestMode::MenuTable<8> LPMenu;       // LAMP TEST
extern nsTestMode::MenuTable<12> SwTMenu;     // SWITCH TEST
extern nsTestMode::MenuTable<4> MTMenu;       // MONITOR TEST
extern nsTestMode::MenuTable<8> OTMenu;       // OTHERS
extern nsTestMode::MenuTable<7> CSMenu;       // CLOCK SETTING
extern nsTestMode::MenuTable<2> PCBMenu;      // I/O PCB CHECK
extern nsTestMode::MenuTable<3> EMMenu;       // EMERGENCY MODE SETTING

// The camera's capture window in its 640 x 480 picture {width, height}, and the stored photo's
// frame taken from it {width x 332 / 627, width x 442 / 627}: {640, 467} and {338, 451}.
extern std::array<int, 2> FOTAVI_CAP_SIZE;
extern std::array<int, 2> FOTAVI_DATA_SIZE;

namespace nsTestMode {

// Places every row for a screen of width screenW; the program start does it with the start-up
// width. Tests call it to see where another width would have put the rows.
void PlaceMenuTables(int screenW);

}  // namespace nsTestMode
