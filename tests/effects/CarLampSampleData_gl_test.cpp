// The generated sample cars' lights: every body names the head- and tail-light points the car
// light reads, every lamp model holds the nodes it switches, and a car braking at night shows red
// brake lamps with a glow round them. GL_TEST_PICTURES=DIR keeps the pictures.
#include "effects/clCarLight.h"

#include "common/FastMath.h"
#include "common/clCSVObjectManager.h"
#include "common/MathUtil.h"
#include "draw/DrawTestSupport.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/clCarEffectData.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include "datagen/VehicleCatalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

// Loads the sample cars' bodies and lamp models and checks them in two ways: by looking up the
// named nodes the car light depends on, and by drawing the lamps and counting red pixels. The
// fixture works inside the sample tree, so the relative model paths from the effect sheets and the
// vehicle catalogue resolve. The drawing test renders the same lamps twice, with and without the
// brake flag, and compares the counts, so the headlight-only picture has to come first as the
// baseline.
constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;
constexpr int NEW_YORK = 4;

class CarLampSample : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        fastmath_init();
        m_root = SampleTreeRoot();
        ASSERT_FALSE(m_root.empty());
        m_environment = std::make_unique<nsDrawTest::clDrawEnvironment>();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_root);
        new clCSVObjectManager(16);  // the car effect sheets
    }
    // After the game, which only the drawing test creates, things go in the reverse order of
    // SetUp: sheet cache, working directory, draw environment.
    void TearDown() override {
        if (clGame::getInstance() != nullptr) {
            delete clGame::getInstance();
            // Cleared by hand after the delete, so that the null check above holds for the next
            // test.
            clGame::sm_instance = nullptr;
        }
        teSingleton<clCSVObjectManager>::destroyInstance();
        m_cwd.reset();
        m_environment.reset();
        GLTest::TearDown();
    }
    // Whether the file loaded is not checked here; the caller asks isLoaded().
    std::unique_ptr<clDrawObject> Load(std::string const& path) const {
        return std::make_unique<clDrawObject>(path.c_str(), false, false, false, COURSE_ID_NONE);
    }
    // The light model the car's effect sheet names for a body (aero 1 or 2).
    std::string LampPath(int car, int aero) const {
        clCarConstructParam param;
        param.SetCarId(car);
        param.SetAeroId(aero);
        // The effect data is a temporary that ends with this statement, so the path is handed back
        // as a string of its own.
        return clCarEffectData(param).GetLightModelPath();
    }
    // Searches the catalogue by car id and joins the car's directory with the body file for the
    // aero number; an id that is not in the catalogue gives an empty path.
    static std::string BodyPath(int car, int aero) {
        for (nsDataGen::stSampleCar const& sample : nsDataGen::SampleCars()) {
            if (sample.id == car) return nsDataGen::CarModelDirectory(sample) + nsDataGen::BodyModelFile(aero, 0);
        }
        return std::string();
    }

    std::string m_root;
    std::unique_ptr<nsDrawTest::clDrawEnvironment> m_environment;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

TEST_F(CarLampSample, EveryBodyNamesItsLightPointsAndEveryLampModelHoldsTheSwitchedNodes) {
    // Declared outside the loops because the head-light points are collected over all 16 bodies.
    std::set<std::string> headNodes;
    for (int car = 1; car <= 8; ++car) {
        for (int aero : {1, 2}) {
            SCOPED_TRACE(std::to_string(car) + " " + std::to_string(aero));
            std::unique_ptr<clDrawObject> const lamps = Load(LampPath(car, aero));
            ASSERT_TRUE(lamps->isLoaded());
            for (auto const& row : clCarLight::NODE_CONTROL_LIST) {
                for (char const* name : row) {
                    // Rows of the control list may have null entries, which name no node.
                    if (name == nullptr) continue;
                    clDrawNode const* const node = lamps->getNamedNode(name);
                    EXPECT_NE(node, nullptr) << name;
                }
            }
            std::unique_ptr<clDrawObject> const body = Load(BodyPath(car, aero));
            ASSERT_TRUE(body->isLoaded()) << BodyPath(car, aero);
            for (char const* name : {"HL_NULL_L1", "HL_NULL_R1"}) EXPECT_NE(body->getNamedNode2(name), nullptr) << name;
            for (char const* name : clCarLight::TAIL_LIGHT_NODE_LIST) EXPECT_NE(body->getNamedNode2(name), nullptr) << name;
            // A body need not have every head-light point: only L1 and R1 are demanded of each one
            // above, and the rest are gathered here for the total below.
            for (char const* name : clCarLight::HEAD_LIGHT_NODE_LIST) {
                if (body->getNamedNode2(name) != nullptr) headNodes.insert(name);
            }
        }
    }
    EXPECT_EQ(headNodes.size(), 10u) << "between them the cars use every head-light point, L1 to L5 and R1 to R5";
}

// Red pixels, and the bright red ones among them.
struct stRed {
    int red = 0;
    int bright = 0;
};
// Counts over the whole window, so the image must be W by H. A pixel of (100, 40, 40) is red,
// since 100 exceeds both 30 and 2 * 40, but not bright; (240, 80, 80) counts as both; (100, 60,
// 40) is not red, since 100 is below 2 * 60.
stRed Reds(RgbaImage const& image) {
    stRed r;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            stRGBA const p = image.at(x, y);
            if (p.r > 30 && p.r > 2 * p.g && p.r > 2 * p.b) ++r.red;
            if (p.r > 235 && p.g < 90) ++r.bright;
        }
    }
    return r;
}

TEST_F(CarLampSample, AtNightTheBrakeLampsLightRedWithAGlowAroundThem) {
    new clGame();
    // Set before the light is built, as the check on the glow node below expects the lamps of a
    // night course.
    clGame::getInstance()->m_course = NEW_YORK;
    clCarConstructParam param;
    param.SetCarId(1);
    param.SetAeroId(1);
    param.SetWingId(1);
    std::unique_ptr<clDrawObject> const body = Load(BodyPath(1, 1));
    // The light gets a bare pointer to the body, which stays owned here; being declared earlier,
    // the body is destroyed after the light.
    clCarLight light(clCarEffectData(param), LampPath(1, 1), body.get(), false);
    ASSERT_NE(light.GetLampNode(clCarLight::LAMP_BRAKE_GLOW), nullptr) << "the night row";

    clMatrixStack& ms = *clMatrixStack::getInstance();
    clMatrix44f projection;
    clMatrix44f view;
    CreatePerspectiveMatrix(&projection, 40.0f, 1.0f, 5.0f, 500.0f);
    // Behind the car (which faces +z), a little above its boot.
    CreateLookAtMatrix(&view, 0.0f, 8.0f, -70.0f, 0.0f, 4.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, projection);
    ms.LoadMatrix(MATRIX_VIEW, view);
    ms.LoadIdentity(MATRIX_MODEL);
    glViewport(0, 0, W, H);
    // Shared by both pictures, with only the flags replaced, so a difference between them comes
    // from the flags.
    clCarEffect::stUpdateParam frame;
    auto const picture = [&](std::uint8_t flags, char const* name) {
        frame.flags = flags;
        // Update takes in the flags before Draw, so each picture shows the lamp state asked for.
        light.Update(frame);
        // A black background adds nothing to the red counts and removes the previous picture.
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        light.Draw();
        RgbaImage const image = ReadPixels(0, 0, W, H);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        return image;
    };
    stRed const off = Reds(picture(clCarEffect::FLAG_HEADLIGHT, "car_lamps_night"));
    stRed const braking = Reds(picture(clCarEffect::FLAG_HEADLIGHT | clCarEffect::FLAG_BRAKE_LAMP, "car_lamps_braking"));
    EXPECT_GT(off.red, 20) << "the tail lamps glow dimly at night";
    EXPECT_EQ(off.bright, 0);
    EXPECT_GT(braking.bright, 20) << "braking lights the lamps bright red";
    // The margin is for the dimmer pixels round the lamps: with 200 red pixels before braking,
    // more than 300 are needed.
    EXPECT_GT(braking.red, off.red + 100) << "with a glow round them and the high stop lamp";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
