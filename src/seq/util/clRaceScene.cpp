/*
 * Owns the parts of a race's 3-D scene (map, cars, traffic, breakable objects, light, view and
 * console) and runs them in a fixed order each frame. Update moves them on, passing on results
 * such as the own car's course point to the effects. Draw then goes from scene start and shadow
 * setup through map, shadows, cars, objects and effects to the final image, with the console on
 * top. Effects, lines, shadows and light control are singletons that the constructor creates if
 * absent and the destructor destroys. The stages share matrices, fog, a shader flag and the
 * translucent queue, so each must leave them as the next expects.
 */
#include "seq/util/clRaceScene.h"

#include "break_object/clBOManager.h"
#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "system/clPerformanceSection.h"
#include "effects/clBlackMarkManager.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clCourseLight.h"
#include "effects/clEffectManager.h"
#include "draw/clLightControl.h"
#include "effects/clMap.h"
#include "effects/clMapData.h"
#include "effects/clOtherCarManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSnowEffect.h"
#include "effects/clVaporManager.h"
#include "common/clGroundColl.h"
#include "game/clCarConstructParam.h"
#include "game/clCarManager.h"
#include "game/clCarObject.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "race_console/clRaceConsole.h"
#include "game/clAtractGame.h"
#include "seq/util/clRaceSceneResourceManager.h"
#include "seq/util/clTestCarDisp.h"
#include "common/ScreenSize.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr uint32_t MATERIAL_MASK_WITHOUT_ENV = 0xFFFFE7FFu;  // features 0x800 and 0x1000 left out
constexpr uint32_t MATERIAL_MASK_ALL = 0xFFFFFFFFu;
constexpr float SHADOW_VIEW_AHEAD = 180.0f;  // display units along the own car's z axis
constexpr float SHADOW_LIGHT_SCALE = 200.0f;
constexpr float SHADOW_LIGHT_LIFT = 0.3f;

// The hook is optional; with none set, the step names go nowhere.
void Trace(char const* step) {
    if (clRaceScene::sm_trace != nullptr) clRaceScene::sm_trace(step);
}

clConfig const& Config() { return clConfig::getInstanceOrDefaults(); }

// Does nothing on a machine without a kickback device.
void SetLamps(unsigned char mask, bool on) {
    clKickback* const lamps = clKickback::getInstance();
    if (lamps == nullptr) return;
    if (on) {
        lamps->setLamp(mask, true);
    } else {
        lamps->clrLamp(mask);
    }
}

// The draw manager's fog state, sent to OpenGL as well while its fog control is on.
void ApplyFog(bool on) {
    clDrawManager* const draw = clDrawManager::getInstance();
    if (draw != nullptr) draw->setFog(on);
}

// Callers read this before they change the fog and hand the value back to ApplyFog afterwards.
// Without a draw manager it is false.
bool FogState() {
    clDrawManager const* const draw = clDrawManager::getInstance();
    return draw != nullptr && draw->isFog();
}

// Draws the translucent queue.
void FlushAlpha(clDrawManager* draw) {
    Trace("alpha.Draw");
    if (draw != nullptr) draw->drawAlphaMesh();
}

// A new light control starts dark: black lights, nothing enabled, set 0, lighting off.
void CreateLightControl() {
    new clLightControl();
    if (clRenderState* const state = clRenderState::getInstance()) state->SetLighting(false);
}

}  // namespace

// The scene's parts and per-frame state. Traffic and breakable objects stay null in attract mode,
// and the console stays null unless it was asked for, so their users test them; map, light, view
// and test car display are created in every scene.
struct clRaceScene::stPimpl {
    stConstructParam m_param;
    clCarManager m_car_manager;
    std::unique_ptr<clOtherCarManager> m_other_car;
    std::unique_ptr<clMap> m_map;
    std::unique_ptr<clMMVIEW> m_view;
    std::unique_ptr<clCourseLight> m_course_light;
    std::unique_ptr<clRaceConsole> m_console;
    std::unique_ptr<clBOManager> m_bo_manager;
    clMatrix44f m_view_matrix = clMatrix44f::Identity();
    clMatrix44f m_projection_matrix = clMatrix44f::Identity();
    bool m_draw_2d = true;
    bool m_finished = false;
    // The car that stays visible after the finish and that the shadows follow; -1 until a car is
    // created as the own one.
    int m_keep_entry = -1;
    float m_map_far_clip = 0.0f;  // display units
    bool m_pre_draw = true;
    std::unique_ptr<clTestCarDisp> m_test_car_disp;
    bool m_debug_blur = false;
    // Set by SetWithoutStageViewMatrix and not cleared again in the scene's lifetime.
    bool m_use_stageless_view = false;
    clMatrix44f m_stageless_view_matrix = clMatrix44f::Identity();
};

namespace {

// The snow centres its after-race spawns on the attract state's reference point.
clVector3f AttractFinishTarget() {
    clAtractGame const* const attract = clAtractGame::getInstance();
    if (attract == nullptr) return clVector3f();
    return clVector3f(attract->m_finish_target[0], attract->m_finish_target[1], attract->m_finish_target[2]);
}

}  // namespace

clRaceScene::clRaceScene(stConstructParam const& param) : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    p.m_param = param;
    enGameCourseId const course = static_cast<enGameCourseId>(param.m_course);

    // The results of new are not kept: these objects are reached through getInstance from here on,
    // and the destructor removes them through destroyInstance.
    if (clLightControl::getInstance() == nullptr) CreateLightControl();
    if (clEffectManager::getInstance() == nullptr) new clEffectManager(course);
    clSnowEffect::SetReferenceSource(&AttractFinishTarget);
    if (clLineManager::getInstance() == nullptr) new clLineManager(course);
    if (param.m_shadow && clShadowManager::getInstance() == nullptr) new clShadowManager(emShadowType(0), 512, true);

    // Traffic and map are built with the shader flag off. SetUseShaderFlag returns the former
    // value, which is put back afterwards.
    bool const shader = SetUseShaderFlag(false);
    if (!param.m_attract) p.m_other_car = std::make_unique<clOtherCarManager>(course);
    p.m_map = std::make_unique<clMap>(course, param.m_attract);
    SetUseShaderFlag(shader);

    p.m_view = std::make_unique<clMMVIEW>(0, 0, SCREEN_RENDER_W, SCREEN_RENDER_H, VIEW_FOV, VIEW_NEAR, VIEW_FAR);
    p.m_course_light = std::make_unique<clCourseLight>(param.m_course);

    if (param.m_console) {
        // A console prepared in advance is preferred to building one here. Either way m_console
        // owns it from now on and deletes it with the scene.
        clRaceSceneResourceManager* const resources = clRaceSceneResourceManager::getInstance();
        clRaceConsole* const prepared = resources != nullptr ? resources->GetRaceConsole(true) : nullptr;
        p.m_console.reset(prepared != nullptr ? prepared : new clRaceConsole());
    }

    p.m_draw_2d = true;
    p.m_finished = false;
    p.m_keep_entry = -1;
    p.m_pre_draw = !param.m_attract;

    clEffectManager& effects = *clEffectManager::getInstance();
    // The effect manager keeps this pointer, so the course light must live longer than the effect
    // manager.
    effects.SetCourseLight(p.m_course_light.get());
    effects.SetPostEffectEnable(param.m_post_effect);
    // Read once and given to effects, draw manager and shadows, so that all three use the same
    // sun.
    clVector3f const sun = p.m_course_light->GetSunVector();
    effects.SetSunVector(sun);
    clDrawManager* const draw = clDrawManager::getInstance();
    if (draw != nullptr) {
        draw->setSunVector(sun);
        // Must come before the fog setup, which asks isLDR for the scale of its colour.
        draw->setLDR(param.m_post_effect || !Config().USE_MAP_SHADER);
        bool fogOn = false;
        float fogNear = 0.0f;
        float fogFar = 0.0f;
        clVector3f colour;
        effects.GetFogParameter(&fogOn, &fogNear, &fogFar, &colour);
        draw->setFog(fogOn);
        if (draw->isFogControl()) {
            // The fog colour is halved in this mode: a component of 0.8 is sent as 0.4.
            float const scale = draw->isLDR() ? 0.5f : 1.0f;
            GLfloat const fogColour[4] = {colour.x * scale, colour.y * scale, colour.z * scale, 1.0f};
            if (fogOn) {
                glEnable(GL_FOG);
            } else {
                glDisable(GL_FOG);
            }
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, fogNear);
            glFogf(GL_FOG_END, fogFar);
            glFogfv(GL_FOG_COLOR, fogColour);
        }
    }
    if (clShadowManager* const shadows = clShadowManager::getInstance()) {
        shadows->SetLightVector(0, clVector3f(sun.x * SHADOW_LIGHT_SCALE, (sun.y + SHADOW_LIGHT_LIFT) * SHADOW_LIGHT_SCALE,
                                              sun.z * SHADOW_LIGHT_SCALE));
    }
    p.m_car_manager.m_shadow_dim = param.m_shadow;

    {
        clMapData const mapData(course);
        clGroundColl::setGround(mapData.GetGrdHeader(), mapData.GetShadowGrdHeader());
    }

    p.m_test_car_disp = std::make_unique<clTestCarDisp>();
    // The configured distance can shorten the map's view but not stretch it past MAP_FAR_CLIP_MAX.
    p.m_map_far_clip = std::min(Config().MAP_MESH_FAR_CLIP, MAP_FAR_CLIP_MAX);

    // Needs the course light created above for its stage light.
    if (!param.m_attract) {
        p.m_bo_manager = std::make_unique<clBOManager>();
        p.m_bo_manager->setupStageLight(*p.m_course_light);
    }
    // Off for the life of the scene; the destructor switches it on again.
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setFullFlip(false);
}

clRaceScene::~clRaceScene() {
    stPimpl& p = *m_pimpl;
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setFullFlip(true);
    SetLamps(LAMP_VIEW_AND_NITRO, false);
    if (clDrawManager* const draw = clDrawManager::getInstance()) draw->setLDR(false);
    // The effect manager keeps the course light's pointer: it goes first, the light later.
    teSingleton<clLineManager>::destroyInstance();
    teSingleton<clShadowManager>::destroyInstance();
    teSingleton<clEffectManager>::destroyInstance();
    teSingleton<clLightControl>::destroyInstance();
    p.m_test_car_disp.reset();
    p.m_bo_manager.reset();
    p.m_console.reset();
    p.m_course_light.reset();
    // The active view is a plain pointer: it is cleared before the view is freed so that it
    // doesn't dangle, and only if it is this scene's view.
    if (clMMVIEW::active == p.m_view.get()) clMMVIEW::active = nullptr;
    p.m_view.reset();
    p.m_map.reset();
    p.m_other_car.reset();
}

// If the car manager refuses the car, nothing else changes: the entry is not registered with the
// lines and the kept entry stays.
void clRaceScene::CreateCar(int entry, clCarConstructParam const& param, bool own) {
    stPimpl& p = *m_pimpl;
    if (!p.m_car_manager.ResetCarObject(entry, param, false)) return;
    if (clLineManager* const line = clLineManager::getInstance()) line->EntryPoint(entry, false);
    if (own) p.m_keep_entry = entry;
}

// Same steps as above, but with a display supplied by the caller.
void clRaceScene::CreateCar(int entry, clCarDisp2* display, clCarConstructParam const& param, bool own) {
    stPimpl& p = *m_pimpl;
    if (!p.m_car_manager.ResetCarObject(entry, display, param, false)) return;
    if (clLineManager* const line = clLineManager::getInstance()) line->EntryPoint(entry, false);
    if (own) p.m_keep_entry = entry;
}

// Works on copies, so the caller's data stays untouched. The order decides who wins: first the
// test car's changes, then the finish rules, and only then does the result go to the car manager.
void clRaceScene::SetCarParam(int entry, SInfoCarDisp const& dispIn, SInfoCarEffect const& effectIn) {
    stPimpl& p = *m_pimpl;
    SInfoCarDisp disp = dispIn;
    SInfoCarEffect effect = effectIn;
    clCarObject::stNitroInfo nitro{};
    bool const own = clGame::getInstance() != nullptr && entry == clGame::getInstance()->OwnEntry();
    if (p.m_param.m_test_car) {
        if (p.m_debug_blur) {
            // The debug blur shows every effect of the car at its full strength.
            std::fill(std::begin(effect.fSmoke), std::end(effect.fSmoke), 1.0f);
            effect.bAfterFire = 1;
            effect.bNitro = 1;
            if (own) effect.fVapor = 1.0f;
        }
        // The test car display gets the own car's posture and speed before it adjusts the
        // parameters below.
        if (own) {
            p.m_test_car_disp->SetPosture(disp.mBody);
            p.m_test_car_disp->SetPlayerSpeed(clVector3f(effect.vVelocity[0], effect.vVelocity[1], effect.vVelocity[2]));
        }
        p.m_test_car_disp->SetupCarParam(&disp, &effect, &nitro, entry, *this);
    }
    // After the finish only the kept car is shown; the others lose visibility, lamps and effects.
    // This follows the test-car step so that nothing there can bring them back. With no kept car,
    // no entry of 0 or above is shown.
    if (p.m_finished) {
        if (entry == p.m_keep_entry) {
            disp.bVisible = 1;
        } else {
            disp.bVisible = 0;
            disp.bBrakeLamp = 0;
            disp.bLamp2 = 0;
            disp.bHeadLight = 0;
            effect = SInfoCarEffect();
        }
    }
    p.m_car_manager.SetupParam(entry, disp, effect);
    if (clLineManager* const line = clLineManager::getInstance()) {
        // Elements 12 to 14 of the body matrix are its position. Lines get it for hidden cars as
        // well.
        line->SetPos(entry, clVector3f(disp.mBody[12], disp.mBody[13], disp.mBody[14]));
    }
}

void clRaceScene::SetCameraParam(float angleDegrees, float farClip, float nearClip) {
    m_pimpl->m_view->setProjection(angleDegrees);
    m_pimpl->m_view->setClip(farClip, nearClip);
}

void clRaceScene::SetViewMatrix(clMatrix44f const& view) { m_pimpl->m_view_matrix = view; }

// From now on Draw uses this view for shadows, cars and effects, while the map and the breakable
// objects keep the one from SetViewMatrix.
void clRaceScene::SetWithoutStageViewMatrix(clMatrix44f const& view) {
    m_pimpl->m_stageless_view_matrix = view;
    m_pimpl->m_use_stageless_view = true;
}

void clRaceScene::SetupFirst() {
    if (m_pimpl->m_console) {
        Trace("console.PreloadBGM");
        m_pimpl->m_console->PreloadBGM();
    }
}

void clRaceScene::StartReady() {
    Trace("StartReady");
    if (m_pimpl->m_console) {
        Trace("console.StartReadySet");
        m_pimpl->m_console->StartReadySet();
    }
}

void clRaceScene::StartRace() {
    Trace("StartRace");
    SetLamps(LAMP_VIEW_AND_NITRO, true);
}

// Every end state switches the lamps off and hides the other cars from the next SetCarParam on;
// the goal display is for a goal alone.
void clRaceScene::SetFinish(vx::EPlayState state) {
    SetLamps(LAMP_VIEW_AND_NITRO, false);
    m_pimpl->m_finished = true;
    // A scene without a console (the Part's callers never build one so) shows no goal display.
    if (state == vx::EPlayState_Goal && m_pimpl->m_console) {
        Trace("console.SetGoal");
        m_pimpl->m_console->SetGoal();
    }
}

// Unlike SetFinish, this leaves the finished flag alone and so doesn't hide any car.
void clRaceScene::SetFinishRanking(vx::EPlayState state) {
    Trace("SetFinishRanking");
    SetLamps(LAMP_VIEW_AND_NITRO, false);
    if (state == vx::EPlayState_Goal && m_pimpl->m_console) m_pimpl->m_console->SetGoalResultPosition();
}

void clRaceScene::SetTimeUp() {
    if (m_pimpl->m_console) {
        Trace("console.SetTimeUp");
        m_pimpl->m_console->SetTimeUp();
    }
}

void clRaceScene::SetDraw2D(bool draw) { m_pimpl->m_draw_2d = draw; }
bool clRaceScene::GetDraw2D() const { return m_pimpl->m_draw_2d; }
void clRaceScene::SetPreDraw(bool draw) { m_pimpl->m_pre_draw = draw; }
bool clRaceScene::GetPreDraw() const { return m_pimpl->m_pre_draw; }
bool clRaceScene::IsFinished() const { return m_pimpl->m_finished; }
int clRaceScene::GetKeepEntry() const { return m_pimpl->m_keep_entry; }

clVector3f clRaceScene::CameraAxis(clMatrix44f const& view) {
    // The inverse of a nearly singular matrix comes back as the zero matrix.
    clMatrix44f const inverse = view.inverse();
    // The third column of the inverse view is the camera's z axis in world space. For a view that
    // can't be inverted this is the zero vector, so callers must not count on unit length.
    return clVector3f(inverse[8], inverse[9], inverse[10]);
}

void clRaceScene::DebugViewUpdate() {
    stPimpl& p = *m_pimpl;
    if (!p.m_param.m_test_car) return;
    p.m_test_car_disp->Update(*this);
    clInputDevice const* const input = clInputDevice::getInstance();
    clEffectManager* const effects = clEffectManager::getInstance();
    if (input != nullptr && input->getTrigger(DEBUG_BLUR_TRIGGER, 0xff)) {
        p.m_debug_blur = !p.m_debug_blur;
        float const blur = p.m_debug_blur ? 1.0f : 0.0f;
        // Sent at the moment of the change, so that switching off resets the blur to 0 once.
        if (effects != nullptr) effects->SetBlurParameter(blur, blur);
    }
    // Repeated on each update while the debug blur is on, so a value set elsewhere in between
    // doesn't last. While it is off, the blur is left to others.
    if (p.m_debug_blur && effects != nullptr) effects->SetBlurParameter(1.0f, 1.0f);
}

void clRaceScene::Update() {
    stPimpl& p = *m_pimpl;
    if (p.m_param.m_test_car) {
        Trace("test_car.Update");
        DebugViewUpdate();
    }
    Trace("car.Update");
    p.m_car_manager.Update();
    if (p.m_other_car) {
        Trace("traffic.Update");
        p.m_other_car->Update();
    }
    // The lines go before the effects, which are given the own car's course point from this
    // update.
    clLineManager* const line = clLineManager::getInstance();
    if (line != nullptr) {
        Trace("line.Update");
        line->Update();
    }
    if (p.m_map) {
        Trace("map.Update");
        p.m_map->Update();
    }
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        Trace("effect.Update");
        // -1 stands for no known point: no line manager, or no data for the own car.
        int point = -1;
        if (line != nullptr) {
            clGame const* const game = clGame::getInstance();
            clLineManager::stPoint const* const own = line->GetPointData(game != nullptr ? game->OwnEntry() : 0);
            point = own != nullptr ? own->m_point : -1;
        }
        effects->Update(point, CameraAxis(p.m_view_matrix));
    }
    Trace("light.Update");
    p.m_course_light->Update();
    float const rate = p.m_course_light->GetPointLightRate();
    // Dimming needs shadows in this scene and point lights that are fully off: a rate of 0.5
    // already ends it. It is worked out after the light's update, so that it uses this frame's
    // rate.
    p.m_car_manager.m_shadow_dim = p.m_param.m_shadow && rate <= 0.0f;
    clGame const* const game = clGame::getInstance();
    bool const day = game == nullptr || game->GetGameTime() == enGameTime_DayTime;
    // Dimming and blending exclude each other, and blending is for daytime only. A scene without a
    // game counts as day.
    p.m_car_manager.m_shadow_blend = p.m_car_manager.m_shadow_dim ? false : day;
    if (p.m_console) {
        Trace("console.Update");
        p.m_console->Update();
    }
    if (p.m_bo_manager) {
        Trace("bo.Update");
        p.m_bo_manager->Update();
    }
    if (clKickback::getInstance() != nullptr) {
        Trace("lamp.Update");
        // The lamp follows the readiness on each update, so a lamp set elsewhere lasts until the
        // next one.
        bool const ready = game != nullptr && game->m_info_meter.bNitroReady != 0;
        SetLamps(LAMP_NITRO, ready);
    }
}

// Ends a drawing stage. With FINISH_CALL the stage is waited for; without it the stage's commands
// are only handed over, so that a renderer which shades on threads of its own (Mesa's llvmpipe
// without a graphics card) starts on them while this thread goes on with the next stage, instead
// of only when the scene's buffer is read at its end.
void clRaceScene::Finish() const {
    if (!Config().FINISH_CALL) {
        glStateCalls().Flush();
        return;
    }
    Trace("finish");
    glFinish();
}

// Inside a drawing stage: the commands sent so far go to the renderer, which is not waited for.
// The map and the cars call it part-way through their stages, so that a renderer shading on
// threads of its own starts on the first of their draws while this thread sends the rest: the
// stage-end flush alone left those threads idle for the whole of the map's sending.
void clRaceScene::HandOver() {
    glStateCalls().Flush();
}

// Saves shader flag, fog and matrices first and gives them back at the end, so that the caller's
// state survives. In between, each stage sets the shader flag from its own configuration value and
// then restores the one before.
void clRaceScene::Draw() {
    stPimpl& p = *m_pimpl;
    bool const shader = SetUseShaderFlag(true);
    bool const fog = FogState();
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushAll();

    DrawStartScene();
    ApplyFog(fog);
    Finish();

    bool const mapShader = SetUseShaderFlag(Config().USE_MAP_SHADER);
    DrawMap();
    SetUseShaderFlag(mapShader);
    // DrawMap ends by restoring the scene's fog, so it is switched off here for shadows, cars,
    // objects and effects. It comes back at the end of Draw.
    ApplyFog(false);

    // The map is drawn by now, so the view can be exchanged for the stages that don't belong to
    // the stage.
    if (p.m_use_stageless_view) matrices.LoadMatrix(MATRIX_VIEW, p.m_stageless_view_matrix);
    if (clShadowManager* const shadows = clShadowManager::getInstance()) {
        // The map's commands are ended before the shadows and the shadows' before the cars, so
        // that each stage is handed over or waited for on its own.
        Finish();
        Trace("shadow.Draw");
        shadows->Draw();
        Finish();
    }

    bool const carShader = SetUseShaderFlag(Config().USE_CAR_SHADER);
    DrawCar();
    SetUseShaderFlag(carShader);

    // Breakable objects have a light setup of their own, and they stand on the map, so they also
    // go back to the map's view.
    p.m_course_light->SetupObjectLight();
    if (p.m_use_stageless_view) matrices.LoadMatrix(MATRIX_VIEW, p.m_view_matrix);
    bool const objectShader = SetUseShaderFlag(Config().USE_EFFECT_OBJECT_SHADER);
    DrawDestroyObject();
    SetUseShaderFlag(objectShader);

    // Undoes the object light: the effects are drawn with the map's lighting.
    p.m_course_light->SetupMapLight();
    if (p.m_use_stageless_view) matrices.LoadMatrix(MATRIX_VIEW, p.m_stageless_view_matrix);
    bool const effectShader = SetUseShaderFlag(Config().USE_EFFECT_OBJECT_SHADER);
    DrawEffect();
    SetUseShaderFlag(effectShader);
    // The final image and the console are drawn with the shader flag off.
    SetUseShaderFlag(false);

    Finish();
    DrawEndScene();

    // The console follows DrawEndScene, which draws the frame buffer over the whole screen and
    // would otherwise cover it.
    if (p.m_console && p.m_draw_2d) {
        Trace("console.Draw");
        p.m_console->Draw();
        Finish();
    }
    matrices.PopAll();
    ApplyFog(fog);
    SetUseShaderFlag(shader);
}

void clRaceScene::DrawStartScene() {
    stPimpl& p = *m_pimpl;
    Trace("DrawStartScene");
    // The stages start from known settings: depth test and depth writing on, smooth shading and
    // colour material, whatever was drawn before.
    if (clRenderState* const state = clRenderState::getInstance()) {
        stWriteState write = state->GetWriteState();
        write.b.is_depth_test = 1;
        write.b.is_depth_mask = 1;
        write.shade_model = GL_SMOOTH;
        state->SetWriteState(write);
        stColorState colour = state->GetColorState();
        colour.b.is_color_material = 1;
        state->SetColorState(colour);
    }
    bool const shader = SetUseShaderFlag(true);
    bool const fog = FogState();
    // Fog is off during the shadow setup and is put back before the effects begin their scene.
    ApplyFog(false);

    clMatrixStack& matrices = *clMatrixStack::getInstance();
    p.m_view->setupView();
    // Multiplied onto the view matrix that setupView leaves, so setupView has to run first.
    matrices.MultMatrix(MATRIX_VIEW, p.m_view_matrix);
    // Kept for GetProjectionMatrix, which therefore gives the projection of the last frame drawn
    // and the identity before the first.
    p.m_projection_matrix = matrices.GetMatrix(MATRIX_PROJECTION);
    // Set once the scene's view matrix is in place, since a frustum taken earlier would belong to
    // the wrong view.
    p.m_view->setFrustum();
    Finish();

    if (clShadowManager* const shadows = clShadowManager::getInstance()) {
        // The fallback when no own car is found: the translation part of the view matrix.
        clVector3f position(p.m_view_matrix[12], p.m_view_matrix[13], p.m_view_matrix[14]);
        clGame const* const game = clGame::getInstance();
        // The kept car is preferred; without one the game's own entry is used, or entry 0 without
        // a game.
        clCarObject const* const own =
            p.m_keep_entry >= 0 ? p.m_car_manager.GetCarObject(p.m_keep_entry)
                                : p.m_car_manager.GetCarObject(game != nullptr ? game->OwnEntry() : 0);
        if (own != nullptr && own->GetDisp() != nullptr) {
            clMatrix44f const& body = own->GetDisp()->GetMatrix();
            // The shadow view is centred ahead of the car rather than on it: a car at the origin
            // facing along z gives (0, 0, 180).
            position = clVector3f(body[12] + SHADOW_VIEW_AHEAD * body[8], body[13] + SHADOW_VIEW_AHEAD * body[9],
                                  body[14] + SHADOW_VIEW_AHEAD * body[10]);
        }
        shadows->SetViewPos(position);
        shadows->SetCameraView(p.m_view_matrix);
        shadows->DrawSetup();
        Finish();
    }
    SetUseShaderFlag(shader);
    ApplyFog(fog);
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        Trace("effect.BeginScene");
        effects->BeginScene();
    }
}

void clRaceScene::DrawMap() {
    stPimpl& p = *m_pimpl;
    if (!p.m_map) return;
    Trace("DrawMap");
    // An optional, so that the opaque timing can be ended part-way through the method, before the
    // translucent one starts. The performance bar adds the two together.
    std::optional<clPerformanceSection> opaque(std::in_place, clPerformanceSection::MAP_DRAW);
    // The map is culled at its own, possibly shorter, distance. The returned former distance is
    // put back at the end, because later stages use the same view.
    float const farCull = p.m_view->setCullFar(p.m_map_far_clip);
    bool const posture = SetCalcPostureMatrix(Config().CALC_MAP_POSTURE);
    bool const fog = FogState();
    // The map has fog only if both the configuration and the scene ask for it.
    ApplyFog(Config().USE_MAP_FOG && fog);

    p.m_view->setFrustum();
    p.m_course_light->SetupMapLight();
    p.m_view->setFrustum();
    if (Config().USE_MAP_ENV_MAP) {
        p.m_map->Draw(HandOver);
    } else {
        // Leaves the two environment features out for the map alone; the full mask must return
        // before the sky and the cars are drawn.
        SetMaterialMask(MATERIAL_MASK_WITHOUT_ENV);
        p.m_map->Draw(HandOver);
        SetMaterialMask(MATERIAL_MASK_ALL);
    }
    p.m_map->DrawSkydoom();
    Finish();
    ApplyFog(false);
    // Traffic is drawn inside the map stage but with fog off and posture matrices on. The map's
    // own setting returns after it for the translucent meshes.
    SetCalcPostureMatrix(true);
    Finish();
    DrawOtherCar();
    Finish();
    SetCalcPostureMatrix(Config().CALC_MAP_POSTURE);
    // Ends the opaque timing here, so traffic and sky count towards it and the translucent queue
    // doesn't.
    opaque.reset();
    clPerformanceSection const translucent(clPerformanceSection::MAP_DRAW_ALPHA);
    clDrawManager* const draw = clDrawManager::getInstance();
    if (draw != nullptr) {
        if (Config().USE_MAP_ALPHA) {
            Trace("alpha.Draw");
            draw->drawAlphaMesh();
        } else {
            // With translucent map parts switched off, the queue still has to be emptied, or its
            // meshes would wait for a later flush.
            draw->clrAlphaMesh();
        }
    }
    Finish();
    SetCalcPostureMatrix(posture);
    p.m_view->setCullFar(farCull);
    ApplyFog(fog);
}

void clRaceScene::DrawOtherCar() {
    if (!m_pimpl->m_other_car) return;
    Trace("traffic.Draw");
    m_pimpl->m_other_car->Draw();
}

void clRaceScene::DrawCar() {
    stPimpl& p = *m_pimpl;
    Trace("DrawCar");
    // The cars have their own light setup, which stays in force until Draw changes to the object
    // light.
    p.m_course_light->SetupPlayerLight();
    Finish();
    Trace("car.Draw");
    p.m_car_manager.Draw(HandOver);
    Finish();
    DrawCarPasses();
}

// The cars' translucent parts and their first effect pass go through the translucent queue:
// one flush without FINISH_CALL, separate flushes (translucent parts first) with it.
void clRaceScene::DrawCarPasses() {
    stPimpl& p = *m_pimpl;
    clDrawManager* const draw = clDrawManager::getInstance();
    auto const flush = [draw] { FlushAlpha(draw); };
    // Empties the queue first, so that only what the cars add is drawn by the flushes below.
    if (draw != nullptr) draw->clrAlphaMesh();
    if (!Config().FINISH_CALL) {
        Trace("car.DrawEffectFirst");
        p.m_car_manager.DrawEffectFirst();
        Trace("car.DrawAlpha");
        p.m_car_manager.DrawAlpha();
        flush();
        return;
    }
    Trace("car.DrawAlpha");
    p.m_car_manager.DrawAlpha();
    Finish();
    flush();
    Finish();
    Trace("car.DrawEffectFirst");
    p.m_car_manager.DrawEffectFirst();
    flush();
    Finish();
}

void clRaceScene::DrawDestroyObject() {
    if (!m_pimpl->m_bo_manager) return;
    Trace("bo.Draw");
    m_pimpl->m_bo_manager->Draw(m_pimpl->m_course_light.get());
}

// The layers reach the screen in order: black marks and vapour, then the cars' second effects and
// lights, then particles. The queue is flushed between them, since a single flush at the end would
// mix the first two.
void clRaceScene::DrawEffect() {
    stPimpl& p = *m_pimpl;
    Trace("DrawEffect");
    clEffectManager* const effects = clEffectManager::getInstance();
    clDrawManager* const draw = clDrawManager::getInstance();
    auto const flush = [draw] { FlushAlpha(draw); };
    Finish();
    if (effects != nullptr) {
        effects->GetBlackMarkManager().Draw();
        effects->GetVaporManager().Draw();
    }
    flush();
    Finish();
    Finish();
    Trace("car.DrawEffectSecond");
    p.m_car_manager.DrawEffectSecond();
    // With no filter set the car lights are drawn; a filter can leave them out by name.
    if (effects != nullptr && (clEffectManager::sm_drawFilter == nullptr || clEffectManager::sm_drawFilter("carlights"))) {
        effects->GetCarLightDrawManager().DrawSecond();
    }
    flush();
    Finish();
    Finish();
    Trace("effect.DrawParticle");
    if (effects != nullptr) effects->DrawParticle();
    Finish();
}

void clRaceScene::DrawEndScene() {
    Trace("DrawEndScene");
    clEffectManager* const effects = clEffectManager::getInstance();
    // EndScene closes what BeginScene opened in DrawStartScene, before the result is drawn to the
    // screen below.
    if (effects != nullptr) effects->EndScene();
    Finish();
    Finish();
    // The scene's view was made for the render size, so the viewport must grow or shrink to the
    // real screen before the frame buffer is drawn over it.
    glStateCalls().Viewport(0, 0, SCREEN_REAL_W, SCREEN_REAL_H);
    if (effects != nullptr) {
        Trace("effect.DrawFrameBuffer");
        effects->DrawFrameBuffer();
    }
    Finish();
    Finish();
}

// Takes the course from the running game if there is one, otherwise from the construction
// parameters. It also has the effects prepare their particle passes.
void clRaceScene::DrawFirst() {
    clGame const* const game = clGame::getInstance();
    int const course = game != nullptr ? game->m_course : m_pimpl->m_param.m_course;
    m_pimpl->m_test_car_disp->DrawFirstFrame(static_cast<enGameCourseId>(course), m_pimpl->m_map.get());
    if (clEffectManager* const effects = clEffectManager::getInstance()) effects->PrepareParticlePasses();
}

// The pointers these getters return stay owned by the scene and end with it.
clCourseLight* clRaceScene::GetCourseLight() const { return m_pimpl->m_course_light.get(); }
clCarManager& clRaceScene::GetCarManager() { return m_pimpl->m_car_manager; }
clCarManager const& clRaceScene::GetCarManager() const { return m_pimpl->m_car_manager; }
clMap* clRaceScene::GetMap() const { return m_pimpl->m_map.get(); }
// Null in attract mode, as is the breakable object manager.
clOtherCarManager* clRaceScene::GetOtherCarManager() const { return m_pimpl->m_other_car.get(); }
clBOManager* clRaceScene::GetBOManager() const { return m_pimpl->m_bo_manager.get(); }
// Null when the scene was built without a console.
clRaceConsole* clRaceScene::GetRaceConsole() const { return m_pimpl->m_console.get(); }
clMMVIEW* clRaceScene::GetView() const { return m_pimpl->m_view.get(); }
clTestCarDisp& clRaceScene::GetTestCarDisp() const { return *m_pimpl->m_test_car_disp; }
clMatrix44f const& clRaceScene::GetViewMatrix() const { return m_pimpl->m_view_matrix; }
clMatrix44f const& clRaceScene::GetProjectionMatrix() const { return m_pimpl->m_projection_matrix; }
float clRaceScene::GetMapFarClip() const { return m_pimpl->m_map_far_clip; }
clRaceScene::stConstructParam const& clRaceScene::GetConstructParam() const { return m_pimpl->m_param; }

// Writes to out only when it returns true; without a car or its display, out stays as it was. The
// left wheels stand for their axles.
bool clRaceScene::GetSConfigCarType(enGameEntry entry, SConfigCarType* out) const {
    if (out == nullptr) return false;
    clCarObject const* const car = m_pimpl->m_car_manager.GetCarObject(entry);
    if (car == nullptr || car->GetDisp() == nullptr) return false;
    clCarDispInterface const& disp = *car->GetDisp();
    clVector3f const& front = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_FL);
    clVector3f const& rear = disp.GetLocalTirePos(clCarDispInterface::TIRE_ID_RL);
    // The car's own id rather than a constant: the race engine picks the car's model by it.
    out->eCarId = static_cast<enGameCarId>(disp.GetParam().GetCarId());
    out->fFront[0] = front.x;
    // The middle value is the tire's radius, not the wheel's own y; x and z come from the wheel's
    // position.
    out->fFront[1] = disp.GetTireRadius(clCarDispInterface::TIRE_ID_FL);
    out->fFront[2] = front.z;
    out->fRear[0] = rear.x;
    out->fRear[1] = disp.GetTireRadius(clCarDispInterface::TIRE_ID_RL);
    out->fRear[2] = rear.z;
    out->nSpork = disp.GetWheelSpork();
    return true;
}
