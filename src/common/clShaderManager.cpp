/*
 * Holds the fixed table of shader programs and builds one shader object for each row. A row's
 * position is its id, so the rows must keep the order of the ids in emShaderID. In the same way a
 * uniform's position in its row is the slot that callers pass to clShader, so moving a name
 * changes what existing calls set. The file name "0" stands for a stage the program does without.
 * Building compiles and links, so an OpenGL context must be current before the manager is made.
 */
#include "common/clShaderManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Slots after the last name are left empty (null): the list ends there.
stShaderParam const ShaderData[SHADER_COUNT] = {
    {"0", "sprite.frag", {"texture", "modulate", "offset"}},
    {"0", "sprite_mask.frag", {"texture", "modulate", "offset", "mask_tex"}},
    {"0", "tone_mapping.frag", {"texture", "max_luminance", "ave_luminance"}},
    {"0", "bloom.frag", {"texture", "texture2", "texture3", "texture4", "rate"}},
    {"0", "bloom_first_path.frag", {"texture"}},
    {"0", "bloom_first_path_depth.frag", {"texture", "depth_tex"}},
    {"bloom_skydoom.vert", "bloom_skydoom.frag",
     {"texture", "light_dir", "camera_pos", "min_rate", "max_rate", "attenuation", "modulate_color"}},
    {"down_sample.vert", "down_sample.frag", {"texture", "tex_size_w", "tex_size_h"}},
    {"multi_sample_16_v.vert", "multi_sample_16.frag", {"frame_tex", "sample_size", "weight"}},
    {"multi_sample_16_h.vert", "multi_sample_16.frag", {"frame_tex", "sample_size", "weight"}},
    {"0", "depth_copy.frag", {"texture"}},
    {"0", "buffer_copy.frag", {"texture", "depth_texture"}},
    {"multi_sample_16_v.vert", "shadow_multi_sample.frag", {"frame_tex", "sample_size", "weight"}},
    {"multi_sample_16_h.vert", "shadow_multi_sample.frag", {"frame_tex", "sample_size", "weight"}},
    {"0", "shadow_render.frag", {}},
    {"reduction_draw.vert", "reduction_draw.frag", {"texture", "depth_texture", "offset_color"}},
    {"0", "reduction_copy.frag", {"texture", "depth_texture"}},
    {"reduction_gauss.vert", "reduction_gauss.frag", {"frame_tex", "sample_size"}},
    {"0", "bloom_color.frag", {"texture", "gamma", "contrast", "bloom_tex", "blur_tex"}},
    {"0", "bloom_color_nb.frag", {"texture", "gamma", "contrast", "bloom_tex", "reduction_tex"}},
    {"0", "bloom_color_tone.frag",
     {"texture", "gamma", "contrast", "bloom_tex", "max_luminance", "ave_luminance", "blur_tex"}},
    {"0", "bloom_color_tone_nb.frag",
     {"texture", "gamma", "contrast", "bloom_tex", "max_luminance", "ave_luminance", "reduction_tex"}},
    {"0", "color_control.frag", {"texture", "gamma", "contrast", "bloom_tex", "blur_tex"}},
    {"0", "color_control_nb.frag", {"texture", "gamma", "contrast", "bloom_tex", "reduction_tex"}},
    {"0", "color_tone.frag",
     {"texture", "gamma", "contrast", "bloom_tex", "max_luminance", "ave_luminance", "blur_tex"}},
    {"0", "color_tone_nb.frag",
     {"texture", "gamma", "contrast", "bloom_tex", "max_luminance", "ave_luminance", "reduction_tex"}},
    {"0", "blur.frag", {"base_tex", "blur_tex", "base_alpha", "blur_alpha"}},
    {"blur_with_mask.vert", "blur_with_mask.frag", {"base_tex", "blur_tex", "base_alpha", "blur_alpha", "mask_tex"}},
    {"rival_marker.vert", "rival_marker.frag", {"texture", "depth_texture"}},
};

}  // namespace

// Reads the static table, so it works before the manager exists, and the pointer stays valid for
// the whole run.
stShaderParam const* clShaderManager::getParam(int id) {
    if (id < 0 || id >= SHADER_COUNT) {
        return nullptr;
    }
    return &ShaderData[id];
}

clShaderManager::clShaderManager() {
    sm_instance = this;
    m_shaders.reserve(SHADER_COUNT);
    // Objects are pushed in row order, which makes the index in m_shaders equal to the id that
    // getShader is given.
    for (int id = 0; id < SHADER_COUNT; ++id) {
        m_shaders.push_back(std::make_unique<clShaderObject>(ShaderData[id]));
    }
    // Checked in a second pass, so that one run shows every broken program and not just the first.
    bool failed = false;
    for (int id = 0; id < SHADER_COUNT; ++id) {
        clShaderObject const& shader = *m_shaders[static_cast<std::size_t>(id)];
        if (!shader.isOpen()) {
            std::fprintf(stderr, "Shader program %d (%s, %s) could not be built:\n%s\n", id,
                         ShaderData[id].vertexFile, ShaderData[id].fragmentFile,
                         shader.getInfoLog().c_str());
            failed = true;
        }
    }
    if (failed) {
        // The process ends inside the constructor, so code after the creation of the manager can
        // count on every program being linked.
        std::fflush(stderr);
        std::exit(1);
    }
}

// Destroying the objects deletes their OpenGL programs, so the context must still be current here.
clShaderManager::~clShaderManager() = default;

// The check uses the number of objects built so far, so a call made while the table is still being
// filled gets null for a later row. The manager keeps ownership of the object.
clShaderObject* clShaderManager::getShader(int id) const {
    if (id < 0 || id >= static_cast<int>(m_shaders.size())) {
        return nullptr;
    }
    return m_shaders[static_cast<std::size_t>(id)].get();
}
