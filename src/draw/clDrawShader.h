#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <string>

// One permutation program of the model renderer: the vertex and fragment sources of one feature
// mask from "./data/draw/", compiled and linked through the ARB shader objects, with the uniforms
// its features need. Uniform values are sent only when they change. A program whose sources are
// missing or fail to build stays without a program object (binding it binds program 0, so its
// meshes draw with the fixed-function state); the reason, with the driver's info log, is written
// to standard error.
class clDrawShader {
public:
    enum enUniform {
        UNIFORM_DIF_TEX,
        UNIFORM_SPC_TEX,
        UNIFORM_REF_TEX,
        UNIFORM_ENV_TEX,
        UNIFORM_NML_TEX,
        UNIFORM_COL_TEX,
        UNIFORM_COL_COORD,
        UNIFORM_BONE_MTX1,
        UNIFORM_BONE_MTX6 = UNIFORM_BONE_MTX1 + 5,
        UNIFORM_SHADOW,
        UNIFORM_SHADOW_TEX,
        UNIFORM_SHADOW_TEX_MAT,
        UNIFORM_SHADOW_LIGHT_MAT,
        UNIFORM_FOG_NEAR,
        UNIFORM_FOG_FAR,
        UNIFORM_FOG_COLOR,
        UNIFORM_OFFSET_COLOR,
        UNIFORM_MODULATE_ALPHA,
        UNIFORM_COUNT
    };
    static char const* const uniform[UNIFORM_COUNT];

    static constexpr char const* DIRECTORY = "./data/draw/";
    static constexpr int INFO_LOG_SIZE = 1024;

    // Either file name may be null to leave that stage out.
    clDrawShader(char const* vertexFile, char const* fragmentFile, int mask);
    ~clDrawShader();
    clDrawShader(clDrawShader const&) = delete;
    clDrawShader& operator=(clDrawShader const&) = delete;

    void setFogLength(float nearDistance, float farDistance);
    void setFogColor(float r, float g, float b);
    void setOffsetColor(float r, float g, float b);
    void setModulateAlpha(float alpha);

    int getMask() const { return m_mask; }
    GLhandleARB getProgram() const { return m_program; }
    GLint getUniformLocation(int index) const;

private:
    bool attachStage(GLenum stage, char const* fileName);
    bool link();
    void lookUpUniforms();
    void sendStartValues();
    void fail();
    void resetCache();
    // Sends through this program's location; a uniform the program lacks is skipped.
    void send1f(int index, float value) const;
    void send3f(int index, float const* values) const;
    void send1i(int index, int value) const;

    std::uint32_t m_mask = 0;
    GLhandleARB m_program = 0;
    GLint m_location[UNIFORM_COUNT];
    float m_fogNear = 0.0f;
    float m_fogFar = 0.0f;
    float m_fogColor[3] = {};
    float m_offsetColor[3] = {};
    float m_modulateAlpha = 0.0f;
};
