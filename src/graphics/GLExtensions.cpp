#include "graphics/GLExtensions.h"

#include <GL/glew.h>

#include <cstring>

std::vector<std::string> const& RequiredGLFeatures() {
    // OpenGL 2.0 brings multitexture, texture combiners, buffer objects, the blend colour,
    // equation and separate factors, secondary colours, multi-draw and GLSL; the rest are the
    // extensions the renderer calls by their own names. Anisotropic filtering is not among them:
    // textures use it where the driver offers it and are only less sharp at grazing angles
    // without it (a driver may lack it, or be told to hide it, see the README).
    static std::vector<std::string> const features = {
        "GL_VERSION_2_0",
        "GL_ARB_shader_objects",
        "GL_EXT_texture_lod_bias",
        "GL_EXT_framebuffer_object",
        "GL_EXT_packed_depth_stencil",
    };
    return features;
}

std::vector<std::string> FindMissingGLFeatures(std::function<bool(char const*)> const& has) {
    std::vector<std::string> missing;
    for (auto const& feature : RequiredGLFeatures()) {
        if (!has(feature.c_str())) {
            missing.push_back(feature);
        }
    }
    return missing;
}

bool InitGLExtensions(std::string& message) {
    message.clear();
    GLenum const status = glewInit();
    if (status != GLEW_OK) {
        message = std::string("OpenGL extensions could not be loaded: ") +
                  reinterpret_cast<char const*>(glewGetErrorString(status));
        return false;
    }
    std::vector<std::string> const missing =
        FindMissingGLFeatures([](char const* name) { return glewIsSupported(name) == GL_TRUE; });
    // glewInit may leave an error behind on some drivers; it is not ours to report.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (missing.empty()) {
        return true;
    }
    message = "The OpenGL renderer lacks what the game needs:";
    for (auto const& name : missing) {
        message += " " + name;
    }
    return false;
}

bool IsSoftwareRenderer(char const* renderer) {
    if (renderer == nullptr) {
        return false;
    }
    for (char const* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(renderer, name) != nullptr) {
            return true;
        }
    }
    return false;
}

bool UseAnisotropicFilter() {
    if (!GLEW_EXT_texture_filter_anisotropic) {
        return false;
    }
    return !IsSoftwareRenderer(reinterpret_cast<char const*>(glGetString(GL_RENDERER)));
}

bool DecodeCompressedTextures() {
    return IsSoftwareRenderer(reinterpret_cast<char const*>(glGetString(GL_RENDERER)));
}
