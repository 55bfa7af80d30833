// The sky glow on the software renderer over the generated cities' sky domes: what its sky pass
// draws and sends, and the glow it lays over scenery next to the sky.
// GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clBloom.h"

#include "common/clShaderObject.h"
#include "effects/PostEffectTest.h"
#include "support/GLCallRecorder.h"
#include "toolkit/CourseGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace nsPostEffectTest;

// The course line's middle and its lowest point, as the sky dome is placed around them.
clVector3f DomeEye(int course) {
    nsToolkit::stCourse geometry;
    std::string error;
    std::vector<float> xyz;
    std::vector<double> az;
    if (!nsToolkit::LoadCourse(course, &geometry, &error)) return clVector3f(0.0f, 0.0f, 0.0f);
    nsToolkit::CourseLinePoints(geometry, &xyz, &az);
    double x = 0.0, z = 0.0;
    float low = 1e30f;
    std::size_t const n = xyz.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        x += xyz[3 * i];
        z += xyz[3 * i + 2];
        low = std::min(low, xyz[3 * i + 1]);
    }
    return clVector3f(static_cast<float>(x / n), low + 100.0f, static_cast<float>(z / n));
}

class SkyGlowTest : public clPostEffectTest {
protected:
    // Chicago's glow as its course file sets it, the camera at the dome's middle looking along +x
    // and the sun ahead and to the right (+z).
    void SetUpChicago(float skyMin = 0.25f, float skyMax = 0.7f, clVector3f colour = {1.0f, 0.95f, 0.85f}) {
        Build(1);
        effects().SetToneMapParameter(false);
        effects().SetUseColorControl(false);
        effects().SetBloomParameter(true, 4.0f, 8.0f, skyMin, skyMax, 2.0f, 1.0f, colour);
        effects().SetSunVector({1.0f, 0.05f, 1.0f});
        clVector3f const eye = DomeEye(1);
        LookAt(eye, clVector3f(eye.x + 1000.0f, eye.y, eye.z));
    }
    static int SkyTargetPeak() {
        clFrameBufferObject& sky = *effects().GetBloom().GetSkyBuffer();
        sky.bind();
        RgbaImage const image = ReadColourAttachment(sky.getWidth(), sky.getHeight());
        sky.unbind();
        int peak = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                stRGBA const p = image.at(x, y);
                peak = std::max({peak, int(p.r), int(p.g), int(p.b)});
            }
        }
        return peak;
    }
};

// A dark box over the lower half, nearer than the sky.
void DarkBox() { DrawRect(0.0f, 0.0f, 1.0f, 0.5f, 0.1f); }

RgbaImage Settled(std::function<void()> const& draw) {
    RgbaImage picture;
    for (int frame = 0; frame < 3; ++frame) picture = Frame(draw);  // the depth and the glow lag a frame
    return picture;
}

TEST_F(SkyGlowTest, ScenerySkirtingTheSkyGlowsMostTowardsTheSunAndFarScenerySeesNothing) {
    SetUpChicago();
    ASSERT_TRUE(effects().GetBloom().HasSkyModel());
    RgbaImage const glowing = Settled(DarkBox);
    effects().SetBloomParameter(false, 4.0f, 8.0f, 0.25f, 0.7f, 2.0f, 1.0f, {1.0f, 0.95f, 0.85f});
    RgbaImage const plain = Settled(DarkBox);
    Keep(glowing, "sky_glow_chicago");
    Keep(plain, "sky_glow_chicago_off");
    auto const gain = [&](int x0, int x1, int y0, int y1) {
        double sum = 0.0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) sum += Luma(glowing.at(x, y)) - Luma(plain.at(x, y));
        }
        return sum / ((x1 - x0) * (y1 - y0));
    };
    double const left = gain(4, W / 4, H / 2 - 4, H / 2);
    double const right = gain(3 * W / 4, W - 4, H / 2 - 4, H / 2);
    EXPECT_GT(left, 3.0) << "the box's edge under the sky glows";
    EXPECT_GT(right, left + 3.0) << "more towards the sun";
    int far = 0;
    for (int y = 0; y < H / 5; ++y) {
        for (int x = 0; x < W; ++x) far = std::max(far, std::abs(Luma(glowing.at(x, y)) - Luma(plain.at(x, y))));
    }
    EXPECT_LE(far, 2) << "scenery far from any sky is left alone";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyGlowTest, NoSkyRatesOrABlackSkyLeaveTheSkyTargetBlackAndThePictureAsWithoutGlow) {
    struct stCase {
        char const* name;
        float skyMin, skyMax;
        clVector3f colour;
    };
    for (stCase const& c : {stCase{"rates 0", 0.0f, 0.0f, {1.0f, 1.0f, 1.0f}},
                            stCase{"black sky", 1.0f, 1.0f, {0.0f, 0.0f, 0.0f}}}) {
        SetUpChicago(c.skyMin, c.skyMax, c.colour);
        RgbaImage const glowing = Settled(DarkBox);
        EXPECT_EQ(SkyTargetPeak(), 0) << c.name;
        effects().SetBloomParameter(false, 4.0f, 8.0f, 0.0f, 0.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f});
        RgbaImage const plain = Settled(DarkBox);
        EXPECT_EQ(CountDifferentPixels(glowing, plain, 1), 0) << c.name;
    }
}

// Frames may go by without being drawn, and the scene drawn next may be another one. The first
// frame drawn then and the one after it lay the glow of their own scene, as a run of frames of
// that scene would, not the glow of the scene drawn before the pause.
TEST_F(SkyGlowTest, TheFramesDrawnAfterUndrawnFramesGlowForTheirOwnScene) {
    SetUpChicago();
    RgbaImage const steady = Settled(DarkBox);
    Settled([] { DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0.1f); });  // a scene that hides the whole sky
    for (int frame = 0; frame < 5; ++frame) effects().Update(0, {1.0f, 0.0f, 0.0f});
    for (int frame = 0; frame < 2; ++frame) {
        RgbaImage const drawn = Frame(DarkBox);
        Keep(drawn, "sky_glow_after_pause_" + std::to_string(frame));
        EXPECT_EQ(CountDifferentPixels(drawn, steady, 2), 0) << "drawn frame " << frame;
    }
}

// The same while the nitro burns, when the glow's passes take every second frame: the frames
// drawn after the pause, whichever frame the pause ends on, lay no glow of the scene before it.
TEST_F(SkyGlowTest, WhileTheNitroBurnsTheFramesDrawnAfterUndrawnFramesGlowForTheirOwnScene) {
    for (int gap = 4; gap < 6; ++gap) {
        SetUpChicago();
        effects().SetBlurParameter(1.0f, 1.0f);
        for (int frame = 0; frame < 6; ++frame) Frame(DarkBox);
        for (int frame = 0; frame < gap; ++frame) effects().Update(0, {1.0f, 0.0f, 0.0f});
        for (int frame = 0; frame < 2; ++frame) {
            RgbaImage const drawn = Frame([] { DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0.5f); });  // no sky shows
            std::string const name = "gap_" + std::to_string(gap) + "_frame_" + std::to_string(frame);
            Keep(drawn, "sky_glow_burning_after_pause_" + name);
            int worst = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) worst = std::max(worst, std::abs(drawn.at(x, y).r - 128));
            }
            EXPECT_LE(worst, 3) << name;
        }
    }
}

// A sky bright from edge to edge: the glow is as bright at the picture's edges and corners as
// in its middle, with no border colour blurred or stretched in.
TEST_F(SkyGlowTest, ASkyBrightToTheEdgesGlowsEvenlyToTheEdges) {
    SetUpChicago(60.0f, 60.0f, {1.0f, 1.0f, 1.0f});
    clVector3f const eye = DomeEye(1);
    LookAt(eye, clVector3f(eye.x + 300.0f, eye.y + 1000.0f, eye.z));
    RgbaImage const glow = Settled([] {});
    Keep(glow, "sky_glow_even");
    int const middle = Luma(glow.at(W / 2, H / 2));
    ASSERT_GT(middle, 240) << "the sky saturates the glow";
    EXPECT_LE(EdgeOffMiddle(glow, Luma), 3);
}

// The sky program brightens the dome's texture: every city's dome lights the sky target.
TEST_F(SkyGlowTest, EveryCitysSkyDomeLightsTheSkyTarget) {
    for (int course = 1; course <= 4; ++course) {
        Build(course);
        effects().SetBloomParameter(true, 4.0f, 8.0f, 1.0f, 1.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f});
        clVector3f const eye = DomeEye(course);
        LookAt(eye, clVector3f(eye.x + 1000.0f, eye.y + 300.0f, eye.z));
        Frame([] {});
        EXPECT_TRUE(effects().GetBloom().HasSkyModel()) << course;
        EXPECT_GT(SkyTargetPeak(), 20) << "course " << course;
    }
}

// The debug view: the sky target and the glow as two squares, a fifth of the screen's height each,
// side by side in the lower-left corner, and nothing elsewhere.
TEST_F(SkyGlowTest, TheDebugViewShowsTheSkyTargetAndTheGlowInTheLowerLeftCorner) {
    int const savedW = SCREEN_W;
    int const savedH = SCREEN_H;
    SCREEN_W = W;
    SCREEN_H = H;
    SetUpChicago();
    Settled(DarkBox);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    effects().GetBloom().DrawDebug();
    RgbaImage const debug = ReadPixels(0, 0, W, H);
    SCREEN_W = savedW;
    SCREEN_H = savedH;
    Keep(debug, "sky_glow_debug");
    int const side = H / 5;
    auto const peak = [&](int x0, int x1, int y0, int y1) {
        int most = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) most = std::max(most, Luma(debug.at(x, y)));
        }
        return most;
    };
    EXPECT_GT(peak(0, side - 1, side / 2 + 1, side - 1), 20) << "the sky target's sky, above the box";
    EXPECT_EQ(peak(0, side - 1, 0, side / 2 - 2), 0) << "the box hid the sky there";
    EXPECT_GT(peak(side + 1, 2 * side - 1, side / 2 + 1, side - 1), 20) << "the glow";
    EXPECT_EQ(peak(2 * side + 2, W, 0, H), 0);
    EXPECT_EQ(peak(0, W, side + 2, H), 0);
}

TEST_F(SkyGlowTest, OnlyTheLastSunDirectionIsSentAndASingularViewSendsTheOriginAsCamera) {
    SetUpChicago();
    Frame(DarkBox);
    clShaderObject const& sky = *clShaderManager::getInstance()->getShader(SHADER_BLOOM_SKYDOOM);
    GLint const lightDir = sky.getLocation(1);
    GLint const cameraPos = sky.getLocation(2);
    effects().SetSunVector({0.0f, 3.0f, 0.0f});
    effects().SetSunVector({0.0f, 0.0f, -2.0f});
    ScopedGLCallRecorder recorder(true);
    Frame(DarkBox);
    std::vector<std::string> const sent = recorder->named("glUniform3f");
    auto const count = [&](std::string const& call) { return std::count(sent.begin(), sent.end(), call); };
    EXPECT_EQ(count(GLCall("glUniform3f", lightDir, 0.0f, 0.0f, -1.0f)), 1);
    EXPECT_EQ(count(GLCall("glUniform3f", lightDir, 0.0f, 1.0f, 0.0f)), 0);
    clVector3f const eye = DomeEye(1);
    std::vector<std::string> cameras;
    for (std::string const& call : sent) {
        if (call.rfind("glUniform3f(" + std::to_string(cameraPos) + ",", 0) == 0) cameras.push_back(call);
    }
    ASSERT_EQ(cameras.size(), 1u);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(cameras[0].c_str(), ("glUniform3f(" + std::to_string(cameraPos) + ", %f, %f, %f)").c_str(), &x, &y, &z), 3);
    EXPECT_NEAR(x, eye.x, 1.0f);
    EXPECT_NEAR(y, eye.y, 1.0f);
    EXPECT_NEAR(z, eye.z, 1.0f);
    recorder->clear();
    clMatrix44f singular = clMatrix44f::Identity();
    singular[0] = singular[5] = singular[10] = 0.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, singular);
    Frame(DarkBox);
    EXPECT_EQ(recorder->count("glUniform3f"), 1) << "only the camera: the sun has not changed";
    EXPECT_EQ(recorder->named("glUniform3f"), (std::vector<std::string>{GLCall("glUniform3f", cameraPos, 0.0f, 0.0f, 0.0f)}));
}

}  // namespace
