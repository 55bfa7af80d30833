#include "effects/clEffectManager.h"

#include "effects/clCarLightDrawManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSmokeManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enGameCourseId const LONDON = static_cast<enGameCourseId>(2);

class EffectManager : public ::testing::Test {
protected:
    void SetUp() override { new clEffectManager(LONDON); }
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
    }
    clEffectManager& effects() { return *clEffectManager::getInstance(); }
};

stParticleObject Puff(float alpha, float alphaRate) {
    stParticleObject puff;
    puff.state.color = {1.0f, 1.0f, 1.0f, alpha};
    puff.rate.color = {0.0f, 0.0f, 0.0f, alphaRate};
    puff.rate.position = {0.5f, 1.0f, -2.0f};
    return puff;
}

TEST_F(EffectManager, TheSmokeLayerTakes600ParticlesAndTheNextOnceOneHasDied) {
    clSmokeManager& smoke = effects().GetSmokeManager();
    // The first particle fades out after two frames, the others last.
    ASSERT_TRUE(smoke.AddObject(Puff(0.15f, -0.1f), clSmokeManager::LAYER_FULL));
    for (int i = 1; i < 600; ++i) {
        ASSERT_TRUE(smoke.AddObject(Puff(1.0f, -0.001f), clSmokeManager::LAYER_FULL)) << i;
    }
    EXPECT_FALSE(smoke.AddObject(Puff(1.0f, 0.0f), clSmokeManager::LAYER_FULL));
    effects().Update(0, {0.0f, 0.0f, 1.0f});  // alpha 0.05: alive
    EXPECT_FALSE(smoke.AddObject(Puff(1.0f, 0.0f), clSmokeManager::LAYER_FULL));
    effects().Update(0, {0.0f, 0.0f, 1.0f});  // alpha below 0: gone
    EXPECT_EQ(smoke.GetLiveCount(clSmokeManager::LAYER_FULL), 599);
    EXPECT_TRUE(smoke.AddObject(Puff(1.0f, 0.0f), clSmokeManager::LAYER_FULL));
    EXPECT_FALSE(smoke.AddObject(Puff(1.0f, 0.0f), clSmokeManager::LAYER_FULL));
}

TEST_F(EffectManager, OnlyTheFullSizeSmokeLayerExists) {
    clSmokeManager& smoke = effects().GetSmokeManager();
    EXPECT_FALSE(smoke.AddObject(Puff(1.0f, 0.0f), clSmokeManager::LAYER_REDUCTION_SMALL));
    EXPECT_FALSE(smoke.AddObject(Puff(1.0f, 0.0f), clSmokeManager::LAYER_REDUCTION_LARGE));
    EXPECT_FALSE(smoke.AddObject(Puff(1.0f, 0.0f), static_cast<clSmokeManager::enLayer>(7)));
    EXPECT_EQ(smoke.GetLiveCount(clSmokeManager::LAYER_FULL), 0);
}

TEST(SmokeParticle, EveryValueGrowsByItsRateTimesTheFrameFactor) {
    stParticleObject puff = Puff(0.5f, -0.25f);
    puff.rate.rotation = {0.0f, 0.1f, 0.0f};
    puff.rate.scale = {1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(clSmokeManager::StepByRates(puff, 2.0f));  // one frame at 30 frames per second
    EXPECT_FLOAT_EQ(puff.state.position.x, 1.0f);
    EXPECT_FLOAT_EQ(puff.state.position.z, -4.0f);
    EXPECT_FLOAT_EQ(puff.state.rotation.y, 0.2f);
    EXPECT_FLOAT_EQ(puff.state.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(puff.state.color.w, 0.0f);  // at 0 it lives on
    EXPECT_FALSE(clSmokeManager::StepByRates(puff, 0.5f));
}

TEST_F(EffectManager, AParticlesOwnUpdateFunctionDecidesWhenItDies) {
    clSmokeManager& smoke = effects().GetSmokeManager();
    stParticleObject puff = Puff(1.0f, 0.0f);
    puff.update = [](stParticleObject& p, float) { return p.age < 3; };
    ASSERT_TRUE(smoke.AddObject(puff, clSmokeManager::LAYER_FULL));
    for (int frame = 1; frame <= 3; ++frame) {
        effects().Update(frame, {0.0f, 0.0f, 1.0f});
        EXPECT_EQ(smoke.GetLiveCount(clSmokeManager::LAYER_FULL), frame < 3 ? 1 : 0) << frame;
    }
}

TEST_F(EffectManager, TrafficLightsTakeThirtySlotsAndTheThirtyFirstGetsAnEmptyHandle) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    std::vector<clOtherCarLightDrawHandle> handles;
    for (int i = 0; i < 30; ++i) {
        handles.push_back(lights.CreateOtherCarLight());
        EXPECT_EQ(handles.back().getSlot(), i);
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
    lights.ReleaseOtherCarLight(&handles[7]);
    EXPECT_EQ(lights.GetOtherCarLight(7), nullptr);
    EXPECT_EQ(lights.CreateOtherCarLight().getSlot(), 7);
}

TEST_F(EffectManager, AHandleActsOnlyOnTheLightItsSlotHolds) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    clOtherCarLightDrawHandle const first = lights.CreateOtherCarLight();
    clOtherCarLightDrawHandle const second = lights.CreateOtherCarLight();
    clMatrix44f moved = clMatrix44f::Identity();
    moved[12] = 5.0f;
    first.SetHeadlightNodeFlag(1, true);
    first.SetHeadlightMatrix(0, moved);
    EXPECT_TRUE(lights.GetOtherCarLight(0)->headlightOn[1]);
    EXPECT_EQ(lights.GetOtherCarLight(0)->headlightMatrix[0][12], 5.0f);
    // The second light reached through the first light's slot, and nodes other than 0 and 1.
    clOtherCarLightDrawHandle const crossed(second.getObject(), first.getSlot());
    crossed.SetHeadlightNodeFlag(0, true);
    crossed.SetHeadlightMatrix(1, moved);
    second.SetHeadlightNodeFlag(2, true);
    second.SetHeadlightNodeFlag(-1, true);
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
    clOtherCarLightDrawHandle outside(nullptr, 44);
    lights.ReleaseOtherCarLight(&outside);
    lights.ReleaseOtherCarLight(nullptr);
    EXPECT_TRUE(lights.IsLive(kept));
    teSingleton<clEffectManager>::destroyInstance();
    kept.SetHeadlightNodeFlag(1, true);
    kept.SetHeadlightMatrix(1, clMatrix44f::Identity());
    new clEffectManager(LONDON);
}

TEST_F(EffectManager, AStaleHandleDoesNotFreeTheLightOfTheSlotsNextOwner) {
    clCarLightDrawManager& lights = effects().GetCarLightDrawManager();
    clOtherCarLightDrawHandle stale = lights.CreateOtherCarLight();
    lights.ReleaseOtherCarLight(&stale);
    clOtherCarLightDrawHandle const owner = lights.CreateOtherCarLight();
    ASSERT_EQ(owner.getSlot(), stale.getSlot());
    lights.ReleaseOtherCarLight(&stale);
    EXPECT_TRUE(lights.IsLive(owner));
    EXPECT_EQ(lights.GetOtherCarLight(owner.getSlot()), owner.getObject());
    // A handle of an earlier race's manager, against the same slot of the next race's.
    teSingleton<clEffectManager>::destroyInstance();
    new clEffectManager(LONDON);
    clOtherCarLightDrawHandle const next = effects().GetCarLightDrawManager().CreateOtherCarLight();
    ASSERT_EQ(next.getSlot(), owner.getSlot());
    clOtherCarLightDrawHandle const earlier(next.getObject(), next.getSlot(), owner.getSerial());
    EXPECT_FALSE(effects().GetCarLightDrawManager().IsLive(earlier));
    earlier.SetHeadlightNodeFlag(0, true);
    EXPECT_FALSE(next.getObject()->headlightOn[0]);
}

TEST_F(EffectManager, SettingsAreKeptAsGivenAndFogIsOff) {
    clEffectManager& e = effects();
    EXPECT_EQ(static_cast<int>(e.GetCourse()), 2);
    e.Update(321, {0.0f, 3.0f, 4.0f});
    EXPECT_EQ(e.GetOwnPoint(), 321);
    EXPECT_FLOAT_EQ(e.GetCameraAxis().y, 0.6f);
    EXPECT_FLOAT_EQ(e.GetCameraAxis().z, 0.8f);
    e.SetBlurParameter(0.75f, 0.25f);
    float blur = 0.0f;
    e.GetNitroBlur(&blur);
    EXPECT_EQ(blur, 0.75f);
    EXPECT_EQ(e.GetBlurSecond(), 0.25f);
    e.SetSunVector({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(e.GetSunVector().z, 3.0f);
    e.SetPostEffectEnable(false);
    EXPECT_FALSE(e.IsPostEffectEnable());
    e.SetSnowEnable(true);
    e.SetAddSnow(true);
    EXPECT_TRUE(e.IsSnowEnable());
    EXPECT_TRUE(e.IsAddSnow());
    bool fog = true;
    float nearDistance = 9.0f, farDistance = 9.0f;
    clVector3f colour{1.0f, 1.0f, 1.0f};
    e.GetFogParameter(&fog, &nearDistance, &farDistance, &colour);
    EXPECT_FALSE(fog);
    e.GetFogParameter(nullptr, nullptr, nullptr, nullptr);
    auto* const light = reinterpret_cast<clCourseLight*>(&blur);  // only the pointer is kept
    e.SetCourseLight(light);
    EXPECT_EQ(e.GetCourseLight(), light);
    // Without a frame-buffer manager there is no scene buffer: the scene calls do nothing.
    e.BeginScene();
    e.EndScene();
    e.DrawParticle();
    e.DrawFrameBuffer();
}

TEST_F(EffectManager, ShadowsTakeEightSlotsAndTheirHandlesActOnlyWhileLive) {
    auto* const shadows = new clShadowManager(emShadowType_Map, 512, true);
    EXPECT_EQ(shadows->GetSize(), 512u);
    EXPECT_TRUE(shadows->GetFlag());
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
    stShadowObject const& shadow = *shadows->GetShadow(3);
    EXPECT_EQ(shadow.matrix[13], 2.0f);
    EXPECT_FALSE(shadow.draw);
    EXPECT_TRUE(shadow.polygonDraw);
    EXPECT_EQ(shadow.polyScaleZ, 3.0f);
    clShadowHandle const crossed(handles[4].getObject(), 3);
    crossed.SetDrawFlag(false);
    EXPECT_TRUE(shadows->GetShadow(4)->draw);
    shadows->SetLightVector(1, {0.0f, -1.0f, 0.0f});
    shadows->SetLightVector(2, {9.0f, 9.0f, 9.0f});
    EXPECT_EQ(shadows->GetLightVector(1).y, -1.0f);
    shadows->SetViewPos({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(shadows->GetViewPos().y, 2.0f);
    shadows->DrawSetup();
    shadows->Draw();
    teSingleton<clShadowManager>::destroyInstance();
    handles[3].SetDrawFlag(true);  // the manager is gone: nothing is written
}

}  // namespace
