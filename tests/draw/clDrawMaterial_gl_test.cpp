/*
 * Builds materials with real textures in an OpenGL window and checks which textures they load,
 * which table slots they share, and how a texture's format changes the way they are drawn. A test
 * writes DDS files into the environment's folder, builds a model that names them, and reads the
 * slots, texture names and feature bits of the finished materials. The files must exist before the
 * model is built, since the materials take their textures at that point. The slot table is global
 * and counts users, so objects have to be destroyed before the environment and the window.
 */
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"
#include "support/GLTestWindow.h"
#include "toolkit/DdsWriter.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using nsDrawTest::clDrawEnvironment;
using nsToolkit::enDDSFormat;
using nsToolkit::stMaterialDesc;

class clDrawMaterialTextures : public GLTest {
protected:
    // The window comes first because building textured materials needs a current OpenGL context.
    // TearDown runs the other way round: objects, environment, window.
    void SetUp() override {
        GLTest::SetUp();
        Start(true);
    }
    void TearDown() override {
        m_objects.clear();
        m_environment.reset();
        GLTest::TearDown();
    }
    // Starts over with the given shader switch; a test may call it again before it writes files.
    // The old environment is reset explicitly because a plain assignment would construct the new
    // one while the old one still exists.
    void Start(bool drawShader) {
        m_objects.clear();
        m_environment.reset();
        m_environment = std::make_unique<clDrawEnvironment>();
        // Materials read the switch when they are built; these tests need no programs.
        clConfig::getInstance()->USE_DRAW_SHADER = drawShader;
    }

    void WriteTexture(std::string const& relative, enDDSFormat format) {
        std::filesystem::create_directories(std::filesystem::path(m_environment->file(relative)).parent_path());
        nsDrawTest::WriteBytes(m_environment->file(relative),
                               nsToolkit::WriteDDS(format, nsToolkit::CheckerImage(8, 8, 2), false));
    }

    // Textures in a material are indices into the given list, with -1 for none. The returned
    // reference stays valid while further objects are built, since the vector holds pointers, and
    // ends when the object is popped or cleared.
    clDrawObject& Build(std::string const& relative, std::vector<stMaterialDesc> const& materials,
                        std::vector<std::string> const& textures) {
        nsToolkit::stModelDesc model;
        model.materials = materials;
        model.textures = textures;
        std::filesystem::create_directories(std::filesystem::path(m_environment->file(relative)).parent_path());
        std::string const path = m_environment->writeModel(relative, model);
        m_objects.push_back(std::make_unique<clDrawObject>(path.c_str(), false, false, false, COURSE_ID_NONE));
        return *m_objects.back();
    }

    // A slot of -1 means no texture and counts as no users, which also keeps it from indexing the
    // table.
    static int Users(int slot) { return slot >= 0 ? mm_control_texture[slot].refCount : 0; }

    std::unique_ptr<clDrawEnvironment> m_environment;
    std::vector<std::unique_ptr<clDrawObject>> m_objects;
};

// Alpha-tested only for its cut-outs: with a DXT1 texture (no blended alpha) the material is drawn
// opaque, keeping the fully opaque pixels; with DXT5 it stays in the translucent queue.
TEST_F(clDrawMaterialTextures, CutOutsOnTexturesWithoutBlendedAlphaAreDrawnOpaque) {
    WriteTexture("cut.dds", enDDSFormat::DXT1);
    WriteTexture("soft.dds", enDDSFormat::DXT5);
    // Both materials ask for alpha test and blending without depth writes. They differ only in the
    // texture, so its format alone decides the outcome.
    stMaterialDesc cutOut;
    cutOut.alphaTestOn = 1;
    cutOut.depthWrite = 0;
    cutOut.blendOn = 1;
    cutOut.textures[0] = 0;
    stMaterialDesc soft = cutOut;
    soft.textures[0] = 1;
    clDrawObject& object = Build("leaves.mdl", {cutOut, soft}, {"cut.dds", "soft.dds"});

    clDrawMaterial const& opaque = *object.getMaterial(0);
    EXPECT_FALSE(opaque.isTranslucent());
    EXPECT_EQ(opaque.alphaFunc, static_cast<GLenum>(GL_GREATER));
    // Compared bit by bit. The value is about 0.99608, the float nearest to 254/255, so with
    // GL_GREATER an 8-bit alpha of 255 passes and 254 fails.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &opaque.alphaRef, sizeof bits);
    EXPECT_EQ(bits, 0x3F7EFEFFu);
    EXPECT_EQ(opaque.depthWrite, 1);
    EXPECT_EQ(opaque.blend, 0) << "a blend byte of exactly 1 is switched off";
    EXPECT_NE(opaque.textureName[clDrawMaterial::NAME_DIFFUSE], 0u);
    EXPECT_EQ(opaque.featureBits & clDrawMaterial::FEATURE_DIFFUSE, clDrawMaterial::FEATURE_DIFFUSE);

    EXPECT_TRUE(object.getMaterial(1)->isTranslucent());
    EXPECT_EQ(object.getMaterial(1)->alphaFunc, static_cast<GLenum>(GL_GREATER)) << "the record's";
}

// The slot is found by file name without the folder: a/paint.dds and b/paint.dds end up in one
// slot with two users.
TEST_F(clDrawMaterialTextures, ModelsShareASlotForTexturesOfOneFileName) {
    WriteTexture("a/paint.dds", enDDSFormat::RGBA8);
    WriteTexture("b/paint.dds", enDDSFormat::RGBA8);
    stMaterialDesc material;
    material.textures[0] = 0;
    clDrawObject& first = Build("a/car.mdl", {material}, {"paint.dds"});
    clDrawObject& second = Build("b/car.mdl", {material}, {"paint.dds"});
    int const slot = first.getMaterial(0)->textureSlot[clDrawMaterial::SLOT_DIFFUSE];
    ASSERT_GE(slot, 0);
    EXPECT_EQ(second.getMaterial(0)->textureSlot[clDrawMaterial::SLOT_DIFFUSE], slot);
    EXPECT_EQ(Users(slot), 2);
    m_objects.pop_back();
    EXPECT_EQ(Users(slot), 1) << "the material released its user";
}

TEST_F(clDrawMaterialTextures, WithoutDrawShadersOnlyTheDiffuseTextureIsLoaded) {
    // Repeats the start with shaders off, because the switch must be set before the material is
    // built.
    Start(false);
    for (char const* name : {"d.dds", "s.dds", "r.dds", "e.dds", "n.dds"}) {
        WriteTexture(name, enDDSFormat::RGBA8);
    }
    stMaterialDesc material;
    material.textures = {0, 1, 2, 3, 4, -1};
    clDrawObject& object = Build("full.mdl", {material}, {"d.dds", "s.dds", "r.dds", "e.dds", "n.dds"});
    clDrawMaterial const& m = *object.getMaterial(0);
    EXPECT_GE(m.textureSlot[clDrawMaterial::SLOT_DIFFUSE], 0);
    for (int slot = clDrawMaterial::SLOT_SPECULAR; slot < clDrawMaterial::SLOT_COUNT; ++slot) {
        EXPECT_EQ(m.textureSlot[slot], -1) << slot;
    }
    EXPECT_EQ(mmFindTexture("s.dds"), -1);
    // Copied before the objects are cleared, since the material that m refers to is destroyed with
    // them.
    int const diffuse = m.textureSlot[clDrawMaterial::SLOT_DIFFUSE];
    m_objects.clear();
    EXPECT_EQ(Users(diffuse), 0);
}

TEST_F(clDrawMaterialTextures, WithDrawShadersEveryTextureIsLoadedInItsPlace) {
    for (char const* name : {"d.dds", "s.dds", "r.dds", "n.dds", "c.dds"}) {
        WriteTexture(name, enDDSFormat::RGBA8);
    }
    // The environment texture is a cube map of six faces, so the full material must report the
    // cube bit in addition to the environment bit.
    nsToolkit::stDDSImages cube;
    cube.cubeMap = true;
    for (int face = 0; face < 6; ++face) {
        cube.faces.push_back({nsToolkit::GradientImage(4, 4)});
    }
    nsDrawTest::WriteBytes(m_environment->file("e.dds"), nsToolkit::WriteDDS(enDDSFormat::RGBA8, cube));
    stMaterialDesc full;
    full.textures = {0, 1, 2, 3, 4, 5};
    // Has a reflection map but no environment map, and a colour map but no normal map. The first
    // combination drops the reflection; the second lets the colour map in, which the full
    // material's normal map keeps out.
    stMaterialDesc reflectionOnly;
    reflectionOnly.textures = {-1, -1, 2, -1, -1, 5};
    stMaterialDesc unlit = full;
    unlit.lit = 0;
    clDrawObject& object =
        Build("full.mdl", {full, reflectionOnly, unlit}, {"d.dds", "s.dds", "r.dds", "e.dds", "n.dds", "c.dds"});

    clDrawMaterial const& m = *object.getMaterial(0);
    EXPECT_EQ(m.featureBits, clDrawMaterial::FEATURE_DIFFUSE | clDrawMaterial::FEATURE_SPECULAR_MAP |
                                 clDrawMaterial::FEATURE_REFLECTION | clDrawMaterial::FEATURE_ENVIRONMENT |
                                 clDrawMaterial::FEATURE_ENVIRONMENT_CUBE | clDrawMaterial::FEATURE_NORMAL_MAP);
    EXPECT_EQ(m.textureSlot[clDrawMaterial::SLOT_COLOR_MAP], -1) << "a normal map keeps the colour map out";
    EXPECT_NE(m.textureName[clDrawMaterial::NAME_NORMAL_OR_COLOR], 0u);

    clDrawMaterial const& r = *object.getMaterial(1);
    EXPECT_EQ(r.textureSlot[clDrawMaterial::SLOT_REFLECTION], -1) << "no reflection without an environment";
    EXPECT_EQ(r.featureBits, clDrawMaterial::FEATURE_COLOR_MAP);

    EXPECT_EQ(object.getMaterial(2)->textureSlot[clDrawMaterial::SLOT_SPECULAR], -1) << "unlit: no specular";
}

// A full texture table gives no slot: the material keeps texture name 0, so setup binds no texture
// (rather than the name 0xFFFFFFFF, which OpenGL would refuse).
TEST_F(clDrawMaterialTextures, AFullTextureTableLeavesTheMaterialWithoutATexture) {
    WriteTexture("late.dds", enDDSFormat::RGBA8);
    // Occupies the slots with users and names that differ from late.dds, so that neither a free
    // slot nor a shared one can be found.
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        mm_control_texture[i].refCount = 1;
        std::snprintf(mm_control_texture[i].name, clMMTEXCTRL::NAME_SIZE, "busy%d.dds", i);
    }
    stMaterialDesc material;
    material.textures[0] = 0;
    clDrawObject& object = Build("late.mdl", {material}, {"late.dds"});
    clDrawMaterial& m = *object.getMaterial(0);
    EXPECT_EQ(m.textureSlot[clDrawMaterial::SLOT_DIFFUSE], -1);
    EXPECT_EQ(m.textureName[clDrawMaterial::NAME_DIFFUSE], 0u);
    // The diffuse flag stays set although there is no texture, so the setup below still goes
    // through the diffuse unit and must bind 0 there.
    EXPECT_NE(m.flags & clDrawMaterial::FLAG_DIFFUSE, 0u);

    m.setup(1.0f, 0, true);
    clRenderState::getInstance()->Setup();
    EXPECT_EQ(clRenderState::getInstance()->GetTextureState().unit[0].bind_id, 0u);
    clDrawManager::getInstance()->cancelCurrentMaterial();
    // The table outlives the test, so the invented users are removed again. The material holds
    // slot -1 and has nothing of its own to release.
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        mm_control_texture[i].refCount = 0;
    }
}

}  // namespace
