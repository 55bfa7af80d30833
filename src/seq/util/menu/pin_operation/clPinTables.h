#pragma once

// Pictures and animations of the PIN screens' widgets.
namespace nsPinOperation {

constexpr int PIN_PLACES = 12;
constexpr int HINT_FROM = 4;          // digits typed before the hint and the panel's second loop show
constexpr float PLACE_PITCH = 60.0f;  // pixels between the entry's places

constexpr int ast_id[PIN_PLACES] = {685, 686, 687, 688, 689, 690, 691, 692, 693, 694, 695, 696};
constexpr int UNDERBAR = 582;
constexpr int MESSAGE_TEXT = 777;
constexpr int MESSAGE_BALLOON = 1008;

constexpr int MESSAGE_COUNT = 11;
constexpr int img_id[MESSAGE_COUNT] = {341, 340, 499, 496, 500, 498, 501, 495, 344, 345, 343};
constexpr int img_balloon[MESSAGE_COUNT] = {1008, 1008, 1007, 1007, 1007, 1007, 1007, 1007, 1006, 1006, 1006};

// The join state of the PIN input screen: the message line's follow-up and confirmation there
// differ from the registration screen's.
constexpr int PIN_INPUT_SCENE = 12;

constexpr int ANIME_MANUAL = 35;
constexpr int ANIME_MESSAGE_LINE = 99;
constexpr int ANIME_HINT = 101;
constexpr int ANIME_PANEL = 103;
constexpr int ANIME_UNDERBAR = 105;
constexpr int ANIME_WINDOW = 106;

}  // namespace nsPinOperation
