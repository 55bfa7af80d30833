#pragma once

// The pictures of the eight car slots of the car-select row, slot order "zr1", "srt10", "fgt",
// "mgt", "fd3s", "cz4a", "z34", "bnr34" (the screen maps slots to cars).
namespace nsCarSelect {

constexpr int SLOT_COUNT = 8;
constexpr int FIRST_SLOT = 3;  // highlighted from construction until the first change

constexpr int icon_l_after[SLOT_COUNT] = {887, 734, 888, 889, 973, 974, 890, 1058};
constexpr int icon_s_after[SLOT_COUNT] = {891, 1059, 892, 893, 975, 976, 894, 1060};
constexpr int icon_tune_l_car[SLOT_COUNT] = {1257, 1182, 1258, 1259, 1284, 1285, 1260, 1303};
constexpr int icon_tune_s_car[SLOT_COUNT] = {1261, 1304, 1262, 1263, 1286, 1287, 1264, 1305};
constexpr int img_dot_id[SLOT_COUNT] = {75, 76, 77, 78, 79, 80, 81, 82};
constexpr int list_logo_id[SLOT_COUNT] = {735, 895, 736, 737, 799, 800, 738, 896};

// Placeholders inside the icon animation.
constexpr int ICON_SMALL = 413;
constexpr int ICON_LARGE = 404;
constexpr int CURSOR_LEFT = 402;
constexpr int CURSOR_RIGHT = 403;
// Placeholders inside the logo animation.
constexpr int LOGO_OUTGOING = 896;
constexpr int LOGO_INCOMING = 738;

// The highlight step of the dot row that arrives at slots 1 to 7.
constexpr int change_frame[SLOT_COUNT - 1] = {51, 71, 91, 111, 131, 151, 171};
constexpr int CHANGE_STEP_FRAMES = 15;
constexpr int CHANGE_BACK_FRAMES = 10;

constexpr int ANIME_DOT_ROW = 38;
constexpr int ANIME_ICON = 46;
constexpr int ANIME_LOGO = 44;

}  // namespace nsCarSelect
