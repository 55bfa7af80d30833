/*
 * Runs the car light effect on small models written to disk and checks two results of an update:
 * which lamp nodes are shown, and what reaches the car's slot in the light draw manager. Build
 * prepares the game, the effect manager and the light for a course and wing, Frame passes one set
 * of flags through Update, and drawn reads the slot back. Build has to come before Frame. The
 * light has to be destroyed before the body and the manager it works with.
 */
#include "effects/clCarLight.h"

#include "draw/DrawTestSupport.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clCarLightDrawObject.h"
#include "effects/clEffectManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;

constexpr int NIGHT = 4;  // New York
constexpr int DAY = 1;    // Chicago

// A lamp model with the nodes of both rows and a body with one head-light node, one tail-light
// point and the rest absent; the race's effect manager and game for a course.
class CarLight : public nsDrawTest::clDrawLogicTest {
protected:
    void SetUp() override {
        clDrawLogicTest::SetUp();
        nsToolkit::stModelDesc lamps;
        lamps.materials.resize(1);
        // Names come from the list the effect itself uses, so the lamp model follows any change to
        // it. Empty entries are skipped before HasNode compares them, and a name that occurs more
        // than once gets a single node.
        for (auto const& row : clCarLight::NODE_CONTROL_LIST) {
            for (char const* name : row) {
                if (name == nullptr || HasNode(lamps, name)) continue;
                nsToolkit::stNodeDesc node = MakeNode(name);
                node.meshes.push_back(MakeQuadMesh(0.5f, 0));
                lamps.topNodes.push_back(node);
            }
        }
        m_lampPath = m_environment->writeModel("lamps.mdl", lamps);
        nsToolkit::stModelDesc body;
        body.materials.resize(1);
        nsToolkit::stNodeDesc root = MakeNode("car.body");
        root.meshes.push_back(MakeQuadMesh(0.5f, 0));
        // These local positions return in the expected matrices: a car moved by 100 in X puts the
        // head light at 5 + 100 = 105.
        root.children.push_back(MakeNode("car.HL_NULL_L1", {5.0f, 2.0f, 20.0f}));
        root.children.push_back(MakeNode("car.TR_L1", {-5.0f, 3.0f, -20.0f}));
        body.topNodes.push_back(root);
        std::string const bodyPath = m_environment->writeModel("body.mdl", body);
        m_body = std::make_unique<clDrawObject>(bodyPath.c_str(), false, false, false, COURSE_ID_NONE);
        ASSERT_TRUE(m_body->isLoaded());
    }
    void TearDown() override {
        // The light goes first because it was given a raw pointer to the body and holds a slot in
        // the manager.
        m_light.reset();
        m_body.reset();
        teSingleton<clEffectManager>::destroyInstance();
        delete clGame::getInstance();
        // Cleared by hand after the delete, since Build creates a game when it finds this pointer
        // null; a stale pointer would be used in the next test.
        clGame::sm_instance = nullptr;
        clDrawLogicTest::TearDown();
    }
    static bool HasNode(nsToolkit::stModelDesc const& model, char const* name) {
        for (auto const& node : model.topNodes) {
            if (node.name == name) return true;
        }
        return false;
    }
    // The game and the manager are created once per test and then reused. A second Build with
    // another course would change the game's course but leave the manager on its first one, so
    // keep to one course per test.
    void Build(int course, int wing = 1, bool own = false) {
        if (clGame::getInstance() == nullptr) new clGame();
        clGame::getInstance()->m_course = course;
        if (clEffectManager::getInstance() == nullptr) new clEffectManager(static_cast<enGameCourseId>(course));
        clCarConstructParam param;
        param.SetWingId(wing);
        // Destroys the old light before the new one is constructed; plain assignment would build
        // the new one first and have both alive at once.
        m_light.reset();
        m_light = std::make_unique<clCarLight>(clCarEffectData(param), m_lampPath, m_body.get(), own);
    }
    // m_param lives on between calls, so a matrix set by a test stays in force for later frames.
    void Frame(std::uint8_t flags) {
        m_param.flags = flags;
        m_light->Update(m_param);
    }
    // Needs a built light that got a slot, because the lookup result is dereferenced without a
    // check.
    clCarLightDrawObject const& drawn() const {
        return *clEffectManager::getInstance()->GetCarLightDrawManager().GetCarLight(m_light->GetHandle().getSlot());
    }

    std::string m_lampPath;
    std::unique_ptr<clDrawObject> m_body;
    std::unique_ptr<clCarLight> m_light;
    clCarEffect::stUpdateParam m_param;
};

// Wing 1 is the standard wing. The night brake lamps light for each wing tried, and the extra
// no-wing lamp joins them for wing 1 alone.
TEST_F(CarLight, BrakingAtNightShowsTheNoWingLampOnlyWithTheStandardWing) {
    struct stCase {
        int wing;
        bool noWingShown;
    };
    for (stCase const c : {stCase{1, true}, stCase{2, false}, stCase{3, false}}) {
        Build(NIGHT, c.wing);
        Frame(clCarEffect::FLAG_BRAKE_LAMP | clCarEffect::FLAG_HEADLIGHT);
        EXPECT_TRUE(m_light->IsShown(clCarLight::LAMP_BRAKE)) << c.wing;
        EXPECT_TRUE(m_light->IsShown(clCarLight::LAMP_BRAKE_GLOW)) << c.wing;
        EXPECT_FALSE(m_light->IsShown(clCarLight::LAMP_POSITION_OFF)) << c.wing;
        EXPECT_EQ(m_light->IsShown(clCarLight::LAMP_BRAKE_NO_WING), c.noWingShown) << c.wing;
        // Dropping the brake bit swaps the lamps back within one update, so the state follows the
        // current flags and is not latched.
        Frame(clCarEffect::FLAG_HEADLIGHT);
        EXPECT_FALSE(m_light->IsShown(clCarLight::LAMP_BRAKE));
        EXPECT_FALSE(m_light->IsShown(clCarLight::LAMP_BRAKE_GLOW));
        EXPECT_TRUE(m_light->IsShown(clCarLight::LAMP_POSITION_OFF));
    }
}

TEST_F(CarLight, ByDayThereIsNoGlowNodeAndTheHeadLampFollowsItsBit) {
    Build(DAY);
    EXPECT_EQ(m_light->GetLampNode(clCarLight::LAMP_BRAKE_GLOW), nullptr);
    // The head light bit is left out here, so the head lamp has to stay hidden while the brake
    // lamp shows.
    Frame(clCarEffect::FLAG_BRAKE_LAMP);
    EXPECT_TRUE(m_light->IsShown(clCarLight::LAMP_BRAKE));
    EXPECT_FALSE(m_light->IsShown(clCarLight::LAMP_HEADLIGHT));
}

TEST_F(CarLight, AHiddenCarStillSendsItsHeadLightsWithFogConesOffOnlyForTheOwnCar) {
    for (bool const own : {false, true}) {
        Build(NIGHT, 1, own);
        m_param.matrix = clMatrix44f::Identity();
        // Element 12 of the matrix is the X translation and 14 the Z translation, which the checks
        // below read back.
        m_param.matrix[12] = 100.0f;
        Frame(clCarEffect::FLAG_HIDDEN | clCarEffect::FLAG_HEADLIGHT);
        EXPECT_FALSE(m_light->IsVisible());
        clCarLightDrawObject const& light = drawn();
        EXPECT_TRUE(light.headNodeFlag[0]) << own;
        EXPECT_FALSE(light.headNodeFlag[1]) << "absent nodes are reported off";
        EXPECT_FLOAT_EQ(light.headMatrix[0][12], 105.0f) << own;
        EXPECT_FLOAT_EQ(light.headMatrix[0][14], 20.0f) << own;
        EXPECT_TRUE(light.headDrawFlag);
        // Being hidden does not switch the cones off; a rival keeps them and the own car does not.
        EXPECT_EQ(light.fogDrawFlag, !own) << own;
    }
}

TEST_F(CarLight, TheOwnCarNeverTrailsAndARivalsPointSitsJustBehindItsNode) {
    Build(NIGHT, 1, true);
    Frame(clCarEffect::FLAG_HEADLIGHT2);
    EXPECT_FALSE(drawn().tailDrawFlag);
    m_light.reset();
    Build(NIGHT, 1, false);
    Frame(clCarEffect::FLAG_HEADLIGHT2);
    clCarLightDrawObject const& light = drawn();
    EXPECT_TRUE(light.tailDrawFlag);
    EXPECT_TRUE(light.tailNodeFlag[0]);
    EXPECT_FALSE(light.tailNodeFlag[1]);
    EXPECT_FLOAT_EQ(light.tailMatrix[0][12], -5.0f);
    // The node's Z of -20 less 0.3 gives -20.3.
    EXPECT_FLOAT_EQ(light.tailMatrix[0][14], -20.3f) << "0.3 against the car's Z axis";
    Frame(0);
    EXPECT_FALSE(drawn().tailDrawFlag);
}

TEST_F(CarLight, ACarRebuiltNineTimesStillGetsADrawSlot) {
    // One more build than the eight car slots, so the last one gets a slot only if each destroyed
    // light gives its own back.
    for (int build = 0; build < 9; ++build) Build(NIGHT);
    EXPECT_GE(m_light->GetHandle().getSlot(), 0);
    EXPECT_TRUE(clEffectManager::getInstance()->GetCarLightDrawManager().IsLive(m_light->GetHandle()));
}

TEST(CarLightTail, TheLocalMatrixScalesTurnsThenMoves) {
    clMatrix44f const m = clCarLight::TailLocalMatrix(0.0f, 90.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f);
    // The local X axis, scaled by 2, turned 90 degrees about Y: towards (0, 0, 2).
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[2], 2.0f, 1e-6f);
    // Y is scaled by 3 and lies on the turning axis, so it keeps its place. The translation below
    // comes out unscaled, 1 and not 2, which shows that the move is applied last.
    EXPECT_NEAR(m[5], 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
}

}  // namespace
