#pragma once

#include "common/clShader.h"
#include "draw/clDrawScreen.h"

#include <GL/glew.h>

// Fills the bound target's depth buffer from a depth texture, colour writes off, so that what is
// drawn there afterwards is hidden where the scene was.
class clDepthCopy {
public:
    clDepthCopy();
    ~clDepthCopy() = default;
    clDepthCopy(clDepthCopy const&) = delete;
    clDepthCopy& operator=(clDepthCopy const&) = delete;

    void Draw(GLuint depthTexture);

private:
    clShader m_program{SHADER_DEPTH_COPY};
    clDrawScreen m_screen;
};
