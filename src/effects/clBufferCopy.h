#pragma once

#include "common/clShader.h"
#include "draw/clDrawScreen.h"

// A picture copied with its depth: the copy program with its two samplers on units 0 and 1, and
// a screen quad that tests depth.
class clBufferCopy {
public:
    clBufferCopy() {
        m_screen.depthTest = true;
        m_program.bind();
        m_program.setUniform1i(0, 0);
        m_program.setUniform1i(1, 1);
        clShader::unbind();
    }
    clBufferCopy(clBufferCopy const&) = delete;
    clBufferCopy& operator=(clBufferCopy const&) = delete;

private:
    clShader m_program{SHADER_BUFFER_COPY};
    clDrawScreen m_screen;
};
