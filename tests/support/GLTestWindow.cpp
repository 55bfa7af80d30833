/*
 * Gives the drawing tests one SDL window with an OpenGL context, reads rendered pixels back into
 * memory, and compares pictures or exchanges them with PPM files. The window attempt runs once per
 * process and its outcome is kept, so each fixture set-up shares the same context and first resets
 * its state. Set-up then creates the render-state and matrix-stack singletons, which tear-down
 * destroys before it checks for OpenGL errors. Pictures in memory hold their bottom row first, as
 * glReadPixels delivers them, and only the PPM code turns them over.
 */
#include "support/GLTestWindow.h"

#include "graphics/GLExtensions.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "graphics/mesh/clMeshVBO.h"

#include <GL/glew.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

bool g_open = false;
// Keeps the reason of the single window attempt, so that later Open calls can report the same
// failure.
std::string g_error;

// The virtual display of a test run can be a moment late to take connections: try a few times
// before giving up.
bool InitVideo(std::string& error) {
    bool initialised = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    for (int attempt = 0; attempt < 5 && !initialised; ++attempt) {
        // The first attempt starts at once; five failures therefore cost four waits, 800 ms in
        // all.
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        initialised = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!initialised) {
        error = std::string("SDL_Init failed (is there a display?): ") + SDL_GetError();
    }
    return initialised;
}

// Takes one more reference on every OpenGL driver module now mapped, so that it stays mapped to
// the end of the process.
int PinDriverModule(dl_phdr_info* info, std::size_t, void*) {
    std::string const name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string::npos) {
        // RTLD_NOLOAD only finds a module that is already mapped. The handle is dropped on
        // purpose: without a matching dlclose the extra reference lasts.
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    // Zero tells dl_iterate_phdr to go on to the next module.
    return 0;
}

}  // namespace

bool GLTestWindow::StartVideo(std::string& error) {
    static bool driverKept = false;
    if (!InitVideo(error)) {
        return false;
    }
    if (!driverKept) {
        // Setting an OpenGL mode is what makes SDL map the driver, so this small window must exist
        // before the modules are searched.
        if (SDL_SetVideoMode(8, 8, 0, SDL_OPENGL) == nullptr) {
            error = std::string("SDL_SetVideoMode failed: ") + SDL_GetError();
            return false;
        }
        dl_iterate_phdr(&PinDriverModule, nullptr);
        // Set only after success, so a call that failed earlier goes through the whole step again.
        driverKept = true;
        // Drops the 8 x 8 window, then starts video afresh, so the caller finds video running with
        // no mode set.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return InitVideo(error);
    }
    return true;
}

bool GLTestWindow::Open(std::string& error) {
    // A function-local static runs the lambda on the first call only. A failure is remembered too:
    // later calls return false without trying again.
    static bool const opened = [] {
        if (!InitVideo(g_error)) {
            return false;
        }
        std::atexit(SDL_Quit);
        // SDL reads these attributes while it creates the context, so they must come before
        // SDL_SetVideoMode.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        if (SDL_SetVideoMode(WIDTH, HEIGHT, 0, SDL_OPENGL) == nullptr) {
            g_error = std::string("SDL_SetVideoMode failed: ") + SDL_GetError();
            return false;
        }
        std::string message;
        // Needs a current context, hence its place after the video mode.
        if (!InitGLExtensions(message)) {
            g_error = message;
            return false;
        }
        return true;
    }();
    g_open = opened;
    error = g_error;
    return g_open;
}

stRGBA RgbaImage::at(int x, int y) const {
    stRGBA p;
    // Coordinates outside the picture yield a pixel of four zeros instead of reading past the
    // vector.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return p;
    }
    // Four bytes per pixel, row by row: with width 128, pixel (3, 2) starts at (2 * 128 + 3) * 4 =
    // 1036.
    std::size_t const i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    p.r = pixels[i];
    p.g = pixels[i + 1];
    p.b = pixels[i + 2];
    p.a = pixels[i + 3];
    return p;
}

bool RgbaImage::SavePPM(std::string const& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    out << "P6\n" << width << " " << height << "\n255\n";
    // PPM stores the top row first, so the rows are written from the highest y down. Alpha has no
    // place in the format and is dropped.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            stRGBA const p = at(x, y);
            char const rgb[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
            out.write(rgb, 3);
        }
    }
    return static_cast<bool>(out);
}

bool RgbaImage::LoadPPM(std::string const& path, RgbaImage& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0;
    int h = 0;
    int maxValue = 0;
    // The size limit bounds the allocation below to 8192 * 8192 * 3 bytes. On every failure path
    // out keeps its former contents, because it is first written after all pixels are read.
    if (!(in >> magic >> w >> h >> maxValue) || magic != "P6" || maxValue != 255 || w <= 0 ||
        h <= 0 || w > 8192 || h > 8192) {
        return false;
    }
    // Skips the one whitespace byte after the maximum value; left in, it would shift every colour
    // channel by one.
    in.get();
    std::vector<char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (!in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()))) {
        return false;
    }
    out.width = w;
    out.height = h;
    // Fills everything with 255 so that alpha, which the file lacks, ends up opaque; the loop
    // overwrites only the three colours.
    out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    for (int row = 0; row < h; ++row) {
        // Turns the picture over: with h = 4, file row 0 becomes y = 3.
        int const y = h - 1 - row;
        for (int x = 0; x < w; ++x) {
            std::size_t const src = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            std::size_t const dst = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) {
                out.pixels[dst + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(rgb[src + static_cast<std::size_t>(c)]);
            }
        }
    }
    return true;
}

namespace {

RgbaImage ReadFrom(GLenum const buffer, int const x, int const y, int const width, int const height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glFinish();
    // Rows must follow each other without padding, as at() assumes. With an alignment of 8, a
    // picture 3 pixels wide would take 16 bytes per row instead of 12 and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(buffer);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

}  // namespace

RgbaImage ReadPixels(int x, int y, int width, int height) {
    // GL_BACK belongs to the window's own frame buffer, so no frame buffer object may be bound
    // here.
    return ReadFrom(GL_BACK, x, y, width, height);
}

RgbaImage ReadColourAttachment(int width, int height) {
    return ReadFrom(GL_COLOR_ATTACHMENT0_EXT, 0, 0, width, height);
}

// Leaves the new frame buffer bound for drawing but does not touch the viewport, which the caller
// must fit to the size.
clTestFrameBuffer::clTestFrameBuffer(int const width, int const height) : m_width(width), m_height(height) {
    glGenFramebuffersEXT(1, &m_fbo);
    glGenRenderbuffersEXT(2, m_buffers);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_buffers[0]);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_buffers[1]);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_fbo);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, m_buffers[0]);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_buffers[1]);
    m_ok = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

clTestFrameBuffer::~clTestFrameBuffer() {
    // Goes back to the window's frame buffer, not to one that was bound before construction.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &m_fbo);
    glDeleteRenderbuffersEXT(2, m_buffers);
}

RgbaImage clTestFrameBuffer::Read() const {
    return ReadColourAttachment(m_width, m_height);
}

// With a middle value of 200 and border values from 190 to 203, the result is 10. Corners are
// visited twice, which cannot change a maximum.
int EdgeOffMiddle(RgbaImage const& picture, std::function<int(stRGBA)> const& value) {
    int const middle = value(picture.at(picture.width / 2, picture.height / 2));
    int worst = 0;
    for (int x = 0; x < picture.width; ++x) {
        for (int y : {0, picture.height - 1}) worst = std::max(worst, std::abs(value(picture.at(x, y)) - middle));
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x : {0, picture.width - 1}) worst = std::max(worst, std::abs(value(picture.at(x, y)) - middle));
    }
    return worst;
}

int CountDifferentPixels(RgbaImage const& a, RgbaImage const& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) {
        // Counts the larger area: 4 x 4 against 2 x 5 gives 16.
        return std::max(a.width * a.height, b.width * b.height);
    }
    int different = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!PixelNear(a.at(x, y), b.at(x, y), tolerance)) {
                ++different;
            }
        }
    }
    return different;
}

::testing::AssertionResult PixelNear(stRGBA actual, stRGBA expected, int tolerance) {
    // The channels widen to int before the subtraction, so 10 against 250 differs by 240 and does
    // not wrap. A tolerance of 0 demands equality.
    auto const near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") is not within " << tolerance << " of (" << int(expected.r) << ", "
           << int(expected.g) << ", " << int(expected.b) << ")";
}

void GLTest::SetUp() {
    std::string error;
    if (!GLTestWindow::Open(error)) {
        // A fixture's own set-up and every tear-down go on to call OpenGL, which without a context
        // would end the program with a segmentation fault that hides the cause.
        std::fprintf(stderr, "%s\nThe drawing tests need a display: run them under xvfb-run, as scripts/test.sh does.\n",
                     error.c_str());
        std::fflush(stderr);
        // Ends the process without running exit handlers or destructors, which is why stderr is
        // flushed by hand first.
        std::_Exit(1);
    }
    // OpenGL back to the state a new context has, where the caches start from.
    clMeshVBO::forcibly_cancel();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glpackUseProgram(0);
    glUseProgram(0);
    // Each unit has its own texture matrix. Counting down leaves unit 0 active, as in a new
    // context; the later loop over the units does the same.
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glClientActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // The cases share one context in a process: what an earlier case left switched on would
    // otherwise meet a case that expects a new context's state.
    for (GLenum const capability : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_ALPHA_TEST, GL_LIGHTING, GL_FOG,
                                    GL_POLYGON_OFFSET_FILL, GL_COLOR_MATERIAL, GL_NORMALIZE}) {
        glDisable(capability);
    }
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthFunc(GL_LESS);
    // An instance left by an earlier case stops the set-up here, before a second one is created.
    ASSERT_EQ(clRenderState::getInstance(), nullptr);
    ASSERT_EQ(clMatrixStack::getInstance(), nullptr);
    // The pointers are not kept: the objects are reached through getInstance() and destroyed in
    // TearDown, in reverse order.
    new clRenderState();
    new clMatrixStack();
    ClearWindow();
}

void GLTest::TearDown() {
    clMeshVBO::forcibly_cancel();
    teSingleton<clMatrixStack>::destroyInstance();
    teSingleton<clRenderState>::destroyInstance();
    // Checked last, so errors raised while the singletons are destroyed count as well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left an OpenGL error";
}

void GLTest::ClearWindow(float r, float g, float b, float a) {
    glViewport(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    // The write masks belong to the render-state cache: put them back as they were.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    // glClear obeys the write masks, so all of them are opened for the clear; glPopAttrib then
    // restores them with the clear values. The viewport is outside the pushed groups and stays
    // changed.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPopAttrib();
}
