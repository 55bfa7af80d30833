/*
 * Owns the ribbons and turns them into one additive draw. Creation and release keep m_reserve in
 * step with the ring sizes, so the shared strip has room before it is filled. Update gathers the
 * own car and the camera and ages the ribbons; Draw rebuilds the strip from their points and sends
 * it under a temporary render state. The cull flag passes from one to the other, so Draw uses the
 * answer of the latest update.
 */
#include "effects/clVaporManager.h"

#include "common/Rand.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <algorithm>

char const* const clVaporManager::TEXTURE_FILE = "data/model/effect/vapor/ef_smoke_w_uvs01.dds";

namespace {

constexpr float BACK_REACH = 200.0f;
// Per ribbon beyond its ring: the clear join before it, an alignment vertex and its two ends.
constexpr std::size_t RIBBON_EXTRA = 4;

// Lets a picture test draw a frame without the ribbons; the race scene calls Draw directly.
bool DrawsVapor() {
    return clEffectManager::sm_drawFilter == nullptr || clEffectManager::sm_drawFilter("vapor");
}

}  // namespace

clVaporManager::clVaporManager() : m_texture(mmAcquireTexture(TEXTURE_FILE, mmTextureName(TEXTURE_FILE), GL_REPEAT)) {}

clVaporManager::~clVaporManager() {
    if (m_texture >= 0) mmReleaseTexture(m_texture);
    m_trails.ReleaseAll();
}

clVaporHandle clVaporManager::CreateVapor(int capacity, clCarDispInterface const* car, bool isOwnCar) {
    clVaporHandle const handle(m_trails.Create(capacity, car, isOwnCar));
    if (clVapor const* const ribbon = Find(handle)) {
        // Uses the ribbon's own capacity, since its constructor may have raised the requested one:
        // a request for 99 becomes 100 points and adds 104 vertices.
        m_reserve += static_cast<std::size_t>(ribbon->GetCapacity()) + RIBBON_EXTRA;
        m_strip.Reserve(m_reserve);
    }
    return handle;
}

void clVaporManager::ReleaseVapor(clVaporHandle const* handle) {
    if (handle == nullptr) return;
    // The capacity must be read before Release destroys the ribbon, and a stale handle must not
    // lower the sum a second time.
    if (clVapor const* const ribbon = Find(*handle)) {
        m_reserve -= static_cast<std::size_t>(ribbon->GetCapacity()) + RIBBON_EXTRA;
        m_trails.Release(&handle->Get());
    }
}

// Whatever cannot be found keeps its default. Without a camera both back values stay 0, so the
// behind-the-camera product in clVapor::Remove is 0 and strikes no point out.
clVapor::stSurroundings clVaporManager::Surroundings() {
    clVapor::stSurroundings around;
    if (clGame const* const game = clGame::getInstance()) {
        enGameEntry const own = static_cast<enGameEntry>(game->OwnEntry());
        SInfoCarHit hit;
        SInfoCarDisp disp;
        if (game->m_car_param.GetSInfoCarHit(own, &hit)) {
            around.outlineCount = std::clamp(hit.nOutline, 0, 8);
            for (int i = 0; i < around.outlineCount; ++i) {
                around.outline[i] = {hit.vOutline[i][0], hit.vOutline[i][1], hit.vOutline[i][2]};
            }
        }
        if (game->m_car_param.GetSInfoCarDisp(own, &disp)) {
            around.hasCar = true;
            around.carX = disp.mBody[12];
            around.carZ = disp.mBody[14];
        }
    }
    if (clEffectManager const* const effects = clEffectManager::getInstance()) {
        // The inverse of the view matrix places the camera in the world: elements 12 to 14 are its
        // position and 8 to 10 its backward axis.
        clMatrix44f const camera = effects->GetViewMatrix().inverse();
        around.camera = {camera[12], camera[13], camera[14]};
        around.backX = BACK_REACH * camera[8];
        around.backZ = BACK_REACH * camera[10];
    }
    return around;
}

void clVaporManager::Update() {
    clVapor::stSurroundings const around = Surroundings();
    for (int slot = 0; slot < RIBBON_COUNT; ++slot) {
        clVapor* const ribbon = m_trails.GetSlot(slot);
        if (ribbon == nullptr) continue;
        clVapor::stWobble wobble;
        wobble.amplitude = static_cast<float>(Rand::Get(0, 99)) * 0.02f;
        wobble.r1 = Rand::Get(0, 4);
        wobble.r2 = Rand::Get(0, 4);
        // Overwritten by each ribbon in turn, so the highest occupied slot decides the culling of
        // the whole strip.
        m_cullFlag = ribbon->Update(around, wobble);
    }
}

void clVaporManager::Update(clVapor::stSurroundings const& around, clVapor::stWobble const& wobble) {
    for (int slot = 0; slot < RIBBON_COUNT; ++slot) {
        if (clVapor* const ribbon = m_trails.GetSlot(slot)) m_cullFlag = ribbon->Update(around, wobble);
    }
}

void clVaporManager::Draw() {
    clRenderState* const state = clRenderState::getInstance();
    clMatrixStack* const matrices = clMatrixStack::getInstance();
    if (!m_drawEnable || state == nullptr || matrices == nullptr || !DrawsVapor()) return;
    m_strip.Clear();
    for (int slot = 0; slot < RIBBON_COUNT; ++slot) {
        clVapor* const ribbon = m_trails.GetSlot(slot);
        // AppendTo also writes the far-end fade back into the points, so a ribbon hidden by its
        // flag misses that step.
        if (ribbon != nullptr && ribbon->GetDrawFlag()) ribbon->AppendTo(m_strip);
    }
    if (m_strip.Empty()) return;
    clRenderState& rs = *state;
    rs.Push();
    stTextureState texture = rs.GetTextureState();
    // A texture that could not be loaded leaves the ribbons untextured.
    GLuint const name = m_texture >= 0 ? mmGetTextureId(m_texture) : 0;
    texture.unit[0].enable = name != 0 ? 1 : 0;
    texture.unit[0].bind_type = GL_TEXTURE_2D;
    texture.unit[0].bind_id = name;
    texture.unit[0].tex_env = GL_MODULATE;
    rs.SetTextureState(texture);
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = m_cullFlag ? 1 : 0;
    // Drops fragments whose alpha is exactly 0, such as those of the clear joins between ribbons.
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_test = 1;
    write.depth_func = GL_LEQUAL;
    // Nearer geometry hides the ribbons, but they write no depth themselves and so do not cut each
    // other off.
    write.b.is_depth_mask = 0;
    write.shade_model = GL_SMOOTH;
    rs.SetWriteState(write);
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 1;
    colour.b.is_color_material = 0;
    colour.b.is_blend_separate = 0;
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE;
    colour.blend_equation = GL_FUNC_ADD;
    rs.SetColorState(colour);
    rs.SetLighting(false);
    rs.Setup();
    matrices->SetRenderMatrix();
    m_strip.Draw();
    // Drawing with a colour array leaves OpenGL's current colour undefined, so the tracked one is
    // sent again.
    float const* const current = rs.GetColorState().color;
    glStateCalls().Color4f(current[0], current[1], current[2], current[3]);
    rs.Pop();
    rs.Setup();
}
