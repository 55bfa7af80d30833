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

TEST(AutoPilotSwitch, ItsRacesStartAtOnceUnlessItDrivesOnlyThePaidPlays) {
    struct stCase {
        char const* pace;
        char const* plays;
        bool atOnce;
    };
    for (stCase const& c : {stCase{"1", nullptr, true}, stCase{"1", "", true}, stCase{"1", "0", true},
                            stCase{"1", "yes", true}, stCase{"0.9", "1", false}, stCase{nullptr, "1", false},
                            stCase{"0", nullptr, false}, stCase{"fast", nullptr, false}}) {
        EXPECT_EQ(clAutoPilotInput::RacesAtOnce(c.pace, c.plays), c.atOnce)
            << (c.pace != nullptr ? c.pace : "(unset)") << " / " << (c.plays != nullptr ? c.plays : "(unset)");
    }
}

}  // namespace
