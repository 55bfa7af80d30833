/*
 * Checks how materials turn their file records into flags and values, animate their texture
 * coordinates, and set up and restore the render state. Materials() writes the records into a
 * model and loads it, so the materials under test come through the normal loading path, without
 * textures. setup pushes render state and makes the material current in the manager; that state
 * stays until another material or alpha is set up, the manager cancels it, or the material is
 * destroyed. Because manager and render state are singletons, tests cancel the current material
 * before they end.
 */
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clDrawObject.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nsToolkit::stMaterialDesc;

// Owns the objects of a test. The references handed out by Materials() stay valid while more
// objects are added, because the vector stores pointers.
class clDrawMaterialTest : public nsDrawTest::clDrawLogicTest {
protected:
    // An object whose materials are the given records (no textures); its materials are the
    // materials under test.
    clDrawObject& Materials(std::vector<stMaterialDesc> const& materials, bool objectFlag = false,
                            enCourseId course = COURSE_ID_NONE) {
        nsToolkit::stModelDesc model;
        model.materials = materials;
        // The file name is numbered by the objects built so far (m0.mdl, m1.mdl), so a second call
        // in one test does not overwrite the first model.
        std::string const path = m_environment->writeModel("m" + std::to_string(m_objects.size()) + ".mdl", model);
        m_objects.push_back(std::make_unique<clDrawObject>(path.c_str(), false, objectFlag, false, course));
        return *m_objects.back();
    }

    std::vector<std::unique_ptr<clDrawObject>> m_objects;
};

// Four records in one object, loaded with the object flag, show separate rules. A shininess of 200
// is limited to 128, the largest that OpenGL accepts, and sets the specular feature, while the
// default record sets no feature bit.
TEST_F(clDrawMaterialTest, RecordsSetValuesFlagsAndFeatureBits) {
    stMaterialDesc shiny;
    shiny.shininess = 200.0f;
    shiny.cullFace = GL_FRONT;
    stMaterialDesc dull;
    stMaterialDesc cutOut;
    cutOut.alphaTestOn = 1;
    stMaterialDesc road;
    road.flags = 0x20 | 0x10;
    clDrawObject& object = Materials({shiny, dull, cutOut, road}, true);
    clDrawMaterial const& a = *object.getMaterial(0);
    EXPECT_FLOAT_EQ(a.shininess, 128.0f);
    EXPECT_EQ(a.featureBits, clDrawMaterial::FEATURE_SPECULAR);
    EXPECT_EQ(a.cullFace, static_cast<GLenum>(GL_FRONT));
    EXPECT_EQ(a.flags, clDrawMaterial::FLAG_OBJECT);
    EXPECT_EQ(object.getMaterial(1)->featureBits, 0);
    EXPECT_TRUE(object.getMaterial(2)->isTranslucent()) << "alpha test alone makes a material translucent";
    EXPECT_EQ(object.getMaterial(3)->flags, clDrawMaterial::FLAG_ROAD_REFLECTION | clDrawMaterial::FLAG_SHADOW_RECEIVER)
        << "a shadow receiver loses the object flag";
    for (int i = 0; i < clDrawMaterial::SLOT_COUNT; ++i) {
        EXPECT_EQ(a.textureSlot[i], -1);
    }

    // These records ask for no shadow themselves; the course makes them receivers. On course 1
    // that removes the object flag although it was passed, and course 2 adds the second shadow
    // flag.
    clDrawObject& course1 = Materials({dull}, true, COURSE_ID_1);
    EXPECT_EQ(course1.getMaterial(0)->flags, clDrawMaterial::FLAG_SHADOW_RECEIVER);
    clDrawObject& course2 = Materials({dull}, false, COURSE_ID_2);
    EXPECT_EQ(course2.getMaterial(0)->flags, clDrawMaterial::FLAG_SHADOW_RECEIVER | clDrawMaterial::FLAG_SHADOW_SECOND);
}

// A step of 0.25 in u makes four columns, so the fourth update returns u to 0 and moves v one row
// to -0.25. Six steps use the first row and half of the second; the sixth update is back at (0, 0)
// with the counter at 0.
TEST_F(clDrawMaterialTest, SpriteStepsWalkTheSheetRowByRowAndStartOver) {
    stMaterialDesc sheet;
    sheet.flags = 0x4;
    sheet.hasAnimation = true;
    sheet.stepCount = 6;
    sheet.uSpeed = 0.25f;
    sheet.vSpeed = 0.25f;
    sheet.stepRate = 1.0f;
    clDrawObject& object = Materials({sheet});
    // A record with animation data is built as the derived class, and the cast gives access to its
    // counters.
    auto* const material = dynamic_cast<clDrawMaterialEx*>(object.getMaterial(0));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->flags, clDrawMaterial::FLAG_ANIMATED | clDrawMaterial::FLAG_STEPS |
                                   clDrawMaterial::FLAG_TEXTURE_MATRIX);
    float const expected[][2] = {{0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {0, -0.25f}, {0.25f, -0.25f}, {0, 0}};
    for (auto const& uv : expected) {
        object.update();
        EXPECT_FLOAT_EQ(material->getU(), uv[0]);
        EXPECT_FLOAT_EQ(material->getV(), uv[1]);
    }
    EXPECT_EQ(material->stepCounter, 0);
}

TEST_F(clDrawMaterialTest, ScrollsWrapAndClearResetsThem) {
    // The second scroll moves with the u speed as well: three updates of 0.4 leave both at 0.2.
    // Offsets stay between 0 and 1 in either direction, and the tolerance allows for rounding in
    // the wrap.
    stMaterialDesc scroll;
    scroll.flags = 0x2 | 0x8;
    scroll.hasAnimation = true;
    scroll.uSpeed = 0.4f;
    scroll.vSpeed = -0.3f;
    clDrawObject& object = Materials({scroll, stMaterialDesc{}});
    auto* const material = dynamic_cast<clDrawMaterialEx*>(object.getMaterial(0));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(dynamic_cast<clDrawMaterialEx*>(object.getMaterial(1)), nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        object.update();
    }
    EXPECT_NEAR(material->getU(), 0.2f, 1e-6);  // 1.2 wrapped
    EXPECT_NEAR(material->getV(), 0.1f, 1e-6);  // -0.9 wrapped
    EXPECT_NEAR(material->secondScrollOffset, 0.2f, 1e-6);
    object.clearMaterialAnim();
    EXPECT_EQ(material->getU(), 0.0f);
    EXPECT_EQ(material->secondScrollOffset, 0.0f);
}

// The state work of setup runs only when the material or the alpha changes.
TEST_F(clDrawMaterialTest, SetupIsReusedForTheSameMaterialAndAlpha) {
    clDrawObject& object = Materials({stMaterialDesc{}, stMaterialDesc{}});
    clDrawMaterial& first = *object.getMaterial(0);
    clDrawMaterial& second = *object.getMaterial(1);
    clDrawManager& manager = *clDrawManager::getInstance();
    clRenderState& renderState = *clRenderState::getInstance();

    first.setup(1.0f, 0, true);
    // cancel(false) ends the draw but leaves the material current and its state pushed, which is
    // what allows the next setup to be skipped.
    first.cancel(false);
    EXPECT_EQ(renderState.GetPushDepth(), 1);
    EXPECT_EQ(manager.getCurrentMaterial(), &first);
    renderState.GetWriteState().cull_face = GL_FRONT_AND_BACK;  // a marker a new setup would overwrite
    first.setup(1.0f, 0, true);
    EXPECT_EQ(renderState.GetPushDepth(), 1);
    EXPECT_EQ(renderState.GetWriteState().cull_face, static_cast<GLenum>(GL_FRONT_AND_BACK)) << "no state work";

    // A new alpha undoes the old setup before pushing again, so the depth stays 1 and the marker
    // is gone. With alpha below 1 the material is blended although its own blend factors would
    // simply overwrite.
    first.setup(0.5f, 0, true);
    EXPECT_EQ(renderState.GetPushDepth(), 1) << "cancelled and set up again";
    EXPECT_EQ(renderState.GetWriteState().cull_face, static_cast<GLenum>(GL_BACK));
    EXPECT_EQ(manager.getCurrentAlpha(), 0.5f);
    stColorState const& colour = renderState.GetColorState();
    EXPECT_EQ(colour.b.is_color_blend, 1) << "GL_ONE, GL_ZERO fades with the source alpha";
    EXPECT_EQ(colour.blend_func_src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(colour.blend_func_dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    second.setup(0.5f, 0, false);
    EXPECT_EQ(manager.getCurrentMaterial(), &second);
    EXPECT_EQ(renderState.GetWriteState().shade_model, static_cast<GLenum>(GL_FLAT)) << "no vertex colours";
    // Cancelling through the manager, unlike cancel(false), pops the state: the depth returns to 0
    // and the blending of the faded material is off.
    manager.cancelCurrentMaterial();
    EXPECT_EQ(renderState.GetPushDepth(), 0);
    EXPECT_EQ(renderState.GetColorState().b.is_color_blend, 0);
}

TEST_F(clDrawMaterialTest, MirroredDrawingSwapsTheCulledFace) {
    clDrawObject& object = Materials({stMaterialDesc{}});
    clDrawManager& manager = *clDrawManager::getInstance();
    // A mirrored picture reverses the winding of the triangles, so the default GL_BACK must become
    // GL_FRONT or the visible sides would be culled. The flip belongs to the shared manager and is
    // switched back at the end.
    manager.setCullFlip(true);
    object.getMaterial(0)->setup(1.0f, 0, true);
    EXPECT_EQ(clRenderState::getInstance()->GetWriteState().cull_face, static_cast<GLenum>(GL_FRONT));
    EXPECT_EQ(clRenderState::getInstance()->GetWriteState().depth_func, static_cast<GLenum>(GL_LEQUAL));
    manager.cancelCurrentMaterial();
    manager.setCullFlip(false);
}

TEST_F(clDrawMaterialTest, AnUnlitMaterialSwitchesLightingOffUntilCancelled) {
    stMaterialDesc unlit;
    unlit.lit = 0;
    clDrawObject& object = Materials({unlit}, true);
    clDrawMaterial& material = *object.getMaterial(0);
    clRenderState& renderState = *clRenderState::getInstance();
    renderState.SetLighting(true);
    // Sets both lighting bits beforehand, so that the zero checked below proves setup clears them
    // and not merely that they were never set.
    material.featureBits |= clDrawMaterial::FEATURE_LIGHTING | clDrawMaterial::FEATURE_LIGHTING_OBJECT;
    material.setup(1.0f, 0, true);
    EXPECT_EQ(renderState.GetLightState().b.is_lighting, 0);
    EXPECT_NE(material.flags & clDrawMaterial::FLAG_LIGHTING_OFF, 0u);
    EXPECT_EQ(material.featureBits & 0x3, 0);
    // Cancelling does two things: it clears the flag that marks lighting as switched off, and it
    // pops the render state, which brings the scene's lighting back.
    clDrawManager::getInstance()->cancelCurrentMaterial();
    EXPECT_EQ(material.flags & clDrawMaterial::FLAG_LIGHTING_OFF, 0u);
    EXPECT_EQ(renderState.GetLightState().b.is_lighting, 1) << "restored by the pop";

    // The counterpart: with lighting on, a lit material of an object with the object flag gets
    // both bits from setup.
    stMaterialDesc lit;
    clDrawObject& other = Materials({lit}, true);
    other.getMaterial(0)->setup(1.0f, 0, true);
    EXPECT_EQ(other.getMaterial(0)->featureBits & 0x3, 0x3) << "lighting with the object flag";
    clDrawManager::getInstance()->cancelCurrentMaterial();
}

TEST_F(clDrawMaterialTest, TheMaterialMaskDecidesOnTheEnvironmentUnit) {
    clDrawObject& object = Materials({stMaterialDesc{}});
    clDrawMaterial& material = *object.getMaterial(0);
    // As if built with an environment texture: the fixed-function units sphere-map it on unit 1.
    material.flags |= clDrawMaterial::FLAG_ENVIRONMENT;
    material.textureName[clDrawMaterial::NAME_ENVIRONMENT] = 7;
    clRenderState& renderState = *clRenderState::getInstance();
    clDrawManager& manager = *clDrawManager::getInstance();

    material.setup(1.0f, 0, true);
    stTextureState::stUnit const unit1 = renderState.GetTextureState().unit[1];
    EXPECT_EQ(unit1.enable, 1);
    EXPECT_EQ(unit1.bind_id, 7u);
    EXPECT_EQ(unit1.gen_mode_s, static_cast<GLenum>(GL_SPHERE_MAP));
    EXPECT_EQ(unit1.tex_env, static_cast<GLenum>(GL_ADD));
    // Needed before the mask changes: a second setup with the same material and alpha would be
    // skipped and the new mask would have no effect.
    manager.cancelCurrentMaterial();
    EXPECT_EQ(renderState.GetTextureState().unit[1].enable, 0);

    // Takes only the environment bit out of the global mask. The material keeps its flag and
    // texture name, yet unit 1 must stay off. The previous mask is restored below for later tests.
    std::uint32_t const previous = SetMaterialMask(~clDrawMaterial::FLAG_ENVIRONMENT);
    material.setup(1.0f, 0, true);
    EXPECT_EQ(renderState.GetTextureState().unit[1].enable, 0);
    manager.cancelCurrentMaterial();
    SetMaterialMask(previous);
}

TEST_F(clDrawMaterialTest, TextureMatricesArePushedPerDrawAndPoppedAgain) {
    stMaterialDesc scroll;
    scroll.flags = 0x2;
    scroll.hasAnimation = true;
    scroll.uSpeed = 0.5f;
    clDrawObject& object = Materials({stMaterialDesc{}, scroll});
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    clDrawMaterial& road = *object.getMaterial(0);
    // These flags together make setup push the manager's road reflection matrix on texture unit 1.
    // They are set by hand because the record names no textures.
    road.flags |= clDrawMaterial::FLAG_ENVIRONMENT | clDrawMaterial::FLAG_REFLECTION |
                  clDrawMaterial::FLAG_ROAD_REFLECTION;
    // Entry counts are compared with the value before setup instead of a fixed number, so the test
    // depends only on the push being undone.
    int const texture1 = matrices.GetEntryCount(MATRIX_TEXTURE1);
    road.setup(1.0f, 0, true);
    EXPECT_GT(matrices.GetEntryCount(MATRIX_TEXTURE1), texture1);
    EXPECT_EQ(matrices.GetMatrix(MATRIX_TEXTURE1), clDrawManager::getInstance()->roadReflectMatrix());
    EXPECT_EQ(clRenderState::getInstance()->GetTextureCombineState(0).combine_rgb, static_cast<GLenum>(GL_MODULATE));
    clDrawManager::getInstance()->cancelCurrentMaterial();
    EXPECT_EQ(matrices.GetEntryCount(MATRIX_TEXTURE1), texture1);
    EXPECT_EQ(road.flags & clDrawMaterial::FLAG_ROAD_MATRIX_PUSHED, 0u);

    clDrawMaterial& scrolling = *object.getMaterial(1);
    // One update moves u from 0 to 0.5, which must appear as the x translation, element 12, of the
    // matrix on unit 0.
    object.update();
    int const texture0 = matrices.GetEntryCount(MATRIX_TEXTURE0);
    scrolling.setup(1.0f, 0, true);
    EXPECT_GT(matrices.GetEntryCount(MATRIX_TEXTURE0), texture0);
    EXPECT_FLOAT_EQ(matrices.GetMatrix(MATRIX_TEXTURE0)[12], 0.5f);
    // setup has to select the model matrix again, or later matrix calls would change the texture
    // matrix.
    EXPECT_EQ(matrices.GetType(), MATRIX_MODEL);
    // cancel(false) pops the texture matrix even though the material stays current. The matrix
    // belongs to one draw, while the render state is kept for reuse.
    scrolling.cancel(false);
    EXPECT_EQ(matrices.GetEntryCount(MATRIX_TEXTURE0), texture0);
    EXPECT_EQ(clDrawManager::getInstance()->getCurrentMaterial(), &scrolling) << "still current";
    clDrawManager::getInstance()->cancelCurrentMaterial();
}

// The manager holds a pointer to the current material. Destroying that material must clear the
// pointer and pop its state; otherwise the manager would later cancel an object that no longer
// exists.
TEST_F(clDrawMaterialTest, AMaterialDestroyedWhileSetUpLeavesTheManagerClean) {
    clDrawObject& object = Materials({stMaterialDesc{}});
    object.getMaterial(0)->setup(1.0f, 0, true);
    ASSERT_EQ(clRenderState::getInstance()->GetPushDepth(), 1);
    m_objects.clear();
    EXPECT_EQ(clDrawManager::getInstance()->getCurrentMaterial(), nullptr);
    EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);
}

}  // namespace
