/*
 * Compiles the draw shaders with the real GL driver and checks programs, uniforms and error
 * messages. The fixture has the environment write the shader sources to disk, and a test may
 * replace one of them before it builds a shader from the files. A feature mask goes with each pair
 * of sources and decides which uniforms the program has. Failures are reported on stderr, so the
 * tests capture that stream around the building and search the text.
 */
#include "draw/clDrawManager.h"
#include "draw/clDrawShader.h"
#include "graphics/clMatrixStack.h"
#include "support/GLTestWindow.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <fstream>
#include <string>

namespace {

using nsDrawTest::clDrawEnvironment;

class clDrawShaderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clDrawEnvironment::stOptions options;
        // The shader files must exist before a shader is built, since its constructor reads them.
        options.writeShaders = true;
        m_environment = std::make_unique<clDrawEnvironment>(options);
    }
    void TearDown() override {
        m_environment.reset();
        GLTest::TearDown();
    }

    void WriteSource(std::string const& name, std::string const& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // complete on disk when the next shader reads it. An older file of that name is replaced.
        std::ofstream(m_environment->file("data/draw/" + name), std::ios::binary | std::ios::trunc) << text;
    }

    static float UniformValue(clDrawShader const& shader, int uniform) {
        // Asks the driver for the value the program really holds, not the shader object for what
        // it believes it sent. If GL refuses the query, -99 stays and fails the comparison.
        float value = -99.0f;
        glGetUniformfvARB(shader.getProgram(), shader.getUniformLocation(uniform), &value);
        return value;
    }

    std::unique_ptr<clDrawEnvironment> m_environment;
};

TEST_F(clDrawShaderTest, EveryProgramMaskCompilesAndLinksFromTheTemplate) {
    testing::internal::CaptureStderr();
    int built = 0;
    for (int mask = 0; mask < clDrawManager::MASK_COUNT; ++mask) {
        if (!clDrawManager::IsProgramMask(mask)) {
            continue;
        }
        char vertex[16];
        char fragment[16];
        // The file name is the mask in four upper-case hex digits: mask 0x13 reads 0013.vert and
        // 0013.frag.
        std::snprintf(vertex, sizeof vertex, "%04X.vert", static_cast<unsigned>(mask));
        std::snprintf(fragment, sizeof fragment, "%04X.frag", static_cast<unsigned>(mask));
        clDrawShader const shader(vertex, fragment, mask);
        EXPECT_NE(shader.getProgram(), 0u) << "mask " << std::hex << mask;
        EXPECT_NE(shader.getUniformLocation(clDrawShader::UNIFORM_MODULATE_ALPHA), -1) << "mask " << std::hex << mask;
        // Bit 0x10 brings in the diffuse texture. Without it the uniform may be absent, so nothing
        // is asked of it.
        if (mask & 0x10) {
            EXPECT_NE(shader.getUniformLocation(clDrawShader::UNIFORM_DIF_TEX), -1) << "mask " << std::hex << mask;
        }
        ++built;
    }
    std::string const output = testing::internal::GetCapturedStderr();
    // Guards the loop itself: were IsProgramMask to refuse too much, the checks above would pass
    // without having tested anything.
    EXPECT_EQ(built, 240);
    EXPECT_EQ(output, "") << "no program reports a failure";
}

TEST_F(clDrawShaderTest, StartValuesAreSentAndRepeatedValuesAreNot) {
    // 0x13 contains bit 0x10, so the diffuse sampler exists and its start value can be read.
    clDrawShader shader("0013.vert", "0013.frag", 0x13);
    ASSERT_NE(shader.getProgram(), 0u);
    EXPECT_EQ(shader.getMask(), 0x13);
    EXPECT_FLOAT_EQ(UniformValue(shader, clDrawShader::UNIFORM_FOG_FAR), 1000000.0f);
    EXPECT_FLOAT_EQ(UniformValue(shader, clDrawShader::UNIFORM_MODULATE_ALPHA), 1.0f);
    // Starts at a value other than the expected 0, so that the 0 must have come from the program.
    GLint unit = -1;
    glGetUniformivARB(shader.getProgram(), shader.getUniformLocation(clDrawShader::UNIFORM_DIF_TEX), &unit);
    EXPECT_EQ(unit, 0);
    // Relies on the shadow uniforms having consecutive numbers from the first to the last.
    for (int shadowUniform = clDrawShader::UNIFORM_SHADOW; shadowUniform <= clDrawShader::UNIFORM_SHADOW_LIGHT_MAT;
         ++shadowUniform) {
        EXPECT_EQ(shader.getUniformLocation(shadowUniform), -1) << "mask 0x13 has no shadow feature";
    }
    EXPECT_EQ(shader.getUniformLocation(clDrawShader::UNIFORM_BONE_MTX1), -1) << "bone matrices are never looked up";

    // glUniform calls write to the program in use, so it must be current before a setter is
    // called. The queries name their program and worked without this.
    glpackUseProgramObjectARB(shader.getProgram());
    shader.setModulateAlpha(0.5f);
    EXPECT_FLOAT_EQ(UniformValue(shader, clDrawShader::UNIFORM_MODULATE_ALPHA), 0.5f);
    // 0.5005 is 0.0005 away from the value last sent, which counts as unchanged. The 0.6 below is
    // 0.1 away and goes out.
    shader.setModulateAlpha(0.5005f);
    EXPECT_FLOAT_EQ(UniformValue(shader, clDrawShader::UNIFORM_MODULATE_ALPHA), 0.5f) << "within 0.001: not sent";
    shader.setModulateAlpha(0.6f);
    EXPECT_FLOAT_EQ(UniformValue(shader, clDrawShader::UNIFORM_MODULATE_ALPHA), 0.6f);
    shader.setOffsetColor(0.25f, 0.5f, 0.75f);
    float offset[3] = {};
    glGetUniformfvARB(shader.getProgram(), shader.getUniformLocation(clDrawShader::UNIFORM_OFFSET_COLOR), offset);
    EXPECT_FLOAT_EQ(offset[1], 0.5f);
    glpackUseProgramObjectARB(0);
}

TEST_F(clDrawShaderTest, ACompileErrorLeavesNoProgramAndPrintsTheInfoLog) {
    WriteSource("0013.frag", "void main() { gl_FragColor = undefined_name; }\n");
    testing::internal::CaptureStderr();
    clDrawShader shader("0013.vert", "0013.frag", 0x13);
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shader.getProgram(), 0u);
    EXPECT_NE(output.find("./data/draw/0013.frag does not compile"), std::string::npos) << output;
    EXPECT_NE(output.find("undefined_name"), std::string::npos) << "the driver's log is printed: " << output;
    // With no program each lookup answers -1, the same as for a uniform the program lacks.
    EXPECT_EQ(shader.getUniformLocation(clDrawShader::UNIFORM_MODULATE_ALPHA), -1);
    shader.setModulateAlpha(0.5f);  // nothing to send to
    // GL keeps an error until it is asked for, so this covers the failed build as well as the
    // setter.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(clDrawShaderTest, ALinkErrorAndAMissingFileAreReported) {
    // A function that is declared but never defined passes the compiler and fails in the linker,
    // which is the stage wanted here.
    WriteSource("0001.frag", "void helper();\nvoid main() { helper(); gl_FragColor = vec4(1.0); }\n");
    testing::internal::CaptureStderr();
    clDrawShader unlinked("0001.vert", "0001.frag", 0x1);
    // Built under the same capture as the one above, so the output must hold both messages.
    clDrawShader missing("0001.vert", "7777.frag", 0x1);
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(unlinked.getProgram(), 0u);
    EXPECT_EQ(missing.getProgram(), 0u);
    EXPECT_NE(output.find("the program does not link"), std::string::npos) << output;
    EXPECT_NE(output.find("cannot read ./data/draw/7777.frag"), std::string::npos) << output;
}

TEST_F(clDrawShaderTest, TheManagerBuildsTheMaskedProgramsOnlyWithDrawShadersOn) {
    // The old environment has to go first. The assignment below builds the new one before it would
    // release the old, and the two would overlap.
    m_environment.reset();
    clDrawEnvironment::stOptions options;
    options.writeShaders = true;
    options.drawShader = true;
    m_environment = std::make_unique<clDrawEnvironment>(options);
    clDrawManager const& manager = *clDrawManager::getInstance();
    EXPECT_EQ(manager.getProgramCount(), 240);
    ASSERT_NE(manager.findProgram(0x1CB3), nullptr);
    EXPECT_NE(manager.findProgram(0x1CB3)->getProgram(), 0u);
    // A mask for which no program was built is answered with null, so callers have to check the
    // result.
    EXPECT_EQ(manager.findProgram(0x0100), nullptr);
}

}  // namespace
