// The roadside objects in the race scene on the generated cities: a barricade put on the own
// car's path on Chicago stands where it projects before the hit, flies with its broken model after
// a fast hit, blinks and is gone 60 frames later while the other objects stay as they were; a bin
// hit fast throws tinted rubbish, bottles and cups around its place and a shrub leaves, and a
// hydrant spray set ahead grows its water column and throws drops above it; and race scenes built
// and destroyed one after another leave no object manager and no memory behind.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "audio/SNDRecord.h"
#include "break_object/clBOManager.h"
#include "break_object/clBO_Base.h"
#include "break_object/clBO_FragmentObject.h"
#include "break_object/clBO_Syoukasen01.h"
#include "break_object/stEditorObjectInfo.h"
#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "common/Rand.h"
#include "common/clGroundColl.h"
#include "common/clShaderManager.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clDestoryCup.h"
#include "effects/clDestoryLeaf.h"
#include "effects/clDestoryPet.h"
#include "effects/clDestoryTrash.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clEffectFfw.h"
#include "effects/clEffectManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "support/GLCallRecorder.h"

#include "seq/util/RaceSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using nsRaceSceneTest::clPilotRace;
using nsRaceSceneTest::clScenePostTargets;
using nsRaceSceneTest::clSceneWorld;
using nsRaceSceneTest::Keep;
using nsRaceSceneTest::Picture;
using nsRaceSceneTest::RaceParam;
using nsRaceSceneTest::WithAndWithout;

// Type numbers as they stand in the placement records; the tests check them against the type of
// the object that was built.
constexpr int BARRICADE = 13;
constexpr int CONE = 9;
constexpr int HIT_FRAME = 600;  // the own car, well under way, reaches the barricade's place then
// The path is relative, so it names the generated sample only while the sample tree is the working
// directory.
constexpr char const* CHICAGO_FILE = "data/editor/object_bin_file/ajust_game/chicago.bin";

// The sample tree is written once for a suite and shared by its tests, while the world is built
// anew for each test. A test that replaces the placement file therefore has to put the old bytes
// back.
class RaceSceneObjectTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        sm_tree = std::make_unique<TempDir>();
        // Set again here because the derived suite runs this function too, on the same static
        // members.
        sm_written = true;
        // In the generator's order: the objects' step replaces placeholders of the two before it.
        for (char const* step : {"boot_objs", "models_animated", "shader_resource", "tables", "tracks",
                                 "tracks_break_objects", "tracks_display", "tracks_display_debris", "tracks_effect_map", "tracks_map",
                                 "tracks_scenery", "vehicle_models", "vehicle_sheets", "vehicle_textures",
                                 "vehicle_traffic"}) {
            // After a failed step the short-circuit skips the rest. The flag carries the failure
            // to SetUp, where each test reports it.
            sm_written = sm_written && nsCourseTree::RunStep(sm_tree->path(), step);
        }
    }
    static void TearDownTestSuite() { sm_tree.reset(); }
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sm_written) << "the sample files could not be written";
        fastmath_init();
        Rand::SetSeed(59);
        m_world = std::make_unique<clSceneWorld>(sm_tree->path());
        // Fatal, because without the grounds Standing could not put objects on the road.
        ASSERT_TRUE(m_world->HasGrounds());
        // Reads the placements of the tree, so it comes after the world has been built on that
        // tree.
        clBOManager::Initialize();
    }
    void TearDown() override {
        ForgetPlacements();
        m_world.reset();
        GLTest::TearDown();
    }

    // The placements read here outlive the test in the process-wide buffers, and every later
    // race scene would put these objects on its course: read them again where there are none.
    static void ForgetPlacements() {
        TempDir const empty;
        // In an empty directory Initialize finds no placement files and is left with no objects.
        // The working directory is restored before the empty one is removed.
        ScopedWorkingDirectory const cwd(empty.path());
        clBOManager::Initialize();
    }

    static inline std::unique_ptr<TempDir> sm_tree;
    static inline bool sm_written = false;
    std::unique_ptr<clSceneWorld> m_world;
};

// The own car's body matrix at a frame of Chicago's auto-pilot race.
clMatrix44f OwnCarAt(int frame) {
    // The seed and the race parameter are the same as in the tests' own races. The car therefore
    // drives the same way again, and the place found here is where it will be at that frame.
    Rand::SetSeed(59);
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    for (int f = 0; f < frame; ++f) race.Step();
    SInfoCarDisp own;
    clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &own);
    return own.mBody;
}

stEditorObjectInfo Standing(int type, float x, float z, float height) {
    stEditorObjectInfo record;
    record.type = type;
    // The probe starts far above the course, so the ground is looked for from above whatever the
    // height of the road.
    stVector3 const point{x, 100000.0f, z};
    float ground = 0.0f;
    clGroundColl::chkPoint(clGroundColl::LAYER_HIT, &point, &ground, nullptr, nullptr);
    record.pos[0] = x;
    // pos lies on the ground, while the matrix, whose elements 12 to 14 are the translation, is
    // raised by height. The rest of the matrix keeps the record's default, so the object is not
    // turned.
    record.pos[1] = ground;
    record.pos[2] = z;
    record.worldMatrix[12] = x;
    record.worldMatrix[13] = ground + height;
    record.worldMatrix[14] = z;
    return record;
}

// Where the object's origin lands in the window, with the matrices the scene draws its objects with.
bool ProjectedPlace(clRaceScene& scene, clBO_Base const& object, int* x, int* y) {
    // The view and projection are taken between the start and the end of the scene, where they are
    // the ones its objects are drawn with. They are copied, so the end of the scene cannot change
    // them.
    scene.DrawStartScene();
    clMatrixStack const& stack = *clMatrixStack::getInstance();
    clMatrix44f const view = stack.GetMatrix(MATRIX_VIEW);
    clMatrix44f const projection = stack.GetMatrix(MATRIX_PROJECTION);
    scene.DrawEndScene();
    int const viewport[4] = {0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT};
    float wx = 0.0f, wy = 0.0f, wz = 0.0f;
    clVector3f const p = object.WorldPosition();
    // On failure x and y stay unwritten, so callers must check the result before using them.
    if (ProjectPosition(p.x, p.y, p.z, view, projection, viewport, &wx, &wy, &wz) == 0) return false;
    std::printf("barricade at (%g, %g, %g) projects to (%g, %g, %g)\n", p.x, p.y, p.z, wx, wy, wz);
    *x = static_cast<int>(wx);
    *y = static_cast<int>(wy);
    // A place outside the window counts as a failure too, because the pixels around it are
    // compared afterwards.
    return *x >= 0 && *y >= 0 && *x < GLTestWindow::WIDTH && *y < GLTestWindow::HEIGHT;
}

int ChangedAround(RgbaImage const& a, RgbaImage const& b, int cx, int cy, int radius) {
    int changed = 0;
    // The square is clipped to the window, so a place near the border reads no pixel outside the
    // picture. A radius of 3 covers at most 7 x 7 = 49 pixels.
    for (int y = std::max(0, cy - radius); y <= std::min(GLTestWindow::HEIGHT - 1, cy + radius); ++y) {
        for (int x = std::max(0, cx - radius); x <= std::min(GLTestWindow::WIDTH - 1, cx + radius); ++x) {
            changed += PixelNear(a.at(x, y), b.at(x, y), 8) ? 0 : 1;
        }
    }
    return changed;
}

TEST_F(RaceSceneObjectTest, ABarricadeOnTheOwnCarsPathStandsThenFliesBrokenBlinksAndIsGoneWhileTheOthersStay) {
    // A first race only finds out where the car will be; the second, with the barricade in place,
    // is the one tested.
    clMatrix44f const there = OwnCarAt(HIT_FRAME);
    // The file's own bytes are read before it is overwritten, to be written back at the end.
    std::vector<uint8_t> const original = [] {
        std::ifstream in(CHICAGO_FILE, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // The barricade across the car's way; a cone far off the road, untouched.
    std::vector<stEditorObjectInfo> const records{Standing(BARRICADE, there[12], there[14], 5.6f),
                                                  Standing(CONE, there[12] + 60.0f * there[0], there[14] + 60.0f * there[2], 3.0f)};
    {
        std::vector<uint8_t> const bytes = WriteEditorObjectFile(records);
        std::ofstream(CHICAGO_FILE, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    // Loads the file just written. It must run before the scene is built, since the scene takes
    // its objects from the loaded placements.
    clBOManager::Initialize();
    // Seeded again so that this race repeats the one that OwnCarAt measured.
    Rand::SetSeed(59);
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clBOManager& objects = *scene.GetBOManager();
    clBO_Base& barricade = *objects.GetObject(0);
    clBO_Base const& cone = *objects.GetObject(1);
    ASSERT_EQ(barricade.type, BARRICADE);
    int frame = 0;
    // Stops 40 frames early, while the barricade is still untouched and ahead of the car.
    for (; frame < HIT_FRAME - 40; ++frame) race.Step();
    ASSERT_FALSE(barricade.IsHit());
    RgbaImage const standing = Picture(scene);
    int px = 0, py = 0;
    ASSERT_TRUE(ProjectedPlace(scene, barricade, &px, &py)) << "the barricade is ahead in view";
    barricade.lifeCount = clBO_Base::BLINK_FRAMES;  // an even count at the blink: not drawn
    // No frame is stepped between the two pictures, so the barricade is what differs. Its full
    // life is restored straight afterwards, or it would start the hit with only the blinking part
    // left.
    RgbaImage const without = Picture(scene);
    barricade.lifeCount = clBO_Base::LIFE_FRAMES;
    Keep(standing, "break_objects_barricade_standing");
    Keep(without, "break_objects_barricade_hidden");
    EXPECT_GT(ChangedAround(standing, without, px, py, 3), 4) << "drawn at its projected place " << px << "," << py;

    clMatrix44f const coneAtStart = cone.worldMatrix;
    uint32_t const coneFlags = cone.flags;
    // The limit of 60 frames past the expected hit makes a miss end in the failed assertion below
    // and not in an endless loop.
    while (!barricade.IsHit() && frame < HIT_FRAME + 60) {
        race.Step();
        ++frame;
    }
    ASSERT_TRUE(barricade.IsHit()) << "the own car drove through its place";
    EXPECT_TRUE(barricade.IsFastHit());
    EXPECT_NE(barricade.flags & clBO_Base::FLAG_BROKEN_MODEL, 0u);
    // Taken at the hit, as the starting point from which the flight is measured.
    clVector3f const hitPlace = barricade.WorldPosition();
    std::vector<int> drawn;
    std::vector<bool> blinkShown;
    // Two frames more than the life of 60, so that the last entries show the state after the
    // barricade is gone.
    for (int after = 1; after <= 62; ++after) {
        race.Step();
        int draws = 0;
        {
            // The recorder lives only in this block, so the draws of the pictures kept below are
            // not counted.
            ScopedGLCallRecorder recorder(true);
            scene.DrawStartScene();
            scene.DrawDestroyObject();
            scene.DrawEndScene();
            draws = recorder->count("glDrawElements") + recorder->count("glDrawArrays");
        }
        drawn.push_back(draws);
        blinkShown.push_back(barricade.IsLifeVisible());
        if (after == 10 || after == 45) Keep(Picture(scene), "break_objects_barricade_flying_" + std::to_string(after));
        // Hitting one object must leave the other's matrix and flags exactly as they were, hence
        // the comparison without tolerance.
        EXPECT_EQ(cone.worldMatrix, coneAtStart) << after;
        EXPECT_EQ(cone.flags, coneFlags) << after;
    }
    clVector3f const flown = barricade.WorldPosition();
    EXPECT_GT(std::fabs(flown.x - hitPlace.x) + std::fabs(flown.y - hitPlace.y) + std::fabs(flown.z - hitPlace.z), 1.0f)
        << "the broken barricade flew";
    EXPECT_TRUE(barricade.IsExpired());
    // The cone stays out of view: what is drawn beyond the scene's own draws is the barricade.
    int const base = drawn.back();
    EXPECT_GT(drawn[0], base) << "flying, it is drawn";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The hit's own frame took the first of its 60: 58 - i left, blinking from 30, gone at 0.
        bool const shown = i < 28 || (i < 58 && i % 2 == 1);
        EXPECT_EQ(blinkShown[i], shown) << "frame " << i + 1 << " after the hit";
        // Only hidden frames are compared with the base. A barricade in its visible phase may have
        // flown out of view, so its draw count proves nothing.
        if (!shown) {
            EXPECT_EQ(drawn[i], base) << "frame " << i + 1 << " after the hit draws nothing of it";
        }
    }
    // The tests of the suite share this tree, so Chicago's own placements go back.
    std::ofstream(CHICAGO_FILE, std::ios::binary).write(reinterpret_cast<char const*>(original.data()),
                                                       static_cast<std::streamsize>(original.size()));
}

constexpr int BIN = 10;    // clBO_Dust_Box01: rubbish on every hit
constexpr int SHRUB = 28;  // clBO_Shruddery: leaves
constexpr int SHRUB_FRAME = 680;
constexpr float SPRAY_AHEAD = 300.0f;

// The own car's body matrices at two frames of one Chicago auto-pilot race.
std::pair<clMatrix44f, clMatrix44f> OwnCarAtBoth(int first, int second) {
    Rand::SetSeed(59);
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    clMatrix44f at[2];
    // The place is read before the step, so entry f is the state after f steps, as in OwnCarAt.
    // The loop includes the second frame, and first must be smaller than second for both matrices
    // to be filled.
    for (int f = 0; f <= second; ++f) {
        if (f == first || f == second) {
            SInfoCarDisp own;
            clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &own);
            at[f == first ? 0 : 1] = own.mBody;
        }
        if (f < second) race.Step();
    }
    return {at[0], at[1]};
}

struct stDifference {
    int pixels = 0;
    // The limits start inside out so that the first differing pixel sets all four. If nothing
    // differs they stay that way, and top - bottom is negative.
    int left = GLTestWindow::WIDTH, right = -1, bottom = GLTestWindow::HEIGHT, top = -1;
};

stDifference Difference(RgbaImage const& a, RgbaImage const& b) {
    stDifference d;
    for (int y = 0; y < GLTestWindow::HEIGHT; ++y) {
        for (int x = 0; x < GLTestWindow::WIDTH; ++x) {
            // A difference of up to 8 is taken as equal, so small rounding in the drawing does not
            // widen the box.
            if (PixelNear(a.at(x, y), b.at(x, y), 8)) continue;
            ++d.pixels;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.bottom = std::min(d.bottom, y);
            // y counts upwards in these pictures, so the top is the largest row.
            d.top = std::max(d.top, y);
        }
    }
    return d;
}

// Unlike ProjectedPlace this accepts a point outside the window: true means only that it could be
// projected.
bool Project(clRaceScene& scene, clVector3f const& p, int* x, int* y) {
    scene.DrawStartScene();
    clMatrixStack const& stack = *clMatrixStack::getInstance();
    clMatrix44f const view = stack.GetMatrix(MATRIX_VIEW);
    clMatrix44f const projection = stack.GetMatrix(MATRIX_PROJECTION);
    scene.DrawEndScene();
    int const viewport[4] = {0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT};
    float wx = 0.0f, wy = 0.0f, wz = 0.0f;
    if (ProjectPosition(p.x, p.y, p.z, view, projection, viewport, &wx, &wy, &wz) == 0) return false;
    *x = static_cast<int>(wx);
    *y = static_cast<int>(wy);
    return true;
}

// With the scene and post frame buffers, as a race draws its particles.
class RaceSceneDebrisTest : public RaceSceneObjectTest {
protected:
    void SetUp() override {
        // The base comes first because the frame buffers need its OpenGL context; TearDown frees
        // them before the base closes down, for the same reason.
        RaceSceneObjectTest::SetUp();
        m_targets = std::make_unique<clScenePostTargets>();
        ASSERT_TRUE(m_targets->Resized());
    }
    void TearDown() override {
        m_targets.reset();
        RaceSceneObjectTest::TearDown();
    }

    std::unique_ptr<clScenePostTargets> m_targets;
};

TEST_F(RaceSceneDebrisTest, ABinHitFastThrowsTintedRubbishAroundItsPlaceAShrubLeavesAndASprayGrowsItsColumn) {
    // Both places come from a single race, so the bin and the shrub lie on the same drive, 80
    // frames apart.
    auto const [binCar, shrubCar] = OwnCarAtBoth(HIT_FRAME, SHRUB_FRAME);
    std::vector<uint8_t> const original = [] {
        std::ifstream in(CHICAGO_FILE, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    std::vector<stEditorObjectInfo> const records{Standing(BIN, binCar[12], binCar[14], 6.565f),
                                                  Standing(SHRUB, shrubCar[12], shrubCar[14], 5.0f)};
    {
        std::vector<uint8_t> const bytes = WriteEditorObjectFile(records);
        std::ofstream(CHICAGO_FILE, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    clBOManager::Initialize();
    Rand::SetSeed(59);
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    clBO_Base& bin = *scene.GetBOManager()->GetObject(0);
    clBO_Base& shrub = *scene.GetBOManager()->GetObject(1);
    ASSERT_EQ(bin.type, BIN);
    ASSERT_EQ(shrub.type, SHRUB);
    clDestroyEffectManager& debris = clEffectManager::getInstance()->GetDestroyEffectManager();
    int frame = 0;
    for (; frame < HIT_FRAME - 40; ++frame) race.Step();
    while (!bin.IsHit() && frame < HIT_FRAME + 60) {
        race.Step();
        ++frame;
    }
    ASSERT_TRUE(bin.IsHit()) << "the own car drove through the bin";
    EXPECT_TRUE(bin.IsFastHit());
    // Slot 0 of each kind is the first one handed out, so one bin must fill these and leave slot 1
    // free.
    ASSERT_TRUE(debris.GetTrash(0).active && debris.GetPet(0).active && debris.GetCup(0).active);
    EXPECT_FALSE(debris.GetTrash(1).active) << "one bin, one of each";
    // Tinted by the bin's lighting on Chicago: the lit row unless the bin stands in shadow.
    clVector4f const tint = debris.GetCup(0).GetBurst().GetBurstColor();
    // A light index of -2 stands for shadow here and selects the other colour row; the expected
    // tint follows whichever case the bin's place gives.
    clVector4f const want = bin.lightIndex == -2 ? debris.GetShadowColor(0) : debris.GetLitColor(0);
    EXPECT_EQ(tint.x, want.x);
    EXPECT_EQ(tint.z, want.z);
    EXPECT_LT(want.x, 0.5f) << "the sample sheet's tint, not the white of a missing file";
    // Kept now, because the bin itself flies on and would no longer mark where the pieces started.
    clVector3f const place = bin.WorldPosition();
    // Eight frames let the pieces spread far enough to be seen. These steps are not added to
    // frame, so the limit of the next loop falls eight race frames later.
    for (int after = 0; after < 8; ++after) race.Step();
    int px = 0, py = 0;
    ASSERT_TRUE(Project(scene, place, &px, &py));
    auto const [with, without] = WithAndWithout(scene, "destroy", "debris_bin");
    stDifference const d = Difference(with, without);
    std::printf("bin at (%d, %d); debris differs in %d pixels over x %d..%d, y %d..%d\n", px, py, d.pixels, d.left,
                d.right, d.bottom, d.top);
    EXPECT_GT(d.pixels, 30) << "rubbish, bottles and cups are drawn";
    // Around the bin's place only: its pieces fly a few metres, the camera is close behind.
    int const reach = GLTestWindow::WIDTH / 3;
    // The larger of the distances to the left and right edges is checked, so a single stray pixel
    // far from the bin fails the test. If no pixel differed, the starting limits would be
    // compared.
    EXPECT_LE(std::max(std::abs(d.left - px), std::abs(d.right - px)), reach);
    EXPECT_LE(std::max(std::abs(d.bottom - py), std::abs(d.top - py)), reach);

    while (!shrub.IsHit() && frame < SHRUB_FRAME + 80) {
        race.Step();
        ++frame;
    }
    ASSERT_TRUE(shrub.IsHit()) << "the own car drove through the shrub";
    EXPECT_TRUE(debris.GetLeaf(0).active);
    for (int after = 0; after < 6; ++after) race.Step();
    auto const [leaves, noLeaves] = WithAndWithout(scene, "destroy", "debris_shrub");
    EXPECT_GT(Difference(leaves, noLeaves).pixels, 10) << "leaves are drawn";

    // Let every piece die, then start spray 1 on the ground well ahead of the own car, along the
    // way it moved over the last frame.
    auto const ownPlace = [] {
        SInfoCarDisp own;
        clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &own);
        return clVector3f(own.mBody[12], own.mBody[13], own.mBody[14]);
    };
    for (int after = 0; after < 100; ++after) race.Step();
    clVector3f const before = ownPlace();
    race.Step();
    clVector3f const now = ownPlace();
    float const dx = now.x - before.x, dz = now.z - before.z;
    float const moved = std::sqrt(dx * dx + dz * dz);
    // Guards the divisions below: a car that stood still would give no direction.
    ASSERT_GT(moved, 0.0f);
    // Standing serves only to find the ground 300 units along the unit vector (dx / moved, dz /
    // moved). The record is never written, so its type has no effect.
    stEditorObjectInfo const ground =
        Standing(SHRUB, now.x + SPRAY_AHEAD * dx / moved, now.z + SPRAY_AHEAD * dz / moved, 0.0f);
    clVector3f const foot(ground.pos[0], ground.pos[1], ground.pos[2]);
    clEffectFfw& spray = debris.GetSpray(1);
    spray.Set(foot);
    std::vector<int> heights;
    for (int update = 1; update <= 9; ++update) {
        // The spray advances with the race, so each round adds one update and heights[i] belongs
        // to update i + 1.
        race.Step();
        auto const [on, off] = WithAndWithout(scene, "destroy", "debris_spray_" + std::to_string(update));
        stDifference const c = Difference(on, off);
        heights.push_back(c.top - c.bottom);
    }
    EXPECT_TRUE(spray.GetEffectVisibFlag(1)) << "set in view, the spray keeps on";
    // The own car draws nearer all the while, but the column's own growth stops at update 7.
    for (int i = 2; i < 7; ++i) EXPECT_GT(heights[i], heights[i - 1]) << "the column grows at update " << i + 1;
    // Two more updates may add less than a third of what updates 2 to 7 added. A bound is used and
    // not equality, because the approaching car still makes the column look larger.
    EXPECT_LT(heights[8] - heights[6], (heights[6] - heights[1]) / 3) << "full height from update 7 on";
    for (int after = 0; after < 4; ++after) race.Step();  // the drop of update 12 has just left the top
    int tx = 0, ty = 0;
    // The column's full height is 30 x 3.2 = 96 units above its foot; the same height is used
    // below to tell drops above the top from those beneath it.
    ASSERT_TRUE(Project(scene, clVector3f(foot.x, foot.y + 30.0f * 3.2f, foot.z), &tx, &ty));
    auto const [drops, noDrops] = WithAndWithout(scene, "destroy", "debris_spray_drops");
    stDifference const top = Difference(drops, noDrops);
    std::printf("column top at (%d, %d); spray drawn up to y %d\n", tx, ty, top.top);
    EXPECT_GE(spray.CountLiveDrops(), 2);
    EXPECT_EQ(spray.GetDrawnDrops(), spray.CountLiveDrops()) << "every drop is ahead of the camera";
    int above = 0;
    for (int slot = 0; slot < clEffectFfw::DROP_COUNT; ++slot) {
        stParticleObject const& drop = spray.GetDrop(slot);
        // A count above 0 marks a live drop. Unused slots can still hold an old position and must
        // not be counted.
        above += drop.count > 0 && drop.position.y > foot.y + 30.0f * 3.2f ? 1 : 0;
    }
    EXPECT_GE(above, 1) << "the newest drop rises from the column's top";
    // The sky glow is left out of both pictures: only the drops themselves reach above the top.
    EXPECT_GT(top.top, ty) << "drops rise above the column's top";
    std::ofstream(CHICAGO_FILE, std::ios::binary).write(reinterpret_cast<char const*>(original.data()),
                                                       static_cast<std::streamsize>(original.size()));
}

// The second number of statm is the resident size in pages, taken as 4 kilobytes each. Where the
// file cannot be read both numbers stay 0, and so does the result.
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

constexpr int PLASTIC_FENCE = 19;  // clBO_PlasticFence: falls apart into four pieces
constexpr int HYDRANT = 29;
constexpr int HYDRANT_FRAME = 700;
constexpr float FENCE_ASIDE = 10.0f;

// Puts Chicago's placement file back when the test ends, whether it passed or not.
class clPlacementGuard {
public:
    clPlacementGuard() {
        // The bytes are read at construction, so the guard has to exist before Write replaces the
        // file.
        std::ifstream in(CHICAGO_FILE, std::ios::binary);
        m_original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~clPlacementGuard() {
        // Restores only the file. The placements already loaded stay in memory until the fixture's
        // TearDown drops them.
        std::ofstream(CHICAGO_FILE, std::ios::binary)
            .write(reinterpret_cast<char const*>(m_original.data()), static_cast<std::streamsize>(m_original.size()));
    }
    // A copy would write the file back a second time, possibly over a later test's placements.
    clPlacementGuard(clPlacementGuard const&) = delete;
    clPlacementGuard& operator=(clPlacementGuard const&) = delete;
    static void Write(std::vector<stEditorObjectInfo> const& records) {
        std::vector<uint8_t> const bytes = WriteEditorObjectFile(records);
        std::ofstream(CHICAGO_FILE, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Loading is part of writing, so a scene built after this call gets the new objects.
        clBOManager::Initialize();
    }

private:
    std::vector<uint8_t> m_original;
};

// The frame with the fence's pieces drawn and with them all taken as expired (not drawn).
std::pair<RgbaImage, RgbaImage> WithAndWithoutPieces(clRaceScene& scene, clBO_FragmentObject& fence) {
    // No step runs between the two pictures, so they show the same moment. The fence's pieces must
    // all exist, which the test asserts before it calls this.
    RgbaImage with = Picture(scene);
    std::vector<uint32_t> flags;
    for (int i = 0; i < fence.GetFragmentCount(); ++i) {
        flags.push_back(fence.GetFragment(i)->flags);
        fence.GetFragment(i)->flags |= clBO_FragmentBase::FLAG_EXPIRED;
    }
    RgbaImage without = Picture(scene);
    // The saved flags are put back whole. Clearing just the expired bit would revive a piece that
    // had already expired.
    for (int i = 0; i < fence.GetFragmentCount(); ++i) fence.GetFragment(i)->flags = flags[static_cast<std::size_t>(i)];
    return {std::move(with), std::move(without)};
}

TEST_F(RaceSceneDebrisTest, APlasticFenceHitFastFallsApartWhereItStoodAndAHitHydrantSpraysAndIsHeard) {
    auto const [fenceCar, hydrantCar] = OwnCarAtBoth(HIT_FRAME, HYDRANT_FRAME);
    clPlacementGuard const guard;
    // The fence across the car's way but mostly beside it, so that the car clips its inner end and
    // the camera behind the car sees the pieces.
    float const aside = FENCE_ASIDE;
    // Ten units along the car's sideways axis move the fence's middle off the car's line.
    stEditorObjectInfo fenceRecord =
        Standing(PLASTIC_FENCE, fenceCar[12] + aside * fenceCar[0], fenceCar[14] + aside * fenceCar[2], 4.0f);
    // These nine elements are the rotation, which turns the fence as the car is turned there.
    // Elements 12 to 14 keep the position that Standing found.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) fenceRecord.worldMatrix[i] = fenceCar[i];
    clPlacementGuard::Write({fenceRecord, Standing(HYDRANT, hydrantCar[12], hydrantCar[14], 3.5f)});
    Rand::SetSeed(59);
    clRaceScene scene(RaceParam(1));
    clPilotRace race(scene, 1);
    ASSERT_TRUE(race.Started());
    // The cast gives null if object 0 is not built from fragments, and the assertion below stops
    // the test before it is used.
    auto* const fence = dynamic_cast<clBO_FragmentObject*>(scene.GetBOManager()->GetObject(0));
    clBO_Base& hydrant = *scene.GetBOManager()->GetObject(1);
    ASSERT_NE(fence, nullptr);
    ASSERT_EQ(hydrant.type, HYDRANT);
    // Checked once for each piece, because the code below uses the pieces without testing them
    // again.
    for (int i = 0; i < fence->GetFragmentCount(); ++i) ASSERT_NE(fence->GetFragment(i), nullptr) << "node " << i;
    // Taken before the hit, while the fence still stands.
    clVector3f const place = fence->WorldPosition();
    int frame = 0;
    for (; frame < HIT_FRAME - 40; ++frame) race.Step();
    while (!fence->IsHit() && frame < HIT_FRAME + 60) {
        race.Step();
        ++frame;
    }
    ASSERT_TRUE(fence->IsHit()) << "the own car drove through the fence";
    ASSERT_TRUE(fence->IsFastHit());
    int px = 0, py = 0;
    ASSERT_TRUE(Project(scene, place, &px, &py));
    std::vector<clVector3f> atHit;
    for (int i = 0; i < fence->GetFragmentCount(); ++i) atHit.push_back(fence->GetFragment(i)->position);
    // Returns the smallest distance of any piece from its place at the hit, so one piece left
    // behind is enough to keep it low. It reads the positions when called, so the same call gives
    // more as the race goes on.
    auto const flown = [fence, &atHit] {
        float least = 1e9f;
        for (int i = 0; i < fence->GetFragmentCount(); ++i) {
            clVector3f const p = fence->GetFragment(i)->position;
            clVector3f const q = atHit[static_cast<std::size_t>(i)];
            least = std::min(least, std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)));
        }
        return least;
    };
    // Taken before further steps, while the pieces are still close to the fence's place.
    auto const [first, firstWithout] = WithAndWithoutPieces(scene, *fence);
    stDifference const near = Difference(first, firstWithout);
    for (int after = 0; after < 10; ++after) race.Step();
    // These ten steps are added to frame, so the limits of the loops below still refer to race
    // frames.
    frame += 10;
    Keep(first, "pieces_fence_hit");
    Keep(Picture(scene), "pieces_fence_apart");
    std::printf("fence at (%d, %d); pieces over x %d..%d, y %d..%d; each flew at least %g in ten frames\n", px, py,
                near.left, near.right, near.bottom, near.top, flown());
    EXPECT_GT(near.pixels, 10) << "the pieces are drawn (the cars of the pack hide much of them)";
    int const reach = GLTestWindow::WIDTH / 3;
    EXPECT_LE(std::max(std::abs(near.left - px), std::abs(near.right - px)), reach) << "at its place";
    EXPECT_LE(std::max(std::abs(near.bottom - py), std::abs(near.top - py)), reach) << "at its place";
    EXPECT_GT(flown(), 1.0f) << "every piece flies off";
    // Waits until each piece has run out, up to 400 frames past the expected hit, so a piece that
    // never expires fails the assertion instead of hanging the test.
    while (fence->CountExpiredPieces() < fence->GetFragmentCount() && frame < HIT_FRAME + 400) {
        race.Step();
        ++frame;
    }
    ASSERT_EQ(fence->CountExpiredPieces(), 4);
    {
        ScopedGLCallRecorder recorder(true);
        // Drawn directly, outside the scene, so a single draw call counted here could come only
        // from the fence.
        fence->Draw();
        EXPECT_EQ(recorder->count("glDrawElements") + recorder->count("glDrawArrays"), 0) << "nothing of it is drawn";
    }

    // Set up after the fence is done with and before the hydrant is hit, so that the sound of the
    // water falls within its life.
    nsAudio::SNDRecord sounds;
    clDestroyEffectManager& debris = clEffectManager::getInstance()->GetDestroyEffectManager();
    while (!hydrant.IsHit() && frame < HYDRANT_FRAME + 60) {
        race.Step();
        ++frame;
    }
    ASSERT_TRUE(hydrant.IsHit()) << "the own car drove through the hydrant";
    // The cast relies on the type asserted above. This matrix is used as the standing place
    // because the hydrant itself moves once it has been hit.
    clMatrix44f const standing = static_cast<clBO_Syoukasen01&>(hydrant).GetListenerMatrix();
    EXPECT_TRUE(debris.GetSpray(0).GetEffectVisibFlag(0));
    // Gives the column a few updates to grow before it is photographed.
    for (int after = 0; after < 6; ++after) race.Step();
    auto const [water, noWater] = WithAndWithout(scene, "destroy", "pieces_hydrant_water");
    stDifference const column = Difference(water, noWater);
    int hx = 0, hy = 0;
    ASSERT_TRUE(Project(scene, clVector3f(standing[12], standing[13], standing[14]), &hx, &hy));
    std::printf("hydrant at (%d, %d); water over x %d..%d, y %d..%d\n", hx, hy, column.left, column.right,
                column.bottom, column.top);
    EXPECT_GT(column.pixels, 30) << "the water column is drawn";
    EXPECT_GT(column.top, hy) << "above its place";
    std::vector<int> const played = sounds.oneshots();
    EXPECT_NE(std::find(played.begin(), played.end(), 93), played.end()) << "the water is keyed on";
    SInfoCarDisp own;
    clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &own);
    nsAudio::SNDRecord::stCall const* placed = nullptr;
    // The last positioned call of sound 93 is kept, as it is the one that matches the car's place
    // read just above.
    for (nsAudio::SNDRecord::stCall const& call : sounds.calls()) {
        if (call.kind == nsAudio::SNDRecord::ONESHOT_POS && call.id == 93) placed = &call;
    }
    ASSERT_NE(placed, nullptr);
    // A change into the car's axes turns the offset but keeps its length. Comparing lengths
    // therefore checks the position without repeating the rotation.
    float const dx = standing[12] - own.mBody[12], dy = standing[13] - own.mBody[13], dz = standing[14] - own.mBody[14];
    float const distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float const heard = std::sqrt(placed->pos[0] * placed->pos[0] + placed->pos[1] * placed->pos[1] +
                                  placed->pos[2] * placed->pos[2]);
    // The allowance grows with the distance: at 100 units it is 1 + 0.5 = 1.5.
    EXPECT_NEAR(heard, distance, 0.01f * distance + 0.5f) << "placed from the hydrant's standing place, in the car's axes";
}

// Live textures, buffers and frame buffers among the first names OpenGL hands out.
std::vector<int> LiveGLObjects() {
    std::vector<int> live(3, 0);
    // Names start at 1, because 0 is never a created object. A name that was generated but never
    // bound is not reported by these queries, and names from 4096 on are not looked at.
    for (GLuint name = 1; name < 4096; ++name) {
        live[0] += glIsTexture(name) ? 1 : 0;
        live[1] += glIsBuffer(name) ? 1 : 0;
        live[2] += glIsFramebufferEXT(name) ? 1 : 0;
    }
    return live;
}

int TextureSlotsInUse() {
    int used = 0;
    // Without a texture table the loop does not run and the result is 0. A slot is in use as long
    // as its reference count is above 0.
    for (int i = 0; mm_control_texture != nullptr && i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        used += mm_control_texture[i].refCount > 0 ? 1 : 0;
    }
    return used;
}

TEST_F(RaceSceneObjectTest, TwentyRaceScenesLeaveNoObjectManagerAndNoGrowingMemory) {
    long grown = 0;
    long afterFour = 0;
    int texturesAfterFour = 0;
    std::vector<int> objectsAfterFour;
    for (int i = 0; i < 20; ++i) {
        {
            // The courses run 1, 2, 3, 4 and start again, so the first four scenes cover each one
            // once and the other sixteen only repeat them.
            clGame::getInstance()->m_course = 1 + i % 4;
            clRaceScene scene(RaceParam(1 + i % 4));
            ASSERT_NE(scene.GetBOManager(), nullptr);
            // One update and one draw, so that whatever is first created while running or drawing
            // is included in the comparison.
            scene.Update();
            scene.Draw();
        }
        // The scene ended with the block above, and its object manager must have gone with it.
        EXPECT_EQ(clBOManager::getInstance(), nullptr) << i;
        // The baseline is taken after the fourth scene, when each course has been loaded once.
        // What is kept on purpose after a first load then does not count as growth.
        if (i == 3) {
            afterFour = ResidentKilobytes();
            texturesAfterFour = TextureSlotsInUse();
            objectsAfterFour = LiveGLObjects();
        }
    }
    grown = ResidentKilobytes() - afterFour;
    // Resident memory is a rough measure, so 8 megabytes are allowed, or 512 kilobytes a scene.
    // Texture slots and OpenGL objects can be counted exactly and must be equal.
    EXPECT_LT(grown, 8 * 1024) << "kilobytes grown over sixteen scenes";
    EXPECT_EQ(TextureSlotsInUse(), texturesAfterFour) << "the texture table";
    EXPECT_EQ(LiveGLObjects(), objectsAfterFour) << "textures, buffers and frame buffers";
}

}  // namespace
