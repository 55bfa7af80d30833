// How the whole-program tests choose the picture of the game's window they check.

#include "ScreenPictures.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A one-pixel picture whose red channel names it.
RgbaImage Named(std::uint8_t name) {
    RgbaImage shot;
    shot.width = 1;
    shot.height = 1;
    shot.pixels = {name, 0, 0, 255};
    return shot;
}

struct stPictureCase {
    char const* what;
    std::vector<std::uint8_t> taken;  // the pictures in the order taken; the last repeats
    std::vector<std::uint8_t> done;   // the pictures that will do
    std::uint8_t expected;
    std::size_t takes;  // pictures taken; 0 when the deadline ends the wait
};

// Red channel order stands for `better` (more colours in the real checks).
TEST(BestPicture, ThePictureThatWillDoIsTakenElseTheBestOneAtTheDeadline) {
    std::vector<stPictureCase> const cases = {
        {"the first will do", {5}, {5}, 5, 1},
        {"a later one will do, after a better one that does not", {9, 3}, {3}, 3, 2},
        {"a later better one that will do", {2, 7}, {7}, 7, 2},
        {"none will do: the best of all at the deadline", {2, 8, 4}, {}, 8, 0},
    };
    for (stPictureCase const& c : cases) {
        std::size_t takes = 0;
        RgbaImage const chosen = nsRunningGame::BestPicture(
            [&c, &takes] { return Named(c.taken[std::min(takes++, c.taken.size() - 1)]); },
            [&c](RgbaImage const& shot) {
                return std::find(c.done.begin(), c.done.end(), shot.pixels[0]) != c.done.end();
            },
            [](RgbaImage const& shot, RgbaImage const& best) { return shot.pixels[0] > best.pixels[0]; },
            [] {}, std::chrono::seconds(1));
        EXPECT_EQ(chosen.pixels[0], c.expected) << c.what;
        if (c.takes != 0) {
            EXPECT_EQ(takes, c.takes) << c.what;
        }
    }
}

// The stop ends the wait before the next picture, even one that would do (here the third): the
// best taken before it is kept.
TEST(BestPicture, AStoppedWaitKeepsTheBestPictureTakenBeforeTheStopAndTakesNoOther) {
    std::vector<std::uint8_t> const taken = {2, 8, 1};
    std::size_t takes = 0;
    RgbaImage const chosen = nsRunningGame::BestPicture(
        [&taken, &takes] { return Named(taken[std::min(takes++, taken.size() - 1)]); },
        [](RgbaImage const& shot) { return shot.pixels[0] == 1; },
        [](RgbaImage const& shot, RgbaImage const& best) { return shot.pixels[0] > best.pixels[0]; }, [] {},
        std::chrono::seconds(5), [&takes] { return takes >= 2; });
    EXPECT_EQ(chosen.pixels[0], 8);
    EXPECT_EQ(takes, 2u) << "no picture is taken after the stop";
}

}  // namespace
