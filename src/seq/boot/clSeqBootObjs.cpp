/*
 * Draws the listed models one after the other from a fixed series of camera positions. Run chooses
 * the row and the eye, and each yield hands the frame to Draw, which loads the model when m_views
 * is 0 and then draws it. The two sides meet only in members: m_index and m_views select and
 * count, m_view_matrix holds the camera, and m_object and m_motion are loaded on the drawing side
 * but advanced in Yield. The constructor prepares lights and effects, and the destructor removes
 * just the managers made here.
 */
#include "seq/boot/clSeqBootObjs.h"

#include "common/MathUtil.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "draw/clMMVIEW.h"
#include "effects/clCourseLight.h"
#include "effects/clEffectManager.h"
#include "draw/clLightControl.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/boot/BootObjsList.h"
#include "common/ScreenSize.h"
#include "system/clGraphics.h"

#include <cstdio>

namespace {

constexpr int OBJECT_ROW = 700;
constexpr int PROGRESS_ROW = 730;

clLight WarmUpLight() {
    clLight light;
    for (int i = 0; i < 3; ++i) {
        light.ambient[i] = 0.2f;
        light.diffuse[i] = 0.5f;
        light.specular[i] = 1.0f;
    }
    light.ambient[3] = light.diffuse[3] = light.specular[3] = 1.0f;
    light.position[0] = 0.0f;
    light.position[1] = 150.0f;
    light.position[2] = 33.0f;
    light.position[3] = 1.0f;
    // Attenuation of 1, 0, 0 gives a factor of 1 at any distance, and the position's w of 1 makes
    // this a point light rather than a directional one.
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.0f;
    light.quadraticAttenuation = 0.0f;
    return light;
}

}  // namespace

clSeqBootObjs::clSeqBootObjs() : m_fader(nullptr) {
    m_view = std::make_unique<clMMVIEW>(0, 0, SCREEN_RENDER_W, SCREEN_RENDER_H, VIEW_FOV, VIEW_NEAR, VIEW_FAR);
    m_view->setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The managers have to exist before SetupLights and SetupEffects run, since both return
    // without doing anything when getInstance gives null. The results of new are not kept: the
    // objects are reached through getInstance and released through destroyInstance.
    if (clLightControl::getInstance() == nullptr) {
        new clLightControl();
        m_owns_lights = true;
        if (clRenderState* const state = clRenderState::getInstance()) state->SetLighting(false);
    }
    if (clEffectManager::getInstance() == nullptr) {
        new clEffectManager(static_cast<enGameCourseId>(0));
        m_owns_effects = true;
    }
    m_course_light = std::make_unique<clCourseLight>(1);
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setFullFlip(false);
    SetCalcPostureMatrix(true);
    SetupLights();
    SetupEffects();
    m_fader.setFade(0.0f, 0.0f, 0.0f, true);
    float const half = static_cast<float>(SCREEN_W) / 2.0f;
    m_object_line.setFontType(FONT_TYPE);
    m_object_line.setDatrums(TEXT_ANCHOR);
    m_object_line.setString(std::string("obj"), false);
    m_object_line.setPosition(half, static_cast<float>(OBJECT_ROW));
    m_progress_line.setFontType(FONT_TYPE);
    m_progress_line.setDatrums(TEXT_ANCHOR);
    m_progress_line.setPosition(half, static_cast<float>(PROGRESS_ROW));
}

clSeqBootObjs::~clSeqBootObjs() {
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setFullFlip(true);
    m_motion.reset();
    m_object.reset();
    m_course_light.reset();
    // Only what this pass made goes with it: a race scene's managers stay with their scene.
    if (m_owns_effects && clEffectManager::getInstance() != nullptr) clEffectManager::destroyInstance();
    if (m_owns_lights && clLightControl::getInstance() != nullptr) clLightControl::destroyInstance();
}

// Both lights of the current set get the same values. Under OpenGL's additive lighting their
// diffuse parts of 0.5 sum to 1.0 and the ambient parts of 0.2 to 0.4.
void clSeqBootObjs::SetupLights() const {
    clLightControl* const lights = clLightControl::getInstance();
    if (lights == nullptr) return;
    int const set = lights->getCurrentSet();
    clLight const light = WarmUpLight();
    lights->setLighting(set, true);
    for (int k = 0; k < 2; ++k) {
        lights->setEnable(set, k, true);
        lights->setLight(set, k, light);
    }
}

void clSeqBootObjs::SetupEffects() const {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    effects->SetToneMapParameter(false);
    effects->SetPostEffectEnable(false);
    effects->SetUseColorControl(false);
    effects->SetFogParameter(false, 1.0f, 10000.0f, clVector3f(0.0f, 0.0f, 0.0f));
    effects->SetBloomParameter(false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, clVector3f(0.0f, 0.0f, 0.0f));
}

void clSeqBootObjs::Run(void*) {
    std::uint32_t const savedMask = GetMaterialMask();
    for (int row = sm_first_row; row < nsBoot::nsObj::OBJS_COUNT; ++row) {
        m_index = row;
        // Zero is the signal for Draw to load this row, so it must be set before the yield and
        // raised straight after it; otherwise the model would be loaded again on the next frame.
        m_views = 0;
        char line[300];
        std::snprintf(line, sizeof line, "obj : %s", nsBoot::nsObj::OBJS_LIST[row].model);
        m_object_line.setString(std::string(line), false);
        Yield();  // this frame's Draw loads the object
        ++m_views;
        for (float const length : nsBoot::nsObj::CAMERA_LENGTH) {
            // Set only after the loading frame, so the first row's loading frame is still drawn
            // with the caller's mask.
            SetMaterialMask(nsBoot::nsObj::VIEW_MATERIAL_MASK);
            for (int orbit = 0; orbit < nsBoot::nsObj::ORBITS; ++orbit) {
                for (int k = 0; k < nsBoot::nsObj::ORBIT_VIEWS; ++k) ShowView(orbit, k, length);
            }
        }
    }
    SetMaterialMask(savedMask);
}

// The camera is set before the motion plays, so the whole run is seen from this eye. A model with
// a motion holds each view until the end frame and then restarts; one without takes a single
// frame. Either way m_views rises by one, which keeps the progress independent of the motion's
// length.
void clSeqBootObjs::ShowView(int orbit, int k, float length) {
    clVector3f const eye = nsBoot::nsObj::ViewEye(orbit, k, length);
    CreateLookAtMatrix(&m_view_matrix, eye.x, eye.y, eye.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    if (m_motion != nullptr) {
        while (m_motion->getFrame() < m_motion->getEndFrame()) Yield();
        m_motion->setFrameToStart();
    }
    Yield();
    ++m_views;
}

// Hides the base class's Yield so that each wait also advances the scene by one frame. The motion
// is stepped before it is handed to the object, and the object updates last to take up the new
// pose. In a row's loading frame this still updates the previous row's model, as Draw has not
// replaced it yet.
void clSeqBootObjs::Yield() {
    if (m_course_light != nullptr) m_course_light->Update();
    if (m_object != nullptr) {
        if (m_motion != nullptr) {
            m_motion->shiftFrameToEnd();
            m_object->setMotion(m_motion.get());
        }
        m_object->update();
    }
    if (clEffectManager* const effects = clEffectManager::getInstance()) effects->Update(-1, clVector3f(0.0f, 0.0f, 1.0f));
    clFiber::Yield();
}

void clSeqBootObjs::LoadObject() {
    // The old motion and model are released before the new model is built, so two models are never
    // held at once.
    m_motion.reset();
    m_object.reset();
    nsBoot::nsObj::stObj const& row = nsBoot::nsObj::OBJS_LIST[m_index];
    m_object = std::make_unique<clDrawObject>(row.model, true, false, true, static_cast<enCourseId>(0));
    if (row.motion != nullptr) {
        m_motion.reset(m_object->createMotion(row.motion, 0.0f, 0.0f));
        // When createMotion gives null the model is simply shown without a motion.
        if (m_motion != nullptr) m_motion->setFrameInterval(static_cast<float>(row.interval));
    }
}

void clSeqBootObjs::DrawObject() {
    clRenderState* const state = clRenderState::getInstance();
    clMatrixStack* const matrices = clMatrixStack::getInstance();
    clDrawManager* const draw = clDrawManager::getInstance();
    // Leaving here is possible only before PushAll and the flag changes, so nothing is left
    // unbalanced. The draw manager may be missing and is tested at each use instead.
    if (state == nullptr || matrices == nullptr) return;
    stWriteState write = state->GetWriteState();
    write.b.is_depth_test = 1;
    write.b.is_depth_mask = 1;
    write.shade_model = GL_SMOOTH;
    state->SetWriteState(write);
    stColorState colour = state->GetColorState();
    colour.b.is_color_material = 1;
    state->SetColorState(colour);

    matrices->PushAll();
    bool const fog = draw != nullptr && draw->isFog();
    if (draw != nullptr) draw->setFog(false);
    // The returned value is the previous setting, put back after the frame buffer is drawn; the
    // fog flag is saved and restored in the same way.
    bool const shader = SetUseShaderFlag(false);
    m_view->setupView();
    // Loaded after setupView so that the orbit camera is the view matrix in place when the model
    // is drawn.
    matrices->LoadMatrix(MATRIX_VIEW, m_view_matrix);
    m_view->setFrustum();
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects != nullptr) effects->BeginScene();
    if (m_course_light != nullptr) m_course_light->SetupMapLight();
    if (draw != nullptr) draw->clrAlphaMesh();
    if (m_object != nullptr) m_object->draw(true, true, true);
    if (draw != nullptr) draw->drawAlphaMesh();
    if (effects != nullptr) effects->EndScene();
    // The scene is drawn at the render size; the viewport changes to the real screen size before
    // the frame buffer is drawn to it.
    glStateCalls().Viewport(0, 0, SCREEN_REAL_W, SCREEN_REAL_H);
    if (effects != nullptr) effects->DrawFrameBuffer();
    SetUseShaderFlag(shader);
    matrices->PopAll();
    if (draw != nullptr) draw->setFog(fog);
}

void clSeqBootObjs::Draw() {
    if (m_views == 0) LoadObject();
    DrawObject();
    m_fader.draw();
    char line[64];
    // Each row has 5 x 3 x 5 = 75 views. Row 2 at view 10 shows 160 / 16425, and the last view of
    // row 218 shows 75 + 218 x 75 = 16425, the full total.
    std::snprintf(line, sizeof line, "%u / %u",
                  static_cast<unsigned>(m_views + m_index * nsBoot::nsObj::VIEWS_PER_OBJECT),
                  static_cast<unsigned>(nsBoot::nsObj::TOTAL_VIEWS));
    m_progress_line.setString(std::string(line), false);
    m_object_line.draw();
    m_progress_line.draw();
}
