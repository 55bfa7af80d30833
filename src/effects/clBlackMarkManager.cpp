/*
 * Keeps the strips of each kind in a slot table and draws a kind by joining its strips in one
 * shared vertex buffer. Creating a strip adds its worst-case vertex count to its kind's total,
 * which sizes that buffer, and releasing it takes the same count off. Update touches only the
 * alpha stored in the rings; Draw sets the blend and depth state once, then DrawKind refills the
 * buffer for each kind in turn.
 */
#include "effects/clBlackMarkManager.h"

#include "system/clPerformanceMonitor.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clEffectManager.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <algorithm>

char const* const clBlackMarkManager::TEXTURE_FILE = "data/model/effect/black_mark/sp_ef_tiya.dds";
char const* const clBlackMarkManager::NITRO_TEXTURE_FILE = "data/model/effect/black_mark/sp_ef_tiya.dds";

namespace {

// Per strip beyond its ring: two join vertices, an alignment vertex and two closing vertices.
constexpr std::size_t STRIP_EXTRA = 5;

int AcquireTexture(char const* path) {
    return mmAcquireTexture(path, mmTextureName(path), GL_REPEAT);
}

// Texture unit 0 with the slot's texture, or untextured when the slot holds none.
void SetTexture(clRenderState& rs, int slot) {
    // Changes unit 0 in a copy of the state, so the other units keep their settings. Slot -1 gives
    // name 0, which switches the unit off.
    stTextureState texture = rs.GetTextureState();
    GLuint const name = slot >= 0 ? mmGetTextureId(slot) : 0;
    stTextureState::stUnit& unit = texture.unit[0];
    unit.enable = name != 0 ? 1 : 0;
    unit.bind_type = GL_TEXTURE_2D;
    unit.bind_id = name;
    unit.tex_env = GL_MODULATE;
    rs.SetTextureState(texture);
}

// Lets a picture test draw a frame without the marks; the race scene calls Draw directly.
bool DrawsMarks() {
    return clEffectManager::sm_drawFilter == nullptr || clEffectManager::sm_drawFilter("marks");
}

}  // namespace

clBlackMarkManager::clBlackMarkManager()
    : m_texture(AcquireTexture(TEXTURE_FILE)), m_nitroTexture(AcquireTexture(NITRO_TEXTURE_FILE)) {}

clBlackMarkManager::~clBlackMarkManager() {
    if (m_texture >= 0) mmReleaseTexture(m_texture);
    if (m_nitroTexture >= 0) mmReleaseTexture(m_nitroTexture);
    m_tyre.ReleaseAll();
    m_nitro.ReleaseAll();
}

// The draw fills one kind at a time: room for the larger kind's rings.
void clBlackMarkManager::Reserve() {
    // With two tyre strips of 100 and one nitro strip of 50 the totals are 210 and 55, so 210 is
    // reserved.
    m_strip.Reserve(std::max(m_reserve[0], m_reserve[1]));
}

clBlackMarkHandle clBlackMarkManager::CreateBlackMark(int capacity) {
    clBlackMarkHandle const handle(m_tyre.Create(capacity));
    if (!handle.IsEmpty()) {
        // Clamped as in the strip's constructor, so that release subtracts exactly what was added:
        // a capacity of -3 adds 0 + 5 here and takes off 0 + 5 later.
        m_reserve[0] += static_cast<std::size_t>(std::max(capacity, 0)) + STRIP_EXTRA;
        Reserve();
    }
    return handle;
}

clNitroBlackMarkHandle clBlackMarkManager::CreateNitroBlackMark(int capacity) {
    clNitroBlackMarkHandle const handle(m_nitro.Create(capacity));
    if (!handle.IsEmpty()) {
        m_reserve[1] += static_cast<std::size_t>(std::max(capacity, 0)) + STRIP_EXTRA;
        Reserve();
    }
    return handle;
}

void clBlackMarkManager::ReleaseBlackMark(clBlackMarkHandle const* handle) {
    if (handle == nullptr) return;
    if (clBlackMark const* const strip = Find(*handle)) {
        // The capacity has to be read before Release ends the strip. Find keeps a second release
        // of the same handle from subtracting twice, which would wrap the unsigned total.
        m_reserve[0] -= static_cast<std::size_t>(strip->GetCapacity()) + STRIP_EXTRA;
        m_tyre.Release(&handle->Get());
    }
}

void clBlackMarkManager::ReleaseNitroBlackMark(clNitroBlackMarkHandle const* handle) {
    if (handle == nullptr) return;
    if (clBlackMark const* const strip = Find(*handle)) {
        m_reserve[1] -= static_cast<std::size_t>(strip->GetCapacity()) + STRIP_EXTRA;
        m_nitro.Release(&handle->Get());
    }
}

clBlackMark const* clBlackMarkManager::GetStrip(int entry) const {
    // Entry 35, for example, is nitro slot 3.
    return entry < STRIP_COUNT ? m_tyre.GetSlot(entry) : m_nitro.GetSlot(entry - STRIP_COUNT);
}

void clBlackMarkManager::Update() {
    for (int slot = 0; slot < STRIP_COUNT; ++slot) {
        // A fade of 0 returns at once and leaves the ring as it is. A nitro vertex at alpha 1
        // reaches 0 on the 34th call.
        if (clBlackMark* const strip = m_tyre.GetSlot(slot)) strip->Update(0.0f);
        if (clBlackMark* const strip = m_nitro.GetSlot(slot)) strip->Update(NITRO_FADE);
    }
}

void clBlackMarkManager::Draw() const {
    clRenderState* const state = clRenderState::getInstance();
    clMatrixStack* const matrices = clMatrixStack::getInstance();
    if (state == nullptr || matrices == nullptr || !DrawsMarks()) return;
    clRenderState& rs = *state;
    rs.Push();
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 1;
    write.b.is_alpha_test = 1;
    // Drops fragments with alpha 0, which hides the joins between strips and the invisible pairs.
    write.alpha_func = GL_NOTEQUAL;
    write.alpha_clamp = 0.0f;
    write.b.is_depth_test = 1;
    write.depth_func = GL_LEQUAL;
    write.b.is_depth_mask = 0;
    write.shade_model = GL_SMOOTH;
    rs.SetWriteState(write);
    // Destination minus source: the mark darkens the road by its texture times its alpha.
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = 1;
    colour.b.is_color_material = 0;
    colour.b.is_blend_separate = 0;
    // Road 0.8 under texture 0.5 at alpha 0.4 becomes 0.8 - 0.5 * 0.4 = 0.6.
    colour.blend_func_src = GL_SRC_ALPHA;
    colour.blend_func_dst = GL_ONE;
    colour.blend_equation = GL_FUNC_REVERSE_SUBTRACT;
    rs.SetColorState(colour);
    rs.SetLighting(false);
    matrices->SetRenderMatrix();
    DrawKind(m_tyre, m_texture);
    DrawKind(m_nitro, m_nitroTexture);
    // Strip vertices carry their own colours, so the cached current colour is sent to GL directly
    // to keep the two in step.
    float const* const current = rs.GetColorState().color;
    glStateCalls().Color4f(current[0], current[1], current[2], current[3]);
    rs.Pop();
    rs.Setup();
}

void clBlackMarkManager::DrawKind(Table const& table, int texture) const {
    // Relies on Draw having checked that the render state exists.
    clRenderState& rs = *clRenderState::getInstance();
    SetTexture(rs, texture);
    rs.Setup();
    clPerformanceMonitor* const monitor = clPerformanceMonitor::getInstance();
    m_strip.Clear();
    for (int slot = 0; slot < STRIP_COUNT; ++slot) {
        clBlackMark const* const strip = table.GetSlot(slot);
        if (strip == nullptr || !strip->GetDrawFlag()) continue;
        // AppendTo stands first in the test so that strips are still appended when there is no
        // monitor.
        if (strip->AppendTo(m_strip) && monitor != nullptr) monitor->addCount(clPerformanceMonitor::COUNT_BLACK_MARK_STRIPS);
    }
    m_strip.Draw();
}
