#include "effects/clBloom.h"

#include "common/clMatrix44f.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawObject.h"
#include "draw/clMMVIEW.h"
#include "effects/EffectScreen.h"
#include "effects/clDepthCopy.h"
#include "effects/clMapData.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"

#include <cmath>

namespace {

// Uniform slots of the sky program.
constexpr int SKY_TEXTURE = 0;
constexpr int SKY_LIGHT_DIR = 1;
constexpr int SKY_CAMERA_POS = 2;
constexpr int SKY_MIN_RATE = 3;
constexpr int SKY_MAX_RATE = 4;
constexpr int SKY_ATTENUATION = 5;
constexpr int SKY_MODULATE_COLOR = 6;

// The debug view's squares, as a share of the screen height.
constexpr float DEBUG_SIDE = 0.2f;

std::unique_ptr<clFrameBufferObject> View(emFrameBufferID id) {
    if (clFrameBufferObjectManager::getInstance() == nullptr) return nullptr;
    return std::make_unique<clFrameBufferObject>(id);
}

// Whether a frame buffer's colour texture is ever read from its smaller levels. The result's
// minification filter is plain linear and the composite only magnifies it (128 x 64 over the
// render size): the seven levels a generation would make on every bloom pass, each a dependent
// pass of the renderer and together a large share of the bloom on a software renderer, are
// never sampled. A frame buffer table that gives the result a mipmap filter gets them again.
bool SamplesMipmaps(clFrameBufferObject const& buffer) {
    GLenum const filter = buffer.getParam().minFilter;
    return filter != GL_LINEAR && filter != GL_NEAREST;
}

}  // namespace

clBloom::clBloom(enGameCourseId course) {
    m_bloomProgram.bind();
    m_bloomProgram.setUniform1i(0, 0);
    m_bloomProgram.setUniform1i(1, 1);
    m_bloomProgram.setUniform1i(2, 1);
    m_bloomProgram.setUniform1i(3, 3);
    m_bloomProgram.setUniform1f(4, 1.0f);
    m_skyProgram.bind();
    m_skyProgram.setUniform1i(SKY_TEXTURE, 0);
    m_firstPath.bind();
    m_firstPath.setUniform1i(0, 0);
    m_firstPathDepth.bind();
    m_firstPathDepth.setUniform1i(0, 0);
    m_firstPathDepth.setUniform1i(1, 1);
    clShader::unbind();
    m_sky = View(FBO_BLOOM_SKY);
    m_result = View(FBO_BLOOM_RESULT);
    m_work = View(FBO_BLOOM_WORK);
    clMapData const data(course);
    m_skyModel = std::make_unique<clDrawObject>(data.GetSkyModelPath(), false, false, false, COURSE_ID_NONE);
}

// The sky model goes first, then the frame buffers in reverse; the programs are handles.
clBloom::~clBloom() {
    m_skyModel.reset();
    m_work.reset();
    m_result.reset();
    m_sky.reset();
}

void clBloom::SetParam(float dispersion, float skyMinRate, float skyMaxRate, float skyAttenuation, float brightRate,
                       clVector3f const& skyColor) {
    stParam const next{dispersion, skyMinRate, skyMaxRate, skyAttenuation, brightRate, skyColor};
    // The effect manager sets the parameters every frame: only a change is sent and recomputed.
    m_paramDirty = m_paramDirty || !SameParam(m_param, next);
    m_param = next;
}

void clBloom::SetSunVector(clVector3f const& v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0f) m_sun = clVector3f(v.x / length, v.y / length, v.z / length);
    m_sunDirty = true;
}

bool clBloom::SameParam(stParam const& a, stParam const& b) {
    return a.dispersion == b.dispersion && a.skyMinRate == b.skyMinRate && a.skyMaxRate == b.skyMaxRate &&
           a.skyAttenuation == b.skyAttenuation && a.brightRate == b.brightRate && a.skyColor.x == b.skyColor.x &&
           a.skyColor.y == b.skyColor.y && a.skyColor.z == b.skyColor.z;
}

bool clBloom::HasSkyModel() const { return m_skyModel != nullptr && m_skyModel->isLoaded(); }

clVector3f clBloom::CameraPosition(clMatrix44f const& view) {
    clMatrix44f const world = view.inverse();
    return clVector3f(world[12], world[13], world[14]);
}

bool clBloom::SkyShows() const {
    clVector3f const& c = m_param.skyColor;
    return (m_param.skyMinRate > 0.0f || m_param.skyMaxRate > 0.0f) && (c.x > 0.0f || c.y > 0.0f || c.z > 0.0f);
}

// Cleared when first asked for rather than when built: a scene may be built inside another
// sequence's draw, with a frame buffer bound that the binding chain does not know.
void clBloom::ClearResultOnce() {
    if (m_cleared || !m_result) return;
    nsEffectScreen::ClearToNothing(*m_result);
    m_cleared = true;
}

GLuint clBloom::GetResultTexture() {
    if (!m_result) return 0;
    ClearResultOnce();
    return m_result->getBackColorTexture();
}

GLuint clBloom::GetLatestResultTexture() {
    if (!m_result) return 0;
    ClearResultOnce();
    return m_result->getColorTexture();
}

void clBloom::Draw(int, int sceneDepth) {
    if (!m_sky || !m_result || !m_work || !m_sky->isComplete() || !m_result->isComplete() || !m_work->isComplete() ||
        clRenderState::getInstance() == nullptr || clMatrixStack::getInstance() == nullptr) {
        return;
    }
    ClearResultOnce();
    clRenderState& rs = *clRenderState::getInstance();
    rs.Push();
    ClearSkyTarget();
    {
        clDepthCopy copy;
        copy.Draw(static_cast<GLuint>(sceneDepth));
    }
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_mask = 0;
    rs.SetWriteState(write);
    rs.Setup();
    if (SkyShows()) DrawSky();
    BlurInto();
    if (SamplesMipmaps(*m_result)) {
        rs.SetActiveTexture(GL_TEXTURE0);
        stTextureState texture = rs.GetTextureState();
        texture.unit[0].enable = 1;
        texture.unit[0].bind_type = GL_TEXTURE_2D;
        texture.unit[0].bind_id = m_result->getColorTexture();
        rs.SetTextureState(texture);
        rs.Setup();
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
    rs.Pop();
    rs.Setup();
}

void clBloom::ClearSkyTarget() {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_mask = 1;
    write.b.is_color_mask_r = write.b.is_color_mask_g = write.b.is_color_mask_b = write.b.is_color_mask_a = 1;
    rs.SetWriteState(write);
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 0;
    rs.SetColorState(colour);
    m_sky->bind();
    rs.Setup();
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
}

// The sky model as the course draws it (no fog, no shadow, never culled by distance), through the
// sky program, into the sky target whose depth now holds the scene's.
void clBloom::DrawSky() {
    m_skyProgram.bind();
    SendSkyUniforms();
    if (m_skyModel) {
        clDrawManager* const manager = clDrawManager::getInstance();
        bool const fog = manager != nullptr && manager->isFog();
        bool const shadow = manager != nullptr && manager->isShadow();
        if (manager != nullptr) {
            manager->setFog(false);
            manager->setShadow(false);
        }
        float const cullFar = clMMVIEW::active != nullptr ? clMMVIEW::active->setCullFar(1e9f) : 0.0f;
        m_skyModel->draw(false, true, true);
        if (clMMVIEW::active != nullptr) clMMVIEW::active->setCullFar(cullFar);
        if (manager != nullptr) {
            manager->setFog(fog);
            manager->setShadow(shadow);
        }
    }
    clShader::unbind();
}

void clBloom::SendSkyUniforms() {
    if (m_paramDirty) {
        m_skyProgram.setUniform1f(SKY_MIN_RATE, m_param.skyMinRate);
        m_skyProgram.setUniform1f(SKY_MAX_RATE, m_param.skyMaxRate);
        m_skyProgram.setUniform1f(SKY_ATTENUATION, m_param.skyAttenuation);
        clVector3f const& c = m_param.skyColor;
        m_skyProgram.setUniform3f(SKY_MODULATE_COLOR, c.x, c.y, c.z);
        m_blur.SetDispersion(m_param.dispersion);
        m_paramDirty = false;
    }
    clVector3f const camera = CameraPosition(clMatrixStack::getInstance()->GetMatrix(MATRIX_VIEW));
    m_skyProgram.setUniform3f(SKY_CAMERA_POS, camera.x, camera.y, camera.z);
    if (m_sunDirty) {
        m_skyProgram.setUniform3f(SKY_LIGHT_DIR, m_sun.x, m_sun.y, m_sun.z);
        m_sunDirty = false;
    }
}

// Sky target -> vertical pass -> work buffer -> horizontal pass -> the result's new side.
void clBloom::BlurInto() {
    m_result->swap();
    m_sky->change(m_result.get());
    float const sampleSize = 1.0f / static_cast<float>(m_result->getWidth());
    m_work->bind();
    m_blur.DrawVertical(m_sky->getColorTexture(), sampleSize);
    m_work->unbind();
    m_blur.DrawHorizontal(m_work->getColorTexture(), sampleSize);
    clShader::unbind();
    m_result->unbind();
}

void clBloom::DrawDebug() {
    if (!m_sky || !m_result || clRenderState::getInstance() == nullptr) return;
    float const side = DEBUG_SIDE * static_cast<float>(SCREEN_H);
    float const width = side / static_cast<float>(SCREEN_W > 0 ? SCREEN_W : 1);
    float const height = DEBUG_SIDE;
    GLuint const textures[2] = {m_sky->getColorTexture(), m_result->getColorTexture()};
    for (int i = 0; i < 2; ++i) {
        clDrawScreen square;
        for (auto& v : square.vertex) {
            v.x = width * (static_cast<float>(i) + v.x);
            v.y = height * v.y;
        }
        nsEffectScreen::DrawTexture(square, textures[i]);
    }
}
