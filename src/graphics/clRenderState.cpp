/*
 * Keeps a copy of the fixed-pipeline state the program wants and a copy of the state last sent,
 * and uses their differences to decide which OpenGL calls to make. Setters store into wanted and
 * record which part they touched; Setup runs a pass for each dirty part, then copies wanted to
 * applied. Push saves wanted, and Pop restores the parts changed since, leaving OpenGL to follow
 * at the next Setup. The first Setup sends the state without comparing. The comparison is right
 * only while the tracked state is changed through this class. The light pass also reads the view
 * from clMatrixStack.
 */
#include "graphics/clRenderState.h"

#include "graphics/GraphicsMisuse.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"

#include <cstring>
#include <fstream>

namespace {

// The combiner enums in record order with the texture-environment parameter each is sent as.
struct stCombineField {
    GLenum stTextureCombine::*field;
    GLenum pname;
};
// The combiner's colour is not in this table because it is four floats and goes out through
// TexEnvfv instead.
constexpr stCombineField COMBINE_FIELDS[] = {
    {&stTextureCombine::combine_rgb, GL_COMBINE_RGB},
    {&stTextureCombine::source0_rgb, GL_SOURCE0_RGB},
    {&stTextureCombine::source1_rgb, GL_SOURCE1_RGB},
    {&stTextureCombine::source2_rgb, GL_SOURCE2_RGB},
    {&stTextureCombine::operand0_rgb, GL_OPERAND0_RGB},
    {&stTextureCombine::operand1_rgb, GL_OPERAND1_RGB},
    {&stTextureCombine::operand2_rgb, GL_OPERAND2_RGB},
    {&stTextureCombine::combine_alpha, GL_COMBINE_ALPHA},
    {&stTextureCombine::source0_alpha, GL_SOURCE0_ALPHA},
    {&stTextureCombine::source1_alpha, GL_SOURCE1_ALPHA},
    {&stTextureCombine::source2_alpha, GL_SOURCE2_ALPHA},
    {&stTextureCombine::operand0_alpha, GL_OPERAND0_ALPHA},
    {&stTextureCombine::operand1_alpha, GL_OPERAND1_ALPHA},
    {&stTextureCombine::operand2_alpha, GL_OPERAND2_ALPHA},
};

// Index 0, 1, 2 means s, t, r in both tables and in GenBit and GenMode, so one loop index serves
// all four.
constexpr GLenum GEN_CAPS[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
constexpr GLenum GEN_COORDS[3] = {GL_S, GL_T, GL_R};

constexpr std::uint32_t MASK_COMBINE_ALL = 0x3Eu;
constexpr std::uint32_t MASK_ALL = 0xFFFFFFFFu;

void Switch(GLenum cap, bool on) {
    if (on) {
        glStateCalls().Enable(cap);
    } else {
        glStateCalls().Disable(cap);
    }
}

bool GenBit(stTextureState::stUnit const& u, int i) {
    return i == 0 ? u.b.is_gen_s != 0 : (i == 1 ? u.b.is_gen_t != 0 : u.b.is_gen_r != 0);
}

GLenum GenMode(stTextureState::stUnit const& u, int i) {
    return i == 0 ? u.gen_mode_s : (i == 1 ? u.gen_mode_t : u.gen_mode_r);
}

bool Differs4(float const* a, float const* b) {
    return a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3];
}

void Copy4(float* out, float r, float g, float b, float a) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

// Multiplies the texture by the previous stage in colour and in alpha; modulate takes sources 0
// and 1, so source 2 has no effect until the mode is changed. The colour stays zero from the
// braces.
stTextureCombine DefaultCombine() {
    stTextureCombine c{};
    c.combine_rgb = GL_MODULATE;
    c.source0_rgb = GL_TEXTURE;
    c.source1_rgb = GL_PREVIOUS;
    c.source2_rgb = GL_CONSTANT;
    c.operand0_rgb = c.operand1_rgb = c.operand2_rgb = GL_SRC_COLOR;
    c.combine_alpha = GL_MODULATE;
    c.source0_alpha = GL_TEXTURE;
    c.source1_alpha = GL_PREVIOUS;
    c.source2_alpha = GL_CONSTANT;
    c.operand0_alpha = c.operand1_alpha = c.operand2_alpha = GL_SRC_ALPHA;
    return c;
}

}  // namespace

// The masks dirty, changed and appliedMask use the same part bits for different questions: what
// Setup must still send, what was touched at the present level, and what Setup has sent since the
// last Push or Pop.
struct clRenderState::stPimpl {
    struct stStackEntry {
        std::uint32_t changed = 0;
        std::uint32_t dirty = 0;
        stRenderState wanted{};
    };

    stRenderState wanted{};
    stRenderState applied{};
    stStackEntry stack[STACK_DEPTH];
    int depth = 0;
    int overflow = 0;  // pushes refused past the last level, each absorbed by one Pop
    // True until the first Setup ends: applied starts as the defaults, which OpenGL has not been
    // sent yet.
    bool fullApply = true;
    std::uint32_t dirty = MASK_ALL;
    std::uint32_t changed = 0;
    std::uint32_t appliedMask = 0;
    std::uint8_t lighting = 0;  // bit 0: value asked by SetLighting, bit 1: still to be sent
    // Holds the full enum, GL_TEXTURE0 + i, not the index; it starts at the unit OpenGL itself
    // starts on.
    int activeUnit = GL_TEXTURE0;
};

// The braces zero the record, so textures, lights, blending, culling and the alpha test start off.
// Lighting and the depth test start on, unlike in a fresh OpenGL context, and reach OpenGL through
// the full pass of the first Setup.
stRenderState clRenderState::DefaultRenderState() {
    stRenderState s{};
    for (auto& u : s.texture.unit) {
        u.bind_type = GL_TEXTURE_2D;
        u.tex_env = GL_MODULATE;
        u.gen_mode_s = u.gen_mode_t = u.gen_mode_r = GL_EYE_LINEAR;
    }
    for (auto& c : s.combine) {
        c = DefaultCombine();
    }
    s.write.b.is_depth_test = 1;
    s.write.b.is_color_mask_r = s.write.b.is_color_mask_g = 1;
    s.write.b.is_color_mask_b = s.write.b.is_color_mask_a = 1;
    s.write.b.is_depth_mask = 1;
    s.write.cull_face = GL_BACK;
    s.write.alpha_func = GL_ALWAYS;
    s.write.depth_func = GL_LESS;
    s.write.shade_model = GL_SMOOTH;
    Copy4(s.color.color, 1, 1, 1, 1);
    s.color.blend_func_src = GL_ONE;
    s.color.blend_func_dst = GL_ZERO;
    s.color.blend_func_separate[0] = s.color.blend_func_separate[2] = GL_ONE;
    s.color.blend_func_separate[1] = s.color.blend_func_separate[3] = GL_ZERO;
    s.color.blend_equation = GL_FUNC_ADD;
    s.color.color_material_front = s.color.color_material_back = GL_AMBIENT_AND_DIFFUSE;
    s.light.b.is_lighting = 1;
    for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
        auto& l = s.light.light[i];
        float const on = i == 0 ? 1.0f : 0.0f;
        Copy4(l.ambient, 0, 0, 0, 1);
        Copy4(l.diffuse, on, on, on, 1);
        Copy4(l.specular, on, on, on, 1);
        Copy4(l.position, 0, 0, 1, 0);
        l.constant_attenuation = 1.0f;
    }
    return s;
}

// Needs a current OpenGL context, because the material colours are sent here at once. Setup and
// Pop do not send them again.
clRenderState::clRenderState() {
    sm_instance = this;
    m_pimpl = std::make_unique<stPimpl>();
    stRenderState const defaults = DefaultRenderState();
    m_pimpl->wanted = defaults;
    m_pimpl->applied = defaults;
    for (auto& entry : m_pimpl->stack) {
        entry.wanted = defaults;
    }
    float const white[4] = {1, 1, 1, 1};
    float const emission[4] = {0, 0, 0, 1};
    glStateCalls().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glStateCalls().Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glStateCalls().Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
}

clRenderState::~clRenderState() = default;

void clRenderState::SetTextureState(stTextureState const& state) {
    m_pimpl->wanted.texture = state;
    m_pimpl->dirty |= MASK_TEXTURE;
    m_pimpl->changed |= MASK_TEXTURE;
}

// Only stores: the combiner goes out at a Setup where the texture part is dirty too, so a caller
// that changes a combiner alone must also call SetTextureState. A unit out of range is reported
// and nothing is stored.
void clRenderState::SetTextureCombineState(int unit, stTextureCombine const& state) {
    if (unit < 0 || unit >= stRenderState::COMBINE_COUNT) {
        ReportGraphicsMisuse("SetTextureCombineState: texture unit out of range");
        return;
    }
    m_pimpl->wanted.combine[unit] = state;
    std::uint32_t const bit = MASK_COMBINE0 << unit;
    m_pimpl->dirty |= bit;
    m_pimpl->changed |= bit;
}

void clRenderState::SetWriteState(stWriteState const& state) {
    m_pimpl->wanted.write = state;
    m_pimpl->dirty |= MASK_WRITE;
    m_pimpl->changed |= MASK_WRITE;
}

void clRenderState::SetColorState(stColorState const& state) {
    m_pimpl->wanted.color = state;
    m_pimpl->dirty |= MASK_COLOR;
    m_pimpl->changed |= MASK_COLOR;
}

void clRenderState::SetLightState(stLightState const& state) {
    m_pimpl->wanted.light = state;
    m_pimpl->dirty |= MASK_LIGHT;
    m_pimpl->changed |= MASK_LIGHT;
    // The new record brings its own lighting switch, so a value still pending from an earlier
    // SetLighting is dropped.
    m_pimpl->lighting &= ~2u;
}

void clRenderState::SetRenderState(stRenderState const& state) {
    m_pimpl->wanted = state;
    m_pimpl->dirty = MASK_ALL;
    m_pimpl->changed = MASK_ALL;
    m_pimpl->lighting &= ~2u;
}

// Gives write access to the wanted record without marking anything. An edit through the reference
// is sent only once that part is dirty at a Setup, and Pop undoes it only if a setter has marked
// the part as changed. The same holds for the other record getters below.
stTextureState& clRenderState::GetTextureState() {
    return m_pimpl->wanted.texture;
}

stTextureCombine& clRenderState::GetTextureCombineState(int unit) {
    // A reference has to be returned for any unit, so -1 gives combiner 0 and a unit past the end
    // gives the last one.
    int const clamped = unit < 0 ? 0 : (unit >= stRenderState::COMBINE_COUNT ? stRenderState::COMBINE_COUNT - 1 : unit);
    return m_pimpl->wanted.combine[clamped];
}

stWriteState& clRenderState::GetWriteState() {
    return m_pimpl->wanted.write;
}

stColorState& clRenderState::GetColorState() {
    return m_pimpl->wanted.color;
}

stLightState& clRenderState::GetLightState() {
    return m_pimpl->wanted.light;
}

stRenderState& clRenderState::GetRenderState() {
    return m_pimpl->wanted;
}

// On gives 3 and off gives 2: the value in bit 0 and the send request in bit 1. The light part is
// not marked dirty, so Setup can flip GL_LIGHTING alone without sending the lights; changed is
// marked so that Pop restores the switch.
void clRenderState::SetLighting(bool on) {
    m_pimpl->lighting = static_cast<std::uint8_t>((on ? 1u : 0u) | 2u);
    m_pimpl->wanted.light.b.is_lighting = on ? 1 : 0;
    m_pimpl->changed |= MASK_LIGHT;
}

// The dirty mask stays as it is, since what was not sent before the Push is still owed to OpenGL.
// The other two masks restart at 0 to collect only what happens at the new level.
void clRenderState::Push() {
    stPimpl& p = *m_pimpl;
    if (p.depth >= STACK_DEPTH) {
        ReportGraphicsMisuse("clRenderState::Push beyond 64 levels");
        ++p.overflow;
        return;
    }
    auto& entry = p.stack[p.depth];
    entry.changed = p.changed;
    entry.dirty = p.dirty;
    entry.wanted = p.wanted;
    ++p.depth;
    p.changed = 0;
    p.appliedMask = 0;
}

// Restores only wanted. Example: after Push, SetWriteState and Setup, appliedMask holds the write
// bit; Pop puts the old write record back and moves that bit into dirty, so the next Setup finds
// the difference and sends it. Without the Setup in between, applied still equals the old record,
// if that had been sent, and the comparison sends nothing.
void clRenderState::Pop() {
    stPimpl& p = *m_pimpl;
    if (p.overflow > 0) {
        // The matching Push was refused: there is no level of its own to return to.
        --p.overflow;
        return;
    }
    if (p.depth <= 0) {
        ReportGraphicsMisuse("clRenderState::Pop without a matching Push");
        return;
    }
    --p.depth;
    auto const& entry = p.stack[p.depth];
    if (p.changed & MASK_TEXTURE) {
        p.wanted.texture = entry.wanted.texture;
    }
    for (int i = 0; i < stRenderState::COMBINE_COUNT; ++i) {
        if (p.changed & (MASK_COMBINE0 << i)) {
            p.wanted.combine[i] = entry.wanted.combine[i];
        }
    }
    if (p.changed & MASK_WRITE) {
        p.wanted.write = entry.wanted.write;
    }
    if (p.changed & MASK_COLOR) {
        p.wanted.color = entry.wanted.color;
    }
    if (p.changed & MASK_LIGHT) {
        p.wanted.light = entry.wanted.light;
        std::uint8_t const restored = p.wanted.light.b.is_lighting;
        if (restored == (p.lighting & 1u)) {
            p.lighting &= ~2u;
        } else {
            // A saved 1 against an asked 0 gives 1 | 2 = 3: lighting on, still to be sent.
            p.lighting = static_cast<std::uint8_t>(restored | 2u);
        }
    }
    // What a nested Pop left to send is still to be sent: an inner draw's state that was popped but
    // not yet set up again must not be forgotten by this level's Pop.
    p.dirty = p.appliedMask | entry.dirty | p.dirty;
    p.changed = entry.changed;
    p.appliedMask = 0;
}

// The first call sends the wanted state as a whole. Every call then runs the passes of the dirty
// parts, and each pass must finish before its part is copied to applied, because it finds the
// differences by comparing the two.
void clRenderState::Setup() {
    stPimpl& p = *m_pimpl;
    clGLStateCalls& gl = glStateCalls();
    if (p.fullApply) {
        stRenderState const& w = p.wanted;
        for (int i = 0; i < stTextureState::UNIT_COUNT; ++i) {
            auto const& u = w.texture.unit[i];
            SetActiveTexture(GL_TEXTURE0 + i);
            Switch(u.bind_type, u.enable != 0);
            for (int g = 0; g < 3; ++g) {
                Switch(GEN_CAPS[g], GenBit(u, g));
            }
            gl.BindTexture(u.bind_type, u.bind_id);
            gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(u.tex_env));
            gl.TexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, u.filter_bias);
            for (int g = 0; g < 3; ++g) {
                gl.TexGeni(GEN_COORDS[g], GL_TEXTURE_GEN_MODE, static_cast<GLint>(GenMode(u, g)));
            }
        }
        for (int i = 0; i < stRenderState::COMBINE_COUNT; ++i) {
            SetActiveTexture(GL_TEXTURE0 + i);
            for (auto const& f : COMBINE_FIELDS) {
                gl.TexEnvi(GL_TEXTURE_ENV, f.pname, static_cast<GLint>(w.combine[i].*f.field));
            }
        }
        auto const& ws = w.write;
        Switch(GL_CULL_FACE, ws.b.is_cull != 0);
        Switch(GL_ALPHA_TEST, ws.b.is_alpha_test != 0);
        Switch(GL_DEPTH_TEST, ws.b.is_depth_test != 0);
        gl.ColorMask(ws.b.is_color_mask_r, ws.b.is_color_mask_g, ws.b.is_color_mask_b,
                     ws.b.is_color_mask_a);
        gl.DepthMask(ws.b.is_depth_mask);
        gl.CullFace(ws.cull_face);
        gl.AlphaFunc(ws.alpha_func, ws.alpha_clamp);
        gl.DepthFunc(ws.depth_func);
        gl.ShadeModel(ws.shade_model);
        auto const& cs = w.color;
        Switch(GL_BLEND, cs.b.is_color_blend != 0);
        Switch(GL_COLOR_MATERIAL, cs.b.is_color_material != 0);
        gl.Color4f(cs.color[0], cs.color[1], cs.color[2], cs.color[3]);
        gl.BlendColor(cs.blend_color[0], cs.blend_color[1], cs.blend_color[2], cs.blend_color[3]);
        // BlendFunc sets the alpha factors too, so the separate factors have to follow it or they
        // would be lost.
        gl.BlendFunc(cs.blend_func_src, cs.blend_func_dst);
        if (cs.b.is_blend_separate) {
            gl.BlendFuncSeparate(cs.blend_func_separate[0], cs.blend_func_separate[1],
                                 cs.blend_func_separate[2], cs.blend_func_separate[3]);
        }
        gl.BlendEquation(cs.blend_equation);
        gl.ColorMaterial(GL_FRONT_AND_BACK, cs.color_material_front);
        auto const& ls = w.light;
        Switch(GL_LIGHTING, ls.b.is_lighting != 0);
        for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
            auto const& l = ls.light[i];
            GLenum const light = GL_LIGHT0 + i;
            Switch(light, l.enable != 0);
            gl.Lightfv(light, GL_AMBIENT, l.ambient);
            gl.Lightfv(light, GL_DIFFUSE, l.diffuse);
            gl.Lightfv(light, GL_SPECULAR, l.specular);
            // OpenGL transforms this position by the model-view loaded at the moment. When the
            // light part is dirty, the light pass below sends an enabled light again under the
            // view alone.
            gl.Lightfv(light, GL_POSITION, l.position);
            gl.Lightf(light, GL_CONSTANT_ATTENUATION, l.constant_attenuation);
            gl.Lightf(light, GL_LINEAR_ATTENUATION, l.linear_attenuation);
            gl.Lightf(light, GL_QUADRATIC_ATTENUATION, l.quadratic_attenuation);
        }
        gl.SecondaryColor3f(1, 1, 1);
    }
    if (p.dirty & MASK_TEXTURE) {
        BindTextureState();
        p.applied.texture = p.wanted.texture;
    }
    if (p.dirty & MASK_WRITE) {
        BindWriteState();
        p.applied.write = p.wanted.write;
    }
    if (p.dirty & MASK_COLOR) {
        BindColorState();
        p.applied.color = p.wanted.color;
    }
    if (p.dirty & MASK_LIGHT) {
        BindLightState();
        p.applied.light = p.wanted.light;
        // The light record carries the switched value too, so nothing is left pending.
        p.lighting &= ~2u;
    } else if (p.lighting & 2u) {
        std::uint8_t const on = p.lighting & 1u;
        if (p.applied.light.b.is_lighting != on) {
            Switch(GL_LIGHTING, on != 0);
        }
        p.lighting &= ~2u;
        // Set after the light pass was skipped, so it does not cause one now. It carries the light
        // bit into appliedMask below, from where a Pop makes it dirty again.
        p.dirty |= MASK_LIGHT;
        p.applied.light.b.is_lighting = on;
    }
    // Combiners are compared inside the texture pass: a combiner stored without the texture part
    // stays dirty until a Setup that runs that pass.
    std::uint32_t const waiting = (p.dirty & MASK_TEXTURE) != 0 ? 0u : (p.dirty & MASK_COMBINE_ALL);
    // With the write bit and one combiner bit dirty and no texture bit, write goes to appliedMask
    // and dirty ends as that combiner bit alone. With the texture bit set, waiting is 0 and dirty
    // ends at 0.
    p.appliedMask |= p.dirty & ~waiting;
    p.dirty = waiting;
    p.fullApply = false;
}

// Takes applied as the wanted state, so records stored but not yet set up are dropped. The levels
// saved by Push and their depth stay as they are.
void clRenderState::Clear() {
    m_pimpl->wanted = m_pimpl->applied;
    m_pimpl->dirty = 0;
    m_pimpl->changed = 0;
    m_pimpl->appliedMask = 0;
}

// Expects the enum GL_TEXTURE0 + i. The call is skipped when the unit is already active, which is
// right only while other code switches units through here as well.
void clRenderState::SetActiveTexture(int unit) {
    if (unit != m_pimpl->activeUnit) {
        glStateCalls().ActiveTexture(static_cast<GLenum>(unit));
        m_pimpl->activeUnit = unit;
    }
}

// For callers that keep the last unit themselves: they pass it as last and store the return value
// for the next call. The render state is used when there is one, so that its cached unit stays
// right.
int SetLateActiveTexture(int unit, int last) {
    if (unit == last) {
        return last;
    }
    if (clRenderState* const rs = clRenderState::getInstance()) {
        rs->SetActiveTexture(unit);
    } else {
        glStateCalls().ActiveTexture(static_cast<GLenum>(unit));
    }
    return unit;
}

// Borrows unit 0 to bind the texture, as parameters belong to the bound texture object, then binds
// the applied texture again. It takes the applied and not the wanted one, so that OpenGL still
// matches what Setup compares against.
void clRenderState::SetTexParameter(int texture, int target, int pname, float value) {
    SetActiveTexture(GL_TEXTURE0);
    clGLStateCalls& gl = glStateCalls();
    gl.BindTexture(static_cast<GLenum>(target), static_cast<GLuint>(texture));
    gl.TexParameterf(static_cast<GLenum>(target), static_cast<GLenum>(pname), value);
    auto const& u = m_pimpl->applied.texture.unit[0];
    gl.BindTexture(u.bind_type, u.bind_id);
}

void clRenderState::SetTexEnv(int texture, int target, int pname, float value) {
    SetActiveTexture(GL_TEXTURE0);
    clGLStateCalls& gl = glStateCalls();
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    gl.TexEnvf(static_cast<GLenum>(target), static_cast<GLenum>(pname), value);
    auto const& u = m_pimpl->applied.texture.unit[0];
    gl.BindTexture(u.bind_type, u.bind_id);
}

// Compares the fields of every unit with the applied ones, whereas a combiner is looked at only
// when its own dirty bit is set. Combiners are indexed by texture unit, so there must be at least
// as many of them as units.
void clRenderState::BindTextureState() {
    stPimpl& p = *m_pimpl;
    clGLStateCalls& gl = glStateCalls();
    for (int i = 0; i < stTextureState::UNIT_COUNT; ++i) {
        auto const& w = p.wanted.texture.unit[i];
        auto const& a = p.applied.texture.unit[i];
        bool selected = false;
        // Switches to the unit at its first difference, so a unit without any costs no
        // ActiveTexture call. A call below that acts on the unit needs select() before it, or it
        // would hit the unit used last.
        auto select = [&] {
            if (!selected) {
                SetActiveTexture(GL_TEXTURE0 + i);
                selected = true;
            }
        };
        if (w.bind_type != a.bind_type || w.enable != a.enable) {
            select();
            // The old type goes off first: in a change from a cube map to 2D, a cube map left
            // enabled would win over the 2D texture on the same unit. When only enable changed,
            // both lines act on the same type and the second decides.
            gl.Disable(a.bind_type);
            Switch(w.bind_type, w.enable != 0);
        }
        // OpenGL keeps a binding per type, so a new type needs its bind even when the id is the
        // same.
        if (w.bind_type != a.bind_type || w.bind_id != a.bind_id) {
            select();
            gl.BindTexture(w.bind_type, w.bind_id);
        }
        for (int g = 0; g < 3; ++g) {
            if (GenBit(w, g) != GenBit(a, g)) {
                select();
                Switch(GEN_CAPS[g], GenBit(w, g));
            }
        }
        if (w.tex_env != a.tex_env) {
            select();
            gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(w.tex_env));
        }
        if (w.filter_bias != a.filter_bias) {
            select();
            gl.TexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, w.filter_bias);
        }
        for (int g = 0; g < 3; ++g) {
            if (GenMode(w, g) != GenMode(a, g)) {
                select();
                gl.TexGeni(GEN_COORDS[g], GL_TEXTURE_GEN_MODE, static_cast<GLint>(GenMode(w, g)));
            }
        }
        if (p.dirty & (MASK_COMBINE0 << i)) {
            auto const& wc = p.wanted.combine[i];
            auto const& ac = p.applied.combine[i];
            for (auto const& f : COMBINE_FIELDS) {
                if (wc.*f.field != ac.*f.field) {
                    select();
                    gl.TexEnvi(GL_TEXTURE_ENV, f.pname, static_cast<GLint>(wc.*f.field));
                }
            }
            if (Differs4(wc.color, ac.color)) {
                select();
                gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, wc.color);
            }
            // Done here because Setup copies only the texture part, and a combiner whose bit was
            // clear has to keep its old applied value.
            p.applied.combine[i] = wc;
        }
    }
}

// Sends the differences of one combiner to whichever unit is active: the argument only picks the
// records, so the caller selects the unit first. The applied copy is not updated, so a second call
// sends the same differences.
void clRenderState::BindCombineState(int unit) {
    if (unit < 0 || unit >= stRenderState::COMBINE_COUNT) {
        ReportGraphicsMisuse("BindCombineState: texture unit out of range");
        return;
    }
    clGLStateCalls& gl = glStateCalls();
    auto const& wc = m_pimpl->wanted.combine[unit];
    auto const& ac = m_pimpl->applied.combine[unit];
    for (auto const& f : COMBINE_FIELDS) {
        if (wc.*f.field != ac.*f.field) {
            gl.TexEnvi(GL_TEXTURE_ENV, f.pname, static_cast<GLint>(wc.*f.field));
        }
    }
    if (Differs4(wc.color, ac.color)) {
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, wc.color);
    }
}

void clRenderState::BindWriteState() {
    clGLStateCalls& gl = glStateCalls();
    auto const& w = m_pimpl->wanted.write;
    auto const& a = m_pimpl->applied.write;
    if (w.b.is_cull != a.b.is_cull) {
        Switch(GL_CULL_FACE, w.b.is_cull != 0);
    }
    if (w.b.is_alpha_test != a.b.is_alpha_test) {
        Switch(GL_ALPHA_TEST, w.b.is_alpha_test != 0);
    }
    if (w.b.is_depth_test != a.b.is_depth_test) {
        Switch(GL_DEPTH_TEST, w.b.is_depth_test != 0);
    }
    // One call sets all four channels, so a single changed channel sends the whole mask.
    if (w.b.is_color_mask_r != a.b.is_color_mask_r || w.b.is_color_mask_g != a.b.is_color_mask_g ||
        w.b.is_color_mask_b != a.b.is_color_mask_b || w.b.is_color_mask_a != a.b.is_color_mask_a) {
        gl.ColorMask(w.b.is_color_mask_r, w.b.is_color_mask_g, w.b.is_color_mask_b,
                     w.b.is_color_mask_a);
    }
    if (w.b.is_depth_mask != a.b.is_depth_mask) {
        gl.DepthMask(w.b.is_depth_mask);
    }
    if (w.cull_face != a.cull_face) {
        gl.CullFace(w.cull_face);
    }
    if (w.depth_func != a.depth_func) {
        gl.DepthFunc(w.depth_func);
    }
    if (w.shade_model != a.shade_model) {
        gl.ShadeModel(w.shade_model);
    }
    if (w.alpha_func != a.alpha_func || w.alpha_clamp != a.alpha_clamp) {
        gl.AlphaFunc(w.alpha_func, w.alpha_clamp);
    }
}

void clRenderState::BindColorState() {
    clGLStateCalls& gl = glStateCalls();
    auto const& w = m_pimpl->wanted.color;
    auto const& a = m_pimpl->applied.color;
    if (w.b.is_color_blend != a.b.is_color_blend) {
        Switch(GL_BLEND, w.b.is_color_blend != 0);
    }
    if (w.b.is_color_material != a.b.is_color_material) {
        Switch(GL_COLOR_MATERIAL, w.b.is_color_material != 0);
    }
    if (Differs4(w.color, a.color)) {
        gl.Color4f(w.color[0], w.color[1], w.color[2], w.color[3]);
    }
    if (Differs4(w.blend_color, a.blend_color)) {
        gl.BlendColor(w.blend_color[0], w.blend_color[1], w.blend_color[2], w.blend_color[3]);
    }
    if (w.blend_func_src != a.blend_func_src || w.blend_func_dst != a.blend_func_dst) {
        gl.BlendFunc(w.blend_func_src, w.blend_func_dst);
    }
    if (w.b.is_blend_separate &&
        (!a.b.is_blend_separate ||
         std::memcmp(w.blend_func_separate, a.blend_func_separate, sizeof w.blend_func_separate) != 0)) {
        gl.BlendFuncSeparate(w.blend_func_separate[0], w.blend_func_separate[1],
                             w.blend_func_separate[2], w.blend_func_separate[3]);
    }
    if (w.blend_equation != a.blend_equation) {
        gl.BlendEquation(w.blend_equation);
    }
    // Equal faces go out in one call. With different ones the front and back calls are both made,
    // even if only one changed.
    if (w.color_material_front != a.color_material_front ||
        w.color_material_back != a.color_material_back) {
        if (w.color_material_front == w.color_material_back) {
            gl.ColorMaterial(GL_FRONT_AND_BACK, w.color_material_front);
        } else {
            gl.ColorMaterial(GL_FRONT, w.color_material_front);
            gl.ColorMaterial(GL_BACK, w.color_material_back);
        }
    }
}

// Light positions depend on the view, but a moved camera marks nothing dirty here: the caller has
// to store the light state again for the lights to be placed under the new view.
void clRenderState::BindLightState() {
    clGLStateCalls& gl = glStateCalls();
    clMatrix44f const view = clMatrixStack::getInstance() != nullptr
                                 ? clMatrixStack::getInstance()->GetMatrix(MATRIX_VIEW)
                                 : clMatrix44f::Identity();
    auto const& w = m_pimpl->wanted.light;
    auto const& a = m_pimpl->applied.light;
    if (w.b.is_lighting != a.b.is_lighting) {
        Switch(GL_LIGHTING, w.b.is_lighting != 0);
    }
    for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
        auto const& wl = w.light[i];
        auto const& al = a.light[i];
        GLenum const light = GL_LIGHT0 + i;
        bool const enableChanged = wl.enable != al.enable;
        if (enableChanged) {
            Switch(light, wl.enable != 0);
        }
        // A light that is on is sent in full even when its record is unchanged, since the same
        // world position gives another eye position after the view moved. A light whose switch has
        // just changed is sent as well, even with lighting off.
        if ((wl.enable && w.b.is_lighting) || enableChanged) {
            // Positions are given in world space: OpenGL takes them through the view alone.
            gl.MatrixMode(GL_MODELVIEW);
            // Saves the model-view that SetRenderMatrix uploaded. clMatrixStack takes it as still
            // loaded and would not send it again, so the PopMatrix below has to put it back.
            gl.PushMatrix();
            gl.LoadMatrixf(view.data());
            gl.Lightfv(light, GL_AMBIENT, wl.ambient);
            gl.Lightfv(light, GL_DIFFUSE, wl.diffuse);
            gl.Lightfv(light, GL_SPECULAR, wl.specular);
            gl.Lightfv(light, GL_POSITION, wl.position);
            gl.PopMatrix();
        }
        if (wl.constant_attenuation != al.constant_attenuation) {
            gl.Lightf(light, GL_CONSTANT_ATTENUATION, wl.constant_attenuation);
        }
        if (wl.linear_attenuation != al.linear_attenuation) {
            gl.Lightf(light, GL_LINEAR_ATTENUATION, wl.linear_attenuation);
        }
        if (wl.quadratic_attenuation != al.quadratic_attenuation) {
            gl.Lightf(light, GL_QUADRATIC_ATTENUATION, wl.quadratic_attenuation);
        }
    }
}

// Counts saved levels only; pushes refused beyond the last level are not included.
int clRenderState::GetPushDepth() const {
    return m_pimpl->depth;
}

namespace {

template <typename T>
void Line(std::ofstream& out, char const* label, T value) {
    out << "    " << label << " : " << value << "\n";
}

void Line4(std::ofstream& out, char const* name, float const* v) {
    for (int i = 0; i < 4; ++i) {
        out << "    " << name << "[" << i << "] : " << v[i] << "\n";
    }
}

}  // namespace

// Writes the wanted state, which may not have been sent yet. An existing file is replaced, and a
// path that cannot be opened gives no output and no message.
void clRenderState::Dump(std::string const& path) const {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        return;
    }
    stRenderState const& s = m_pimpl->wanted;
    auto const flag = [](unsigned v) { return v != 0 ? 1 : 0; };
    out << "[ RenderState ]\n";
    for (int i = 0; i < stTextureState::UNIT_COUNT; ++i) {
        auto const& u = s.texture.unit[i];
        out << "  [ texture " << i << " ]\n";
        Line(out, "enable", flag(u.enable));
        Line(out, "b.is_gen_s", flag(u.b.is_gen_s));
        Line(out, "b.is_gen_t", flag(u.b.is_gen_t));
        Line(out, "b.is_gen_r", flag(u.b.is_gen_r));
        Line(out, "bind_type", u.bind_type);
        Line(out, "bind_id", u.bind_id);
        Line(out, "tex_env", u.tex_env);
        Line(out, "filter_bias", u.filter_bias);
        Line(out, "gen_mode_s", u.gen_mode_s);
        Line(out, "gen_mode_t", u.gen_mode_t);
        Line(out, "gen_mode_r", u.gen_mode_r);
        out << "\n";
        auto const& c = s.combine[i];
        out << "  [ combine " << i << " ]\n";
        // Paired with COMBINE_FIELDS by index; the loop below runs to that table's size, so a row
        // added there needs a name at the same place here, or the loop would read past the end.
        static char const* const names[] = {
            "combine_rgb",    "source0_rgb",    "source1_rgb",    "source2_rgb",
            "operand0_rgb",   "operand1_rgb",   "operand2_rgb",   "combine_alpha",
            "source0_alpha",  "source1_alpha",  "source2_alpha",  "operand0_alpha",
            "operand1_alpha", "operand2_alpha"};
        for (std::size_t f = 0; f < std::size(COMBINE_FIELDS); ++f) {
            Line(out, names[f], c.*COMBINE_FIELDS[f].field);
        }
        out << "\n";
    }
    auto const& w = s.write;
    out << "  [ write ]\n";
    Line(out, "b.is_cull", flag(w.b.is_cull));
    Line(out, "b.is_alpha_test", flag(w.b.is_alpha_test));
    Line(out, "b.is_depth_test", flag(w.b.is_depth_test));
    Line(out, "b.is_color_mask_r", flag(w.b.is_color_mask_r));
    Line(out, "b.is_color_mask_g", flag(w.b.is_color_mask_g));
    Line(out, "b.is_color_mask_b", flag(w.b.is_color_mask_b));
    Line(out, "b.is_color_mask_a", flag(w.b.is_color_mask_a));
    Line(out, "b.is_depth_mask", flag(w.b.is_depth_mask));
    Line(out, "cull_face", w.cull_face);
    Line(out, "alpha_func", w.alpha_func);
    Line(out, "alpha_clamp", w.alpha_clamp);
    Line(out, "depth_func", w.depth_func);
    Line(out, "shade_model", w.shade_model);
    out << "\n";
    auto const& c = s.color;
    out << "  [ color ]\n";
    Line(out, "b.is_color_blend", flag(c.b.is_color_blend));
    Line(out, "b.is_color_material", flag(c.b.is_color_material));
    Line4(out, "color", c.color);
    Line4(out, "blend_color", c.blend_color);
    Line(out, "blend_func_src", c.blend_func_src);
    Line(out, "blend_func_dst", c.blend_func_dst);
    Line(out, "blend_equation", c.blend_equation);
    Line(out, "color_material_front", c.color_material_front);
    Line(out, "color_material_back", c.color_material_back);
    out << "\n";
    out << "  [ light ]\n";
    Line(out, "b.is_lighting", flag(s.light.b.is_lighting));
    for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
        auto const& l = s.light.light[i];
        out << "  [ light " << i << " ] \n";
        Line(out, "enable", flag(l.enable));
        Line4(out, "ambient", l.ambient);
        Line4(out, "diffuse", l.diffuse);
        Line4(out, "specular", l.specular);
        Line4(out, "position", l.position);
        Line(out, "constant_attenuation", l.constant_attenuation);
        Line(out, "linear_attenuation", l.linear_attenuation);
        Line(out, "quadratic_attenuation", l.quadratic_attenuation);
    }
    out << "\n";
}
