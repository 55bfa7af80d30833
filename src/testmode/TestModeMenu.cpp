/*
 * Fills the tables of labels, positions and anchors from which the test-mode pages draw their
 * rows. Each page's rows are first described relative to the middle of the screen, either by hand
 * or on an even grid, and then written into the global table with the middle added. A static
 * object runs the whole placement once during program start, and a later call with another width
 * overwrites the rows. The same pass works out the camera capture and photo sizes.
 */
#include "testmode/TestModeMenu.h"

#include "common/ScreenSize.h"
#include "testmode/TestModeBookKeeping.h"

namespace {

// x is measured from the middle of the screen; most rows start 250 pixels left of it. Rows
// whose place no page fixes (the I/O test pages, DATA CLEAR, MONITOR TEST, CAMERA SETTING and
// I/F INITIALIZE) sit on the main menu's grid: x 250 left of the middle, from y 100, 30 pixels
// apart.
constexpr float LEFT = -250.0f;
constexpr float GRID_TOP = 100.0f;
constexpr float GRID_STEP = 30.0f;

struct stRow {
    char const* label;
    float dx;
    float y;
};

template <std::size_t N>
struct stSource {
    nsTestMode::MenuTable<N>* table;
    std::array<stRow, N> rows;
};

// Row 0 lands at y 100 and row 7, the last of the main menu, at 100 + 30 * 7 = 310.
constexpr float Grid(int row) {
    return GRID_TOP + GRID_STEP * static_cast<float>(row);
}

// N is deduced from the table alone, as a braced label list takes no part in deduction. A list
// that is too long fails to compile, but one that is too short leaves null labels in the last
// rows, so the table size and the list have to change together.
template <std::size_t N>
stSource<N> OnGrid(nsTestMode::MenuTable<N>* table, std::array<char const*, N> const& labels) {
    stSource<N> source{table, {}};
    for (std::size_t i = 0; i < N; ++i) {
        source.rows[i] = stRow{labels[i], LEFT, Grid(static_cast<int>(i))};
    }
    return source;
}

// Writes whole rows and adds dx to half afresh, not to the x already stored, so repeated calls do
// not shift the rows further.
template <std::size_t N>
void Place(stSource<N> const& source, float half) {
    for (std::size_t i = 0; i < N; ++i) {
        stRow const& row = source.rows[i];
        (*source.table)[i] = stTestModeMenuItem{row.label, half + row.dx, row.y, DATRUMS_LEFT_MIDDLE};
    }
}

}  // namespace

// Until PlaceMenuTables runs, the rows of these tables have null labels and zero positions.
nsTestMode::MenuTable<8> MainMenu{};
nsTestMode::MenuTable<4> COMenu{};
nsTestMode::MenuTable<5> GOMenu{};
nsTestMode::MenuTable<4> IFMenu{};
nsTestMode::MenuTable<8> CAMSETMenu{};
nsTestMode::MenuTable<8> STMenu{};
nsTestMode::MenuTable<5> DCMenu{};
nsTestMode::MenuTable<6> IOMenu{};
nsTestMode::MenuTable<8> LPMenu{};
nsTestMode::MenuTable<12> SwTMenu{};
nsTestMode::MenuTable<4> MTMenu{};
nsTestMode::MenuTable<8> OTMenu{};
nsTestMode::MenuTable<7> CSMenu{};
nsTestMode::MenuTable<2> PCBMenu{};
nsTestMode::MenuTable<3> EMMenu{};

std::array<int, 2> FOTAVI_CAP_SIZE{640, 0};
std::array<int, 2> FOTAVI_DATA_SIZE{0, 0};

namespace nsTestMode {

void PlaceMenuTables(int screenW) {
    // Integer division drops the half pixel of an odd width. For 640 the middle is 320, so a grid
    // row starts at x 70 and a COIN OPTIONS row at 190.
    float const half = static_cast<float>(screenW / 2);
    Place(OnGrid(&MainMenu, {"COIN OPTIONS", "GAME OPTIONS", "I/O TEST", "MONITOR TEST", "SOUND TEST", "BOOKKEEPING",
                             "DATA CLEAR", "OTHERS"}),
          half);
    // These rows leave the grid: they start 130 left of the middle, and EXIT stands 50 pixels
    // below FREE PLAY instead of the usual 30.
    Place(stSource<4>{&COMenu,
                      {{{"GAME COST", -130.0f, 130.0f},
                        {"CONTINUE COST", -130.0f, 160.0f},
                        {"FREE PLAY", -130.0f, 190.0f},
                        {"EXIT", -130.0f, 240.0f}}}},
          half);
    Place(stSource<5>{&GOMenu,
                      {{{"PCB   ID", -130.0f, 130.0f},
                        {"TOTAL MACHINES", -130.0f, 160.0f},
                        {"PIN", -130.0f, 190.0f},
                        {"NET GROUP", -130.0f, 220.0f},
                        {"EXIT", -130.0f, 270.0f}}}},
          half);
    Place(OnGrid(&IFMenu, {"STEERING", "GAS", "CANCEL", "SAVE SETTING"}), half);
    Place(OnGrid(&CAMSETMenu, {"UP", "DOWN", "LEFT", "RIGHT", "SET", "EXIT", "CANCEL", "SAVE SETTING"}), half);
    Place(stSource<8>{&STMenu,
                      {{{"GAME     (0~15)", -80.0f, 160.0f},
                        {"ATTRACT  (0~15)", -80.0f, 190.0f},
                        {"BGM\t(0~15)", -80.0f, 220.0f},
                        {"SE\t(0~15)", -80.0f, 250.0f},
                        {"VOICE\t(0~15)", -80.0f, 280.0f},
                        {"ENGINE\t(0~15)", -80.0f, 310.0f},
                        {"REQUEST SONG NO.", -80.0f, 370.0f},
                        {"EXIT", -80.0f, 450.0f}}}},
          half);
    Place(OnGrid(&DCMenu, {"BOOKKEEPING INITIALIZE", "MENU SETTING INITIALIZE", "FACES DATA CLEAR",
                           "PROFILE DATA INITIALIZE", "EXIT"}),
          half);
    Place(OnGrid(&IOMenu, {"CAMERA SETTING", "I/F INITIALIZE (STEERING & GAS)", "SWITCH TEST", "LAMP TEST",
                           "I/O PCB CHECK", "EXIT"}),
          half);
    Place(OnGrid(&LPMenu, {"NITROUS", "VIEW CHANGE", "RING TOP", "RING CENTER", "RING BOTTOM", "KEYPAD", "SEAT",
                           "EXIT"}),
          half);
    Place(OnGrid(&SwTMenu, {"COIN", "SERVICE", "TEST", "SELECT(UP/DOWN)", "ENTER", "STEERING", "GAS", "BRAKE",
                            "KEYPAD", "SHIFT", "NITROUS", "VIEW CHANGE"}),
          half);
    Place(OnGrid(&MTMenu, {"GRADATION PATTERN", "CROSSHATCH PATTERN", "FULL WHITE", "EXIT"}), half);
    Place(stSource<8>{&OTMenu,
                      {{{"APP\t:", LEFT, 130.0f},
                        {"CLOCK\t:", LEFT, 210.0f},
                        {"S/N\t:", LEFT, 240.0f},
                        {"LANGUAGE", LEFT, 360.0f},
                        {"MEASUREMENT", LEFT, 390.0f},
                        {"CLOCK SETTING", LEFT, 420.0f},
                        {"EMERGENCY MODE SETTING", LEFT, 450.0f},
                        {"EXIT", LEFT, 620.0f}}}},
          half);
    Place(stSource<7>{&CSMenu,
                      {{{"YEAR", LEFT, 160.0f},
                        {"MONTH", LEFT, 190.0f},
                        {"DAY", LEFT, 220.0f},
                        {"HOUR", LEFT, 250.0f},
                        {"MINUTE", LEFT, 280.0f},
                        {"SET", LEFT, 330.0f},
                        {"EXIT", LEFT, 380.0f}}}},
          half);
    Place(OnGrid(&PCBMenu, {"I/O PCB", "EXIT"}), half);
    Place(stSource<3>{&EMMenu,
                      {{{"STEERING POWER", LEFT, 160.0f}, {"CAMERA POWER", LEFT, 190.0f}, {"EXIT", LEFT, 250.0f}}}},
          half);
    PlaceBookKeepingTables(screenW);

    // The camera's picture is 480 lines high; the capture window leaves 13 of them out.
    constexpr int CAMERA_H = 480;
    constexpr int CAPTURE_MARGIN = 13;
    FOTAVI_CAP_SIZE[1] = CAMERA_H - CAPTURE_MARGIN;
    // Multiplying before dividing matters in integers: 640 * 332 = 212480 gives 338 and 640 * 442
    // = 282880 gives 451, while dividing first would give 0. Both sides come from the capture
    // width, so the height set just above does not affect them.
    FOTAVI_DATA_SIZE[0] = FOTAVI_CAP_SIZE[0] * 332 / 627;
    FOTAVI_DATA_SIZE[1] = FOTAVI_CAP_SIZE[0] * 442 / 627;
}

}  // namespace nsTestMode

namespace {

// Before the configuration is read: SCREEN_W still holds the compiled-in 640.
struct stPlaceAtStart {
    // The tables above start from constant initialisers, so no later initialiser in this file can
    // wipe what this constructor writes.
    stPlaceAtStart() { nsTestMode::PlaceMenuTables(SCREEN_W); }
} const sm_place_at_start;

}  // namespace
