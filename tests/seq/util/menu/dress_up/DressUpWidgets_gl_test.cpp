// The award screen's widgets over the sample animations: the equip labels' positions, turns,
// idle loop and decision frames, the title's pictures of the award, and the sparkle.
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/dress_up/clDressUpTitle.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "seq/util/menu/dress_up/clKiraKira.h"

#include "support/WidgetSampleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Fixture for the award screen's widgets. The tests step a widget with Update, submit it with
// Draw, then read back either the image ids of the layer or a rendered picture, so a wrong frame
// and a wrong picture swap show up separately.
class DressUpWidgetsTest : public WidgetSampleTest {
protected:
    // Reads the user count of a shared image, which lets a test see whether a widget still holds
    // an image after its own destruction.
    static int Users(int id) { return clImageResourceManager::getInstance()->control(id).users; }
};

TEST_F(DressUpWidgetsTest, AnEquipLabelStartsAtItsDisplaysPositionWithTheNewMarkOnlyOnDisplayOne) {
    struct stCase {
        int k;
        int position;
        bool new_mark;
        int label;  // the label picture in place of "sel_dressup_sel_equip_D"
        int frame;
    };
    // The last two cases pass numbers outside 0 to 2: 5 ends at position 2 and -3 at position 0,
    // so the constructor clamps and does not wrap.
    for (stCase const c : {stCase{0, 0, false, 1266, 400}, stCase{1, 1, true, 986, 0}, stCase{2, 2, false, 1161, 370},
                           stCase{5, 2, false, 1161, 370}, stCase{-3, 0, false, 1266, 400}}) {
        clEquipIcon icon(c.k);
        EXPECT_EQ(c.position, icon.m_state) << c.k;
        icon.Update();
        icon.Draw();
        std::vector<int> const drawn = LayerImages();
        EXPECT_EQ(c.frame, icon.getAnime()->getDispFrame()) << c.k;
        EXPECT_TRUE(Has(drawn, c.label)) << c.k;
        EXPECT_EQ(c.new_mark, Has(drawn, 675)) << c.k;
        // Images 675 and 988 belong together: both must be there for display 1 and both absent for
        // the others.
        EXPECT_EQ(c.new_mark, Has(drawn, 988)) << c.k;
        // The marker is recorded, not drawn.
        EXPECT_FALSE(Has(drawn, clEquipIcon::DOT_PLACEHOLDER)) << c.k;
        EXPECT_GT(icon.m_dummy_box.m_y, 0.0f) << c.k;
        // A widget keeps only its own display's labels.
        for (int display = 0; display < 3; ++display) {
            // Compares both ways: the widget's own first label must be drawn, and the first labels
            // of the other two displays must not be.
            EXPECT_EQ(clEquipIcon::img_rep_eqp[display][0] == c.label, Has(drawn, clEquipIcon::img_rep_eqp[display][0]));
        }
    }
}

TEST_F(DressUpWidgetsTest, ATurnPlaysTheNewPositionsFramesAndOnlyTheMiddlePositionLoopsAfterIt) {
    struct stCase {
        int from;
        int d;
        int to;
        int first;
        int last;
    };
    // Positions wrap round: 2 + 1 gives 0 and 0 - 1 gives 2. Opposite turns between the same two
    // positions share one frame range played in opposite directions, for example 269 down to 250
    // for 2 to 0 and 250 up to 269 for 0 to 2.
    for (stCase const c : {stCase{2, 1, 0, 269, 250}, stCase{0, -1, 2, 250, 269}, stCase{1, 1, 2, 349, 330},
                           stCase{1, -1, 0, 170, 189}, stCase{0, 1, 1, 189, 170}, stCase{2, -1, 1, 330, 349}}) {
        clEquipIcon icon(c.from);
        icon.Change(c.d);
        // The position changes as soon as Change is called, before any frame of the turn has
        // played; m_is_change stays set until the turn has ended.
        EXPECT_EQ(c.to, icon.m_state);
        EXPECT_TRUE(icon.m_is_change);
        EXPECT_EQ(Span(c.first, c.last), Steps(icon, 20)) << c.from << " " << c.d;
        // Seventy updates cover the 60-frame idle loop 50 to 109 once and go ten frames into the
        // next round, so element 60 proves the jump back to 50.
        std::vector<int> const after = Steps(icon, 70);
        EXPECT_FALSE(icon.m_is_change);
        if (c.to == 1) {
            EXPECT_EQ(Span(50, 109), std::vector<int>(after.begin(), after.begin() + 60)) << c.from << " " << c.d;
            EXPECT_EQ(50, after[60]);
            EXPECT_EQ(ANM_LOOP, icon.getAnime()->getMode());
        } else {
            // The outer positions have no idle loop and hold the turn's last frame.
            EXPECT_EQ(std::vector<int>(70, c.last), after) << c.from << " " << c.d;
        }
    }
}

TEST_F(DressUpWidgetsTest, TurningTwiceBeforeTheFirstTurnEndsFollowsTheLastTurn) {
    clEquipIcon icon(1);
    icon.Change(1);  // to 2
    // Five of the turn's twenty frames play, so the second Change arrives in the middle of it.
    Steps(icon, 5);
    icon.Change(1);  // on to 0
    EXPECT_EQ(0, icon.m_state);
    // The second turn counts from position 2, already set by the first, so it plays the 2 to 0
    // range from its start at 269 and drops what was left of the first.
    EXPECT_EQ(Span(269, 250), Steps(icon, 20));
    EXPECT_EQ(std::vector<int>(5, 250), Steps(icon, 5));
}

TEST_F(DressUpWidgetsTest, AnAppearAtTheMiddleEndsInTheLoopAndElsewhereHolds) {
    struct stCase {
        int k;
        int first;
        int last;
        bool loops;
    };
    for (stCase const c : {stCase{0, 400, 419, false}, stCase{1, 30, 49, true}, stCase{2, 370, 389, false}}) {
        clEquipIcon icon(c.k);
        icon.AppearFirst();
        // The flag is set only where something must follow the appear frames, which is the loop at
        // the middle position.
        EXPECT_EQ(c.loops, icon.isAppearPending()) << c.k;
        EXPECT_EQ(Span(c.first, c.last), Steps(icon, 20)) << c.k;
        // The twenty-first update is the first after the appear segment: the middle goes from 49
        // into its loop at 50, the others repeat their last frame.
        EXPECT_EQ(c.loops ? 50 : c.last, Steps(icon, 1)[0]) << c.k;
        EXPECT_FALSE(icon.isAppearPending()) << c.k;
    }
}

TEST_F(DressUpWidgetsTest, DecidingPlaysThePositionsFramesAndNoLoopFollows) {
    struct stCase {
        int k;
        int first;
        int last;
    };
    // The outer positions decide by playing their appear frames backwards, 419 to 400 and 389 to
    // 370, while the middle has frames of its own.
    for (stCase const c : {stCase{1, 110, 139}, stCase{0, 419, 400}, stCase{2, 389, 370}}) {
        clEquipIcon icon(c.k);
        icon.Change(0);  // a change in progress does not survive the decision
        icon.Decide();
        EXPECT_FALSE(icon.m_is_change);
        // Forty updates outlast the longest decision, 30 frames at the middle, so the last element
        // shows the held frame and would expose a loop starting afterwards.
        std::vector<int> const frames = Steps(icon, 40);
        EXPECT_EQ(Span(c.first, c.last), std::vector<int>(frames.begin(), frames.begin() + std::abs(c.last - c.first) + 1))
            << c.k;
        EXPECT_EQ(c.last, frames.back()) << c.k;
    }
}

TEST_F(DressUpWidgetsTest, TheThreeDisplaysShowTheirLabelsInTheirPositionsAndKeepThemWhenTheyTurn) {
    std::array<SpriteTestImages::Rgba, 3> const colours = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
    for (int display = 0; display < 3; ++display) {
        // Every label of a display gets the same colour, so a pixel tells which display is at a
        // position whichever of its labels is sampled.
        for (int const id : clEquipIcon::img_rep_eqp[display]) {
            Paint(id, colours[static_cast<std::size_t>(display)]);
        }
    }
    Paint(675, {255, 255, 0, 255});
    // Black keeps the NEW mark's pixel pure yellow although this image is drawn together with it.
    Paint(988, {0, 0, 0, 255});
    std::vector<std::unique_ptr<clEquipIcon>> icons;
    for (int k = 0; k < 3; ++k) {
        icons.push_back(std::make_unique<clEquipIcon>(k));
        Fit(*icons.back()->getAnime());
        icons.back()->AppearFirst();
    }
    // Updates all three widgets the given number of times, then draws them into one layer and
    // returns its picture.
    auto frame = [&](int updates) {
        for (int i = 0; i < updates; ++i) {
            for (auto& icon : icons) icon->Update();
        }
        for (auto& icon : icons) icon->Draw();
        return DrawLayer();
    };
    // Label "D" of each position, centred at x 248, 680, 1112 and y 264; the NEW mark above the middle.
    RgbaImage const start = frame(25);
    Keep(start, "equip_icons_three_displays");
    // An outer position shows its label at about 47 percent brightness, 255 becoming 119; the dim
    // pixels get a wider tolerance than the bright ones.
    EXPECT_TRUE(PixelNear(At(start, 248, 264), {119, 0, 0, 255}, 6));  // display 0 on the left, dim
    EXPECT_TRUE(PixelNear(At(start, 680, 264), {0, 255, 0, 255}, 2));  // display 1 selected, bright
    EXPECT_TRUE(PixelNear(At(start, 1112, 264), {0, 0, 119, 255}, 6));
    EXPECT_TRUE(PixelNear(At(start, 680, 136), {255, 255, 0, 255}, 2));
    EXPECT_TRUE(PixelNear(At(start, 248, 136), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(PixelNear(At(start, 1112, 136), {0, 0, 0, 255}, 2));

    // All three turn by the same step, so each position keeps exactly one display: 0 goes to 1, 1
    // to 2 and 2 to 0.
    for (auto& icon : icons) icon->Change(1);
    // Thirty updates run past the 20-frame turn, so the picture shows the labels at rest.
    RgbaImage const turned = frame(30);
    Keep(turned, "equip_icons_turned_once");
    EXPECT_TRUE(PixelNear(At(turned, 680, 264), {255, 0, 0, 255}, 2));  // display 0 now selected
    EXPECT_TRUE(PixelNear(At(turned, 1112, 264), {0, 119, 0, 255}, 6));
    EXPECT_TRUE(PixelNear(At(turned, 248, 264), {0, 0, 119, 255}, 6));
    EXPECT_TRUE(PixelNear(At(turned, 1112, 136), {119, 119, 0, 255}, 6));  // the NEW mark went with display 1
}

TEST_F(DressUpWidgetsTest, TheTitleShowsTheKindsTitleAndTheAwardsPicture) {
    struct stCase {
        enGetPartsType kind;
        int row;
        std::array<int, 4> shown;  // title, title highlight, picture, picture highlight
    };
    // The first two ids follow from the kind and the last two from the row, so each case checks
    // both look-ups.
    for (stCase const c : {stCase{GET_PARTS_WING, 14, {1213, 1371, 985, 1095}},
                           stCase{GET_PARTS_WHEEL, 1, {1237, 1480, 1087, 1159}},
                           stCase{GET_PARTS_BONNET, 2, {1268, 1570, 1152, 1208}},
                           stCase{GET_PARTS_FIN, 9, {1164, 1289, 749, 983}}}) {
        clDressUpTitle title(c.kind, c.row);
        title.Update();
        title.Draw();
        EXPECT_TRUE(LayerImages().empty()) << c.row;  // hidden until it appears
        title.AppearFirst();
        // The first update shows frame 0, so 160 updates end on frame 159, the last of the appear
        // segment.
        for (int i = 0; i < 160; ++i) title.Update();
        title.Draw();
        std::vector<int> drawn = LayerImages();
        // Both lists are sorted because only the set of pictures matters here, not the order they
        // are drawn in.
        std::sort(drawn.begin(), drawn.end());
        std::vector<int> expected(c.shown.begin(), c.shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, drawn) << c.row;
        EXPECT_EQ(159, title.getAnime()->getDispFrame());
    }
}

TEST_F(DressUpWidgetsTest, ATitleOutsideTheTablesLeavesOutWhatItCannotName) {
    // GET_PARTS_COUNT is the first row past the table. With neither kind nor row known, the
    // placeholders authored in the animation must go too, since the layer has to be empty.
    clDressUpTitle title(static_cast<enGetPartsType>(6), GET_PARTS_COUNT);
    title.AppearFirst();
    for (int i = 0; i < 160; ++i) title.Update();
    title.Draw();
    EXPECT_TRUE(LayerImages().empty());
}

TEST_F(DressUpWidgetsTest, TheWingTitlePicture) {
    Paint(1213, {255, 0, 255, 255});  // the wing title
    Paint(1371, {0, 0, 0, 255});      // highlights add nothing
    Paint(1095, {0, 0, 0, 255});
    Paint(985, {0, 255, 255, 255});  // the awarded wing
    // Orange appears in none of the expected pixels, so a placeholder that was not replaced would
    // fail the colour checks.
    Paint(1268, {255, 128, 0, 255});  // the authored placeholders
    Paint(1083, {255, 128, 0, 255});
    // Taken before the title exists, so the check at the end measures only what the title added.
    int const before = Users(985);
    {
        // The inner block destroys the title before the users are counted again.
        clDressUpTitle title(GET_PARTS_WING, 14);
        Fit(*title.getAnime());
        title.AppearFirst();
        for (int i = 0; i < 160; ++i) title.Update();
        title.Decide();
        title.Update();  // the decision starts from full view
        title.Draw();
        RgbaImage const shot = DrawLayer();
        Keep(shot, "dress_up_title_wing");
        EXPECT_TRUE(PixelNear(At(shot, 680, 124), {255, 0, 255, 255}, 2));
        EXPECT_TRUE(PixelNear(At(shot, 680, 384), {0, 255, 255, 255}, 2));
        // One update after Decide shows the decision's first frame, 240.
        EXPECT_EQ(240, title.getAnime()->getDispFrame());
    }
    // The image the title took for the award stays until the screen releases it.
    EXPECT_EQ(before + 1, Users(985));
}

TEST_F(DressUpWidgetsTest, TheSparkleIsHiddenUntilTheScreenStartsIt) {
    clKiraKira sparkle;
    sparkle.Update();
    sparkle.Draw();
    EXPECT_TRUE(LayerImages().empty());
    // The test starts the animation directly through m_anime, in the screen's place, because
    // Update and Draw alone leave the sparkle hidden.
    sparkle.m_anime->setAnime(ANM_LOOP, 0, 0, 1);
    sparkle.Update();
    sparkle.Draw();
    std::vector<int> const drawn = LayerImages();
    EXPECT_TRUE(Has(drawn, 750));
    EXPECT_EQ(3u, drawn.size());
}

}  // namespace
