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
