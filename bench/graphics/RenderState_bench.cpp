/*
 * Replays one synthetic race frame through a counting call table and reports the calls per frame
 * for two ways of applying state. Frame issues 200 draws; each Draw pushes the render state, edits
 * copies of its records, stores them back, applies them and pops. The CACHED template argument
 * decides at compile time whether applying means clRenderState::Setup or SendEverything.
 * BM_FrameStateCalls installs the counter before it creates the matrix stack and render state that
 * the draws use, runs an uncounted warm-up frame, and puts the previous table back last.
 */
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <benchmark/benchmark.h>

// How many OpenGL state calls a typical frame's draws cost through the render-state cache, against
// a naive path that sends every value of the wanted state before every draw. The calls are counted
// by a table that sends nothing to OpenGL, so no window is needed; the counters gl_calls/frame
// are the figures of interest, the timings show the cost of the bookkeeping itself.

namespace {

// Each override adds one and ignores its arguments, so a call counts the same whatever it would
// have cost the driver.
class CountingGLStateCalls : public clGLStateCalls {
public:
    // Runs on from construction; the benchmark sets it to zero once set-up and warm-up are over.
    long long calls = 0;

    void Enable(GLenum) override { ++calls; }
    void Disable(GLenum) override { ++calls; }
    void ActiveTexture(GLenum) override { ++calls; }
    void BindTexture(GLenum, GLuint) override { ++calls; }
    void TexEnvi(GLenum, GLenum, GLint) override { ++calls; }
    void TexEnvf(GLenum, GLenum, GLfloat) override { ++calls; }
    void TexEnvfv(GLenum, GLenum, GLfloat const*) override { ++calls; }
    void TexGeni(GLenum, GLenum, GLint) override { ++calls; }
    void TexParameterf(GLenum, GLenum, GLfloat) override { ++calls; }
    void ColorMask(GLboolean, GLboolean, GLboolean, GLboolean) override { ++calls; }
    void DepthMask(GLboolean) override { ++calls; }
    void CullFace(GLenum) override { ++calls; }
    void AlphaFunc(GLenum, GLfloat) override { ++calls; }
    void DepthFunc(GLenum) override { ++calls; }
    void ShadeModel(GLenum) override { ++calls; }
    void Color4f(GLfloat, GLfloat, GLfloat, GLfloat) override { ++calls; }
    void SecondaryColor3f(GLfloat, GLfloat, GLfloat) override { ++calls; }
    void BlendColor(GLfloat, GLfloat, GLfloat, GLfloat) override { ++calls; }
    void BlendFunc(GLenum, GLenum) override { ++calls; }
    void BlendFuncSeparate(GLenum, GLenum, GLenum, GLenum) override { ++calls; }
    void BlendEquation(GLenum) override { ++calls; }
    void ColorMaterial(GLenum, GLenum) override { ++calls; }
    void Materialfv(GLenum, GLenum, GLfloat const*) override { ++calls; }
    void Lightfv(GLenum, GLenum, GLfloat const*) override { ++calls; }
    void Lightf(GLenum, GLenum, GLfloat) override { ++calls; }
    void MatrixMode(GLenum) override { ++calls; }
    void PushMatrix() override { ++calls; }
    void PopMatrix() override { ++calls; }
    void LoadMatrixf(GLfloat const*) override { ++calls; }
    void UseProgram(GLuint) override { ++calls; }
    void UseProgramObjectARB(GLhandleARB) override { ++calls; }
    // The caller reads the names back, so they must be filled in. Zero is the name OpenGL reserves
    // for no buffer. A request for three buffers counts as one call and writes three zeros.
    void GenBuffers(GLsizei n, GLuint* buffers) override {
        ++calls;
        for (GLsizei i = 0; i < n; ++i) {
            buffers[i] = 0;
        }
    }
    void DeleteBuffers(GLsizei, GLuint const*) override { ++calls; }
    void BindBuffer(GLenum, GLuint) override { ++calls; }
    void BufferData(GLenum, GLsizeiptr, void const*, GLenum) override { ++calls; }
    void BufferSubData(GLenum, GLintptr, GLsizeiptr, void const*) override { ++calls; }
    void EnableClientState(GLenum) override { ++calls; }
    void DisableClientState(GLenum) override { ++calls; }
    void ClientActiveTexture(GLenum) override { ++calls; }
    void VertexPointer(GLint, GLenum, GLsizei, void const*) override { ++calls; }
    void NormalPointer(GLenum, GLsizei, void const*) override { ++calls; }
    void ColorPointer(GLint, GLenum, GLsizei, void const*) override { ++calls; }
    void TexCoordPointer(GLint, GLenum, GLsizei, void const*) override { ++calls; }
    void DrawArrays(GLenum, GLint, GLsizei) override { ++calls; }
    void DrawElements(GLenum, GLsizei, GLenum, void const*) override { ++calls; }
    void Flush() override { ++calls; }
    void Viewport(GLint, GLint, GLsizei, GLsizei) override { ++calls; }
    void ClearColor(GLfloat, GLfloat, GLfloat, GLfloat) override { ++calls; }
    void ClearDepth(GLdouble) override { ++calls; }
};

// Makes exactly one call for either value, which keeps the cost of SendEverything independent of
// the state it is given.
void Switch(GLenum cap, bool on) {
    if (on) {
        glStateCalls().Enable(cap);
    } else {
        glStateCalls().Disable(cap);
    }
}

// Every value of the state, as a renderer without a cache would send it before each draw.
void SendEverything(stRenderState const& s, clMatrix44f const& view) {
    clGLStateCalls& gl = glStateCalls();
    // Paired by index with values[] below; both lists must keep the same order and length, or a
    // value goes to the wrong parameter.
    static constexpr GLenum COMBINE_PNAMES[14] = {
        GL_COMBINE_RGB,     GL_SOURCE0_RGB,    GL_SOURCE1_RGB,    GL_SOURCE2_RGB,    GL_OPERAND0_RGB,
        GL_OPERAND1_RGB,    GL_OPERAND2_RGB,   GL_COMBINE_ALPHA,  GL_SOURCE0_ALPHA,  GL_SOURCE1_ALPHA,
        GL_SOURCE2_ALPHA,   GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    for (int i = 0; i < stTextureState::UNIT_COUNT; ++i) {
        auto const& u = s.texture.unit[i];
        auto const& c = s.combine[i];
        // Selects the unit that the texture calls below act on, so it has to come first. Each unit
        // costs 26 calls: this one, four switches, the bind, two environment settings, three
        // generation modes, fourteen combiner values and the colour.
        gl.ActiveTexture(GL_TEXTURE0 + i);
        Switch(u.bind_type, u.enable != 0);
        Switch(GL_TEXTURE_GEN_S, u.b.is_gen_s != 0);
        Switch(GL_TEXTURE_GEN_T, u.b.is_gen_t != 0);
        Switch(GL_TEXTURE_GEN_R, u.b.is_gen_r != 0);
        gl.BindTexture(u.bind_type, u.bind_id);
        gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(u.tex_env));
        gl.TexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, u.filter_bias);
        gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, static_cast<GLint>(u.gen_mode_s));
        gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, static_cast<GLint>(u.gen_mode_t));
        gl.TexGeni(GL_R, GL_TEXTURE_GEN_MODE, static_cast<GLint>(u.gen_mode_r));
        GLenum const values[14] = {c.combine_rgb,   c.source0_rgb,    c.source1_rgb,   c.source2_rgb,
                                   c.operand0_rgb,  c.operand1_rgb,   c.operand2_rgb,  c.combine_alpha,
                                   c.source0_alpha, c.source1_alpha,  c.source2_alpha, c.operand0_alpha,
                                   c.operand1_alpha, c.operand2_alpha};
        for (int f = 0; f < 14; ++f) {
            gl.TexEnvi(GL_TEXTURE_ENV, COMBINE_PNAMES[f], static_cast<GLint>(values[f]));
        }
        gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.color);
    }
    auto const& w = s.write;
    // From here to the lighting switch 17 calls are made: nine for the write state, seven for the
    // colour state and one for lighting. A whole draw thus costs 26 per texture unit, 12 per light
    // and these 17.
    Switch(GL_CULL_FACE, w.b.is_cull != 0);
    Switch(GL_ALPHA_TEST, w.b.is_alpha_test != 0);
    Switch(GL_DEPTH_TEST, w.b.is_depth_test != 0);
    gl.ColorMask(w.b.is_color_mask_r, w.b.is_color_mask_g, w.b.is_color_mask_b, w.b.is_color_mask_a);
    gl.DepthMask(w.b.is_depth_mask);
    gl.CullFace(w.cull_face);
    gl.AlphaFunc(w.alpha_func, w.alpha_clamp);
    gl.DepthFunc(w.depth_func);
    gl.ShadeModel(w.shade_model);
    auto const& c = s.color;
    Switch(GL_BLEND, c.b.is_color_blend != 0);
    Switch(GL_COLOR_MATERIAL, c.b.is_color_material != 0);
    gl.Color4f(c.color[0], c.color[1], c.color[2], c.color[3]);
    gl.BlendColor(c.blend_color[0], c.blend_color[1], c.blend_color[2], c.blend_color[3]);
    gl.BlendFunc(c.blend_func_src, c.blend_func_dst);
    gl.BlendEquation(c.blend_equation);
    // The front setting is sent for both faces.
    gl.ColorMaterial(GL_FRONT_AND_BACK, c.color_material_front);
    Switch(GL_LIGHTING, s.light.b.is_lighting != 0);
    for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
        auto const& l = s.light.light[i];
        // OpenGL numbers its light constants consecutively, so adding the index yields the right
        // one.
        GLenum const light = GL_LIGHT0 + i;
        Switch(light, l.enable != 0);
        gl.MatrixMode(GL_MODELVIEW);
        gl.PushMatrix();
        // OpenGL transforms a light's position by the modelview matrix current when GL_POSITION is
        // set, so the view matrix must be loaded before that call. The push and pop around it keep
        // the caller's matrix.
        gl.LoadMatrixf(view.data());
        gl.Lightfv(light, GL_AMBIENT, l.ambient);
        gl.Lightfv(light, GL_DIFFUSE, l.diffuse);
        gl.Lightfv(light, GL_SPECULAR, l.specular);
        gl.Lightfv(light, GL_POSITION, l.position);
        gl.PopMatrix();
        gl.Lightf(light, GL_CONSTANT_ATTENUATION, l.constant_attenuation);
        gl.Lightf(light, GL_LINEAR_ATTENUATION, l.linear_attenuation);
        gl.Lightf(light, GL_QUADRATIC_ATTENUATION, l.quadratic_attenuation);
    }
}

// One draw: push, store the wanted records, apply (through the cache or naively), pop.
template <bool CACHED>
void Draw(clRenderState& rs, int texture, bool translucent, bool flat2D) {
    // Everything set below lasts only until the Pop at the end, so no draw inherits the settings
    // of the one before.
    rs.Push();
    // This is a copy; changes to it take effect only through SetTextureState. The write, colour
    // and light records below follow the same pattern.
    stTextureState t = rs.GetTextureState();
    // Texture 0 stands for an untextured draw and switches unit 0 off; Frame passes only 1 to 17.
    t.unit[0].enable = texture != 0 ? 1 : 0;
    t.unit[0].bind_id = static_cast<GLuint>(texture);
    rs.SetTextureState(t);
    stWriteState w = rs.GetWriteState();
    w.b.is_cull = flat2D ? 0 : 1;
    w.b.is_depth_test = flat2D ? 0 : 1;
    // Translucent meshes still test depth but do not write it, so they cannot hide what is drawn
    // behind them later. For 2-D draws the value has no effect, as OpenGL writes no depth while
    // the depth test is off.
    w.b.is_depth_mask = translucent ? 0 : 1;
    w.shade_model = flat2D ? GL_FLAT : GL_SMOOTH;
    rs.SetWriteState(w);
    stColorState c = rs.GetColorState();
    c.b.is_color_blend = translucent || flat2D ? 1 : 0;
    // Source alpha over one minus source alpha is ordinary transparency; one and zero simply
    // replace the pixel, matching the disabled blend of opaque meshes.
    c.blend_func_src = translucent || flat2D ? GL_SRC_ALPHA : GL_ONE;
    c.blend_func_dst = translucent || flat2D ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO;
    rs.SetColorState(c);
    if (flat2D) {
        // Meshes draw under the scene's lights as they are; 2-D polygons switch lighting off.
        stLightState l = rs.GetLightState();
        l.b.is_lighting = 0;
        rs.SetLightState(l);
    }
    // Must happen before Pop, which would bring back the outer records and leave nothing of this
    // draw to apply.
    if constexpr (CACHED) {
        rs.Setup();
    } else {
        SendEverything(rs.GetRenderState(), clMatrixStack::getInstance()->GetMatrix(MATRIX_VIEW));
    }
    rs.Pop();
}

// A race frame: 120 opaque meshes in groups sharing 8 textures, 30 translucent meshes, then 50
// sprites and menu polygons in 2-D.
template <bool CACHED>
void Frame(clRenderState& rs) {
    // Runs of 15 meshes share a texture: i = 0 to 14 use 1, and i = 105 to 119 use 8. The texture
    // therefore changes only at every fifteenth draw, which is where a cache can save calls.
    for (int i = 0; i < 120; ++i) {
        Draw<CACHED>(rs, 1 + i / 15, false, false);
    }
    // Textures 9 to 12 alternate, so each translucent draw binds a different one from the draw
    // before it.
    for (int i = 0; i < 30; ++i) {
        Draw<CACHED>(rs, 9 + i % 4, true, false);
    }
    // Textures 13 to 17 also change at each draw. The three groups share no texture number, so
    // moving from one group to the next changes the binding too.
    for (int i = 0; i < 50; ++i) {
        Draw<CACHED>(rs, 13 + i % 5, false, true);
    }
}

template <bool CACHED>
void BM_FrameStateCalls(benchmark::State& state) {
    CountingGLStateCalls counter;
    // Has to precede the first Setup: there is no window and so no OpenGL context for real calls
    // to go to.
    clGLStateCalls* const previous = SetGLStateCalls(&counter);
    // The bare new leaves ownership with the singleton; destroyInstance below deletes it.
    // SendEverything gets its view matrix from this stack.
    new clMatrixStack();
    auto* const rs = new clRenderState();
    rs->Setup();
    // Light 0 on, as in a race.
    stLightState l = rs->GetLightState();
    l.light[0].enable = 1;
    rs->SetLightState(l);
    rs->Setup();
    Frame<CACHED>(*rs);  // one frame to settle into the steady state
    // Drops the calls of both Setups and of the warm-up frame, so the total belongs to the timed
    // frames alone.
    counter.calls = 0;
    long long frames = 0;
    for (auto _ : state) {
        Frame<CACHED>(*rs);
        ++frames;
    }
    // In the naive variant the quotient is exactly 200 times the fixed cost of one draw, whatever
    // the number of iterations.
    state.counters["gl_calls/frame"] = static_cast<double>(counter.calls) / static_cast<double>(frames);
    teSingleton<clRenderState>::destroyInstance();
    teSingleton<clMatrixStack>::destroyInstance();
    // Comes after both singletons are destroyed, so calls made during their destruction still
    // reach the counter, and before the counter, a local object, goes out of scope while
    // installed.
    SetGLStateCalls(previous);
}

}  // namespace

// Both variants run the same frame and differ only in the template argument, so their counters
// compare directly.
BENCHMARK_TEMPLATE(BM_FrameStateCalls, true)->Name("FrameStateCalls/cached");
BENCHMARK_TEMPLATE(BM_FrameStateCalls, false)->Name("FrameStateCalls/naive");
