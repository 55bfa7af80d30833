// The award car display drawn under Xvfb on the sample cars: which car stands in which place after
// the moves, the cameras gliding to their places, the part sets of the three cars, the kind's light,
// and pictures of the three cars under their icons' markers, of the highlighted ones only, and of
// the close-in with the part's billboard.
#include "seq/dress_up_parts/cl2DMenuForCarDisp.h"

#include "draw/clDrawMotion.h"
#include "effects/clCarDispInterface.h"
#include "seq/dress_up_parts/clCarMenu.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "seq/MenuCarDispFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <cmath>

namespace {

using nsDressUpParts::cl2DMenuForCarDisp;
using nsDressUpParts::clCarMenu;
using namespace nsMenuCarTest;

constexpr int VINAL_17 = 27;  // award table row with vinyl 17
constexpr int WING_2 = 0;     // award table row with wing 2
// Where the three icons' markers stand in the test picture (x, y from the top).
constexpr int MARKER_X[3] = {55, 160, 265};
constexpr int MARKER_Y = 150;

// Three cameras that differ only across (eye X 80 apart), so that the glide is easy to follow.
stDressUpCarParam Param() {
    // Only the cameras are replaced, and the other settings keep their defaults. The first three
    // numbers of each row are the eye; the close-in test compares them with m_eye.
    stDressUpCarParam param;
    param.camera_left = {70.0f, 30.0f, 190.0f, 0.0f, 4.0f, 10.0f, 0.0f};
    param.camera_center = {30.0f, 30.0f, 190.0f, 0.0f, 4.0f, 10.0f, 0.0f};
    param.camera_right = {-10.0f, 30.0f, 190.0f, 0.0f, 4.0f, 10.0f, 0.0f};
    param.camera_award = {10.0f, 12.0f, 110.0f, 0.0f, 3.0f, 35.0f, 0.0f};
    return param;
}

bool Differs(stRGBA const& a, stRGBA const& b) {
    return std::abs(a.r - b.r) > 6 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 6;
}

class DressUpCarDisp : public MenuCarDispTest {
protected:
    void SetOwnCar(int car, int colour, int vinyl) {
        stGamePlayer& entry = clGame::getInstance()->m_entry[0];
        entry.m_car_id = car;
        entry.m_parts.m_color = static_cast<enCarPartsBodyColorId>(colour);
        entry.m_parts.m_vinyl = static_cast<enCarPartsVinylId>(vinyl);
    }

    static void PlaceMarkers(cl2DMenuForCarDisp& display) {
        for (int record = 0; record < 3; ++record) {
            clEquipIcon& icon = display.Car(record).Icon();
            // The marker column is picked by the place a car stands in and not by its record, so
            // after Change(+1) record 2 gets column 55 and no longer 265.
            int const place = display.Car(record).Place();
            icon.m_dummy_box.m_x = static_cast<float>(MARKER_X[place]);
            icon.m_dummy_box.m_y = static_cast<float>(MARKER_Y);
        }
    }

    // Pixels that differ from the background in a band around each marker's column.
    static std::array<int, 3> CarsUnderMarkers(RgbaImage const& background, RgbaImage const& shown) {
        // Each band is 61 columns wide over the whole height: 25 to 85, 130 to 190 and 235 to 295.
        // They do not overlap, so a pixel counts for one place at most, but the count does not
        // tell which car changed it.
        std::array<int, 3> counts{};
        for (int place = 0; place < 3; ++place) {
            for (int x = MARKER_X[place] - 30; x <= MARKER_X[place] + 30; ++x) {
                for (int y = 0; y < H; ++y) {
                    if (Differs(background.at(x, y), shown.at(x, y))) ++counts[static_cast<std::size_t>(place)];
                }
            }
        }
        return counts;
    }

    // The award screen fades the awarded car's fly-in out; the pictures start where it has.
    static void Landed(cl2DMenuForCarDisp& display) { display.Car(1).m_fly_in = {}; }

    // One frame is one Update followed by one Draw, so counters that run per update and camera
    // glides that run per draw advance together. The markers are set in between, so that Draw sees
    // them by the places that hold after the update.
    RgbaImage Frame(cl2DMenuForCarDisp& display) {
        display.Update();
        PlaceMarkers(display);
        return Picture([&] { display.Draw(); });
    }
};

TEST_F(DressUpCarDisp, TheCarsChangePlacesInTurnAndTheChoiceFollowsTheAwardedCar) {
    cl2DMenuForCarDisp display(0, GET_PARTS_WHEEL, Param(), 1);
    // In each row the choice equals the record in the middle of records: with {2, 0, 1} record 0
    // stands in the centre and the choice is 0. Record r stands in place (r + selection) % 3, and
    // a new row must keep both rules.
    struct stStep {
        int step;
        std::array<int, 3> records;  // in places 0, 1, 2
        int selection;
        int choice;
    };
    auto const check = [&](stStep const& s, char const* what) {
        EXPECT_EQ(s.selection, display.m_selection) << what;
        for (int place = 0; place < 3; ++place) {
            EXPECT_EQ(&display.Car(s.records[static_cast<std::size_t>(place)]), display.CarInPlace(place))
                << what << " place " << place;
            EXPECT_EQ(place, display.CarInPlace(place)->Icon().m_state) << "the icon moves with its car; " << what;
            EXPECT_EQ(s.records[static_cast<std::size_t>(place)],
                      cl2DMenuForCarDisp::car_index_arr[static_cast<std::size_t>(s.selection)][static_cast<std::size_t>(place)]);
        }
        display.Update();
        EXPECT_EQ(s.choice, display.m_choice) << what;
        clMatrix44f const& centre = display.CarInPlace(1)->m_world;
        EXPECT_EQ((std::array<float, 3>{centre[12], centre[13], centre[14]}), display.LightViewer().m_focus)
            << "the light viewer looks at the centre car; " << what;
    };
    check({0, {0, 1, 2}, 0, 1}, "built");
    for (stStep const s : {stStep{+1, {2, 0, 1}, 1, 0}, stStep{+1, {1, 2, 0}, 2, 2}, stStep{+1, {0, 1, 2}, 0, 1},
                           stStep{-1, {1, 2, 0}, 2, 2}, stStep{-1, {2, 0, 1}, 1, 0}, stStep{0, {2, 0, 1}, 1, 0}}) {
        display.Change(s.step);
        check(s, s.step > 0 ? "+1" : s.step < 0 ? "-1" : "0");
    }
}

TEST_F(DressUpCarDisp, AMoveAimsTheCentreCarForwardAndTheOthersBackAndReMeasuringRestartsTheStrokes) {
    cl2DMenuForCarDisp display(0, GET_PARTS_WHEEL, Param(), 1);
    display.Change(-1);
    EXPECT_EQ(2, display.Car(0).m_slot) << "slot 0 wraps to 2";
    // The sign depends on the slot a car has reached, not on the way it moved: record 2 now stands
    // in slot 1 and aims forward, while record 0 in slot 2 and record 1 in slot 0 aim back.
    EXPECT_FLOAT_EQ(45.0f, display.Car(2).m_depth_target);
    EXPECT_FLOAT_EQ(-45.0f, display.Car(0).m_depth_target);
    EXPECT_FLOAT_EQ(-45.0f, display.Car(1).m_depth_target);
    // The car arriving in place 0 (record 1, from the centre) must travel from the centre camera.
    EXPECT_FLOAT_EQ(40.0f, display.PlaceStep(0).eye[0]);
    // PlaceStep holds the whole way, goal minus start, and not the share of one draw. Record 0
    // went from the left camera to the right one, -10 - 70 = -80, and record 2 from the right one
    // to the centre, 30 - (-10) = 40.
    EXPECT_FLOAT_EQ(-80.0f, display.PlaceStep(2).eye[0]);
    EXPECT_FLOAT_EQ(40.0f, display.PlaceStep(1).eye[0]);
    for (int i = 0; i < 5; ++i) display.Update();
    for (int record = 0; record < 3; ++record) EXPECT_EQ(5, display.Car(record).m_depth_counter);
    float const depth = display.Car(2).m_position[2];
    // A step of 0 moves no car to another place but still sets the depth counters from 5 back to
    // 0. The depth is stored first, because the next update works with counter 0 and so must leave
    // it unchanged.
    display.Change(0);
    for (int record = 0; record < 3; ++record) {
        EXPECT_EQ(0, display.Car(record).m_depth_counter) << record;
    }
    EXPECT_EQ(2, display.m_selection);
    EXPECT_EQ(&display.Car(2), display.CarInPlace(1));
    display.Update();
    EXPECT_FLOAT_EQ(depth, display.Car(2).m_position[2]) << "no depth move on the update right after a move";
}

TEST_F(DressUpCarDisp, TheArrivingCamerasReachTheirPlacesInExactlyTwentyDrawsWithoutOvershoot) {
    cl2DMenuForCarDisp display(0, GET_PARTS_WHEEL, Param(), 1);
    // No car is highlighted, and the loop below calls Draw without Update: the glide has to
    // advance in Draw, and also for cars that are not drawn.
    for (int record = 0; record < 3; ++record) display.Car(record).m_highlighted = false;
    display.Change(+1);  // record 2 arrives on the left, 0 in the centre, 1 on the right
    float const goals[3] = {display.PlaceCamera(0).m_eye[0], display.PlaceCamera(1).m_eye[0],
                            display.PlaceCamera(2).m_eye[0]};
    int const arriving[3] = {2, 0, 1};
    bool rising[3] = {};
    // With Param()'s cameras record 2 goes from -10 up to 70, record 0 from 70 down to 30 and
    // record 1 from 30 down to -10. The direction decides which side of the goal counts as past
    // it, so it is noted before the first draw.
    for (int p = 0; p < 3; ++p) rising[p] = goals[p] > display.Car(arriving[p]).m_camera.m_eye[0];
    for (int draw = 1; draw <= 25; ++draw) {
        Picture([&] { display.Draw(); });
        for (int p = 0; p < 3; ++p) {
            float const eye = display.Car(arriving[p]).m_camera.m_eye[0];
            if (draw < 20) {
                EXPECT_NE(goals[p], eye) << "place " << p << " draw " << draw;
            } else {
                // Compared exactly and not within a tolerance: from draw 20 on the eye must equal
                // the goal, so a remainder from summing up rounded steps would fail. Draws 21 to
                // 25 show that the camera then rests.
                EXPECT_EQ(goals[p], eye) << "place " << p << " draw " << draw;
            }
            EXPECT_TRUE(rising[p] ? eye <= goals[p] : eye >= goals[p]) << "never past; place " << p << " draw " << draw;
        }
    }
}

TEST_F(DressUpCarDisp, TheThreeCarsWearTheCurrentTheAwardedAndTheStockPart) {
    SetOwnCar(2, 5, 4);
    {
        cl2DMenuForCarDisp display(0, GET_PARTS_VINYL, Param(), VINAL_17);
        // Record 0 has the player's own vinyl 4, record 1 vinyl 17 of the award row and record 2
        // the stock vinyl 1. Car 2 and colour 5 are common to all three, as only the awarded kind
        // of part may differ.
        int const vinyl[3] = {4, 17, 1};
        for (int record = 0; record < 3; ++record) {
            clCarConstructParam const& param = display.Car(record).Car()->GetParam();
            EXPECT_EQ(2, static_cast<int>(param.GetCarId())) << record;
            EXPECT_EQ(vinyl[record], static_cast<int>(param.GetParts().m_vinyl)) << record;
            EXPECT_EQ(5, static_cast<int>(param.GetParts().m_color)) << record;
        }
        // The awarded car flies in with the offsets of its kind's car matrix row.
        std::array<float, 6> const flyIn{30.0f, 0.0f, 0.0f, 0.0f, 45.0f, 0.0f};
        EXPECT_EQ(flyIn, display.Car(1).m_fly_in);
        EXPECT_EQ((std::array<float, 6>{}), display.Car(0).m_fly_in);
    }
    // Set before the second display is built. The player's car 2, colour 5 and vinyl 4 then no
    // longer count: all three records must show car 3 in colour 8 with part 1 for wing, vinyl and
    // wheel.
    clConfig::getInstance()->MENU_LIGHT_CONTROL = true;
    cl2DMenuForCarDisp display(0, GET_PARTS_WING, Param(), WING_2);
    for (int record = 0; record < 3; ++record) {
        clCarConstructParam const& param = display.Car(record).Car()->GetParam();
        EXPECT_EQ(3, static_cast<int>(param.GetCarId())) << record;
        stCarParts const parts = param.GetParts();
        EXPECT_EQ(8, static_cast<int>(parts.m_color));
        EXPECT_EQ(1, static_cast<int>(parts.m_wing)) << "no award under MENU_LIGHT_CONTROL";
        EXPECT_EQ(1, static_cast<int>(parts.m_vinyl));
        EXPECT_EQ(1, static_cast<int>(parts.m_wheel));
    }
}

TEST_F(DressUpCarDisp, TheKindsLightGoesIntoLightZeroAndTheViewer) {
    cl2DMenuForCarDisp display(0, GET_PARTS_FIN, Param(), 9);
    clLightControl const& table = *clLightControl::getInstance();
    int const set = table.getCurrentSet();
    ASSERT_FALSE(table.isEnable(set, 0));
    ASSERT_TRUE(display.InitLight());
    ASSERT_TRUE(table.isEnable(set, 0));
    EXPECT_FALSE(table.isEnable(set, 1)) << "light 0 only";
    EXPECT_FALSE(table.isLighting(set)) << "the award screen sets the lit flag itself";
    clLight const& light = table.getLight(set, 0);
    EXPECT_FLOAT_EQ(0.30f, light.ambient[0]);
    EXPECT_FLOAT_EQ(0.85f, light.diffuse[1]);
    EXPECT_FLOAT_EQ(0.45f, light.specular[2]);
    EXPECT_FLOAT_EQ(0.7f, light.position[2]);
    EXPECT_FLOAT_EQ(0.0f, light.position[3]);
    EXPECT_FLOAT_EQ(0.7f, display.OwnLight().position[2]);
    clViewerLight const& viewer = display.LightViewer();
    EXPECT_TRUE(viewer.m_on);
    // The light's direction is (0.3, 1.0, 0.7). The first angle is its heading in the XZ plane,
    // about 23.2 degrees, and the second its height above that plane, about 52.7 degrees, where
    // 0.58 is 0.3 squared plus 0.7 squared.
    EXPECT_NEAR(std::atan2(0.3f, 0.7f) * 57.29578f, viewer.m_angles[0].x, 1e-3f);
    EXPECT_NEAR(std::atan2(1.0f, std::sqrt(0.58f)) * 57.29578f, viewer.m_angles[0].y, 1e-3f);
    float const length = std::sqrt(0.09f + 1.0f + 0.49f);
    EXPECT_NEAR(1.0f / length, viewer.m_directions[0].y, 1e-5f);
    EXPECT_FLOAT_EQ(0.85f, viewer.m_lights[0].diffuse[0]);

    // A sheet without the kind's row loads nothing but is no failure; no sheet is one.
    TempDir other;
    // The sheet is looked up relative to the working directory, so in a fresh directory InitLight
    // finds none. Light 0 is then switched off by hand, since it is still on from the first load
    // and would hide a wrong result.
    ScopedWorkingDirectory const elsewhere(other.path());
    clLightControl::getInstance()->setEnable(set, 0, false);
    EXPECT_FALSE(display.InitLight());
    EXPECT_FALSE(table.isEnable(set, 0));
    ASSERT_EQ(0, std::system(("mkdir -p " + other.file("data/csv/load_csv")).c_str()));
    {
        // The stream lives in its own block, so the sheet is closed and written out before
        // InitLight reads it. Its only row is for the wing, while this display is for the fin.
        std::ofstream sheet(other.file("data/csv/load_csv/seq_lighting.csv"));
        sheet << "<<lighting_data>>\r\nName,ambient\r\nDress Up Parts Wing,0.5,0.5,0.5,1,1,1,1,1,1,0,1,0\r\n"
                 "<<end_lighting_data>>\r\n";
    }
    EXPECT_TRUE(display.InitLight());
    EXPECT_FALSE(table.isEnable(set, 0)) << "the fin's row is missing";
}

TEST_F(DressUpCarDisp, TheLightTableAndShadowManagerGoOnlyWithTheDisplayThatCreatedThem) {
    for (bool const before : {false, true}) {
        clShadowManager::destroyInstance();
        clLightControl::destroyInstance();
        if (before) {
            new clLightControl();
            new clShadowManager(static_cast<emShadowType>(0), 512, true);
        }
        {
            cl2DMenuForCarDisp display(0, GET_PARTS_AERO, Param(), 4);
            EXPECT_NE(nullptr, clLightControl::getInstance());
            ASSERT_NE(nullptr, clShadowManager::getInstance());
            // The shadow is handed to the display, whose destructor at the end of the block has to
            // give the slot back. That can be counted only when the manager was there before, as
            // otherwise it is gone together with the display.
            display.m_shadow = clMenuCarDispFrame::CreateCarShadow(*display.Car(1).Car(), true);
            EXPECT_EQ(1, clShadowManager::getInstance()->GetShadowCount());
        }
        EXPECT_EQ(before, clLightControl::getInstance() != nullptr) << before;
        EXPECT_EQ(before, clShadowManager::getInstance() != nullptr) << before;
        if (before) {
            EXPECT_EQ(0, clShadowManager::getInstance()->GetShadowCount()) << "the car's shadow slot is given back";
        }
    }
}

TEST_F(DressUpCarDisp, ThreeCarsStandUnderTheirIconsAndOnlyHighlightedCarsAreDrawn) {
    cl2DMenuForCarDisp display(0, GET_PARTS_WHEEL, Param(), 1);
    display.InitLight();
    clLightControl::getInstance()->setLighting(clLightControl::getInstance()->getCurrentSet(), true);
    display.m_shadow = clMenuCarDispFrame::CreateCarShadow(*display.Car(1).Car(), true);
    Landed(display);
    RgbaImage const background = Picture([] {});
    // The first frame is thrown away. Its markers are set after its own Update, so the second
    // frame is the first whose Update already finds them in place.
    Frame(display);
    RgbaImage const all = Frame(display);
    Save(all, "dress_up_three_cars");
    std::array<int, 3> const shown = CarsUnderMarkers(background, all);
    for (int place = 0; place < 3; ++place) {
        EXPECT_GT(shown[static_cast<std::size_t>(place)], 400) << "a car under marker " << place;
    }

    display.Car(2).m_highlighted = false;  // the stock car, on the right
    RgbaImage const two = Frame(display);
    Save(two, "dress_up_right_car_not_highlighted");
    std::array<int, 3> const without = CarsUnderMarkers(background, two);
    EXPECT_GT(without[0], 400);
    EXPECT_GT(without[1], 400);
    EXPECT_LT(without[2], shown[2] / 10) << "the car that is not highlighted is not drawn";

    // The same car, moved to the left by a move, is drawn under the left marker.
    display.Change(+1);
    display.Car(2).m_highlighted = true;
    display.Car(0).m_highlighted = false;
    // One draw after the move the camera glide, which takes 20 draws, has barely begun, yet each
    // car must already stand under its new marker.
    RgbaImage const moved = Frame(display);
    std::array<int, 3> const after = CarsUnderMarkers(background, moved);
    EXPECT_GT(after[0], 400);
    EXPECT_LT(after[1], shown[1] / 10) << "record 0 now stands in the centre, not highlighted";
    EXPECT_GT(after[2], 400);
}

TEST_F(DressUpCarDisp, AfterTheDecisionOnlyTheCentreCarIsSeenCloserAndThenTheBillboardOverIt) {
    cl2DMenuForCarDisp display(0, GET_PARTS_WING, Param(), WING_2);
    display.InitLight();
    clLightControl::getInstance()->setLighting(clLightControl::getInstance()->getCurrentSet(), true);
    Landed(display);
    RgbaImage const background = Picture([] {});
    Frame(display);
    std::array<int, 3> const before = CarsUnderMarkers(background, Frame(display));

    display.m_zoom = true;
    display.Car(0).m_highlighted = false;
    display.Car(2).m_highlighted = false;
    // The close-in moves the centre place's own camera, from the eye (30, 30, 190) towards (10,
    // 12, 110). After these 40 frames and the saved one it has to be within 0.05 of the award
    // camera on each axis.
    for (int i = 0; i < 40; ++i) Frame(display);
    RgbaImage const zoomed = Frame(display);
    Save(zoomed, "dress_up_zoomed");
    std::array<int, 3> const close = CarsUnderMarkers(background, zoomed);
    EXPECT_GT(close[1], before[1]) << "the centre car is seen closer";
    EXPECT_LT(close[0], before[0] / 10);
    EXPECT_LT(close[2], before[2] / 10);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(Param().camera_award[static_cast<std::size_t>(c)], display.PlaceCamera(1).m_eye[c], 0.05f);
    }

    // The kept car drives off; the billboard plays where it stood.
    display.m_billboard_on = true;
    // Must be taken before the first LaunchCar, which changes the car's position. No move was
    // made, so record 1 is still in the centre, the one slot where LaunchCar has an effect.
    display.m_billboard_matrix = display.Car(1).m_world;
    clDrawMotion const* const motion = display.BillboardMotion();
    ASSERT_NE(nullptr, motion);
    float const frame0 = motion->getFrame();
    for (int i = 0; i < 15; ++i) {
        display.Car(1).LaunchCar();
        Frame(display);
    }
    EXPECT_EQ(15, display.m_billboard_frames);
    EXPECT_FLOAT_EQ(1.0f, display.m_billboard_alpha) << "faded in over 10 frames, held until frame 15";
    EXPECT_GT(motion->getFrame(), frame0) << "the billboard's motion runs";
    // Drawn without an Update, like the picture after it, so the frame count stays at 15 and only
    // m_billboard_on is changed between the two.
    RgbaImage const smoke = Picture([&] { display.Draw(); });
    Save(smoke, "dress_up_billboard");
    display.m_billboard_on = false;
    RgbaImage const gone = Picture([&] { display.Draw(); });
    int changed = 0;
    for (int x = MARKER_X[1] - 60; x <= MARKER_X[1] + 60; ++x) {
        for (int y = 0; y < H; ++y) {
            if (Differs(gone.at(x, y), smoke.at(x, y))) ++changed;
        }
    }
    EXPECT_GT(changed, 10) << "the billboard is drawn over the centre place";
}

}  // namespace
