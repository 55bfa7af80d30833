#pragma once

#include "common/teSingleton.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>

// Texture units 0 to 4: target, binding, environment and coordinate generation.
struct stTextureState {
    struct stUnit {
        struct {
            std::uint8_t is_gen_s : 1;
            std::uint8_t is_gen_t : 1;
            std::uint8_t is_gen_r : 1;
        } b;
        std::uint8_t enable;
        GLenum bind_type;
        GLuint bind_id;
        GLenum tex_env;
        float filter_bias;
        GLenum gen_mode_s;
        GLenum gen_mode_t;
        GLenum gen_mode_r;
    };
    static constexpr int UNIT_COUNT = 5;
    stUnit unit[UNIT_COUNT];
};

// One unit's texture combiner.
struct stTextureCombine {
    GLenum combine_rgb;
    GLenum source0_rgb;
    GLenum source1_rgb;
    GLenum source2_rgb;
    GLenum operand0_rgb;
    GLenum operand1_rgb;
    GLenum operand2_rgb;
    GLenum combine_alpha;
    GLenum source0_alpha;
    GLenum source1_alpha;
    GLenum source2_alpha;
    GLenum operand0_alpha;
    GLenum operand1_alpha;
    GLenum operand2_alpha;
    float color[4];
};

// Culling, alpha and depth tests, write masks and shading.
struct stWriteState {
    struct {
        std::uint8_t is_cull : 1;
        std::uint8_t is_alpha_test : 1;
        std::uint8_t is_depth_test : 1;
        std::uint8_t is_color_mask_r : 1;
        std::uint8_t is_color_mask_g : 1;
        std::uint8_t is_color_mask_b : 1;
        std::uint8_t is_color_mask_a : 1;
        std::uint8_t is_depth_mask : 1;
    } b;
    GLenum cull_face;
    GLenum alpha_func;
    float alpha_clamp;
    GLenum depth_func;
    GLenum shade_model;
};

// Blending, the current colour and colour material.
struct stColorState {
    struct {
        std::uint8_t is_color_blend : 1;
        std::uint8_t is_color_material : 1;
        std::uint8_t is_blend_separate : 1;
    } b;
    float color[4];
    float blend_color[4];
    GLenum blend_func_src;
    GLenum blend_func_dst;
    GLenum blend_func_separate[4];  // source RGB, destination RGB, source alpha, destination alpha
    GLenum blend_equation;
    GLenum color_material_front;
    GLenum color_material_back;
};

// Lighting and the two lights GL_LIGHT0 and GL_LIGHT1.
struct stLightState {
    struct stLight {
        std::uint8_t enable;
        float ambient[4];
        float diffuse[4];
        float specular[4];
        float position[4];
        float constant_attenuation;
        float linear_attenuation;
        float quadratic_attenuation;
    };
    struct {
        std::uint8_t is_lighting : 1;
    } b;
    static constexpr int LIGHT_COUNT = 2;
    stLight light[LIGHT_COUNT];
};

// The whole fixed-function state, copied as one block.
struct stRenderState {
    static constexpr int COMBINE_COUNT = 5;
    stTextureState texture;
    stTextureCombine combine[COMBINE_COUNT];
    stWriteState write;
    stColorState color;
    stLightState light;
};

// The one object through which drawing code sets OpenGL's fixed-function state. Callers store the
// records they want and call Setup just before drawing; Setup sends only what differs from what
// OpenGL already holds. Push and Pop bracket a draw's changes (64 levels).
class clRenderState : public teSingleton<clRenderState> {
public:
    // Bits of the masks over the parts of the state.
    static constexpr std::uint32_t MASK_TEXTURE = 1u << 0;
    static constexpr std::uint32_t MASK_COMBINE0 = 1u << 1;  // units 0 to 4: bits 1 to 5
    static constexpr std::uint32_t MASK_WRITE = 1u << 8;
    static constexpr std::uint32_t MASK_COLOR = 1u << 9;
    static constexpr std::uint32_t MASK_LIGHT = 1u << 10;
    static constexpr int STACK_DEPTH = 64;

    clRenderState();
    ~clRenderState();
    clRenderState(clRenderState const&) = delete;
    clRenderState& operator=(clRenderState const&) = delete;

    // The records in their default values (those of a newly made cache).
    static stRenderState DefaultRenderState();

    void SetTextureState(stTextureState const& state);
    void SetTextureCombineState(int unit, stTextureCombine const& state);
    void SetWriteState(stWriteState const& state);
    void SetColorState(stColorState const& state);
    void SetLightState(stLightState const& state);
    void SetRenderState(stRenderState const& state);

    // References into the wanted state. Writing through them marks nothing: only the matching Set
    // makes Setup look at the part.
    stTextureState& GetTextureState();
    stTextureCombine& GetTextureCombineState(int unit);  // unit clamped into 0 to 4
    stWriteState& GetWriteState();
    stColorState& GetColorState();
    stLightState& GetLightState();
    stRenderState& GetRenderState();

    // Switches lighting without storing the light record; sent by the next Setup.
    void SetLighting(bool on);

    void Push();
    void Pop();
    void Setup();
    void Clear();

    // Selects a texture unit (GL_TEXTURE0 + n) through the active-unit cache.
    void SetActiveTexture(int unit);
    void SetTexParameter(int texture, int target, int pname, float value);
    void SetTexEnv(int texture, int target, int pname, float value);

    // The differential passes that Setup runs.
    void BindTextureState();
    void BindCombineState(int unit);
    void BindWriteState();
    void BindColorState();
    void BindLightState();

    // Writes the wanted state as text; nothing happens when the file does not open.
    void Dump(std::string const& path) const;

    // Nesting depth of Push (for checks by callers and tests).
    int GetPushDepth() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Selects unit through the active-unit cache unless it equals last; returns the unit now current.
int SetLateActiveTexture(int unit, int last);
