/*
 * Checks in which order the car manager draws its cars, which level of detail and which light they
 * get, and how it handles its entries. The fixture builds the singletons the manager works with
 * and lends it recorder displays, which write their calls to one shared log; the tests then
 * compare that log as text. Views and depths are set by hand, and shadow rates come from running
 * the effects' updates over a ground with cover. The singletons are reached through static
 * pointers, so a test that makes one more has to clear it again.
 */
#include "game/clCarManager.h"

#include "common/clConfig.h"
#include "common/clGroundColl.h"
#include "effects/clCarDispInterface.h"
#include "effects/clCarEffect.h"
#include "effects/clCourseLight.h"
#include "effects/clEffectManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"
#include "game/clCarObject.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clRenderState.h"
#include "support/BareCarDisp.h"
#include "toolkit/GroundFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A car display that writes what it is asked into a shared log: draws with the diffuse red of light
// 1 in force at that moment, levels of detail, and its own end.
class clRecorderDisp : public clBareCarDisp {
public:
    // The log is borrowed and must outlive the display, whose destructor still writes to it. The
    // name is the entry number in these tests.
    clRecorderDisp(std::vector<std::string>* log, int name) : m_log(log), m_name(name) {}
    ~clRecorderDisp() override { m_log->push_back("gone " + std::to_string(m_name)); }

    // A line reads "draw name/pass red", so "draw 2/0 0.80" is car 2 in pass 0 under a red of 0.8.
    // It is logged before the scribble, so it shows the light the car was given and not its own
    // mark.
    void Draw(emDrawID id) override {
        clLightControl* const control = clLightControl::getInstance();
        clLight light = control->getLight(control->getCurrentSet(), 1);
        char text[64];
        std::snprintf(text, sizeof text, "draw %d/%d %.2f", m_name, static_cast<int>(id),
                      static_cast<double>(light.diffuse[0]));
        m_log->push_back(text);
        if (scribble) {
            // Leaves its own mark on light 1, to show whether the next car sets it up again.
            light.diffuse[0] = 9.0f;
            control->setLight(control->getCurrentSet(), 1, light);
        }
    }
    void SetLodBaseLv(int base) override { lod = base; }

    // -1 means that no level was set; a test presets another value to see whether the manager
    // overwrites it.
    int lod = -1;
    bool scribble = false;

private:
    std::vector<std::string>* m_log;
    int m_name;
};

// A flat ground round the origin, where the cars stand, with a structure's drop shadow lying on it
// until Open takes the shadow away.
class clCoverGround {
public:
    // The same view serves as the ground and as the cover above it, which puts the cars in shadow.
    // The bytes and the view are members so that they last as long as the ground is set.
    clCoverGround() {
        std::string const bytes = nsToolkit::MakeFlatGroundFile(50.0f, 0.0f);
        m_bytes.assign(bytes.begin(), bytes.end());
        std::string error;
        m_ok = clGroundColl::mapping(m_bytes, &m_view, &error);
        clGroundColl::setGround(&m_view, &m_view);
    }
    ~clCoverGround() { clGroundColl::setGround(nullptr, nullptr); }
    // A copy's destructor would take away the ground while the first object still needs it.
    clCoverGround(clCoverGround const&) = delete;
    clCoverGround& operator=(clCoverGround const&) = delete;
    void Open() { clGroundColl::setGround(&m_view, nullptr); }
    // Tests assert this first, because without a mapped ground the shadow rates they count on mean
    // nothing.
    bool IsReady() const { return m_ok; }

private:
    std::vector<uint8_t> m_bytes;
    stGroundCollFile m_view{};
    bool m_ok = false;
};

// The effects' cover rate moves 0.25 a frame.
void Frames(clCarObject* car, int frames) {
    // Under cover two updates bring the rate from 0 to 0.5 and four bring it to 1; with the cover
    // gone four bring it back to 0.
    for (int i = 0; i < frames; ++i) car->GetEffect().Update();
}

clLight Diffuse(float red) {
    clLight light;
    light.diffuse[0] = red;
    return light;
}

class CarManagerTest : public ::testing::Test {
protected:
    // With own cabinet 0, entry 0 is the player's own car. The red of 0.8 on light 1 of set 0 is
    // the base value from which the expected log lines are worked out.
    void SetUp() override {
        m_config = std::make_unique<clConfig>();
        m_control = std::make_unique<clLightControl>();
        m_renderState = std::make_unique<clRenderState>();
        m_game = std::make_unique<clGame>();
        m_game->m_own_pcb = 0;
        m_control->setLight(0, 1, Diffuse(0.8f));
    }
    void TearDown() override {
        // The manager goes first, since its car objects point to displays they do not own. The
        // singletons follow in reverse order of their making, and each static pointer is cleared
        // so that the next test does not find a dead object.
        m_manager.reset();
        m_displays.clear();
        // A test's own effect manager has gone with its scope; its owner clears the pointer.
        clEffectManager::sm_instance = nullptr;
        m_game.reset();
        clGame::sm_instance = nullptr;
        m_renderState.reset();
        clRenderState::sm_instance = nullptr;
        m_control.reset();
        clLightControl::sm_instance = nullptr;
        m_config.reset();
        clConfig::sm_instance = nullptr;
    }
    // Lends a new display to the entry; the fixture keeps it, so it outlives the car object. The
    // returned reference stays valid when m_displays grows, because only the unique_ptrs move.
    // Calling this again for an entry rebuilds its car and leaves the former display in the list.
    clRecorderDisp& Car(int entry) {
        m_displays.push_back(std::make_unique<clRecorderDisp>(&m_log, entry));
        EXPECT_TRUE(m_manager->ResetCarObject(entry, m_displays.back().get(), clCarConstructParam(), false));
        return *m_displays.back();
    }
    // Picks log lines by substring and keeps their order: "draw 1/0" gives one car in one pass,
    // "draw" gives every draw and drops the other entries.
    std::vector<std::string> Draws(char const* pass) const {
        std::vector<std::string> out;
        for (std::string const& line : m_log) {
            if (line.find(pass) != std::string::npos) out.push_back(line);
        }
        return out;
    }

    std::unique_ptr<clConfig> m_config;
    std::unique_ptr<clLightControl> m_control;
    std::unique_ptr<clRenderState> m_renderState;
    std::unique_ptr<clGame> m_game;
    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<clRecorderDisp>> m_displays;
    // Made with the fixture object, so before SetUp has built the singletons.
    std::unique_ptr<clCarManager> m_manager = std::make_unique<clCarManager>();
};

TEST_F(CarManagerTest, FlexibleLodGivesTheThreeNearestVisibleCarsTheHighLevelAndKeepsHiddenOnes) {
    m_config->FLEXIBLE_LOD = true;
    clRecorderDisp& own = Car(0);
    // For entries 1 to 5. The nearest three are 10, 20 and 30, so entries 2, 4 and 5 get level 0
    // and entries 1 and 3 get level 1.
    float const depths[] = {50.0f, 10.0f, 40.0f, 20.0f, 30.0f};
    std::vector<clRecorderDisp*> others;
    for (int e = 1; e <= 5; ++e) {
        others.push_back(&Car(e));
        m_manager->GetCarObject(e)->SetViewForTest(true, depths[e - 1]);
    }
    clRecorderDisp& hidden = Car(6);
    // At depth 1 this car would be the nearest of all, but out of view it takes none of the three
    // places and its level stays 2.
    hidden.lod = 2;
    m_manager->GetCarObject(6)->SetViewForTest(false, 1.0f);
    // The own car is the farthest and still gets level 0, without using up one of the three
    // places.
    m_manager->GetCarObject(0)->SetViewForTest(true, 500.0f);
    m_manager->Draw();
    EXPECT_EQ(own.lod, 0);
    int const expected[] = {1, 0, 1, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(others[static_cast<std::size_t>(i)]->lod, expected[i]) << i + 1;
    EXPECT_EQ(hidden.lod, 2);
    EXPECT_EQ(Draws("draw 6/").size(), 0u);  // out of view: not drawn either
}

TEST_F(CarManagerTest, WithoutFlexibleLodEveryCarGetsTheHighLevel) {
    clRecorderDisp& far = Car(3);
    m_manager->GetCarObject(3)->SetViewForTest(false, 900.0f);
    // Starts from 1 so that the 0 below must come from Draw, which here sets the level even for a
    // car out of view.
    far.lod = 1;
    m_manager->Draw();
    EXPECT_EQ(far.lod, 0);
}

// Draw runs passes 0 to 2 and DrawAlpha pass 3. A pass goes through all cars before the next one
// starts, and with no depths set the cars keep their entry order.
TEST_F(CarManagerTest, CarsAreDrawnInThreeOpaquePassesThenATranslucentOne) {
    Car(2);
    Car(5);
    m_manager->Draw();
    m_manager->DrawAlpha();
    std::vector<std::string> const expected = {"draw 2/0 0.80", "draw 5/0 0.80", "draw 2/1 0.80", "draw 5/1 0.80",
                                               "draw 2/2 0.80", "draw 5/2 0.80", "draw 2/3 0.80", "draw 5/3 0.80"};
    EXPECT_EQ(Draws("draw"), expected);
}

// The opaque passes go nearest car first, so that what it hides of the cars behind fails the depth
// test before it is shaded; the translucent pass keeps the entry order it blends in.
TEST_F(CarManagerTest, OpaquePassesDrawTheNearestCarFirstAndTheTranslucentOneKeepsEntryOrder) {
    struct stPlace {
        int entry;
        float depth;  // in front of the camera; below zero behind it
    };
    // Sorting by the signed depth gives -4, 10, 20, 30, so entries 8, 5, 7, 2: a car behind the
    // camera comes first.
    for (stPlace const& place : {stPlace{2, 30.0f}, stPlace{5, 10.0f}, stPlace{7, 20.0f}, stPlace{8, -4.0f}}) {
        Car(place.entry);
        m_manager->GetCarObject(place.entry)->SetViewForTest(true, place.depth);
    }
    m_manager->Draw();
    m_manager->DrawAlpha();
    std::vector<std::string> const expected = {
        "draw 8/0 0.80", "draw 5/0 0.80", "draw 7/0 0.80", "draw 2/0 0.80", "draw 8/1 0.80", "draw 5/1 0.80",
        "draw 7/1 0.80", "draw 2/1 0.80", "draw 8/2 0.80", "draw 5/2 0.80", "draw 7/2 0.80", "draw 2/2 0.80",
        "draw 2/3 0.80", "draw 5/3 0.80", "draw 7/3 0.80", "draw 8/3 0.80"};
    EXPECT_EQ(Draws("draw"), expected);
}

// The renderer is handed the bodies of the nearer half of the cars (rounded up) before the others
// are sent; one car alone is never split, and nothing else is handed over.
TEST_F(CarManagerTest, TheNearerHalfOfTheBodiesIsHandedOverBeforeTheRest) {
    struct stCase {
        std::vector<float> depths;  // of entries 1, 2, ...
        std::vector<std::string> bodies;
    };
    // Three cars give a nearer half of two: depths 10 and 20, entries 2 and 3, go before the
    // hand-over and entry 1 after it. With four, entries 4 and 1 (-3 and 5) go first.
    stCase const cases[] = {
        {{12.0f}, {"draw 1/0", "draw 1/1"}},
        {{30.0f, 10.0f}, {"draw 2/0", "hand over", "draw 1/0", "draw 2/1"}},
        {{30.0f, 10.0f, 20.0f}, {"draw 2/0", "draw 3/0", "hand over", "draw 1/0", "draw 2/1"}},
        {{5.0f, 40.0f, 20.0f, -3.0f}, {"draw 4/0", "draw 1/0", "hand over", "draw 3/0", "draw 2/0", "draw 4/1"}},
    };
    for (stCase const& c : cases) {
        // The old manager is replaced before its displays are cleared, as its cars still point to
        // them.
        m_manager = std::make_unique<clCarManager>();
        m_displays.clear();
        for (std::size_t i = 0; i < c.depths.size(); ++i) {
            int const entry = static_cast<int>(i) + 1;
            Car(entry);
            m_manager->GetCarObject(entry)->SetViewForTest(true, c.depths[i]);
        }
        // Drops the "gone" lines that clearing the last case's displays has just written.
        m_log.clear();
        m_manager->Draw([this] { m_log.push_back("hand over"); });
        // Up to the first tyre, without the light's value.
        std::vector<std::string> seen;
        for (std::string const& line : m_log) {
            if (line.rfind("draw", 0) != 0 && line != "hand over") continue;
            // The search starts behind "draw ", so the space it finds is the one before the light
            // value: "draw 2/0 0.80" becomes "draw 2/0". "hand over" has no space from there on
            // and stays whole.
            seen.push_back(line.substr(0, line.find(' ', 5)));
            if (seen.back().size() > 2 && seen.back().compare(seen.back().size() - 2, 2, "/1") == 0) break;
        }
        EXPECT_EQ(seen, c.bodies) << c.depths.size() << " cars";
        // Counts over the whole log, so a second hand-over in a later pass would show up although
        // the list above stops at the first tyre.
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "hand over"), c.depths.size() >= 2 ? 1 : 0);
    }
}

// Car 1 logs 0.80 and then leaves 9 on the light. Car 2 sees that 9 and it is still there after
// Draw, so the manager neither set the light up nor restored it.
TEST_F(CarManagerTest, WithBothModesOffLightOneIsNeverTouched) {
    Car(1).scribble = true;
    Car(2).scribble = true;
    m_manager->Draw();
    EXPECT_EQ(Draws("draw 1/0")[0], "draw 1/0 0.80");
    EXPECT_EQ(Draws("draw 2/0")[0], "draw 2/0 9.00");
    EXPECT_FLOAT_EQ(m_control->getLight(0, 1).diffuse[0], 9.0f);
}

TEST_F(CarManagerTest, CarsWithTheSameShadowRateShareOneLightSetUpAndTheBaseComesBack) {
    m_manager->m_shadow_dim = true;
    Car(1).scribble = true;
    Car(2).scribble = true;
    Car(3);
    clCoverGround cover;
    ASSERT_TRUE(cover.IsReady());
    // Rates become 0.5, 0.5 and 1. Dimming takes the base red times one minus the rate: 0.8 x 0.5
    // = 0.40 for cars 1 and 2, and 0 for car 3.
    Frames(m_manager->GetCarObject(1), 2);
    Frames(m_manager->GetCarObject(2), 2);
    Frames(m_manager->GetCarObject(3), 4);
    ASSERT_EQ(m_manager->GetCarObject(1)->GetShadowRate(), 0.5f);
    m_manager->Draw();
    EXPECT_EQ(Draws("draw 1/0")[0], "draw 1/0 0.40");
    EXPECT_EQ(Draws("draw 2/0")[0], "draw 2/0 9.00");  // no second set-up
    EXPECT_EQ(Draws("draw 3/0")[0], "draw 3/0 0.00");
    // Car 3 at rate 1 ended the pass before, so car 1's 0.5 is a change and the light is set up
    // again, from the base and not from the 0 left behind.
    EXPECT_EQ(Draws("draw 1/1")[0], "draw 1/1 0.40");  // the rate carries over between passes
    EXPECT_FLOAT_EQ(m_control->getLight(0, 1).diffuse[0], 0.8f);
}

// Here the rate chooses between two lights: car 1 at rate 0 gets the course's red of 0.2, car 2 at
// rate 1 the base 0.8.
TEST_F(CarManagerTest, BlendModeLightsOpenCarsByTheCourseDefaultAndShadowedOnesByTheBase) {
    clEffectManager effects(enGameCourseId_London);
    clCourseLight course(2);
    course.SetPlayerLight(1, Diffuse(0.2f));
    effects.SetCourseLight(&course);
    m_control->setCurrentSet(0);
    m_control->setLight(0, 1, Diffuse(0.8f));
    m_manager->m_shadow_blend = true;
    Car(1);
    Car(2);
    clCoverGround cover;
    ASSERT_TRUE(cover.IsReady());
    Frames(m_manager->GetCarObject(2), 4);
    m_manager->Draw();
    EXPECT_EQ(Draws("draw 1/0")[0], "draw 1/0 0.20");
    EXPECT_EQ(Draws("draw 2/0")[0], "draw 2/0 0.80");
    // The last car drawn at rate 0 still gets the base light back after the translucent pass.
    cover.Open();
    Frames(m_manager->GetCarObject(2), 4);
    ASSERT_EQ(m_manager->GetCarObject(2)->GetShadowRate(), 0.0f);
    m_manager->Draw();
    m_manager->DrawAlpha();
    EXPECT_EQ(Draws("draw 2/3").back(), "draw 2/3 0.20");
    EXPECT_FLOAT_EQ(m_control->getLight(0, 1).diffuse[0], 0.8f);
    // The cars have to go while the local effect manager still exists; TearDown would be too late.
    m_manager.reset();
}

TEST_F(CarManagerTest, ALentDisplaySurvivesItsCarObject) {
    Car(4);
    m_manager.reset();
    // The display is still alive here, so the car object did not delete it; clearing the fixture's
    // list then ends it exactly once.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "gone 4"), 0);
    m_displays.clear();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "gone 4"), 1);
}

// Each rebuild has to give back the former car's shadow slot, or the count would grow with the
// builds instead of staying at 1.
TEST_F(CarManagerTest, ACarRebuiltNineTimesStillHasItsShadowAndHoldsOneSlot) {
    new clShadowManager(emShadowType_Map, 512, true);
    for (int build = 0; build < 9; ++build) Car(2);
    clShadowManager const& shadows = *clShadowManager::getInstance();
    EXPECT_EQ(shadows.GetShadowCount(), 1);
    // The cars go before the shadow manager is destroyed, so that the last one can still return
    // its slot.
    m_manager.reset();
    EXPECT_EQ(shadows.GetShadowCount(), 0) << "the last car gave its slot back too";
    teSingleton<clShadowManager>::destroyInstance();
}

// A refused entry must leave nothing behind: GetCarObject gives null and SetupParam false. Entry 3
// is within the range but has no car, and SetupParam refuses it as well.
TEST_F(CarManagerTest, EntriesOutsideTheRaceAreRefusedAndNeverGrowTheList) {
    clRecorderDisp display(&m_log, 99);
    for (int entry : {-1, 11, 1000000}) {
        EXPECT_FALSE(m_manager->ResetCarObject(entry, &display, clCarConstructParam(), false)) << entry;
        EXPECT_EQ(m_manager->GetCarObject(entry), nullptr);
        EXPECT_FALSE(m_manager->SetupParam(entry, SInfoCarDisp(), SInfoCarEffect()));
    }
    EXPECT_FALSE(m_manager->SetupParam(3, SInfoCarDisp(), SInfoCarEffect()));  // empty slot
}

// The record switches on brake lamp, second lamp and headlights in all cases, so a difference in
// the flags comes from the course, the view or bVisible. For the own car the view alone decides:
// the chase view shows it even with bVisible 0.
TEST_F(CarManagerTest, TheLightBitsFollowTheRecordTheViewAndTheCourseLine) {
    struct stCase {
        int entry;
        int course;
        int view;
        uint8_t visible;
        uint8_t expected;
    };
    constexpr uint8_t LAMPS = clCarEffect::FLAG_BRAKE_LAMP | clCarEffect::FLAG_LAMP2;
    constexpr uint8_t HEAD = clCarEffect::FLAG_HEADLIGHT | clCarEffect::FLAG_HEADLIGHT2;
    stCase const cases[] = {
        // A daytime course outside a tunnel: no headlights for the effects.
        {1, enGameCourseId_Chicago, EPlayView_Fixed, 1, LAMPS},
        // At night they stay on.
        {1, enGameCourseId_NewYork, EPlayView_Fixed, 1, LAMPS | HEAD},
        {1, enGameCourseId_NewYork, EPlayView_Fixed, 0, LAMPS | HEAD | clCarEffect::FLAG_HIDDEN},
        // The own car is hidden by the in-car view, whatever the record says.
        {0, enGameCourseId_NewYork, EPlayView_InCar, 1, LAMPS | HEAD | clCarEffect::FLAG_HIDDEN},
        {0, enGameCourseId_NewYork, EPlayView_Chase, 0, LAMPS | HEAD},
    };
    clLineManager line(static_cast<enGameCourseId>(0));
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.entry * 100 + c.course * 10 + c.visible);
        m_game->m_course = c.course;
        m_game->m_info_meter.eView = c.view;
        clLineManager::stPoint point;
        // Gives the entry a known place on the course line, which the headlight choice by day
        // depends on.
        point.m_registered = true;
        point.m_point = 0;
        line.setPointData(c.entry, point);
        clRecorderDisp display(&m_log, c.entry);
        // Declared after its display, so the car is destroyed first in each round.
        clCarObject car(&display, clCarConstructParam(), c.entry);
        SInfoCarDisp disp;
        disp.bVisible = c.visible;
        disp.bBrakeLamp = 1;
        disp.bLamp2 = 1;
        disp.bHeadLight = 1;
        // Marks one matrix element to show that the body matrix reaches the effects along with the
        // flags.
        disp.mBody[12] = 7.0f;
        car.SetupParam(disp, SInfoCarEffect(), clCarObject::stNitroInfo());
        EXPECT_EQ(car.GetEffect().GetUpdateParam().flags, c.expected);
        EXPECT_FLOAT_EQ(car.GetEffect().GetUpdateParam().matrix[12], 7.0f);
    }
    // TearDown does not clear this pointer, and the local line manager is about to end.
    clLineManager::sm_instance = nullptr;
}

}  // namespace
