// The manager's drawing, recorded without a window: the blink rule, the view test at its edges,
// the roles of a batch's entries, and one bind of each used batch per frame.
#include "break_object/clBOManager.h"

#include "break_object/clBO_Base.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawPrimitives.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clLightControl.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLCallRecorder.h"
#include "toolkit/ModelWriter.h"

#include "break_object/BreakObjectFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace nsBreakObjectTest;

// Real batches are built from small box models written to disk, one frame is drawn, and the
// recorded GL calls are counted. Build must run after SetUp has written the models, since the
// manager is created there and looks for its batches. Draws and BufferBinds each clear the
// recorder and draw a frame of their own, so their counts do not add up across calls. The tests
// steer the result by changing an object's life, matrix or flags directly between frames, without
// calling Update.
constexpr int CONE = 9;
constexpr int BARRICADE = 13;
constexpr int BARRICADE_BREAK_MODEL = 41;

// Writes a model with a single cube mesh, so one drawn object makes exactly one draw call and the
// counts below can be read as numbers of objects. The temporary stream closes at the end of its
// statement, which puts the bytes on disk before anything loads them.
void WriteBox(std::string const& path) {
    nsToolkit::stModelDesc model;
    model.materials.resize(1);
    nsToolkit::stNodeDesc node;
    node.name = "box";
    node.meshes.push_back(nsToolkit::MakeCubeMesh(HALF, 0));
    model.topNodes.push_back(node);
    std::string const bytes = nsToolkit::WriteModel(model);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class BOManagerDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directories come first because an output stream does not create them, and the write
        // would fail without a message.
        std::filesystem::create_directories("data/model/effect/destroy_object");
        std::filesystem::create_directories("data/model/effect/break_object_after");
        WriteBox("data/model/effect/destroy_object/bo_cone_sankaku.bin");
        WriteBox("data/model/effect/destroy_object/bo_fence01.bin");
        WriteBox("data/model/effect/break_object_after/bo_fence01_break.bin");
        clConfig* const config = new clConfig();
        config->USE_DRAW_SHADER = false;  // no programs without a window
        mmCreateTextureControler();
        new clLightControl();
        new clDrawManager();
        new clRenderState();
        new clMatrixStack();
    }
    void TearDown() override {
        // The manager goes first, while the singletons it draws with still exist. They then follow
        // in the reverse of the order in which SetUp made them.
        m_manager.reset();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
    }
    // Objects placed ahead of a camera at the origin looking down -z (the view matrix identity).
    void Build(std::vector<stEditorObjectInfo> const& records) {
        // The records must be in place before the manager is constructed, since it makes its
        // objects from them then.
        clObjectWorld::Place(records);
        m_manager = std::make_unique<clBOManager>();
        clObjectWorld::SetOwnCar(0, 500.0f, 0.0f, 0.0f);
    }
    // Counts indexed and plain draw calls together, so the result does not depend on which of the
    // two a batch uses.
    int Draws() {
        m_recorder->clear();
        m_manager->Draw(nullptr);
        return m_recorder->count("glDrawElements") + m_recorder->count("glDrawArrays");
    }
    // How often each vertex buffer was bound for drawing in one frame.
    std::map<std::string, int> BufferBinds() {
        // The full text of a call is the key, so each buffer gets its own count. Calls for another
        // target and those that unbind with buffer 0 are left out.
        m_recorder->clear();
        m_manager->Draw(nullptr);
        std::map<std::string, int> binds;
        for (std::string const& call : m_recorder->named("glBindBuffer")) {
            if (call.find("(34962, 0)") == std::string::npos && call.find("34962") != std::string::npos) ++binds[call];
        }
        return binds;
    }

    clObjectWorld m_world;
    ScopedGLCallRecorder m_recorder;
    std::unique_ptr<clBOManager> m_manager;
};

// The cone has not been hit here, so the life count alone decides the blinking. At 31 it is drawn,
// at 30 skipped, at 29 drawn again, and at 0 it is gone.
TEST_F(BOManagerDrawTest, AFlyingObjectBlinksInItsLastThirtyFramesAndVanishesAtZero) {
    Build({Record(CONE, 0.0f, -50.0f)});
    ASSERT_NE(m_manager->GetBatch(CONE), nullptr);
    clBO_Base& cone = *m_manager->GetObject(0);
    struct stCase {
        int life;
        int draws;
    } const cases[] = {{60, 1}, {31, 1}, {30, 0}, {29, 1}, {0, 0}};
    for (stCase const& c : cases) {
        cone.lifeCount = c.life;
        EXPECT_EQ(Draws(), c.draws) << "life " << c.life;
    }
}

TEST_F(BOManagerDrawTest, ObjectsAreDrawnInsideThreeThousandUnitsAndTheForwardCone) {
    Build({Record(CONE, 0.0f, -50.0f)});
    clBO_Base& cone = *m_manager->GetObject(0);
    // Writes only the translation part of the world matrix, which lets one cone stand in for many
    // positions.
    auto const at = [&cone](float x, float y, float z) {
        cone.worldMatrix[12] = x;
        cone.worldMatrix[13] = y;
        cone.worldMatrix[14] = z;
        return &cone;
    };
    clVector3f const origin;
    // The axis points backwards out of the view, so an object ahead gives a negative dot product.
    // At (-3, 9.539392, 0) the length is 10 and the product -0.3, which still passes, while x =
    // -2.99 gives about -0.299 and fails.
    clVector3f const alongX(1.0f, 0.0f, 0.0f);
    clVector3f const alongZ(0.0f, 0.0f, 1.0f);
    // 9.539392 makes the direction's dot product with the x axis exactly -0.3 in float.
    EXPECT_TRUE(clBOManager::PassesViewTest(*at(-3.0f, 9.539392f, 0.0f), origin, alongX)) << "exactly -0.3";
    EXPECT_FALSE(clBOManager::PassesViewTest(*at(-2.99f, 9.539392f, 0.0f), origin, alongX));
    EXPECT_FALSE(clBOManager::PassesViewTest(*at(0.0f, 0.0f, -3000.0f), origin, alongZ)) << "exactly 3000 away";
    EXPECT_TRUE(clBOManager::PassesViewTest(*at(0.0f, 0.0f, -2999.0f), origin, alongZ));
    // The object is about 4545 units away in space but only 2900 over the ground, and the ground
    // distance is what counts. Its height does enter the direction, where the product is about
    // -0.64.
    EXPECT_TRUE(clBOManager::PassesViewTest(*at(0.0f, 3500.0f, -2900.0f), origin, alongZ)) << "height is not distance";
    EXPECT_FALSE(clBOManager::PassesViewTest(*at(0.0f, 0.0f, 0.0f), origin, alongZ)) << "at the camera";
    EXPECT_FALSE(clBOManager::PassesViewTest(*at(0.0f, 0.0f, 50.0f), origin, alongZ)) << "behind";
    at(0.0f, 0.0f, 50.0f);
    EXPECT_EQ(Draws(), 0) << "Draw applies the test with the view's camera";
}

TEST_F(BOManagerDrawTest, ABrokenObjectIsDrawnWithItsBreakModelAndEachUsedBatchIsBoundOncePerFrame) {
    Build({Record(CONE, 0.0f, -50.0f), Record(CONE, 5.0f, -60.0f), Record(BARRICADE, -5.0f, -70.0f),
           Record(BARRICADE, 8.0f, -80.0f), Record(CONE, 0.0f, 80.0f)});
    // The break model has its batch from the start, although no object uses it until one is
    // broken.
    ASSERT_NE(m_manager->GetBatch(BARRICADE_BREAK_MODEL), nullptr);
    EXPECT_TRUE(m_manager->GetIndividualList().empty());
    std::map<std::string, int> const binds = BufferBinds();
    // Five objects share two buffers: three cones in one batch and two barricades in the other.
    EXPECT_EQ(binds.size(), 2u) << "the cone and the barricade batch; the break model is not used yet";
    for (auto const& [call, count] : binds) EXPECT_EQ(count, 1) << call;
    EXPECT_EQ(Draws(), 4) << "the cone behind the camera is not drawn";
    clBO_Base& barricade = *m_manager->GetObject(2);
    // The flags are set by hand, so no blow moves the barricade out of the view. The other
    // barricade stays intact, which keeps its batch in use and brings the buffers to three.
    barricade.flags |= clBO_Base::FLAG_HIT | clBO_Base::FLAG_BROKEN_MODEL;
    std::map<std::string, int> const broken = BufferBinds();
    EXPECT_EQ(broken.size(), 3u);
    for (auto const& [call, count] : broken) EXPECT_EQ(count, 1) << call;
    EXPECT_EQ(Draws(), 4) << "one barricade now drawn with its break model";
}

}  // namespace
