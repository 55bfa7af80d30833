/*
 * Exercises the draw manager: which feature masks have a program, when fog changes reach OpenGL,
 * how translucent meshes are queued and drawn later, and how the road reflection matrix follows
 * camera and sun. The queue tests load a translucent quad, queue it by a draw or directly, change
 * the scene's state, and then expect drawAlphaMesh to use the state of the queuing and hand the
 * scene's own back. Manager, lights, render state and matrix stack are singletons, so tests act on
 * them directly and read back their state or the recorded OpenGL calls.
 */
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMesh.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;

// Counts the accepted masks over the whole range, then samples both answers. The samples show bits
// that depend on others: 0x0002 is refused alone but accepted in 0x0003, 0x0040 is refused but
// 0x00C0 accepted, and 0x0800 is refused but 0x0880 accepted. A negative mask is answered with
// false as well.
TEST(clDrawManagerMasks, TwoHundredFortyMasksHavePrograms) {
    int count = 0;
    for (int mask = 0; mask < clDrawManager::MASK_COUNT; ++mask) {
        count += clDrawManager::IsProgramMask(mask) ? 1 : 0;
    }
    EXPECT_EQ(count, 240);
    for (int const mask : {0x0000, 0x0001, 0x0003, 0x0010, 0x0080, 0x00C0, 0x0880, 0x0400, 0x1000, 0x1CB3}) {
        EXPECT_TRUE(clDrawManager::IsProgramMask(mask)) << std::hex << mask;
    }
    for (int const mask : {0x0002, 0x0004, 0x0006, 0x0008, 0x0040, 0x0800, 0x0100, 0x0200, 0x0300, -1, 0x2000}) {
        EXPECT_FALSE(clDrawManager::IsProgramMask(mask)) << std::hex << mask;
    }
}

// Meshes enter the queue by pointer, so a test keeps the object returned by Glass() alive until
// the queue has been drawn or cleared.
class clDrawManagerTest : public nsDrawTest::clDrawLogicTest {
protected:
    // An object of one translucent quad in front of a 60-degree view.
    std::unique_ptr<clDrawObject> Glass() {
        nsToolkit::stModelDesc model;
        nsToolkit::stMaterialDesc glass;
        glass.flags = 0x1;
        glass.blendOn = 1;
        model.materials = {glass};
        nsToolkit::stNodeDesc node = MakeNode("glass");
        node.meshes.push_back(MakeQuadMesh(0.5f, 0));
        model.topNodes = {node};
        std::string const path = m_environment->writeModel("glass.mdl", model);
        // Element 14 is the z translation of a column-major matrix: -10 puts the quad ten units in
        // front of a camera that looks down negative z.
        auto object = std::make_unique<clDrawObject>(path.c_str(), false, false, false, COURSE_ID_NONE);
        (*object->getMatrix())[14] = -10.0f;
        m_environment->setupView(128, 128);
        return object;
    }

    // Requires a loaded object with a top node that carries a mesh. The object keeps ownership of
    // the mesh.
    static clDrawMesh* FirstMesh(clDrawObject& object) { return object.getTopNode(0)->getMesh(0); }
};

// With the shader switch off, findProgram answers null instead of building a program on demand, so
// its callers have to expect null.
TEST_F(clDrawManagerTest, WithoutDrawShadersNoProgramIsBuilt) {
    EXPECT_EQ(clDrawManager::getInstance()->getProgramCount(), 0);
    EXPECT_EQ(clDrawManager::getInstance()->findProgram(0x13), nullptr);
}

TEST_F(clDrawManagerTest, FogChangesReachOpenGLOnlyUnderFogControl) {
    clDrawManager& manager = *clDrawManager::getInstance();
    EXPECT_FALSE(manager.isFog());
    EXPECT_FALSE(manager.isFogControl());
    struct stCase {
        bool control;
        bool fog;
        char const* call;  // null: nothing is sent
    };
    // The cases run in order on one manager. Without fog control setFog only records the value,
    // which isFog still returns. The last case repeats the one before it and must send glDisable
    // again: an unchanged value is not filtered out.
    for (stCase const c : {stCase{false, true, nullptr}, stCase{false, false, nullptr}, stCase{true, true, "glEnable"},
                           stCase{true, false, "glDisable"}, stCase{true, false, "glDisable"}}) {
        manager.setFogControl(c.control);
        // Cleared after setFogControl, so that only what setFog sends is compared.
        m_recorder->clear();
        manager.setFog(c.fog);
        EXPECT_EQ(manager.isFog(), c.fog);
        if (c.call == nullptr) {
            EXPECT_TRUE(m_recorder->calls().empty());
        } else {
            EXPECT_EQ(m_recorder->calls(), std::vector<std::string>{GLCall(c.call, GL_FOG)});
        }
    }
}

TEST_F(clDrawManagerTest, TheQueueRefusesTheMeshPastItsSizeVisibly) {
    auto glass = Glass();
    clDrawManager& manager = *clDrawManager::getInstance();
    clDrawMesh* const mesh = FirstMesh(*glass);
    clMatrix44f inFront = clMatrix44f::Identity();
    inFront[14] = -10.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_MODEL, inFront);  // the model-view each entry keeps
    testing::internal::CaptureStderr();
    // Two more than fit: 1026 are offered, 1024 stay queued and 2 are counted as dropped.
    for (int i = 0; i < clDrawManager::ALPHA_MESH_MAX + 2; ++i) {
        manager.addAlphaMesh(mesh, clVector3f(), 1.0f, GetMaterialMask());
    }
    std::string const firstPass = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.getAlphaMeshCount(), 1024);
    EXPECT_EQ(manager.getDroppedAlphaMeshCount(), 2);
    EXPECT_NE(firstPass.find("translucent queue is full"), std::string::npos) << firstPass;
    // Searches for a second "full" behind the first one. Finding none proves that two dropped
    // meshes gave a single report.
    EXPECT_EQ(firstPass.find("full", firstPass.find("full") + 1), std::string::npos) << "one line per pass";

    m_recorder->clear();
    manager.drawAlphaMesh();
    EXPECT_EQ(drawCalls(), 1024) << "the queued ones are drawn";
    EXPECT_EQ(manager.getAlphaMeshCount(), 0);

    testing::internal::CaptureStderr();
    // Drawing emptied the queue and armed the report again, but the dropped count runs on: one
    // mesh too many in this pass makes 2 + 1 = 3.
    for (int i = 0; i < clDrawManager::ALPHA_MESH_MAX + 1; ++i) {
        manager.addAlphaMesh(mesh, clVector3f(), 1.0f, GetMaterialMask());
    }
    EXPECT_NE(testing::internal::GetCapturedStderr(), "") << "a new pass reports again";
    EXPECT_EQ(manager.getDroppedAlphaMeshCount(), 3);
    manager.clrAlphaMesh();
    EXPECT_EQ(manager.getAlphaMeshCount(), 0);
}

TEST_F(clDrawManagerTest, AQueuedMeshIsDrawnWithItsOwnLightSet) {
    auto glass = Glass();
    // Set 1 gets a coloured light 0 with lighting on, set 2 only light 1 with lighting off. The
    // two differ in every value checked below, so a mix-up of the sets shows.
    clLightControl& lights = *clLightControl::getInstance();
    clLight coloured;
    coloured.diffuse[0] = 0.25f;
    coloured.diffuse[1] = 0.5f;
    coloured.diffuse[2] = 0.75f;
    lights.setLight(1, 0, coloured);
    lights.setEnable(1, 0, true);
    lights.setLighting(1, true);
    lights.setEnable(2, 1, true);  // set 2 lights with light 1 only, switch off

    clDrawManager& manager = *clDrawManager::getInstance();
    lights.setCurrentSet(1);
    // A translucent mesh is not drawn here but queued, and the entry remembers that set 1 was
    // current.
    glass->draw(true, true);
    ASSERT_EQ(manager.getAlphaMeshCount(), 1);
    lights.setCurrentSet(2);  // the scene moves on to another set

    m_recorder->clear();
    manager.drawAlphaMesh();
    bool sentSetOne = false;
    for (std::string const& call : m_recorder->named("glLightfv")) {
        sentSetOne = sentSetOne || call.find("[0.25 0.5 0.75 1]") != std::string::npos;
    }
    EXPECT_TRUE(sentSetOne) << "the mesh was lit by set 1";
    EXPECT_EQ(drawCalls(), 1);

    EXPECT_EQ(lights.getCurrentSet(), 2) << "the scene's set is current again";
    // The render state must match set 2 again, not just the set number: light 0 is off with its
    // diffuse cleared, and light 1 is on.
    stLightState const& after = clRenderState::getInstance()->GetLightState();
    EXPECT_EQ(after.light[0].enable, 0);
    EXPECT_EQ(after.light[0].ambient[0], 1.0f) << "disabled light 0";
    EXPECT_EQ(after.light[0].diffuse[0], 0.0f);
    EXPECT_EQ(after.light[1].enable, 1);
    EXPECT_EQ(after.b.is_lighting, 0) << "set 2's switch is off";
    EXPECT_EQ(manager.getCurrentMaterial(), nullptr);
}

// Each entry is drawn with the lighting it was queued under, also when the one before it
// switched lighting away from the scene's.
TEST_F(clDrawManagerTest, EntriesKeepTheirLightingAndTheSceneGetsItsMaskBack) {
    auto glass = Glass();
    clDrawManager& manager = *clDrawManager::getInstance();
    clRenderState& renderState = *clRenderState::getInstance();
    clMatrix44f inFront = clMatrix44f::Identity();
    inFront[14] = -10.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_MODEL, inFront);
    renderState.Setup();
    // One entry is queued with lighting off and one with lighting on. The scene is left with
    // lighting on, so the first entry has to switch it off and the second has to switch it back.
    // Both have the same model-view matrix and are expected in the order they were queued.
    renderState.SetLighting(false);
    manager.addAlphaMesh(FirstMesh(*glass), clVector3f(), 1.0f, 0x1234u);
    renderState.SetLighting(true);
    manager.addAlphaMesh(FirstMesh(*glass), clVector3f(), 1.0f, 0x1234u);
    std::uint32_t const mask = SetMaterialMask(0xFFFFu);

    m_recorder->clear();
    manager.drawAlphaMesh();
    std::string const lightingOff = GLCall("glDisable", GL_LIGHTING);
    std::string const lightingOn = GLCall("glEnable", GL_LIGHTING);
    std::vector<std::string> sequence;
    // Reduces the recording to lighting switches and draws. The arguments of glDrawElements are
    // cut away because only the order matters.
    for (std::string const& call : m_recorder->calls()) {
        if (call == lightingOff || call == lightingOn || call.rfind("glDrawElements", 0) == 0) {
            sequence.push_back(call.substr(0, call.find('(')) == "glDrawElements" ? "draw" : call);
        }
    }
    ASSERT_GE(sequence.size(), 4u);
    EXPECT_EQ(sequence[0], lightingOff);
    EXPECT_EQ(sequence[1], "draw");
    EXPECT_EQ(sequence[2], lightingOn);
    EXPECT_EQ(sequence[3], "draw");
    EXPECT_EQ(GetMaterialMask(), 0xFFFFu) << "the scene's mask is back";
    // The mask is global, so the value from before the test is put back for the tests that follow.
    SetMaterialMask(mask);
}

// One camera and sun position with the turn about y that the reflection matrix must then have, in
// degrees.
struct stReflectCase {
    char const* name;
    float cameraYaw;  // radians the camera is turned about y (its z axis in the world)
    clVector3f sun;
    bool singularView;
    float degrees;
};

class clRoadReflect : public nsDrawTest::clDrawLogicTest, public ::testing::WithParamInterface<stReflectCase> {};

TEST_P(clRoadReflect, TurnsWithTheCameraAgainstTheSun) {
    stReflectCase const& c = GetParam();
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    clMatrix44f view = clMatrix44f::Identity();
    if (c.singularView) {
        // A view without an inverse gives no camera axis. The matching case expects the same 90
        // degrees as a sun straight up.
        view = clMatrix44f();
    } else {
        // The view matrix is the inverse of the camera's world transform: a turn by -yaw.
        view[0] = std::cos(c.cameraYaw);
        view[2] = std::sin(c.cameraYaw);
        view[8] = -std::sin(c.cameraYaw);
        view[10] = std::cos(c.cameraYaw);
    }
    matrices.LoadMatrix(MATRIX_VIEW, view);
    clDrawManager& manager = *clDrawManager::getInstance();
    manager.setSunVector(c.sun);
    clMatrix44f const& m = *manager.getRoadReflectMatrix();
    double const radians = c.degrees * M_PI / 180.0;
    // The expected matrix is a plain turn about y. For -90 degrees, elements 0 and 10 are 0,
    // element 2 is -1 and element 8 is 1.
    EXPECT_NEAR(m[0], std::cos(radians), 1e-5);
    EXPECT_NEAR(m[2], std::sin(radians), 1e-5);
    EXPECT_NEAR(m[8], -std::sin(radians), 1e-5);
    EXPECT_NEAR(m[10], std::cos(radians), 1e-5);
    EXPECT_EQ(m[5], 1.0f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    EXPECT_EQ(m[12], 0.0f);
}

// The angle depends on the sun's horizontal direction relative to the camera's z axis; a height of
// 0.5 changes nothing. At yaw 0 the axis is (0, 0, 1), so a sun at z = 1 gives 180 degrees. At a
// yaw of 90 degrees the axis is (1, 0, 0), and a sun at x = 1 gives 180 again.
INSTANTIATE_TEST_SUITE_P(
    Cases, clRoadReflect,
    ::testing::Values(stReflectCase{"CameraAxisAlongTheSun", 0.0f, {0, 0.5f, 1}, false, 180.0f},
                      stReflectCase{"CameraAxisAgainstTheSun", 0.0f, {0, 0.5f, -1}, false, 0.0f},
                      stReflectCase{"SunStraightUp", 0.0f, {0, 1, 0}, false, 90.0f},
                      stReflectCase{"SingularView", 0.0f, {0, 0, 1}, true, 90.0f},
                      stReflectCase{"SunToTheLeft", 0.0f, {-1, 0, 0}, false, 90.0f},
                      stReflectCase{"SunToTheRight", 0.0f, {1, 0, 0}, false, -90.0f},
                      stReflectCase{"CameraTurnedToTheSun", static_cast<float>(M_PI / 2), {1, 0, 0}, false, 180.0f}),
    [](::testing::TestParamInfo<stReflectCase> const& info) { return std::string(info.param.name); });

}  // namespace
