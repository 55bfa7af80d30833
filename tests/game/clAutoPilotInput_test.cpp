// The developer switch of the race's auto-pilot: which values of GAME_AUTO_PILOT switch it on and
// at what pace.
#include "game/clAutoPilotInput.h"

#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCState.h"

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

TEST(AutoPilotSwitch, APaceFollowedByPlayDrivesThePaidPlaysRacesAndUnpacedRunsThemUnpaced) {
    struct stCase {
        char const* text;
        float pace;
        bool paidPlays;
        bool unpacedRaces;
    };
    for (stCase const& c :
         {stCase{"1,play", 1.0f, true, false}, stCase{"0.9,play", 0.9f, true, false}, stCase{"1", 1.0f, false, false},
          stCase{",play", 0.0f, false, false}, stCase{"3,play", 0.0f, false, false},
          stCase{"1,Play", 0.0f, false, false}, stCase{"1,play,play", 0.0f, false, false},
          stCase{"1play", 0.0f, false, false}, stCase{nullptr, 0.0f, false, false},
          stCase{"1,play,unpaced", 1.0f, true, true}, stCase{"0.8,play,unpaced", 0.8f, true, true},
          // Unpaced races belong to paid plays: the plain switch races at once, paced.
          stCase{"1,unpaced", 0.0f, false, false}, stCase{"1,unpaced,play", 0.0f, false, false},
          stCase{"1,play,unpaced,unpaced", 0.0f, false, false}, stCase{",play,unpaced", 0.0f, false, false},
          stCase{"3,play,unpaced", 0.0f, false, false}, stCase{"1,play,Unpaced", 0.0f, false, false}}) {
        clAutoPilotInput::stSwitch const parsed = clAutoPilotInput::ParseSwitch(c.text);
        char const* const text = c.text != nullptr ? c.text : "(unset)";
        EXPECT_EQ(parsed.pace, c.pace) << text;
        EXPECT_EQ(parsed.paidPlays, c.paidPlays) << text;
        EXPECT_EQ(parsed.unpacedRaces, c.unpacedRaces) << text;
    }
}

// A battle of two cabinets as cabinet 0's engine holds it: its car on grid 0 with its opponents
// on 2 and 3, the partner's car on grid 1 with the partner's opponents on 4 and 5.
TEST(RaceGridOrder, ABattleListsEveryCarThatFinishedTheOwnAndThePartnersOpponentsToo) {
    using vx::CIdExc;
    CIdExc::nGridMyCar = 0;
    CIdExc::nTargetNum = 2;
    CIdExc::nGridTargetAry[0] = 2;
    CIdExc::nGridTargetAry[1] = 3;
    CIdExc::nLxRivalNum = 1;
    CIdExc::nGridLxRivalAry[0] = 1;
    CIdExc::nLxTargetNum = 2;
    CIdExc::nGridLxTargetAry[0] = 4;
    CIdExc::nGridLxTargetAry[1] = 5;
    vx::SGoalTimeList& list = vx::CState::GoalTimeList;
    list.Reset();
    // Grid 3 did not finish; the partner's opponent on 5 won.
    float const times[vx::SGoalTimeList::SLOTS] = {150.0f, 151.0f, 149.0f, vx::SGoalTimeList::NO_TIME,
                                                   152.0f, 148.0f, vx::SGoalTimeList::NO_TIME,
                                                   vx::SGoalTimeList::NO_TIME};
    for (int slot = 0; slot < vx::SGoalTimeList::SLOTS; ++slot) list.fTimeAry[slot] = times[slot];
    list.SetRank();
    EXPECT_EQ((std::vector<int>{5, 2, 0, 1, 4}), RaceGridOrder());
    EXPECT_EQ("order: 5 2 0 1 4", FormatRaceGridOrder(RaceGridOrder()));
    list.Reset();
    CIdExc::nTargetNum = 0;
    CIdExc::nLxRivalNum = 0;
    CIdExc::nLxTargetNum = 0;
}

}  // namespace
