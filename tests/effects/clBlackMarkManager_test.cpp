// Tyre and nitro marks: the strips' rings, the manager's entries and handles, the shared strip
// each kind is drawn as, and the car part that feeds one strip per wheel.
#include "effects/clBlackMarkManager.h"

#include "system/clPerformanceMonitor.h"
#include "effects/clCarBlackMark.h"
#include "effects/clCarEffectData.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "effects/clStripVertices.h"
#include "game/clCarConstructParam.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Passed only to build the effect manager; no expectation below reads the course.
enGameCourseId const CHICAGO = static_cast<enGameCourseId>(1);

// A car facing +z: its sideways axis is x.
clMatrix44f Car() { return clMatrix44f::Identity(); }

// A point on the car's centre line. With the identity matrix from Car, the pair laid there has its
// left vertex at x = 1 and its right one at x = -1.
clVector3f At(float z) { return {0.0f, 0.0f, z}; }

// The last call of that name before the first call named `before`; "" when none.
std::string LastBefore(RecordingGLStateCalls const& gl, std::string const& name, std::string const& before) {
    std::string last;
    for (std::string const& call : gl.calls()) {
        // The added parenthesis makes this a match on the whole function name, so a longer name
        // with the same beginning is not taken for it. When the named call does not occur at all,
        // the scan runs to the end of the recording.
        if (call.rfind(before + "(", 0) == 0) break;
        if (call.rfind(name + "(", 0) == 0) last = call;
    }
    return last;
}

// The alphas of the pairs from the newest back, one entry a pair (its left vertex).
std::vector<float> PairAlphas(clBlackMark const& mark, int pairs) {
    std::vector<float> alphas;
    // The head is the next place to be written, so the newest pair's left vertex lies two before
    // it: with a head of 6 the loop reads vertices 4, 2 and 0. Callers ask for no more pairs than
    // were written since the ring last stood at 0, which keeps the index from going negative.
    for (int p = 0; p < pairs; ++p) alphas.push_back(mark.GetVertex(mark.GetHead() - 2 - 2 * p).alpha);
    return alphas;
}

// The axis is used at its own length, not normalised: a centre of x = 10 with an axis of 2 gives
// 12 on the left and 8 on the right. The pair is also lifted 0.3 over the point, from y = 1.0 to
// 1.3.
TEST(BlackMark, APairSpansTheSidewaysAxisAboveThePointAndAMarkFadesInFromItsFirstPair) {
    clBlackMark mark(100);
    clMatrix44f car = Car();
    car[0] = 2.0f;  // the sideways axis, two units long
    mark.AddData(0.8f, {10.0f, 1.0f, 5.0f}, car, BLACK_MARK_TYRE);
    clBlackMark::stVertexData const& left = mark.GetVertex(0);
    clBlackMark::stVertexData const& right = mark.GetVertex(1);
    EXPECT_FLOAT_EQ(left.position.x, 12.0f);
    EXPECT_FLOAT_EQ(right.position.x, 8.0f);
    EXPECT_FLOAT_EQ(left.position.y, 1.3f);
    EXPECT_EQ(left.u, 0.0f);
    EXPECT_EQ(right.u, 1.0f);
    EXPECT_EQ(left.v, clBlackMark::TREAD_V);
    EXPECT_EQ(left.alpha, 0.0f) << "the first pair of a mark is invisible";
    // One unit further on, and still the same mark, since no level of zero came between. Its pair
    // goes to vertices 2 and 3.
    mark.AddData(0.8f, {10.0f, 1.0f, 6.0f}, car, BLACK_MARK_TYRE);
    EXPECT_EQ(mark.GetVertex(2).alpha, 0.8f) << "the second carries the level";
    EXPECT_EQ(mark.GetVertex(3).alpha, 0.8f);
}

// Each case feeds its levels one by one to a fresh strip. Every pair written moves the head by two
// vertices, so the head tells how many of the levels were laid and how many were ignored.
TEST(BlackMark, TheLevelSequenceStartsExtendsAndEndsMarks) {
    struct stCase {
        std::vector<float> levels;
        int head;                   // vertices written
        std::vector<float> alphas;  // newest pair first
        bool ended;
    };
    // In the last case the levels 0.5, 0.7, 0, 0.9, 0.6 are stored as 0, 0.7, 0, 0, 0.6. The 0.9
    // opens a new mark and so becomes 0; two invisible pairs then lie between the marks, and no
    // visible surface joins them.
    stCase const cases[] = {
        {{0.0f, -1.0f}, 0, {}, true},                            // nothing to end: nothing written
        {{0.5f}, 2, {0.0f}, false},                              // a mark starts invisible
        {{0.5f, 0.7f, 0.0f}, 6, {0.0f, 0.7f, 0.0f}, true},      // level 0 writes an invisible pair, ends
        {{0.5f, 0.7f, 0.0f, 0.0f}, 6, {0.0f, 0.7f, 0.0f}, true},  // a further 0 writes nothing
        {{0.5f, 0.7f, 0.0f, 0.9f, 0.6f}, 10, {0.6f, 0.0f, 0.0f, 0.7f, 0.0f}, false},  // a new mark fades in again
    };
    for (stCase const& c : cases) {
        clBlackMark mark(100);
        float z = 0.0f;
        // The increment inside the argument puts each pair one unit beyond the last.
        for (float level : c.levels) mark.AddData(level, At(z += 1.0f), Car(), BLACK_MARK_TYRE);
        EXPECT_EQ(mark.GetHead(), c.head) << c.levels.size();
        EXPECT_EQ(PairAlphas(mark, static_cast<int>(c.alphas.size())), c.alphas) << c.levels.size();
        EXPECT_EQ(mark.IsEnded(), c.ended) << c.levels.size();
    }
}

TEST(BlackMark, AStripOfAHundredHoldsFiftyPairsAndTheFiftyFirstOverwritesTheOldest) {
    clBlackMark mark(100);
    // Fifty pairs of two vertices fill all 100 places, so the head wraps from 100 back to 0.
    for (int i = 0; i < 50; ++i) mark.AddData(1.0f, At(static_cast<float>(i)), Car(), BLACK_MARK_TYRE);
    EXPECT_EQ(mark.GetHead(), 0);
    EXPECT_EQ(mark.GetVertex(0).position.z, 0.0f);
    // This pair was also the first of its mark, and so invisible from the start. The change of
    // vertex 2 from 1 to 0 after the next write is what shows that the oldest pair gets cleared.
    EXPECT_EQ(mark.GetVertex(0).alpha, 0.0f) << "the oldest pair, next to go, is invisible";
    EXPECT_EQ(mark.GetVertex(2).alpha, 1.0f);
    // The 51st pair takes vertices 0 and 1, which makes the pair at 2 and 3 the oldest. Clearing
    // it lets the tail of the mark fade out instead of ending in a hard edge.
    mark.AddData(1.0f, At(50.0f), Car(), BLACK_MARK_TYRE);
    EXPECT_EQ(mark.GetVertex(0).position.z, 50.0f);
    EXPECT_EQ(mark.GetVertex(1).position.z, 50.0f);
    EXPECT_EQ(mark.GetVertex(2).alpha, 0.0f) << "the new oldest pair";
    EXPECT_EQ(mark.GetVertex(4).alpha, 1.0f);
}

TEST(BlackMark, AStripTooSmallForAPairTakesNothingAndDrawsNothing) {
    for (int capacity : {-3, 0, 1}) {
        clBlackMark mark(capacity);
        mark.AddData(1.0f, At(1.0f), Car(), BLACK_MARK_TYRE);
        // A second pair is needed for the check to mean anything: the first pair of a mark is
        // invisible even on a strip with room for it.
        mark.AddData(1.0f, At(2.0f), Car(), BLACK_MARK_TYRE);
        clStripVertices strip;
        EXPECT_FALSE(mark.AppendTo(strip)) << capacity;
        EXPECT_TRUE(strip.Empty());
    }
}

// The strip a mark appends: invisible joins at both ends around its visible run.
TEST(BlackMark, TheAppendedRunHasInvisibleJoinsAndStartsOnAnEvenPlace) {
    // Four pairs leave alphas of 0, 0.5, 0.5, 0.5 and the head at 8, so most of the ring is still
    // unwritten.
    clBlackMark mark(100);
    for (int i = 0; i < 4; ++i) mark.AddData(0.5f, At(static_cast<float>(i)), Car(), BLACK_MARK_TYRE);
    clStripVertices strip;
    strip.Add({});  // something before: an odd count
    ASSERT_TRUE(mark.AppendTo(strip));
    // The pad, two joins, the body (three visible pairs and the first, invisible one, then two
    // pairs beyond it) and two closing vertices.
    EXPECT_EQ(strip.Size(), 1u + 1u + 2u + 10u + 2u) << "the unwritten rest of the ring is left out";
    // Place 1 is the pad after the one vertex already there, places 2 and 3 are the joins, and the
    // body begins at 4. Triangles in a strip alternate their winding, so an even start gives every
    // mark the same orientation whatever was added before it.
    EXPECT_EQ(strip[1].a, 0.0f);
    EXPECT_EQ(strip[2].a, 0.0f);
    EXPECT_EQ(strip[3].a, 0.0f);
    EXPECT_EQ(strip[3].z, 3.0f) << "the join's last vertex is the newest";
    // Marks share one strip, so the triangles leading from this mark to the next must have no
    // alpha at this end either.
    EXPECT_EQ(strip[strip.Size() - 1].a, 0.0f);
    EXPECT_EQ(strip[strip.Size() - 2].a, 0.0f);
    float visible = 0.0f;
    for (std::size_t i = 0; i < strip.Size(); ++i) visible = std::max(visible, strip[i].a);
    EXPECT_EQ(visible, 0.5f);
    // One edge has u = 0 and the other u = 1, so the sum is 1 only when the two vertices are
    // opposite edges.
    EXPECT_EQ(strip[4].u + strip[5].u, 1.0f) << "the body's pairs go right then left edge";
}

// The managers are singletons that register themselves when constructed, which is why SetUp can
// drop the pointer from new and TearDown destroys them through teSingleton.
class BlackMarkManager : public ::testing::Test {
protected:
    void SetUp() override { new clEffectManager(CHICAGO); }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
    }
    static clBlackMarkManager& marks() { return clEffectManager::getInstance()->GetBlackMarkManager(); }
};

// The entries form one table: tyre strips at 0 to 31, nitro strips at 32 to 63. A handle's slot
// counts within its own kind, so nitro slot 3 is entry 35 for GetStrip.
TEST_F(BlackMarkManager, EachKindHasItsOwnThirtyTwoStripsAndTheThirtyThirdIsEmpty) {
    std::vector<clBlackMarkHandle> tyres;
    for (int i = 0; i < 32; ++i) {
        tyres.push_back(marks().CreateBlackMark(100));
        EXPECT_EQ(tyres.back().Get().slot, i);
    }
    clBlackMarkHandle const extra = marks().CreateBlackMark(100);
    EXPECT_TRUE(extra.IsEmpty());
    EXPECT_FALSE(marks().IsLive(extra));
    extra.AddData(1.0f, At(1.0f), Car());  // does nothing, breaks nothing
    for (int i = 0; i < 32; ++i) {
        clNitroBlackMarkHandle const nitro = marks().CreateNitroBlackMark(100);
        ASSERT_FALSE(nitro.IsEmpty()) << i;
        EXPECT_EQ(nitro.Get().slot, i) << "nitro slots count from 0";
        EXPECT_EQ(marks().GetStrip(32 + i), marks().Find(nitro));
    }
    EXPECT_TRUE(marks().CreateNitroBlackMark(100).IsEmpty());
    // With all 32 taken, slot 5 becomes the only free tyre entry, so the next strip has to land
    // there. The old handle must then reach neither that strip nor its release.
    marks().ReleaseBlackMark(&tyres[5]);
    EXPECT_FALSE(marks().IsLive(tyres[5]));
    clBlackMarkHandle const again = marks().CreateBlackMark(100);
    EXPECT_EQ(again.Get().slot, 5) << "the freed entry is reused";
    marks().ReleaseBlackMark(&tyres[5]);
    EXPECT_TRUE(marks().IsLive(again)) << "a stale handle releases nothing";
    tyres[5].AddData(1.0f, At(1.0f), Car());
    tyres[5].AddData(1.0f, At(2.0f), Car());
    // Had the two calls above got through, the head would stand at 4.
    EXPECT_EQ(marks().Find(again)->GetHead(), 0) << "nor writes into the new strip";
}

// Vertex 2 belongs to the second pair, the first one to carry the level. From 0.1 the nitro alpha
// goes to 0.07, 0.04 and 0.01; the next step would give -0.02 and is held at 0.
TEST_F(BlackMarkManager, NitroMarksFadeByThreeHundredthsAFrameToZeroAndTyreMarksKeepTheirAlpha) {
    clBlackMarkHandle const tyre = marks().CreateBlackMark(100);
    clNitroBlackMarkHandle const nitro = marks().CreateNitroBlackMark(100);
    for (float z : {1.0f, 2.0f}) {
        tyre.AddData(0.1f, At(z), Car());
        nitro.AddData(0.1f, At(z), Car());
    }
    std::vector<float> nitroAlpha;
    for (int frame = 0; frame < 5; ++frame) {
        marks().Update();
        nitroAlpha.push_back(marks().Find(nitro)->GetVertex(2).alpha);
        EXPECT_EQ(marks().Find(tyre)->GetVertex(2).alpha, 0.1f) << frame;
    }
    // Repeated subtraction rounds, so these three are compared with a tolerance, while the held
    // zero below is exact.
    EXPECT_NEAR(nitroAlpha[0], 0.07f, 1e-6f);
    EXPECT_NEAR(nitroAlpha[1], 0.04f, 1e-6f);
    EXPECT_NEAR(nitroAlpha[2], 0.01f, 1e-6f);
    EXPECT_EQ(nitroAlpha[3], 0.0f);
    EXPECT_EQ(nitroAlpha[4], 0.0f);
}

TEST_F(BlackMarkManager, HandlesDoNothingWithoutAnEffectManager) {
    clBlackMarkHandle const tyre = marks().CreateBlackMark(100);
    // Taken only to show that the strip existed. The pointer dangles once the manager is destroyed
    // and must not be dereferenced after that.
    clBlackMark* const strip = marks().Find(tyre);
    ASSERT_NE(strip, nullptr);
    teSingleton<clEffectManager>::destroyInstance();
    // The strip went with its manager; the handle must not reach for it.
    tyre.AddData(1.0f, At(1.0f), Car());
    tyre.SetDrawFlag(false);
    (void)strip;  // under the address sanitizer a touch of it would fail the test
    // Gives TearDown a manager to destroy again.
    new clEffectManager(CHICAGO);
}

// Drawing through a recording call table: which strips reach the draw and how many draws.
class BlackMarkDraw : public BlackMarkManager {
protected:
    // The base goes first here and last in TearDown, so the effect manager outlives the render
    // state, matrix stack and monitor built after it.
    void SetUp() override {
        BlackMarkManager::SetUp();
        new clRenderState();
        new clMatrixStack();
        new clPerformanceMonitor();
    }
    void TearDown() override {
        teSingleton<clPerformanceMonitor>::destroyInstance();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
        BlackMarkManager::TearDown();
    }
    static float StripCount() {
        return clPerformanceMonitor::getInstance()->Count(clPerformanceMonitor::COUNT_BLACK_MARK_STRIPS);
    }
    // Three pairs store alphas of 0, level, level: vertices 2 and 4 carry the level, which is the
    // least that gives a visible stretch between two pairs.
    static void Lay(clBlackMarkHandle const& h, float level) {
        for (float z : {1.0f, 2.0f, 3.0f}) h.AddData(level, At(z), Car());
    }
};

TEST_F(BlackMarkDraw, EachKindIsOneReverseSubtractDrawAndEveryDrawnStripCountsOnce) {
    std::vector<clBlackMarkHandle> tyres;
    for (int i = 0; i < 5; ++i) {
        tyres.push_back(marks().CreateBlackMark(100));
        Lay(tyres.back(), 0.5f);
    }
    clNitroBlackMarkHandle const nitro = marks().CreateNitroBlackMark(100);
    for (float z : {1.0f, 2.0f, 3.0f}) nitro.AddData(0.5f, At(z), Car());
    clBlackMarkHandle const invisible = marks().CreateBlackMark(100);
    invisible.AddData(0.5f, At(1.0f), Car());  // one pair: invisible
    // Installed after the marks are laid, so the recording holds the calls of Draw alone.
    ScopedGLCallRecorder gl;
    marks().Draw();
    EXPECT_EQ(gl->count("glDrawArrays"), 2) << "one draw a kind";
    EXPECT_EQ(gl->named("glDrawArrays")[0].rfind("glDrawArrays(5, 0, ", 0), 0u) << "a triangle strip";
    // Reverse subtract with these factors gives destination minus source times alpha, which
    // darkens the road: 0.6 under a mark of 0.4 at alpha 0.5 becomes 0.4. An alpha of 0 leaves the
    // road as it was, so the joins do not show.
    EXPECT_EQ(LastBefore(*gl, "glBlendEquation", "glDrawArrays"), GLCall("glBlendEquation", GL_FUNC_REVERSE_SUBTRACT));
    EXPECT_EQ(LastBefore(*gl, "glBlendFunc", "glDrawArrays"), GLCall("glBlendFunc", GL_SRC_ALPHA, GL_ONE));
    EXPECT_EQ(StripCount(), 6.0f) << "five tyre strips and one nitro strip; the invisible one is not counted";
    for (std::string const& call : gl->named("glBindTexture")) {
        EXPECT_EQ(call.find("4294967295"), std::string::npos) << "no texture loaded: drawn untextured, never name -1";
    }
}

TEST_F(BlackMarkDraw, HiddenAndInvisibleStripsDrawNothingAndAHiddenStripKeepsItsData) {
    clBlackMarkHandle const tyre = marks().CreateBlackMark(100);
    Lay(tyre, 0.5f);
    tyre.SetDrawFlag(false);
    {
        // The block ends this recorder before the next one starts, which keeps the two draw counts
        // apart.
        ScopedGLCallRecorder gl;
        marks().Draw();
        EXPECT_EQ(gl->count("glDrawArrays"), 0);
    }
    EXPECT_EQ(StripCount(), 0.0f);
    EXPECT_EQ(marks().Find(tyre)->GetVertex(4).alpha, 0.5f) << "hidden, not changed";
    tyre.SetDrawFlag(true);
    ScopedGLCallRecorder gl;
    marks().Draw();
    EXPECT_EQ(gl->count("glDrawArrays"), 1);
    // The first Draw added nothing to the count, so the single strip of the second makes it 1.
    EXPECT_EQ(StripCount(), 1.0f);
}

// The table takes ids 0 to 19. Ids 20, -1 and 100 are dropped when added, and reading 20 or -1
// gives 0.
TEST(PerformanceMonitor, AddCountCountsTheFrameAndIgnoresIdsOutsideTheTable) {
    clPerformanceMonitor monitor;
    for (int id : {14, 14, 0, 19, 20, -1, 100}) monitor.addCount(id);
    EXPECT_EQ(monitor.Count(14), 2.0f);
    EXPECT_EQ(monitor.Count(0), 1.0f);
    EXPECT_EQ(monitor.Count(19), 1.0f);
    EXPECT_EQ(monitor.Count(20), 0.0f);
    EXPECT_EQ(monitor.Count(-1), 0.0f);
    // The monitor registered itself but lives on the stack. The pointer is cleared by hand so that
    // it does not dangle into later tests.
    teSingleton<clPerformanceMonitor>::sm_instance = nullptr;
}

// The car part: one strip of each kind per wheel, the wheel's level at its contact point.
class CarBlackMark : public BlackMarkManager {
protected:
    // The car claims its strips on construction, one tyre and one nitro strip per wheel, so the
    // order of the calls to Make decides which entries each car holds.
    std::unique_ptr<clCarBlackMark> Make() {
        clCarEffectData const data{clCarConstructParam()};
        return std::make_unique<clCarBlackMark>(data);
    }
};

TEST_F(CarBlackMark, EachWheelFeedsItsOwnStripAndALevelOfZeroLeavesTheOthers) {
    std::unique_ptr<clCarBlackMark> car = Make();
    clCarEffect::stUpdateParam param;
    for (int wheel = 0; wheel < 4; ++wheel) {
        // A different x for each wheel shows up any mix-up between wheels and strips.
        param.effectInfo.vContact[wheel][0] = 10.0f * static_cast<float>(wheel);
        param.effectInfo.SetTyreMarkLevel(wheel, wheel == 1 ? 0.0f : 0.6f);
    }
    car->Update(param);
    // The first update lays the invisible pair and the second the one with the level, so a fed
    // strip ends with its head at 4.
    car->Update(param);
    for (int wheel = 0; wheel < 4; ++wheel) {
        clBlackMark const* const strip = marks().Find(car->GetMarkHandle(wheel));
        ASSERT_NE(strip, nullptr) << wheel;
        EXPECT_EQ(strip->GetHead(), wheel == 1 ? 0 : 4) << wheel;
        EXPECT_EQ(strip->GetVertex(2).alpha, wheel == 1 ? 0.0f : 0.6f) << wheel;
        // The left vertex lies one unit beside the contact point, so wheel 3 gives 31. Wheel 1
        // wrote nothing and its vertex still holds the initial 0.
        EXPECT_FLOAT_EQ(strip->GetVertex(2).position.x, wheel == 1 ? 0.0f : 10.0f * static_cast<float>(wheel) + 1.0f);
        EXPECT_EQ(marks().Find(car->GetNitroMarkHandle(wheel))->GetHead(), 0) << "nothing lays nitro marks";
    }
}

TEST_F(CarBlackMark, ACarReleasesItsStripsAndALaterCarBeyondTheCapGetsNone) {
    std::vector<std::unique_ptr<clCarBlackMark>> cars;
    // Eight cars with four wheels take all 32 strips of each kind, leaving none for a ninth.
    for (int i = 0; i < 8; ++i) cars.push_back(Make());
    for (int entry = 0; entry < 64; ++entry) EXPECT_NE(marks().GetStrip(entry), nullptr) << entry;
    std::unique_ptr<clCarBlackMark> ninth = Make();
    for (int wheel = 0; wheel < 4; ++wheel) EXPECT_TRUE(ninth->GetMarkHandle(wheel).IsEmpty());
    clCarEffect::stUpdateParam param;
    param.effectInfo.SetTyreMarkLevel(0, 1.0f);
    ninth->Update(param);  // lays nothing
    ninth->Update(param);
    // A strip that was not fed has no open mark. Had the ninth car's two updates reached it, the
    // mark would still be running.
    EXPECT_TRUE(marks().Find(cars[0]->GetMarkHandle(0))->IsEnded()) << "the earlier cars are untouched";
    cars[3].reset();
    // Car 3 holds tyre entries 12 to 15, from 3 x 4, and nitro entries 44 to 47, 32 further on.
    // Entry 16 is the first of car 4 and has to stay.
    for (int entry : {12, 13, 14, 15, 44, 45, 46, 47}) EXPECT_EQ(marks().GetStrip(entry), nullptr) << entry;
    EXPECT_NE(marks().GetStrip(16), nullptr);
}

TEST_F(CarBlackMark, ACarBuiltOrGoneWithoutAnEffectManagerOwnsAndReleasesNothing) {
    std::unique_ptr<clCarBlackMark> car = Make();
    teSingleton<clEffectManager>::destroyInstance();
    car.reset();  // its strips ended with the manager
    std::unique_ptr<clCarBlackMark> orphan = Make();
    for (int wheel = 0; wheel < 4; ++wheel) EXPECT_TRUE(orphan->GetMarkHandle(wheel).IsEmpty());
    clCarEffect::stUpdateParam param;
    param.effectInfo.SetTyreMarkLevel(0, 1.0f);
    orphan->Update(param);
    new clEffectManager(CHICAGO);
    // A car built without a manager does not claim strips later: its handles stay empty after a
    // manager appears, and all 64 entries remain free.
    orphan->Update(param);
    for (int entry = 0; entry < 64; ++entry) EXPECT_EQ(marks().GetStrip(entry), nullptr) << entry;
}

}  // namespace
