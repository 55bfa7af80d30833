/*
 * Checks the street steam plumes: when they act, which emitters are in view, how a plume fades
 * while the car stands on it, how emitters are found by node name, and the matrix that turns a
 * plume to the camera. The steamer acts only with its placement models built and the own car on a
 * line point from 20 to 50. Update then sets the covered flag from the car's outline and moves the
 * intensity. Line point, outline and camera come from singletons, so a test that steps the steamer
 * calls Build first.
 */
#include "effects/clStageSteamer.h"

#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

class StageSteamer : public ::testing::Test {
protected:
    // Takes the place of SetUp because each test chooses its course. The steamer is made after the
    // managers, and the car is left on line point 30, inside the active range, with its outline
    // far from the vents that later tests put near the origin.
    void Build(int course) {
        clGame* const game = new clGame();
        game->m_course = course;
        new clLineManager(static_cast<enGameCourseId>(course));
        new clEffectManager(static_cast<enGameCourseId>(course));
        m_steamer = std::make_unique<clStageSteamer>();
        OnPoint(30);
        PlaceOutline(clVector3f(1000.0f, 0.0f, 1000.0f));
    }
    void TearDown() override {
        // The steamer goes before the managers. The tests of CollectEmitters and PlumeMatrix never
        // call Build, so these lines also run with nothing created.
        m_steamer.reset();
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        clLineManager::destroyInstance();
        clGame::destroyInstance();
    }
    static void OnPoint(int point) {
        clLineManager::stPoint p;
        p.m_registered = true;
        p.m_point = point;
        clLineManager::getInstance()->setPointData(clGame::getInstance()->OwnEntry(), p);
    }
    // A 4 x 4 square outline (counter-clockwise seen from above, so inside is the inner side of
    // every edge) centred on `at`; the rest of the record's points stay zero.
    static void PlaceOutline(clVector3f const& at, int points = 4) {
        SInfoCarHit hit;
        float const corners[4][2] = {{-2.0f, -2.0f}, {-2.0f, 2.0f}, {2.0f, 2.0f}, {2.0f, -2.0f}};
        for (int i = 0; i < 4; ++i) {
            hit.vOutline[i][0] = at.x + corners[i][0];
            hit.vOutline[i][2] = at.z + corners[i][1];
        }
        // Only the count follows the argument; the four corners are filled in either way. With 0
        // the record still holds corners around the vent, which must then be ignored.
        hit.nOutline = points;
        clGame* const game = clGame::getInstance();
        game->m_car_param.SetSInfoCarHit(static_cast<enGameEntry>(game->OwnEntry()), hit);
    }
    // One emitter at `at`; the camera at the origin looks down -z.
    clStageSteamer::stSteParam& Emitter(clVector3f const& at) {
        clStageSteamer::stSteParam e;
        e.position = at;
        m_steamer->Emitters().push_back(e);
        // The reference points into the vector, so it must be used before another emitter is
        // added, which may move the storage.
        return m_steamer->Emitters().back();
    }

    std::unique_ptr<clStageSteamer> m_steamer;
};

TEST_F(StageSteamer, OffNewYorkNoPlacementModelIsBuiltAndNothingActs) {
    Build(1);
    EXPECT_FALSE(m_steamer->HasAreaModels());
    EXPECT_FALSE(m_steamer->Active());
    // This emitter lies inside the outline that Build placed, on an active line point, and is
    // marked as covered. Only the course is left to keep its intensity from falling.
    clStageSteamer::stSteParam& e = Emitter(clVector3f(1000.0f, 0.0f, 1000.0f));
    e.covered = true;
    m_steamer->Update();
    EXPECT_EQ(m_steamer->GetEmitters()[0].intensity, 1.0f);
}

TEST_F(StageSteamer, OnlyLinePoints20To50LetTheSteamAct) {
    Build(4);
    ASSERT_TRUE(m_steamer->HasAreaModels());
    struct stCase {
        int point;
        bool active;
    };
    stCase const cases[] = {{19, false}, {20, true}, {50, true}, {51, false}};
    for (stCase const& c : cases) {
        // Active looks up the line point at the time of the call, so no Update is needed between
        // the cases.
        OnPoint(c.point);
        EXPECT_EQ(m_steamer->Active(), c.active) << c.point;
    }
}

TEST_F(StageSteamer, AnEmitterUpTo1500UnitsAheadIsInViewAndOneBehindOrBeyondIsNot) {
    Build(4);
    struct stCase {
        clVector3f at;
        bool inView;
    };
    // The limit includes 1500 itself. The last point is also exactly 1500 away, because 900 and
    // 1200 are the sides of a right triangle with 1500 as its longest side.
    stCase const cases[] = {{{0.0f, 0.0f, -1500.0f}, true},
                            {{0.0f, 0.0f, -1500.2f}, false},
                            {{0.0f, 0.0f, 10.0f}, false},
                            {{900.0f, 0.0f, -1200.0f}, true}};
    for (stCase const& c : cases) {
        m_steamer->Emitters().clear();
        // The flag starts as the opposite of the expected value, so a case fails if Move leaves it
        // alone.
        Emitter(c.at).inView = !c.inView;
        m_steamer->Move();
        EXPECT_EQ(m_steamer->GetEmitters()[0].inView, c.inView) << c.at.x << " " << c.at.z;
    }
}

TEST_F(StageSteamer, APlumeUnderTheCarFadesOutIn100FramesAndBackIn100AfterItLeaves) {
    Build(4);
    clVector3f const vent(0.0f, 0.0f, -100.0f);
    Emitter(vent);
    Emitter(clVector3f(0.0f, 0.0f, 400.0f)).intensity = 0.5f;  // behind the camera: untouched
    PlaceOutline(vent);
    for (int frame = 1; frame <= 100; ++frame) m_steamer->Update();
    EXPECT_NEAR(m_steamer->GetEmitters()[0].intensity, 0.0f, 1e-5f);
    EXPECT_TRUE(m_steamer->GetEmitters()[0].covered);
    // A hundred float steps of 0.01 need not end on exactly 0, hence the tolerance above. One more
    // frame must stop at exactly 0 and not go below it.
    m_steamer->Update();
    EXPECT_EQ(m_steamer->GetEmitters()[0].intensity, 0.0f);
    PlaceOutline(clVector3f(0.0f, 0.0f, -50.0f));
    // Still below 1 after 99 frames: this shows that the way back takes the full 100 and does not
    // jump.
    for (int frame = 1; frame <= 99; ++frame) m_steamer->Update();
    EXPECT_LT(m_steamer->GetEmitters()[0].intensity, 1.0f);
    m_steamer->Update();
    EXPECT_NEAR(m_steamer->GetEmitters()[0].intensity, 1.0f, 1e-5f);
    // Starting from 0.5, a fade in either direction would show, so this proves that an emitter out
    // of view is not touched at all.
    EXPECT_EQ(m_steamer->GetEmitters()[1].intensity, 0.5f);
}

// The outline's unused points are zeros: walked as points they would reach the origin.
TEST_F(StageSteamer, OnlyTheOutlinesOwnPointsCount) {
    Build(4);
    clVector3f const vent(0.0f, 0.0f, -100.0f);
    Emitter(vent);
    PlaceOutline(vent, 4);
    m_steamer->Update();
    EXPECT_TRUE(m_steamer->GetEmitters()[0].covered);
    PlaceOutline(vent, 0);  // no outline: nothing stands on the vent
    m_steamer->Update();
    EXPECT_FALSE(m_steamer->GetEmitters()[0].covered);
}

TEST_F(StageSteamer, EmittersAreCollectedFrom1UpToTheFirstGap) {
    std::map<std::string, clVector3f> const nodes = {
        {"area4_ef_1", {1.0f, 0.0f, 0.0f}}, {"area4_ef_2", {2.0f, 0.0f, 0.0f}}, {"area4_ef_4", {4.0f, 0.0f, 0.0f}},
        {"area4_ef3", {3.0f, 0.0f, 0.0f}}};
    auto const find = [&nodes](std::string const& name, clVector3f& position) {
        auto const it = nodes.find(name);
        if (it == nodes.end()) return false;
        position = it->second;
        return true;
    };
    std::vector<clStageSteamer::stSteParam> emitters;
    // The names are tried from 1 upward and area4_ef_3 does not exist, so the search ends with two
    // emitters and never reaches area4_ef_4. The node area4_ef3 lacks an underscore and must not
    // fill the gap.
    clStageSteamer::CollectEmitters("area4_ef_%d", find, emitters);
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0].position.x, 1.0f);
    EXPECT_EQ(emitters[1].position.x, 2.0f);
    for (auto const& e : emitters) {
        EXPECT_GE(e.variant, 0);
        EXPECT_LE(e.variant, 2);
        EXPECT_EQ(e.intensity, 1.0f);
        EXPECT_TRUE(e.inView);
    }
    std::vector<clStageSteamer::stSteParam> none;
    clStageSteamer::CollectEmitters("area5_ef_%d", find, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(StageSteamer, ThePlumeStandsUprightAndFacesTheCamera) {
    clStageSteamer::stSteParam e;
    e.position = clVector3f(5.0f, 1.0f, -7.0f);
    e.scale = clVector3f(2.0f, 3.0f, 1.0f);
    // Camera looking down -x from above: its backward axis points +x and up.
    clVector3f const back(0.8f, 0.6f, 0.0f);
    // The horizontal length h of the backward axis is 0.8, so X = (0, 0, -0.8) / 0.8 = (0, 0, -1),
    // and the scale of 2 gives m[2] = -2. The upward part 0.6 drops out, which keeps the plume
    // from tilting with the camera.
    clMatrix44f const m = clStageSteamer::PlumeMatrix(e, back);
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[2], -2.0f, 1e-6f);  // X = (K.z, 0, -K.x) / h, scaled by 2
    EXPECT_EQ(m[5], 3.0f);             // Y stays up
    EXPECT_NEAR(m[8], -1.0f, 1e-6f);  // Z = (-K.x, 0, -K.z) / h
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[14], -7.0f);
}

TEST_F(StageSteamer, TheSevenSpareSlotsIgnoreAnEighthSet) {
    Build(1);
    // The eighth call finds no free slot and must leave the number in use at SPARE_SLOTS.
    for (int i = 0; i < 8; ++i) m_steamer->Set(clVector3f(static_cast<float>(i), 0.0f, 0.0f));
    EXPECT_EQ(m_steamer->SpareSlotsInUse(), clStageSteamer::SPARE_SLOTS);
}

}  // namespace
