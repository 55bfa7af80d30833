// The badges of the rivals behind: how far behind a car counts, where a badge stands and how it
// fades, how it glides at 30 and 60 frames per second, and in which order they are drawn.
#include "race_console/clRivalMarkerBack.h"
#include "race_console/clRivalMarkerBackManager.h"

#include "common/MathUtil.h"
#include "common/clImageResourceManager.h"
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "data/sprite/sprite_uv_data.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "common/ScreenSize.h"

#include "RivalMarkerTestSupport.h"
#include "support/SpriteLayerTest.h"
#include "toolkit/AnmWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Entry 0 is the player's own car, so the tests that need a single rival use this other entry.
constexpr int RIVAL = 5;

// The tests set distances and positions in a game world, run Update or Draw on a manager they
// build themselves, and read the marker back. The getters with Old in their name give the value on
// show, which glides towards the target given by the plain ones. The sheet is written before the
// manager is built, since the manager takes its tuning values from it.
class RivalMarkerBack : public SpriteLayerTest {
protected:
    void SetUp() override {
        SpriteLayerTest::SetUp();
        world = std::make_unique<RivalMarkerWorld>();
        // The white pictures stand in for the game's image files, so a badge can be drawn without
        // them.
        images->solid(clRivalMarkerBack::PHOTO_PLACEHOLDER, 120, 160, {255, 255, 255, 255});
        images->solid(ImageUVList[clRivalMarkerBack::PHOTO_UV].imageId, 256, 256, {255, 255, 255, 255});
        boost::filesystem::path const path(sprite_anime_data_file[clRivalMarkerBack::ANIME]);
        boost::filesystem::create_directories(path.parent_path());
        nsToolkit::stAnmFrame frame;
        // The offsets are minus half the width and minus the full height of the 120 by 160
        // placeholder.
        frame.elements.push_back(nsToolkit::AnmPlace(clRivalMarkerBack::PHOTO_PLACEHOLDER, -60.0f, -160.0f));
        // The stream is a temporary, so the file is closed and complete when this statement ends,
        // before a test builds its manager.
        std::ofstream(path.string(), std::ios::binary) << nsToolkit::WriteAnm({frame});
        line = new clLineManager(enGameCourseId_Chicago);
        // With identity view and projection a scene point is its own clip position, so the
        // expected heights can be worked out by hand. Tests that need another camera load it after
        // this.
        clMatrixStack::getInstance()->LoadIdentity(MATRIX_VIEW);
        clMatrixStack::getInstance()->LoadIdentity(MATRIX_PROJECTION);
    }
    void TearDown() override {
        // The line manager was made with new but is held as a singleton, so it goes through
        // destroyInstance; deleting the line pointer as well would free it twice.
        clLineManager::destroyInstance();
        world.reset();
        SpriteLayerTest::TearDown();
    }

    // Rates 1 put a badge on its target at once; the view cone is a cosine of 0.85.
    static void WriteSheet(float rate = 1.0f, float lineScale = 40.0f) {
        // In order: largest and smallest size, the distances where the smallest and the largest
        // are reached, the two glide rates and the opacity step per frame. The second row holds
        // the distances where the fade starts and ends, the pixels per unit of sideways distance
        // and the cone's cosine. At 32.5 m the size is 1 - 0.5 * 27.5 / 55 = 0.75.
        RivalMarkerWorld::WriteSheet(RivalMarkerWorld::BackRow(1.0f, 0.5f, 60.0f, 5.0f, rate, rate, 32, 1.0f) +
                                     RivalMarkerWorld::BackAlphaRow(40.0f, 70.0f, lineScale, 0.85f));
    }
    // The rival's car where the scene tracks it and where its display record puts it.
    void PlaceRival(int entry, clVector3f const& p) {
        // Both records must agree, because the manager can take a car's position from either.
        // Elements 12 to 14 of the matrix hold the translation.
        clLineManager::stPoint point;
        point.m_pos[0] = p.x;
        point.m_pos[1] = p.y;
        point.m_pos[2] = p.z;
        line->setPointData(entry, point);
        SInfoCarDisp disp;
        disp.mBody = clMatrix44f::Identity();
        disp.mBody[12] = p.x;
        disp.mBody[13] = p.y;
        disp.mBody[14] = p.z;
        world->game().m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(entry), disp);
    }
    // The distances are what is left to the finish, so a larger value means farther behind: 70 m
    // behind is 1070 against the player's 1000. The player's own distance is set again too, which
    // undoes what an earlier step stored.
    void SetBehind(int entry, float metres) {
        world->game().m_info_play.fGoalDistance = 1000.0f;
        world->game().m_info_play.fDistance[entry] = 1000.0f + metres;
    }
    // The photo slots the layer received, in order.
    static std::vector<int> DrawnPictures() {
        // The packets are read between end and begin. Beginning again leaves the layer open for
        // the next Draw and empties it, so a second call reports just what was drawn since the
        // first.
        layer()->end();
        std::vector<int> out;
        for (auto const& packet : layer()->getPackets()) {
            out.push_back(packet.image);
        }
        layer()->begin();
        return out;
    }

    std::unique_ptr<RivalMarkerWorld> world;
    clLineManager* line = nullptr;  // the singleton, destroyed by TearDown
};

TEST_F(RivalMarkerBack, CalcAdvantageForEveryRowOfItsFoldingTable) {
    world->game().m_course = 2;  // London: L = 1000, H = 500, P = 494
    clRivalMarkerBackManager manager;
    manager.Update();  // the first filled record gives the course length
    // The rows below are worked out for this length, so the test stops here if it is wrong.
    ASSERT_FLOAT_EQ(1000.0f, manager.GetCourseLength());
    struct stCase {
        char const* row;
        float own;
        float rest;
        float expected;
    };
    // With diff = own - rest: on the same side of H a lead of 100 or more gives H - diff, a
    // smaller one -diff. With own above and the rival below, e = P - diff, and P is added once e
    // is -100 or less: 900 and 306 give e = 494 - 594 = -100, hence 394. With own below and the
    // rival above, |diff| loses P once it reaches P: 800 - 494 = 306.
    std::vector<stCase> const cases = {
        {"both above H, 200 ahead: H - diff", 900.0f, 700.0f, 300.0f},
        {"both above H, exactly 100 ahead: H - diff", 900.0f, 800.0f, 400.0f},
        {"both above H, 50 ahead", 900.0f, 850.0f, -50.0f},
        {"both above H, 50 behind", 900.0f, 950.0f, 50.0f},
        {"both below H, 150 ahead", 400.0f, 250.0f, 350.0f},
        {"both below H, 20 behind", 400.0f, 420.0f, 20.0f},
        {"own above, rival below, e above -100", 600.0f, 400.0f, 294.0f},
        {"own above, rival below, e exactly -100", 900.0f, 306.0f, 394.0f},
        {"own above, rival below, e below -100", 900.0f, 100.0f, 188.0f},
        {"own below, rival above, |diff| under P", 400.0f, 600.0f, 200.0f},
        {"own below, rival above, |diff| P or more", 100.0f, 900.0f, 306.0f},
        {"own exactly on H", 500.0f, 100.0f, 0.0f},
        {"rival exactly on H", 900.0f, 500.0f, 0.0f},
    };
    for (stCase const& c : cases) {
        // Only the distance changes and no Update follows, so the course length stays at 1000
        // although this field supplied it.
        world->game().m_info_play.fGoalDistance = c.own;
        EXPECT_FLOAT_EQ(c.expected, manager.CalcAdvantage(c.rest)) << c.row;
    }
    world->game().m_course = 1;
    // This manager gets no Update: off a loop course the result needs no course length, and 700 -
    // 900 gives -200.
    clRivalMarkerBackManager chicago;
    world->game().m_info_play.fGoalDistance = 900.0f;
    EXPECT_FLOAT_EQ(-200.0f, chicago.CalcAdvantage(700.0f)) << "off a loop course: minus the difference";
}

// Along is the offset from the car projected on its z axis. Across is minus the projection on its
// x axis, so it is positive to the car's right: the point (10, 0, 23) is offset by (0, 0, 3), its
// product with (0, 0, -1) is -3, and the result is 3.
TEST_F(RivalMarkerBack, DistancesAlongAndAcrossThePlayerCarFollowItsAxes) {
    clRivalMarkerBackManager manager;
    // The player's car at (10, 0, 20) heading along +x: its z axis (1, 0, 0), its x axis (0, 0, -1).
    SInfoCarDisp own;
    own.mBody = clMatrix44f::Identity();
    own.mBody[0] = 0.0f;
    own.mBody[2] = -1.0f;
    own.mBody[8] = 1.0f;
    own.mBody[10] = 0.0f;
    own.mBody[12] = 10.0f;
    own.mBody[14] = 20.0f;
    world->game().m_car_param.SetSInfoCarDisp(enGameEntry(0), own);
    struct stCase {
        clVector3f p;
        float along;
        float across;
    };
    for (stCase const c : {stCase{{15.0f, 3.0f, 20.0f}, 5.0f, 0.0f}, stCase{{4.0f, 0.0f, 20.0f}, -6.0f, 0.0f},
                           stCase{{10.0f, 0.0f, 23.0f}, 0.0f, 3.0f}, stCase{{2.0f, 0.0f, 16.0f}, -8.0f, -4.0f}}) {
        EXPECT_FLOAT_EQ(c.along, manager.CalcMyCarVecZDist(c.p)) << c.p.x << "," << c.p.z;
        EXPECT_FLOAT_EQ(c.across, manager.CalcMyCarLineDist(c.p)) << c.p.x << "," << c.p.z;
    }
}

TEST_F(RivalMarkerBack, ARivalExactlySeventyMetresBehindKeepsItsOpacityOneFurtherIsHiddenAtOnce) {
    WriteSheet();
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::BackRow(1.0f, 0.5f, 60.0f, 5.0f, 1.0f, 1.0f, 32, 1.0f) +
                                 RivalMarkerWorld::BackAlphaRow(40.0f, 70.0f, 40.0f, 1.0f));  // never in the cone
    clRivalMarkerBackManager manager;
    // One unit behind is too close for the distance ramp to set the opacity, so only the step in
    // Draw and the 70 m limit act on it. Two draws outside the cone give 2 * 32 = 64.
    PlaceRival(RIVAL, {0.0f, 0.0f, -1.0f});
    manager.Draw();
    manager.Draw();
    ASSERT_EQ(64, manager.GetMarker(RIVAL)->GetAlpha());
    SetBehind(RIVAL, 70.0f);
    manager.Update();
    EXPECT_EQ(64, manager.GetMarker(RIVAL)->GetAlpha());
    SetBehind(RIVAL, 70.1f);
    manager.Update();
    EXPECT_EQ(0, manager.GetMarker(RIVAL)->GetAlpha());
}

TEST_F(RivalMarkerBack, SeventyCarUnitsBehindTheOpacityFollowsTheDistanceRamp) {
    WriteSheet();
    clRivalMarkerBackManager manager;
    PlaceRival(RIVAL, {0.0f, 0.0f, -80.0f});  // 80 scene units behind the player's car
    manager.Draw();
    struct stCase {
        float behind;
        int alpha;
    };
    // The ramp is full up to 40 m and zero at 70 m: at 55 m it gives 256 * (70 - 55) / 30 = 128.
    // Draw is not called in the loop, so its step of 32 does not mix in.
    for (stCase const c : {stCase{10.0f, 256}, stCase{40.0f, 256}, stCase{55.0f, 128}, stCase{70.0f, 0}}) {
        SetBehind(RIVAL, c.behind);
        manager.Update();
        EXPECT_EQ(c.alpha, manager.GetMarker(RIVAL)->GetAlpha()) << c.behind;
    }
}

TEST_F(RivalMarkerBack, EqualAlphaOrSizeDistancesStepInsteadOfDividingByZero) {
    RivalMarkerWorld::WriteSheet(RivalMarkerWorld::BackRow(1.0f, 0.5f, 30.0f, 30.0f, 1.0f, 1.0f, 32, 1.0f) +
                                 RivalMarkerWorld::BackAlphaRow(50.0f, 50.0f, 40.0f, 0.85f));
    clRivalMarkerBackManager manager;
    PlaceRival(RIVAL, {0.0f, 0.0f, -80.0f});
    manager.Draw();
    struct stCase {
        float behind;
        int alpha;
        float scale;
    };
    // Each step happens at the shared distance itself: 30 m already has the smallest size and 50 m
    // is already hidden.
    for (stCase const c : {stCase{10.0f, 256, 1.0f}, stCase{30.0f, 256, 0.5f}, stCase{50.0f, 0, 0.5f}}) {
        SetBehind(RIVAL, c.behind);
        manager.Update();
        EXPECT_EQ(c.alpha, manager.GetMarker(RIVAL)->GetAlpha()) << c.behind;
        EXPECT_FLOAT_EQ(c.scale, manager.GetMarker(RIVAL)->GetScale()) << c.behind;
    }
}

TEST_F(RivalMarkerBack, BadgesNeverLeaveTheirBands) {
    WriteSheet();
    // The expected pixels below hold for this screen size only.
    ASSERT_EQ(640, SCREEN_W);
    ASSERT_EQ(480, SCREEN_H);
    clRivalMarkerBackManager manager;
    struct stCase {
        clVector3f p;  // identity view and projection: window y = 240 + 240 y
        float x;
        float y;
    };
    // Badge x is 320 - 40 * x, held in 60 to 580, so x = 1 gives 280 and x = -100 would give 4320
    // and stops at 580. Badge y counts from the top and is held in 160 to 480: y = 0.9 lies 456
    // up, which is 24 from the top, and is pushed down to 160.
    for (stCase const c : {stCase{{-100.0f, 0.0f, 0.0f}, 580.0f, 240.0f}, stCase{{100.0f, 0.0f, 0.0f}, 60.0f, 240.0f},
                           stCase{{1.0f, 0.9f, 0.0f}, 280.0f, 160.0f}, stCase{{-1.0f, -3.0f, 0.0f}, 360.0f, 480.0f}}) {
        PlaceRival(RIVAL, c.p);
        SetBehind(RIVAL, 10.0f);
        manager.Draw();
        manager.Update();
        EXPECT_FLOAT_EQ(c.x, manager.GetMarker(RIVAL)->GetPosOldX()) << c.p.x << "," << c.p.y;
        EXPECT_FLOAT_EQ(c.y, manager.GetMarker(RIVAL)->GetPosOldY()) << c.p.x << "," << c.p.y;
        // At rate 1 the shown height equals the target, so both getters must agree.
        EXPECT_FLOAT_EQ(c.y, manager.GetMarker(RIVAL)->GetPosY()) << c.p.x << "," << c.p.y;
    }
}

TEST_F(RivalMarkerBack, FiveUnitsOrMoreBehindTheCarABadgeSitsOnTheLowerEdgeCloserAtItsProjectedHeight) {
    WriteSheet();
    clRivalMarkerBackManager manager;
    struct stCase {
        float z;
        float y;
    };
    // A height of -0.25 projects to 180 from the bottom, which is 300 from the top. At exactly -5
    // the badge is already on the edge. The player's car sits at the origin facing +z, so the
    // signed distance along it is simply z.
    for (stCase const c : {stCase{-5.0f, 480.0f}, stCase{-20.0f, 480.0f}, stCase{-4.9f, 300.0f}, stCase{3.0f, 300.0f}}) {
        PlaceRival(RIVAL, {0.0f, -0.25f, c.z});
        SetBehind(RIVAL, 10.0f);
        manager.Draw();
        manager.Update();
        EXPECT_FLOAT_EQ(c.z, manager.GetMarker(RIVAL)->GetLenZ()) << c.z;
        EXPECT_FLOAT_EQ(c.y, manager.GetMarker(RIVAL)->GetPosOldY()) << c.z;
    }
}

TEST_F(RivalMarkerBack, InTheViewConeTheOpacityFallsByTheStepOutOfItItRises) {
    WriteSheet();
    clRivalMarkerBackManager manager;
    struct stCase {
        float z;  // the camera sits at the origin looking down -z
        int alpha;
    };
    // The opacity starts at 0 and each frame builds on the one before. Positive z lies behind the
    // camera and adds 32, negative z lies in the cone and takes 32 away. The repeated 0 shows that
    // it stops there instead of going negative.
    std::vector<stCase> const steps = {{10.0f, 32}, {10.0f, 64}, {10.0f, 96}, {-10.0f, 64}, {-10.0f, 32},
                                       {-10.0f, 0},  {-10.0f, 0}, {10.0f, 32}};
    for (std::size_t n = 0; n < steps.size(); ++n) {
        PlaceRival(RIVAL, {0.0f, 0.0f, steps[n].z});
        manager.Draw();
        EXPECT_EQ(steps[n].alpha, manager.GetMarker(RIVAL)->GetAlpha()) << "frame " << n;
    }
}

// The rival lies exactly on the line of sight, so the cosine is 1. Measured against the level
// direction -z it would be about 5 / 50.2 = 0.1, outside the cone, and three draws would raise the
// opacity to 96.
TEST_F(RivalMarkerBack, ACameraPitchedDownSeesTheRivalBelowIt) {
    WriteSheet();
    clRivalMarkerBackManager manager;
    clMatrix44f view;
    CreateLookAtMatrix(&view, 0.0f, 50.0f, 0.0f, 0.0f, 0.0f, -5.0f, 0.0f, 1.0f, 0.0f);
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
    PlaceRival(RIVAL, {0.0f, 0.0f, -5.0f});
    world->game().m_car_param.SetSInfoCarDisp(enGameEntry(0), SInfoCarDisp{});
    manager.Draw();
    manager.Draw();
    manager.Draw();
    EXPECT_EQ(0, manager.GetMarker(RIVAL)->GetAlpha()) << "the rival straight below the camera is in view";
}

TEST_F(RivalMarkerBack, AtThirtyFramesPerSecondABadgeMovesAndGrowsTwiceAsFarPerFrameAsAtSixty) {
    // At 10 pixels per unit the sideways move of 10 units is 100 pixels and stays inside the band.
    // At the default 40 it would be 400 and be cut off at 580, which would spoil the measured
    // step.
    WriteSheet(0.1f, 10.0f);
    float moved[2] = {};
    float grown[2] = {};
    int const rates[2] = {60, 30};
    for (int k = 0; k < 2; ++k) {
        clAppSystem::getInstance()->setFrameRate(rates[k]);
        // Each rate needs a new manager, because only a marker's first update snaps to its target.
        clRivalMarkerBackManager manager;
        PlaceRival(RIVAL, {0.0f, 0.0f, 0.0f});
        SetBehind(RIVAL, 60.0f);  // smallest size, 0.5
        manager.Update();         // the first update snaps to the target
        float const x0 = manager.GetMarker(RIVAL)->GetPosOldX();
        float const s0 = manager.GetMarker(RIVAL)->GetOldScale();
        PlaceRival(RIVAL, {-10.0f, 0.0f, 0.0f});  // 100 px to the right
        SetBehind(RIVAL, 5.0f);                    // largest size, 1.0
        manager.Update();
        moved[k] = manager.GetMarker(RIVAL)->GetPosOldX() - x0;
        grown[k] = manager.GetMarker(RIVAL)->GetOldScale() - s0;
    }
    EXPECT_FLOAT_EQ(10.0f, moved[0]);
    EXPECT_FLOAT_EQ(20.0f, moved[1]);
    // The size gap is 1.0 - 0.5, of which one frame closes 0.08 at 60 frames per second and 0.16
    // at 30. The small tolerance covers the rounding left by subtracting two close floats.
    EXPECT_NEAR(0.5f * 0.08f, grown[0], 1e-6f);
    EXPECT_NEAR(0.5f * 0.08f * 2.0f, grown[1], 1e-6f);
}

TEST_F(RivalMarkerBack, TheBadgesAreDrawnSmallestFirstAndNotAtAllWhileTheAttractMarkerFlagIsSet) {
    WriteSheet();
    clRivalMarkerBackManager manager;
    clGame& game = world->game();
    for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
        // Only these five race, so no other entry adds a picture to the list.
        game.m_entry[i].m_racing = i == 2 || i == 4 || i == 6 || i == 7 || i == 9;
    }
    // Metres behind, so sizes: entry 2 -> 0.75, 4 -> 1.0, 6 -> 0.5, 7 -> 0.9, 9 -> 0.6.
    struct stRival {
        int entry;
        float behind;
    };
    for (stRival const r : {stRival{2, 32.5f}, stRival{4, 5.0f}, stRival{6, 60.0f}, stRival{7, 16.0f}, stRival{9, 49.0f}}) {
        // Behind the camera, so the first Draw raises the opacity from 0.
        PlaceRival(r.entry, {0.0f, 0.0f, 10.0f});
        SetBehind(r.entry, r.behind);
    }
    manager.Update();
    manager.Draw();
    // A photo slot is 1605 plus the entry, so this is the order 6, 9, 2, 7, 4, from size 0.5 up to
    // 1.0. The distances do not follow the entry numbers, so drawing in entry order would fail.
    EXPECT_EQ((std::vector<int>{1611, 1614, 1607, 1612, 1609}), DrawnPictures());

    game.m_attract_marker = true;
    float const before = manager.GetMarker(4)->GetPosOldX();
    PlaceRival(4, {-5.0f, 0.0f, 10.0f});  // 200 px to the right
    // At rate 1 the whole move from 320 to 520 happens in this update.
    manager.Update();
    EXPECT_FLOAT_EQ(before + 200.0f, manager.GetMarker(4)->GetPosOldX()) << "the badges still update";
    manager.Draw();
    EXPECT_TRUE(DrawnPictures().empty());
}

TEST_F(RivalMarkerBack, DeletingTheManagerGivesBackEveryImageTheBadgesTook) {
    clImageResourceManager const& resources = *clImageResourceManager::getInstance();
    // The photo slots are always live and their count is never given back by design.
    auto users = [&resources] {
        std::vector<int> out;
        for (int id = 1; id < IMAGE_ID_FIRST_FOTAVI; ++id) {
            out.push_back(resources.control(id).users);
        }
        return out;
    };
    std::vector<int> const before = users();
    {
        clRivalMarkerBackManager manager;
        // Without this check a manager that took no images would pass the comparison below.
        EXPECT_NE(before, users()) << "the badges take their pictures";
    }
    std::vector<int> const after = users();
    for (std::size_t k = 0; k < before.size(); ++k) {
        // The ids start at 1, so index k belongs to image k + 1.
        EXPECT_EQ(before[k], after[k]) << "image " << k + 1;
    }
}

}  // namespace
