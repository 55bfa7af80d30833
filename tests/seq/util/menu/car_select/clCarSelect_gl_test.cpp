// The car-select row and the car's name logo: which segments the dot row, the icons and the logo
// play as the cursor moves and the player confirms, which pictures they show, and how the row
// looks with a car selected.
#include "seq/util/menu/car_select/clCarIcon.h"
#include "seq/util/menu/car_select/clCarIconDot.h"
#include "seq/util/menu/car_select/clCarIconManager.h"
#include "seq/util/menu/car_select/clCarLogo.h"

#include "seq/util/menu/MenuWidgetTest.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace nsCarSelect;

// Drives the car-select row, with its dots and icons, and the name logo through Change, Decide and
// Update, then reads the result in two ways: the segment through the sprite player, and the
// pictures through the packets entered into the layer. SetUp gives each icon picture its own
// colour, so a pixel tells the slot and whether its icon is small, large or tuned. The drawing
// helpers leave the layer's frame open for the next Draw.
class CarSelectTest : public MenuWidgetTest {
protected:
    void SetUp() override {
        MenuWidgetTest::SetUp();
        static char const* const NAMES[SLOT_COUNT] = {"ZR1", "SRT", "FGT", "MGT", "FD3S", "CZ4A", "Z34", "R34"};
        for (int k = 0; k < SLOT_COUNT; ++k) {
            // Runs from 40 for slot 0 to 40 + 25 * 7 = 215 for slot 7, which still fits a byte.
            // The channel it sits in and the two fixed channels tell the four kinds of icon
            // picture apart.
            auto const c = static_cast<std::uint8_t>(40 + 25 * k);
            Label(icon_s_after[k], 128, 128, NAMES[k], {c, 60, 140, 255});
            Label(icon_l_after[k], 128, 128, NAMES[k], {200, c, 40, 255});
            Label(icon_tune_s_car[k], 128, 128, "T", {c, 160, 60, 255});
            Label(icon_tune_l_car[k], 128, 128, "T", {c, 200, 60, 255});
            Label(list_logo_id[k], 512, 128, NAMES[k], {30, 30, 90, 255}, 12);
            // No label uses magenta, so a dot or icon placeholder drawn unreplaced would stand out
            // in a picture.
            images->solid(img_dot_id[k], 128, 128, {255, 0, 255, 255});
        }
        images->solid(ICON_SMALL, 128, 128, {255, 0, 255, 255});
        images->solid(ICON_LARGE, 128, 128, {255, 0, 255, 255});
        Label(CURSOR_LEFT, 256, 128, "L", {240, 240, 0, 255}, 16);
        Label(CURSOR_RIGHT, 256, 128, "R", {240, 240, 0, 255}, 16);
        images->solid(2, 1360, 768, {0, 200, 255, 255});
    }

    // The image ids the layer received since the frame was opened (the frame stays open).
    static std::vector<int> Drawn() {
        layer()->end();
        std::vector<int> ids;
        for (auto const& p : layer()->getPackets()) ids.push_back(p.image);
        layer()->begin();
        return ids;
    }
    static bool Has(std::vector<int> const& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    static std::vector<int> DrawnBy(cl2DAnimeBase& widget) {
        Drawn();
        widget.Draw();
        return Drawn();
    }
    static void Run(clCarIconManager& row, int updates) {
        for (int i = 0; i < updates; ++i) row.Update();
    }
};

TEST_F(CarSelectTest, AfterConstructionSlotThreeIsSelectedAndTheLogoShowsItsName) {
    clCarIconManager row;
    clCarLogo logo;
    EXPECT_EQ(3, row.GetSlot());
    EXPECT_EQ(3, row.GetDotRow()->m_state);
    EXPECT_EQ(3, logo.m_state);
    for (int k = 0; k < SLOT_COUNT; ++k) {
        EXPECT_EQ(k == 3 ? 1 : 0, row.GetIcon(k)->GetSelected()) << k;
        EXPECT_EQ(0, Started(*row.GetIcon(k)->getAnime()).first) << k;
    }
    // Updating the row advances the icons along with the dots, so when the dots reach frame 29,
    // the last of their 30-frame opening, the icons stand on 29 too.
    EXPECT_EQ(Once(0, 30), RunToEnd(*row.GetDotRow()->getAnime(), [&] { row.Update(); }));
    for (int k = 0; k < SLOT_COUNT; ++k) {
        EXPECT_EQ(29, row.GetIcon(k)->getAnime()->getDispFrame()) << k;
    }
    EXPECT_TRUE(row.CheckAnimeEnd());
    std::vector<int> const ids = DrawnBy(logo);
    EXPECT_TRUE(Has(ids, 737));
    EXPECT_FALSE(Has(ids, LOGO_OUTGOING));
}

TEST_F(CarSelectTest, TheDotRowPlaysOneStepTowardsTheNewSlot) {
    struct stCase {
        int from;  // 3: straight after construction
        int to;
        stSegment dots;
    };
    // Forward steps start at 51 + 20 * (to - 1) and last 15 frames; backward ones start at 50 + 20
    // * (from - 1), last 10 and play from the high end. So 2 to 6 plays 151 to 165, just the step
    // into 6, and 5 to 2 plays 139 down to 130, just the step out of 5. Choosing the same slot
    // counts as backward: 3 to 3 plays 99 down to 90.
    for (stCase const c : {stCase{5, 2, Reverse(130, 10)}, stCase{2, 6, Once(151, 15)}, stCase{3, 3, Reverse(90, 10)},
                           stCase{0, 1, Once(51, 15)}, stCase{6, 7, Once(171, 15)}, stCase{1, 0, Reverse(50, 10)},
                           stCase{7, 0, Reverse(170, 10)}}) {
        clCarIconManager row;
        Run(row, 30);
        // The row starts on slot 3, and Change(3) would itself play a step, so that case skips the
        // move.
        if (c.from != 3) {
            row.Change(c.from);
            Run(row, 20);
        }
        row.Change(c.to);
        EXPECT_EQ(c.dots, RunToEnd(*row.GetDotRow()->getAnime(), [&] { row.Update(); })) << c.from << " to " << c.to;
        EXPECT_EQ(c.to, row.GetSlot());
        EXPECT_EQ(c.to, row.GetDotRow()->m_state);
    }
}

TEST_F(CarSelectTest, ChangeToSlotZeroWhileOnSlotZeroStartsNothing) {
    clCarIconDot dots;
    dots.Change(0);
    RunToEnd(*dots.getAnime(), [&] { dots.Update(); });
    int const held = dots.getAnime()->getFrame();
    dots.Change(0);
    // The end mark and the frame left by RunToEnd both survive the second Change, which shows that
    // no segment was started.
    EXPECT_TRUE(dots.getAnime()->isBound());
    EXPECT_EQ(held, dots.getAnime()->getFrame());
    EXPECT_EQ(0, dots.m_state);
}

TEST_F(CarSelectTest, ASlotOutsideTheRowChangesNothing) {
    clCarIconManager row;
    clCarLogo logo;
    for (int const slot : {-1, 8, 100}) {
        row.Change(slot);
        row.ReplaceTuneIcon(slot);
        logo.Change(slot);
        EXPECT_EQ(3, row.GetSlot()) << slot;
        EXPECT_EQ(3, row.GetDotRow()->m_state) << slot;
        EXPECT_EQ(3, logo.m_state) << slot;
        EXPECT_FALSE(row.GetIcon(3)->m_is_change) << slot;
    }
}

TEST_F(CarSelectTest, TheOldIconShrinksIntoItsLoopAndTheNewOneEnlargesIntoTheSelectedLoop) {
    struct stCase {
        int to;
        int icon;
        int selected;
        stSegment transition;
        stSegment loop;
    };
    // Going to 5, icon 3 shrinks over 195 to 209 and settles in 0 to 59, while icon 5 enlarges
    // over 60 to 74 and settles in 75 to 194. Choosing slot 3 again replays its enlarging.
    for (stCase const c : {stCase{5, 3, 0, Once(195, 15), Loop(0, 60)}, stCase{5, 5, 1, Once(60, 15), Loop(75, 120)},
                           stCase{3, 3, 1, Once(60, 15), Loop(75, 120)}}) {
        clCarIconManager row;
        row.Change(c.to);
        clCarIcon& icon = *row.GetIcon(c.icon);
        EXPECT_EQ(c.selected, icon.GetSelected()) << c.to << "/" << c.icon;
        EXPECT_TRUE(icon.m_is_change);
        EXPECT_EQ(c.transition, RunToEnd(*icon.getAnime(), [&] { row.Update(); })) << c.to << "/" << c.icon;
        EXPECT_EQ(c.loop, Next(*icon.getAnime(), [&] { row.Update(); })) << c.to << "/" << c.icon;
        EXPECT_FALSE(icon.m_is_change);
    }
}

TEST_F(CarSelectTest, TheEntranceAndTheFirstLoopAddressSlotThree) {
    clCarIconManager row;
    Run(row, 30);
    row.Change(6);
    row.AppearFirst();
    // The player is updated directly, not through the row, so the icon's own Update cannot follow
    // the segment with another one. Slot 6 is selected, yet icon 3 plays.
    EXPECT_EQ(Once(60, 15), RunToEnd(*row.GetIcon(3)->getAnime(), [&] { row.GetIcon(3)->getAnime()->update(); }));
    EXPECT_TRUE(row.CheckAppearFirstEnd());
    row.SetFirstLoop();
    EXPECT_EQ(Loop(75, 120), RunToEnd(*row.GetIcon(3)->getAnime(), [&] { row.GetIcon(3)->getAnime()->update(); }));
}

TEST_F(CarSelectTest, DecideHoldsTheConfirmationEvenDuringATransition) {
    struct stCase {
        int icon;
        stSegment decide;
    };
    // Icon 5 is selected and plays 235 to 274. The others play 215 to 224: icon 3, caught three
    // updates into its 15-frame shrinking, as well as icon 0, which took no part in the move.
    for (stCase const c : {stCase{5, Once(235, 40)}, stCase{3, Once(215, 10)}, stCase{0, Once(215, 10)}}) {
        clCarIconManager row;
        row.Change(5);
        Run(row, 3);
        row.Decide();
        clSpriteAnime const& anime = *row.GetIcon(c.icon)->getAnime();
        EXPECT_FALSE(row.GetIcon(c.icon)->m_is_change) << c.icon;
        EXPECT_EQ(c.decide, RunToEnd(anime, [&] { row.Update(); })) << c.icon;
        // Fifty more updates after the end give a waiting loop every chance to start; the icon
        // must still show 274 or 224.
        Run(row, 50);
        EXPECT_EQ(c.decide.last, anime.getDispFrame()) << "no loop replaces the decide segment of icon " << c.icon;
    }
}

TEST_F(CarSelectTest, TheEndIconsLoseTheirOutwardArrowForGoodOnceSelected) {
    clCarIconManager row;
    row.Change(0);
    row.Change(1);
    row.Change(0);
    row.Change(7);
    Run(row, 30);  // every icon in its loop
    row.Change(6);
    row.Change(7);
    row.Change(1);
    row.Change(0);
    Run(row, 30);
    // Icon 0 has been left and selected again by now, so the loss has to last. Outward means left
    // for slot 0 and right for slot 7.
    std::vector<int> const zero = DrawnBy(*row.GetIcon(0));
    EXPECT_FALSE(Has(zero, CURSOR_LEFT));
    EXPECT_TRUE(Has(zero, CURSOR_RIGHT));
    row.Change(7);
    Run(row, 30);
    std::vector<int> const seven = DrawnBy(*row.GetIcon(7));
    EXPECT_TRUE(Has(seven, CURSOR_LEFT));
    EXPECT_FALSE(Has(seven, CURSOR_RIGHT));
    // Slot 4 has neighbours on both sides, and being selected costs it neither arrow.
    row.Change(4);
    Run(row, 30);
    std::vector<int> const four = DrawnBy(*row.GetIcon(4));
    EXPECT_TRUE(Has(four, CURSOR_LEFT));
    EXPECT_TRUE(Has(four, CURSOR_RIGHT));
}

TEST_F(CarSelectTest, ATunedIconShowsTheTunedPictureAtOnce) {
    clCarIconManager row;
    row.Change(5);
    row.Update();
    EXPECT_TRUE(Has(DrawnBy(*row.GetIcon(5)), icon_l_after[5]));
    row.ReplaceTuneIcon(5);
    // No Update runs between the replacement and this draw, so the tuned picture has to appear in
    // the middle of the enlarging.
    std::vector<int> const enlarging = DrawnBy(*row.GetIcon(5));
    EXPECT_TRUE(Has(enlarging, icon_tune_l_car[5]));
    EXPECT_FALSE(Has(enlarging, icon_l_after[5]));
    row.ReplaceTuneIcon(2);
    Run(row, 20);
    EXPECT_TRUE(Has(DrawnBy(*row.GetIcon(2)), icon_tune_s_car[2]));
    EXPECT_TRUE(Has(DrawnBy(*row.GetIcon(1)), icon_s_after[1]));
}

TEST_F(CarSelectTest, TheSelectedIconLiesInFrontOfTheOthers) {
    clCarIconManager row;
    row.Change(6);
    Run(row, 20);
    Drawn();
    row.Draw();
    layer()->end();
    std::set<int> found;
    for (auto const& p : layer()->getPackets()) {
        for (int k = 0; k < SLOT_COUNT; ++k) {
            if (p.image == icon_l_after[k] || p.image == icon_s_after[k]) {
                EXPECT_FLOAT_EQ(k == 6 ? 0.01f : 0.1f, p.depth) << "slot " << k;
                found.insert(k);
            }
        }
    }
    layer()->begin();
    // Without this count the depth checks would pass even if no icon had been drawn; eight means
    // each slot showed its small or large picture.
    EXPECT_EQ(8u, found.size());
}

TEST_F(CarSelectTest, TheLogoSwapsTheOutgoingNameForTheIncomingOne) {
    clCarLogo logo;
    logo.Change(0);
    EXPECT_EQ(0, logo.m_state);
    EXPECT_EQ(Once(90, 11).first, Started(*logo.getAnime()).first);
    for (int i = 0; i < 5; ++i) logo.Update();
    std::vector<int> const during = DrawnBy(logo);
    EXPECT_TRUE(Has(during, 737));
    EXPECT_TRUE(Has(during, 735));
    // Cuts into the first swap after five of its 11 frames: 735, which was coming in, becomes the
    // outgoing name.
    logo.Change(7);
    for (int i = 0; i < 5; ++i) logo.Update();
    std::vector<int> const next = DrawnBy(logo);
    EXPECT_TRUE(Has(next, 735));
    EXPECT_TRUE(Has(next, 896));  // slot 7's own name is the placeholder's picture
    logo.Decide();
    EXPECT_EQ(Once(200, 20), RunToEnd(*logo.getAnime(), [&] { logo.Update(); }));
    std::vector<int> const decided = DrawnBy(logo);
    // Equality with a one-entry list also rules out the outgoing name and any second packet.
    EXPECT_EQ(std::vector<int>{896}, decided);
}

TEST_F(CarSelectTest, PictureTheSelectedCarLargeOverItsNeighboursWithItsName) {
    clCarIconManager row;
    clCarLogo logo;
    for (int i = 0; i < 30; ++i) {
        row.Update();
        logo.Update();
    }
    row.SetFirstLoop();
    row.ReplaceTuneIcon(1);
    row.Change(3);
    row.Change(4);
    logo.Change(4);
    for (int i = 0; i < 40; ++i) {
        row.Update();
        logo.Update();
    }
    logo.getAnime()->setPosition(420.0f, 100.0f);
    row.Draw();
    logo.Draw();
    RgbaImage const image = Picture("car_select_row");
    // Slot 4's dot is at x 720: its large icon (twice 128 pixels about the dot's centre) covers
    // the small icons beside it.
    EXPECT_TRUE(PixelNear(At(image, 780, 470), {200, 140, 40, 255}, 12));  // the large FD3S
    EXPECT_TRUE(PixelNear(At(image, 672, 470), {200, 140, 40, 255}, 12));  // over slot 3's small icon
    EXPECT_TRUE(PixelNear(At(image, 900, 470), {200, 140, 40, 255}, 12));  // and over slot 5's
    // For slot 1 the varying channel is 40 + 25 * 1 = 65, in red for a small tuned picture. Slot 4
    // above has 140 in green, as large pictures do, and slot 5 below has 165 in red.
    EXPECT_TRUE(PixelNear(At(image, 260, 470), {65, 160, 60, 255}, 12));   // slot 1 tuned, small
    EXPECT_TRUE(PixelNear(At(image, 1000, 420), {165, 60, 140, 255}, 12)); // slot 5, small
    EXPECT_TRUE(PixelNear(At(image, 600, 200), {30, 30, 90, 255}, 12));    // the name logo
}

}  // namespace
