// The material set-up of one level of detail of a car display on the generated sample cars and
// wheels: the merged paint in place of the base texture, the stage's specular, the chosen wheel's
// textures, opaque tyres; and the guards that narrow the material mask and the shader flag.
#include "effects/clDisp.h"
#include "toolkit/BuildPaths.h"

#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "datagen/DataGenerator.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/CarMaterial.h"
#include "effects/clCarData.h"
#include "effects/clMaterialMask.h"
#include "effects/clMaterialMaskWithShader.h"
#include "system/clAppSystem.h"
#include "toolkit/ModelWriter.h"

#include "support/GLTestWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using nsCarMaterial::enTextureKind;

// Both directories are relative and end in a slash: file names are appended directly, and they
// resolve only because SetUp makes the generated tree the working directory.
constexpr char const* FGT = "data/model/car/for_fgt/";
constexpr char const* TE37 = "data/model/wheel/te37/";

// The generated cars and wheels, written once for the program.
std::string const& VehicleTree() {
    // The directory must be declared before the flag, since the generating lambda writes into it.
    // Both are function statics, so every test shares one tree until the program ends, and a test
    // that alters a file has to put it back.
    static TempDir const dir;
    static bool const written = [] {
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // first vehicle step that fails ends the run, and that result is kept, so later calls
            // do not try again.
            if (step.name.rfind("vehicle_", 0) == 0 && !step.run(nsDataGen::stContext{dir.path(), GAME_ASSET_DIR})) {
                return false;
            }
        }
        return true;
    }();
    // The function returns a reference, so the value for failure needs static lifetime as well.
    // SetUp takes an empty path to mean that generation failed.
    static std::string const none;
    return written ? dir.path() : none;
}

clCarConstructParam Car(int wheel, int stage) {
    clCarConstructParam param;
    param.SetCarId(4);
    param.SetColorId(3);
    param.SetWheelId(wheel);
    // Stage 0 stands for no stage chosen: the parameter is left unset, and clCarData then gives no
    // specular name.
    if (stage > 0) {
        param.SetStageId(stage);
    }
    return param;
}

std::unique_ptr<clDrawObject> Load(std::string const& path) {
    auto object = std::make_unique<clDrawObject>(path.c_str(), false, true, false, COURSE_ID_NONE);
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one. A
    // failed load is reported with its path, and the object is handed back all the same.
    EXPECT_TRUE(object->isLoaded()) << path;
    return object;
}

// The key of a material's texture of a kind, "-" for none.
std::string Key(clDrawMaterial const* material, clDrawMaterial::enTextureSlot kind) {
    int const slot = material->textureSlot[kind];
    // The slot is range-checked before it indexes the shared texture table, and the reference
    // count must be positive so that a name left in a released slot is not taken for a held
    // texture. A slot of -1 gives "-".
    return slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT && mm_control_texture[slot].refCount > 0
               ? mm_control_texture[slot].name
               : "-";
}

int Count(char const* key) {
    // A key that is not in the table counts as 0, so a texture given back by its last holder can
    // be compared like any other.
    int const slot = mmFindTexture(key);
    return slot >= 0 ? mm_control_texture[slot].refCount : 0;
}

class CarMaterials : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        ASSERT_FALSE(VehicleTree().empty());
        // The working directory changes before any manager is created or model loaded, because the
        // paths used from here on are relative to the tree.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(VehicleTree());
        clAppSystem::create();
        // The pointer is not kept here or for the object manager below: TearDown destroys both
        // through their static destroyInstance.
        new clConfig();
        mmCreateTextureControler();
        new clCSVObjectManager(64);
        glGenTextures(1, &m_merged);
    }
    // Models and displays are locals of the test bodies, so they have already gone when this runs
    // and can give their textures back while the texture controller still exists. The old working
    // directory returns last, before the base class closes down.
    void TearDown() override {
        glDeleteTextures(1, &m_merged);
        clCSVObjectManager::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        clAppSystem::destroy();
        m_cwd.reset();
        GLTest::TearDown();
    }

    // The name is only generated and never given an image, as the tests compare its number and
    // draw nothing with it.
    GLuint m_merged = 0;  // stands for a merged buffer's texture
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};

// A body of three materials: two paints on the base texture with the base specular as specular
// and reflection, and a see-through trim that writes no depth.
std::string TwoPaintBody() {
    nsToolkit::stModelDesc model;
    model.textures = {"fgt_body01_col_01.dds", "fgt_body01_spe.dds", "fgt_body02_col.dds"};
    nsToolkit::stMaterialDesc paint;
    // The entries index the texture list above, with -1 for none. Both paints therefore use entry
    // 0 as diffuse and entry 1 twice, as specular and as reflection, while the trim's diffuse is
    // entry 2.
    paint.textures = {0, 1, 1, 2, -1, -1};
    nsToolkit::stMaterialDesc trim;
    trim.textures = {2, -1, -1, -1, -1, -1};
    // Starts at 0 so that the set-up's change to 1 can be seen.
    trim.depthWrite = 0;
    model.materials = {paint, paint, trim};
    nsToolkit::stNodeDesc node;
    node.name = "body";
    for (int m = 0; m < 3; ++m) {
        node.meshes.push_back(nsToolkit::MakeCubeMesh(1.0f + m, m));
    }
    model.topNodes.push_back(node);
    return nsToolkit::WriteModel(model);
}

TEST_F(CarMaterials, TwoBodyMaterialsOnTheBaseTextureDrawTheMergedPaintAndTakeTheStageSpecular) {
    std::string const path = std::string(FGT) + "two_paint.bin";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path, std::ios::binary) << TwoPaintBody();
    // Another holder of the base texture, so that its count is seen to fall.
    int const held = mmAcquireTexture((std::string(FGT) + "fgt_body01_col_01.dds").c_str(), "fgt_body01_col_01.dds", GL_REPEAT);
    clDisp disp(0, Load(path), nullptr, nullptr);
    ASSERT_EQ(disp.GetBody()->getMaterialCount(), 3);
    // Two paints and the extra holder make 3. After the set-up only the extra holder remains,
    // which leaves 1.
    EXPECT_EQ(Count("fgt_body01_col_01.dds"), 3);
    clCarData const data(Car(1, 2), false);
    disp.InitializeMaterial(data, false, m_merged, 0);
    EXPECT_EQ(Count("fgt_body01_col_01.dds"), 1) << "both paints gave the base texture back";
    for (int m = 0; m < 2; ++m) {
        clDrawMaterial const* const paint = disp.GetBody()->getMaterial(m);
        // The merged texture does not come from the texture table, so the slot is -1 and only the
        // GL name is set. Key would give "-" here, which is why the name is compared directly.
        EXPECT_EQ(paint->textureSlot[clDrawMaterial::SLOT_DIFFUSE], -1) << m;
        EXPECT_EQ(paint->textureName[clDrawMaterial::NAME_DIFFUSE], m_merged) << m;
        EXPECT_EQ(Key(paint, clDrawMaterial::SLOT_SPECULAR), "fgt_stage_spe_lon.dds") << m;
        EXPECT_EQ(Key(paint, clDrawMaterial::SLOT_REFLECTION), "fgt_stage_spe_lon.dds") << m;
        EXPECT_NE(paint->textureName[clDrawMaterial::NAME_SPECULAR], 0u) << m;
    }
    clDrawMaterial const* const trim = disp.GetBody()->getMaterial(2);
    EXPECT_EQ(Key(trim, clDrawMaterial::SLOT_DIFFUSE), "fgt_body02_col.dds");
    EXPECT_EQ(trim->depthWrite, 1) << "every body material writes depth";
    EXPECT_EQ(Count("fgt_body01_spe.dds"), 0);
    // Two paints each hold it as specular and as reflection, 2 x 2 = 4. The base specular lost the
    // same four references.
    EXPECT_EQ(Count("fgt_stage_spe_lon.dds"), 4);

    // A second set-up passes over the materials already set up.
    disp.InitializeMaterial(data, false, m_merged, 0);
    // Acquiring again without giving back would raise the count to 8.
    EXPECT_EQ(Count("fgt_stage_spe_lon.dds"), 4);
    EXPECT_EQ(disp.GetBody()->getMaterial(0)->textureName[clDrawMaterial::NAME_DIFFUSE], m_merged);
    mmReleaseTexture(held);
}

TEST_F(CarMaterials, TheStageDecidesTheBodySpecularAndAFailedLoadBindsNoTexture) {
    // Chicago's specular cannot be loaded.
    boost::filesystem::rename(std::string(FGT) + "fgt_stage_spe_chi.dds", std::string(FGT) + "hidden.dds");
    struct stCase {
        int stage;
        char const* key;
        bool named;
        bool bound;
    };
    // Stage 0 keeps the model's own specular and stage 2 replaces it. Stage 1 ends with neither
    // slot nor GL name, so a failed load does not fall back to the base specular.
    stCase const cases[] = {{0, "fgt_body01_spe.dds", true, true},
                            {2, "fgt_stage_spe_lon.dds", true, true},
                            {1, "-", false, false}};
    for (stCase const& c : cases) {
        // Each case loads a fresh body, because a set-up passes over materials that an earlier one
        // has already changed.
        clDisp disp(0, Load(std::string(FGT) + "normal.bin"), nullptr, nullptr);
        clCarData const data(Car(1, c.stage), false);
        // Stage 1 has a name too: clCarData only names the texture, and the failure comes when it
        // is loaded.
        EXPECT_EQ(data.GetSpecularTexName() != nullptr, c.stage != 0);
        disp.InitializeMaterial(data, false, m_merged, 0);
        clDrawMaterial const* const paint = disp.GetBody()->getMaterial(0);
        EXPECT_EQ(Key(paint, clDrawMaterial::SLOT_SPECULAR), c.key) << c.stage;
        EXPECT_EQ(paint->textureSlot[clDrawMaterial::SLOT_SPECULAR] >= 0, c.named) << c.stage;
        EXPECT_EQ(paint->textureName[clDrawMaterial::NAME_SPECULAR] != 0, c.bound) << c.stage;
        EXPECT_EQ(paint->textureName[clDrawMaterial::NAME_DIFFUSE], m_merged);
    }
    boost::filesystem::rename(std::string(FGT) + "hidden.dds", std::string(FGT) + "fgt_stage_spe_chi.dds");
}

// Blending, alpha testing and a lost diffuse GL name, so that the set-up is seen to change them.
void Spoil(clDrawObject* model) {
    // A null model is accepted, since some cases have no tyre or no wheel.
    for (int m = 0; model != nullptr && m < model->getMaterialCount(); ++m) {
        clDrawMaterial* const material = model->getMaterial(m);
        material->blend = 1;
        material->blendSrc = GL_SRC_ALPHA;
        material->blendDst = GL_ONE_MINUS_SRC_ALPHA;
        material->alphaTest = 1;
        // Only the GL name is cleared and the slot is kept, so the material can still be found by
        // its key. A name other than 0 after the set-up then shows that the texture was taken
        // again.
        material->textureName[clDrawMaterial::NAME_DIFFUSE] = 0;
    }
}

bool Opaque(clDrawObject const* model) {
    // Looks at the first material only and needs a model that is not null. The values are the
    // opposite of those Spoil sets, so true means the set-up reached this material.
    clDrawMaterial const* const material = model->getMaterial(0);
    return material->blend == 0 && material->blendSrc == GL_ONE && material->blendDst == GL_ZERO &&
           material->alphaTest == 0;
}

TEST_F(CarMaterials, TyresAndWheelsTakeTheChosenWheelByLevel) {
    struct stCase {
        char const* what;
        int wheel;
        int level;
        char const* tireModel;   // in the car's directory, or null
        char const* wheelModel;  // in te37's directory, or null
        bool merged;             // the wheel merge texture is given
        bool tireOpaque;
        bool tireSwapped;        // the tyre's low-detail picture taken again
        // May be null only in a row without a wheel model, because the check below builds a
        // std::string from it whenever there is a wheel.
        char const* wheelKey;    // "merged" when it draws the merge texture
        bool wheelOpaque;
    };
    // Together the rows show that tyres and wheels become opaque at levels 0 and 1 but not at 2,
    // that the tyre picture is taken again only for the standard wheel at level 0, and that the
    // merge is drawn only at level 2 when one is given. The last row shows that a wheel whose
    // colour texture already has the wanted name is still made opaque.
    stCase const cases[] = {
        {"standard wheel, level 0", 1, 0, "TIRE_H_ROOT.bin", nullptr, false, true, true, nullptr, false},
        {"standard wheel, level 1", 1, 1, "TIRE_M_ROOT.bin", nullptr, false, true, false, nullptr, false},
        {"standard wheel, level 2", 1, 2, "TIRE_L_ROOT.bin", nullptr, true, false, false, nullptr, false},
        {"fitted wheel, high names", 5, 0, "TIRE_H_ROOT.bin", "te37_high.bin", true, true, false, "te37_col2.dds", true},
        {"fitted wheel, level 1", 5, 1, "TIRE_M_ROOT.bin", "te37_mid.bin", true, true, false, "te37_col2.dds", true},
        {"high names match nothing", 5, 0, "TIRE_H_ROOT.bin", "te37_low.bin", false, true, false, "te37_tire_col2.dds", true},
        {"level 2 draws the merge", 5, 2, nullptr, "te37_low.bin", true, false, false, "merged", false},
        {"level 2 without a merge", 5, 2, nullptr, "te37_low.bin", false, false, false, "te37_tire_col2.dds", false},
        {"the colour path holds the base name", 4, 0, "TIRE_H_ROOT.bin", "te37_high.bin", false, true, false, "te37_col1.dds", true},
    };
    for (stCase const& c : cases) {
        std::unique_ptr<clDrawObject> tire = c.tireModel ? Load(std::string(FGT) + c.tireModel) : nullptr;
        std::unique_ptr<clDrawObject> wheel = c.wheelModel ? Load(std::string(TE37) + c.wheelModel) : nullptr;
        // The models are spoilt before they move into the display, which owns them afterwards;
        // from then on they are reached through GetTire and GetWheel.
        Spoil(tire.get());
        Spoil(wheel.get());
        clDisp disp(c.level, nullptr, std::move(tire), std::move(wheel));
        clCarData const data(Car(c.wheel, 2), false);
        disp.InitializeMaterial(data, false, m_merged, c.merged ? m_merged : 0);
        if (clDrawObject const* const t = disp.GetTire()) {
            EXPECT_EQ(Opaque(t), c.tireOpaque) << c.what;
            EXPECT_EQ(t->getMaterial(0)->textureName[clDrawMaterial::NAME_DIFFUSE] != 0, c.tireSwapped) << c.what;
            // The key is the same whether or not the picture was taken again, so only the GL name
            // above tells the two apart.
            EXPECT_EQ(Key(t->getMaterial(0), clDrawMaterial::SLOT_DIFFUSE), "fgt_tire_low_col.dds") << c.what;
        }
        if (clDrawObject const* const w = disp.GetWheel()) {
            clDrawMaterial const* const material = w->getMaterial(0);
            if (std::string(c.wheelKey) == "merged") {
                EXPECT_EQ(material->textureSlot[clDrawMaterial::SLOT_DIFFUSE], -1) << c.what;
                EXPECT_EQ(material->textureName[clDrawMaterial::NAME_DIFFUSE], m_merged) << c.what;
            } else {
                EXPECT_EQ(Key(material, clDrawMaterial::SLOT_DIFFUSE), c.wheelKey) << c.what;
            }
            EXPECT_EQ(Opaque(w), c.wheelOpaque) << c.what;
            EXPECT_EQ(Key(material, clDrawMaterial::SLOT_SPECULAR), "te37_tire_spe.dds") << c.what;
        }
    }
}

TEST_F(CarMaterials, SearchAndSwapsFollowTheKeysOfTheMaterialsInOrder) {
    std::string const path = std::string(FGT) + "two_paint.bin";
    std::ofstream(path, std::ios::binary) << TwoPaintBody();
    std::unique_ptr<clDrawObject> body = Load(path);
    clDrawMaterial* const first = body->getMaterial(0);
    clDrawMaterial* const second = body->getMaterial(1);
    using nsCarMaterial::GetTexFunc;
    EXPECT_EQ(SearchMaterial(body.get(), "fgt_body01_col_01.dds", GetTexFunc, nullptr), first);
    // The last argument is the material to continue after, and null starts at the beginning.
    // Passing each result back in walks through all matches until null: first, second, none.
    EXPECT_EQ(SearchMaterial(body.get(), "fgt_body01_col_01.dds", GetTexFunc, first), second);
    EXPECT_EQ(SearchMaterial(body.get(), "fgt_body01_col_01.dds", GetTexFunc, second), nullptr);
    EXPECT_EQ(SearchMaterial(body.get(), "fgt_body01_spe.dds", nsCarMaterial::GetSpcTexFunc, nullptr), first);
    EXPECT_EQ(SearchMaterial(body.get(), "fgt_body01_spe.dds", nsCarMaterial::GetRefTexFunc, first), second);
    EXPECT_EQ(SearchMaterial(body.get(), "FGT_body01_col_01.dds", GetTexFunc, nullptr), nullptr) << "exact keys";
    EXPECT_EQ(SearchMaterial(body.get(), nullptr, GetTexFunc, nullptr), nullptr);
    EXPECT_EQ(SearchMaterial(nullptr, "fgt_body01_col_01.dds", GetTexFunc, nullptr), nullptr);

    // A path holding the name is skipped unless the swap is told to go on anyway.
    std::string const self = std::string(FGT) + "fgt_body02_col.dds";
    EXPECT_EQ(nsCarMaterial::SwapTexture(body.get(), nsCarMaterial::KIND_DIFFUSE, "fgt_body02_col.dds", self.c_str()), 0);
    // The result is 1 although the paints also hold this texture in their fourth entry: a diffuse
    // swap looks at diffuse slots alone, and only the trim has it there.
    EXPECT_EQ(nsCarMaterial::SwapTexture(body.get(), nsCarMaterial::KIND_DIFFUSE, "fgt_body02_col.dds", self.c_str(), true), 1);
    std::string const other = std::string(FGT) + "fgt_body03_col.dds";
    EXPECT_EQ(nsCarMaterial::SwapTexture(body.get(), nsCarMaterial::KIND_DIFFUSE, "fgt_body01_col_01.dds", other.c_str()), 2);
    EXPECT_EQ(Key(second, clDrawMaterial::SLOT_DIFFUSE), "fgt_body03_col.dds");
    EXPECT_EQ(Count("fgt_body03_col.dds"), 2);
    EXPECT_EQ(Count("fgt_body01_col_01.dds"), 0);
    std::string const missing = std::string(FGT) + "missing.dds";
    // The result counts the materials that matched, not the loads that succeeded, so it is 2 even
    // for a missing file. The old texture is given back all the same, and its count falls from 2
    // to 0.
    EXPECT_EQ(nsCarMaterial::SwapTexture(body.get(), nsCarMaterial::KIND_DIFFUSE, "fgt_body03_col.dds", missing.c_str()), 2);
    EXPECT_EQ(first->textureSlot[clDrawMaterial::SLOT_DIFFUSE], -1);
    EXPECT_EQ(first->textureName[clDrawMaterial::NAME_DIFFUSE], 0u) << "a failed acquire binds no texture";
    EXPECT_EQ(Count("fgt_body03_col.dds"), 0);
}

TEST_F(CarMaterials, TheGuardsRestoreMaskAndShaderFlagAlsoWhenADrawThrows) {
    // Both setters return the previous value, which is kept for the end of the test because mask
    // and flag are global. Starting from all bits set and a true flag makes any narrowing visible.
    std::uint32_t const mask = SetMaterialMask(0xFFFFFFFFu);
    bool const shader = SetUseShaderFlag(true);
    struct stCase {
        bool withShader;
        bool throws;
    };
    stCase const cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (stCase const& c : cases) {
        try {
            if (c.withShader) {
                // The guard needs a name: an unnamed temporary would be destroyed at the end of
                // its own statement and restore the mask before the checks. This mask clears bits
                // 10 to 12, the one for the plain guard bits 11 and 12.
                clMaterialMaskWithShader const guard(0xFFFFE3FFu, false);
                EXPECT_EQ(GetMaterialMask(), 0xFFFFE3FFu);
                EXPECT_FALSE(GetUseShaderFlag());
                if (c.throws) {
                    throw std::runtime_error("draw failed");
                }
            } else {
                clMaterialMask const guard(0xFFFFE7FFu);
                EXPECT_EQ(GetMaterialMask(), 0xFFFFE7FFu);
                if (c.throws) {
                    throw std::runtime_error("draw failed");
                }
            }
        } catch (std::runtime_error const&) {
            // Unwinding has already destroyed the guard when the handler runs, so the checks below
            // hold for both ways out of the block. They also show that the plain mask guard leaves
            // the shader flag true.
            EXPECT_TRUE(c.throws);
        }
        EXPECT_EQ(GetMaterialMask(), 0xFFFFFFFFu) << c.withShader << c.throws;
        EXPECT_TRUE(GetUseShaderFlag()) << c.withShader << c.throws;
    }
    // Hands the global state back as it was found, for the tests that run later in the same
    // program.
    SetMaterialMask(mask);
    SetUseShaderFlag(shader);
}

}  // namespace
