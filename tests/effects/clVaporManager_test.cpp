// Vapour ribbons: the ring of cross-sections, ageing, wobble and removal, the shared strip all
// ribbons are drawn as, and the car part that lays two ribbons from the wing-tip nodes with its
// shared intermittent cycle.
#include "effects/clVaporManager.h"

#include "draw/clDrawNode.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarVapor.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "effects/clStripVertices.h"
#include "game/clCarConstructParam.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/BareCarDisp.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

enGameCourseId const LONDON = static_cast<enGameCourseId>(2);

// Elements 12 to 14 are the translation; the axes stay those of the world, so a cross-section at
// angle 0 lies along x.
clMatrix44f FrameAt(float x, float y, float z) {
    clMatrix44f m = clMatrix44f::Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Lays one cross-section, which is two records, at the given z. The sign decides the ribbon's cull
// request, and base is the alpha the records take on after their first frame.
void Add(clVapor& ribbon, float z, float alpha = 0.4f, float base = 0.5f, float sign = 1.0f) {
    clMatrix44f const frame = FrameAt(0.0f, 0.0f, z);
    ribbon.AddData(alpha, frame, frame, 0, {}, sign, 0.0f, base);
}

// Surroundings with no own car and the camera far ahead looking back at the ribbons (+z behind it).
clVapor::stSurroundings Clear() {
    clVapor::stSurroundings around;
    around.camera = {0.0f, 0.0f, 10000.0f};
    around.backX = 0.0f;
    around.backZ = 200.0f;
    return around;
}

// The last two numbers are the wobble's draws. They differ, so points stay where they were laid
// and a test sees only ageing and removal.
clVapor::stWobble Still() { return {1.5f, 0, 1}; }

// The last call of that name before the first call named `before`; "" when none.
std::string LastBefore(RecordingGLStateCalls const& gl, std::string const& name, std::string const& before) {
    std::string last;
    for (std::string const& call : gl.calls()) {
        // The bracket is part of the prefix, so glBlendFunc does not match a longer name such as
        // glBlendFuncSeparate.
        if (call.rfind(before + "(", 0) == 0) break;
        if (call.rfind(name + "(", 0) == 0) last = call;
    }
    return last;
}

bool NeverBindsMinusOne(RecordingGLStateCalls const& gl) {
    for (std::string const& call : gl.named("glBindTexture")) {
        // The name is unsigned in GL, so -1 may be recorded as 4294967295; both spellings are
        // looked for.
        if (call.find("4294967295") != std::string::npos || call.find("-1") != std::string::npos) return false;
    }
    return true;
}

TEST(Vapor, ACrossSectionLiesAcrossTheFramesXAndYTurnedByTheAngleAndClearsTheNextPair) {
    for (bool own : {true, false}) {
        clVapor ribbon(100, nullptr, own);
        clMatrix44f const frame = FrameAt(1.0f, 2.0f, 3.0f);
        ribbon.AddData(0.3f, frame, frame, 0, {}, 1.0f, 1.5707964f, 0.6f);  // a quarter turn: along Y
        // The half width differs: the own car's ribbon is 0.3 wide in all, that of another car
        // 0.8.
        float const h = own ? 0.15f : 0.4f;
        EXPECT_NEAR(ribbon.GetPoint(0).position.y, 2.0f + h, 1e-5f) << own;
        EXPECT_NEAR(ribbon.GetPoint(1).position.y, 2.0f - h, 1e-5f) << own;
        EXPECT_NEAR(ribbon.GetPoint(0).position.x, 1.0f, 1e-5f);
        EXPECT_EQ(ribbon.GetPoint(1).texU, 1.0f);
        EXPECT_TRUE(ribbon.GetPoint(0).live);
        EXPECT_EQ(ribbon.GetPoint(0).alpha, 0.3f);
        EXPECT_EQ(ribbon.GetWriteIndex(), 2);
        EXPECT_TRUE(ribbon.GetCullRequest());
    }
    // Six records hold three pairs, so the third one brings the write index back to 0. The pair
    // there is cleared at once, which leaves a full ring with two visible pairs.
    clVapor ribbon(6, nullptr, true);
    for (int i = 0; i < 3; ++i) Add(ribbon, static_cast<float>(i));
    EXPECT_EQ(ribbon.GetWriteIndex(), 0);
    EXPECT_EQ(ribbon.GetLastPairIndex(), 4);
    EXPECT_EQ(ribbon.GetPoint(0).alpha, 0.0f) << "the two slots at and after the write index";
    EXPECT_EQ(ribbon.GetPoint(1).alpha, 0.0f);
    EXPECT_EQ(ribbon.GetPoint(2).alpha, 0.4f);
    Add(ribbon, 3.0f, 0.4f, 0.5f, -1.0f);
    EXPECT_EQ(ribbon.GetPoint(0).position.z, 3.0f) << "a full ring overwrites its oldest pair";
    EXPECT_FALSE(ribbon.GetCullRequest());
}

TEST(Vapor, APointKeepsItsAlphaOneFrameShowsItsBaseAlphaAndFadesFromAgeSixteen) {
    clVapor ribbon(100, nullptr, true);
    Add(ribbon, 0.0f, 0.2f, 0.5f);
    std::vector<float> alphas;
    // Entry i holds the alpha at age i + 1. The alpha given to AddData lasts for the first update,
    // the base alpha then holds through age 16, and age 17 takes off the first 0.05.
    for (int frame = 1; frame <= 17; ++frame) {
        ribbon.Update(Clear(), Still());
        alphas.push_back(ribbon.GetPoint(0).alpha);
    }
    EXPECT_FLOAT_EQ(alphas[0], 0.2f);
    EXPECT_FLOAT_EQ(alphas[1], 0.5f);
    EXPECT_FLOAT_EQ(alphas[14], 0.5f) << "age 15";
    EXPECT_FLOAT_EQ(alphas[15], 0.5f) << "age 16";
    EXPECT_FLOAT_EQ(alphas[16], 0.45f) << "age 17";
    EXPECT_EQ(ribbon.GetPoint(0).age, 17);
    EXPECT_FLOAT_EQ(ribbon.GetPoint(0).texV, 17 * 0.25f);
}

// In a full ring the wobble walks from the newest pair on into the oldest ones.
TEST(Vapor, TheWobbleMovesPointsOnlyWhenItsTwoDrawsAgree) {
    // Each call lays the same ribbon, so a difference from the reference, which is never updated,
    // can only come from Update.
    auto const laid = [] {
        auto ribbon = std::make_unique<clVapor>(100, nullptr, true);
        // 55 pairs are 110 records in a ring of 100, so the write index ends at 10 and the newest
        // pair sits in slots 8 and 9.
        for (int i = 0; i < 55; ++i) {
            clMatrix44f const frame = FrameAt(static_cast<float>(i % 3), 0.0f, static_cast<float>(i));
            ribbon->AddData(0.4f, frame, frame, 0, {}, 1.0f, 0.0f, 0.5f);
        }
        return ribbon;
    };
    std::unique_ptr<clVapor> const reference = laid();
    ASSERT_EQ(reference->GetLastPairIndex(), 8);
    std::unique_ptr<clVapor> still = laid();
    // The draws 2 and 3 differ, so nothing may move; the next ribbon gets 2 and 2 with the same
    // strength.
    for (int frame = 0; frame < 5; ++frame) still->Update(Clear(), {1.96f, 2, 3});
    std::unique_ptr<clVapor> wobbling = laid();
    for (int frame = 0; frame < 5; ++frame) wobbling->Update(Clear(), {1.96f, 2, 2});
    int moved = 0;
    for (int slot = 0; slot < 100; ++slot) {
        EXPECT_EQ(still->GetPoint(slot).position.x, reference->GetPoint(slot).position.x) << slot;
        EXPECT_EQ(still->GetPoint(slot).position.z, reference->GetPoint(slot).position.z) << slot;
        moved += wobbling->GetPoint(slot).position.x != reference->GetPoint(slot).position.x ? 1 : 0;
    }
    EXPECT_GT(moved, 20) << "the tail sways: two records a step, fourteen steps";
    // Fourteen steps of two records touch 28, and the newest pair does not move at phase 0, which
    // leaves 26 at most.
    EXPECT_LE(moved, 26);
    EXPECT_EQ(wobbling->GetPoint(8).position.x, reference->GetPoint(8).position.x) << "the newest pair sits at phase 0";
    EXPECT_EQ(wobbling->GetPoint(9).position.x, reference->GetPoint(9).position.x);
    EXPECT_EQ(wobbling->GetPoint(10).position.y, reference->GetPoint(10).position.y) << "heights stay";
}

TEST(Vapor, OtherCarsPointsGoBehindTheCameraOrNearTheOwnCarAndTheOwnCarStrikesOutWhatItCovers) {
    clVapor::stSurroundings around = Clear();
    around.hasCar = true;
    around.carX = 0.0f;
    around.carZ = 100.0f;
    // A square outline of 8 points around the own car: corners 0, 3, 4 and 7, counter-clockwise
    // seen from above with z down, so that the inside lies on every edge's negative side.
    clVector3f const corners[4] = {{-5, 0, 95}, {-5, 0, 105}, {5, 0, 105}, {5, 0, 95}};
    around.outlineCount = 8;
    int const at[4] = {0, 3, 4, 7};
    for (int i = 0; i < 4; ++i) around.outline[at[i]] = corners[i];
    // The two flags are separate: a point behind the camera is no longer live but not removed,
    // while one struck out by the car is both.
    struct stCase {
        bool own;
        float z;
        bool live;
        bool removed;
    };
    stCase const cases[] = {
        {false, 50.0f, true, false},     // another car's point far from everything
        {false, 20000.0f, false, false},  // behind the camera
        {false, 110.0f, false, true},    // within sqrt(250) of the own car
        {true, 110.0f, true, false},     // the own car's point near but outside its outline
        {true, 100.0f, false, true},     // inside the own car's outline
    };
    for (stCase const& c : cases) {
        // A new ribbon for each case, since a record that has died or been removed would carry
        // over. At z 110 the squared distance to the car is about 100, below 250; at z 50 it is
        // about 2500.
        clVapor ribbon(100, nullptr, c.own);
        Add(ribbon, c.z);
        ribbon.Update(around, Still());
        EXPECT_EQ(ribbon.GetPoint(0).live, c.live) << c.own << " " << c.z;
        EXPECT_EQ(ribbon.GetPoint(0).removed, c.removed) << c.own << " " << c.z;
    }
}

TEST(Vapor, AnOutlineWithFewerPointsIsTestedByItsCountNotByItsZeroedPadding) {
    clVapor::stSurroundings around = Clear();
    around.hasCar = true;
    around.carX = 0.0f;
    around.carZ = 0.0f;
    // The outline is now made of its first four slots, unlike the eight point case, where slots 0,
    // 3, 4 and 7 carry the corners.
    around.outlineCount = 4;  // a square of four points; 4..7 zero
    clVector3f const square[4] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    for (int i = 0; i < 4; ++i) around.outline[i] = square[i];
    clVapor inside(100, nullptr, true);
    Add(inside, 2.0f);
    inside.Update(around, Still());
    EXPECT_TRUE(inside.GetPoint(0).removed) << "inside the four points";
    // The four corners are still in the array and only the count changes, so the result must come
    // from the count. The ribbon is the own car's, so being near the car does not remove the point
    // either.
    around.outlineCount = 2;
    clVapor noOutline(100, nullptr, true);
    Add(noOutline, 2.0f);
    noOutline.Update(around, Still());
    EXPECT_TRUE(noOutline.GetPoint(0).live) << "two points enclose nothing";
}

// What one ribbon appends: nothing when its newest record is struck out or dead, or when no pair
// is visible; otherwise its newest run with clear joins.
TEST(Vapor, ARibbonWhoseNewestRecordIsGoneOrWithoutVisiblePairsDrawsNothing) {
    clVapor ribbon(100, nullptr, false);
    for (int i = 0; i < 5; ++i) Add(ribbon, static_cast<float>(i));
    clStripVertices strip;
    ASSERT_TRUE(ribbon.AppendTo(strip));
    // The first two vertices are joins with alpha 0. They let several ribbons share one strip
    // without a visible band between them.
    EXPECT_EQ(strip[0].a, 0.0f);
    EXPECT_EQ(strip[1].a, 0.0f);
    EXPECT_EQ(strip[0].z, 4.0f) << "joined at the newest point";
    for (bool removed : {true, false}) {
        clVapor gone(100, nullptr, false);
        for (int i = 0; i < 5; ++i) Add(gone, static_cast<float>(i));
        // The record just before the write index is the newest one. Five pairs fill slots 0 to 9,
        // so this is slot 9.
        clVapor::stVertexData& newest = gone.Point(gone.GetWriteIndex() - 1);
        newest.live = false;
        newest.removed = removed;
        clStripVertices none;
        EXPECT_FALSE(gone.AppendTo(none)) << removed;
        EXPECT_TRUE(none.Empty());
    }
    clVapor clear(100, nullptr, false);
    // Update is not called, so the records still show their own alpha of 0 and not the base alpha
    // of 0.5.
    for (int i = 0; i < 5; ++i) Add(clear, static_cast<float>(i), 0.0f);
    clStripVertices none;
    EXPECT_FALSE(clear.AppendTo(none));
}

TEST(Vapor, ADeadPairInTheTailEndsTheRibbonThereInsteadOfHidingIt) {
    clVapor ribbon(100, nullptr, false);
    for (int i = 0; i < 20; ++i) Add(ribbon, static_cast<float>(i));
    // Pair 10 (from the newest) went behind the camera.
    ribbon.Point(ribbon.GetWriteIndex() - 1 - 20).live = false;
    clStripVertices strip;
    ASSERT_TRUE(ribbon.AppendTo(strip));
    // Starts above the highest z laid, 19, so that the first vertex already lowers it.
    float oldest = 100.0f;
    // Skips the two joins at the front. The write index is 40, so the dead record is slot 19, in
    // the pair at z 9; the pairs at z 10 to 19 remain.
    for (std::size_t i = 2; i < strip.Size(); ++i) oldest = std::min(oldest, strip[i].z);
    EXPECT_EQ(oldest, 10.0f) << "the newer ten pairs are drawn";
}

TEST(Vapor, TheBodyFadesOutFromItsFiftiethVertex) {
    clVapor ribbon(100, nullptr, false);
    for (int i = 0; i < 60; ++i) Add(ribbon, static_cast<float>(i), 0.45f, 0.45f);
    clStripVertices strip;
    ASSERT_TRUE(ribbon.AppendTo(strip));
    // Vertex n of the body is therefore strip[body + n - 1]. From vertex 50 on each loses 0.01
    // more than the one before: 0.45 - 0.01 at 50 and 0.45 - 0.10 at 59.
    std::size_t const body = 2;  // after the two joins
    EXPECT_FLOAT_EQ(strip[body + 48].a, 0.45f) << "vertex 49";
    EXPECT_NEAR(strip[body + 49].a, 0.44f, 1e-5f) << "vertex 50";
    EXPECT_NEAR(strip[body + 58].a, 0.35f, 1e-5f) << "vertex 59";
}

// Gives each test a new effect manager with no ribbons in it. The vapour manager belongs to that
// singleton and is fetched again on each call, so a reference to it must not be kept past a change
// of manager.
class VaporManager : public ::testing::Test {
protected:
    void SetUp() override { new clEffectManager(LONDON); }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        // The counters are shared by all cars and survive them, so a test would otherwise start in
        // the middle of the previous one's cycle.
        clCarVapor::ResetSharedCounters();
    }
    static clVaporManager& vapor() { return clEffectManager::getInstance()->GetVaporManager(); }
};

TEST_F(VaporManager, TheSeventeenthRibbonIsEmptyAndAStaleHandleReleasesNothing) {
    std::vector<clVaporHandle> handles;
    for (int i = 0; i < 16; ++i) handles.push_back(vapor().CreateVapor(100, nullptr, i == 0));
    clVaporHandle const extra = vapor().CreateVapor(100, nullptr, false);
    EXPECT_TRUE(extra.IsEmpty());
    EXPECT_FALSE(vapor().IsLive(extra));
    // An empty handle can still be used: the call has no ribbon to write to and must simply
    // return.
    extra.AddData(1.0f, FrameAt(0, 0, 0), FrameAt(0, 0, 0), 0, {}, 1.0f, 0.0f, 0.5f);
    vapor().ReleaseVapor(&handles[3]);
    clVaporHandle const again = vapor().CreateVapor(100, nullptr, false);
    EXPECT_EQ(again.Get().slot, 3);
    // The handle still names slot 3, which now belongs to a new ribbon. Releasing it again must
    // leave that ribbon alone, so the slot number by itself cannot identify a ribbon.
    vapor().ReleaseVapor(&handles[3]);
    EXPECT_TRUE(vapor().IsLive(again));
}

TEST_F(VaporManager, TheCullFlagIsTheRequestOfTheHighestOccupiedSlot) {
    clVaporHandle const a = vapor().CreateVapor(100, nullptr, false);
    clVaporHandle const b = vapor().CreateVapor(100, nullptr, false);
    clMatrix44f const frame = FrameAt(0, 0, 0);
    a.AddData(0.5f, frame, frame, 0, {}, 1.0f, 0.0f, 0.5f);
    b.AddData(0.5f, frame, frame, 0, {}, -1.0f, 0.0f, 0.5f);
    // The flag is worked out in Update, so it has to run after each change. Slot 1 asked for no
    // culling and wins over slot 0 until it is released.
    vapor().Update(Clear(), Still());
    EXPECT_FALSE(vapor().GetCullFlag());
    vapor().ReleaseVapor(&b);
    vapor().Update(Clear(), Still());
    EXPECT_TRUE(vapor().GetCullFlag());
}

TEST_F(VaporManager, AllRibbonsAreOneAdditiveDrawAndNothingIsDrawnWithoutVisiblePoints) {
    // Draw needs these two singletons and the fixture does not know them, so this test creates
    // them and destroys them itself at the end.
    new clRenderState();
    new clMatrixStack();
    {
        ScopedGLCallRecorder gl;
        vapor().Draw();
        EXPECT_EQ(gl->count("glDrawArrays"), 0);
    }
    std::vector<clVaporHandle> handles;
    for (int i = 0; i < 3; ++i) {
        handles.push_back(vapor().CreateVapor(100, nullptr, false));
        for (int k = 0; k < 4; ++k) {
            clMatrix44f const frame = FrameAt(static_cast<float>(i), 0, static_cast<float>(k));
            handles.back().AddData(0.5f, frame, frame, 0, {}, 1.0f, 0.0f, 0.5f);
        }
    }
    {
        // Each recorder lives in its own block, so the count covers the one Draw call made while
        // it exists.
        ScopedGLCallRecorder gl;
        vapor().Draw();
        EXPECT_EQ(gl->count("glDrawArrays"), 1);
        EXPECT_TRUE(NeverBindsMinusOne(*gl)) << "no texture loaded: untextured, never name -1";
        EXPECT_EQ(LastBefore(*gl, "glBlendFunc", "glDrawArrays"), GLCall("glBlendFunc", GL_SRC_ALPHA, GL_ONE));
        EXPECT_EQ(LastBefore(*gl, "glBlendEquation", "glDrawArrays"), GLCall("glBlendEquation", GL_FUNC_ADD));
    }
    handles[1].SetDrawFlag(false);
    // One ribbon is hidden by its own flag; the other two still have visible points, so it takes
    // the manager's switch to bring the draw count to 0.
    vapor().SetDrawEnable(false);
    ScopedGLCallRecorder gl;
    vapor().Draw();
    EXPECT_EQ(gl->count("glDrawArrays"), 0);
    teSingleton<clMatrixStack>::destroyInstance();
    teSingleton<clRenderState>::destroyInstance();
}

// A display whose body carries vapour nodes at the wing tips (x = +-3, y = 2, z = -4).
class clWingDisp : public clBareCarDisp {
public:
    explicit clWingDisp(bool left, bool right) {
        for (int k = 0; k < 2; ++k) {
            // A side that is not wanted keeps a null pointer, which GetVaporNode hands on as a
            // model without that node.
            if (!(k == 0 ? left : right)) continue;
            m_nodes[k] = std::make_unique<clDrawNode>(nullptr, nullptr, MDLNode(), false);
            clMatrix44f& m = *m_nodes[k]->getMatrix();
            m[12] = k == 0 ? 3.0f : -3.0f;
            m[13] = 2.0f;
            m[14] = -4.0f;
        }
    }
    clDrawNode* GetVaporNode(emVaporID id) const override { return id == 0 || id == 1 ? m_nodes[id].get() : nullptr; }

private:
    // The display owns the nodes. The car part reads their positions on each update, so the tests
    // declare the display before the car and it is destroyed after it.
    std::unique_ptr<clDrawNode> m_nodes[2];
};

class CarVapor : public VaporManager {
protected:
    std::unique_ptr<clCarVapor> Make(clCarDispInterface const* display) {
        clCarEffectData const data{clCarConstructParam()};
        return std::make_unique<clCarVapor>(data, display, false);
    }
    // Parameters for a car standing at z with the given vapour level. The nodes sit 4 behind the
    // car's origin, so their world z is z - 4.
    static clCarEffect::stUpdateParam At(float z, float level) {
        clCarEffect::stUpdateParam param;
        param.matrix[14] = z;
        param.effectInfo.fVapor = level;
        return param;
    }
    // Counts live records, two for each cross-section. A handle without a ribbon gives 0, because
    // the loop condition tests the pointer before using it.
    static int Written(clVaporHandle const& handle) {
        clVapor const* const ribbon = vapor().Find(handle);
        int written = 0;
        for (int slot = 0; ribbon != nullptr && slot < ribbon->GetCapacity(); ++slot) written += ribbon->GetPoint(slot).live;
        return written;
    }
};

TEST_F(CarVapor, TheFirstFrameResetsTheNodesAndAMoveOf4Point4AddsTwoCrossSectionsAndKeeps1Point4) {
    clWingDisp const wing(true, true);
    std::unique_ptr<clCarVapor> car = Make(&wing);
    ASSERT_TRUE(car->HasNodes());
    car->Update(At(0.0f, 0.8f));
    EXPECT_EQ(Written(car->GetHandle(0)), 0) << "the node points were 100000 below";
    EXPECT_FLOAT_EQ(car->GetLastNodePoint(0).x, 3.0f);
    EXPECT_FLOAT_EQ(car->GetLastNodePoint(0).z, -4.0f);
    // From -4 to 0.4 is a move of 4.4, which holds two steps of 1.5. The alpha falls along the
    // move from a0 = 0.4 to 0: 0.2 after the first step and 0 after the second.
    car->Update(At(4.4f, 0.8f));
    for (int k = 0; k < 2; ++k) {
        clVapor const& ribbon = *vapor().Find(car->GetHandle(k));
        EXPECT_EQ(Written(car->GetHandle(k)), 4) << k;
        EXPECT_NEAR(ribbon.GetPoint(0).alpha, 0.2f, 1e-6f) << "a0 / 2 with a0 half the level";
        EXPECT_NEAR(ribbon.GetPoint(2).alpha, 0.0f, 1e-6f);
        EXPECT_NEAR(ribbon.GetPoint(0).baseAlpha, 0.4f, 1e-6f);
        EXPECT_NEAR(ribbon.GetPoint(2).position.z, -4.0f + 3.0f, 1e-4f) << "at 1.5 and 3.0";
        // The point stops on the last cross-section and not at the node, so the 1.4 left over
        // counts towards the next frame and the spacing stays 1.5 across frames.
        EXPECT_NEAR(car->GetLastNodePoint(k).z, -1.0f, 1e-4f) << "1.4 kept for the next frame";
    }
    EXPECT_NEAR(car->GetTwistAngle(0), 0.12f, 1e-6f) << "0.06 a cross-section while continuous";
}

TEST_F(CarVapor, AMoveOfThousandsOfUnitsWritesOnlyThePairsTheRingKeeps) {
    clWingDisp const wing(true, true);
    std::unique_ptr<clCarVapor> car = Make(&wing);
    car->Update(At(0.0f, 1.0f));
    car->Update(At(4000.0f, 1.0f));
    clVapor const& ribbon = *vapor().Find(car->GetHandle(0));
    // 4000 / 1.5 gives 2666 whole steps, but a ring of 100 records holds 50 pairs. Writing exactly
    // those brings the index round to 0.
    EXPECT_EQ(ribbon.GetWriteIndex(), 0) << "fifty pairs, not 2666";
    EXPECT_NEAR(car->GetLastNodePoint(0).z, -4.0f + 2666 * 1.5f, 0.05f) << "the walk still ends on the last step";
    EXPECT_NEAR(ribbon.GetPoint(98).position.z, car->GetLastNodePoint(0).z, 1e-3f) << "the newest pair";
    EXPECT_NEAR(ribbon.GetPoint(98).alpha, 0.0f, 1e-4f);
    // Slot 2 is pair 1 and slot 98 is pair 49, so they lie 48 steps apart. Slots 0 and 1 are left
    // out because they are the next to be written and have been cleared.
    EXPECT_NEAR(ribbon.GetPoint(2).position.z, ribbon.GetPoint(98).position.z - 48 * 1.5f, 0.01f);
    // The twist counts the steps that were not written as well, so the ribbon's angle does not
    // depend on how many pairs the ring could take.
    EXPECT_NEAR(car->GetTwistAngle(0), 2666 * 0.06f, 0.01f);
}

TEST_F(CarVapor, AModelWithoutVaporNodeOneNeverAddsAndAFrameWithoutVaporKeepsTheNodePoints) {
    clWingDisp const leftOnly(true, false);
    std::unique_ptr<clCarVapor> car = Make(&leftOnly);
    EXPECT_FALSE(car->HasNodes());
    for (int f = 0; f < 4; ++f) car->Update(At(3.0f * static_cast<float>(f), 1.0f));
    EXPECT_EQ(Written(car->GetHandle(0)) + Written(car->GetHandle(1)), 0);
    clWingDisp const wing(true, true);
    std::unique_ptr<clCarVapor> other = Make(&wing);
    // At level 0 the points still move along, so the frame with vapour that follows measures 3
    // from here, two steps, and not the distance from a far-off starting point.
    other->Update(At(50.0f, 0.0f));
    EXPECT_FLOAT_EQ(other->GetLastNodePoint(1).z, 46.0f) << "no vapour: the points follow the nodes";
    // The counter is shared, so this also shows that the four updates of the car without a second
    // node did not advance it.
    EXPECT_EQ(clCarVapor::ChangeCount(), 0);
    other->Update(At(53.0f, 1.0f));
    EXPECT_EQ(Written(other->GetHandle(1)), 4) << "the trail starts where the node was";
}

TEST_F(CarVapor, AfterLongVapourTheTrailTurnsIntermittentAndTheHiddenPhaseKeepsTheNodePoints) {
    clWingDisp const wing(true, true);
    std::unique_ptr<clCarVapor> car = Make(&wing);
    float z = 0.0f;
    int frame = 0;
    // Each move of 2 is longer than a step, so the car lays at least one cross-section in each
    // visible frame. The 110th update is still continuous and the one after it is the first
    // intermittent one.
    for (; frame < 110; ++frame) car->Update(At(z += 2.0f, 1.0f));
    EXPECT_FALSE(car->IsIntermittent());
    car->Update(At(z += 2.0f, 1.0f));
    ++frame;
    EXPECT_TRUE(car->IsIntermittent()) << "past 110 shared frames";
    // Run into the hidden part of the cycle.
    while (clCarVapor::VisibleCount() <= car->GetVisibleFrames()) car->Update(At(z += 2.0f, 1.0f));
    // The loop above stops at the first update whose shared count lies past the visible part, so
    // the two updates below both fall into the hidden part. Together they move the car by 4,
    // enough for two cross-sections if anything were added.
    clVector3f const kept = car->GetLastNodePoint(0);
    int const before = vapor().Find(car->GetHandle(0))->GetWriteIndex();
    car->Update(At(z += 2.0f, 1.0f));
    car->Update(At(z += 2.0f, 1.0f));
    EXPECT_EQ(car->GetLastNodePoint(0).z, kept.z) << "hidden: the node point stays";
    EXPECT_EQ(vapor().Find(car->GetHandle(0))->GetWriteIndex(), before) << "and nothing is added";
}

TEST_F(CarVapor, ACarBeyondTheSixteenRibbonsHasEmptyHandlesWhileItsCountersRun) {
    clWingDisp const wing(true, true);
    std::vector<std::unique_ptr<clCarVapor>> cars;
    // Two ribbons for each car, so eight cars take all 16 slots.
    for (int i = 0; i < 8; ++i) cars.push_back(Make(&wing));
    std::unique_ptr<clCarVapor> late = Make(&wing);
    EXPECT_TRUE(late->GetHandle(0).IsEmpty());
    EXPECT_TRUE(late->GetHandle(1).IsEmpty());
    late->Update(At(0.0f, 1.0f));
    late->Update(At(3.0f, 1.0f));
    // The count goes up by one for each update although the car has no ribbon, which keeps the
    // cycle going for the cars that share it.
    EXPECT_EQ(clCarVapor::VisibleCount(), 2);
    EXPECT_EQ(clCarVapor::ChangeCount(), 2);
    cars[0].reset();
    EXPECT_EQ(vapor().GetRibbon(0), nullptr) << "a car releases its ribbons";
    EXPECT_EQ(vapor().GetRibbon(1), nullptr);
    teSingleton<clEffectManager>::destroyInstance();
    cars.clear();  // without a manager nothing is released
    // The remaining car, late, is destroyed at the end of the test and so meets this new manager
    // with its empty handles before TearDown removes it.
    new clEffectManager(LONDON);
}

}  // namespace
