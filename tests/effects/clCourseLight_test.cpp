/*
 * Tests the light sheet functions on a sheet in memory, then clCourseLight itself without a light
 * file. The fixture makes a light control, a line manager and the light in that order, places the
 * car by overwriting entry 0 of the line manager, and steps Update to follow the street light rate
 * and the blends. The setup tests also read what is loaded into clRenderState. These helpers are
 * found through static instance pointers, which the tests clear themselves so that none reaches
 * the next test.
 */
#include "effects/clCourseLight.h"

#include "common/clCSVObject.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A light file in the layout the course light reads: player lights, the map light, the sun.
std::string const SHEET =
    "<<player>>\n"
    "Name,Param1,Param2,Param3\n"
    "<<light0>>\n"
    "Ambient,0.1,0.2,0.3\n"
    "Diffuse,0.4,0.5,0.6\n"
    "Specular,0.7,0.8,0.9\n"
    "Direction,1,2,3\n"
    "<<end-light0>>\n"
    "<<light1>>\n"
    "Diffuse,0.25,0.5,0.75\n"
    "<<end-light1>>\n"
    "<<end-player>>\n"
    "<<map>>\n"
    "x,x,Param2,Param1,Param3\n"
    "Ambient,,0.5,0.4,0.6\n"
    "<<end-map>>\n"
    "<<broken>>\n"
    "Name,Param1,Param2,Param3\n"
    "Ambient,9,9,9\n";

void Sheet(clCSVObject& csv, std::string const& text = SHEET) {
    csv.loadString(text);
}

void ExpectRGB(float const* v, float r, float g, float b) {
    EXPECT_FLOAT_EQ(v[0], r);
    EXPECT_FLOAT_EQ(v[1], g);
    EXPECT_FLOAT_EQ(v[2], b);
}

// The last three arguments are the columns of the three values; -1 makes the loader look for the
// Param titles inside the block. The titles for light0 stand above its start marker, so the first
// call returns true yet reads nothing, while columns 1, 2 and 3 give the values.
TEST(LoadCSVLightData, ReadsTheKeyedRowsOfABlockFromTheParamColumnsAndKeepsTheFourthComponent) {
    clCSVObject csv;
    Sheet(csv);
    clLight light;
    ASSERT_TRUE(LoadCSVLightData(&light, csv, "light0", -1, -1, -1, -1, -1));
    // light0 holds no Param titles of its own; the values then come from the columns given.
    clLight given;
    ASSERT_TRUE(LoadCSVLightData(&given, csv, "light0", 0, 0, 1, 2, 3));
    ExpectRGB(given.ambient, 0.1f, 0.2f, 0.3f);
    ExpectRGB(given.diffuse, 0.4f, 0.5f, 0.6f);
    ExpectRGB(given.specular, 0.7f, 0.8f, 0.9f);
    ExpectRGB(given.position, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(given.ambient[3], 1.0f);
    EXPECT_FLOAT_EQ(given.position[3], 0.0f);
    // Without the titles inside the block nothing is read.
    ExpectRGB(light.ambient, 0.0f, 0.0f, 0.0f);
}

TEST(LoadCSVLightData, SearchesTheBlocksOwnParamColumnsInTheirOrder) {
    clCSVObject csv;
    Sheet(csv);
    clLight map;
    ASSERT_TRUE(LoadCSVLightData(&map, csv, "map", -1, -1, -1, -1, -1));
    // The titles put Param1 in column 3, Param2 in column 2 and Param3 in column 4. The row holds
    // 0.5, 0.4 and 0.6 from column 2 on, so red is 0.4 and green 0.5.
    ExpectRGB(map.ambient, 0.4f, 0.5f, 0.6f);
    ExpectRGB(map.diffuse, 0.0f, 0.0f, 0.0f);  // no such row: unchanged
}

TEST(LoadCSVLightData, MissingStartMarkerOrNullLightIsRefusedAndMissingEndMarkerFindsNothing) {
    clCSVObject csv;
    Sheet(csv);
    clLight light;
    EXPECT_FALSE(LoadCSVLightData(&light, csv, "light9", -1, -1, 1, 2, 3));
    EXPECT_FALSE(LoadCSVLightData(nullptr, csv, "light0", -1, -1, 1, 2, 3));
    // True says that the start marker was found, not that a value was read: without the end marker
    // the row of nines is left alone.
    EXPECT_TRUE(LoadCSVLightData(&light, csv, "broken", -1, -1, 1, 2, 3));
    ExpectRGB(light.ambient, 0.0f, 0.0f, 0.0f);
}

TEST(SaveCSVLightData, WritesTheFourRowsSoThatTheyReadBackTheSame) {
    clCSVObject csv;
    Sheet(csv);
    clLight light;
    light.ambient[0] = 0.125f;
    light.diffuse[1] = 0.5f;
    light.specular[2] = 0.75f;
    light.position[0] = -2.0f;
    SaveCSVLightData(&csv, light, "light0", -1, -1, 1, 2, 3);
    clLight back;
    ASSERT_TRUE(LoadCSVLightData(&back, csv, "light0", -1, -1, 1, 2, 3));
    ExpectRGB(back.ambient, 0.125f, 0.0f, 0.0f);
    ExpectRGB(back.diffuse, 0.0f, 0.5f, 0.0f);
    ExpectRGB(back.specular, 0.0f, 0.0f, 0.75f);
    // The 1.0 in z is the default light's own direction, written and read back with the rest.
    ExpectRGB(back.position, -2.0f, 0.0f, 1.0f);
    // Column 1 of row 3, counted from 0: the Ambient row of light0, written with six decimals.
    EXPECT_EQ(csv.getCell(1, 3), "0.125000");
}

// A course without a light file (London) with street lights given in code, the own car put on the
// course line directly.
class CourseLightUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_control = std::make_unique<clLightControl>();
        m_line = std::make_unique<clLineManager>(static_cast<enGameCourseId>(0));
        m_light = std::make_unique<clCourseLight>(2);
    }
    // The light goes first, because its destructor still changes the control. The instance
    // pointers are then cleared by hand, so the next SetUp starts clean; some tests call this pair
    // themselves inside a loop.
    void TearDown() override {
        m_light.reset();
        m_line.reset();
        clLineManager::sm_instance = nullptr;
        m_control.reset();
        clLightControl::sm_instance = nullptr;
    }
    // Keeps first and last in the order given, as a range may be written backwards, and sets only
    // the red of the diffuse colour.
    static clPointLightData::stAreaData Area(int first, int last, std::vector<clVector3f> positions,
                                            float red = 1.0f) {
        clPointLightData::stAreaData area;
        area.first = first;
        area.last = last;
        area.positions = std::move(positions);
        area.diffuse[0] = red;
        return area;
    }
    void Lamps(std::vector<clPointLightData::stAreaData> areas) {
        m_light->SetPointLightData(std::make_unique<clPointLightData>(std::move(areas)));
    }
    // The line point decides whether the car is inside an area's range, the position how far the
    // lamps are. The two are set independently and need not match a real course line.
    void PutCar(int point, float x, float y, float z) {
        clLineManager::stPoint record;
        record.m_registered = true;
        record.m_point = point;
        record.m_pos[0] = x;
        record.m_pos[1] = y;
        record.m_pos[2] = z;
        m_line->setPointData(0, record);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) m_light->Update();
    }

    std::unique_ptr<clLightControl> m_control;
    std::unique_ptr<clLineManager> m_line;
    std::unique_ptr<clCourseLight> m_light;
};

TEST_F(CourseLightUpdateTest, WithoutStreetLightsTheRateStaysZeroAndLightOneIsTheDefault) {
    clLight probe;
    probe.diffuse[0] = 0.3f;
    m_light->SetPlayerLight(1, probe);
    PutCar(10, 0, 0, 0);
    Frames(5);
    EXPECT_FLOAT_EQ(m_light->GetPointLightRate(), 0.0f);
    EXPECT_FLOAT_EQ(m_light->GetPlayerLight(1).diffuse[0], 0.3f);
    EXPECT_EQ(m_light->GetSerchIndex(0, 0, 0), -1);
}

// Four frames give 4 x 0.05 = 0.20, and 30 more would give 1.7 but stop at 1. Point 21 is the
// first beyond the range, and there the rate drops to 0 in one frame without fading.
TEST_F(CourseLightUpdateTest, EnteringAnAreaRaisesTheRateByAStepAFrameAndLeavingDropsItAtOnce) {
    Lamps({Area(10, 20, {{0, 5000, 0}, {50, 5000, 0}})});
    PutCar(15, 0, 0, 0);
    Frames(1);
    EXPECT_NEAR(m_light->GetPointLightRate(), 0.05f, 1e-6f);
    Frames(3);
    EXPECT_NEAR(m_light->GetPointLightRate(), 0.20f, 1e-5f);
    Frames(30);
    EXPECT_FLOAT_EQ(m_light->GetPointLightRate(), 1.0f);
    PutCar(21, 0, 0, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(m_light->GetPointLightRate(), 0.0f);
}

// The expected rates agree with a force per lamp of (370000 - d²) / 360000, held between 0 and 1,
// and a sum held at 1. At 550 that is 67500 / 360000 = 0.1875. At 400 one lamp gives about 0.58,
// so two reach 1. The car's height of 3000 must not count, or all four would be 0.
TEST_F(CourseLightUpdateTest, TheTargetFollowsTheHorizontalSquaredDistances) {
    struct stCase {
        float lamp1;
        float lamp2;
        float expected;
    };
    // Two lamps on the X axis, the car high above the origin; the rate after enough frames to reach
    // the target.
    for (stCase const c : {stCase{100.0f, 101.0f, 1.0f}, stCase{609.0f, 610.0f, 0.0f},
                           stCase{550.0f, 10000.0f, 0.1875f}, stCase{400.0f, 401.0f, 1.0f}}) {
        SCOPED_TRACE(c.lamp1);
        TearDown();
        SetUp();
        Lamps({Area(0, 50, {{c.lamp1, 0, 0}, {c.lamp2, 0, 0}})});
        PutCar(5, 0, 3000, 0);
        Frames(40);
        EXPECT_NEAR(m_light->GetPointLightRate(), c.expected, 1e-5f);
    }
}

// If the missing second lamp were taken to be at the origin, it would lie only about 14 from the
// car and light it fully. The real lamp is about 790 away, too far to count.
TEST_F(CourseLightUpdateTest, ALampAloneFarAwayGivesNoForceWhereverTheWorldOriginLies) {
    Lamps({Area(0, 50, {{800, 0, 0}})});
    PutCar(5, 10, 0, 10);
    Frames(5);
    EXPECT_FLOAT_EQ(m_light->GetPointLightRate(), 0.0f);
}

// Both horizontal distances are 0, so a division by them would give an infinite or undefined
// value.
TEST_F(CourseLightUpdateTest, LampsStraightAboveTheCarGiveAFiniteLight) {
    Lamps({Area(0, 50, {{0, 100, 0}, {0, 200, 0}})});
    PutCar(5, 0, 0, 0);
    Frames(3);
    clLight const light = m_light->GetPlayerLight(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(light.diffuse[i]));
        EXPECT_TRUE(std::isfinite(light.position[i]));
    }
    EXPECT_NEAR(light.position[1], 0.15f, 1e-5f);  // straight up, at rate 0.15
}

TEST_F(CourseLightUpdateTest, ARangeWrittenBackwardsCoversThePointsBetweenItsEnds) {
    struct stCase {
        int point;
        bool lit;
    };
    for (stCase const c : {stCase{1, true}, stCase{100, true}, stCase{208, true}, stCase{0, false},
                           stCase{209, false}, stCase{-1, true}}) {
        SCOPED_TRACE(c.point);
        TearDown();
        SetUp();
        Lamps({Area(208, 1, {{0, 0, 0}})});
        PutCar(c.point, 0, 0, 0);
        // One frame is enough, as a lit car already has a rate of 0.05.
        Frames(1);
        EXPECT_EQ(m_light->GetPointLightRate() > 0.0f, c.lit);
    }
}

TEST_F(CourseLightUpdateTest, ANewNearestLampHalvesTheBlendAndFadesInStepsOfAFifth) {
    Lamps({Area(0, 50, {{0, 0, 0}}), Area(0, 50, {{0, 0, 1000}}), Area(0, 50, {{1000, 0, 0}})});
    PutCar(5, 0, 0, 10);
    Frames(1);  // first lamp, from nothing
    EXPECT_EQ(m_light->GetBlend(0).target, 0);
    EXPECT_NEAR(m_light->GetBlend(0).factor, 0.05f, 1e-6f);
    Frames(5);
    EXPECT_NEAR(m_light->GetBlend(0).factor, 0.30f, 1e-5f);
    PutCar(5, 0, 0, 990);  // the second area's lamp is now nearest
    Frames(1);
    // The target packs the area above the low 16 bits, so this is area 1, lamp 0. On the change
    // the factor 0.30 is halved to 0.15 and then takes its normal step of 0.05, which gives 0.20.
    // Another 17 frames would make 1.05, held at 1, and the target becomes the current lamp.
    EXPECT_EQ(m_light->GetBlend(0).target, 1 << 16);
    EXPECT_NEAR(m_light->GetBlend(0).factor, 0.20f, 1e-5f);
    Frames(17);
    EXPECT_EQ(m_light->GetBlend(0).current, 1 << 16);
    EXPECT_FLOAT_EQ(m_light->GetBlend(0).factor, 1.0f);
    EXPECT_FLOAT_EQ(m_light->GetBlend(0).now.value[2], 1000.0f);
}

TEST_F(CourseLightUpdateTest, OtherIndicesReadAsTheDefaultLightAndChangeNothing) {
    clLight const light = m_light->GetMapLight(3);
    clLight const none;
    ExpectRGB(light.position, none.position[0], none.position[1], none.position[2]);
    EXPECT_FLOAT_EQ(light.position[2], 1.0f);
    m_light->SetMapLightEnable(3, true);
    m_light->SetObjectLight(0, 0);  // London has no object lighting rows
    EXPECT_EQ(m_light->GetObjectLightRowCount(), 0);
}

TEST_F(CourseLightUpdateTest, MapLightsAllDisabledSwitchLightingOffAndOneEnabledOn) {
    clRenderState renderState;
    m_light->SetMapLightEnable(0, false);
    m_light->SetMapLightEnable(1, false);
    m_light->SetupMapLight();
    EXPECT_EQ(renderState.GetLightState().b.is_lighting, 0);
    EXPECT_EQ(clLightControl::getInstance()->getCurrentSet(), 1);
    // London has no light file, so only its switch makes the map set count.
    m_light->SetMapLightEnable(1, true);
    m_light->SetupMapLight();
    // Light 1 is enabled, but the set's own switch is still off, and both are needed before
    // lighting comes on.
    EXPECT_EQ(renderState.GetLightState().b.is_lighting, 0);
    m_control->setLighting(1, true);
    m_light->SetupMapLight();
    EXPECT_EQ(renderState.GetLightState().b.is_lighting, 1);
    // A disabled light 0 is lit by a white ambient, as every set load does.
    EXPECT_FLOAT_EQ(renderState.GetLightState().light[0].ambient[0], 1.0f);
    // The render state is a local object, so the static pointer is cleared before it goes out of
    // scope.
    clRenderState::sm_instance = nullptr;
}

TEST_F(CourseLightUpdateTest, PlayerLightZeroFollowsTheCameraAndIsLoadedWithTheSet) {
    clRenderState renderState;
    clMatrixStack matrices;
    clLight light0;
    light0.position[0] = 0.5f;
    light0.position[1] = 0.25f;
    light0.position[2] = 1.0f;
    m_light->SetPlayerLight(0, light0);
    m_light->SetPlayerLightEnable(0, true);
    m_control->setLighting(0, true);
    struct stCase {
        clMatrix44f view;
        float expected[3];
    };
    // A camera turned a quarter turn about the vertical: its X axis is the world's -Z, its Z axis the world's X.
    clMatrix44f turned = clMatrix44f::Identity();
    turned[0] = 0.0f;
    turned[2] = 1.0f;
    turned[8] = -1.0f;
    turned[10] = 0.0f;
    turned[12] = 30.0f;  // the camera's place does not turn a direction
    // Even with the identity view the stored z of 1.0 comes out as 2.0. The turn is then undone on
    // (0.5, 0.25, 2.0): world x is the view's z, 2.0, and world z is minus the view's x, -0.5. The
    // translation of 30 must leave no trace.
    for (stCase const& c : {stCase{clMatrix44f::Identity(), {0.5f, 0.25f, 2.0f}}, stCase{turned, {2.0f, 0.25f, -0.5f}}}) {
        matrices.LoadMatrix(MATRIX_VIEW, c.view);
        m_light->SetupPlayerLight();
        EXPECT_EQ(m_control->getCurrentSet(), 0);
        float const* const position = renderState.GetLightState().light[0].position;
        EXPECT_NEAR(position[0], c.expected[0], 1e-5f);
        EXPECT_NEAR(position[1], c.expected[1], 1e-5f);
        EXPECT_NEAR(position[2], c.expected[2], 1e-5f);
        EXPECT_EQ(renderState.GetLightState().b.is_lighting, 1);
    }
    clMatrixStack::sm_instance = nullptr;
    clRenderState::sm_instance = nullptr;
}

// Destroying the light switches off its sets and returns the current set to 0, but leaves the
// control itself alive, because the fixture made it.
TEST_F(CourseLightUpdateTest, TheLastCourseLightLeavesEveryLightDisabled) {
    m_light->SetPlayerLightEnable(0, true);
    EXPECT_TRUE(m_control->isEnable(0, 0));
    EXPECT_TRUE(m_control->isLighting(2));
    m_control->setCurrentSet(3);
    m_light.reset();
    EXPECT_FALSE(m_control->isEnable(0, 0));
    EXPECT_FALSE(m_control->isEnable(2, 0));
    EXPECT_FALSE(m_control->isLighting(2));
    EXPECT_EQ(m_control->getCurrentSet(), 0);
    EXPECT_EQ(clLightControl::getInstance(), m_control.get());
}

TEST(CourseLight, MadeWithoutALightControlItMakesOneAndRemovesItAgain) {
    // Needs a start without an instance, so this fails at once if an earlier test left its pointer
    // behind.
    ASSERT_EQ(clLightControl::getInstance(), nullptr);
    {
        clCourseLight const light(0);
        ASSERT_NE(clLightControl::getInstance(), nullptr);
        EXPECT_EQ(clLightControl::getInstance()->getCurrentSet(), 2);
        EXPECT_TRUE(clLightControl::getInstance()->isEnable(2, 0));
    }
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
}

}  // namespace
