/*
 * Builds and steps a scene's visual effects, and turns the drawn scene into the finished picture.
 * A frame runs Update, BeginScene, the scene's own drawing, DrawParticle, EndScene and
 * DrawFrameBuffer: particles and tail lights need the scene buffer bound, while the composite
 * samples its textures afterwards. DrawFrameBuffer chooses a program from the bloom, tone and blur
 * switches, refreshes the glow or blur picture, and combines them with the scene in one draw. The
 * settings in m_param come from the course's file and the setters, and reach the programs and
 * effect objects later, during Update or the composite. m_frameCounter links stepping and drawing,
 * telling the passes whose turn it is and whether frames were skipped.
 */
#include "effects/clEffectManager.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "common/clShaderManager.h"
#include "common/clShaderObject.h"
#include "draw/DrawSceneLookups.h"
#include "draw/clDrawScreen.h"
#include "effects/EffectScreen.h"
#include "effects/clBlackMarkManager.h"
#include "effects/clBloom.h"
#include "effects/clBlur.h"
#include "effects/clBufferCopy.h"
#include "effects/clCarLightDrawManager.h"
#include "game/clGame.h"
#include "effects/clCourseEffectFile.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clLeavesManager.h"
#include "effects/clLensFlare.h"
#include "effects/clNitroFireManager.h"
#include "effects/clReductionBuffer.h"
#include "effects/clSmokeManager.h"
#include "effects/clSnowEffect.h"
#include "effects/clSparkManager.h"
#include "effects/clStageSteamer.h"
#include "effects/clToneMapping.h"
#include "effects/clVaporManager.h"
#include "graphics/GLExtensions.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// BeginScene binds the scene's own buffer only when it is complete and the render state exists.
bool HasSceneBuffer(clFrameBufferObject const* scene) {
    return scene != nullptr && scene->isComplete() && clRenderState::getInstance() != nullptr;
}

constexpr int COURSE_SANFRANCISCO = 3;
constexpr int COURSE_NEWYORK = 4;

// Programs by composite key: bit 2 bloom, bit 1 tone, bit 0 blur.
emShaderID const COMPOSITE_SHADER[clEffectManager::COMPOSITE_COUNT] = {
    SHADER_COLOR_CONTROL_NB, SHADER_COLOR_CONTROL,    SHADER_COLOR_TONE_NB,      SHADER_COLOR_TONE,
    SHADER_BLOOM_COLOR_NB,   SHADER_BLOOM_COLOR,      SHADER_BLOOM_COLOR_TONE_NB, SHADER_BLOOM_COLOR_TONE,
};

// Uniform slots of the composite programs.
constexpr int SLOT_TEXTURE = 0;
constexpr int SLOT_GAMMA = 1;
// SendColorControl writes this slot for whichever program is current, with half the stored
// contrast, or 0 when colour control is off.
constexpr int SLOT_CONTRAST = 2;
constexpr int SLOT_BLOOM = 3;
// Slots 4 and 5 carry luminances in the tone programs alone. Without tone, slot 4 is the sampler
// of the blur or particle picture, which tone programs keep in slot 6.
constexpr int SLOT_MAX_LUMINANCE = 4;
constexpr int SLOT_AVE_LUMINANCE = 5;

// The smallest average luminance the tone divides by: the flash can push the average to 0 or below.
constexpr float MIN_TONE_AVERAGE = 0.01f;
// A gamma of 0 or below would send an infinite or negative exponent.
constexpr float MIN_GAMMA = 0.01f;

// Without a configuration object the switch counts as on, so the effect depends on its other
// conditions alone.
bool ConfigSwitch(bool clConfig::*flag) {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->*flag;
}

// A zero vector comes back unchanged instead of being divided by 0. In UpdateBloom that gives a
// dot product of 0 and so an even mix of the two dispersions.
clVector3f Normalised(clVector3f const& v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0f) return v;
    return clVector3f(v.x / length, v.y / length, v.z / length);
}

// Gives null when there is no buffer manager, which is why the users of m_scene and m_post test
// the pointer first.
std::unique_ptr<clFrameBufferObject> View(emFrameBufferID id) {
    if (clFrameBufferObjectManager::getInstance() == nullptr) return nullptr;
    return std::make_unique<clFrameBufferObject>(id);
}

// Lets callers of the getters pass null for values they don't want.
template <typename T>
void Put(T* out, T const& value) {
    if (out != nullptr) *out = value;
}

// The material set-up's scene environment picture while a scene's effect manager exists.
GLuint SceneEnvironmentTexture() {
    // Looks the manager up at each call rather than holding a pointer, so the hook gives 0 when no
    // manager is published.
    clEffectManager const* const effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->getEnvironmentTexture() : 0;
}

}  // namespace

// The mask keeps the index within the eight entries. Key 5, bloom and blur without tone, gives
// SHADER_BLOOM_COLOR; key 4, the same without blur, gives its _NB counterpart.
emShaderID clEffectManager::CompositeShader(int key) { return COMPOSITE_SHADER[key & 7]; }

clEffectManager::clEffectManager(enGameCourseId course) {
    // Published before the members are built, so a lookup of the instance during their
    // construction finds an object whose later members are still null.
    sm_instance = this;
    try {
        m_toneMapping = std::make_unique<clToneMapping>();
        m_blur = std::make_unique<clBlur>();
        m_bloom = std::make_unique<clBloom>(course);
        m_scene = View(FBO_SCENE);
        m_post = View(FBO_POST);
        // Stored in enum order, not key order: element i holds the program SHADER_BLOOM_COLOR + i.
        // Lookups therefore subtract SHADER_BLOOM_COLOR from the id, which needs the eight
        // composite ids to be consecutive.
        for (int i = 0; i < COMPOSITE_COUNT; ++i) m_composites.emplace_back(static_cast<emShaderID>(SHADER_BLOOM_COLOR + i));
        m_bufferCopy = std::make_unique<clBufferCopy>();
        m_screen = std::make_unique<clDrawScreen>();
        m_reduction = std::make_unique<clReductionBuffer>();
        m_lensFlare = std::make_unique<clLensFlare>();
        m_smoke = std::make_unique<clSmokeManager>(course == COURSE_SANFRANCISCO, course == COURSE_NEWYORK);
        m_sparks = std::make_unique<clSparkManager>();
        m_blackMarks = std::make_unique<clBlackMarkManager>();
        clGame const* const game = clGame::getInstance();
        // The game's clock decides when there is a game. Without one, New York counts as night and
        // the other courses as day.
        bool const day = game != nullptr ? game->GetGameTime() == enGameTime_DayTime : course != COURSE_NEWYORK;
        m_carLights = std::make_unique<clCarLightDrawManager>(day);
        m_nitroFire = std::make_unique<clNitroFireManager>();
        m_destroy = std::make_unique<clDestroyEffectManager>(course);
        m_snow = std::make_unique<clSnowEffect>();
        m_vapor = std::make_unique<clVaporManager>();
        m_steam = std::make_unique<clStageSteamer>();
        m_leaves = std::make_unique<clLeavesManager>();
    } catch (...) {
        // Owners build a manager only while the pointer is null: a half-built one must not stay
        // published.
        sm_instance = nullptr;
        throw;
    }
    // Installed once the members exist, because the hook leads to getEnvironmentTexture, which
    // uses m_reduction without a null test.
    nsDrawScene::SetEnvironmentTextureHook(&SceneEnvironmentTexture);
    // Reading the renderer's name needs a current GL context. On a software renderer the composite
    // is drawn directly into the target, which saves the full-screen copy out of m_post.
    m_compositeOntoTarget = IsSoftwareRenderer(reinterpret_cast<char const*>(glGetString(GL_RENDERER)));
    // Limits the course to 0..4, so an id of 7 becomes 4 and then counts as New York in the tests
    // on m_course. The members built above received the id as it came.
    m_course = std::min(std::max(static_cast<int>(course), 0), 4);
    // Has to come before SetupComposites, which sends the gamma and contrast read here as start
    // values.
    ReadCourseFile();
    SetupComposites();
    m_viewMatrix = clMatrix44f::Identity();
    if (m_course == COURSE_NEWYORK) m_lensFlare->SetEnable(false);
    m_snow->SetEnable(false);
    m_destroy->SetSprayDrawEnable(true);
}

// Members go in the reverse order of their construction.
clEffectManager::~clEffectManager() {
    // The hook is taken out before the members go, since it would reach into m_reduction. If
    // another manager has been published meanwhile, the hook is left for that one.
    if (getInstance() == this) {
        nsDrawScene::SetEnvironmentTextureHook(nullptr);
    }
    m_param.toneMapData.clear();
    m_leaves.reset();
    m_steam.reset();
    m_vapor.reset();
    m_snow.reset();
    m_destroy.reset();
    m_nitroFire.reset();
    m_carLights.reset();
    m_blackMarks.reset();
    m_sparks.reset();
    m_smoke.reset();
    m_lensFlare.reset();
    m_reduction.reset();
    m_screen.reset();
    m_bufferCopy.reset();
    for (std::unique_ptr<clShaderObject>& variant : m_unitGammaComposites) variant.reset();
    m_composites.clear();
    m_post.reset();
    m_scene.reset();
    m_bloom.reset();
    m_blur.reset();
    m_toneMapping.reset();
}

// With no path, no cache or no sheet, m_param simply keeps the values it has, so a course without
// a file runs on the defaults.
void clEffectManager::ReadCourseFile() {
    char const* const path = clCourseEffectFile::Path(m_course);
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    if (path == nullptr || cache == nullptr) return;
    if (clCSVObject const* const sheet = cache->LoadObject(path)) clCourseEffectFile::Read(*sheet, &m_param);
}

// Writes the current settings, including changes made through the setters, to the path
// ReadCourseFile reads. False when the course has no path or the saving fails.
bool clEffectManager::SaveParam() const {
    char const* const path = clCourseEffectFile::Path(m_course);
    return path != nullptr && clCourseEffectFile::Save(path, m_param);
}

// Sampler units and start values of every composite; the first frame sends the colour control
// again because it starts dirty.
void clEffectManager::SetupComposites() const {
    for (int key = 0; key < COMPOSITE_COUNT; ++key) {
        SetupComposite(m_composites[static_cast<std::size_t>(CompositeShader(key) - SHADER_BLOOM_COLOR)], key);
    }
}

// Uniforms are kept by each program, so sampler units set here last for its lifetime, while gamma,
// contrast and luminances are sent again when the program comes into use. The sampler units must
// agree with BindCompositeTextures: scene on 0, glow on 1, and the remaining picture on 2 with
// bloom or on 1 without.
void clEffectManager::SetupComposite(clShader const& program, int key) const {
    bool const bloom = (key & 4) != 0;
    bool const tone = (key & 2) != 0;
    int const pictureSlot = tone ? 6 : 4;
    program.bind();
    program.setUniform1i(SLOT_TEXTURE, 0);
    program.setUniform1f(SLOT_GAMMA, m_param.gamma);
    if (bloom) program.setUniform1i(SLOT_BLOOM, 1);
    program.setUniform1i(pictureSlot, bloom ? 2 : 1);
    if (tone) {
        program.setUniform1f(SLOT_AVE_LUMINANCE, 0.2f);
        program.setUniform1f(SLOT_MAX_LUMINANCE, 1.0f);
    } else {
        program.setUniform1f(SLOT_CONTRAST, m_param.contrast);
    }
    clShader::unbind();
}

// Chooses the program for a key, preferring a variant built with UNIT_GAMMA when the exponent is
// exactly 1. Variants are built at first use and kept. One that fails to open is kept too, so the
// build isn't tried again each frame and the full program is used instead.
clShader clEffectManager::CompositeProgram(int key, bool unitGamma) {
    emShaderID const id = CompositeShader(key);
    clShader const full = m_composites[static_cast<std::size_t>(id - SHADER_BLOOM_COLOR)];
    if (!unitGamma || clShaderManager::getInstance() == nullptr) return full;
    std::unique_ptr<clShaderObject>& variant = m_unitGammaComposites[static_cast<std::size_t>(key & 7)];
    if (variant == nullptr) {
        // The variant is a separate program with uniforms of its own, so it needs the same set-up
        // as the full one before its first draw. m_unitGammaComposites owns it; the clShader
        // handed out is built on the bare pointer.
        variant = std::make_unique<clShaderObject>(*clShaderManager::getParam(id), "#define UNIT_GAMMA 1\n");
        if (variant->isOpen()) SetupComposite(clShader(variant.get()), key);
    }
    return variant->isOpen() ? clShader(variant.get()) : full;
}

// A gamma of 2 gives 0.5, and a gamma of 0 is raised to 0.01 and gives 100. Switched-off colour
// control gives exactly 1, which also selects the unit-gamma variant.
float clEffectManager::ColorExponent() const {
    return m_param.colorControlEnable ? 1.0f / std::max(m_param.gamma, MIN_GAMMA) : 1.0f;
}

// The line data comes first because it sets the zone's bloom that UpdateBloom uses. The tone
// mapping itself steps afterwards, in UpdateMembers, so the bloom works with the tone rate from
// before that step.
void clEffectManager::Update(int linePoint, clVector3f const& viewDirection) {
    ++m_frameCounter;
    UpdateLineData(linePoint);
    UpdateBloom(viewDirection);
    UpdateMembers(linePoint, viewDirection);
}

// Turns the position along the course into tone changes: entering a zone starts a change towards
// its rate, leaving it starts one back to 1. ChangeRate is called on these crossings, not on each
// update, so a change in progress isn't started over.
void clEffectManager::UpdateLineData(int linePoint) {
    m_previousLinePoint = m_linePoint;
    m_linePoint = linePoint;
    if (!m_param.toneMapEnable) {
        // Forgetting the zone makes a later switch-on start its change afresh, at the first update
        // where the line point differs from the one before.
        m_toneZone = -1;
        m_toneMapping->SetRate(1.0f);
        return;
    }
    if (m_linePoint == m_previousLinePoint) return;
    std::vector<stToneMapData> const& zones = m_param.toneMapData;
    // Both ends belong to the zone, and the first match in the list wins. With zones 10..20 and
    // 20..30, point 20 is in the first and point 21 in the second.
    auto const inside = [linePoint](stToneMapData const& z) { return z.StartPoint <= linePoint && linePoint <= z.EndPoint; };
    auto const found = std::find_if(zones.begin(), zones.end(), inside);
    if (found != zones.end()) {
        int const index = static_cast<int>(found - zones.begin());
        if (index == m_toneZone) return;
        m_zoneBloom = found->Bloom;
        m_toneMapping->ChangeRate(found->Rate, found->InCounter, found->FocusOut, found->FocusWait, found->FocusReverse);
        m_toneZone = index;
        return;
    }
    // The way out uses the counters of the zone being left, so m_toneZone may be cleared only
    // after this. The range test guards the index should the list have become shorter since the
    // zone was entered.
    if (m_toneZone >= 0 && m_toneZone < static_cast<int>(zones.size())) {
        stToneMapData const& left = zones[static_cast<std::size_t>(m_toneZone)];
        m_toneMapping->ChangeRate(1.0f, left.OutCounter, left.FocusOut, left.FocusWait, left.FocusReverse);
    }
    m_toneZone = -1;
}

void clEffectManager::UpdateBloom(clVector3f const& viewDirection) {
    clVector3f const d = Normalised(viewDirection);
    float const dot = d.x * m_sunVector.x + d.y * m_sunVector.y + d.z * m_sunVector.z;
    // Looking along m_sunVector gives 0 and so dispersionRev; looking against it gives 1 and
    // dispersionSun; at a right angle it is 0.5, halfway between them. The clamp takes up rounding
    // just outside 0..1.
    float const sun = std::min(std::max(0.5f - 0.5f * dot, 0.0f), 1.0f);
    m_dispersion = m_param.dispersionRev + sun * (m_param.dispersionSun - m_param.dispersionRev);
    float const t = m_toneMapping->GetToneRate();
    if (!m_param.bloomEnable) {
        m_bloom->SetParam(m_dispersion, 0.0f, 0.0f, 1.0f, 0.0f, clVector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // The zone's bloom is scaled by the tone rate. With a rate of 0.5 and a zone bloom of 0.4 the
    // boost is 0.2: the dispersion grows by 20 percent and both sky rates by 10 percent.
    // m_dispersion itself stays unboosted.
    float const boost = t * m_zoneBloom;
    m_bloom->SetParam(m_dispersion * (1.0f + boost), m_param.skyMinRate * (1.0f + 0.5f * boost),
                      m_param.skyMaxRate * (1.0f + 0.5f * boost), m_param.skyAttenuation, m_param.brightRate,
                      m_param.skyColor);
}

void clEffectManager::UpdateMembers(int linePoint, clVector3f const& viewDirection) {
    m_toneMapping->Update();
    m_smoke->Update();
    m_sparks->Update();
    m_blackMarks->Update();
    m_carLights->Update();
    m_nitroFire->Update();
    m_lensFlare->Update();
    m_snow->Update();
    m_vapor->Update();
    m_steam->Update();
    m_leaves->Update();
    m_destroy->Update(linePoint, viewDirection);
}

void clEffectManager::BeginScene() {
    if (m_scene == nullptr || !m_scene->isComplete() || clRenderState::getInstance() == nullptr) {
        // Without a frame buffer of its own the scene draws straight into the bound target, whose
        // depth nothing else clears: what the last frame (or a 2-D layer) left there would hide
        // the whole scene, sky included. The colour stays: what lies under the scene shows
        // through wherever it draws nothing.
        ClearBound(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    // The swap comes before the bind so that this frame draws into the other side, and the
    // previous frame's depth stays readable through getBackDepthTexture for the bloom pass.
    m_scene->swap();
    m_scene->bind();
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    // The clear sets its own masks and puts these back afterwards, so this is for the drawing that
    // follows: the scene starts with depth writes on, whatever the last user of the cache left.
    write.b.is_depth_mask = 1;
    rs.SetWriteState(write);
    rs.Setup();
    ClearBound(m_scene->getBufferBit());
}

// The write masks and the scissor belong to the render-state cache: put back as they were
// after the clear.
void clEffectManager::ClearBound(GLbitfield bits) {
    // The saved groups cover everything changed below: colour mask, depth mask and clear depth,
    // stencil mask and clear value, and the scissor switch. Masks and scissor limit glClear as
    // well, so they must be opened for it to reach the whole buffer.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(bits);
    glPopAttrib();
}

// Draws the reduced-size particles first and lays them over the scene, then draws the full-size
// ones on top. Nothing happens when the scene has a buffer of its own that is not bound.
void clEffectManager::DrawParticle() {
    // Without a scene buffer of its own (BeginScene's other path) the scene is drawn straight into
    // the bound target, and so are the particles; with one, only inside the scene pass.
    bool const ownBuffer = HasSceneBuffer(m_scene.get());
    if (ownBuffer && !m_scene->isBound()) return;
    // The reduced pass reads the scene buffer's depth: there is none to read without it.
    if (ownBuffer && Draws("reduction")) {
        m_reduction->Bind(*m_scene, m_toneMapping->GetRate());
        nsDrawMath::stScreenArea drawn;
        // The smoke reports the screen area it covered in drawn, which must reach the reduction
        // buffer before Unbind and Flip.
        if (Draws("smoke")) DrawReducedSmoke(drawn);
        if (Draws("destroy")) m_destroy->DrawReductionBuffer();
        if (Draws("nitrofire")) m_nitroFire->DrawReductionParticle();
        // The debris' and the flames' reduced passes draw nothing: the smoke's area is all there is.
        m_reduction->SetDrawnArea(drawn);
        m_reduction->Unbind();
        m_reduction->Flip();
    }
    if (m_course == COURSE_SANFRANCISCO && Draws("smoke")) m_smoke->Draw(clSmokeManager::LAYER_STEAM);
    if (Draws("nitrofire")) m_nitroFire->DrawParticle();
    if (Draws("steam")) m_steam->Draw();
    if (Draws("snow")) m_snow->Draw();
    if (Draws("sparks")) m_sparks->Draw();
    if (Draws("leaves")) m_leaves->Draw();
    if (Draws("destroy")) m_destroy->Draw();
}

// Takes the smoke layers through the same bind, unbind and flip as DrawParticle, but with
// DrawUnseen and outside a scene pass. It returns if the scene buffer is already bound, since the
// unbind at its end would cut off the frame being drawn.
void clEffectManager::PrepareParticlePasses() {
    if (m_scene == nullptr || !m_scene->isComplete() || m_scene->isBound() || clRenderState::getInstance() == nullptr) {
        return;
    }
    // Bound without the swap BeginScene makes, so that the frames' alternation of the scene's
    // two sides stays as it was.
    m_scene->bind();
    if (Draws("reduction")) {
        m_reduction->Bind(*m_scene, m_toneMapping->GetRate());
        if (Draws("smoke")) {
            for (clSmokeManager::enLayer const layer :
                 {clSmokeManager::LAYER_START, clSmokeManager::LAYER_TYRE, clSmokeManager::LAYER_SNOW}) {
                if (m_smoke->HasLayer(layer)) m_smoke->DrawUnseen(layer);
            }
        }
        // The drawn area stays the whole screen that Bind starts with: blur and lay-over run in full.
        m_reduction->Unbind();
        m_reduction->Flip();
    }
    if (m_course == COURSE_SANFRANCISCO && Draws("smoke")) m_smoke->DrawUnseen(clSmokeManager::LAYER_STEAM);
    m_scene->unbind();
}

// The three layers add to one common area. The snow layer is drawn on the New York course alone.
void clEffectManager::DrawReducedSmoke(nsDrawMath::stScreenArea& drawn) {
    m_smoke->Draw(clSmokeManager::LAYER_START, &drawn);
    m_smoke->Draw(clSmokeManager::LAYER_TYRE, &drawn);
    if (m_course == COURSE_NEWYORK) m_smoke->Draw(clSmokeManager::LAYER_SNOW, &drawn);
}

// The flare's check and the tail lights come before the unbind, while the scene's buffer is still
// the target. Without such a buffer they work on the bound target and there is nothing to unbind.
void clEffectManager::EndScene() {
    bool const ownBuffer = HasSceneBuffer(m_scene.get());
    if (ownBuffer && !m_scene->isBound()) return;
    if (Draws("lensflare")) m_lensFlare->Check();
    if (Draws("carlights")) m_carLights->DrawTailLight();
    if (ownBuffer) m_scene->unbind();
}

GLuint clEffectManager::getSceneDepthTexture() const {
    // A nonzero override wins over the scene's own depth. The result is 0 when there is neither an
    // override nor a scene buffer.
    if (m_sceneDepthOverride != 0) return m_sceneDepthOverride;
    return m_scene != nullptr ? m_scene->getDepthTexture() : 0;
}

// The reduced particle picture serves twice: as the environment picture behind the hook and as the
// composite's extra picture while no blur runs.
GLuint clEffectManager::getEnvironmentTexture() const {
    clFrameBufferObject const* const reduced = m_reduction->GetBuffer();
    return reduced != nullptr ? reduced->getColorTexture() : 0;
}

// Called after the composite has reached the target, so gamma, contrast and tone don't alter the
// flare.
void clEffectManager::DrawLensFlare() {
    if (!Draws("lensflare") || !m_lensFlare->IsEnable()) return;
    m_lensFlare->Draw(static_cast<int>(m_scene != nullptr ? m_scene->getDepthTexture() : 0));
}

// Chooses the effects for this frame and runs them. Blur counts as off when amount and fade are
// both below 0.001, and tone when the rate is within 0.01 of 1: a rate of 1.005 uses a program
// without tone, 1.05 one with it.
void clEffectManager::DrawFrameBuffer() {
    float const rate = m_toneMapping->GetRate();
    bool const blur = ConfigSwitch(&clConfig::USE_EFFECT_BLUR) && !(m_blur->GetAmount() < 0.001f && m_blur->GetFade() < 0.001f);
    bool const tone = ConfigSwitch(&clConfig::USE_EFFECT_TONE_MAP) && std::fabs(1.0f - rate) >= 0.01f && m_param.toneMapEnable;
    bool const bloom = m_param.bloomEnable;
    clMatrixStack const* const ms = clMatrixStack::getInstance();
    // Copied ahead of the early returns, so the kept view matrix follows the camera even when no
    // post effect is drawn.
    if (ms != nullptr) m_viewMatrix = ms->GetMatrix(MATRIX_VIEW);
    if (m_scene == nullptr || m_post == nullptr || clRenderState::getInstance() == nullptr) return;
    if (!m_postEffectEnable) {
        nsEffectScreen::DrawTexture(*m_screen, m_scene->getColorTexture());
        DrawLensFlare();
        return;
    }
    int const key = CompositeKey(bloom, tone, blur);
    bool const unitGamma = ColorExponent() == 1.0f;
    // Another key or gamma variant means another program, whose uniforms may date from its last
    // use. The flag makes the composite send them again even if the values themselves haven't
    // changed.
    bool const changed = key != m_compositeKey || unitGamma != m_compositeUnitGamma;
    m_compositeKey = key;
    m_compositeUnitGamma = unitGamma;
    // The pass runs before the composite, which binds the pictures it leaves and follows the
    // m_layLatest flags it sets.
    RunEffectPass(bloom, blur);
    DrawComposite(CompositeProgram(key, unitGamma), changed, bloom, tone, blur);
    if (!m_compositeOntoTarget) nsEffectScreen::DrawTexture(*m_screen, m_post->getColorTexture());
    DrawLensFlare();
}

// In a run of drawn frames the glow is made from the depth of the frame before and laid over the
// picture one pass late, so that its pass never waits for the scene just drawn; the blur too is
// laid one pass late. After frames that were not drawn both would be pictures of a scene that is
// gone: the first frame drawn makes its own and lays it, and the frames after it go on from there.
void clEffectManager::RunEffectPass(bool bloom, bool blur) {
    // Update raises the counter once, so a difference of 1 means that no update went undrawn.
    // Drawn at 10 and next at 12 is a gap; a second draw at 10 is not.
    bool const afterGap = !m_drawnFrame.has_value() || m_frameCounter - *m_drawnFrame > 1;
    m_drawnFrame = m_frameCounter;
    if (afterGap) {
        RunPassAfterGap(bloom, blur);
        return;
    }
    int const sceneColor = static_cast<int>(m_scene->getColorTexture());
    // While blur is on, the two passes share the frames: blur on even counts, glow on odd ones.
    // With blur off the glow is made on each drawn frame. The picture whose turn it isn't stays as
    // it was and is laid again.
    if (blur && (m_frameCounter & 1) == 0) {
        if (!Draws("blur")) return;
        m_blur->Draw(sceneColor);
        m_layLatestBlur = false;
    } else if (bloom && Draws("bloom")) {
        m_bloom->Draw(sceneColor, static_cast<int>(m_scene->getBackDepthTexture()));
        m_layLatestGlow = false;
    }
}

// One pass still: with the glow on, the blur shows nothing until its next pass rather than the
// streaks of the scene before.
void clEffectManager::RunPassAfterGap(bool bloom, bool blur) {
    m_layLatestGlow = false;
    m_layLatestBlur = false;
    // The streaks are dropped even when the glow takes this pass, so old ones can't show through
    // the blur's part of the composite.
    if (blur && Draws("blur")) m_blur->DropStreaks();
    int const sceneColor = static_cast<int>(m_scene->getColorTexture());
    if (bloom) {
        if (!Draws("bloom")) return;
        // Uses the depth just drawn, unlike the regular pass, because the back side still holds
        // the scene from before the gap.
        m_bloom->Draw(sceneColor, static_cast<int>(m_scene->getDepthTexture()));
        m_layLatestGlow = true;
    } else if (blur && Draws("blur")) {
        m_blur->Draw(sceneColor);
        m_layLatestBlur = true;
    }
}

// Draws the scene once through the chosen program, into m_post or straight into the target. The
// program must be bound before the uniforms are sent, as they go to the bound program.
void clEffectManager::DrawComposite(clShader const& program, bool changed, bool bloom, bool tone, bool blur) {
    if (!m_compositeOntoTarget) m_post->bind();
    program.bind();
    if (tone) SendToneUniforms(program, changed);
    SendColorControl(program, changed);
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 0;
    // The changed copies are set after the Push, so the Pop brings back the caller's textures,
    // depth and blend state. With blending and depth test off, the composite replaces what the
    // target holds.
    rs.Push();
    BindCompositeTextures(bloom, blur);
    rs.SetWriteState(write);
    rs.SetColorState(colour);
    nsEffectScreen::DrawTexture(*m_screen, m_scene->getColorTexture());
    rs.Pop();
    clShader::unbind();
    if (!m_compositeOntoTarget) m_post->unbind();
}

void clEffectManager::SendToneUniforms(clShader const& program, bool changed) {
    float const rate = m_toneMapping->GetRate();
    // Kept between 0.01 and 0.3, the average gives a key between 18 and 0.6: at 0.3, 0.18 / 0.3 is
    // 0.6. A bright scene therefore can't push the key below 0.6.
    float const average = std::max(std::min(m_toneMapping->GetAverage(), 0.3f), MIN_TONE_AVERAGE);
    float const key = 0.18f / average;
    if (rate != m_lastToneRate || changed) {
        m_lastToneRate = rate;
        float const white = rate * key;
        program.setUniform1f(SLOT_MAX_LUMINANCE, white * white);
    }
    if (average != m_lastToneAverage || changed) {
        m_lastToneAverage = average;
        program.setUniform1f(SLOT_AVE_LUMINANCE, key);
    }
}

// Does nothing while the program and settings are the same. With gamma 2 and contrast 0.2 it sends
// 0.5 and 0.1; with colour control off it sends 1 and 0.
void clEffectManager::SendColorControl(clShader const& program, bool changed) {
    if (!m_colorControlDirty && !changed) return;
    bool const on = m_param.colorControlEnable;
    program.setUniform1f(SLOT_GAMMA, ColorExponent());
    program.setUniform1f(SLOT_CONTRAST, on ? 0.5f * m_param.contrast : 0.0f);
    m_colorControlDirty = false;
}

// Unit 1 the glow when bloom runs; the next unit the nitro blur, or the reduced particle picture.
void clEffectManager::BindCompositeTextures(bool bloom, bool blur) {
    clRenderState& rs = *clRenderState::getInstance();
    // Starts from the cached state, so units not named here keep their bindings.
    stTextureState texture = rs.GetTextureState();
    int unit = 1;
    if (bloom) {
        texture.unit[unit].enable = 1;
        texture.unit[unit].bind_type = GL_TEXTURE_2D;
        // The latest result is the glow made this frame, used after a gap; otherwise the one that
        // lags a pass is laid. The blur below follows the same rule with its own flag.
        texture.unit[unit].bind_id = m_layLatestGlow ? m_bloom->GetLatestResultTexture() : m_bloom->GetResultTexture();
        ++unit;
    }
    texture.unit[unit].enable = 1;
    texture.unit[unit].bind_type = GL_TEXTURE_2D;
    if (!blur) {
        texture.unit[unit].bind_id = getEnvironmentTexture();
    } else {
        texture.unit[unit].bind_id = m_layLatestBlur ? m_blur->GetLatestResultTexture() : m_blur->GetResultTexture();
    }
    rs.SetTextureState(texture);
}

// UpdateBloom relies on the stored vector having length 1, and the bloom and flare receive the
// same vector so that they agree on the sun's place.
void clEffectManager::SetSunVector(clVector3f const& v) {
    m_sunVector = Normalised(v);
    m_bloom->SetSunVector(m_sunVector);
    m_lensFlare->SetSunVector(m_sunVector);
}

// Stores and marks the values; they reach the program at the next composite.
void clEffectManager::SetColorControl(float gamma, float contrast) {
    m_param.gamma = gamma;
    m_param.contrast = contrast;
    m_colorControlDirty = true;
}

void clEffectManager::SetUseColorControl(bool on) {
    if (on != m_param.colorControlEnable) m_colorControlDirty = true;
    m_param.colorControlEnable = on;
}

void clEffectManager::SetFogParameter(bool enable, float nearDistance, float farDistance, clVector3f const& color) {
    m_param.fogEnable = enable;
    m_param.fogNear = nearDistance;
    m_param.fogFar = farDistance;
    m_param.fogColor = color;
}

// The switch takes effect at the next DrawFrameBuffer, which reads it directly. The numbers reach
// the bloom object with the next Update.
void clEffectManager::SetBloomParameter(bool enable, float dispersionRev, float dispersionSun, float skyMinRate,
                                        float skyMaxRate, float skyAttenuation, float brightRate,
                                        clVector3f const& skyColor) {
    m_param.bloomEnable = enable;
    m_param.dispersionRev = dispersionRev;
    m_param.dispersionSun = dispersionSun;
    m_param.skyMinRate = skyMinRate;
    m_param.skyMaxRate = skyMaxRate;
    m_param.skyAttenuation = skyAttenuation;
    m_param.brightRate = brightRate;
    m_param.skyColor = skyColor;
}

void clEffectManager::SetNitroBlur(float amount) { m_blur->SetNitroBlur(amount); }

// One size serves both directions. The amount also feeds the 0.001 test in DrawFrameBuffer that
// decides whether a blur program is used.
void clEffectManager::SetBlurParameter(float amount, float size) {
    m_blur->SetNitroBlur(amount);
    m_blur->SetSize(size, size);
}

void clEffectManager::FinishBlur(bool fade) { m_blur->Finish(fade); }
void clEffectManager::SetSnowEnable(bool on) { m_snow->SetEnable(on); }
void clEffectManager::SetAddSnow(bool on) { m_snow->SetAddSnow(on); }

// Gives the stored settings, not what the program receives: a gamma of 2 is returned as 2 although
// 0.5 is sent.
void clEffectManager::GetColorControl(bool* enable, float* gamma, float* contrast) const {
    Put(enable, m_param.colorControlEnable);
    Put(gamma, m_param.gamma);
    Put(contrast, m_param.contrast);
}

void clEffectManager::GetFogParameter(bool* enable, float* nearDistance, float* farDistance, clVector3f* color) const {
    Put(enable, m_param.fogEnable);
    Put(nearDistance, m_param.fogNear);
    Put(farDistance, m_param.fogFar);
    Put(color, m_param.fogColor);
}

// The dispersion is the current mix for the view direction from the last Update, without the
// zone's boost. The others are the settings as stored.
void clEffectManager::GetBloomParameter(bool* enable, float* dispersion, float* dispersionRev, float* dispersionSun,
                                        float* skyMinRate, float* skyMaxRate, float* skyAttenuation,
                                        float* brightRate, clVector3f* skyColor) const {
    Put(enable, m_param.bloomEnable);
    Put(dispersion, m_dispersion);
    Put(dispersionRev, m_param.dispersionRev);
    Put(dispersionSun, m_param.dispersionSun);
    Put(skyMinRate, m_param.skyMinRate);
    Put(skyMaxRate, m_param.skyMaxRate);
    Put(skyAttenuation, m_param.skyAttenuation);
    Put(brightRate, m_param.brightRate);
    Put(skyColor, m_param.skyColor);
}

// The flag is the setting alone. Whether tone runs in a frame also depends on the configuration
// and on the rate being far enough from 1.
void clEffectManager::GetToneMapParameter(bool* enable, float* rate) const {
    Put(enable, m_param.toneMapEnable);
    m_toneMapping->GetRate(rate);
}

// Read from the blur object itself, since m_param holds no blur amount.
void clEffectManager::GetNitroBlur(float* amount) const { Put(amount, m_blur->GetAmount()); }
