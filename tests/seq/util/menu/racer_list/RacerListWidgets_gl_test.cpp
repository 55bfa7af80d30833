// The entry list's widgets over the sample animations: each draws as a batch of its own, seen only
// where the screen draws its sprite manager; the icon's segments, shade and car picture; the
// panel's and the shutter's segments.
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"
#include "seq/util/menu/racer_list/clRacerShutter.h"
#include "seq/util/menu/racer_list/clRacerTitle.h"

#include "support/WidgetSampleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class RacerListWidgetsTest : public WidgetSampleTest {};

TEST_F(RacerListWidgetsTest, AStillIconStandsOnFrame250AndALoopingOneRepeatsTheFirst30Frames) {
    clRacerIcon still(false);
    EXPECT_EQ(std::vector<int>(40, 250), Steps(still, 40));
    clRacerIcon looping(true);
    std::vector<int> expected = Span(0, 29);
    std::vector<int> const again = Span(0, 29);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(expected, Steps(looping, 60));
}

TEST_F(RacerListWidgetsTest, AnIconNeverDrawsTheShadeAndHandsTheCarPictureToItsDummyBox) {
    for (bool const loop : {false, true}) {
        clRacerIcon icon(loop);
        icon.Update();
        icon.Draw();
        std::vector<int> const drawn = Images(*icon.getSpriteManager());
        EXPECT_TRUE(Has(drawn, 564)) << loop;  // the rest of the picture draws: the racer's card
        // The player's own icon loops and reads "you"; the others stand still without it.
        EXPECT_EQ(loop, Has(drawn, 160)) << loop;
        EXPECT_FALSE(Has(drawn, clRacerIcon::SHADE_PLACEHOLDER)) << loop;
        EXPECT_FALSE(Has(drawn, clRacerIcon::CAR_PLACEHOLDER)) << loop;
        // Where the sample animation puts the car on the icon's first frame.
        EXPECT_FLOAT_EQ(552.0f, icon.m_dummy_box.m_x) << loop;
        EXPECT_FLOAT_EQ(320.0f, icon.m_dummy_box.m_y) << loop;
        EXPECT_TRUE(LayerImages().empty()) << loop;
    }
}

TEST_F(RacerListWidgetsTest, AWidgetIsSeenOnlyWhereItsOwnerDrawsItsSpriteManager) {
    Paint(160, {0, 255, 0, 255});   // "you", on the icon
    Paint(244, {255, 0, 0, 255});   // the panel's title
    Paint(488, {255, 0, 0, 255});
    Paint(562, {0, 0, 255, 255});   // the shutter
    Paint(563, {0, 0, 255, 255});
    clRacerTitle title;
    clRacerIcon icon(true);
    clRacerShutter shutter;
    std::vector<cl2DAnimeBase*> const widgets = {&title, &icon, &shutter};
    for (cl2DAnimeBase* widget : widgets) Fit(*widget->getAnime());
    shutter.AppearFirst();
    for (int i = 0; i < 60; ++i) {
        for (cl2DAnimeBase* widget : widgets) widget->Update();
    }
    for (cl2DAnimeBase* widget : widgets) widget->Draw();
    RgbaImage const unseen = DrawLayer();  // the layer holds nothing of theirs
    for (int y = 0; y < GLTestWindow::HEIGHT; y += 8) {
        for (int x = 0; x < GLTestWindow::WIDTH; x += 8) {
            ASSERT_TRUE(PixelNear(unseen.at(x, y), {0, 0, 0, 255}, 0)) << x << " " << y;
        }
    }
    ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    for (cl2DAnimeBase* widget : widgets) widget->getSpriteManager()->draw(0, 0, 0, 0);
    RgbaImage const seen = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    Keep(seen, "racer_list_title_icon_shutter");
    EXPECT_TRUE(PixelNear(At(seen, 680, 104), {255, 0, 0, 255}, 2));   // the panel's title
    EXPECT_TRUE(PixelNear(At(seen, 680, 264), {0, 255, 0, 255}, 2));   // the racer's "you"
    EXPECT_TRUE(PixelNear(At(seen, 100, 384), {0, 0, 255, 255}, 2));   // the shutter halfway in
    EXPECT_TRUE(PixelNear(At(seen, 1300, 384), {0, 0, 255, 255}, 2));
}

TEST_F(RacerListWidgetsTest, ThePanelOpensFromConstructionAndClosesWhenDecided) {
    clRacerTitle title;
    std::vector<int> frames = Steps(title, 40);
    EXPECT_EQ(Span(0, 29), std::vector<int>(frames.begin(), frames.begin() + 30));
    EXPECT_EQ(std::vector<int>(10, 29), std::vector<int>(frames.begin() + 30, frames.end()));
    title.Decide();
    frames = Steps(title, 90);
    EXPECT_EQ(Span(100, 179), std::vector<int>(frames.begin(), frames.begin() + 80));
    EXPECT_EQ(std::vector<int>(10, 179), std::vector<int>(frames.begin() + 80, frames.end()));
}

TEST_F(RacerListWidgetsTest, TheShutterIsHiddenUntilItAppearsAndAppearingAgainRestartsIt) {
    clRacerShutter shutter;
    shutter.Update();
    shutter.Draw();
    EXPECT_TRUE(Images(*shutter.getSpriteManager()).empty());
    shutter.AppearFirst();
    std::vector<int> const first = Steps(shutter, 50);
    EXPECT_EQ(Span(0, 49), first);
    shutter.Draw();
    EXPECT_EQ(2u, Images(*shutter.getSpriteManager()).size());
    shutter.AppearFirst();
    std::vector<int> const again = Steps(shutter, 130);
    EXPECT_EQ(Span(0, 119), std::vector<int>(again.begin(), again.begin() + 120));
    EXPECT_EQ(std::vector<int>(10, 119), std::vector<int>(again.begin() + 120, again.end()));
}

}  // namespace
