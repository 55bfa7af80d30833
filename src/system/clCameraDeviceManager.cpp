/*
 * Drives a USB camera through the kxUVCCamera functions and turns its picture into an OpenGL view
 * and a copy in main memory. Init and repeated WaitInit calls must bring the start-up to its end
 * before Start will stream; from then on Update spreads capture, rendering and read-back over
 * three calls, counted in m_frame_count. The picture goes from the module's RGB image to
 * m_texture, through RenderView into m_frame_buffer, and by CopyBuffer into m_photo, which
 * GetBuffer scales for the caller. m_half_current records which half of m_photo lags behind the
 * frame buffer.
 */
#include "system/clCameraDeviceManager.h"

#include "common/MathUtil.h"
#include "common/clMatrix44f.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/UVC/kxUVCCamera.h"
#include "system/UVC/kxUVCCameraUtil.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int WIDTH = clCameraDeviceManager::WIDTH;
constexpr int HEIGHT = clCameraDeviceManager::HEIGHT;
constexpr int HALF_HEIGHT = HEIGHT / 2;
constexpr std::size_t ROW_BYTES = static_cast<std::size_t>(WIDTH) * 3;
constexpr std::size_t PHOTO_BYTES = ROW_BYTES * HEIGHT;
static_assert(PHOTO_BYTES == 921600, "the photo buffer is 640 x 480 RGB");
static_assert(PHOTO_BYTES == kxUVCCameraRGBBytes, "the module's picture fills the texture");

// INIT_FINISHED also covers a start-up that ended in an error; m_device tells the two apart. Init
// leads to INIT_RUNNING, WaitInit from there to INIT_FINISHED, and Release back to INIT_IDLE.
enum emInitState { INIT_IDLE = 0, INIT_RUNNING = 1, INIT_FINISHED = 2 };

stFrameBufferObjectParam CameraFrameBufferParam() {
    stFrameBufferObjectParam param{};
    param.width = WIDTH;
    param.height = HEIGHT;
    param.format = GL_RGB;
    param.internalFormat = GL_RGB;
    param.wrapS = GL_CLAMP;
    param.wrapT = GL_CLAMP;
    param.minFilter = GL_NEAREST;
    param.magFilter = GL_NEAREST;
    param.pixelType = GL_UNSIGNED_BYTE;
    return param;
}

// Binds texture on unit 0 through the render-state cache for as long as it lives.
class clTextureUnit0 {
public:
    // Push comes before any change so that the destructor's Pop undoes it; scopes must therefore
    // nest. Editing a copy of the cached texture state keeps the settings of the other units.
    clTextureUnit0(GLuint texture, GLenum env) : m_rs(*clRenderState::getInstance()) {
        m_rs.Push();
        stTextureState state = m_rs.GetTextureState();
        state.unit[0].enable = 1;
        state.unit[0].bind_type = GL_TEXTURE_2D;
        state.unit[0].bind_id = texture;
        state.unit[0].tex_env = env;
        m_rs.SetTextureState(state);
        m_rs.Setup();
        // glTexImage2D, glTexSubImage2D and glTexParameteri act on the active unit, so unit 0 must
        // be active before the owner of this object calls them.
        m_rs.SetActiveTexture(GL_TEXTURE0);
    }
    ~clTextureUnit0() { m_rs.Pop(); }
    // A copy would run Pop a second time and unbalance the state stack.
    clTextureUnit0(clTextureUnit0 const&) = delete;
    clTextureUnit0& operator=(clTextureUnit0 const&) = delete;

private:
    clRenderState& m_rs;
};

}  // namespace

struct clCameraDeviceManager::stPimpl {
    bool m_device = false;     // the camera finished its start-up without error
    bool m_streaming = false;  // streaming was started by Start and not stopped
    int m_init_state = INIT_IDLE;
    // At 0 the next Update captures, at 1 an uploaded picture waits to be rendered, at 2 a
    // rendered view waits to be read back.
    int m_frame_count = -10;   // position in the three-frame cycle
    GLuint m_texture = 0;      // the camera picture, 640 x 480 RGB
    // The view rectangle is shared: RenderView cuts it out of the picture, and GetBuffer uses its
    // size to convert view pixels to photo buffer pixels.
    int m_trim_x = 0;
    int m_trim_y = 0;
    int m_trim_w = WIDTH;
    int m_trim_h = HEIGHT;
    std::vector<std::uint8_t> m_photo = std::vector<std::uint8_t>(PHOTO_BYTES, 0);  // rows from the bottom
    std::unique_ptr<clFrameBufferObject> m_frame_buffer;
    // Whether each half of the photo buffer holds the frame buffer's present picture. Rendering a
    // new view makes both stale; a photo reads back whatever half is stale, so it is whole.
    std::array<bool, 2> m_half_current = {true, true};
};

clCameraDeviceManager::clCameraDeviceManager() : m_pimpl(std::make_unique<stPimpl>()) {
    sm_instance = this;
    stPimpl& p = *m_pimpl;
    glGenTextures(1, &p.m_texture);
    {
        clTextureUnit0 const bound(p.m_texture, GL_DECAL);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, WIDTH, HEIGHT, 0, GL_RGB, GL_UNSIGNED_BYTE, p.m_photo.data());
        // The texture has a single level, while OpenGL's default minifying filter expects mipmaps;
        // without a plain filter the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // A new frame buffer starts cleared to black, as the zeroed photo buffer.
    p.m_frame_buffer = std::make_unique<clFrameBufferObject>(CameraFrameBufferParam());
}

// The frame buffer goes with m_pimpl after this body, so the OpenGL context must still be current
// when the manager is destroyed.
clCameraDeviceManager::~clCameraDeviceManager() {
    stPimpl& p = *m_pimpl;
    if (p.m_init_state != INIT_IDLE) {
        kxUVCCameraExit();
    }
    glDeleteTextures(1, &p.m_texture);
}

// A finished start-up, good or failed, is closed before the module starts again. m_device drops to
// false at once, so Start and Update do nothing until WaitInit finds a working camera.
void clCameraDeviceManager::Init() {
    stPimpl& p = *m_pimpl;
    if (p.m_init_state == INIT_RUNNING) {
        return;
    }
    if (p.m_init_state == INIT_FINISHED) {
        kxUVCCameraExit();
    }
    kxUVCCameraInit();
    p.m_device = false;
    p.m_init_state = INIT_RUNNING;
}

// Completion is tested before the next step is run, so the call that runs the last step still
// returns false and a later one returns true. True does not mean success: IsDevice tells that.
bool clCameraDeviceManager::WaitInit() {
    stPimpl& p = *m_pimpl;
    if (p.m_init_state != INIT_RUNNING) {
        return true;
    }
    if (kxUVCCameraGetInitComplete()) {
        p.m_device = !kxUVCCameraGetError();
        p.m_init_state = INIT_FINISHED;
    } else {
        kxUVCCameraInitProgress();
    }
    return p.m_init_state == INIT_FINISHED;
}

void clCameraDeviceManager::Release() {
    stPimpl& p = *m_pimpl;
    if (p.m_init_state == INIT_IDLE) {
        return;
    }
    // Going back to INIT_IDLE keeps a second Release, or the destructor, from calling
    // kxUVCCameraExit again.
    p.m_device = false;
    p.m_init_state = INIT_IDLE;
    kxUVCCameraExit();
}

bool clCameraDeviceManager::IsDevice() const {
    return m_pimpl->m_device;
}

bool clCameraDeviceManager::IsError() const {
    // This asks the module at the moment of the call, whereas IsDevice keeps the result WaitInit
    // stored until Init or Release resets it.
    return kxUVCCameraGetError();
}

bool clCameraDeviceManager::Start(int x, int y, int w, int h) {
    stPimpl& p = *m_pimpl;
    if (!p.m_device) {
        return false;
    }
    // Only a start from the stopped state rewinds the cycle, so calling Start again with the same
    // rectangle while streaming does not disturb it.
    if (!p.m_streaming) {
        p.m_frame_count = 0;
    }
    SetCamPos(x, y, w, h);
    if (!kxUVCCameraGetStreaming()) {
        kxUVCCameraStartStreaming();
        p.m_streaming = true;
    }
    // Clearing m_streaming makes Update idle and lets the next Start begin again with a capture.
    if (kxUVCCameraGetError()) {
        p.m_streaming = false;
        return false;
    }
    return true;
}

void clCameraDeviceManager::SetCamPos(int x, int y, int w, int h) {
    stPimpl& p = *m_pimpl;
    // An unchanged rectangle must not rewind the cycle. A new one sends it back to the capture
    // step, so it has to hold for two Update calls before RenderView draws it.
    if (x == p.m_trim_x && y == p.m_trim_y && w == p.m_trim_w && h == p.m_trim_h) {
        return;
    }
    p.m_trim_x = x;
    p.m_trim_y = y;
    p.m_trim_w = w;
    p.m_trim_h = h;
    p.m_frame_count = 0;
}

void clCameraDeviceManager::Stop() {
    stPimpl& p = *m_pimpl;
    // The module is told to stop only if it still streams, but m_streaming is cleared in either
    // case. The last rendered view stays in the frame buffer.
    if (p.m_streaming && p.m_device && kxUVCCameraGetStreaming()) {
        kxUVCCameraStopStreaming();
    }
    p.m_streaming = false;
}

void clCameraDeviceManager::Update() {
    stPimpl& p = *m_pimpl;
    if (!p.m_streaming || !p.m_device) {
        return;
    }
    // From 0 the count goes to 1 (capture and upload), 2 (render), then 3 (read back), which sets
    // it to 0 again. One call thus carries only one of these steps.
    ++p.m_frame_count;
    switch (p.m_frame_count) {
    case 1:
        kxUVCCameraCapture();
        TextureSubImage();
        break;
    case 2:
        RenderView();
        break;
    case 3:
        // Rows 0 to 239 stay marked stale here and are fetched only when GetBuffer needs them.
        CopyBuffer(1);
        p.m_frame_count = 0;
        break;
    default:
        break;
    }
}

GLuint clCameraDeviceManager::GetTexture() const {
    return m_pimpl->m_frame_buffer->getColorTexture();
}

void clCameraDeviceManager::GetBufferSize(int* x, int* y, int* w, int* h) const {
    stPimpl const& p = *m_pimpl;
    if (x != nullptr) {
        *x = p.m_trim_x;
    }
    if (y != nullptr) {
        *y = p.m_trim_y;
    }
    if (w != nullptr) {
        *w = p.m_trim_w;
    }
    if (h != nullptr) {
        *h = p.m_trim_h;
    }
}

void clCameraDeviceManager::GetBuffer(char* dst, int size, int w, int h, int x, int y, int rw, int rh) {
    stPimpl& p = *m_pimpl;
    // The product is formed in 64 bits: 30000 x 30000 pixels would need 2700000000 bytes, which
    // does not fit into an int and could otherwise pass the size test.
    if (dst == nullptr || w <= 0 || h <= 0 || 3LL * w * h > size) {
        return;
    }
    // At 2 the view has just been rendered and both halves are stale, so the loop below fetches
    // them and the next Update can go straight to a new capture.
    if (p.m_frame_count == 2) {
        p.m_frame_count = 0;  // the cycle's read-back happens here instead
    }
    // The cycle refreshes only the upper half; a photo must show the whole present picture.
    for (int half = 0; half < 2; ++half) {
        if (!p.m_half_current[static_cast<std::size_t>(half)]) {
            CopyBuffer(half);
        }
    }
    if (p.m_trim_w <= 0 || p.m_trim_h <= 0) {
        return;  // an empty view has no pixels to scale
    }
    // RenderView stretches the view over the whole frame buffer, so view pixels must be scaled up
    // to it. With a 320 x 240 view both factors are 2, and the region (10, 20, 100, 50) becomes
    // (20, 40, 200, 100).
    float const sx = static_cast<float>(WIDTH) / static_cast<float>(p.m_trim_w);
    float const sy = static_cast<float>(HEIGHT) / static_cast<float>(p.m_trim_h);
    // A region outside the view maps outside the photo buffer, which the resample refuses.
    kxUVCCameraUtilImageTrimResize(dst, 3, w, h, p.m_photo.data(), 3, WIDTH, HEIGHT,
                                   static_cast<int>(static_cast<float>(x) * sx),
                                   static_cast<int>(static_cast<float>(y) * sy),
                                   static_cast<int>(static_cast<float>(rw) * sx),
                                   static_cast<int>(static_cast<float>(rh) * sy), false, false);
}

void clCameraDeviceManager::Clear() {
    stPimpl& p = *m_pimpl;
    std::fill(p.m_photo.begin(), p.m_photo.end(), std::uint8_t{0});
    // The module's picture must be black before TextureSubImage uploads it at the end, or the old
    // picture would return to the texture.
    std::fill(kxUVCCameraGetRGBImage(), kxUVCCameraGetRGBImage() + kxUVCCameraRGBBytes, std::uint8_t{0});
    p.m_frame_buffer->bind();
    glStateCalls().ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    p.m_frame_buffer->unbind();
    // Photo buffer and frame buffer are now both black, so they agree without a read-back.
    p.m_half_current = {true, true};
    TextureSubImage();
}

void clCameraDeviceManager::TextureSubImage() {
    // The storage was allocated at this size by the constructor; only its contents are replaced.
    clTextureUnit0 const bound(m_pimpl->m_texture, GL_MODULATE);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, kxUVCCameraGetRGBImage());
}

void clCameraDeviceManager::CopyBuffer(int half) {
    if (half != 0 && half != 1) {
        return;
    }
    stPimpl& p = *m_pimpl;
    // Half 1 starts at row 240, which is byte 240 x 1920 = 460800 of the photo buffer, exactly its
    // middle.
    int const firstRow = half * HALF_HEIGHT;
    p.m_frame_buffer->bind();
    // 640 RGB pixels are 1920 bytes a row: the default pack alignment of 4 adds no padding.
    glReadPixels(0, firstRow, WIDTH, HALF_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE,
                 p.m_photo.data() + static_cast<std::size_t>(firstRow) * ROW_BYTES);
    p.m_frame_buffer->unbind();
    p.m_half_current[static_cast<std::size_t>(half)] = true;
}

// The view rectangle of the picture, mirrored left to right, into the camera frame buffer.
void clCameraDeviceManager::RenderView() {
    stPimpl& p = *m_pimpl;
    // These are the view's edges as fractions of the picture. For x = -64 and w = 640, s0 is -0.1
    // and s1 is 0.9; the clamped left and right are then 0 and 0.9.
    float const s0 = static_cast<float>(p.m_trim_x) / WIDTH;
    float const s1 = static_cast<float>(p.m_trim_x + p.m_trim_w) / WIDTH;
    float const t0 = static_cast<float>(p.m_trim_y) / HEIGHT;
    float const t1 = static_cast<float>(p.m_trim_y + p.m_trim_h) / HEIGHT;
    float const left = std::max(0.0f, s0);
    float const right = std::min(1.0f, s1);
    float const top = std::max(0.0f, t0);
    float const bottom = std::min(1.0f, t1);
    // Where the view reaches outside the picture, the picture covers only part of the square.
    float const a = s0 < 0.0f ? 1.0f + s0 : 1.0f;
    float const b = s1 > 1.0f ? s1 - 1.0f : 0.0f;
    float const c = t0 < 0.0f ? 1.0f + t0 : 1.0f;
    float const d = t1 > 1.0f ? t1 - 1.0f : 0.0f;

    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    p.m_frame_buffer->bind();
    // The states are edited as copies and set only after Push, so the Pop at the end gives the
    // caller its own settings back.
    stWriteState write = rs.GetWriteState();
    write.b.is_alpha_test = 0;
    write.b.is_depth_test = 0;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 0;
    stTextureState texture = rs.GetTextureState();
    texture.unit[0].bind_type = GL_TEXTURE_2D;
    texture.unit[0].tex_env = GL_MODULATE;
    rs.Push();
    rs.SetWriteState(write);
    rs.SetColorState(color);
    rs.SetTextureState(texture);
    glStateCalls().ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The strip may leave part of the frame buffer uncovered; the clear makes that part black
    // instead of showing the previous view.
    glClear(GL_COLOR_BUFFER_BIT);
    ms.PushAll();
    clMatrix44f ortho;
    // With this matrix the square from 0 to 1 fills the frame buffer, so vertex positions can be
    // given as fractions.
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    ms.LoadIdentity(MATRIX_MODEL);

    // The polygon pushes the render state again with culling, depth test, colour material and
    // lighting off, flat shading, white and the camera texture on unit 0, and pops it after.
    clDrawPolygonFixed<4, DrawPolygon::stVertex> strip;
    strip.texture = p.m_texture;
    strip.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
    // Each vertex is position x, y, then texture s, t. Pairing the small x with the right picture
    // edge mirrors the view: for x = -64 and w = 640, s runs from 0.9 at x = 0 down to 0 at x =
    // 0.9, and the rest stays black. The picture's first row goes to the upper edge.
    strip.vertex[0] = {b, c, right, top};
    strip.vertex[1] = {b, d, right, bottom};
    strip.vertex[2] = {a, c, left, top};
    strip.vertex[3] = {a, d, left, bottom};
    strip.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    strip.depthTest = false;
    strip.draw();

    ms.PopAll();
    rs.Pop();
    p.m_frame_buffer->unbind();
    // The frame buffer has moved on, so neither half of m_photo matches it until CopyBuffer reads
    // that half again.
    p.m_half_current = {false, false};
}
