/*
 * Keeps a fixed table of car shadows and draws them: first the polygon shadows, blended and laid
 * on the race's ground, then the stencil volumes if a shadow in the table asks for them. Holders
 * reach a shadow through a handle, which is checked against slot, address and hold number before
 * it is used. One light direction serves both kinds, pushing the polygons' vertices and shifting
 * the volumes. Volumes outlive their shadows, so a released shadow's volume is parked and given to
 * the next one that asks.
 */
#include "effects/clShadowManager.h"

#include "common/clGroundColl.h"
#include "common/clStencilShadow.h"
#include "draw/DrawSceneLookups.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// The grid vertices of the polygon's triangles, six to a band of cells.
constexpr int INDEX_DATA[clShadowManager::POLYGON_VERTICES] = {
    3,  7,  2,  7,  2,  6,  2,  6,  1,  6,  1,  5,  1,  5,  0,  5,  0,  4,
    7,  11, 6,  11, 6,  10, 6,  10, 5,  10, 5,  9,  5,  9,  4,  9,  4,  8,
    11, 15, 10, 15, 10, 14, 10, 14, 9,  14, 9,  13, 9,  13, 8,  13, 8,  12};

constexpr float GROUND_MARGIN = 4.0f;
constexpr float PARKED_DEPTH = -1.0e6f;

// Hold numbers run on across managers, so that a handle kept from an earlier scene never matches
// a later hold (main thread only).
unsigned sm_lastGeneration = 0;

// The race's hit layer under a point; a nearest-face guess is no ground.
bool RaceGround(clVector3f const& point, float* height) {
    stVector3 const at{point.x, point.y, point.z};
    bool fallback = false;
    float found = 0.0f;
    // A refused point leaves height unwritten; FollowGround then treats the vertex as ungrounded
    // and fills it from its neighbours.
    if (!clGroundColl::chkPointHeightDifference(static_cast<clGroundColl::emGroundLayerId>(0), &at, GROUND_MARGIN, &found, nullptr,
                                                nullptr, &fallback) ||
        fallback) {
        return false;
    }
    *height = found;
    return true;
}

// The GL name of a texture-table entry; 0 (drawn untextured) for an entry without a texture.
GLuint EntryTexture(int entry) {
    if (entry < 0 || entry >= clMMTEXCTRL::SLOT_COUNT || mm_control_texture == nullptr) return 0;
    clMMTEXCTRL const& slot = mm_control_texture[entry];
    // An entry counts only while its refCount is at least 1; any name it holds otherwise is
    // ignored.
    return slot.refCount >= 1 ? slot.glName : 0;
}

// The material set-up's shadow receiver matrices while a shadow manager exists.
void SceneShadowBinding(clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) {
    if (clShadowManager const* const shadows = clShadowManager::getInstance()) {
        shadows->GetBindData(nullptr, textureMatrix, lightMatrix);
    }
}

}  // namespace

clShadowManager::clShadowManager(emShadowType /*type*/, unsigned /*size*/, bool /*flag*/) : m_ground(RaceGround) {
    sm_instance = this;
    // The hook looks the manager up on each call and keeps no pointer to this object.
    nsDrawScene::SetShadowBindingHook(&SceneShadowBinding);
    if (mm_control_texture != nullptr) m_textureEntry = mmAcquireTexture(TEXTURE_PATH, mmTextureName(TEXTURE_PATH), GL_REPEAT);
    m_polygon.texture = EntryTexture(m_textureEntry);
    m_polygon.type = DrawPolygon::DRAW_TRIANGLES;
    // The alpha of 0.8 is modulated with the texture, so a shadow hides at most four fifths of the
    // road's colour.
    m_polygon.color = clVector4f(1.0f, 1.0f, 1.0f, 0.8f);
    m_polygon.depthTest = false;
}

clShadowManager::~clShadowManager() {
    // If a later manager has taken over as the instance, the hook is that one's to use and stays
    // installed.
    if (getInstance() == this) {
        nsDrawScene::SetShadowBindingHook(nullptr);
    }
    if (m_textureEntry >= 0) mmReleaseTexture(m_textureEntry);
}

// Puts a default shadow into the first empty slot. When every slot is taken the handle comes back
// empty, and its setters do nothing.
clShadowHandle clShadowManager::CreateShadow(char const* /*name*/) {
    for (std::size_t slot = 0; slot < m_shadows.size(); ++slot) {
        if (m_shadows[slot] != nullptr) continue;
        m_shadows[slot] = std::make_unique<clShadow>();
        // The count goes from the largest value to 1 and skips 0, which marks a free slot and an
        // empty handle.
        sm_lastGeneration = sm_lastGeneration == ~0u ? 1u : sm_lastGeneration + 1u;
        m_generations[slot] = sm_lastGeneration;
        return clShadowHandle(m_shadows[slot].get(), static_cast<int>(slot), sm_lastGeneration);
    }
    return clShadowHandle();
}

// Compares without reading through the handle's pointer, which may dangle. If slot 2 was held as
// number 7, released and taken again as number 8, the old handle still carries 7 and fails.
bool clShadowManager::IsLive(clShadowHandle const& handle) const {
    int const slot = handle.getSlot();
    return slot >= 0 && slot < SLOTS && handle.getObject() != nullptr &&
           m_shadows[static_cast<std::size_t>(slot)].get() == handle.getObject() &&
           m_generations[static_cast<std::size_t>(slot)] == handle.getGeneration();
}

clMatrix44f clShadowManager::ParkedPosture() {
    clMatrix44f parked;  // the zero matrix: every face collapses to a point
    for (int i = 0; i < 16; ++i) parked[i] = 0.0f;
    // Moves the collapsed point a million units down; element 15 stays 1 so that transformed
    // points keep a homogeneous coordinate of 1.
    parked[13] = PARKED_DEPTH;
    parked[15] = 1.0f;
    return parked;
}

void clShadowManager::Release(std::size_t slot) {
    clShadow* const shadow = m_shadows[slot].get();
    if (shadow == nullptr) return;
    // The stencil object never frees a volume and draws every one it handed out: park the volume
    // where it cannot darken anything and keep it for the next shadow that asks.
    if (shadow->stencilSlot >= 0) {
        if (clStencilShadow* const stencil = clStencilShadow::getInstance()) {
            stencil->setPostureMatrix(shadow->stencilSlot, ParkedPosture());
            // The number must be saved before the shadow holding it is destroyed, or the volume
            // could not be handed out again.
            m_parked.push_back(shadow->stencilSlot);
        }
    }
    m_shadows[slot].reset();
    m_generations[slot] = 0;
}

void clShadowManager::ReleaseShadowAll() {
    for (std::size_t slot = 0; slot < m_shadows.size(); ++slot) Release(slot);
}

// A stale handle is ignored, since its slot may by now belong to another holder's shadow.
void clShadowManager::ReleaseShadow(clShadowHandle const& handle) {
    if (IsLive(handle)) Release(static_cast<std::size_t>(handle.getSlot()));
}

int clShadowManager::GetShadowCount() const {
    int count = 0;
    for (auto const& shadow : m_shadows) count += shadow != nullptr ? 1 : 0;
    return count;
}

clShadow const* clShadowManager::GetShadow(int slot) const {
    return slot >= 0 && slot < SLOTS ? m_shadows[static_cast<std::size_t>(slot)].get() : nullptr;
}

// One direction is kept for all shadows, whatever light number is passed. It need not have unit
// length, as both kinds of shadow normalise it themselves.
void clShadowManager::SetLightVector(int /*light*/, clVector3f const& direction) {
    m_light = direction;
}

// Each output is optional; a null pointer is skipped.
void clShadowManager::GetBindData(int* texture, clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) const {
    if (texture != nullptr) *texture = 0;
    if (textureMatrix != nullptr) *textureMatrix = clMatrix44f::Identity();
    if (lightMatrix != nullptr) *lightMatrix = clMatrix44f::Identity();
}

// A shadow gets its volume at the first request, the most recently parked one before a new one,
// and keeps it for later requests.
void clShadowManager::SetStencilDraw(int slot, bool draw) {
    clStencilShadow* const stencil = clStencilShadow::getInstance();
    if (slot < 0 || slot >= SLOTS || stencil == nullptr) return;
    clShadow* const shadow = m_shadows[static_cast<std::size_t>(slot)].get();
    if (shadow == nullptr) return;
    if (draw && shadow->stencilSlot < 0) {
        if (!m_parked.empty()) {
            shadow->stencilSlot = m_parked.back();
            m_parked.pop_back();
        } else {
            // -1 is the stencil object's "none free": such a shadow stays a polygon shadow.
            int const created = stencil->createShadow(0);
            if (created < 0) return;
            shadow->stencilSlot = created;
        }
    }
    // The flags change only once a volume is held, so a failed request leaves the polygon shadow
    // as it was.
    shadow->stencilDraw = draw;
    if (draw) shadow->polygonDraw = false;
}

void clShadowManager::Draw() {
    int stencils = 0;
    for (auto const& shadow : m_shadows) stencils += shadow != nullptr && shadow->stencilDraw ? 1 : 0;
    DrawPolygonShadows();
    if (stencils > 0) DrawStencilShadow();
}

void clShadowManager::DrawStencilShadow() {
    clStencilShadow* const stencil = clStencilShadow::getInstance();
    if (stencil == nullptr) return;
    float hx = m_light.x;
    float hz = m_light.z;
    float const flat = std::sqrt(hx * hx + hz * hz);
    // A light from straight above has no horizontal part; the shift then stays 0 and nothing is
    // divided by zero.
    if (flat > 0.0f) {
        hx /= flat;
        hz /= flat;
    }
    for (auto const& shadow : m_shadows) {
        // The draw flag belongs to the polygon; a stencil shadow is drawn whatever it says.
        if (shadow == nullptr || !shadow->stencilDraw || shadow->stencilSlot < 0) continue;
        clMatrix44f posture = shadow->matrix;
        // Shifts the volume one unit along the light's horizontal direction: light (3, -8, 4) has
        // a flat length of 5 and gives 0.6 in x and 0.8 in z.
        posture[12] += hx;
        posture[14] += hz;
        stencil->setPostureMatrix(shadow->stencilSlot, posture);
    }
    // These two calls take no slot and work on the whole stencil object, so all postures must be
    // set before them.
    stencil->drawShadow();
    stencil->fillShadowArea();
}

void clShadowManager::DrawPolygonShadows() {
    clRenderState* const rs = clRenderState::getInstance();
    clMatrixStack* const ms = clMatrixStack::getInstance();
    if (rs == nullptr || ms == nullptr) return;
    // The inverse of the view matrix places the camera in the world; its translation is the eye
    // position.
    clMatrix44f const camera = ms->GetMatrix(MATRIX_VIEW).inverse();
    clVector3f const cameraPosition(camera[12], camera[13], camera[14]);

    stWriteState write = rs->GetWriteState();
    write.b.is_cull = 1;
    write.b.is_alpha_test = 1;
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.depth_func = GL_LEQUAL;
    // The grid floats slightly above the road; writing its depth would hide things drawn later in
    // that gap.
    write.b.is_depth_mask = 0;
    write.shade_model = GL_FLAT;
    stColorState color = rs->GetColorState();
    color.b.is_color_blend = 1;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    color.blend_equation = GL_FUNC_ADD;
    color.b.is_color_material = 0;
    stTextureState texture = rs->GetTextureState();
    texture.unit[0].tex_env = GL_MODULATE;
    for (int unit = 1; unit < 4; ++unit) texture.unit[unit].enable = 0;
    stLightState light = rs->GetLightState();
    light.b.is_lighting = 0;
    rs->Push();
    rs->SetWriteState(write);
    rs->SetColorState(color);
    rs->SetTextureState(texture);
    rs->SetLightState(light);
    rs->Setup();
    // The grid is built in world space.
    ms->PushMatrix(MATRIX_MODEL);
    // FollowGround has already applied the shadow's matrix, so a leftover model matrix would move
    // the vertices a second time.
    ms->LoadIdentity(MATRIX_MODEL);
    ms->SetRenderMatrix();
    for (auto const& shadow : m_shadows) {
        if (shadow != nullptr && shadow->polygonDraw && shadow->drawFlag) DrawPolygonShadow(*shadow, cameraPosition);
    }
    ms->PopMatrix(MATRIX_MODEL);
    // Popping changes only the stack; the restored matrix has to be set for rendering again.
    ms->SetRenderMatrix();
    rs->Pop();
}

void clShadowManager::DrawPolygonShadow(clShadow& shadow, clVector3f const& camera) {
    // This also stores the heights that fill missing ground in the next drawn frame, so it runs
    // once per draw.
    clShadow::Grid const grid = shadow.FollowGround(m_light, m_ground);
    for (int i = 0; i < POLYGON_VERTICES; ++i) {
        // Shared grid vertices are repeated for each triangle: the first one, 3, 7, 2, takes
        // column 3 of rows 0 and 1 and column 2 of row 0.
        clShadow::stVertex const& from = grid[static_cast<std::size_t>(INDEX_DATA[i])];
        m_polygon.vertex[i] = DrawPolygon::stVertex3D{from.position.x, from.position.y, from.position.z, from.u, from.v};
    }
    float const dx = shadow.matrix[12] - camera.x;
    float const dz = shadow.matrix[14] - camera.z;
    // Squared distances in the ground plane are compared, so the camera's height does not count.
    // Shadows up to the limit are drawn without the depth test, farther ones with it.
    m_polygon.depthTest = dx * dx + dz * dz > DEPTH_TEST_DISTANCE * DEPTH_TEST_DISTANCE;
    m_polygon.draw();
}
