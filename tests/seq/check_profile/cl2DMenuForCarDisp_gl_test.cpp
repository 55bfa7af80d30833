// The profile's ring of eight cars drawn under Xvfb on the sample cars: the driven cars stand lit
// with their floor mirror while the others show only as dim flipped copies; a longer-lived owner's
// light table and shadow manager outlive a profile and then a continue display; the draw time of
// the ring is printed for the closing note.
#include "seq/check_profile/cl2DMenuForCarDisp.h"

#include "effects/clCarDisp2.h"
#include "seq/check_profile/clCarModel.h"
#include "seq/continue/cl2DMenuForCarDisp.h"
#include "seq/MenuCarDispFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>

namespace {

using nsProfile::cl2DMenuForCarDisp;
using nsProfile::stProfileCarParam;
using namespace nsMenuCarTest;

// Draws the ring offscreen and judges it by comparing pictures pixel by pixel around each car, and
// by reading the cars' state directly. The same view goes into the ring's constructor and into the
// projection that finds a car on the picture, so the probes land where the cars are drawn. Tests
// that draw run Frame first, so Update has seen the current flags before Draw. The last two tests
// watch which singletons are alive before, during and after a ring's lifetime.
stProfileCarParam RingView() {
    stProfileCarParam param;
    param.eye = {0.0f, 90.0f, -230.0f};
    param.target = {0.0f, 0.0f, 0.0f};
    param.height = 0.0f;
    return param;
}

constexpr float RADIUS = 80.0f;
// Both ends are included in the loops, so the square is 13 x 13 = 169 pixels; the threshold of 20
// changed pixels is read against that.
constexpr int PROBE = 6;  // half size of the probe square, pixels

class ProfileRingDisp : public MenuCarDispTest {
protected:
    static void Frame(cl2DMenuForCarDisp& ring) {
        for (int i = 0; i < cl2DMenuForCarDisp::CARS; ++i) ring.Car(i).Update();
    }
    // Pixels of the probe square around car index i's place that differ between two pictures.
    static int ChangedAround(RgbaImage const& a, RgbaImage const& b, std::pair<float, float> at) {
        int changed = 0;
        for (int y = static_cast<int>(at.second) - PROBE; y <= static_cast<int>(at.second) + PROBE; ++y) {
            for (int x = static_cast<int>(at.first) - PROBE; x <= static_cast<int>(at.first) + PROBE; ++x) {
                // Pixels off the picture are skipped before at() is called, so a probe that hangs
                // over an edge counts fewer pixels.
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                stRGBA const p = a.at(x, y);
                stRGBA const q = b.at(x, y);
                // The three channel differences are summed before the comparison and alpha is left
                // out: 5 + 4 + 3 = 12 does not count, 5 + 4 + 4 = 13 does.
                changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 12 ? 1 : 0;
            }
        }
        return changed;
    }
    static std::pair<float, float> CarPoint(cl2DMenuForCarDisp& ring, int i) {
        stProfileCarParam const view = RingView();
        return Project(ring.Car(i).m_position, view.eye, view.target, view.height, cl2DMenuForCarDisp::NEAR_CLIP);
    }
};

TEST_F(ProfileRingDisp, DrivenCarsStandLitAndTheOthersOnlyAsDimCopies) {
    cl2DMenuForCarDisp ring(RADIUS, RingView());
    // An empty draw gives the baseline that both later comparisons with the undriven ring rest on.
    RgbaImage const background = Picture([] {});
    Frame(ring);
    RgbaImage const none = Picture([&] { ring.Draw(); });
    // The set holds indices counted from 0, so index 0 is car 1.
    std::set<int> const driven = {0, 2, 5};  // cars 1, 3 and 6
    for (int const i : driven) {
        ring.Car(i).m_driven = true;
        ring.Car(i).m_shadow.SetDrawFlag(true);
        ring.Car(i).m_shadow.SetPolygonDraw(true);
    }
    // The flags were set by hand above; this update lets the cars take them in before the next
    // draw.
    Frame(ring);
    // The result is dropped: this first draw with driven cars keeps any one-time work out of the
    // figure measured below.
    Picture([&] { ring.Draw(); });
    Frame(ring);
    auto const start = std::chrono::steady_clock::now();
    RgbaImage const some = Picture([&] { ring.Draw(); });
    // The time spans the whole Picture call, not just ring.Draw, and is only printed; no check
    // depends on it.
    double const ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ FIGURE ] profile ring draw (8 cars, mirror and car pass, %d x %d): %.1f ms\n", W, H, ms);
    Save(none, "profile_ring_none_driven");
    Save(some, "profile_ring_cars_1_3_6_driven");

    for (int i = 0; i < cl2DMenuForCarDisp::CARS; ++i) {
        std::pair<float, float> const at = CarPoint(ring, i);
        // Keeps the probe clear of the left and right borders, where clipping would lower the
        // count.
        ASSERT_GT(at.first, PROBE);
        ASSERT_LT(at.first, W - PROBE);
        EXPECT_GT(ChangedAround(background, none, at), 20) << "car index " << i << ": its dim copy is seen";
        if (driven.count(i) != 0) {
            EXPECT_GT(ChangedAround(none, some, at), 20) << "car index " << i << " is driven: drawn lit";
        }
    }
    // Where no car is driven, the picture holds only the mirror pass laid in: brighter than the
    // background wherever a copy stands, never darker.
    long darker = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const p = none.at(x, y);
            stRGBA const q = background.at(x, y);
            // Six steps summed over the channels are tolerated: against a background sum of 300, a
            // pixel at 294 passes and one at 293 counts as darker.
            darker += p.r + p.g + p.b + 6 < q.r + q.g + q.b ? 1 : 0;
        }
    }
    EXPECT_EQ(0, darker);
}

TEST_F(ProfileRingDisp, OnlyTheFirstCarTurnsByItself) {
    cl2DMenuForCarDisp ring(RADIUS, RingView());
    std::array<float, 8> yaw{};
    for (int i = 0; i < 8; ++i) yaw[static_cast<std::size_t>(i)] = ring.Car(i).m_yaw;
    for (int frame = 0; frame < 10; ++frame) Frame(ring);
    // The start yaw was read before the first update, so ten updates at 0.003 radians add 0.03.
    EXPECT_NEAR(yaw[0] + 10 * 0.003f, ring.Car(0).m_yaw, 1e-5f);
    for (int i = 1; i < 8; ++i) EXPECT_FLOAT_EQ(yaw[static_cast<std::size_t>(i)], ring.Car(i).m_yaw) << i;
    EXPECT_NEAR(0.5235988f + 3.14159265f, yaw[0], 1e-5f) << "every car faces the parameter's yaw plus pi";
}

TEST_F(ProfileRingDisp, MenuLightControlPutsCar3InColour8OnEveryPlace) {
    // Set before the ring is built; the cars are read below without any update, so the choice has
    // to be made during construction.
    clConfig::getInstance()->MENU_LIGHT_CONTROL = true;
    cl2DMenuForCarDisp ring(RADIUS, RingView());
    for (int i = 0; i < 8; ++i) {
        clCarConstructParam const& shown = ring.Car(i).Car()->GetParam();
        EXPECT_EQ(3, static_cast<int>(shown.GetCarId())) << i;
        EXPECT_EQ(8, static_cast<int>(shown.GetColorId())) << i;
    }
}

TEST_F(ProfileRingDisp, ALongerLivedOwnersSingletonsOutliveAProfileAndThenAContinueDisplay) {
    // Both objects register themselves on construction: getInstance returns these same pointers
    // further down.
    clLightControl* const table = new clLightControl();
    clShadowManager* const shadows = new clShadowManager(static_cast<emShadowType>(0), 512, true);
    clShadowHandle const owners = shadows->CreateShadow("owner's car");
    {
        cl2DMenuForCarDisp ring(RADIUS, RingView());
        EXPECT_EQ(8, shadows->GetShadowCount()) << "the owner's shadow and seven of the ring's eight";
    }
    EXPECT_EQ(table, clLightControl::getInstance());
    EXPECT_EQ(shadows, clShadowManager::getInstance());
    // The ring's scope has ended, so its shadows are given back and only the owner's remains.
    EXPECT_EQ(1, shadows->GetShadowCount());
    {
        nsContinue::cl2DMenuForCarDisp const display(nsContinue::stContinueCarParam{});
        EXPECT_EQ(2, shadows->GetShadowCount());
    }
    EXPECT_EQ(table, clLightControl::getInstance());
    EXPECT_EQ(shadows, clShadowManager::getInstance());
    EXPECT_EQ(1, shadows->GetShadowCount());
    // A count of 1 alone would not tell whose shadow survived; the handle does.
    EXPECT_TRUE(shadows->IsLive(owners));
}

TEST_F(ProfileRingDisp, TheProfileLeavesTheLightTableItCreatedToTheNextScreenButNotInDebugMode) {
    for (bool const debug : {false, true}) {
        // Without this, the second round would find the table left by the first and the ring would
        // not create its own.
        clLightControl::destroyInstance();
        { cl2DMenuForCarDisp const ring(RADIUS, RingView(), debug); }
        // One check serves both modes: the table must be gone exactly when debug is true.
        EXPECT_EQ(debug, clLightControl::getInstance() == nullptr) << (debug ? "debug mode" : "normal mode");
        EXPECT_EQ(nullptr, clShadowManager::getInstance()) << "the shadow manager it created goes with it";
    }
}

}  // namespace
