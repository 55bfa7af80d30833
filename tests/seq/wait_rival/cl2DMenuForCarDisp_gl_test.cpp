// The rival-car display drawn under Xvfb on the sample cars: the own car over a flat background
// with its mirror image below the floor, the car chosen by the play or by MENU_LIGHT_CONTROL, the
// placement row of the car-matrix sheet, the camera defaults, the stand pitch by car, and which
// light table and shadow manager outlive it.
#include "seq/wait_rival/cl2DMenuForCarDisp.h"

#include "effects/clCarDisp2.h"
#include "seq/MenuCarDispFixture.h"
#include "seq/SampleDataOverride.h"
#include "seq/wait_rival/clCarMenu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nsSeqWaitRival::cl2DMenuForCarDisp;
using nsSeqWaitRival::clCarMenu;
using nsSeqWaitRival::stWaitRivalCarParam;
using namespace nsMenuCarTest;

// Path of the sheet that one test replaces twice, with an all-zero row and then with a turned and
// moved one.
constexpr char const* CAR_MATRIX = "data/csv/load_csv/seq_car_mat.csv";
constexpr float DEGREE = 3.14159265f / 180.0f;

// Wraps one data row in the sheet's opening tag, heading line and closing tag. The row gives the
// name and then six numbers in heading order, so "Wait Rival Car,0,90,0,10,0,0" means ROT_Y 90 and
// MOVE_X 10.
std::string CarMatrixSheet(char const* row) {
    return std::string("<<car_mat_data>>\r\nName,AXIS_X,ROT_Y,UNUSED,MOVE_X,MOVE_Y,MOVE_Z\r\n") + row +
           "\r\n<<end_car_mat_data>>\r\n";
}

// A channel may be off by up to 6 and still count as background, which keeps small rendering noise
// out of the pixel counts. Alpha is not compared.
bool Differs(stRGBA const& a, stRGBA const& b) {
    return std::abs(a.r - b.r) > 6 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 6;
}

struct stSplit {
    int above = 0;  // changed pixels above the floor line (the car)
    int below = 0;  // below it (the mirror image)
    // Is -1 when no pixel was counted above the floor, so check `above` before relying on it.
    float aboveX = 0.0f;  // mean column of the car's pixels
};

class WaitRivalCarDisp : public MenuCarDispTest {
protected:
    // Writes to entry 0, which the display takes its car from, so it has to run before the display
    // is constructed.
    void SetOwnCar(int car, int colour) {
        stGamePlayer& entry = clGame::getInstance()->m_entry[0];
        entry.m_car_id = car;
        entry.m_parts.m_color = static_cast<enCarPartsBodyColorId>(colour);
    }
    // Two frames of the display (the second shows the placed car) over the grey background.
    RgbaImage Shown(cl2DMenuForCarDisp& display) {
        // The first picture is thrown away; it is drawn only so that the second update follows a
        // complete frame.
        display.Menu()->Update();
        Picture([&] { display.Draw(); });
        display.Menu()->Update();
        return Picture([&] { display.Draw(); });
    }
    // The pixels that differ from the background, split at the floor line under `origin`.
    stSplit Split(RgbaImage const& shown, RgbaImage const& background, stWaitRivalCarParam const& param, int car) {
        // The floor lies MirrorHeight(car) below the origin. One point of it is projected and its
        // row stands for the whole floor line, so `param` must be the one the picture was drawn
        // with.
        float const floorY = Project({0.0f, -clMenuCarDispFrame::MirrorHeight(car), 0.0f}, param.eye, param.target,
                                     param.height, cl2DMenuForCarDisp::NEAR_CLIP)
                                 .second;
        stSplit s;
        long sumX = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (!Differs(shown.at(x, y), background.at(x, y))) continue;
                // Rows count upwards, so a larger y is higher in the picture. Rows within 3 of the
                // floor line go to neither side, because car and mirror image meet there: with
                // floorY at 100, rows 97 to 103 are ignored.
                if (y > floorY + 3.0f) {
                    ++s.above;
                    sumX += x;
                } else if (y < floorY - 3.0f) {
                    ++s.below;
                }
            }
        }
        // The guard avoids a division by zero when nothing was drawn above the floor.
        s.aboveX = s.above > 0 ? static_cast<float>(sumX) / static_cast<float>(s.above) : -1.0f;
        return s;
    }
};

TEST_F(WaitRivalCarDisp, TheOwnCarStandsAboveTheFloorWithItsMirrorImageBelowIt) {
    SetOwnCar(3, 2);
    stWaitRivalCarParam const param = cl2DMenuForCarDisp::ReadParam();
    cl2DMenuForCarDisp display(param);
    // An empty draw gives the bare background that the other picture is compared with.
    RgbaImage const background = Picture([] {});
    RgbaImage const shown = Shown(display);
    Save(shown, "wait_rival_car_display");
    stSplit const s = Split(shown, background, param, 3);
    EXPECT_GT(s.above, 400) << "the car is drawn above the floor line";
    EXPECT_GT(s.below, 150) << "its mirror image below it";
    float const originX =
        Project({0.0f, 0.0f, 0.0f}, param.eye, param.target, param.height, cl2DMenuForCarDisp::NEAR_CLIP).first;
    // The mean column of a car seen at an angle need not fall exactly on its origin, hence the
    // wide tolerance of 40 pixels.
    EXPECT_NEAR(originX, s.aboveX, 40.0f) << "the car stands at the origin";
    EXPECT_EQ(background.at(0, H - 1).r, shown.at(0, H - 1).r) << "the corners keep the background";
}

TEST_F(WaitRivalCarDisp, APlacementRowTurnsTheCarAndMovesItAlongX) {
    SetOwnCar(3, 2);
    // The all-zero row gives the unturned, unmoved picture as a baseline, so the later difference
    // comes from the second row alone.
    OverrideSampleFile(CAR_MATRIX, CarMatrixSheet("Wait Rival Car,0,0,0,0,0,0"));
    stWaitRivalCarParam const param = cl2DMenuForCarDisp::ReadParam();
    RgbaImage const background = Picture([] {});
    stSplit unmoved;
    {
        cl2DMenuForCarDisp display(param);
        unmoved = Split(Shown(display), background, param, 3);
    }
    OverrideSampleFile(CAR_MATRIX, CarMatrixSheet("Wait Rival Car,0,90,0,10,0,0"));
    clCSVObjectManager::destroyInstance();  // the cache would hand out the sheet read before
    new clCSVObjectManager(64);
    // Reuses the `param` read before the sheet changed, so both pictures share one camera. The new
    // placement still arrives, because the display reads the car matrix itself and not through
    // `param`.
    cl2DMenuForCarDisp display(param);
    RgbaImage const moved = Shown(display);
    Save(moved, "wait_rival_car_turned_and_moved");
    clMatrix44f const& world = display.Menu()->Car()->GetMatrix();
    // Elements 12 to 14 hold the position and 0 to 2 the car's x axis. The position staying at
    // (10, 0) in x and z shows the move is applied after the turn; the other way round, a quarter
    // turn would carry the 10 into m[14].
    EXPECT_NEAR(10.0f, world.m[12], 1e-4f) << "10 along x";
    EXPECT_NEAR(0.0f, world.m[14], 1e-4f);
    EXPECT_NEAR(0.0f, world.m[0], 1e-4f) << "the car's x axis turned a quarter";
    // The absolute value accepts a quarter turn in either direction.
    EXPECT_NEAR(1.0f, std::fabs(world.m[2]), 1e-4f);
    stSplit const s = Split(moved, background, param, 3);
    // How many columns a move of 10 along x covers on screen, with its sign, since the camera may
    // show +x towards the left.
    float const shift = Project({10.0f, 0.0f, 0.0f}, param.eye, param.target, param.height, 5.0f).first -
                        Project({0.0f, 0.0f, 0.0f}, param.eye, param.target, param.height, 5.0f).first;
    // A shift of only a few pixels would be lost in the change of outline that the turn causes, so
    // the comparison below needs a clear one.
    ASSERT_GT(std::fabs(shift), 8.0f);
    ASSERT_GT(s.above, 400);
    // Half the shift is allowed as error because turning the car also changes its mean column. For
    // a shift of 40 the result must lie between 20 and 60, so a car that stayed put, at 0, fails.
    EXPECT_NEAR(shift, s.aboveX - unmoved.aboveX, std::fabs(shift) * 0.5f) << "the picture moved with it";
}

TEST_F(WaitRivalCarDisp, TheCameraComesFromItsSheetRowAndWithoutItKeepsItsDefaults) {
    struct stCase {
        char const* name;
        char const* sheet;
        std::array<float, 7> camera;  // eye, target, height
    };
    std::array<float, 7> const defaults{-20.2953f, -20.4909f, -148.3466f, 13.1812f, -20.4909f, -2.12957f, 0.0f};
    // The first case has values under and beyond the POS_X heading, taken in order from that
    // column. The third has the same values but no POS_X heading, which shows the column is found
    // by name.
    stCase const cases[] = {
        {"the row", "<<camera_data>>\r\nName,POS_X\r\nWait Rival Car,1,2,3,4,5,6,7\r\n<<end_camera_data>>\r\n",
         {1, 2, 3, 4, 5, 6, 7}},
        {"no row", "<<camera_data>>\r\nName,POS_X\r\n<<end_camera_data>>\r\n", defaults},
        {"no column", "<<camera_data>>\r\nName,X\r\nWait Rival Car,1,2,3,4,5,6,7\r\n<<end_camera_data>>\r\n", defaults},
        {"an empty sheet", "", defaults},
    };
    for (stCase const& c : cases) {
        // The sheet's path comes from the class of the same name in nsSeqWaitRivalCar, not from
        // the display under test.
        OverrideSampleFile(nsSeqWaitRivalCar::cl2DMenuForCarDisp::CAMERA_SHEET, c.sheet);
        clCSVObjectManager::destroyInstance();
        new clCSVObjectManager(64);
        cl2DMenuForCarDisp display(cl2DMenuForCarDisp::ReadParam());
        nsPelnor::clViewerCamera const& camera = display.Camera();
        for (int i = 0; i < 3; ++i) {
            // Indices 0 to 2 are the eye, 3 to 5 the target and 6 the height, so the row 1 to 7
            // gives eye (1, 2, 3), target (4, 5, 6) and height 7.
            EXPECT_NEAR(c.camera[static_cast<std::size_t>(i)], camera.m_eye[i], 1e-4f) << c.name;
            EXPECT_NEAR(c.camera[static_cast<std::size_t>(i + 3)], camera.m_target[i], 1e-4f) << c.name;
        }
        EXPECT_NEAR(c.camera[6], camera.m_height_offset, 1e-4f) << c.name;
    }
}

TEST_F(WaitRivalCarDisp, CarsTwoAndFourStandPitchedAndEveryOtherLevel) {
    struct stCase {
        int car;
        float pitch;
    };
    // Cars 3 and 8 stand in for the level ones.
    for (stCase const c : {stCase{2, -0.65f}, stCase{4, -1.03f}, stCase{3, 0.0f}, stCase{8, 0.0f}}) {
        SetOwnCar(c.car, 1);
        cl2DMenuForCarDisp display(cl2DMenuForCarDisp::ReadParam());
        display.Menu()->Update();
        EXPECT_FLOAT_EQ(c.pitch, display.Menu()->m_pitch) << "car " << c.car;
        clMatrix44f const& world = display.Menu()->Car()->GetMatrix();
        // The car's up axis leans out of the vertical by the pitch, whatever its yaw.
        float const lean = std::sqrt(world.m[4] * world.m[4] + world.m[6] * world.m[6]);
        // m[4] and m[6] are the horizontal parts of the up axis; yaw turns that pair without
        // changing its length, which is the sine of the pitch. For car 2, sin(0.65 degrees) is
        // about 0.0113. A length has no sign, so the direction of the pitch is checked through
        // m_pitch alone.
        EXPECT_NEAR(std::sin(std::fabs(c.pitch) * DEGREE), lean, 1e-5f) << "car " << c.car;
    }
}

TEST_F(WaitRivalCarDisp, TheCarShownIsTheOwnEntrysOrCar3InColour8UnderMenuLightControl) {
    struct stCase {
        bool menuLightControl;
        int car;
        int colour;
    };
    SetOwnCar(6, 4);
    for (stCase const c : {stCase{false, 6, 4}, stCase{true, 3, 8}}) {
        // Set before the display is made, since the car is chosen during construction. The own
        // entry stays car 6 in colour 4 for both cases, so getting 3 and 8 proves it was passed
        // over.
        clConfig::getInstance()->MENU_LIGHT_CONTROL = c.menuLightControl;
        cl2DMenuForCarDisp const display(cl2DMenuForCarDisp::ReadParam());
        clCarConstructParam const& shown = display.Menu()->Car()->GetParam();
        EXPECT_EQ(c.car, static_cast<int>(shown.GetCarId())) << c.menuLightControl;
        EXPECT_EQ(c.colour, static_cast<int>(shown.GetColorId())) << c.menuLightControl;
    }
}

TEST_F(WaitRivalCarDisp, ItsLightRowsGoIntoTheLightTablesCurrentSetAndItsOwnLights) {
    clLightControl* const table = new clLightControl();
    // Selecting set 1 first shows that the rows follow the current set rather than a fixed one.
    table->setCurrentSet(1);
    cl2DMenuForCarDisp const display(cl2DMenuForCarDisp::ReadParam());
    EXPECT_TRUE(table->isLighting(1));
    EXPECT_TRUE(table->isEnable(1, 0));
    EXPECT_TRUE(table->isEnable(1, 1));
    EXPECT_FLOAT_EQ(0.4f, table->getLight(1, 0).position[0]) << "row Light1";
    EXPECT_FLOAT_EQ(-0.5f, table->getLight(1, 1).position[0]) << "row Light2";
    EXPECT_FLOAT_EQ(0.35f, display.Light(1).diffuse[2]);
}

TEST_F(WaitRivalCarDisp, ALightTableAndShadowManagerMadeBeforeOutliveItAndOnesItMadeAreGone) {
    {
        clLightControl* const table = new clLightControl();
        clShadowManager* const shadows = new clShadowManager(static_cast<emShadowType>(0), 512, true);
        // A shadow belonging to the owner reveals whether the display clears or replaces a manager
        // it did not make.
        clShadowHandle const owners = shadows->CreateShadow("owner's car");
        { cl2DMenuForCarDisp const display(cl2DMenuForCarDisp::ReadParam()); }
        EXPECT_EQ(table, clLightControl::getInstance());
        EXPECT_EQ(shadows, clShadowManager::getInstance());
        EXPECT_TRUE(shadows->IsLive(owners)) << "and still works";
        // Only the owner's shadow is left, so the display has released whatever it added to the
        // shared manager.
        EXPECT_EQ(1, shadows->GetShadowCount());
        // Both are destroyed here so that the next display starts with neither and has to make its
        // own.
        clShadowManager::destroyInstance();
        clLightControl::destroyInstance();
    }
    { cl2DMenuForCarDisp const display(cl2DMenuForCarDisp::ReadParam()); }
    // Null after the display's end means its destructor removed the table and manager it had made.
    EXPECT_EQ(nullptr, clLightControl::getInstance());
    EXPECT_EQ(nullptr, clShadowManager::getInstance());
}

}  // namespace
