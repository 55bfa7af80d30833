// The continue screen's menu car display drawn under Xvfb on the sample cars: the own entry's car
// over the screen's flat background with its mirror image below the floor brighter than the
// background, the car chosen by the play or by MENU_LIGHT_CONTROL, the lights of its sheet row,
// and the shared light table and shadow manager left to whoever created them.
#include "seq/continue/cl2DMenuForCarDisp.h"

#include "effects/clCarDisp2.h"
#include "seq/continue/clCarModel.h"
#include "seq/MenuCarDispFixture.h"

#include <gtest/gtest.h>

namespace {

using nsContinue::cl2DMenuForCarDisp;
using nsContinue::stContinueCarParam;
using namespace nsMenuCarTest;

// One camera serves the whole suite: the eye is 12 up and 70 back along z and looks slightly below
// the origin, so the car and the floor line are both in view. Fields not set here, such as the
// height passed to Project, keep their defaults.
stContinueCarParam FrontView() {
    stContinueCarParam param;
    param.yaw = 0.6f;
    param.eye = {0.0f, 12.0f, -70.0f};
    param.target = {0.0f, -3.0f, 0.0f};
    return param;
}

int Grey(stRGBA const& p) { return (p.r + p.g + p.b) / 3; }

// A channel must differ by more than 6 levels: 100 against 106 counts as the same pixel, 100
// against 107 as a different one.
bool Differs(stRGBA const& a, stRGBA const& b) {
    return std::abs(a.r - b.r) > 6 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 6;
}

class ContinueCarDisp : public MenuCarDispTest {
protected:
    // Call it before building the display, which takes its car from the entry on construction. It
    // writes entry 0, so it has an effect only while m_own_pcb leads there.
    void SetOwnCar(int car, int colour) {
        stGamePlayer& entry = clGame::getInstance()->m_entry[0];
        entry.m_car_id = car;
        entry.m_parts.m_color = static_cast<enCarPartsBodyColorId>(colour);
    }
};

TEST_F(ContinueCarDisp, TheCarStandsOverTheBackgroundAndItsMirrorBelowTheFloorIsBrighter) {
    SetOwnCar(1, 2);
    stContinueCarParam const param = FrontView();
    cl2DMenuForCarDisp display(param);
    // An empty draw gives the reference picture; below, a pixel belongs to the car or its mirror
    // only if it differs from this one.
    RgbaImage const background = Picture([] {});
    display.Car()->Update();
    // This frame is thrown away. The checks measure the second frame, drawn after another Update.
    Picture([&] { display.Draw(); });
    display.Car()->Update();
    RgbaImage const shown = Picture([&] { display.Draw(); });
    Save(shown, "continue_car_over_background");

    // The floor lies MirrorHeight(1) below the origin. Its projected row divides the picture, and
    // rows count upwards: a larger y is higher, so the car is at y above floorY and the mirror
    // below it.
    float const floorY =
        Project({0.0f, -clMenuCarDispFrame::MirrorHeight(1), 0.0f}, param.eye, param.target, param.height, 1.0f).second;
    float const originX = Project({0.0f, 0.0f, 0.0f}, param.eye, param.target, param.height, 1.0f).first;
    // The line must be at least 10 rows from both edges, or one of the two counts would have
    // hardly any rows to work on.
    ASSERT_GT(floorY, 10.0f);
    ASSERT_LT(floorY, H - 10.0f);
    int car = 0;
    int mirror = 0;
    long carX = 0;
    long mirrorGrey = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const p = shown.at(x, y);
            if (!Differs(p, background.at(x, y))) continue;
            // Rows within 3 of the floor line go to neither count, since car and mirror meet
            // there.
            if (y > floorY + 3.0f) {
                ++car;
                carX += x;
            } else if (y < floorY - 3.0f) {
                ++mirror;
                mirrorGrey += Grey(p);
            }
        }
    }
    // These two asserts also keep the averages below from dividing by zero.
    ASSERT_GT(car, 500) << "the car is drawn above the floor line";
    ASSERT_GT(mirror, 200) << "its mirror image below it";
    // The mean column of the car's pixels may lie up to 40 pixels from the projected origin,
    // because a car turned by yaw is not symmetrical about it.
    EXPECT_NEAR(originX, static_cast<float>(carX) / car, 40.0f) << "the car stands where the camera looks";
    EXPECT_GT(mirrorGrey / mirror, Grey(background.at(0, 0)) + 40) << "the mirror is laid in brightened by half";
    EXPECT_EQ(background.at(0, H - 1).r, shown.at(0, H - 1).r) << "the corners keep the background";
}

struct stCarCase {
    char const* name;
    bool menuLightControl;
    int ownIndex;
    int expectedCar;
    int expectedColour;
};

// The two entries hold different pairs, car 7 in colour 2 and car 5 in colour 4, so the numbers
// tell which entry was read. The last row keeps the valid index 1 and still expects 3 and 8, which
// proves that the flag overrides the entry.
TEST_F(ContinueCarDisp, TheCarShownIsTheOwnEntrysOrCar3InColour8UnderMenuLightControl) {
    stCarCase const cases[] = {
        {"own entry 1", false, 1, 5, 4},
        {"entry index 11 reads entry 0", false, 11, 7, 2},
        {"entry index -1 reads entry 0", false, -1, 7, 2},
        {"MENU_LIGHT_CONTROL", true, 1, 3, 8},
    };
    for (stCarCase const& c : cases) {
        // Entries, index and flag are all written again for each case before the display is built,
        // so no case depends on the one before it.
        clGame& game = *clGame::getInstance();
        game.m_entry[0].m_car_id = 7;
        game.m_entry[0].m_parts.m_color = static_cast<enCarPartsBodyColorId>(2);
        game.m_entry[1].m_car_id = 5;
        game.m_entry[1].m_parts.m_color = static_cast<enCarPartsBodyColorId>(4);
        game.m_own_pcb = c.ownIndex;
        clConfig::getInstance()->MENU_LIGHT_CONTROL = c.menuLightControl;
        cl2DMenuForCarDisp const display(FrontView());
        clCarConstructParam const& shown = display.Car()->Car()->GetParam();
        EXPECT_EQ(c.expectedCar, static_cast<int>(shown.GetCarId())) << c.name;
        EXPECT_EQ(c.expectedColour, static_cast<int>(shown.GetColorId())) << c.name;
        EXPECT_FALSE(shown.GetScreenEnv()) << c.name;
    }
}

TEST_F(ContinueCarDisp, TheLightsOfItsSheetRowGoIntoTheCurrentSetOfTheLightTable) {
    // A table made before the display becomes the shared instance, and the display must use it
    // instead of making its own. Set 2 has to be current by then, because the lights are written
    // during construction.
    clLightControl* const table = new clLightControl();
    table->setCurrentSet(2);
    cl2DMenuForCarDisp display(FrontView());
    ASSERT_EQ(table, clLightControl::getInstance());
    EXPECT_TRUE(table->isLighting(2));
    EXPECT_TRUE(table->isEnable(2, 0));
    EXPECT_TRUE(table->isEnable(2, 1));
    EXPECT_FALSE(table->isLighting(0)) << "other sets are left alone";
    clLight const& first = table->getLight(2, 0);
    clLight const& second = table->getLight(2, 1);
    EXPECT_FLOAT_EQ(0.30f, first.ambient[0]);
    EXPECT_FLOAT_EQ(0.80f, first.diffuse[1]);
    EXPECT_FLOAT_EQ(0.40f, first.specular[2]);
    EXPECT_FLOAT_EQ(-0.6f, first.position[2]);
    EXPECT_FLOAT_EQ(0.0f, first.position[3]) << "a directional light";
    EXPECT_FLOAT_EQ(0.35f, second.diffuse[2]) << "light 2 is the row below";
    EXPECT_FLOAT_EQ(1.0f, second.ambient[3]);
    EXPECT_FLOAT_EQ(0.35f, display.Frame().OwnLight(1).diffuse[2]) << "and into the display's own lights";
}

TEST_F(ContinueCarDisp, AMissingLightingRowLeavesTheLightTableAsItWas) {
    clLightControl* const table = new clLightControl();
    clLight mark;
    // The mark is a value to recognise later. setLight stores it without enabling the light or the
    // set, so the two false checks below also show that the failed read switched nothing on.
    mark.diffuse[0] = 0.125f;
    table->setLight(0, 0, mark);
    clMenuCarDispFrame frame(1.0f);
    EXPECT_FALSE(frame.ReadLights("No Such Screen Light1"));
    EXPECT_FLOAT_EQ(0.125f, table->getLight(0, 0).diffuse[0]);
    EXPECT_FALSE(table->isEnable(0, 0));
    EXPECT_FALSE(table->isLighting(0));
    EXPECT_FLOAT_EQ(0.0f, frame.OwnLight(0).diffuse[0]) << "the own lights keep their defaults";
    EXPECT_FLOAT_EQ(1.0f, frame.OwnLight(0).position[2]);
}

TEST_F(ContinueCarDisp, ALongerLivedOwnersLightTableAndShadowManagerOutliveTheDisplay) {
    clLightControl* const table = new clLightControl();
    clShadowManager* const shadows = new clShadowManager(static_cast<emShadowType>(0), 512, true);
    // The owner's handle takes the first slot, so the count goes from 1 to 2 while the display
    // lives and back to 1 after it.
    clShadowHandle const owners = shadows->CreateShadow("owner's car");
    {
        cl2DMenuForCarDisp const display(FrontView());
        EXPECT_EQ(2, shadows->GetShadowCount()) << "the car takes one slot";
        EXPECT_FALSE(display.Car() == nullptr);
    }
    EXPECT_EQ(table, clLightControl::getInstance());
    EXPECT_EQ(shadows, clShadowManager::getInstance());
    EXPECT_EQ(1, shadows->GetShadowCount()) << "the display gave its slot back";
    EXPECT_TRUE(shadows->IsLive(owners));
}

TEST_F(ContinueCarDisp, TheDisplayDeletesTheLightTableAndShadowManagerItCreated) {
    // Both instances must be absent at the start; otherwise the display would borrow them and the
    // deletion at the end of the scope would not be tested.
    ASSERT_EQ(nullptr, clLightControl::getInstance());
    ASSERT_EQ(nullptr, clShadowManager::getInstance());
    {
        cl2DMenuForCarDisp const display(FrontView());
        ASSERT_NE(nullptr, clLightControl::getInstance());
        ASSERT_NE(nullptr, clShadowManager::getInstance());
        EXPECT_EQ(1, clShadowManager::getInstance()->GetShadowCount());
    }
    // The instances are asked for again instead of being kept in pointers, which would dangle once
    // the display is gone.
    EXPECT_EQ(nullptr, clLightControl::getInstance());
    EXPECT_EQ(nullptr, clShadowManager::getInstance());
}

}  // namespace
