/*
 * Owns the light draw objects of all cars and draws them in two passes: DrawSecond for cones, road
 * spots and flares, DrawTailLight for ribbons and their glows. Cars claim slots through the Create
 * calls and fill them through handles; the draw code reads only what the slots hold. Slot pointers
 * and serials change together, which is how a stale handle is told from a live one. The passes add
 * light without writing depth where they set their own state, and put the render state back
 * afterwards.
 */
#include "effects/clCarLightDrawManager.h"

#include "draw/clDrawPolygonFixed.h"
#include "draw/clDrawPrimitives.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clCarLightDrawObject.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Hold numbers run on across the races' car-light managers, so that a handle kept from an earlier
// race never matches a later hold (main thread only).
unsigned sm_lastSerial = 0;

// Skips 0 when the counter wraps, because 0 marks a free slot and an empty handle.
unsigned NextSerial() {
    sm_lastSerial = sm_lastSerial == ~0u ? 1u : sm_lastSerial + 1u;
    return sm_lastSerial;
}

// Gives -1 when there is no texture table; Release and EntryTexture both accept that value.
int Acquire(char const* path) {
    return mm_control_texture != nullptr ? mmAcquireTexture(path, mmTextureName(path), GL_REPEAT) : -1;
}

void Release(int entry) {
    if (entry >= 0 && mm_control_texture != nullptr) mmReleaseTexture(entry);
}

// The GL name of a texture-table entry; 0 (untextured) when it holds no texture.
GLuint EntryTexture(int entry) {
    if (entry < 0 || entry >= clMMTEXCTRL::SLOT_COUNT || mm_control_texture == nullptr) return 0;
    clMMTEXCTRL const& slot = mm_control_texture[entry];
    return slot.refCount >= 1 ? slot.glName : 0;
}

// A zero vector comes back unchanged instead of being divided by its zero length.
clVector3f Normalised(float x, float y, float z) {
    float const l = std::sqrt(x * x + y * y + z * z);
    return l > 0.0f ? clVector3f(x / l, y / l, z / l) : clVector3f(x, y, z);
}

constexpr int PLAY_STATE_COUNT_DOWN = 1;

}  // namespace

clCarLightDrawManager::clCarLightDrawManager(bool dayFlag)
    : m_dayFlag(dayFlag),
      m_fogModel(std::make_unique<clDrawPrimitives>(FOG_MODEL_PATH, false, false)),
      m_glowModel(std::make_unique<clDrawPrimitives>(GLOW_MODEL_PATH, false, false)) {
    for (std::size_t i = 0; i < m_flareTexture.size(); ++i) m_flareTexture[i] = Acquire(FLARE_TEXTURE_PATH[i]);
    m_trailTexture = Acquire(TRAIL_TEXTURE_PATH);
}

clCarLightDrawManager::~clCarLightDrawManager() {
    Release(m_trailTexture);
    for (int const entry : m_flareTexture) Release(entry);
}

// Takes the lowest free slot. When all are taken the caller gets an empty handle with slot -1,
// which IsLive rejects, so that car simply shows no cones, flares or trails.
clCarLightDrawHandle clCarLightDrawManager::CreateCarLight(clCarEffectData const& data) {
    for (std::size_t slot = 0; slot < m_carLights.size(); ++slot) {
        if (m_carLights[slot] != nullptr) continue;
        m_carLights[slot] = std::make_unique<clCarLightDrawObject>(data);
        m_carSerials[slot] = NextSerial();
        return clCarLightDrawHandle(m_carLights[slot].get(), static_cast<int>(slot), m_carSerials[slot]);
    }
    return clCarLightDrawHandle();
}

void clCarLightDrawManager::ReleaseCarLight(clCarLightDrawHandle* handle) {
    // A stale handle must not free the light of the slot's next owner.
    if (handle != nullptr && IsLive(*handle)) {
        // The caller's handle is not changed, but it is stale from here on: a second release finds
        // the slot empty, or held under another serial, and does nothing.
        m_carLights[static_cast<std::size_t>(handle->getSlot())].reset();
        m_carSerials[static_cast<std::size_t>(handle->getSlot())] = 0;
    }
}

// The pointer alone is not enough: a new object may be allocated at the address of a freed one,
// and then only the serial tells the two holds apart. The slot range is tested first because it
// guards the array accesses.
bool clCarLightDrawManager::IsLive(clCarLightDrawHandle const& handle) const {
    int const slot = handle.getSlot();
    return slot >= 0 && slot < CAR_SLOTS && handle.getObject() != nullptr &&
           m_carLights[static_cast<std::size_t>(slot)].get() == handle.getObject() &&
           m_carSerials[static_cast<std::size_t>(slot)] == handle.getSerial();
}

clCarLightDrawObject* clCarLightDrawManager::GetCarLight(int slot) const {
    return slot >= 0 && slot < CAR_SLOTS ? m_carLights[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Other cars have their own slots but draw serials from the same counter, and their slots follow
// the same rules as the car lights.
clOtherCarLightDrawHandle clCarLightDrawManager::CreateOtherCarLight() {
    for (std::size_t slot = 0; slot < m_otherCars.size(); ++slot) {
        if (m_otherCars[slot] != nullptr) continue;
        m_otherCars[slot] = std::make_unique<clOtherCarLightDraw>();
        m_serials[slot] = NextSerial();
        return clOtherCarLightDrawHandle(m_otherCars[slot].get(), static_cast<int>(slot), m_serials[slot]);
    }
    return clOtherCarLightDrawHandle();
}

void clCarLightDrawManager::ReleaseOtherCarLight(clOtherCarLightDrawHandle* handle) {
    if (handle != nullptr && IsLive(*handle)) {
        m_otherCars[static_cast<std::size_t>(handle->getSlot())].reset();
        m_serials[static_cast<std::size_t>(handle->getSlot())] = 0;
    }
}

bool clCarLightDrawManager::IsLive(clOtherCarLightDrawHandle const& handle) const {
    int const slot = handle.getSlot();
    return slot >= 0 && slot < OTHER_CAR_SLOTS && handle.getObject() != nullptr &&
           m_otherCars[static_cast<std::size_t>(slot)].get() == handle.getObject() &&
           m_serials[static_cast<std::size_t>(slot)] == handle.getSerial();
}

clOtherCarLightDraw const* clCarLightDrawManager::GetOtherCarLight(int slot) const {
    return slot >= 0 && slot < OTHER_CAR_SLOTS ? m_otherCars[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Ages only the trails that are switched on; the others were emptied when they were switched off.
void clCarLightDrawManager::Update() {
    for (auto const& light : m_carLights) {
        if (light != nullptr && light->tailDrawFlag) light->AgeTrails();
    }
}

// Both results rise in a straight line from 0 at FLARE_FACING; 0.7 above it the intensity is 1 and
// the half size is FLARE_HALF_SIZE. Below the threshold the outputs are left untouched, so the
// caller must test the result first.
bool clCarLightDrawManager::FlareOf(float d, float* halfSize, float* intensity) {
    if (d < FLARE_FACING) return false;
    *intensity = (d - FLARE_FACING) * 1.4285715f;
    *halfSize = FLARE_HALF_SIZE * *intensity;
    return true;
}

// Nodes 0 to 4 are the left side and 5 to 9 the right. With 2, 3 and 7 on, the left gives 2 and
// the right gives 7; a side with none on gives -1. Each side thus throws one spot however many
// lamps it has.
int clCarLightDrawManager::SpotNode(std::array<bool, 10> const& nodes, bool left) {
    int const first = left ? 0 : 5;
    for (int i = first; i < first + 5; ++i) {
        if (nodes[static_cast<std::size_t>(i)]) return i;
    }
    return -1;
}

// The three helpers use both singletons unchecked, so this test has to come before them.
void clCarLightDrawManager::DrawSecond() {
    if (clRenderState::getInstance() == nullptr || clMatrixStack::getInstance() == nullptr) return;
    DrawFogCones();
    DrawSpots();
    DrawFlares();
}

void clCarLightDrawManager::DrawFogCones() {
    // One bind serves the cones of every car; only the matrix changes between draws.
    m_fogModel->bind(true, false);
    for (auto const& light : m_carLights) {
        if (light == nullptr || !light->headDrawFlag || !light->fogDrawFlag) continue;
        for (int node = 0; node < clCarLightDrawObject::HEAD_NODES; ++node) {
            if (light->headNodeFlag[static_cast<std::size_t>(node)]) {
                m_fogModel->draw(light->headMatrix[static_cast<std::size_t>(node)], clVector4f(1.0f, 1.0f, 1.0f, 1.0f));
            }
        }
    }
    m_fogModel->unbind();
}

void clCarLightDrawManager::DrawSpots() {
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    // The ribbon may wind either way on screen. Culling goes off through the cache, which must
    // know what GL holds when it restores the state after the ribbons.
    write.b.is_cull = 0;
    // Drops fragments whose alpha is exactly 0, so the empty parts of the spot cost no blending.
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    // The spots are tested against the scene's depth but leave no depth of their own, so
    // overlapping spots add up instead of hiding one another.
    write.b.is_depth_mask = 0;
    write.depth_func = GL_LEQUAL;
    write.shade_model = GL_FLAT;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 1;
    color.b.is_blend_separate = 0;
    // The spot's own colour adds light to the road in proportion to itself.
    color.blend_func_src = GL_SRC_COLOR;
    // The sum is source x source + destination: a spot of 0.5 on a road of 0.2 gives 0.25 + 0.2 =
    // 0.45, while a faint 0.1 adds only 0.01.
    color.blend_func_dst = GL_ONE;
    color.b.is_color_material = 0;
    // The changed states are copies of the current ones, so settings not named above carry over;
    // the push comes before they are set so that the pop can bring the old ones back.
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(color);
    rs.SetLighting(false);
    rs.Setup();
    clMatrixStack::getInstance()->SetRenderMatrix();
    for (auto const& light : m_carLights) {
        if (light == nullptr || !light->headDrawFlag) continue;
        for (bool const left : {true, false}) {
            int const node = SpotNode(light->headNodeFlag, left);
            if (node < 0) continue;
            // Both sides share one projector, so its matrix must be set just before each draw.
            light->projector.matrix = light->headMatrix[static_cast<std::size_t>(node)];
            light->projector.Draw(left);
        }
    }
    rs.Pop();
    rs.Setup();
}

void clCarLightDrawManager::DrawFlares() {
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clRenderState& rs = *clRenderState::getInstance();
    // The inverse of the view matrix is the camera's place in the world: elements 4 to 6 hold its
    // up axis, 8 to 10 its z axis and 12 to 14 its position. It is worked out once for all flares.
    clMatrix44f const camera = ms.GetMatrix(MATRIX_VIEW).inverse();
    clVector3f const up = Normalised(camera[4], camera[5], camera[6]);
    clVector3f const axis = Normalised(camera[8], camera[9], camera[10]);
    clVector3f const position(camera[12], camera[13], camera[14]);
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 1;
    write.cull_face = GL_BACK;
    write.b.is_depth_mask = 0;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 1;
    color.b.is_blend_separate = 0;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(color);
    ms.PushMatrix(MATRIX_MODEL);
    for (auto const& light : m_carLights) {
        if (light == nullptr || !light->headDrawFlag) continue;
        for (int node = 0; node < clCarLightDrawObject::HEAD_NODES; ++node) {
            if (light->headNodeFlag[static_cast<std::size_t>(node)]) {
                DrawFlare(light->headMatrix[static_cast<std::size_t>(node)], axis, up, position);
            }
        }
    }
    // Other cars join in here only: they have two head lights each and take no part in the cones,
    // spots or trails.
    for (auto const& light : m_otherCars) {
        if (light == nullptr || !light->draw) continue;
        for (int node = 0; node < 2; ++node) {
            if (light->headlightOn[node]) DrawFlare(light->headlightMatrix[node], axis, up, position);
        }
    }
    ms.PopMatrix(MATRIX_MODEL);
    rs.Pop();
    rs.Setup();
}

// Draws a quad at the lamp, turned to the camera, whose size and brightness follow how closely the
// lamp's z axis agrees with the camera's. It overwrites the top of the model stack, so the caller
// must have pushed it.
void clCarLightDrawManager::DrawFlare(clMatrix44f const& node, clVector3f const& cameraAxis, clVector3f const& cameraUp,
                                      clVector3f const& cameraPosition) {
    clVector3f const z = Normalised(node[8], node[9], node[10]);
    // Both axes have unit length, so this is the cosine of their angle: 1 when they are parallel,
    // 0 at a right angle.
    float const d = z.x * cameraAxis.x + z.y * cameraAxis.y + z.z * cameraAxis.z;
    float s = 0.0f;
    float a = 0.0f;
    if (!FlareOf(d, &s, &a)) return;
    clVector3f const p(node[12], node[13], node[14]);
    clVector3f const toCamera = Normalised(cameraPosition.x - p.x, cameraPosition.y - p.y, cameraPosition.z - p.z);
    clVector3f const& u = cameraUp;
    // The cross product of the direction to the camera and the camera's up gives the quad's
    // sideways axis. Keeping up itself as the second axis holds the flare upright on screen.
    clVector3f const across(toCamera.y * u.z - toCamera.z * u.y, toCamera.z * u.x - toCamera.x * u.z,
                            toCamera.x * u.y - toCamera.y * u.x);
    clMatrix44f model = clMatrix44f::Identity();
    float const rows[4][3] = {{across.x, across.y, across.z}, {u.x, u.y, u.z}, {toCamera.x, toCamera.y, toCamera.z},
                              {p.x, p.y, p.z}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) model[r * 4 + c] = rows[r][c];
    }
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_MODEL, model);
    clDrawPolygonFixed<4, DrawPolygon::stVertex3D> quad;
    quad.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
    quad.depthTest = true;
    // The intensity goes into colour and alpha alike and the blend multiplies the two, so 0.5
    // weighs 0.25 and flares fade out quickly as the lamp turns away.
    quad.color = clVector4f(a, a, a, a);
    // The quad's z axis points at the camera, so a z of 4 lifts it 4 units off the lamp and keeps
    // the bodywork around the lamp from cutting into it in the depth test.
    quad.vertex[0] = {-s, s, 4.0f, 0.0f, 1.0f};
    quad.vertex[1] = {-s, -s, 4.0f, 0.0f, 0.0f};
    quad.vertex[2] = {s, s, 4.0f, 1.0f, 1.0f};
    quad.vertex[3] = {s, -s, 4.0f, 1.0f, 0.0f};
    // The flare textures are laid over one another on the same quad, each adding its light.
    for (int const entry : m_flareTexture) {
        quad.texture = EntryTexture(entry);
        quad.draw();
    }
}

// Draws all ribbons first under one shared state, then all glows with the glow model's own
// binding. Nothing is drawn during the countdown.
void clCarLightDrawManager::DrawTailLight() {
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && game->m_play_state.eState == PLAY_STATE_COUNT_DOWN) return;
    clRenderState* const rs = clRenderState::getInstance();
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (rs == nullptr || ms == nullptr) return;
    // The current colour is saved apart from the cached states and put back once the ribbons are
    // done. White stands in should the query write nothing.
    GLfloat saved[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, saved);
    stTextureState texture = rs->GetTextureState();
    GLuint const trail = EntryTexture(m_trailTexture);
    // Without a trail texture the unit is switched off and the ribbons are drawn in plain colour.
    texture.unit[0].enable = trail != 0 ? 1 : 0;
    texture.unit[0].bind_type = GL_TEXTURE_2D;
    texture.unit[0].bind_id = trail;
    texture.unit[0].tex_env = GL_MODULATE;
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 1;
    color.b.is_blend_separate = 0;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE;
    color.b.is_color_material = 0;
    stWriteState write = rs->GetWriteState();
    // The ribbon may wind either way on screen. Culling goes off through the cache, which must
    // know what GL holds when it restores the state after the ribbons.
    write.b.is_cull = 0;
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_test = 1;
    // Cars and scenery still hide the ribbons, but crossing ribbons do not cut one another.
    write.b.is_depth_mask = 0;
    rs->Push();
    rs->SetTextureState(texture);
    rs->SetColorState(color);
    rs->SetWriteState(write);
    rs->SetLighting(false);
    rs->Setup();
    ms->SetRenderMatrix();
    for (auto const& light : m_carLights) {
        if (light == nullptr || !light->tailDrawFlag) continue;
        for (int point = 0; point < clCarLightDrawObject::TAIL_POINTS; ++point) light->DrawTailLight(point);
    }
    rs->Pop();
    rs->Setup();
    glColor4fv(saved);

    m_glowModel->bind(true, true);
    for (auto const& light : m_carLights) {
        if (light == nullptr || !light->tailDrawFlag) continue;
        for (int point = 0; point < clCarLightDrawObject::TAIL_POINTS; ++point) {
            std::size_t const p = static_cast<std::size_t>(point);
            if (!light->tailNodeFlag[p]) continue;
            float const h = light->trail[p][0].level;
            float const v = light->glowLevel[p];
            // A level of 0 would shrink the model to nothing and a glow of 0 would add no light,
            // so both are skipped.
            if (h <= 0.0f || v <= 0.0f) continue;
            // Scaled by the newest sample, turned to face back along the car, at the light.
            clMatrix44f glow = clMatrix44f::Identity();
            // Negating x and z together is a half turn about y, not a mirroring, so the winding is
            // kept. A level of 0.5 gives the model its own size, a level of 1 doubles it.
            glow[0] = -2.0f * h;
            glow[5] = 2.0f * h;
            glow[10] = -2.0f * h;
            // The scaling and the turn apply first, in the light's own axes; the tail matrix then
            // places the result in the world. Swapping the arguments would scale the light's
            // position too.
            glow = MultiplyMatrix(light->tailMatrix[p], glow);
            m_glowModel->draw(glow, clVector4f(v, v, v, 0.6f * v));
        }
    }
    m_glowModel->unbind();
}
