#pragma once

#include <functional>
#include <string>
#include <vector>

// The OpenGL versions and extensions the renderer needs, by the names GLEW knows them under.
std::vector<std::string> const& RequiredGLFeatures();

// The required features that has() says are missing, in the order of RequiredGLFeatures.
std::vector<std::string> FindMissingGLFeatures(std::function<bool(char const*)> const& has);

// Loads the OpenGL entry points through GLEW and checks the required features, once, right after
// the video mode is set. On failure message names GLEW's error or every missing feature.
bool InitGLExtensions(std::string& message);

// Whether a renderer (GL_RENDERER's text) is one of Mesa's software rasterizers: llvmpipe,
// softpipe or the classic swrast. Empty or null text is no such renderer.
bool IsSoftwareRenderer(char const* renderer);

// Whether textures get the anisotropic filter: where the driver offers it and draws it in
// hardware. Mesa's software rasterizers filter it with a loop over each pixel's whole texel
// footprint, which under the textures' sharper mip selection (LOD bias -2) and the grazing views
// of a race runs for minutes per frame; there textures are only less sharp at grazing angles.
// Needs the current context; false without one.
bool UseAnisotropicFilter();

// Whether compressed (S3TC) textures are stored decoded, as plain 8-bit texels, once at upload:
// on Mesa's software rasterizers, whose samplers decode a compressed block on every texel fetch
// of every frame, while a plain texel is read straight. Needs the current context; false
// without one.
bool DecodeCompressedTextures();
