/*
 * Drives clEffectManager and the effects reached through it, from smoke layers and traffic lights
 * to bloom, fog and tone mapping, plus the separate shadow manager. The managers are singletons: a
 * bare new registers one and destroyInstance ends it, so tests fetch the instance again after a
 * rebuild. State goes in through setters or one Update per frame, and is read back from the
 * manager or from the effect that received it. A large part is about handles, which must turn
 * harmless once their slot, their object or their whole manager is gone.
 */
#include "effects/clEffectManager.h"

#include "common/clCSVObjectManager.h"
#include "effects/clBloom.h"
#include "effects/clBlur.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clLensFlare.h"
#include "effects/clShadowManager.h"
#include "effects/clSmokeManager.h"
#include "effects/clSnowEffect.h"
#include "effects/clToneMapping.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// In these tests course 2 is the case without extras: no steam or snow layer, the snow effect off
// and the lens flare on.
enGameCourseId const LONDON = static_cast<enGameCourseId>(2);

// Each test gets a fresh manager. The reference from effects() is good only until destroyInstance,
// so a test that rebuilds the manager has to call effects() again.
class EffectManager : public ::testing::Test {
protected:
    // The pointer can be dropped because construction registers the object with its singleton,
    // where getInstance and TearDown find it.
    void SetUp() override { new clEffectManager(LONDON); }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        // Also runs after the shadow test has destroyed this singleton itself, so destroyInstance
        // has to accept a missing instance. Doing it here as well keeps a shadow manager from
        // leaking into the next test if that test stops early.
        teSingleton<clShadowManager>::destroyInstance();
    }
    clEffectManager& effects() { return *clEffectManager::getInstance(); }
};

// Plain TEST instead of the fixture, because the loop makes its own manager for each course and
// the fixture's instance would already hold the singleton.
TEST(EffectManagerSmoke, TheSmokeManagerHasTheStreetSteamOnSanFranciscoAndTheSnowOnNewYorkOnly) {
    struct stCase {
        int course;
        bool steam;
        bool snow;
    };
    stCase const cases[] = {{1, false, false}, {2, false, false}, {3, true, false}, {4, false, true}};
    for (stCase const& c : cases) {
        new clEffectManager(static_cast<enGameCourseId>(c.course));
        clSmokeManager const& smoke = clEffectManager::getInstance()->GetSmokeManager();
        EXPECT_EQ(smoke.HasLayer(clSmokeManager::LAYER_STEAM), c.steam) << c.course;
        EXPECT_EQ(smoke.HasLayer(clSmokeManager::LAYER_SNOW), c.snow) << c.course;
        EXPECT_TRUE(smoke.HasLayer(clSmokeManager::LAYER_TYRE)) << c.course;
        // The smoke reference points into the manager, so the checks come first. They are EXPECTs,
        // so a failed one still reaches this line and the next course finds the singleton free.
        teSingleton<clEffectManager>::destroyInstance();
    }
}

// The puff is still counted after three updates and gone after the fourth, so it is freed below
// alpha 0 and not at 0. Advancing the smoke twice per frame would give 1, 0, 0, 0 instead.
TEST_F(EffectManager, TheEffectUpdateAdvancesTheSmokeOncePerFrame) {
    clSmokeManager& smoke = effects().GetSmokeManager();
    clSmokeManager::stReductionSmoke puff;
    puff.colorSpeed.w = -0.5f;  // alpha 1, 0.5, 0, then below 0
    ASSERT_TRUE(smoke.AddReductionSmoke(puff, clSmokeManager::LAYER_TYRE));
    std::vector<int> used;
    for (int frame = 0; frame < 4; ++frame) {
        effects().Update(frame, {0.0f, 0.0f, 1.0f});
        used.push_back(smoke.GetBufferUsed(clSmokeManager::LAYER_TYRE));
    }
    EXPECT_EQ(used, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(EffectManager, TrafficLightsTakeThirtySlotsAndTheThirtyFirstGetsAnEmptyHandle) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    std::vector<clOtherCarLightDrawHandle> handles;
    for (int i = 0; i < 30; ++i) {
        handles.push_back(lights.CreateOtherCarLight());
        EXPECT_EQ(handles.back().getSlot(), i);
        // An ASSERT, because the object of handles[0] is dereferenced after the loop.
        ASSERT_NE(handles.back().getObject(), nullptr);
    }
    clOtherCarLightDraw const& fresh = *handles[0].getObject();
    EXPECT_FALSE(fresh.headlightOn[0]);
    EXPECT_FALSE(fresh.headlightOn[1]);
    EXPECT_TRUE(fresh.draw);
    EXPECT_EQ(fresh.headlightMatrix[1].m, clMatrix44f::Identity().m);
    clOtherCarLightDrawHandle const full = lights.CreateOtherCarLight();
    EXPECT_EQ(full.getObject(), nullptr);
    EXPECT_EQ(full.getSlot(), -1);
    // In a full table the freed slot 7 is the only one open, so the next create has to return 7
    // whatever order the search takes.
    lights.ReleaseOtherCarLight(&handles[7]);
    EXPECT_EQ(lights.GetOtherCarLight(7), nullptr);
    EXPECT_EQ(lights.CreateOtherCarLight().getSlot(), 7);
}

TEST_F(EffectManager, AHandleActsOnlyOnTheLightItsSlotHolds) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    clOtherCarLightDrawHandle const first = lights.CreateOtherCarLight();
    clOtherCarLightDrawHandle const second = lights.CreateOtherCarLight();
    clMatrix44f moved = clMatrix44f::Identity();
    // Any value the identity lacks would do: it lets a written matrix be told from an untouched
    // one.
    moved[12] = 5.0f;
    first.SetHeadlightNodeFlag(1, true);
    first.SetHeadlightMatrix(0, moved);
    EXPECT_TRUE(lights.GetOtherCarLight(0)->headlightOn[1]);
    EXPECT_EQ(lights.GetOtherCarLight(0)->headlightMatrix[0][12], 5.0f);
    // The second light reached through the first light's slot, and nodes other than 0 and 1.
    clOtherCarLightDrawHandle const crossed(second.getObject(), first.getSlot());
    // The object belongs to slot 1 while the slot number says 0. Handle and table disagree, so the
    // call must be dropped and the second light must stay as it was created.
    crossed.SetHeadlightNodeFlag(0, true);
    crossed.SetHeadlightMatrix(1, moved);
    // Valid nodes are 0 and 1, so 2 and -1 are the nearest wrong values on either side.
    second.SetHeadlightNodeFlag(2, true);
    second.SetHeadlightNodeFlag(-1, true);
    // Slot 30 is one past the last of the thirty, so the number has to be range checked before it
    // is used as an index.
    clOtherCarLightDrawHandle const outside(second.getObject(), 30);
    outside.SetHeadlightNodeFlag(0, true);
    clOtherCarLightDraw const& untouched = *lights.GetOtherCarLight(1);
    EXPECT_FALSE(untouched.headlightOn[0]);
    EXPECT_FALSE(untouched.headlightOn[1]);
    EXPECT_EQ(untouched.headlightMatrix[1].m, clMatrix44f::Identity().m);
}

TEST_F(EffectManager, AReleasedHandleOrOneOutlivingTheEffectManagerDoesNothing) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    clOtherCarLightDrawHandle released = lights.CreateOtherCarLight();
    clOtherCarLightDrawHandle const kept = lights.CreateOtherCarLight();
    lights.ReleaseOtherCarLight(&released);
    EXPECT_FALSE(lights.IsLive(released));
    released.SetHeadlightNodeFlag(0, true);  // freed: must not be written (the sanitizer build)
    released.SetHeadlightMatrix(0, clMatrix44f::Identity());
    lights.ReleaseOtherCarLight(&released);  // twice: nothing more happens
    // A null object with a slot far beyond the table, then a null pointer: both releases must
    // return without touching a slot, which the live kept handle confirms.
    clOtherCarLightDrawHandle outside(nullptr, 44);
    lights.ReleaseOtherCarLight(&outside);
    lights.ReleaseOtherCarLight(nullptr);
    EXPECT_TRUE(lights.IsLive(kept));
    // From here on lights refers to a destroyed object, and kept still carries its old object
    // pointer. Its setters must notice that the manager is gone before they use that pointer.
    teSingleton<clEffectManager>::destroyInstance();
    kept.SetHeadlightNodeFlag(1, true);
    kept.SetHeadlightMatrix(1, clMatrix44f::Identity());
    // Leaves an instance for TearDown, as SetUp did.
    new clEffectManager(LONDON);
}

TEST_F(EffectManager, AStaleHandleDoesNotFreeTheLightOfTheSlotsNextOwner) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    clOtherCarLightDrawHandle stale = lights.CreateOtherCarLight();
    lights.ReleaseOtherCarLight(&stale);
    clOtherCarLightDrawHandle const owner = lights.CreateOtherCarLight();
    // A release leaves the slot number in the handle, so it can still be compared. Both handles
    // must name the same slot, or the second release below would miss the new owner for the wrong
    // reason.
    ASSERT_EQ(owner.getSlot(), stale.getSlot());
    lights.ReleaseOtherCarLight(&stale);
    EXPECT_TRUE(lights.IsLive(owner));
    EXPECT_EQ(lights.GetOtherCarLight(owner.getSlot()), owner.getObject());
    // A handle of an earlier race's manager, against the same slot of the next race's.
    teSingleton<clEffectManager>::destroyInstance();
    new clEffectManager(LONDON);
    clOtherCarLightDrawHandle const next = effects().GetCarLightDrawManager().CreateOtherCarLight();
    ASSERT_EQ(next.getSlot(), owner.getSlot());
    // Object and slot are those of the live light; only the serial comes from the earlier manager.
    // So the serial alone has to make this handle dead.
    clOtherCarLightDrawHandle const earlier(next.getObject(), next.getSlot(), owner.getSerial());
    EXPECT_FALSE(effects().GetCarLightDrawManager().IsLive(earlier));
    earlier.SetHeadlightNodeFlag(0, true);
    EXPECT_FALSE(next.getObject()->headlightOn[0]);
}

TEST_F(EffectManager, SettersAndGettersKeepTheValuesAndSkipNullOutputs) {
    clEffectManager& e = effects();
    EXPECT_EQ(e.GetCourse(), 2);
    e.SetBlurParameter(0.75f, 0.25f);
    float blur = 0.0f;
    e.GetNitroBlur(&blur);
    EXPECT_EQ(blur, 0.75f);
    // The first blur value comes back through GetNitroBlur, the second is passed on to the blur
    // effect as its Y size.
    EXPECT_EQ(e.GetBlur().GetSizeY(), 0.25f);
    e.SetNitroBlur(3.0f);
    e.GetNitroBlur(&blur);
    EXPECT_EQ(blur, 1.0f) << "at most 1";
    // The length of (0, 3, 4) is 5, so the stored vector is (0, 0.6, 0.8). Reading y from the
    // manager and z from the bloom shows that both hold the normalised one.
    e.SetSunVector({0.0f, 3.0f, 4.0f});
    EXPECT_FLOAT_EQ(e.GetSunVector().y, 0.6f);
    EXPECT_FLOAT_EQ(e.GetBloom().GetSunVector().z, 0.8f);
    e.SetFogParameter(true, 5.0f, 6.0f, {0.1f, 0.2f, 0.3f});
    bool fog = false;
    float farDistance = 0.0f;
    clVector3f colour;
    // The second output, set to 5 above, is skipped by its null while the ones after it are still
    // filled.
    e.GetFogParameter(&fog, nullptr, &farDistance, &colour);
    EXPECT_TRUE(fog);
    EXPECT_EQ(farDistance, 6.0f);
    EXPECT_EQ(colour.z, 0.3f);
    e.GetFogParameter(nullptr, nullptr, nullptr, nullptr);
    e.SetColorControl(2.0f, 0.5f);
    float gamma = 0.0f;
    // The getter's order differs from the setter's: the setter's first value, 2, comes back in the
    // second output.
    e.GetColorControl(nullptr, &gamma, nullptr);
    EXPECT_EQ(gamma, 2.0f);
    e.SetSnowEnable(true);
    e.SetAddSnow(true);
    EXPECT_TRUE(e.GetSnowEffect().IsEnable());
    EXPECT_TRUE(e.GetSnowEffect().IsAddSnow());
    auto* const light = reinterpret_cast<clCourseLight*>(&blur);  // only the pointer is kept
    e.SetCourseLight(light);
    EXPECT_EQ(e.GetCourseLight(), light);
    // Without a frame-buffer manager there is no scene buffer: the scene calls do nothing.
    e.BeginScene();
    e.DrawParticle();
    e.EndScene();
    e.DrawFrameBuffer();
}

TEST_F(EffectManager, ANewManagerStartsSwitchedAsItsCourseAsks) {
    EXPECT_TRUE(effects().GetLensFlare().IsEnable());
    EXPECT_FALSE(effects().GetSnowEffect().IsEnable());
    EXPECT_TRUE(effects().GetDestroyEffectManager().IsSprayDrawEnable());
    EXPECT_EQ(effects().GetViewMatrix().m, clMatrix44f::Identity().m);
    teSingleton<clEffectManager>::destroyInstance();
    // The flare is decided at construction from the course, so checking the other setting takes a
    // new manager.
    new clEffectManager(static_cast<enGameCourseId>(4));
    EXPECT_FALSE(effects().GetLensFlare().IsEnable()) << "no flare on New York";
}

// The camera looking along the sun gives the dispersion at sun factor 0, against it that at 1;
// without bloom the bloom gets no sky and no brightness.
TEST_F(EffectManager, TheBloomParametersFollowTheCamerasAngleToTheSun) {
    clEffectManager& e = effects();
    e.SetSunVector({0.0f, 0.0f, 1.0f});
    e.SetBloomParameter(true, 2.0f, 10.0f, 0.5f, 1.5f, 0.7f, 1.2f, {0.1f, 0.2f, 0.3f});
    struct stCase {
        clVector3f view;
        float dispersion;
    };
    // The results fit a factor of (1 - cos) / 2 between 2 and 10: cos 1 gives 2, cos -1 gives 10,
    // cos 0 gives 2 + 8 * 0.5 = 6. The view of length 5 shows that its length does not matter, and
    // a zero view counts like a right angle.
    for (stCase const& c : {stCase{{0.0f, 0.0f, 5.0f}, 2.0f}, stCase{{0.0f, 0.0f, -1.0f}, 10.0f},
                            stCase{{1.0f, 0.0f, 0.0f}, 6.0f}, stCase{{0.0f, 0.0f, 0.0f}, 6.0f}}) {
        e.Update(1, c.view);
        float dispersion = 0.0f;
        e.GetBloomParameter(nullptr, &dispersion, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FLOAT_EQ(dispersion, c.dispersion) << c.view.x << " " << c.view.z;
        // The bloom's own copy is checked too, since Update has to pass on what it worked out.
        clBloom::stParam const& sent = e.GetBloom().GetParam();
        EXPECT_FLOAT_EQ(sent.dispersion, c.dispersion);
        EXPECT_FLOAT_EQ(sent.skyMaxRate, 1.5f);
        EXPECT_FLOAT_EQ(sent.skyColor.y, 0.2f);
    }
    e.SetBloomParameter(false, 2.0f, 10.0f, 0.5f, 1.5f, 0.7f, 1.2f, {0.1f, 0.2f, 0.3f});
    e.Update(2, {0.0f, 0.0f, -1.0f});
    clBloom::stParam const& off = e.GetBloom().GetParam();
    // With bloom off the dispersion still follows the angle, 10 against the sun, and the sky
    // attenuation becomes 1, not 0 like the rates.
    EXPECT_FLOAT_EQ(off.dispersion, 10.0f);
    EXPECT_EQ(off.skyMinRate, 0.0f);
    EXPECT_EQ(off.skyMaxRate, 0.0f);
    EXPECT_EQ(off.skyAttenuation, 1.0f);
    EXPECT_EQ(off.brightRate, 0.0f);
    EXPECT_EQ(off.skyColor.x + off.skyColor.y + off.skyColor.z, 0.0f);
}

TEST_F(EffectManager, EachUpdateCountsAFrameAndKeepsTheLastTwoPoints) {
    effects().Update(7, {0.0f, 0.0f, 1.0f});
    effects().Update(9, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(effects().GetFrameCounter(), 2);
    EXPECT_EQ(effects().GetLinePoint(), 9);
    EXPECT_EQ(effects().GetPreviousLinePoint(), 7);
    // Called by itself, UpdateLineData moves the point from 9 to 11 but leaves the counter at 2:
    // counting belongs to Update.
    effects().UpdateLineData(11);
    effects().UpdateBloom({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(effects().GetFrameCounter(), 2) << "the halves count no frame";
    EXPECT_EQ(effects().GetLinePoint(), 11);
}

// A course file with zones A (10..20) and B (21..30) next to each other, on London.
class ToneZones : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.file("data/csv/effect/map"));
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a manager is made.
        std::ofstream(m_dir.file("data/csv/effect/map/map_effect_london.csv"), std::ios::binary)
            << "<<tone-mapping>>\n,Param\nEnable,1\n"
               "<<data>>\nStartPoint,10\nEndPoint,20\nRate,0.5\nInCounter,0.3\nOutCounter,0.1\nBloom,2\n"
               "FocusOut,8\nFocusWait,60\nFocusReverse,120\n<<end-data>>\n"
               "<<data>>\nStartPoint,21\nEndPoint,30\nRate,0.7\nInCounter,0.2\nOutCounter,0.4\nBloom,3\n"
               "FocusOut,4\nFocusWait,30\nFocusReverse,90\n<<end-data>>\n<<end-tone-mapping>>\n";
        // Made before the effect manager, so that the file and its reader are both ready whenever
        // the course's zones are loaded.
        new clCSVObjectManager(8);
        new clEffectManager(LONDON);
    }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
    }
    clEffectManager& effects() { return *clEffectManager::getInstance(); }
    clToneMapping& tone() { return effects().GetToneMapping(); }
    // One frame at the given line point. Each call also moves a running transition one step on,
    // which is why the timer checks depend on the number of calls.
    void At(int point) { effects().Update(point, {0.0f, 0.0f, 1.0f}); }

    TempDir m_dir;
    // Members are built top down and destroyed in reverse, so this one, which takes its path from
    // m_dir, must stay below it.
    ScopedWorkingDirectory m_cwd{m_dir.path()};
};

TEST_F(ToneZones, FromOneZoneStraightIntoTheNextTakesTheNextZonesValues) {
    At(5);
    EXPECT_EQ(effects().GetToneZone(), -1);
    EXPECT_EQ(tone().GetTimer(), 0.0f) << "outside every zone nothing starts";
    At(15);
    EXPECT_EQ(effects().GetToneZone(), 0);
    EXPECT_EQ(tone().GetTargetRate(), 0.5f);
    // Zone A's FocusReverse is 120 frames, so 200 more outlast its transition and let the rate
    // settle at A's 0.5 before the jump into B.
    for (int i = 0; i < 200; ++i) At(15);
    float const rateInA = tone().GetRate();
    ASSERT_NEAR(rateInA, 0.5f, 1e-3f);
    At(25);
    EXPECT_EQ(effects().GetToneZone(), 1);
    EXPECT_EQ(effects().GetZoneBloom(), 3.0f);
    EXPECT_EQ(tone().GetTargetRate(), 0.7f);
    // Entering takes the zone's InCounter as the flash, 0.2 for B; leaving, further down, takes
    // its OutCounter.
    EXPECT_EQ(tone().GetFlash(), 0.2f);
    // The zone is entered before the transition advances within the same Update, so B's
    // FocusReverse of 90 already reads 89.
    EXPECT_EQ(tone().GetTimer(), 90.0f - 1.0f) << "B's transition, started once and updated once";
    At(26);
    EXPECT_EQ(tone().GetTimer(), 90.0f - 2.0f) << "moving inside B restarts nothing";
    At(40);
    EXPECT_EQ(effects().GetToneZone(), -1);
    // Leaving is a transition of its own: the target returns to 1, and the timer, down to 88 a
    // frame earlier, starts from 90 again.
    EXPECT_EQ(tone().GetTargetRate(), 1.0f);
    EXPECT_EQ(tone().GetFlash(), 0.4f) << "B's OutCounter";
    EXPECT_EQ(tone().GetTimer(), 90.0f - 1.0f) << "with B's lengths";
    EXPECT_EQ(effects().GetZoneBloom(), 3.0f) << "kept after leaving";
}

TEST_F(ToneZones, TheSamePointTwiceChangesNothing) {
    At(15);
    // Entering A starts the timer at 120 and the same frame takes one off, so this reads 119. The
    // second call must give 118, where a restart would give 119 again.
    float const timer = tone().GetTimer();
    At(15);
    EXPECT_EQ(tone().GetTimer(), timer - 1.0f) << "the running transition only advances";
    EXPECT_EQ(effects().GetToneZone(), 0);
}

TEST_F(ToneZones, WithToneMappingOffTheRateIsNeutralAndNoZoneIsEntered) {
    effects().SetToneMapParameter(false);
    // Point 15 lies inside zone A, so the switch is the only reason for no zone being entered.
    At(15);
    EXPECT_EQ(effects().GetToneZone(), -1);
    EXPECT_EQ(tone().GetRate(), 1.0f);
    EXPECT_EQ(tone().GetTimer(), 0.0f);
}

TEST_F(EffectManager, ShadowsTakeEightSlotsAndTheirHandlesActOnlyWhileLive) {
    auto* const shadows = new clShadowManager(emShadowType_Map, 512, true);
    std::vector<clShadowHandle> handles;
    for (int i = 0; i < 8; ++i) {
        handles.push_back(shadows->CreateShadow(nullptr));
        EXPECT_EQ(handles.back().getSlot(), i);
    }
    clShadowHandle const none = shadows->CreateShadow("extra");
    EXPECT_EQ(none.getObject(), nullptr);
    EXPECT_EQ(none.getSlot(), -1);
    none.SetDrawFlag(false);
    clMatrix44f placed = clMatrix44f::Identity();
    placed[13] = 2.0f;
    handles[3].SetMatrix(placed);
    handles[3].SetDrawFlag(false);
    handles[3].SetPolygonDraw(true);
    handles[3].SetPolyScale(2.0f, 3.0f);
    clShadow const& shadow = *shadows->GetShadow(3);
    EXPECT_EQ(shadow.matrix[13], 2.0f);
    EXPECT_FALSE(shadow.drawFlag);
    EXPECT_TRUE(shadow.polygonDraw);
    EXPECT_EQ(shadow.polyScale[1], 3.0f);
    // Object and generation both come from slot 4 and only the slot number is wrong. Slot 3's flag
    // is already false, so the flag of slot 4 is the one that could show a stray write.
    clShadowHandle const crossed(handles[4].getObject(), 3, handles[4].getGeneration());
    crossed.SetDrawFlag(false);
    EXPECT_TRUE(shadows->GetShadow(4)->drawFlag);
    shadows->SetLightVector(1, {0.0f, -1.0f, 0.0f});
    EXPECT_EQ(shadows->GetLightVector().y, -1.0f) << "one light, whatever the index";
    shadows->SetViewPos({1.0f, 2.0f, 3.0f});
    shadows->DrawSetup();
    shadows->Draw();
    teSingleton<clShadowManager>::destroyInstance();
    handles[3].SetDrawFlag(true);  // the manager is gone: nothing is written
}

}  // namespace
