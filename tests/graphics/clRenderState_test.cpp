/*
 * Checks the render state cache: which OpenGL calls it sends, which it saves, and how Push and Pop
 * restore it. Tests read a state record, change fields and store it; storing marks that part
 * dirty, and Setup compares the dirty parts with what was last applied and sends the differences.
 * Enabled lights are the exception, being sent again whenever the light part is dirty. The first
 * Setup sends everything, so the fixture runs one and clears the recorder before a test looks at
 * the calls.
 */
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLCallRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

std::string Floats4(float a, float b, float c, float d) {
    float const v[4] = {a, b, c, d};
    return FormatGLArray(v, 4);
}

// A cache and a matrix stack that talk to a recorder only: no OpenGL context is needed. The first
// Setup (which sends everything) has run and its calls are cleared.
class RenderStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The matrix stack is made first and destroyed last, since Setup takes the view matrix for
        // the lights from it.
        new clMatrixStack();
        new clRenderState();
        rs().Setup();
        rec->clear();
    }
    void TearDown() override {
        teSingleton<clRenderState>::destroyInstance();
        teSingleton<clMatrixStack>::destroyInstance();
    }
    static clRenderState& rs() { return *clRenderState::getInstance(); }

    ScopedGLCallRecorder rec;
};

// Does not use the fixture, which would have run and cleared the very first Setup that is checked
// here.
TEST(RenderStateStart, ConstructionSetsTheMaterialAndTheFirstSetupSendsEveryValue) {
    ScopedGLCallRecorder rec;
    new clMatrixStack();
    auto* const rs = new clRenderState();
    float const white[4] = {1, 1, 1, 1};
    float const emission[4] = {0, 0, 0, 1};
    EXPECT_EQ(rec->calls(), (Calls{
        GLCallText("glMaterialfv", {FormatGLArg(GL_FRONT_AND_BACK), FormatGLArg(GL_DIFFUSE), FormatGLArray(white, 4)}),
        GLCallText("glMaterialfv", {FormatGLArg(GL_FRONT_AND_BACK), FormatGLArg(GL_AMBIENT), FormatGLArray(white, 4)}),
        GLCallText("glMaterialfv", {FormatGLArg(GL_FRONT_AND_BACK), FormatGLArg(GL_EMISSION), FormatGLArray(emission, 4)}),
    }));
    rec->clear();

    rs->Setup();
    // A reference, not a copy: it shows the Setup calls until the recorder is cleared below, so
    // the checks have to come before that.
    Calls const& sent = rec->calls();
    auto has = [&](std::string const& call) {
        return std::find(sent.begin(), sent.end(), call) != sent.end();
    };
    // Depth test and lighting start on, unlike OpenGL; every unit is selected and set.
    EXPECT_TRUE(has(GLCall("glEnable", GL_DEPTH_TEST)));
    EXPECT_TRUE(has(GLCall("glEnable", GL_LIGHTING)));
    EXPECT_TRUE(has(GLCall("glDisable", GL_BLEND)));
    EXPECT_TRUE(has(GLCall("glActiveTexture", GL_TEXTURE4)));
    EXPECT_TRUE(has(GLCall("glTexEnvi", GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA)));
    EXPECT_TRUE(has(GLCall("glBlendFunc", GL_ONE, GL_ZERO)));
    EXPECT_TRUE(has(GLCall("glSecondaryColor3f", 1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(rec->count("glBlendFuncSeparate"), 0) << "sent only when the separate-blend bit is set";
    EXPECT_EQ(rec->count("glBindTexture"), 5);
    // 15 calls for each of the five units, 75 in all.
    EXPECT_EQ(rec->count("glTexEnvi"), 5 + 5 * 14);

    rec->clear();
    rs->Setup();
    EXPECT_TRUE(rec->calls().empty()) << "nothing is dirty after the first Setup";
    teSingleton<clRenderState>::destroyInstance();
    teSingleton<clMatrixStack>::destroyInstance();
}

TEST_F(RenderStateTest, TwoDrawsStoringIdenticalRecordsSendNothingTheSecondTime) {
    auto draw = [&] {
        rs().Push();
        stWriteState w = rs().GetWriteState();
        w.b.is_cull = 1;
        rs().SetWriteState(w);
        stColorState c = rs().GetColorState();
        c.b.is_color_blend = 1;
        c.blend_func_src = GL_SRC_ALPHA;
        c.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
        rs().SetColorState(c);
        stTextureState t = rs().GetTextureState();
        t.unit[0].enable = 1;
        t.unit[0].bind_id = 7;
        rs().SetTextureState(t);
        rs().Setup();
    };
    draw();
    // Texture calls come first, then the write state, then the colour state. The old target is
    // disabled before the new one is enabled, even where both are the same.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glActiveTexture", GL_TEXTURE0),
        GLCall("glDisable", GL_TEXTURE_2D),
        GLCall("glEnable", GL_TEXTURE_2D),
        GLCall("glBindTexture", GL_TEXTURE_2D, 7),
        GLCall("glEnable", GL_CULL_FACE),
        GLCall("glEnable", GL_BLEND),
        GLCall("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
    }));
    // The pop leaves the state as the draw set it until the next Setup; the second draw wants
    // exactly that, so its Setup has nothing to send.
    rs().Pop();
    rec->clear();
    draw();
    EXPECT_TRUE(rec->calls().empty());
    rs().Pop();
}

TEST_F(RenderStateTest, LightPositionsOfEnabledLightsAreResentUnderTheViewMatrix) {
    clMatrix44f view = clMatrix44f::Identity();
    view[12] = 5.0f;
    view[14] = -2.0f;
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
    clMatrix44f model = clMatrix44f::Identity();
    model[13] = 9.0f;  // the model matrix must play no part in a light's position
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_MODEL, model);

    stLightState l = rs().GetLightState();
    l.light[0].enable = 1;
    // The other components keep their defaults, which gives {0, 1, 1, 0}: w is 0, so the light is
    // directional.
    l.light[0].position[1] = 1.0f;
    rs().SetLightState(l);
    rs().Setup();
    Calls const firstTime = rec->calls();
    // OpenGL transforms a light's position by the model-view matrix in force at the glLightfv
    // call. So the view alone is loaded for the time of the upload, and the push and pop bring the
    // previous matrix back.
    Calls const lightUpload{
        GLCall("glMatrixMode", GL_MODELVIEW),
        GLCall("glPushMatrix"),
        GLCallText("glLoadMatrixf", {FormatGLArray(view.data(), 16)}),
        GLCallText("glLightfv", {FormatGLArg(GL_LIGHT0), FormatGLArg(GL_AMBIENT), Floats4(0, 0, 0, 1)}),
        GLCallText("glLightfv", {FormatGLArg(GL_LIGHT0), FormatGLArg(GL_DIFFUSE), Floats4(1, 1, 1, 1)}),
        GLCallText("glLightfv", {FormatGLArg(GL_LIGHT0), FormatGLArg(GL_SPECULAR), Floats4(1, 1, 1, 1)}),
        GLCallText("glLightfv", {FormatGLArg(GL_LIGHT0), FormatGLArg(GL_POSITION), Floats4(0, 1, 1, 0)}),
        GLCall("glPopMatrix"),
    };
    Calls expected{GLCall("glEnable", GL_LIGHT0)};
    expected.insert(expected.end(), lightUpload.begin(), lightUpload.end());
    EXPECT_EQ(firstTime, expected);

    // The same record again: only the enabled light's colours and position go again (the view may
    // have moved); a Setup without the light part dirty sends nothing.
    rec->clear();
    rs().SetLightState(l);
    rs().Setup();
    EXPECT_EQ(rec->calls(), lightUpload);
    rec->clear();
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(RenderStateTest, ATargetChangeDisablesTheOldTargetAndRebindsTheSameObject) {
    stTextureState t = rs().GetTextureState();
    t.unit[2].enable = 1;
    t.unit[2].bind_id = 4;
    rs().SetTextureState(t);
    rs().Setup();
    rec->clear();

    // Only the target changes. Bindings are kept per target, so object 4 has to be bound again
    // though its number is the same, and the old target has to go off so that the unit does not
    // have two enabled.
    t.unit[2].bind_type = GL_TEXTURE_CUBE_MAP;
    rs().SetTextureState(t);
    rs().Setup();
    // Unit 2 is still the active one: no selection is sent.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glDisable", GL_TEXTURE_2D),
        GLCall("glEnable", GL_TEXTURE_CUBE_MAP),
        GLCall("glBindTexture", GL_TEXTURE_CUBE_MAP, 4),
    }));
}

TEST_F(RenderStateTest, ACombinerIsSentOnlyWithTheTextureBit) {
    stTextureCombine c = rs().GetTextureCombineState(1);
    c.combine_rgb = GL_ADD;
    c.color[0] = 0.5f;
    rs().SetTextureCombineState(1, c);
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty()) << "the combiner waits for a Setup with the texture bit";

    // Storing a record marks its part dirty even when nothing in it changed. Here that is the
    // write part, which does not carry the combiner along.
    rs().SetWriteState(rs().GetWriteState());
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty());

    rs().SetTextureState(rs().GetTextureState());
    rs().Setup();
    // Unit 1 is selected and only the two changed values are sent; the colour goes as a whole
    // four-float array.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glActiveTexture", GL_TEXTURE1),
        GLCall("glTexEnvi", GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD),
        GLCallText("glTexEnvfv", {FormatGLArg(GL_TEXTURE_ENV), FormatGLArg(GL_TEXTURE_ENV_COLOR), Floats4(0.5f, 0, 0, 0)}),
    }));
    rec->clear();
    rs().SetTextureState(rs().GetTextureState());
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty()) << "the combiner was recorded as applied";
}

TEST_F(RenderStateTest, SetLightingSendsTheSwitchOnceAndOnlyWhenItChanges) {
    rs().SetLighting(false);
    rs().Setup();
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glDisable", GL_LIGHTING)}));
    rec->clear();
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty());
    // Marks the light part dirty once more, but the comparison with the applied state finds no
    // difference.
    rs().SetLighting(false);
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty()) << "lighting is already off";
    rs().SetLighting(true);
    rs().Setup();
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glEnable", GL_LIGHTING)}));
}

TEST_F(RenderStateTest, PopRestoresWhatWasChangedAndTheNextSetupSendsItBack) {
    rs().Push();
    stWriteState w = rs().GetWriteState();
    w.b.is_depth_mask = 0;
    rs().SetWriteState(w);
    rs().SetLighting(false);
    rs().Setup();
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glDepthMask", 0), GLCall("glDisable", GL_LIGHTING)}));
    rec->clear();
    rs().Pop();
    EXPECT_TRUE(rec->calls().empty()) << "Pop itself sends nothing";
    EXPECT_EQ(rs().GetWriteState().b.is_depth_mask, 1);
    EXPECT_EQ(rs().GetLightState().b.is_lighting, 1);
    rs().Setup();
    // Both parts stored since the push come back dirty, so each sends its old value.
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glDepthMask", 1), GLCall("glEnable", GL_LIGHTING)}));
}

TEST_F(RenderStateTest, PopKeepsPartsNotChangedSinceThePushAndTheDirtyMaskOfThePush) {
    // Stored before the push and not yet sent: still dirty after the pop.
    stColorState c = rs().GetColorState();
    c.b.is_color_blend = 1;
    rs().SetColorState(c);
    rs().Push();
    stWriteState w = rs().GetWriteState();
    w.depth_func = GL_LEQUAL;
    rs().SetWriteState(w);
    // The new depth function is dropped before a Setup saw it, so OpenGL still has GL_LESS and no
    // glDepthFunc is expected below. The dirty mark of the colour state comes back with the pop.
    rs().Pop();
    EXPECT_EQ(rs().GetColorState().b.is_color_blend, 1) << "not changed since the push";
    EXPECT_EQ(rs().GetWriteState().depth_func, static_cast<GLenum>(GL_LESS));
    rs().Setup();
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glEnable", GL_BLEND)}));
}

// A draw that pushes, sets up and pops inside another push (as every polygon draw does) leaves its
// own state on OpenGL; the outer pop must still send the outer level's state back.
TEST_F(RenderStateTest, AnOuterPopAfterANestedDrawSendsTheOuterStateBack) {
    rs().Push();
    stWriteState w = rs().GetWriteState();
    w.b.is_color_mask_r = w.b.is_color_mask_g = w.b.is_color_mask_b = w.b.is_color_mask_a = 0;
    rs().SetWriteState(w);
    rs().Setup();
    rs().Push();
    rs().SetWriteState(rs().GetWriteState());
    rs().Setup();
    rs().Pop();
    rs().Pop();
    rec->clear();
    rs().Setup();
    // After the inner pop the masks are 0 again as the outer level wants, after the outer pop 1.
    // If the inner pop dropped the mark that the write part had changed, this Setup would send
    // nothing and colour writes would stay off.
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glColorMask", 1, 1, 1, 1)}));
}

TEST_F(RenderStateTest, PushBeyondSixtyFourLevelsAndPopWithoutPushAreRefusedSafely) {
    stWriteState const original = rs().GetWriteState();
    for (int level = 0; level < clRenderState::STACK_DEPTH; ++level) {
        rs().Push();
        stWriteState w = rs().GetWriteState();
        // Each level gets a value of its own: after n pushes alpha_clamp is n, so every pop can be
        // matched to its level.
        w.alpha_clamp = static_cast<float>(level + 1);
        rs().SetWriteState(w);
    }
    EXPECT_EQ(rs().GetPushDepth(), 64);
    rs().Push();  // refused: no room
    rs().Push();
    EXPECT_EQ(rs().GetPushDepth(), 64);
    rs().Pop();  // absorbed by the refused pushes
    rs().Pop();
    // The two pops paired off with the two refused pushes; otherwise the value would be 62 here.
    EXPECT_EQ(rs().GetWriteState().alpha_clamp, 64.0f);
    for (int level = clRenderState::STACK_DEPTH; level > 0; --level) {
        EXPECT_EQ(rs().GetWriteState().alpha_clamp, static_cast<float>(level));
        rs().Pop();
    }
    EXPECT_EQ(rs().GetPushDepth(), 0);
    EXPECT_EQ(rs().GetWriteState().alpha_clamp, original.alpha_clamp);
    rs().Pop();  // refused: nothing pushed
    EXPECT_EQ(rs().GetPushDepth(), 0);
    EXPECT_EQ(rs().GetWriteState().alpha_clamp, original.alpha_clamp);
    rs().Setup();
    // No Setup ran while the values differed, and the pops brought the first ones back, so OpenGL
    // has nothing to be told.
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(RenderStateTest, CombinerUnitsOutsideZeroToFourAreClampedOrIgnored) {
    // Equal addresses show that reads clamp the unit: 7 gives the record of unit 4, -3 that of
    // unit 0.
    EXPECT_EQ(&rs().GetTextureCombineState(7), &rs().GetTextureCombineState(4));
    EXPECT_EQ(&rs().GetTextureCombineState(-3), &rs().GetTextureCombineState(0));
    stTextureCombine c = rs().GetTextureCombineState(0);
    c.combine_rgb = GL_REPLACE;
    // Writes are ignored instead of clamped; a clamped -1 would have changed unit 0 and a clamped
    // 5 unit 4.
    rs().SetTextureCombineState(-1, c);
    rs().SetTextureCombineState(5, c);
    EXPECT_EQ(rs().GetTextureCombineState(0).combine_rgb, static_cast<GLenum>(GL_MODULATE));
    EXPECT_EQ(rs().GetTextureCombineState(4).combine_rgb, static_cast<GLenum>(GL_MODULATE));
    // Marks the texture part dirty so that a combiner changed by mistake would show as a call.
    rs().SetTextureState(rs().GetTextureState());
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(RenderStateTest, ColourPassSendsSeparateFactorsAndSplitColourMaterial) {
    stColorState c = rs().GetColorState();
    c.b.is_blend_separate = 1;
    c.blend_func_separate[0] = GL_SRC_ALPHA;
    c.color_material_back = GL_DIFFUSE;
    c.color[3] = 0.25f;
    rs().SetColorState(c);
    rs().Setup();
    // Four separate factors go in one call, with the three not set here at their defaults. Front
    // and back colour materials differ, so each face gets its own glColorMaterial call.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glColor4f", 1.0f, 1.0f, 1.0f, 0.25f),
        GLCall("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO),
        GLCall("glColorMaterial", GL_FRONT, GL_AMBIENT_AND_DIFFUSE),
        GLCall("glColorMaterial", GL_BACK, GL_DIFFUSE),
    }));
    rec->clear();
    rs().SetColorState(c);
    rs().Setup();
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(RenderStateTest, ActiveUnitCacheAndTexParameterKeepTheUnitBindingTrue) {
    rs().SetActiveTexture(GL_TEXTURE3);
    rs().SetActiveTexture(GL_TEXTURE3);
    // The unit asked for is active already, so this sends nothing and the recorder holds one call
    // for three requests.
    EXPECT_EQ(SetLateActiveTexture(GL_TEXTURE3, GL_TEXTURE3), GL_TEXTURE3);
    EXPECT_EQ(rec->calls(), (Calls{GLCall("glActiveTexture", GL_TEXTURE3)}));
    rec->clear();

    stTextureState t = rs().GetTextureState();
    t.unit[0].bind_id = 11;
    rs().SetTextureState(t);
    rs().Setup();
    rec->clear();
    rs().SetTexParameter(20, GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<float>(GL_CLAMP_TO_EDGE));
    // glTexParameterf works on the bound object, so 20 is bound for the call and 11 put back.
    // Otherwise the cache would still take 11 as bound and a later Setup would not correct it.
    EXPECT_EQ(rec->calls(), (Calls{
        GLCall("glBindTexture", GL_TEXTURE_2D, 20),
        GLCall("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<float>(GL_CLAMP_TO_EDGE)),
        GLCall("glBindTexture", GL_TEXTURE_2D, 11),
    }));
}

TEST_F(RenderStateTest, DumpWritesTheWantedStateAsText) {
    TempDir dir;
    rs().Dump(dir.file("state.txt"));
    std::ifstream in(dir.file("state.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "[ RenderState ]");
    EXPECT_EQ(lines[1], "  [ texture 0 ]");
    EXPECT_EQ(lines[2], "    enable : 0");
    // Enums are written as decimal numbers; 3553 is GL_TEXTURE_2D.
    EXPECT_EQ(lines[6], "    bind_type : 3553");
    auto has = [&](std::string const& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("    alpha_clamp : 0"));
    EXPECT_TRUE(has("    b.is_depth_test : 1"));
    EXPECT_TRUE(has("  [ light 1 ] "));
    EXPECT_TRUE(has("    b.is_lighting : 1"));
    EXPECT_TRUE(has("    diffuse[3] : 1"));
    // An empty last entry from getline means that the file ends with a blank line.
    EXPECT_EQ(lines.back(), "");

    rs().Dump(dir.file("missing/dir/state.txt"));  // cannot open: writes nothing, no failure
}

}  // namespace
