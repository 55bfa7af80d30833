/*
 * Drives clFrameBufferObject and its manager in a live OpenGL context and checks sizes, formats,
 * nesting, sides and attachments, largely by asking OpenGL itself. A table of parameters describes
 * the frame buffers: tests adjust its rows first, because it is closed while the manager exists,
 * then create the manager and open views by id. Standalone frame buffers are built straight from a
 * parameter struct instead. Bindings form a chain whose innermost entry is getCurrent(), and
 * unbinding returns to the outer target and its viewport. The fixture destroys the manager and
 * puts the table back after each test.
 */
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "common/MathUtil.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

struct stSize {
    int width;
    int height;
};

// Level queries work on the bound texture, so the caller's binding is saved and put back; this
// covers the active texture unit only.
GLint TextureLevelValue(GLuint texture, int level, GLenum pname) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, pname, &value);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return value;
}

// The RGBA bytes of a texture's level 0.
std::vector<std::uint8_t> TexturePixels(GLuint texture, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Alignment 1 means rows without padding, which the index (y * width + x) * 4 + channel used
    // by the tests relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return pixels;
}

GLint BoundFrameBuffer() {
    // Starting from -1 keeps a failed query from looking like 0, which is the window's own frame
    // buffer.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
}

std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// glClear ignores the viewport but obeys the colour write mask and the scissor box, so the whole
// target is filled only while neither restricts it. The clear colour stays set afterwards.
void ClearBoundTo(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Each test starts without a manager and with the table as the program starts; whatever a test
// changes in the table is put back afterwards.
class FrameBufferTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // While a manager exists the table returns null for every row, and the copy below
        // dereferences the result, so set-up has to stop here if one is left over.
        ASSERT_EQ(clFrameBufferObjectManager::getInstance(), nullptr);
        for (int id = 0; id < FBO_COUNT; ++id) {
            m_saved[id] = *GetFramBufferObjectParam(static_cast<emFrameBufferID>(id));
        }
    }
    void TearDown() override {
        // The manager has to go first, because the table refuses changes as long as it exists.
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (int id = 0; id < FBO_COUNT; ++id) {
            SetFramBufferObjectParam(static_cast<emFrameBufferID>(id), m_saved[id]);
        }
        // Checked after the clean-up, so a test that leaves a frame buffer bound fails itself
        // instead of upsetting the next one.
        EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
        EXPECT_EQ(BoundFrameBuffer(), 0);
        GLTest::TearDown();
    }

    // What the entry point does with the configured sizes before it makes the manager.
    static void ApplyScreenSizes(stSize main, stSize render, bool sceneStencil) {
        struct stOverride {
            emFrameBufferID id;
            stSize size;
        };
        stOverride const rows[] = {
            {FBO_SEQUENCE, main},   {FBO_SCENE, render},      {FBO_POST, render},
            {FBO_MENU_CAR, main},   {FBO_MENU_GAUSS, main},   {FBO_MENU_GAUSS_HALF, {main.width / 2, main.height / 2}},
            {FBO_MENU_CAR_BACK, main},
        };
        for (auto const& row : rows) {
            stFrameBufferObjectParam param = *GetFramBufferObjectParam(row.id);
            param.width = row.size.width;
            param.height = row.size.height;
            // Assigned for every listed row, so all of them except the scene buffer end up without
            // stencil even if the table had it on.
            param.stencil = row.id == FBO_SCENE && sceneStencil;
            ASSERT_TRUE(SetFramBufferObjectParam(row.id, param));
        }
    }

    // The table rows as they were before the test, indexed by id.
    stFrameBufferObjectParam m_saved[FBO_COUNT]{};
};

TEST_F(FrameBufferTest, EveryFrameBufferExistsAtItsSizeAfterStartUp) {
    // The two sizes differ in both dimensions, so a row that took the wrong one would show up in
    // the expectations.
    ApplyScreenSizes({400, 300}, {320, 200}, true);
    // The pointer is not kept because the manager is a singleton, which TearDown() destroys
    // through destroyInstance().
    new clFrameBufferObjectManager();

    struct stExpected {
        stSize size;
        GLint internalFormat;
        bool depth;
        bool doubleBuffered;
    };
    // The blur buffer (6) keeps 320 x 240 although the render size is not 640 x 480.
    stExpected const expected[FBO_COUNT] = {
        {{400, 300}, GL_RGB, false, true},   {{320, 200}, GL_RGB, true, true},
        {{320, 200}, GL_RGB, false, false},  {{280, 158}, GL_RGBA, true, false},
        {{448, 252}, GL_RGBA, true, false},  {{512, 256}, GL_RGBA, false, false},
        {{320, 240}, GL_RGBA, false, true},  {{512, 256}, GL_RGB, true, false},
        {{128, 64}, GL_RGB, false, true},    {{128, 64}, GL_RGB, false, true},
        {{400, 300}, GL_RGBA, true, false},  {{400, 300}, GL_RGBA, false, false},
        {{200, 150}, GL_RGBA, false, true},  {{400, 300}, GL_RGBA, true, false},
    };
    for (int id = 0; id < FBO_COUNT; ++id) {
        SCOPED_TRACE("frame buffer " + std::to_string(id));
        clFrameBufferObject fb(static_cast<emFrameBufferID>(id));
        EXPECT_TRUE(fb.isComplete());
        EXPECT_EQ(fb.getWidth(), expected[id].size.width);
        EXPECT_EQ(fb.getHeight(), expected[id].size.height);
        // With two sides, the swap at the end makes the second pass bind the other frame buffer,
        // and the second swap returns the view to side 0. With one side the loop runs once and the
        // swap has no effect.
        for (int side = 0; side < (expected[id].doubleBuffered ? 2 : 1); ++side) {
            GLuint const color = side == 0 ? fb.getColorTexture() : fb.getBackColorTexture();
            ASSERT_TRUE(glIsTexture(color));
            EXPECT_EQ(TextureLevelValue(color, 0, GL_TEXTURE_WIDTH), expected[id].size.width);
            EXPECT_EQ(TextureLevelValue(color, 0, GL_TEXTURE_HEIGHT), expected[id].size.height);
            EXPECT_EQ(TextureLevelValue(color, 0, GL_TEXTURE_INTERNAL_FORMAT), expected[id].internalFormat);
            GLuint const depth = side == 0 ? fb.getDepthTexture() : fb.getBackDepthTexture();
            // Only the presence of a depth texture is compared: a name of 0 means there is none.
            EXPECT_EQ(depth != 0, expected[id].depth);
            EXPECT_TRUE(glIsFramebufferEXT(fb.getFrameBuffer()));
            fb.bind();
            EXPECT_EQ(fb.checkError(), 0);
            EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(fb.getFrameBuffer()));
            EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, expected[id].size.width, expected[id].size.height}));
            fb.unbind();
            fb.swap();
        }
        EXPECT_EQ(fb.getColorTexture() != fb.getBackColorTexture(), expected[id].doubleBuffered);
    }
    // The bloom intermediate has its mipmap chain.
    clFrameBufferObject const bloom(FBO_BLOOM_WORK);
    // Each level halves the width, so a base of 128 gives 128 / 2 = 64 at level 1 and 128 / 64 = 2
    // at level 6.
    EXPECT_EQ(TextureLevelValue(bloom.getColorTexture(), 1, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(TextureLevelValue(bloom.getColorTexture(), 6, GL_TEXTURE_WIDTH), 2);
}

TEST_F(FrameBufferTest, TheSceneBufferWithStencilHasAPackedDepthStencil) {
    ApplyScreenSizes({64, 64}, {64, 32}, true);
    new clFrameBufferObjectManager();
    clFrameBufferObject scene(FBO_SCENE);
    clFrameBufferObject const post(FBO_POST);
    EXPECT_EQ(scene.getBufferBit(), static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    EXPECT_EQ(post.getBufferBit(), static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT));
    // Stencil bits in the depth texture itself show that both share one image.
    EXPECT_EQ(TextureLevelValue(scene.getDepthTexture(), 0, GL_TEXTURE_STENCIL_SIZE), 8);
    scene.bind();
    GLint stencilBits = 0;
    // The answer describes the frame buffer bound at that moment, so the query stands between
    // bind() and unbind().
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 8);
    scene.unbind();
}

// The stencil bit follows the stencil flag alone, also without depth.
TEST_F(FrameBufferTest, TheBufferBitsFollowTheDepthAndStencilFlags) {
    struct stCase {
        bool depth;
        bool stencil;
        GLbitfield bits;
    };
    stCase const cases[] = {
        {false, false, GL_COLOR_BUFFER_BIT},
        {true, false, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {false, true, GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT},
        {true, true, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT},
    };
    for (stCase const& c : cases) {
        // The row serves only as a template: the frame buffer is built from the changed copy, so
        // the table stays as it was and no manager is needed.
        stFrameBufferObjectParam param = *GetFramBufferObjectParam(FBO_POST);
        param.width = 8;
        param.height = 8;
        param.depth = c.depth;
        param.stencil = c.stencil;
        clFrameBufferObject const fb(param);
        EXPECT_EQ(fb.getBufferBit(), c.bits) << "depth " << c.depth << ", stencil " << c.stencil;
    }
}

TEST_F(FrameBufferTest, TheTableIsClosedOnceTheManagerExistsAndRefusesIdsOutsideIt) {
    // Valid ids run from 0 to 13, so 14 is the first one past the end. The negative ids check the
    // lower bound too.
    EXPECT_EQ(GetFramBufferObjectParam(static_cast<emFrameBufferID>(14)), nullptr);
    EXPECT_EQ(GetFramBufferObjectParam(static_cast<emFrameBufferID>(-1)), nullptr);
    // Copied while the table is still open, because the lookup returns null once the manager
    // exists.
    stFrameBufferObjectParam const row2 = *GetFramBufferObjectParam(FBO_POST);
    EXPECT_FALSE(SetFramBufferObjectParam(static_cast<emFrameBufferID>(14), row2));
    EXPECT_FALSE(SetFramBufferObjectParam(static_cast<emFrameBufferID>(-3), row2));

    ApplyScreenSizes({64, 64}, {64, 64}, false);
    new clFrameBufferObjectManager();
    stFrameBufferObjectParam changed = row2;
    changed.width = 7;
    EXPECT_FALSE(SetFramBufferObjectParam(FBO_POST, changed));
    EXPECT_EQ(GetFramBufferObjectParam(FBO_POST), nullptr);
    teSingleton<clFrameBufferObjectManager>::destroyInstance();
    // The width is the 64 set before the manager was made, not 7, so the refused call left no
    // trace and the row outlived the manager.
    EXPECT_EQ(GetFramBufferObjectParam(FBO_POST)->width, 64);
}

TEST_F(FrameBufferTest, AViewOfAnUnknownIdThrowsOutOfRange) {
    // Even a valid id throws while there is no manager. The braces matter: with parentheses this
    // statement would declare a variable called FBO_SEQUENCE instead of constructing a view.
    EXPECT_THROW(clFrameBufferObject{FBO_SEQUENCE}, std::out_of_range);
    ApplyScreenSizes({64, 64}, {64, 64}, false);
    new clFrameBufferObjectManager();
    EXPECT_THROW(clFrameBufferObject{static_cast<emFrameBufferID>(14)}, std::out_of_range);
    EXPECT_THROW(clFrameBufferObject{static_cast<emFrameBufferID>(-1)}, std::out_of_range);
}

TEST_F(FrameBufferTest, NestedBindingsUnwindInOrderWithTheirViewports) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject a(FBO_SEQUENCE);
    clFrameBufferObject b(FBO_POST);
    // A viewport unlike either buffer's size makes it certain that the final check sees this one
    // restored.
    glViewport(1, 2, 100, 90);

    a.bind();
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 64, 48}));
    b.bind();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &b);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(b.getFrameBuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 32, 16}));
    b.bind();  // already bound: nothing changes
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &b);

    b.unbind();
    // Had the repeated bind() added a level of its own, this single unbind() would have left b
    // current.
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &a);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(a.getFrameBuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 64, 48}));
    b.unbind();  // not bound: nothing changes
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &a);

    a.unbind();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    EXPECT_EQ(BoundFrameBuffer(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{1, 2, 100, 90}));
}

TEST_F(FrameBufferTest, UnbindingAnOuterBindingFirstUnbindsTheInnerOnes) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject a(FBO_SEQUENCE);
    clFrameBufferObject b(FBO_POST);
    glViewport(3, 4, 50, 60);
    a.bind();
    b.bind();
    // The call skips over b, which is still bound inside a. The viewport must unwind through both
    // levels, from 32 x 16 past 64 x 48 to the window's values, not stop at the one b had saved.
    a.unbind();
    EXPECT_FALSE(a.isBound());
    EXPECT_FALSE(b.isBound());
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    EXPECT_EQ(BoundFrameBuffer(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{3, 4, 50, 60}));
}

TEST_F(FrameBufferTest, ABoundFrameBufferThatGoesAwayLeavesTheChain) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject a(FBO_SEQUENCE);
    {
        clFrameBufferObject b(FBO_POST);
        a.bind();
        b.bind();
    }
    // The destructor of b has run by now. The chain hands out the address of the bound object, so
    // an entry that stayed behind would dangle.
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &a);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(a.getFrameBuffer()));
    a.unbind();
}

TEST_F(FrameBufferTest, ChangePassesTheTargetAndTheOuterViewportOn) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject outer(FBO_MENU_CAR);
    clFrameBufferObject a(FBO_SEQUENCE);
    clFrameBufferObject next(FBO_POST);
    glViewport(5, 6, 70, 80);
    outer.bind();
    a.bind();
    // next takes over the level of a instead of nesting inside it. If it were nested, the later
    // unbind() would return to a and not to outer.
    a.change(&next);
    EXPECT_FALSE(a.isBound());
    EXPECT_TRUE(next.isBound());
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &next);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(next.getFrameBuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 32, 16}));
    next.unbind();
    // next returns to a's outer frame buffer and the viewport a had saved.
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &outer);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(outer.getFrameBuffer()));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 64, 48}));
    outer.unbind();
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{5, 6, 70, 80}));
}

TEST_F(FrameBufferTest, ChangeToNothingIsUnbind) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject a(FBO_SEQUENCE);
    glViewport(0, 0, 20, 10);
    a.bind();
    // A null target is allowed and ends the binding, with the saved viewport restored as unbind()
    // would do.
    a.change(nullptr);
    EXPECT_FALSE(a.isBound());
    EXPECT_EQ(BoundFrameBuffer(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 20, 10}));
}

TEST_F(FrameBufferTest, SwapFlipsOnlyAnUnboundDoubleBufferedViewAndOnlyThatView) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject single(FBO_POST);
    // With a single side there is nothing to flip, so the call is accepted and the side stays 0.
    single.swap();
    EXPECT_EQ(single.getSide(), 0);

    clFrameBufferObject first(FBO_SEQUENCE);
    clFrameBufferObject second(FBO_SEQUENCE);
    first.bind();
    // Ignored while bound, so the side cannot change under a binding that is in use.
    first.swap();
    EXPECT_EQ(first.getSide(), 0);
    first.unbind();
    // Taken on side 0, before the flip, so that it can be recognised as the back texture of first
    // and still the front texture of second afterwards. The textures are shared between views of
    // one id, while the side belongs to each view.
    GLuint const front = first.getColorTexture();
    // swap() returns the object it was called on, so calls can be chained.
    EXPECT_EQ(&first.swap(), &first);
    EXPECT_EQ(first.getSide(), 1);
    EXPECT_EQ(first.getColorTexture(), second.getBackColorTexture());
    EXPECT_EQ(first.getBackColorTexture(), front);
    EXPECT_EQ(second.getSide(), 0);
    EXPECT_EQ(second.getColorTexture(), front);
}

TEST_F(FrameBufferTest, WhatIsDrawnIntoAFrameBufferCanBeReadBackAndSampled) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject fb(FBO_MENU_CAR);
    fb.bind();
    ClearBoundTo(0.0f, 0.0f, 1.0f, 1.0f);
    // The left half green through the render state and the matrix stack.
    auto& rs = *clRenderState::getInstance();
    stLightState light = rs.GetLightState();
    // With lighting on, the fixed pipeline would compute the colour from lights and material
    // instead of taking the one set below.
    light.b.is_lighting = 0;
    rs.SetLightState(light);
    stWriteState write = rs.GetWriteState();
    // This frame buffer has a depth texture and only its colour was cleared, so a depth test would
    // compare against values nobody set.
    write.b.is_depth_test = 0;
    rs.SetWriteState(write);
    stColorState color = rs.GetColorState();
    color.color[0] = 0.0f;
    color.color[1] = 1.0f;
    color.color[2] = 0.0f;
    color.color[3] = 1.0f;
    rs.SetColorState(color);
    rs.Setup();
    clMatrix44f ortho;
    // Maps 0..1 in both directions to the whole viewport, so x = 0.5 falls on column 32 of 64.
    // Column 5 is then in the green half and column 60 in the blue one.
    CreateOrtho2DMatrix(&ortho, 0, 1, 0, 1);
    auto& ms = *clMatrixStack::getInstance();
    ms.LoadMatrix(MATRIX_PROJECTION, ortho);
    ms.SetRenderMatrix();
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(0.5f, 0);
    glVertex2f(0.5f, 1);
    glVertex2f(0, 1);
    glEnd();
    std::uint8_t inside[2][4] = {};
    // glReadPixels reads from the bound frame buffer, so both reads have to come before unbind().
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside[0]);
    glReadPixels(60, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside[1]);
    fb.unbind();

    EXPECT_EQ((std::vector<int>{inside[0][0], inside[0][1], inside[0][2]}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{inside[1][0], inside[1][1], inside[1][2]}), (std::vector<int>{0, 0, 255}));
    std::vector<std::uint8_t> const texels = TexturePixels(fb.getColorTexture(), 64, 48);
    // Row 10, column 5, green is byte (640 + 5) * 4 + 1 = 2581. The next line reads blue at column
    // 60, byte 2802.
    EXPECT_EQ(texels[(10 * 64 + 5) * 4 + 1], 255);
    EXPECT_EQ(texels[(10 * 64 + 60) * 4 + 2], 255);

    // The window samples the picture as a texture.
    stTextureState texture = rs.GetTextureState();
    texture.unit[0].enable = 1;
    texture.unit[0].bind_type = GL_TEXTURE_2D;
    // Sampling a texture while it is attached to the frame buffer being drawn to gives undefined
    // results, so this waits until fb is unbound.
    texture.unit[0].bind_id = fb.getColorTexture();
    // Replacing ignores the current colour, which is still green. Modulating would multiply the
    // blue half by (0, 1, 0) and turn it black.
    texture.unit[0].tex_env = GL_REPLACE;
    rs.SetTextureState(texture);
    rs.Setup();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    RgbaImage const window = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(window.at(10, 64), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(PixelNear(window.at(118, 64), {0, 0, 255, 255}, 1));
    // Removes the texture name from the cached unit, so the render state no longer refers to it
    // when TearDown() destroys the manager.
    texture.unit[0].enable = 0;
    texture.unit[0].bind_id = 0;
    rs.SetTextureState(texture);
    rs.Setup();
}

TEST_F(FrameBufferTest, ClearBufferClearsBothSidesAndKeepsTheSide) {
    ApplyScreenSizes({16, 8}, {16, 8}, false);
    new clFrameBufferObjectManager();
    clFrameBufferObject fb(FBO_SEQUENCE);
    // Fills both sides with white. Two swaps lead back to side 0, and the extra one after the loop
    // selects side 1, so that a clear which simply ended on side 0 would be noticed.
    for (int side = 0; side < 2; ++side) {
        fb.bind();
        ClearBoundTo(1.0f, 1.0f, 1.0f, 1.0f);
        fb.unbind();
        fb.swap();
    }
    fb.swap();
    ASSERT_EQ(fb.getSide(), 1);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The clear sets only the depth test: the render state's write masks apply to it, so a red
    // channel masked off keeps what it held while the others are cleared.
    auto& rs = *clRenderState::getInstance();
    stWriteState masked = rs.GetWriteState();
    masked.b.is_color_mask_r = 0;
    rs.SetWriteState(masked);
    rs.Setup();
    // The view is bound on purpose: clearBuffer() has to cope with that and leave it unbound,
    // still on side 1.
    fb.bind();
    fb.clearBuffer();
    EXPECT_FALSE(fb.isBound());
    EXPECT_EQ(fb.getSide(), 1);
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    for (GLuint texture : {fb.getColorTexture(), fb.getBackColorTexture()}) {
        std::vector<std::uint8_t> const texels = TexturePixels(texture, 16, 8);
        EXPECT_EQ(texels[0], 255) << "red is masked off";
        // Byte (7 * 16 + 15) * 4 = 508 starts the last texel of the 512 bytes, so together with
        // texel 0 two opposite corners are checked.
        EXPECT_EQ(texels[(7 * 16 + 15) * 4 + 0], 255);
        EXPECT_EQ(texels[1], 0);
        EXPECT_EQ(texels[(7 * 16 + 15) * 4 + 1], 0);
        EXPECT_EQ(texels[(7 * 16 + 15) * 4 + 2], 0);
    }
    // Setup() runs again after the clear to show that the mask in OpenGL still agrees with the
    // render state.
    rs.Setup();
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_FALSE);
    masked.b.is_color_mask_r = 1;
    rs.SetWriteState(masked);
    rs.Setup();
}

TEST_F(FrameBufferTest, AnIncompleteFrameBufferIsReportedWithItsIdAtCreation) {
    ApplyScreenSizes({64, 48}, {32, 16}, false);
    stFrameBufferObjectParam bad = *GetFramBufferObjectParam(FBO_REDUCTION_BLUR);
    // A depth format cannot be a colour attachment.
    bad.format = GL_DEPTH_COMPONENT;
    bad.internalFormat = GL_DEPTH_COMPONENT;
    ASSERT_TRUE(SetFramBufferObjectParam(FBO_REDUCTION_BLUR, bad));
    // Only the manager's construction is captured, because the message has to appear when the
    // frame buffers are created, not at first use.
    testing::internal::CaptureStderr();
    new clFrameBufferObjectManager();
    std::string const messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Frame buffer 5 "), std::string::npos) << messages;
    // The failure does not throw: a view of the incomplete buffer can still be made and reports
    // its condition, and another row is unaffected.
    EXPECT_FALSE(clFrameBufferObject(FBO_REDUCTION_BLUR).isComplete());
    EXPECT_TRUE(clFrameBufferObject(FBO_REDUCTION_SMALL).isComplete());
}

TEST_F(FrameBufferTest, AStandaloneFrameBufferWithExtraAttachmentsDrawsIntoAllOfThem) {
    stFrameBufferObjectParam param = *GetFramBufferObjectParam(FBO_POST);
    param.width = 8;
    param.height = 8;
    param.format = GL_RGBA;
    param.internalFormat = GL_RGBA;
    param.extraColorAttachments = 2;
    param.depth = true;
    {
        clFrameBufferObject fb(param);
        ASSERT_TRUE(fb.isComplete());
        EXPECT_FALSE(fb.isView());
        fb.bind();
        // The main colour texture and 2 extras make 3 targets. Draw buffers are state of the bound
        // frame buffer, so they are set after bind(), and without this call the clear would not
        // reach the extra textures.
        EXPECT_EQ(fb.setupDrawBuffers(), 3);
        ClearBoundTo(1.0f, 0.0f, 1.0f, 1.0f);
        // Has to come before unbind() for the same reason, as it would otherwise act on another
        // frame buffer.
        fb.clearDrawBuffers();
        fb.unbind();
        for (int j = 0; j < 2; ++j) {
            std::vector<std::uint8_t> const texels = TexturePixels(fb.getExtraColorTexture(j), 8, 8);
            EXPECT_EQ(texels[0], 255);
            EXPECT_EQ(texels[1], 0);
        }
        // The extras are numbered from 0, so 2 is the first index past the end and yields 0, not a
        // texture.
        EXPECT_EQ(fb.getExtraColorTexture(2), 0u);
    }
}

TEST_F(FrameBufferTest, AttachingAnOutsideDepthTextureKeepsTheFrameBufferComplete) {
    ApplyScreenSizes({32, 16}, {32, 16}, false);
    // Read before the manager is made, since the lookup would return null one line later.
    stFrameBufferObjectParam param = *GetFramBufferObjectParam(FBO_POST);
    new clFrameBufferObjectManager();
    // The size equals that of the depth source, because the framebuffer extension requires all
    // attached images to have the same dimensions.
    param.width = 32;
    param.height = 16;
    param.doubleBuffered = true;
    clFrameBufferObject fb(param);
    clFrameBufferObject const depthSource(FBO_MENU_CAR);
    fb.attachDepth(depthSource.getDepthTexture());
    fb.attachBackDepth(depthSource.getDepthTexture());
    // Attaching needs a binding on each side, but none of that may remain visible to the caller.
    EXPECT_FALSE(fb.isBound());
    EXPECT_EQ(fb.getSide(), 0);
    EXPECT_EQ(BoundFrameBuffer(), 0);
    // Both sides must report the same depth texture, each asked while its own frame buffer is
    // bound.
    for (int side = 0; side < 2; ++side) {
        fb.bind();
        GLint attached = 0;
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attached);
        EXPECT_EQ(attached, static_cast<GLint>(depthSource.getDepthTexture()));
        fb.unbind();
        fb.swap();
    }
}

TEST_F(FrameBufferTest, AttachingATextureThatHoldsNoDepthEndsTheProcess) {
    // In this style the child process runs the test binary afresh, so it gets an OpenGL context of
    // its own instead of a forked copy of the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, which has to exit with code 1 and print the given text to
    // stderr. A colour texture at the depth attachment makes the frame buffer incomplete.
    EXPECT_EXIT(
        {
            stFrameBufferObjectParam param = *GetFramBufferObjectParam(FBO_POST);
            param.width = 32;
            param.height = 16;
            clFrameBufferObject fb(param);
            clFrameBufferObject const other(param);
            fb.attachDepth(other.getColorTexture());
        },
        testing::ExitedWithCode(1), "incomplete after attaching depth texture");
}

}  // namespace
