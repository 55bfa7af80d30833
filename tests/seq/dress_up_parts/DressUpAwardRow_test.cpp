// The choice of the award row from the dress-up progress and the parts the car wears.
#include "seq/dress_up_parts/DressUpAwardRow.h"

#include "game/clGame.h"
#include "game/stCarParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks how a dress-up progress and the worn parts lead to one row of the award table. Small wear
// sets are turned into stCarParts and given to ChooseDressUpAwardRow, as fixed cases and then over
// the whole table, where the number of rows looked at lets the test replay the search. Rows count
// from 1 while GetPartsData takes an index from 0, so the tests convert between the two. The last
// test lets the chooser read progress and parts from a clGame.
struct stWorn {
    int wheel = 0;
    int vinyl = 0;
    int wing = 0;
    int bonnet = 0;
    int aero = 0;
    int fin = 0;
};

// A field left at 0 in w is written as id 0, so it replaces whatever value stCarParts starts with.
stCarParts Parts(stWorn const& w) {
    stCarParts parts;
    parts.m_wheel = static_cast<enCarPartsWheelId>(w.wheel);
    parts.m_vinyl = static_cast<enCarPartsVinylId>(w.vinyl);
    parts.m_wing = static_cast<enCarPartsWingId>(w.wing);
    parts.m_bonnet = static_cast<enCarPartsBonnetId>(w.bonnet);
    parts.m_aero = static_cast<enCarPartsAeroId>(w.aero);
    parts.m_fin = static_cast<enCarPartsFinId>(w.fin);
    return parts;
}

TEST(DressUpAwardRow, TheProgressAndTheWornPartsChooseTheRow) {
    struct stCase {
        char const* what;
        int progress;
        stWorn worn;
        int row;
    };
    stWorn wheel4;
    wheel4.wheel = 4;
    stWorn wheel4Bonnet2 = wheel4;
    wheel4Bonnet2.bonnet = 2;
    stWorn vinyl10;
    vinyl10.vinyl = 10;
    stWorn vinyl10Wing2 = vinyl10;
    vinyl10Wing2.wing = 2;
    stWorn aero2;
    aero2.aero = 2;
    aero2.vinyl = 6;
    stWorn fin2;
    fin2.fin = 2;
    // The cases rest on the table's order: row 1 is wing 2, row 2 wheel 4, row 3 bonnet 2, row 4
    // vinyl 6, row 5 aero 2, row 10 fin 2 and row 36 vinyl 10. With progress 36 and vinyl 10 plus
    // wing 2 worn, the search passes 36, wraps to 1, passes that too and stops at 2.
    for (stCase const& c : std::vector<stCase>{
             {"progress 0 starts at row 1", 0, {}, 1},
             {"a negative progress starts at row 1", -7, {}, 1},
             {"progress 36", 36, {}, 36},
             {"a progress above 36 is held at 36", 99, {}, 36},
             {"wheel 4 worn: bonnet 2 next", 2, wheel4, 3},
             {"wheel 4 and bonnet 2 worn: vinyl 6 next", 2, wheel4Bonnet2, 4},
             {"row 36 worn wraps to row 1", 36, vinyl10, 1},
             {"rows 36 and 1 worn: row 2", 36, vinyl10Wing2, 2},
             {"vinyl 6 worn: the aero row, worn too, is taken", 4, aero2, 5},
             {"the fin row is taken although worn", 10, fin2, 10},
             {"a part of another kind with the same id is no reason to skip", 3, wheel4, 3},
         }) {
        EXPECT_EQ(c.row, ChooseDressUpAwardRow(c.progress, Parts(c.worn)).row) << c.what;
    }
}

// Every row the search passes over is worn, the row it stops at is not (or is aero or fin), and it
// stops within one round of the table.
TEST(DressUpAwardRow, ForEveryProgressAndWornSetTheSearchStopsAtTheFirstAwardNotWornWithinOneRound) {
    std::vector<stWorn> sets{{}};
    for (int row = 0; row < GET_PARTS_COUNT; ++row) {
        stGetPartsData const& part = *GetPartsData(row);
        // The chain of conditions yields the member itself, not a copy, so the assignment writes
        // the one field that matches the row's kind.
        stWorn w;
        (part.kind == GET_PARTS_WHEEL ? w.wheel : part.kind == GET_PARTS_VINYL ? w.vinyl
                                              : part.kind == GET_PARTS_WING    ? w.wing
                                              : part.kind == GET_PARTS_BONNET  ? w.bonnet
                                              : part.kind == GET_PARTS_AERO    ? w.aero
                                                                               : w.fin) = part.part;
        sets.push_back(w);
        // The same part worn together with the next rows' parts of the other kinds.
        stWorn more = w;
        // The modulo pairs the last row with the first, so a search that must pass both across the
        // wrap is covered.
        stGetPartsData const& next = *GetPartsData((row + 1) % GET_PARTS_COUNT);
        if (next.kind == GET_PARTS_BONNET) more.bonnet = next.part;
        if (next.kind == GET_PARTS_WING) more.wing = next.part;
        // Wheel and vinyl are added only when the row itself is of another kind; otherwise the
        // next part would overwrite the one under test.
        if (next.kind == GET_PARTS_WHEEL && part.kind != GET_PARTS_WHEEL) more.wheel = next.part;
        if (next.kind == GET_PARTS_VINYL && part.kind != GET_PARTS_VINYL) more.vinyl = next.part;
        sets.push_back(more);
    }
    for (int progress = -2; progress <= GET_PARTS_COUNT + 2; ++progress) {
        // Repeats the clamp expected of the chooser: -2 to 0 start at row 1, and anything past the
        // last row starts at the last row.
        int const start = progress < 1 ? 1 : (progress > GET_PARTS_COUNT ? GET_PARTS_COUNT : progress);
        for (stWorn const& w : sets) {
            stCarParts const parts = Parts(w);
            stDressUpAwardRow const choice = ChooseDressUpAwardRow(progress, parts);
            ASSERT_GE(choice.looks, 1);
            ASSERT_LE(choice.looks, GET_PARTS_COUNT) << progress;
            // looks counts the starting row as 1. Starting at row 36 of 36 with looks 2 gives (36
            // - 1 + 2 - 1) % 36 + 1 = 1, the wrap to the first row.
            EXPECT_EQ((start - 1 + choice.looks - 1) % GET_PARTS_COUNT + 1, choice.row) << progress;
            for (int look = 1; look < choice.looks; ++look) {
                int const passed = (start - 1 + look - 1) % GET_PARTS_COUNT;
                EXPECT_TRUE(WearsDressUpAward(*GetPartsData(passed), parts)) << progress << " passed row " << passed + 1;
            }
            EXPECT_FALSE(WearsDressUpAward(*GetPartsData(choice.row - 1), parts)) << progress << " row " << choice.row;
        }
    }
}

TEST(DressUpAwardRow, AeroAndFinAreNeverCountedAsWornAndTheOtherKindsCompareTheirOwnPart) {
    stWorn all;
    all.aero = 2;
    all.fin = 2;
    all.wheel = 4;
    all.vinyl = 6;
    all.wing = 2;
    all.bonnet = 2;
    stCarParts const parts = Parts(all);
    EXPECT_FALSE(WearsDressUpAward(*GetPartsData(4), parts)) << "aero 2";
    EXPECT_FALSE(WearsDressUpAward(*GetPartsData(9), parts)) << "fin 2";
    for (int const row : {0, 1, 2, 3}) EXPECT_TRUE(WearsDressUpAward(*GetPartsData(row), parts)) << row;
    // These are indexes from 0, so they mean rows 6, 7, 15 and 20; a reordered table needs new
    // numbers here and in the lines above.
    for (int const row : {5, 6, 14, 19}) EXPECT_FALSE(WearsDressUpAward(*GetPartsData(row), parts)) << row;
}

class DressUpAwardRowOfThePlay : public ::testing::Test {
protected:
    void SetUp() override { m_game = std::make_unique<clGame>(); }
    // The static pointer is cleared by hand once the game is gone, so the next test starts without
    // an instance.
    void TearDown() override {
        m_game.reset();
        clGame::sm_instance = nullptr;
    }
    std::unique_ptr<clGame> m_game;
};

TEST_F(DressUpAwardRowOfThePlay, ThePlaysProgressAndTheOwnEntrysPartsChooseAndNothingIsWritten) {
    clGame& game = *m_game;
    game.m_entry[2].m_parts = Parts(stWorn{4, 0, 0, 0, 0, 0});  // wheel 4
    game.m_entry[0].m_parts = Parts(stWorn{4, 0, 0, 2, 0, 0});  // wheel 4, bonnet 2
    struct stCase {
        int own;
        int row;
    };
    // Entry 2 wears only row 2's wheel and gets row 3; entry 0 also wears row 3's bonnet and gets
    // row 4. Own numbers -1 and 11 must give the same row as entry 0.
    for (stCase const c : {stCase{2, 3}, stCase{0, 4}, stCase{-1, 4}, stCase{11, 4}}) {
        game.m_own_pcb = c.own;
        // Set again for each case, so the check below measures one call alone.
        game.m_dressup_progress = 2;
        EXPECT_EQ(c.row, ChooseDressUpAwardRow(game).row) << "own entry " << c.own;
        EXPECT_EQ(2, game.m_dressup_progress);
    }
}

}  // namespace
