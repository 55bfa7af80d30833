#include "effects/clEffectManager.h"

#include "common/MathUtil.h"
#include "draw/clDrawScreen.h"
#include "effects/clBlackMarkManager.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clSmokeManager.h"
#include "effects/clVaporManager.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

clEffectManager::clEffectManager(enGameCourseId course)
    : m_course(course),
      m_smoke(std::make_unique<clSmokeManager>()),
      m_blackMarks(std::make_unique<clBlackMarkManager>()),
      m_vapor(std::make_unique<clVaporManager>()),
      m_carLights(std::make_unique<clCarLightDrawManager>()) {
    sm_instance = this;
    if (clFrameBufferObjectManager::getInstance() != nullptr) {
        m_scene = std::make_unique<clFrameBufferObject>(FBO_SCENE);
    }
}

clEffectManager::~clEffectManager() = default;

void clEffectManager::Update(int ownPoint, clVector3f const& cameraAxis) {
    m_ownPoint = ownPoint;
    float const length = std::sqrt(cameraAxis.x * cameraAxis.x + cameraAxis.y * cameraAxis.y +
                                   cameraAxis.z * cameraAxis.z);
    if (length > 0.0f) {
        m_cameraAxis = {cameraAxis.x / length, cameraAxis.y / length, cameraAxis.z / length};
    }
    m_smoke->Update(clAppSystem::CurrentFramePer());
}

void clEffectManager::BeginScene() {
    if (clMatrixStack const* const ms = clMatrixStack::getInstance()) {
        m_viewMatrix = ms->GetMatrix(MATRIX_VIEW);
    }
    if (m_scene == nullptr || !m_scene->isComplete()) {
        // Without a frame buffer of its own the scene draws straight into the bound target, whose
        // depth nothing else clears: what the last frame (or a 2-D layer) left there would hide
        // the whole scene, sky included. The colour stays: what lies under the scene shows
        // through wherever it draws nothing.
        ClearBound(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    m_scene->bind();
    ClearBound(m_scene->getBufferBit());
}

// The write masks and the scissor belong to the render-state cache: put back as they were
// after the clear.
void clEffectManager::ClearBound(GLbitfield bits) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
                 GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(bits);
    glPopAttrib();
}

void clEffectManager::EndScene() {
    if (m_scene != nullptr && m_scene->isBound()) {
        m_scene->unbind();
    }
}

void clEffectManager::DrawParticle() {}

GLuint clEffectManager::getSceneDepthTexture() const {
    if (m_sceneDepthOverride != 0) {
        return m_sceneDepthOverride;
    }
    return m_scene != nullptr ? m_scene->getDepthTexture() : 0;
}

void clEffectManager::DrawFrameBuffer() {
    clRenderState* const rs = clRenderState::getInstance();
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (m_scene == nullptr || rs == nullptr || ms == nullptr) {
        return;
    }
    stWriteState write = rs->GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 0;
    rs->Push();
    rs->SetWriteState(write);
    rs->SetColorState(color);
    clDrawScreen screen;
    screen.texture = m_scene->getColorTexture();
    ms->PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms->LoadIdentity(MATRIX_PROJECTION);
    ms->LoadMatrix(MATRIX_VIEW, ortho);
    ms->LoadIdentity(MATRIX_MODEL);
    screen.draw();
    ms->PopAll();
    rs->Pop();
}

void clEffectManager::SetBlurParameter(float amount, float second) {
    m_nitroBlur = amount;
    m_blurSecond = second;
}

void clEffectManager::SetFogParameter(bool on, float start, float end, clVector3f const& colour) {
    m_post.fog = on;
    m_post.fogStart = start;
    m_post.fogEnd = end;
    m_post.fogColour = colour;
}

void clEffectManager::SetBloomParameter(bool on, float const (&values)[6], clVector3f const& colour) {
    m_post.bloom = on;
    std::copy(std::begin(values), std::end(values), std::begin(m_post.bloomValues));
    m_post.bloomColour = colour;
}

void clEffectManager::GetFogParameter(bool* on, float* nearDistance, float* farDistance,
                                      clVector3f* colour) const {
    if (on != nullptr) {
        *on = false;
    }
    if (nearDistance != nullptr) {
        *nearDistance = 0.0f;
    }
    if (farDistance != nullptr) {
        *farDistance = 0.0f;
    }
    if (colour != nullptr) {
        *colour = clVector3f();
    }
}

void clEffectManager::GetNitroBlur(float* amount) const {
    if (amount != nullptr) {
        *amount = m_nitroBlur;
    }
}
