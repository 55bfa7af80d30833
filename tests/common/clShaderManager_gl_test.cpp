/*
 * Builds the game's shader programs from a private copy of their sources and checks them at three
 * levels: that they link and find their uniforms, that binding reaches GL no more often than
 * needed, and that a drawn quad gives the expected pixels. A plain new of clShaderManager is
 * enough to make it the instance that clShader handles look up, so the table has to exist before a
 * usable handle is made. The pixel tests bind a program, set its uniforms by slot, draw with
 * DrawScreenQuad and read the window back.
 */
#include "common/clShader.h"
#include "toolkit/BuildPaths.h"
#include "common/clShaderManager.h"
#include "common/clShaderObject.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "common/MathUtil.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "toolkit/ShaderSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs in a directory of its own holding the authored sources under ./data/shader/resource/.
class ShaderTableTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &m_sources, &error)) << error;
        ASSERT_TRUE(nsToolkit::WriteShaderSources(m_dir.path(), m_sources, &error)) << error;
        // From here on ./data/shader/resource/ resolves inside the temporary directory, so a test
        // can overwrite or remove a source without touching the authored one.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the table goes first, while what GLTest set up still stands,
        // and the working directory is left before m_dir is destroyed with the fixture. Resetting
        // m_cwd is harmless when SetUp failed before filling it.
        teSingleton<clShaderManager>::destroyInstance();
        m_cwd.reset();
        GLTest::TearDown();
    }

    void WriteSource(std::string const& name, std::string const& text) const {
        // Replaces a file of the same name. The change has to be made before the shader object or
        // the table that reads it is built.
        std::ofstream(m_dir.file("data/shader/resource/" + name), std::ios::binary) << text;
    }

    // A texture of w x h RGBA pixels, given bottom row first.
    GLuint MakeTexture(int w, int h, std::vector<std::uint8_t> const& rgba) {
        GLuint texture = 0;
        GLint previous = 0;
        // The binding found here is put back at the end, so making a texture leaves the active
        // unit as it was.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // There is a single mip level, and GL's default minifying filter would want a full chain
        // and treat the texture as incomplete. Nearest filtering also keeps each texel one flat
        // colour.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Clamping makes a tap beyond the border read the border texel; with repeat, the blur test
        // would pull white into its black end.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        // DrawScreenQuad deletes what is collected here, so a texture serves for one draw.
        m_textures.push_back(texture);
        return texture;
    }

    // The window filled with a quad whose coordinates run over the unit square, texture on unit 0
    // and, when given, second on unit 1.
    void DrawScreenQuad(GLuint texture, GLuint second = 0) {
        auto& rs = *clRenderState::getInstance();
        stTextureState t = rs.GetTextureState();
        t.unit[0].enable = 1;
        t.unit[0].bind_type = GL_TEXTURE_2D;
        t.unit[0].bind_id = texture;
        t.unit[1].enable = second != 0 ? 1 : 0;
        t.unit[1].bind_type = GL_TEXTURE_2D;
        t.unit[1].bind_id = second;
        rs.SetTextureState(t);
        // Lighting could recolour the quad and the depth test could reject it, so both are
        // switched off.
        stLightState l = rs.GetLightState();
        l.b.is_lighting = 0;
        rs.SetLightState(l);
        stWriteState w = rs.GetWriteState();
        w.b.is_depth_test = 0;
        rs.SetWriteState(w);
        rs.Setup();
        // With a range of 0 to 1 on both axes a vertex has the same numbers as its texture
        // coordinate, so the first row of the pixel data lands at the bottom of the window.
        clMatrix44f ortho;
        CreateOrtho2DMatrix(&ortho, 0, 1, 0, 1);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_PROJECTION, ortho);
        clMatrixStack::getInstance()->SetRenderMatrix();
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 1);
        glVertex2f(0, 1);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 0);
        glEnd();
        // The units are cleared through the render state before the textures are deleted.
        // Otherwise that state would go on naming a deleted texture, whose number glGenTextures
        // may hand out again. The program is unbound as well, so a further draw needs a new bind.
        t.unit[0].enable = 0;
        t.unit[0].bind_id = 0;
        t.unit[1].enable = 0;
        t.unit[1].bind_id = 0;
        rs.SetTextureState(t);
        rs.Setup();
        clShader::unbind();
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
        m_textures.clear();
    }

    TempDir m_dir;
    std::vector<nsToolkit::stShaderSource> m_sources;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::vector<GLuint> m_textures;
};

bool EndsList(char const* name) {
    // The null test comes first because the other two read the string. rfind with position 0 is a
    // prefix test: "uni2" counts as a placeholder, "texture" does not, and a real uniform whose
    // name began with "uni" would be taken for a placeholder too.
    return name == nullptr || name[0] == '\0' || std::string(name).rfind("uni", 0) == 0;
}

TEST_F(ShaderTableTest, EveryProgramCompilesLinksAndFindsItsUniforms) {
    new clShaderManager();
    // The reduced-particle draw program has no use for the scene depth: its target holds a copy
    // of that depth already, and its user never gives the sampler a unit. The composites without
    // glow keep the bloom slot only so that the later slots line up with the others. The
    // composites without blur find the particles in the scene already (the reduced picture was
    // laid over it): they keep the reduced picture's slot and read nothing from it.
    std::set<std::pair<int, std::string>> const unused = {
        {SHADER_REDUCTION_DRAW, "depth_texture"}, {SHADER_COLOR_CONTROL, "bloom_tex"},
        {SHADER_COLOR_CONTROL_NB, "bloom_tex"},   {SHADER_COLOR_TONE, "bloom_tex"},
        {SHADER_COLOR_TONE_NB, "bloom_tex"},      {SHADER_COLOR_CONTROL_NB, "reduction_tex"},
        {SHADER_COLOR_TONE_NB, "reduction_tex"},  {SHADER_BLOOM_COLOR_NB, "reduction_tex"},
        {SHADER_BLOOM_COLOR_TONE_NB, "reduction_tex"}};
    for (int id = 0; id < SHADER_COUNT; ++id) {
        SCOPED_TRACE("program " + std::to_string(id));
        stShaderParam const& row = *clShaderManager::getParam(id);
        clShader const shader(static_cast<emShaderID>(id));
        EXPECT_TRUE(shader.isOpen());
        EXPECT_NE(shader.getProgram(), 0u);
        // A vertex file of "0" marks a row without a vertex shader.
        EXPECT_EQ(shader.isVertex(), std::string(row.vertexFile) != "0");
        EXPECT_TRUE(shader.isFragment());
        clShaderObject const& object = *clShaderManager::getInstance()->getShader(id);
        for (int slot = 0; slot < stShaderParam::UNIFORM_COUNT; ++slot) {
            if (EndsList(row.uniforms[slot])) {
                EXPECT_EQ(object.getLocation(slot), -1);
                continue;
            }
            // GL reports -1 for a uniform that the linked program does not use, so the check works
            // both ways: a misspelt name fails, and so does a listed exception that the shader has
            // begun to read.
            bool const expectFound = unused.count({id, row.uniforms[slot]}) == 0;
            EXPECT_EQ(object.getLocation(slot) != -1, expectFound) << row.uniforms[slot];
        }
    }
    EXPECT_EQ(clShaderManager::getInstance()->getShader(SHADER_COUNT), nullptr);
    // Building the table must leave program 0 in use, which the bind test below relies on for its
    // first unbind.
    EXPECT_EQ(GetGLUseProgram(), 0u);
}

TEST_F(ShaderTableTest, TheSourcesSeeTheLDRDefinitionAndCarryNoVersionLine) {
    // GLSL allows nothing but blanks and comments before a version line, so one inside a source
    // would clash with a definition put ahead of the text.
    for (auto const& source : m_sources) {
        EXPECT_EQ(source.text.find("#version"), std::string::npos) << source.name;
    }
    WriteSource("ldr_probe.frag",
                "#ifndef LDR\n#error LDR is not defined\n#endif\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    clShaderObject const probe(stShaderParam{"0", "ldr_probe.frag", {}});
    EXPECT_TRUE(probe.isOpen()) << probe.getInfoLog();
}

// A variant of a row sees its defines beside LDR; the composite built with UNIT_GAMMA has no
// gamma left to set, the row's own program keeps it.
TEST_F(ShaderTableTest, AVariantSeesItsDefinesAndTheCompositeWithoutTheExponentHasNoGamma) {
    WriteSource("define_probe.frag",
                "#if !defined(LDR) || !defined(UNIT_GAMMA)\n#error a define is missing\n#endif\n"
                "void main() { gl_FragColor = vec4(1.0); }\n");
    clShaderObject const probe(stShaderParam{"0", "define_probe.frag", {}}, "#define UNIT_GAMMA 1\n");
    EXPECT_TRUE(probe.isOpen()) << probe.getInfoLog();
    // The same source without the extra define must fail, which shows that the success above came
    // from the define passed in.
    clShaderObject const without(stShaderParam{"0", "define_probe.frag", {}});
    EXPECT_FALSE(without.isOpen());

    stShaderParam const& row = *clShaderManager::getParam(SHADER_BLOOM_COLOR_NB);
    clShaderObject const full(row);
    clShaderObject const unit(row, "#define UNIT_GAMMA 1\n");
    ASSERT_TRUE(unit.isOpen()) << unit.getInfoLog();
    // Slots keep their numbers when a variant drops a uniform: slot 1 turns into -1 while slot 2
    // is still found at slot 2.
    EXPECT_NE(full.getLocation(1), -1) << row.uniforms[1];
    EXPECT_EQ(unit.getLocation(1), -1) << row.uniforms[1];
    EXPECT_NE(unit.getLocation(2), -1) << row.uniforms[2];
}

TEST_F(ShaderTableTest, AListEndsAtThePlaceholderAndAnEmptyRowLooksNothingUp) {
    // The name after the placeholder is there to show that the lookup stops: "gamma" stays at -1
    // because "uni2" comes before it.
    clShaderObject const object(stShaderParam{"0", "color_control.frag", {"texture", "uni2", "gamma"}});
    ASSERT_TRUE(object.isOpen());
    EXPECT_NE(object.getLocation(0), -1);
    EXPECT_EQ(object.getLocation(1), -1);
    EXPECT_EQ(object.getLocation(2), -1);
    EXPECT_EQ(object.getLocation(10), -1);

    new clShaderManager();
    clShaderObject const& shadow = *clShaderManager::getInstance()->getShader(SHADER_SHADOW_RENDER);
    for (int slot = 0; slot < stShaderParam::UNIFORM_COUNT; ++slot) {
        EXPECT_EQ(shadow.getLocation(slot), -1);
    }
}

TEST_F(ShaderTableTest, BindAndUnbindGoThroughTheProgramCache) {
    new clShaderManager();
    clShader const sprite(SHADER_SPRITE);
    // Recording starts after the table and the handle are made, so the calls counted are those of
    // bind and unbind alone.
    ScopedGLCallRecorder recorder(true);
    clShader::unbind();
    EXPECT_EQ(recorder->count("glUseProgram"), 0);
    sprite.bind();
    sprite.bind();
    EXPECT_EQ(recorder->count("glUseProgram"), 1);
    EXPECT_EQ(GetGLUseProgram(), sprite.getProgram());
    clShader::unbind();
    clShader::unbind();
    EXPECT_EQ(recorder->named("glUseProgram"), (std::vector<std::string>{
        GLCall("glUseProgram", sprite.getProgram()), GLCall("glUseProgram", 0u)}));
}

TEST_F(ShaderTableTest, AHandleOnNoProgramDoesNothing) {
    clShader const beforeTable(SHADER_SPRITE);
    EXPECT_FALSE(beforeTable.isOpen());
    new clShaderManager();
    clShader const outside(static_cast<emShaderID>(SHADER_COUNT));
    EXPECT_FALSE(outside.isOpen());
    outside.bind();
    EXPECT_EQ(GetGLUseProgram(), 0u);
    outside.setUniform1f(0, 1.0f);
    // GLSL matrices have 2 to 4 columns, so a size of 5 fits no uniform call. The array holds 5 *
    // 5 values, enough for a read of that size. Nothing is expected of these calls except that
    // they return.
    float const m[25] = {};
    clShader const sprite(SHADER_SPRITE);
    sprite.bind();
    sprite.setUniformMatrix(1, 5, m);
    sprite.setUniform4f(11, 1, 2, 3, 4);
    clShader::unbind();
}

TEST_F(ShaderTableTest, TheSpriteProgramModulatesAndOffsetsThePicture) {
    new clShaderManager();
    clShader const sprite(SHADER_SPRITE);
    // The uniform calls act on the program in use, so the bind has to come first.
    sprite.bind();
    sprite.setUniform1i(0, 0);
    // Slot 1 multiplies and slot 2 adds: red stays 128 * 1 = 128, and green becomes 128 * 0 + 0.25
    // * 255, about 64.
    sprite.setUniform4f(1, 1.0f, 0.0f, 1.0f, 1.0f);
    sprite.setUniform4f(2, 0.0f, 0.25f, 0.0f, 0.0f);
    DrawScreenQuad(MakeTexture(1, 1, {128, 128, 128, 255}));
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(image.at(64, 64), {128, 64, 128, 255}, 2));
}

TEST_F(ShaderTableTest, TheGaussianPassesKeepFlatAreasAndSmoothAnEdge) {
    new clShaderManager();
    // Weights of dispersion 2 over taps -7..+7, normalised to sum 1.
    float weights[8];
    float total = 0.0f;
    for (int k = 0; k < 8; ++k) {
        // The exponent is -k * k / (2 * 2 * 2), so k = 2 gives exp(-0.5) = 0.607. Taps other than
        // the centre are used on both sides and count twice; the total is about 5.012 and the
        // centre weight about 0.2.
        weights[k] = std::exp(-0.5f * static_cast<float>(k * k) / 4.0f);
        total += k == 0 ? weights[k] : 2.0f * weights[k];
    }
    for (float& w : weights) {
        w /= total;
    }
    clShader const horizontal(SHADER_MULTI_SAMPLE_16_H);
    horizontal.bind();
    horizontal.setUniform1i(0, 0);
    // One texel of the 16 is the step between taps.
    horizontal.setUniform1f(1, 1.0f / 16.0f);
    horizontal.setUniform1fv(2, 8, weights);
    glColor4f(1, 1, 1, 1);
    // Left half black, right half white, 16 texels across.
    std::vector<std::uint8_t> pixels;
    for (int x = 0; x < 16; ++x) {
        std::uint8_t const v = x < 8 ? 0 : 255;
        pixels.insert(pixels.end(), {v, v, v, 255});
    }
    DrawScreenQuad(MakeTexture(16, 1, pixels));
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    // Seven taps to the right of texel 0 end at texel 7, which is still black, and those to the
    // left are clamped, so the ends keep their pure colour.
    EXPECT_TRUE(PixelNear(image.at(2, 64), {0, 0, 0, 255}, 3));
    EXPECT_TRUE(PixelNear(image.at(125, 64), {255, 255, 255, 255}, 3));
    // Across the edge the picture rises smoothly.
    int const left = image.at(56, 64).r;
    // In a window 128 pixels wide a texel covers 8, so x = 56 is texel 7, the last black one, and
    // x = 70 is texel 8, the first white one. Their white weights are about 0.4 and 0.6, or
    // roughly 102 and 153.
    int const right = image.at(70, 64).r;
    EXPECT_GT(left, 20);
    EXPECT_LT(left, 128);
    EXPECT_GT(right, 128);
    EXPECT_LT(right, 235);
}

TEST_F(ShaderTableTest, TheNeutralCompositeShowsTheSceneUnchanged) {
    new clShaderManager();
    clShader const composite(SHADER_COLOR_CONTROL);
    composite.bind();
    composite.setUniform1i(0, 0);
    composite.setUniform1f(1, 1.0f);
    composite.setUniform1f(2, 0.0f);
    // The sampler in slot 4 reads unit 1, where DrawScreenQuad puts its second texture. That
    // texture is white, so any share of it would lighten the scene colour.
    composite.setUniform1i(4, 1);
    // A blur image of alpha 0: no blur anywhere.
    DrawScreenQuad(MakeTexture(1, 1, {200, 100, 50, 255}), MakeTexture(1, 1, {255, 255, 255, 0}));
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(image.at(64, 64), {200, 100, 50, 255}, 2));
}

TEST_F(ShaderTableTest, BrokenProgramsPrintTheirLogsAndEndTheProcessAfterTheWholeTable) {
    // In this style the child process runs the test again from its start instead of going on from
    // a fork, so it prepares its own directory and its own broken sources.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two kinds of failure are set up, a compile error here and an unreadable file below. The
    // pattern asks just for the undeclared name, since the rest of a compiler log differs between
    // drivers, and its [^S]* cannot run past the next "Shader program" heading.
    WriteSource("bloom.frag", "void main() { gl_FragColor = undeclared_value; }\n");
    std::remove(m_dir.file("data/shader/resource/rival_marker.vert").c_str());
    // Program 3's failure did not stop the table: the last program was still tried.
    EXPECT_EXIT(new clShaderManager(), testing::ExitedWithCode(1),
                "^Shader program 3 \\(0, bloom\\.frag\\) could not be built:\n"
                "\\./data/shader/resource/bloom\\.frag:\n[^S]*undeclared_value[^S]*"
                "Shader program 28 \\(rival_marker\\.vert, rival_marker\\.frag\\) could not be built:\n"
                "cannot read \\./data/shader/resource/rival_marker\\.vert\n*$");
}

}  // namespace
