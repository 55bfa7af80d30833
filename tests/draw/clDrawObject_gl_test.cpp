/*
 * Draws small generated models into a GL window and compares chosen pixels with colours worked out
 * by hand. A test writes its model, texture or motion file through the environment, loads the
 * model with Place, draws it and reads the window back. The fixture is parameterised, so each
 * picture must come out the same from the fixed-function state and from the permutation programs.
 * ExpectCleanState checks after a draw that no material, program or pushed state is left behind.
 * Where a test draws a second, separate picture it clears the window first, or the old pixels
 * would still be there.
 */
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMeshAnim.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/GLTestWindow.h"
#include "toolkit/DdsWriter.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using nsDrawTest::clDrawEnvironment;
using nsDrawTest::MakeNode;
using nsDrawTest::MakeQuadMesh;
using nsToolkit::stMaterialDesc;
using nsToolkit::stModelDesc;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

stRGBA const RED{255, 0, 0, 255};
stRGBA const GREEN{0, 255, 0, 255};
stRGBA const BLUE{0, 0, 255, 255};
stRGBA const BLACK{0, 0, 0, 255};

void KeepPicture(RgbaImage const& image, std::string const& name) {
    // Pictures are written only when GL_TEST_PICTURES names a directory; with the variable unset
    // the tests leave no images behind.
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

stRGBA PixelAt(int x, int y, std::string const& name) {
    // The whole window is read although one pixel is returned, because the full picture is what
    // gets saved. Two calls with the same name write the same file twice.
    RgbaImage const image = ReadPixels(0, 0, W, H);
    KeepPicture(image, name);
    return image.at(x, y);
}

// A model of one quad of half size 1 in its only node; the quad's vertices have the given colour.
stModelDesc QuadModel(stMaterialDesc const& material, std::array<float, 4> colour) {
    stModelDesc model;
    model.materials = {material};
    nsToolkit::stNodeDesc node = MakeNode("quad");
    node.meshes.push_back(MakeQuadMesh(1.0f, 0, colour));
    // The corners lie about 1.41 from the centre (the square root of 2), so a radius of 2 encloses
    // the whole quad.
    node.boundRadius = 2.0f;
    model.topNodes = {node};
    return model;
}

// Draws the pictures with the fixed-function state (false) or the permutation programs (true).
class clDrawObjectPicture : public GLTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GLTest::SetUp();
        clDrawEnvironment::stOptions options;
        // The parameter sets both options together, so the program variant also writes the shaders
        // it draws with.
        options.drawShader = GetParam();
        options.writeShaders = GetParam();
        m_environment = std::make_unique<clDrawEnvironment>(options);
        m_environment->setupView(W, H);
    }
    void TearDown() override {
        // The environment was built after GLTest::SetUp, so it goes before GLTest::TearDown.
        // Objects a test holds in local variables are already gone by then, since the test body
        // has ended.
        m_environment.reset();
        GLTest::TearDown();
    }

    // An object placed at (x, y, z) in front of the camera.
    std::unique_ptr<clDrawObject> Place(std::string const& path, float x, float y, float z, bool animated = false) {
        auto object = std::make_unique<clDrawObject>(path.c_str(), animated, false, false, COURSE_ID_NONE);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // A failed load is therefore reported here, but the test carries on with the object.
        EXPECT_TRUE(object->isLoaded()) << path;
        clMatrix44f& matrix = *object->getMatrix();
        // Elements 12 to 14 are the translation of a column-major matrix. The write goes straight
        // into the object's own matrix, and a negative z lies ahead of the camera.
        matrix[12] = x;
        matrix[13] = y;
        matrix[14] = z;
        return object;
    }

    // The suffix keeps the two variants of a test from overwriting each other's pictures.
    std::string Name(std::string const& base) const { return base + (GetParam() ? "_shader" : "_fixed"); }

    // Asks both sides: the manager must have forgotten its material and program, GL itself must
    // have no program in use, and each push of render state must have been matched by a pop.
    void ExpectCleanState() const {
        clDrawManager const& manager = *clDrawManager::getInstance();
        EXPECT_EQ(manager.getCurrentMaterial(), nullptr);
        EXPECT_EQ(manager.getCurrentProgram(), nullptr);
        EXPECT_EQ(GetGLUseProgram(), 0u);
        EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
    }

    std::unique_ptr<clDrawEnvironment> m_environment;
};

TEST_P(clDrawObjectPicture, UnlitMeshesShowTheirVertexColourAndLitOnesTheLight) {
    std::string const path = m_environment->writeModel("red.mdl", QuadModel(stMaterialDesc{}, {1, 0, 0, 1}));
    auto object = Place(path, 0, 0, -5);

    clDrawEnvironment::UseLighting(false);
    object->draw(true, true);
    ExpectCleanState();
    EXPECT_TRUE(PixelNear(PixelAt(W / 2, H / 2, Name("unlit")), RED, 2));
    EXPECT_TRUE(PixelNear(PixelAt(4, 4, Name("unlit")), BLACK, 0)) << "the quad does not cover the corner";

    // Light at 60 degrees from the normal: 0.2 of scene ambient plus half the diffuse light.
    ClearWindow();
    // The direction's z part is 0.5, the cosine of 60 degrees, and the quad faces the camera along
    // z, so half of the diffuse light arrives.
    clDrawEnvironment::UseLighting(true, {0.0f, 0.8660254f, 0.5f});
    object->draw(true, true);
    ExpectCleanState();
    // 0.2 + 0.5 = 0.7, and 0.7 x 255 = 178.5. All three channels are equal although the vertices
    // are red: with lighting on, the vertex colour does not show.
    EXPECT_TRUE(PixelNear(PixelAt(W / 2, H / 2, Name("lit")), stRGBA{178, 178, 178, 255}, 3));
}

TEST_P(clDrawObjectPicture, ADiffuseTextureIsLaidAcrossTheMesh) {
    nsToolkit::stImage image;
    image.width = image.height = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Columns 0 to 3 are green and 4 to 7 blue, so a mirrored or shifted mapping would
            // swap or move the halves.
            bool const left = x < 4;
            image.rgba.insert(image.rgba.end(), {0, static_cast<uint8_t>(left ? 255 : 0),
                                                 static_cast<uint8_t>(left ? 0 : 255), 255});
        }
    }
    nsDrawTest::WriteBytes(m_environment->file("halves.dds"),
                           nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false));
    stMaterialDesc material;
    // An index into model.textures, which is filled below with the one file name.
    material.textures[0] = 0;
    // White vertices leave the texture's colours unchanged when the two are multiplied.
    stModelDesc model = QuadModel(material, {1, 1, 1, 1});
    model.textures = {"halves.dds"};
    std::string const path = m_environment->writeModel("textured.mdl", model);
    auto object = Place(path, 0, 0, -5);
    // GL never gives a texture the name 0, so 0 means that nothing was loaded. The test stops
    // here, as the pixel checks would then say nothing about the mapping.
    ASSERT_NE(object->getMaterial(0)->textureName[clDrawMaterial::NAME_DIFFUSE], 0u);

    clDrawEnvironment::UseLighting(false);
    object->draw(true, true);
    ExpectCleanState();
    // The quad spans about 44 pixels around the centre: a quarter in from each side.
    EXPECT_TRUE(PixelNear(PixelAt(W / 2 - 11, H / 2, Name("textured")), GREEN, 2));
    // 11 pixels is half of the 22 from the centre to the edge, so each sample falls in the middle
    // of its colour, away from the seam where filtering could mix the two.
    EXPECT_TRUE(PixelNear(PixelAt(W / 2 + 11, H / 2, Name("textured")), BLUE, 2));
}

TEST_P(clDrawObjectPicture, TheQueueDrawsATranslucentMeshAfterTheOpaqueOneBehindIt) {
    stMaterialDesc glass;
    glass.flags = 0x1;
    glass.blendOn = 1;
    glass.blendSrc = GL_SRC_ALPHA;
    glass.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    // The glass leaves the depth buffer alone, so it cannot hide what is drawn behind it later.
    glass.depthWrite = 0;
    std::string const front = m_environment->writeModel("glass.mdl", QuadModel(glass, {0, 0, 1, 0.5f}));
    std::string const back = m_environment->writeModel("wall.mdl", QuadModel(stMaterialDesc{}, {1, 0, 0, 1}));
    auto glassObject = Place(front, 0, 0, -5);
    auto wallObject = Place(back, 0, 0, -6);

    clDrawEnvironment::UseLighting(false);
    clDrawManager& manager = *clDrawManager::getInstance();
    // Starting from an empty queue makes the count of 1 below stand for this glass alone.
    manager.clrAlphaMesh();
    glassObject->draw(true, true);  // drawn first, but only queued
    EXPECT_EQ(manager.getAlphaMeshCount(), 1);
    wallObject->draw(true, true);
    EXPECT_TRUE(PixelNear(PixelAt(W / 2, H / 2, Name("queued")), RED, 2)) << "the glass waits in the queue";
    // Blends blue at alpha 0.5 over the red wall: 0.5 x 255 = 127.5 in both the red and the blue
    // channel, hence 128 with a small tolerance.
    manager.drawAlphaMesh();
    EXPECT_EQ(manager.getAlphaMeshCount(), 0);
    ExpectCleanState();
    EXPECT_TRUE(PixelNear(PixelAt(W / 2, H / 2, Name("translucent")), stRGBA{128, 0, 128, 255}, 3));
}

TEST_P(clDrawObjectPicture, ASkinnedModelFollowsItsMotionFromFrameToFrame) {
    stModelDesc model;
    model.materials = {stMaterialDesc{}};
    nsToolkit::stNodeDesc body = MakeNode("body");
    nsToolkit::stNodeDesc arm = MakeNode("arm");
    arm.motionNamed = true;
    nsToolkit::stMeshDesc skin = MakeQuadMesh(0.5f, 0, {0, 1, 0, 1});
    skin.boneCount = 1;
    skin.boneMask = 0x1;
    // One weight for each of the quad's four vertices, as the mesh has a single bone; 1.0 ties
    // them to it fully.
    skin.weights.assign(4, 1.0f);
    body.meshes.push_back(skin);
    body.motionNamed = true;
    arm.meshes.push_back(MakeQuadMesh(0.5f, 0, {1, 0, 0, 1}));
    // push_back stores a copy, so the arm has to be complete by now; a later change to the local
    // variable would not reach the model.
    body.children.push_back(arm);
    model.topNodes = {body};
    model.bones = {{"body", "arm", 0}};
    std::string const path = m_environment->writeModel("skinned.mdl", model);

    nsToolkit::stMotionDesc motion;
    motion.firstFrame = 0;
    motion.lastFrame = 30;
    motion.framesPerSecond = 60;
    nsToolkit::stTrackDesc track;
    track.name = "arm";
    // The floats are pairs of frame and value: x goes from -2 at frame 0 to 2 at frame 30, while y
    // has a single key and stays at 1.5.
    track.channels[6].push_back({1, {0.0f, -2.0f, 30.0f, 2.0f}});  // translation x
    track.channels[7].push_back({1, {0.0f, 1.5f}});                // translation y
    motion.tracks = {track};
    std::string const motionPath = m_environment->writeMotion("swing.mtn", motion);

    auto object = Place(path, 0, 0, -6, true);
    // The test owns the motion and lends the object a raw pointer. Being declared after the
    // object, the motion is destroyed first.
    std::unique_ptr<clDrawMotion, void (*)(clDrawMotion*)> player(object->createMotion(motionPath.c_str(), 0, 0),
                                                                    [](clDrawMotion* m) { delete m; });
    ASSERT_EQ(player->getTrackCount(), 1);
    clDrawEnvironment::UseLighting(false);

    // At 6 units a unit spans about 18.5 pixels: the arm sits 2 units to the left (frame 0) or
    // to the right (frame 30) of the body and 1.5 units above it; the body stays in the middle.
    int const armLeft = W / 2 - 37;
    int const armRight = W / 2 + 37;
    // 1.5 x 18.5 is 27.75, cut to 27. The arm's quad reaches about 9 pixels either way from its
    // centre, so the lost fraction does not matter. Rows count upwards from the bottom of the
    // window.
    int const armY = H / 2 + 27;
    object->setMotion(player.get());
    // setMotion hands over the motion and effectMotion puts its pose on the nodes, so both come
    // before the draw.
    object->effectMotion();
    object->draw(true, true);
    ExpectCleanState();
    RgbaImage const first = ReadPixels(0, 0, W, H);
    KeepPicture(first, Name("skinned_frame0"));
    EXPECT_TRUE(PixelNear(first.at(W / 2, H / 2), GREEN, 2));
    EXPECT_TRUE(PixelNear(first.at(armLeft, armY), RED, 2));
    EXPECT_TRUE(PixelNear(first.at(armRight, armY), BLACK, 0));

    // Only the player moves to frame 30 here; the object takes the new pose through the two calls
    // that follow.
    player->setFrameToEnd();
    object->setMotion(player.get());
    object->effectMotion();
    // Without this the arm of frame 0 would still be on the left, where black is expected below.
    ClearWindow();
    object->draw(true, true);
    RgbaImage const last = ReadPixels(0, 0, W, H);
    KeepPicture(last, Name("skinned_frame30"));
    EXPECT_TRUE(PixelNear(last.at(W / 2, H / 2), GREEN, 2));
    EXPECT_TRUE(PixelNear(last.at(armLeft, armY), BLACK, 0));
    EXPECT_TRUE(PixelNear(last.at(armRight, armY), RED, 2));

    // The skinned mesh of the body received the arm's skinning matrix: the bind pose is the
    // identity, so the matrix is the arm's model matrix.
    auto const* skinned = dynamic_cast<clDrawMeshAnim const*>(object->getNamedNode("body")->getMesh(0));
    // The cast gives null if the body's mesh was not loaded as an animated one, and the checks
    // below would then dereference it.
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->getBoneCount(), 1);
    EXPECT_NEAR(skinned->getPalette(0)[12], 2.0f, 1e-5);
    EXPECT_NEAR(skinned->getPalette(0)[13], 1.5f, 1e-5);
}

// Bool() supplies false and true, so each TEST_P above runs once as Fixed and once as Shader.
INSTANTIATE_TEST_SUITE_P(FixedAndShader, clDrawObjectPicture, ::testing::Bool(),
                         [](::testing::TestParamInfo<bool> const& info) { return info.param ? "Shader" : "Fixed"; });

}  // namespace
