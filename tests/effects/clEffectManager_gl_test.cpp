// The scene's frame chain on the software renderer: the composite program and texture units of
// every key, the uniforms sent only on change, the pass-through with post effects off, gamma and
// contrast on a grey ramp, the reduced particle buffer, and building and destroying managers.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clEffectManager.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "common/clShaderManager.h"
#include "common/clShaderObject.h"
#include "draw/DrawSceneLookups.h"
#include "draw/clDrawScreen.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/EffectScreen.h"
#include "effects/clBloom.h"
#include "effects/clBlur.h"
#include "effects/clReductionBuffer.h"
#include "effects/clToneMapping.h"
#include "game/clGame.h"
#include "graphics/GLExtensions.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "toolkit/BuildPaths.h"
#include "toolkit/ShaderSources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

void Keep(RgbaImage const& image, std::string const& name) {
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
}

// The shader table from the authored sources, the frame buffers with the scene and post buffers at
// the window's size, the configuration and an effect manager on Chicago.
class EffectChainTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::vector<nsToolkit::stShaderSource> sources;
        std::string error;
        ASSERT_TRUE(nsToolkit::ReadShaderSources(GAME_ASSET_DIR, &sources, &error)) << error;
        ASSERT_TRUE(nsToolkit::WriteShaderSources(m_dir.path(), sources, &error)) << error;
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        new clShaderManager();
        for (emFrameBufferID id : {FBO_SCENE, FBO_POST}) {
            m_saved[id] = *GetFramBufferObjectParam(id);
            stFrameBufferObjectParam resized = m_saved[id];
            resized.width = W;
            resized.height = H;
            ASSERT_TRUE(SetFramBufferObjectParam(id, resized));
        }
        new clFrameBufferObjectManager();
        new clConfig();
        new clEffectManager(static_cast<enGameCourseId>(1));
    }
    void TearDown() override {
        clEffectManager::sm_drawFilter = nullptr;
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clGame>::destroyInstance();
        teSingleton<clConfig>::destroyInstance();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (auto const& [id, param] : m_saved) SetFramBufferObjectParam(id, param);
        teSingleton<clShaderManager>::destroyInstance();
        m_cwd.reset();
        EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
        GLTest::TearDown();
    }

    clEffectManager& effects() { return *clEffectManager::getInstance(); }

    // The managers built again with the scene and post buffers at another size.
    void ResizeBuffers(int width, int height) {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (emFrameBufferID id : {FBO_SCENE, FBO_POST}) {
            stFrameBufferObjectParam resized = m_saved[id];
            resized.width = width;
            resized.height = height;
            ASSERT_TRUE(SetFramBufferObjectParam(id, resized));
        }
        new clFrameBufferObjectManager();
        new clEffectManager(static_cast<enGameCourseId>(1));
    }

    // Colour per corner over the whole bound target: a horizontal grey ramp by default.
    static void DrawRamp(float left = 0.0f, float right = 1.0f) {
        clMatrixStack& ms = *clMatrixStack::getInstance();
        clRenderState& rs = *clRenderState::getInstance();
        stColorState colour = rs.GetColorState();
        colour.b.is_color_blend = 0;
        colour.b.is_color_material = 0;
        stWriteState write = rs.GetWriteState();
        write.shade_model = GL_SMOOTH;
        stLightState light = rs.GetLightState();
        light.b.is_lighting = 0;
        rs.Push();
        rs.SetColorState(colour);
        rs.SetWriteState(write);
        rs.SetLightState(light);
        rs.Setup();
        ms.PushAll();
        clMatrix44f ortho;
        CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
        ms.LoadIdentity(MATRIX_PROJECTION);
        ms.LoadMatrix(MATRIX_VIEW, ortho);
        ms.LoadIdentity(MATRIX_MODEL);
        ms.SetRenderMatrix();
        glBegin(GL_QUADS);
        glColor4f(left, left, left, 1.0f);
        glVertex2f(0.0f, 0.0f);
        glColor4f(right, right, right, 1.0f);
        glVertex2f(1.0f, 0.0f);
        glVertex2f(1.0f, 1.0f);
        glColor4f(left, left, left, 1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
        glColor4fv(rs.GetColorState().color);  // the state cache's current colour, which it will not send again
        ms.PopAll();
        rs.Pop();
        rs.Setup();
    }

    // One frame of the chain with a ramp as the scene; the window's pixels after it.
    RgbaImage Frame(RgbaImage* scene = nullptr) {
        effects().BeginScene();
        DrawRamp();
        if (scene != nullptr) *scene = ReadColourAttachment(W, H);
        effects().EndScene();
        ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);
        effects().DrawFrameBuffer();
        return ReadPixels(0, 0, W, H);
    }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::map<emFrameBufferID, stFrameBufferObjectParam> m_saved;
};

// The program the recorded calls made current that grades without the exponent: it has a
// contrast but no gamma to set; 0 when none did.
unsigned ProgramWithoutExponent(RecordingGLStateCalls const& calls) {
    for (std::string const& call : calls.calls()) {
        unsigned program = 0;
        if (std::sscanf(call.c_str(), "glUseProgram(%u)", &program) == 1 && program != 0 &&
            glGetUniformLocation(program, "contrast") >= 0 && glGetUniformLocation(program, "gamma") < 0) {
            return program;
        }
    }
    return 0;
}

// The last program the recorded calls made current.
unsigned LastProgram(RecordingGLStateCalls const& calls) {
    unsigned last = 0;
    for (std::string const& call : calls.calls()) {
        unsigned program = 0;
        if (std::sscanf(call.c_str(), "glUseProgram(%u)", &program) == 1 && program != 0) last = program;
    }
    return last;
}

// The texture bound on each unit by the recorded calls between the composite program's use and
// the return to the fixed pipeline.
std::map<int, unsigned> UnitsWhileProgram(RecordingGLStateCalls const& calls, unsigned program) {
    std::map<int, unsigned> units;
    bool inside = false;
    int active = 0;
    for (std::string const& call : calls.calls()) {
        unsigned value = 0;
        unsigned target = 0;
        if (std::sscanf(call.c_str(), "glUseProgram(%u)", &value) == 1) {
            if (inside && value != program) break;
            inside = value == program;
        } else if (std::sscanf(call.c_str(), "glActiveTexture(%u)", &value) == 1) {
            active = static_cast<int>(value - GL_TEXTURE0);
        } else if (inside && std::sscanf(call.c_str(), "glBindTexture(%u, %u)", &target, &value) == 2) {
            units[active] = value;
        }
    }
    return units;
}

// Every unit's texture forgotten by the state cache and by OpenGL, so that the next draw binds
// every unit it uses again.
void UnbindAllUnits() {
    clRenderState& rs = *clRenderState::getInstance();
    stTextureState texture = rs.GetTextureState();
    for (auto& unit : texture.unit) {
        unit.enable = 0;
        unit.bind_id = 0;
    }
    rs.SetTextureState(texture);
    rs.Setup();
}

// With a gamma other than 1 the table's own program of the key; at 1 its variant without the
// exponent, on the same units.
TEST_F(EffectChainTest, EveryKeyTakesItsProgramAndTextureUnitsAndNoBlurWithoutTheBlurSwitch) {
    clFrameBufferObject const& scene = *effects().GetSceneBuffer();
    for (int configBlur = 0; configBlur < 4; ++configBlur) {
        bool const unitGamma = configBlur >= 2;
        effects().SetColorControl(unitGamma ? 1.0f : 1.2f, 0.1f);
        clConfig::getInstance()->USE_EFFECT_BLUR = (configBlur & 1) != 0;
        for (int wanted = 0; wanted < clEffectManager::COMPOSITE_COUNT; ++wanted) {
            bool const bloom = (wanted & 4) != 0;
            bool const tone = (wanted & 2) != 0;
            bool const blur = (wanted & 1) != 0;
            SCOPED_TRACE("config blur " + std::to_string(configBlur & 1) + " unit gamma " + std::to_string(unitGamma) +
                         " key " + std::to_string(wanted));
            effects().SetBloomParameter(bloom, 6.0f, 6.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f});
            effects().SetToneMapParameter(tone);
            effects().GetToneMapping().SetRate(tone ? 0.5f : 1.0f);
            effects().SetBlurParameter(blur ? 1.0f : 0.0f, 1.0f);
            effects().Update(1, {0.0f, 0.0f, 1.0f});  // an odd frame: no blur pass to bind anything
            int const key = clEffectManager::CompositeKey(bloom, tone, blur && (configBlur & 1) != 0);
            if (unitGamma) effects().DrawFrameBuffer();  // builds the key's variant before the recording
            effects().BeginScene();
            effects().EndScene();
            UnbindAllUnits();
            ScopedGLCallRecorder recorder(true);
            effects().DrawFrameBuffer();
            EXPECT_EQ(effects().GetCompositeKey(), key);
            unsigned const table = clShader(clEffectManager::CompositeShader(key)).getProgram();
            unsigned const program = unitGamma ? ProgramWithoutExponent(*recorder) : table;
            ASSERT_NE(program, 0u);
            EXPECT_EQ(program != table, unitGamma);
            std::map<int, unsigned> const units = UnitsWhileProgram(*recorder, program);
            std::map<int, unsigned> expected = {{0, scene.getColorTexture()}};
            int next = 1;
            if (bloom) expected[next++] = effects().GetBloom().GetResultTexture();
            expected[next] = (blur && (configBlur & 1) != 0) ? effects().GetBlur().GetResultTexture()
                                                       : effects().GetReductionBuffer().GetBuffer()->getColorTexture();
            EXPECT_EQ(units, expected);
        }
    }
    EXPECT_EQ(clEffectManager::CompositeShader(0), SHADER_COLOR_CONTROL_NB);
    EXPECT_EQ(clEffectManager::CompositeShader(3), SHADER_COLOR_TONE);
    EXPECT_EQ(clEffectManager::CompositeShader(5), SHADER_BLOOM_COLOR);
    EXPECT_EQ(clEffectManager::CompositeShader(6), SHADER_BLOOM_COLOR_TONE_NB);
}

int Uniforms(RecordingGLStateCalls const& calls) {
    return calls.count("glUniform1f") + calls.count("glUniform1i") + calls.count("glUniform2f");
}

TEST_F(EffectChainTest, UnchangedFramesSendNoUniformAfterTheFirst) {
    effects().SetColorControl(1.2f, 0.1f);  // the table's programs, which have a gamma to send
    // The glow's own pass sends its tap step and weights every time it runs.
    clEffectManager::sm_drawFilter = [](char const* member) { return std::string(member) != "bloom"; };
    effects().SetBloomParameter(true, 6.0f, 6.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f});
    effects().SetToneMapParameter(true);
    effects().GetToneMapping().SetRate(0.6f);
    {
        ScopedGLCallRecorder recorder(true);
        effects().DrawFrameBuffer();
        EXPECT_EQ(recorder->count("glUniform1f"), 4) << "gamma, contrast and both tone values";
    }
    {
        ScopedGLCallRecorder recorder(true);
        for (int frame = 0; frame < 10; ++frame) effects().DrawFrameBuffer();
        EXPECT_EQ(Uniforms(*recorder), 0);
    }
    ScopedGLCallRecorder recorder(true);
    effects().SetColorControl(1.5f, 0.2f);
    effects().DrawFrameBuffer();
    EXPECT_EQ(recorder->count("glUniform1f"), 2) << "only gamma and contrast";
    recorder->clear();
    effects().GetToneMapping().SetRate(0.7f);
    effects().DrawFrameBuffer();
    EXPECT_EQ(recorder->count("glUniform1f"), 1) << "the white point; the clamped average stays 0.3";
    recorder->clear();
    effects().SetBloomParameter(false, 6.0f, 6.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f});
    effects().DrawFrameBuffer();
    EXPECT_EQ(recorder->count("glUniform1f"), 4) << "another program: all again";
}

TEST_F(EffectChainTest, WithPostEffectsOffTheScreenIsTheSceneAndTheFlareStillDraws) {
    static std::vector<std::string> drawn;
    drawn.clear();
    clEffectManager::sm_drawFilter = [](char const* member) {
        drawn.push_back(member);
        return true;
    };
    effects().SetPostEffectEnable(false);
    effects().SetColorControl(2.2f, 0.3f);
    RgbaImage scene;
    RgbaImage const screen = Frame(&scene);
    Keep(screen, "effect_chain_post_off");
    int differing = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const a = screen.at(x, y);
            stRGBA const b = scene.at(x, y);
            differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::string("lensflare")), drawn.end());
}

// A gamma of 1 raises nothing to a power: the composite takes its program built without the
// exponent and grades as the full one does; another gamma takes the full program again, which
// gets its gamma and contrast.
TEST_F(EffectChainTest, AtAGammaOfOneTheCompositeLeavesTheExponentOutAndGradesTheSame) {
    effects().SetColorControl(1.0f, 0.3f);
    RgbaImage scene;
    RgbaImage unitScreen;
    unsigned unitProgram = 0;
    {
        ScopedGLCallRecorder recorder(true);
        unitScreen = Frame(&scene);
        unitProgram = ProgramWithoutExponent(*recorder);
    }
    unsigned const full = clShader(clEffectManager::CompositeShader(effects().GetCompositeKey())).getProgram();
    ASSERT_NE(unitProgram, 0u);
    EXPECT_NE(unitProgram, full);
    for (int x = 2; x < W; x += 9) {
        float const in = scene.at(x, H / 2).r / 255.0f;
        float const graded = (in - 0.5f) * 1.15f + 0.5f;
        int const expected = static_cast<int>(std::lround(std::min(std::max(graded, 0.0f), 1.0f) * 255.0f));
        EXPECT_NEAR(unitScreen.at(x, H / 2).r, expected, 1) << "x " << x << " in " << in;
    }
    effects().SetColorControl(2.2f, 0.3f);
    ScopedGLCallRecorder recorder(true);
    RgbaImage const screen = Frame(&scene);
    EXPECT_EQ(LastProgram(*recorder), full);
    EXPECT_EQ(recorder->count("glUniform1f"), 2) << "gamma and contrast";
    float const in = scene.at(W / 2, H / 2).r / 255.0f;
    float const graded = (std::pow(in, 1.0f / 2.2f) - 0.5f) * 1.15f + 0.5f;
    EXPECT_NEAR(screen.at(W / 2, H / 2).r, std::lround(graded * 255.0f), 2);
}

struct stPictureDifference {
    int pixels = 0;   // pixels with any channel different
    int largest = 0;  // the largest difference of a channel
};

stPictureDifference Compare(RgbaImage const& a, RgbaImage const& b, int margin) {
    stPictureDifference difference;
    for (int y = margin; y < H - margin; ++y) {
        for (int x = margin; x < W - margin; ++x) {
            stRGBA const p = a.at(x, y);
            stRGBA const q = b.at(x, y);
            int const largest = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            difference.pixels += largest > 0 ? 1 : 0;
            difference.largest = std::max(difference.largest, largest);
        }
    }
    return difference;
}

// The composite drawn straight onto the screen shows what the post frame buffer's copy shows: the
// same pixels when the scene has the screen's size, and the same to rounding when a smaller scene
// is stretched over it (one grading of filtered texels against a filtering of graded ones).
TEST_F(EffectChainTest, CompositingStraightOntoTheScreenShowsThePostBuffersCopy) {
    char const* const renderer = reinterpret_cast<char const*>(glGetString(GL_RENDERER));
    EXPECT_EQ(effects().IsCompositeOntoTarget(), IsSoftwareRenderer(renderer)) << renderer;
    effects().SetColorControl(2.2f, 0.3f);
    effects().SetCompositeOntoTarget(false);
    RgbaImage const copied = Frame();
    effects().SetCompositeOntoTarget(true);
    RgbaImage const straight = Frame();
    Keep(straight, "effect_chain_straight");
    stPictureDifference const same = Compare(copied, straight, 0);
    EXPECT_EQ(same.pixels, 0) << "largest difference " << same.largest;

    // Chicago's own grading (gamma 1, a little contrast) on a scene of half the screen's size.
    ResizeBuffers(W / 2, H / 2);
    effects().SetCompositeOntoTarget(false);
    RgbaImage const stretchedCopy = Frame();
    effects().SetCompositeOntoTarget(true);
    RgbaImage const stretched = Frame();
    Keep(stretched, "effect_chain_straight_stretched");
    EXPECT_LE(Compare(stretchedCopy, stretched, 0).largest, 3);
    EXPECT_LT(stretched.at(2, H / 2).r, 40) << "the ramp's dark end at the screen's left";
    EXPECT_GT(stretched.at(W - 3, H / 2).r, 215) << "its bright end at the screen's right: the scene covers the screen";
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
}

// out = clamp(((in ^ (1 / gamma)) - 0.5) x (1 + contrast / 2) + 0.5), in 0..1.
TEST_F(EffectChainTest, AGreyRampTakesTheCoursesGammaAndContrast) {
    effects().SetColorControl(2.2f, 0.3f);
    RgbaImage scene;
    RgbaImage const screen = Frame(&scene);
    Keep(screen, "effect_chain_gamma_contrast");
    for (int x = 2; x < W; x += 9) {
        float const in = scene.at(x, H / 2).r / 255.0f;
        float const graded = (std::pow(in, 1.0f / 2.2f) - 0.5f) * 1.15f + 0.5f;
        int const expected = static_cast<int>(std::lround(std::min(std::max(graded, 0.0f), 1.0f) * 255.0f));
        EXPECT_NEAR(screen.at(x, H / 2).r, expected, 2) << "x " << x << " in " << in;
        EXPECT_NEAR(screen.at(x, H / 2).g, expected, 2) << "x " << x;
    }
    effects().SetUseColorControl(false);
    RgbaImage const plain = Frame(&scene);
    for (int x = 2; x < W; x += 9) EXPECT_NEAR(plain.at(x, H / 2).r, scene.at(x, H / 2).r, 1) << x;
    // Without a sky model the glow is black, and a burn's first pass has no streaks to show yet:
    // the picture stays as it was.
    effects().SetBloomParameter(true, 6.0f, 6.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f});
    effects().SetBlurParameter(1.0f, 1.0f);
    RgbaImage const passes = Frame(&scene);
    EXPECT_EQ(effects().GetCompositeKey(), 5);
    for (int x = 2; x < W; x += 9) EXPECT_NEAR(passes.at(x, H / 2).r, scene.at(x, H / 2).r, 1) << x;
}

GLuint WhiteTexture() {
    GLuint texture = 0;
    GLubyte const white[4] = {255, 255, 255, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

TEST_F(EffectChainTest, AParticleInTheReducedBufferComesBackSoftAndNothingElseChanges) {
    clFrameBufferObject& scene = *effects().GetSceneBuffer();
    clReductionBuffer& reduction = effects().GetReductionBuffer();
    GLuint const white = WhiteTexture();
    effects().BeginScene();
    DrawRamp(0.1f, 0.4f);
    RgbaImage const before = ReadColourAttachment(W, H);
    reduction.Bind(scene, 1.0f);
    clDrawScreen square;
    for (auto& v : square.vertex) {
        v.x = 0.375f + 0.25f * v.x;
        v.y = 0.375f + 0.25f * v.y;
    }
    nsEffectScreen::DrawTexture(square, white);
    reduction.Unbind();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &scene);
    reduction.Flip();
    RgbaImage const after = ReadColourAttachment(W, H);
    effects().EndScene();
    glDeleteTextures(1, &white);
    Keep(after, "reduction_buffer_square");
    EXPECT_GT(after.at(W / 2, H / 2).r, 230) << "the square's middle is white";
    int unchanged = 0;
    int outside = 0;
    int soft = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool const far = x < W / 4 || x >= 3 * W / 4 || y < H / 4 || y >= 3 * H / 4;
            stRGBA const a = after.at(x, y);
            stRGBA const b = before.at(x, y);
            if (far) {
                ++outside;
                unchanged += (a.r == b.r && a.g == b.g && a.b == b.b) ? 1 : 0;
            } else if (a.r > b.r + 3 && a.r < 252) {
                ++soft;
            }
        }
    }
    EXPECT_EQ(unchanged, outside) << "no pixel away from the particle changes";
    // A square drawn straight onto the scene would have none: each of its four edges is 32 pixels.
    EXPECT_GT(soft, 64) << "the square's edge lies between the scene and white";
}

// Smoke that fills the whole picture comes back as bright at the picture's edges and corners as in
// its middle, in the small buffer of the race and the large one of the countdown, with no border
// colour of the reduced buffers blurred or stretched in. The scene is at the game's own render size,
// larger than the blurred buffer, as the lay-over stretches it in the game.
TEST_F(EffectChainTest, AParticleFillingThePictureComesBackAsBrightAtTheEdges) {
    constexpr int SW = 640;
    constexpr int SH = 480;
    ResizeBuffers(SW, SH);
    for (int const state : {0, 1}) {
        SCOPED_TRACE(state);
        new clGame();
        clGame::getInstance()->m_play_state.eState = state;
        clFrameBufferObject& scene = *effects().GetSceneBuffer();
        clReductionBuffer& reduction = effects().GetReductionBuffer();
        GLuint const white = WhiteTexture();
        effects().BeginScene();
        DrawRamp(0.0f, 0.0f);
        reduction.Bind(scene, 1.0f);
        clDrawScreen whole;
        nsEffectScreen::DrawTexture(whole, white);
        reduction.Unbind();
        reduction.Flip();
        RgbaImage const after = ReadColourAttachment(SW, SH);
        effects().EndScene();
        glDeleteTextures(1, &white);
        teSingleton<clGame>::destroyInstance();
        Keep(after, "reduction_buffer_whole_" + std::to_string(state));
        int const middle = after.at(SW / 2, SH / 2).r;
        EXPECT_GT(middle, 250);
        EXPECT_LE(EdgeOffMiddle(after, [](stRGBA p) { return int{p.r}; }), 3);
    }
}

int DifferentPixels(RgbaImage const& a, RgbaImage const& b) {
    int differ = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const p = a.at(x, y);
            stRGBA const q = b.at(x, y);
            differ += (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ? 1 : 0;
        }
    }
    return differ;
}

TEST_F(EffectChainTest, AFlipToldWhereTheParticlesLieLaysTheSamePictureAndOneToldNothingLaysNone) {
    // The square of the test above, laid over the ramp with Flip told the given area (none: not told).
    auto const flipSquare = [this](nsDrawMath::stScreenArea const* area, float left) {
        clFrameBufferObject& scene = *effects().GetSceneBuffer();
        clReductionBuffer& reduction = effects().GetReductionBuffer();
        GLuint const white = WhiteTexture();
        effects().BeginScene();
        DrawRamp(0.1f, 0.4f);
        reduction.Bind(scene, 1.0f);
        clDrawScreen square;
        for (auto& v : square.vertex) {
            v.x = left + 0.25f * v.x;
            v.y = 0.375f + 0.25f * v.y;
        }
        nsEffectScreen::DrawTexture(square, white);
        if (area != nullptr) reduction.SetDrawnArea(*area);
        reduction.Unbind();
        reduction.Flip();
        RgbaImage after = ReadColourAttachment(W, H);
        effects().EndScene();
        glDeleteTextures(1, &white);
        return after;
    };
    // The square in the middle and one against the left edge: its soft edge must come back whole.
    for (float const left : {0.375f, 0.0f}) {
        SCOPED_TRACE(left);
        nsDrawMath::stScreenArea square;
        square.addPoint(clMatrix44f::Identity(), clVector3f(2.0f * left - 1.0f, -0.25f, 0.0f));
        square.addPoint(clMatrix44f::Identity(), clVector3f(2.0f * left - 0.5f, 0.25f, 0.0f));
        RgbaImage const whole = flipSquare(nullptr, left);
        RgbaImage const told = flipSquare(&square, left);
        EXPECT_GT(told.at(static_cast<int>((left + 0.125f) * W), H / 2).r, 230) << "the square's middle is white";
        EXPECT_EQ(DifferentPixels(whole, told), 0);
    }
    effects().BeginScene();
    DrawRamp(0.1f, 0.4f);
    RgbaImage const ramp = ReadColourAttachment(W, H);
    effects().EndScene();
    nsDrawMath::stScreenArea const nothing;
    EXPECT_EQ(DifferentPixels(flipSquare(&nothing, 0.375f), ramp), 0) << "an empty area lays nothing over";
}

TEST_F(EffectChainTest, PreparingTheParticlePassesDrawsTheReducedChainAndLeavesTheSceneAsItWas) {
    clFrameBufferObject& scene = *effects().GetSceneBuffer();
    effects().BeginScene();
    DrawRamp(0.1f, 0.4f);
    RgbaImage const before = ReadColourAttachment(W, H);
    effects().EndScene();
    int const side = scene.getSide();
    ScopedGLCallRecorder recorder(true);
    effects().PrepareParticlePasses();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr) << "nothing is left bound";
    EXPECT_EQ(scene.getSide(), side) << "the sides' alternation is the frames' own";
    // The reduced buffer's copy of the scene, its particle program and its blur: what a race
    // otherwise first draws in the frame of its first puff.
    for (emShaderID const id : {SHADER_REDUCTION_COPY, SHADER_REDUCTION_DRAW, SHADER_REDUCTION_GAUSS}) {
        SCOPED_TRACE(id);
        std::string const use = "glUseProgram(" + std::to_string(clShader(id).getProgram()) + ")";
        std::vector<std::string> const uses = recorder->named("glUseProgram");
        EXPECT_NE(std::find(uses.begin(), uses.end(), use), uses.end());
    }
    scene.bind();
    RgbaImage const after = ReadColourAttachment(W, H);
    scene.unbind();
    EXPECT_EQ(DifferentPixels(before, after), 0) << "the lay-over found no particle and wrote no pixel";
}

TEST_F(EffectChainTest, TheCountdownUsesTheLargeBufferAndTheToneRateShiftsTheParticles) {
    clFrameBufferObject& scene = *effects().GetSceneBuffer();
    clReductionBuffer& reduction = effects().GetReductionBuffer();
    new clGame();
    clShaderObject const& draw = *clShaderManager::getInstance()->getShader(SHADER_REDUCTION_DRAW);
    struct stCase {
        int state;
        float rate;
        int width;
        int height;
        float offset;
    };
    for (stCase const& c : {stCase{1, 1.0f, 448, 252, 0.0f}, stCase{2, 0.5f, 280, 158, -0.35f}}) {
        clGame::getInstance()->m_play_state.eState = c.state;
        effects().BeginScene();
        reduction.Bind(scene, c.rate);
        EXPECT_EQ(reduction.GetBuffer()->getWidth(), c.width);
        EXPECT_EQ(reduction.GetBuffer()->getHeight(), c.height);
        GLfloat offset = 99.0f;
        glGetUniformfv(draw.getProgram(), draw.getLocation(2), &offset);
        EXPECT_NEAR(offset, c.offset, 1e-6f);
        reduction.Unbind();
        effects().EndScene();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

int TexturesInUse() {
    int used = 0;
    for (int i = 0; mm_control_texture != nullptr && i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        used += mm_control_texture[i].refCount > 0 ? 1 : 0;
    }
    return used;
}

// Live textures, buffers and frame buffers among the first names OpenGL hands out.
std::vector<int> LiveObjects() {
    std::vector<int> live(3, 0);
    for (GLuint name = 1; name < 4096; ++name) {
        live[0] += glIsTexture(name) ? 1 : 0;
        live[1] += glIsBuffer(name) ? 1 : 0;
        live[2] += glIsFramebufferEXT(name) ? 1 : 0;
    }
    return live;
}

TEST_F(EffectChainTest, AHundredManagersLeaveNoTextureAndNoGLObjectBehind) {
    teSingleton<clEffectManager>::destroyInstance();
    mmCreateTextureControler();
    int const textures = TexturesInUse();
    std::vector<int> const objects = LiveObjects();
    for (int i = 0; i < 100; ++i) {
        new clEffectManager(static_cast<enGameCourseId>(1 + i % 4));
        clEffectManager::getInstance()->Update(i, {0.0f, 0.0f, 1.0f});
        teSingleton<clEffectManager>::destroyInstance();
        ASSERT_EQ(clEffectManager::getInstance(), nullptr);
    }
    EXPECT_EQ(TexturesInUse(), textures);
    EXPECT_EQ(LiveObjects(), objects);
    mmDestoryTextureControler();
    new clEffectManager(static_cast<enGameCourseId>(1));
}

// Materials lit by the scene's environment bind the reduced particle picture while the manager
// exists, and no picture once it is gone.
TEST_F(EffectChainTest, TheMaterialsSceneEnvironmentIsTheReducedPictureWhileTheManagerExists) {
    GLuint const reduced = effects().GetReductionBuffer().GetBuffer()->getColorTexture();
    ASSERT_NE(reduced, 0u);
    EXPECT_EQ(nsDrawScene::EnvironmentTexture(), reduced);
    teSingleton<clEffectManager>::destroyInstance();
    EXPECT_EQ(nsDrawScene::EnvironmentTexture(), 0u);
}

// Without frame buffers the scene draws into whatever is bound: its depth must start cleared, its
// colour (what lies under the scene) stays.
class BareSceneTest : public GLTest {
protected:
    void TearDown() override {
        teSingleton<clEffectManager>::destroyInstance();
        GLTest::TearDown();
    }
};

TEST_F(BareSceneTest, WithoutASceneBufferBeginSceneClearsTheTargetsDepthAndKeepsItsColour) {
    auto* const effects = new clEffectManager(static_cast<enGameCourseId>(1));
    ASSERT_EQ(effects->GetSceneBuffer(), nullptr);
    ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    effects->BeginScene();
    GLfloat depth = 0.0f;
    glReadPixels(W / 2, H / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_TRUE(PixelNear(ReadPixels(0, 0, W, H).at(W / 2, H / 2), stRGBA{0, 0, 255, 255}, 1));
    effects->EndScene();
    effects->DrawFrameBuffer();
}

// Without a scene buffer the particles, the flare's check and the tail lights go to the screen
// like the rest of the scene. The filter lists what the passes draw, and draws none of it.
TEST_F(BareSceneTest, WithoutASceneBufferTheParticlesTheFlaresCheckAndTheTailLightsAreStillDrawn) {
    auto* const effects = new clEffectManager(static_cast<enGameCourseId>(1));
    ASSERT_EQ(effects->GetSceneBuffer(), nullptr);
    static std::vector<std::string> asked;
    asked.clear();
    clEffectManager::sm_drawFilter = [](char const* member) {
        asked.emplace_back(member);
        return false;
    };
    effects->BeginScene();
    effects->DrawParticle();
    effects->EndScene();
    clEffectManager::sm_drawFilter = nullptr;
    EXPECT_EQ((std::vector<std::string>{"nitrofire", "steam", "snow", "sparks", "leaves", "destroy", "lensflare",
                                        "carlights"}),
              asked)
        << "no reduced pass: it needs the scene buffer";
}

}  // namespace
