/*
 * Checks how CIdExc::Init turns the list of present cabinets and the target slots into grid
 * positions and vehicle ids. Cabinets come first on the grid in pcb order, and the targets follow
 * in slot order, split into those this cabinet drives and those a linked one drives. The results
 * are static and replaced by each Init, so every test starts with its own call. A configuration
 * beyond the limits makes Init return false, sets an error text and leaves the counts at zero.
 */
#include "Zevi/vxCIdExc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::CIdExc;

SConfigFriend Cabinets(int own, std::initializer_list<int> present) {
    SConfigFriend f;
    f.nOwnPcbId = own;
    for (int p : present) {
        f.bPresent[p] = 1;
    }
    // The own cabinet is in the list of those present but is not counted as a friend.
    f.nFriendNum = static_cast<int32_t>(present.size()) - 1;
    return f;
}

SConfigTarget Targets(std::initializer_list<std::pair<int, int>> slots) {
    SConfigTarget t;
    for (auto const& s : slots) {
        // Each pair is a target slot and the pcb that drives it. Slots that are not named keep
        // their default and count as empty.
        t.nPcbId[s.first] = s.second;
    }
    return t;
}

TEST(VehicleIds, SinglePlayTargetsFollowThePlayerInSlotOrder) {
    ASSERT_TRUE(CIdExc::Init(Cabinets(0, {0}), Targets({{0, 0}, {2, 0}, {5, 0}})));
    EXPECT_EQ(CIdExc::nVIdMyCar, 0);
    EXPECT_EQ(CIdExc::nGridMyCar, 0);
    ASSERT_EQ(CIdExc::nTargetNum, 3);
    int const grids[] = {1, 2, 3};
    // The vehicle id is 4 plus the slot, so slots 0, 2 and 5 give 4, 6 and 9. Grid places close up
    // over empty slots, but vehicle ids keep the gaps.
    int const vids[] = {4, 6, 9};
    int const slots[] = {0, 2, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CIdExc::nGridTargetAry[i], grids[i]);
        EXPECT_EQ(CIdExc::nVIdTargetAry[i], vids[i]);
        EXPECT_EQ(CIdExc::nConfigCurTargetAry[i], slots[i]);
        EXPECT_EQ(CIdExc::VIdInfoAry[vids[i]].eKind, CIdExc::EKind_Target);
        EXPECT_EQ(CIdExc::VIdInfoAry[vids[i]].nIndex, i);
    }
    // Id 5 belongs to the empty slot 1.
    EXPECT_EQ(CIdExc::VIdInfoAry[5].eKind, CIdExc::EKind_None);
    EXPECT_EQ(CIdExc::nLxRivalNum, 0);
}

TEST(VehicleIds, BattleCabinetsTakeTheFirstSlotsInPcbOrder) {
    ASSERT_TRUE(CIdExc::Init(Cabinets(1, {0, 1, 2}), Targets({{0, 1}, {1, 2}, {3, 2}})));
    EXPECT_EQ(CIdExc::nGridMyCar, 1);
    EXPECT_EQ(CIdExc::nVIdMyCar, 1);
    ASSERT_EQ(CIdExc::nLxRivalNum, 2);
    EXPECT_EQ(CIdExc::nPcbIdLxRivalAry[0], 0);
    EXPECT_EQ(CIdExc::nGridLxRivalAry[0], 0);
    EXPECT_EQ(CIdExc::nPcbIdLxRivalAry[1], 2);
    EXPECT_EQ(CIdExc::nGridLxRivalAry[1], 2);
    EXPECT_EQ(CIdExc::VIdInfoAry[2].eKind, CIdExc::EKind_LxRival);
    // Target slot 0 is ours (grid 3); slots 1 and 3 are driven by pcb 2 (grids 4 and 5).
    ASSERT_EQ(CIdExc::nTargetNum, 1);
    EXPECT_EQ(CIdExc::nGridTargetAry[0], 3);
    ASSERT_EQ(CIdExc::nLxTargetNum, 2);
    // Index 1 is the second linked target, slot 3. It stands at grid 5, after three cabinets and
    // two earlier targets, and has vehicle id 4 + 3 = 7.
    EXPECT_EQ(CIdExc::nGridLxTargetAry[1], 5);
    EXPECT_EQ(CIdExc::nVIdLxTargetAry[1], 7);
    EXPECT_EQ(CIdExc::nLxTargetNum_PerPcbAry[2], 2);
    // The PerPcb array is indexed by pcb number, but PerCur by the order of the rivals, in which
    // pcb 2 is entry 1.
    EXPECT_EQ(CIdExc::nLxTargetNum_PerCurAry[0], 0);  // pcb 0 drives none
    EXPECT_EQ(CIdExc::nLxTargetNum_PerCurAry[1], 2);  // pcb 2
    // Whose cabinet drives each grid slot's car (and measures its goal time): -1 this one.
    int const drivenBy[] = {0, -1, 1, -1, 1, 1, -1, -1};
    for (int grid = 0; grid < 8; ++grid) {
        EXPECT_EQ(CIdExc::GetLxRivalOfGrid(grid), drivenBy[grid]) << "grid " << grid;
    }
}

TEST(VehicleIds, ConfigurationsBeyondTheRaceLimitsAreRefused) {
    // Each case breaks one limit while keeping the others where it can. Five linked targets are
    // split 2 and 3, so neither cabinet exceeds three. The nine cars are two cabinets and seven
    // targets, just one of them linked.
    struct Case {
        char const* name;
        SConfigFriend friends;
        SConfigTarget targets;
        char const* error;
    } const cases[] = {
        {"own pcb none", Cabinets(4, {0, 1}), Targets({}), "own cabinet"},
        {"own pcb absent", Cabinets(2, {0, 1}), Targets({}), "own cabinet"},
        {"four others", Cabinets(4, {0, 1, 2, 3}), Targets({}), "own cabinet"},
        {"four targets of one cabinet", Cabinets(0, {0, 1, 2}),
         Targets({{0, 1}, {1, 1}, {2, 1}, {3, 1}}), "3 linked targets of one"},
        {"five linked targets", Cabinets(0, {0, 1, 2}),
         Targets({{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}), "4 linked targets"},
        {"nine cars", Cabinets(0, {0, 1}),
         Targets({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}), "8 cars"},
    };
    for (Case const& c : cases) {
        EXPECT_FALSE(CIdExc::Init(c.friends, c.targets)) << c.name;
        ASSERT_NE(CIdExc::GetError(), nullptr) << c.name;
        EXPECT_NE(std::string(CIdExc::GetError()).find(c.error), std::string::npos)
            << c.name << ": " << CIdExc::GetError();
        // The counts have to be cleared on refusal, so nothing half built or left from an earlier
        // Init can be used.
        EXPECT_EQ(CIdExc::nTargetNum + CIdExc::nLxTargetNum + CIdExc::nLxRivalNum, 0) << c.name;
    }
    // Eight cars are the most the grid holds, and are accepted.
    EXPECT_TRUE(CIdExc::Init(Cabinets(0, {0}),
                             Targets({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}})));
    // A successful Init also clears the error left by the refused ones.
    EXPECT_EQ(CIdExc::GetError(), nullptr);
    EXPECT_EQ(CIdExc::nGridTargetAry[6], 7);
}

}  // namespace
