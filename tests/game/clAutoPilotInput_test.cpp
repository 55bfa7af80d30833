// The developer switch of the race's auto-pilot: which values of GAME_AUTO_PILOT switch it on and
// at what pace.
#include "game/clAutoPilotInput.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoPilotSwitch, APaceAboveZeroAndAtMostTwoSwitchesItOn) {
    struct stCase {
        char const* text;
        float pace;
    };
    for (stCase const& c : {stCase{"1", 1.0f}, stCase{"0.9", 0.9f}, stCase{"2", 2.0f}, stCase{"1.25", 1.25f},
                            stCase{nullptr, 0.0f}, stCase{"", 0.0f}, stCase{"0", 0.0f}, stCase{"-1", 0.0f},
                            stCase{"2.5", 0.0f}, stCase{"fast", 0.0f}, stCase{"1x", 0.0f}, stCase{"nan", 0.0f},
                            stCase{"inf", 0.0f}}) {
        EXPECT_EQ(clAutoPilotInput::ParsePace(c.text), c.pace) << (c.text != nullptr ? c.text : "(unset)");
    }
}

TEST(AutoPilotSwitch, APaceFollowedByPlayDrivesThePaidPlaysRaces) {
    struct stCase {
        char const* text;
        float pace;
        bool paidPlays;
    };
    for (stCase const& c : {stCase{"1,play", 1.0f, true}, stCase{"0.9,play", 0.9f, true}, stCase{"1", 1.0f, false},
                            stCase{",play", 0.0f, false}, stCase{"3,play", 0.0f, false}, stCase{"1,Play", 0.0f, false},
                            stCase{"1,play,play", 0.0f, false}, stCase{"1play", 0.0f, false}, stCase{nullptr, 0.0f, false}}) {
        clAutoPilotInput::stSwitch const parsed = clAutoPilotInput::ParseSwitch(c.text);
        EXPECT_EQ(parsed.pace, c.pace) << (c.text != nullptr ? c.text : "(unset)");
        EXPECT_EQ(parsed.paidPlays, c.paidPlays) << (c.text != nullptr ? c.text : "(unset)");
    }
}

}  // namespace
