// The motions of the generated sample tree, loaded with their models through the game's own
// drawable objects and batches: each must bind to its model's nodes and move them.
#include "datagen/AnimatedModels.h"
#include "toolkit/BuildPaths.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitives.h"
#include "effects/clCarAfterFire.h"
#include "support/GameFileLists.h"
#include "datagen/DataGenerator.h"
#include "support/TempDir.h"
#include "toolkit/ExampleFiles.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pose = std::vector<std::array<float, 16>>;

// Every motion file the game names (preload, scene lists, dress-up billboards, the sample cube),
// each with the model it plays on, as (model, motion).
std::set<std::pair<std::string, std::string>> MotionPairs() {
    std::vector<std::string> motions = nsGameFileLists::ListedMotionFiles();
    for (std::string const& path : nsDataGen::DressupBillboardFiles()) {
        if (nsGameFileLists::EndsWith(path, "_m.bin")) {
            motions.push_back(path);
        }
    }
    motions.push_back(std::string(nsToolkit::SAMPLE_CUBE_DIR) + "sample_cube_m.bin");
    std::set<std::pair<std::string, std::string>> pairs;
    for (std::string const& motion : motions) {
        pairs.emplace(nsDataGen::ModelOfMotion(motion), motion);
    }
    return pairs;
}

// The local matrices of the object's motion nodes with the motion at rate (0 start, 1 end).
Pose PoseAt(clDrawObject& object, clDrawMotion& motion, float rate) {
    motion.setFrameByRate(rate);
    object.setMotion(&motion);
    object.effectMotion();
    Pose pose;
    for (clDrawNamedNode const& named : object.getMotionNodes()) {
        std::array<float, 16> matrix{};
        float const* const m = named.node->getMatrix()->data();
        std::copy(m, m + 16, matrix.begin());
        pose.push_back(matrix);
    }
    return pose;
}

bool Differ(float const* a, float const* b) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-3f) {
            return true;
        }
    }
    return false;
}

bool Moved(Pose const& a, Pose const& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (Differ(a[i].data(), b[i].data())) {
            return true;
        }
    }
    return false;
}

constexpr float RATES[] = {0.25f, 0.5f, 0.75f, 1.0f};

// The generator's model steps (models, motions and the textures they name), written once per test
// program: the motions need none of the pictures. Empty when a step failed.
std::string ModelTreeRoot() {
    static std::unique_ptr<TempDir> const dir = [] {
        auto made = std::make_unique<TempDir>();
        nsDataGen::stContext const context{made->path(), GAME_ASSET_DIR};
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name.rfind("model", 0) == 0 && !step.run(context)) {
                return std::unique_ptr<TempDir>();
            }
        }
        return made;
    }();
    return dir ? dir->path() : std::string();
}

class SampleMotions : public nsDrawTest::clDrawLogicTest {
protected:
    void SetUp() override {
        clDrawLogicTest::SetUp();
        m_root = ModelTreeRoot();
        ASSERT_FALSE(m_root.empty()) << "the sample models could not be written";
    }
    std::string path(std::string const& relative) const { return m_root + "/" + relative; }

    std::string m_root;
};

TEST_F(SampleMotions, EveryNamedMotionBindsToItsModelAndMovesIt) {
    for (auto const& [model, motionPath] : MotionPairs()) {
        SCOPED_TRACE(motionPath);
        clDrawObject object(path(model).c_str(), true, false, false, COURSE_ID_NONE);
        if (!object.isLoaded()) {
            ADD_FAILURE() << "the model " << model << " does not load";
            continue;
        }
        clDrawMotion* const motion = object.createMotion(path(motionPath).c_str(), 0.0f, 0.0f);
        EXPECT_TRUE(motion->isLoaded()) << "the motion does not load";
        EXPECT_GE(motion->getTrackCount(), 1) << "no track names a motion node of " << model;
        Pose const start = PoseAt(object, *motion, 0.0f);
        bool moved = false;
        for (float const rate : RATES) {
            moved = moved || Moved(start, PoseAt(object, *motion, rate));
        }
        EXPECT_TRUE(moved) << "no node of " << model << " moves";
        object.destroyMotion(motion);
    }
}

// The effects of the start-up preload move with their motions: an effect of one mesh is drawn as a
// batch that follows the motion's track of that mesh's node, the others (the back-fire and the
// muffler's nitro flame, drawn as node models) move their nodes.
TEST_F(SampleMotions, PreloadedEffectMotionsMoveTheBatchOfTheirModel) {
    for (int i = 0; i < Preload::Wakeup::MOTION_FILE_COUNT; ++i) {
        std::string const motionPath = Preload::Wakeup::MOTION_FILES[i];
        SCOPED_TRACE(motionPath);
        std::string const model = nsDataGen::ModelOfMotion(motionPath);
        clDrawPrimitives batch(path(model).c_str(), false, true);
        if (batch.isFailed()) {
            bool const nodeModel = model == clCarAfterFire::SHIFT_FIRE_MODEL || model == clCarAfterFire::NITRO_FIRE_MODEL;
            EXPECT_TRUE(nodeModel) << model << " is drawn as a batch and must be one mesh";
            clDrawObject object(path(model).c_str(), true, false, false, COURSE_ID_NONE);
            ASSERT_TRUE(object.isLoaded()) << "the model " << model << " does not load";
            clDrawMotion* const motion = object.createMotion(path(motionPath).c_str(), 0.0f, 0.0f);
            Pose const start = PoseAt(object, *motion, 0.0f);
            bool moved = false;
            for (float const rate : RATES) moved = moved || Moved(start, PoseAt(object, *motion, rate));
            EXPECT_TRUE(moved) << "no node of the node model " << model << " moves";
            object.destroyMotion(motion);
            continue;
        }
        clDrawMotion* const motion = batch.createMotion(path(motionPath).c_str(), 0.0f, 0.0f);
        motion->setFrameByRate(0.0f);
        batch.setupMotion(motion);
        clMatrix44f const start = batch.getMatrix();
        bool moved = false;
        for (float const rate : RATES) {
            motion->setFrameByRate(rate);
            batch.setupMotion(motion);
            moved = moved || Differ(start.data(), batch.getMatrix().data());
        }
        EXPECT_TRUE(moved);
        batch.destroyMotion(motion);
    }
}

// The animated scenery finds its sound, smoke and gondola nodes by name and follows them where
// the motion carries them.
TEST_F(SampleMotions, SceneryNodesThatTheCourseLooksUpTravelWithTheMotion) {
    struct stCase {
        char const* model;
        char const* motion;
        char const* node;
        bool afterLastDot;  // looked up by the name after the last '.'
    };
    std::string const sf = "data/model/stage/sanfrancisco_other/";
    std::string const london = "data/model/stage/london_other/";
    std::vector<stCase> const cases = {
        {"san_trainA.bin", "san_trainA_m.bin", "trainA", false},
        {"san_trainB.bin", "san_trainB_m.bin", "trainB1", false},
        {"san_trainB.bin", "san_trainB_m.bin", "trainB2", false},
        {"san_trainC.bin", "san_trainC_m.bin", "trainC", false},
        {"A_1.bin", "A_1_m.bin", "emitterA1", true},
        {"B_4.bin", "B_4_m.bin", "emitterB4", true},
        {"lon_frame.bin", "lon_frame_m.bin", "g_1", true},
        {"lon_frame.bin", "lon_frame_m.bin", "g_20", true},
    };
    for (stCase const& c : cases) {
        std::string const directory = c.node[0] == 'g' ? london : sf;
        SCOPED_TRACE(directory + c.model + " " + c.node);
        clDrawObject object(path(directory + c.model).c_str(), true, false, false, COURSE_ID_NONE);
        clDrawNode const* const node = c.afterLastDot ? object.getNamedNode2(c.node) : object.getNamedNode(c.node);
        ASSERT_NE(node, nullptr);
        clDrawMotion* const motion = object.createMotion(path(directory + c.motion).c_str(), 0.0f, 0.0f);
        std::vector<clVector3f> positions;
        for (float const rate : {0.0f, 0.5f}) {
            PoseAt(object, *motion, rate);
            clVector3f position;
            node->getModelPosition(&position);
            positions.push_back(position);
        }
        float const dx = positions[1].x - positions[0].x;
        float const dy = positions[1].y - positions[0].y;
        float const dz = positions[1].z - positions[0].z;
        EXPECT_GT(dx * dx + dy * dy + dz * dz, 1.0f);
        object.destroyMotion(motion);
    }
}

// The model a motion plays on is named by the motion's name without "_m" (or "m") and, for the
// airship's later laps, "_rev" taken away.
TEST(SampleMotionPairs, AMotionPlaysOnTheModelOfItsName) {
    struct stCase {
        char const* motion;
        char const* model;
    };
    stCase const cases[] = {
        {"data/model/stage/chicago_other/chi_train_m.bin", "data/model/stage/chicago_other/chi_train.bin"},
        {"data/model/stage/london_other/hikosen_N60_rev_m.bin", "data/model/stage/london_other/hikosen_N60.bin"},
        {"data/model/effect/ffw/ef_ffw_obj01m.bin", "data/model/effect/ffw/ef_ffw_obj01.bin"},
        {"data/model/menu/billboard/DressupPart_wing/ef_wing_smoke_set_m.bin",
         "data/model/menu/billboard/DressupPart_wing/ef_wing_smoke_set.bin"},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(nsDataGen::ModelOfMotion(c.motion), c.model);
    }
}

}  // namespace
