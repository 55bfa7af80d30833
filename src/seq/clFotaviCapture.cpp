/*
 * Runs one screen's use of the shared camera manager, from an optional restart through streaming
 * to the photo and the drawn picture. The constructor may begin a restart; while it runs, Begin
 * only records the wish to stream, and Poll has to be called each frame to finish the restart and
 * honour that wish. GetPhoto and the draw methods read from the manager directly and do not look
 * at the streaming flags.
 */
#include "seq/clFotaviCapture.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "common/clMatrix44f.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "system/clCameraDeviceManager.h"
#include "testmode/clTestMode.h"

namespace {

clCameraDeviceManager* Camera() {
    return clCameraDeviceManager::getInstance();
}

}  // namespace

bool clFotaviCapture::CameraWanted() {
    clConfig const* const config = clConfig::getInstance();
    clTestMode const* const testMode = clTestMode::getInstance();
    // A machine without a configuration row uses the camera.
    bool const configured = config == nullptr || config->USE_CAMERA_DEVICE;
    // Without a test mode the camera is not wanted, whereas CameraPowerAuto answers true in that
    // case.
    return configured && testMode != nullptr && (testMode->m_camera_flag || testMode->m_camera_manual_flag);
}

bool clFotaviCapture::CameraPowerAuto() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode == nullptr || testMode->m_camera_flag;
}

clFotaviCapture::clFotaviCapture() {
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        m_offsetY = testMode->m_param[TM_CAMERA_OFFSET_Y];
        m_offsetX = testMode->m_param[TM_CAMERA_OFFSET_X];
    }
    clCameraDeviceManager* const camera = Camera();
    // A restart is begun only for a camera that is wanted and reports an error; otherwise Begin
    // can stream at once.
    if (CameraWanted() && camera != nullptr && camera->IsError()) {
        camera->Init();
        m_reinitRunning = true;
    }
}

clFotaviCapture::~clFotaviCapture() {
    clCameraDeviceManager* const camera = Camera();
    if (camera == nullptr) {
        return;
    }
    camera->Clear();
    // The flag is still set only when Poll has not seen the restart finish, so the start-up begun
    // here is released with its owner.
    if (m_reinitRunning) {
        camera->Release();
    }
    if (m_streaming) {
        camera->Stop();
        m_startAfterInit = false;
        m_streaming = false;
    }
}

void clFotaviCapture::Begin() {
    if (m_reinitRunning) {
        // The stream cannot start before the restart ends, so the request is kept for Poll; End
        // withdraws it.
        m_startAfterInit = true;
        return;
    }
    clCameraDeviceManager const* const camera = Camera();
    if (camera != nullptr && camera->IsDevice()) {
        StartStreaming();
    }
}

void clFotaviCapture::Poll() {
    clCameraDeviceManager* const camera = Camera();
    if (!m_reinitRunning || camera == nullptr || !camera->WaitInit()) {
        return;
    }
    // Cleared once WaitInit reports the end, so later polls return early and Begin starts the
    // stream directly.
    m_reinitRunning = false;
    if (m_startAfterInit) {
        // The restart can end without a device; the request is then dropped, not retried.
        if (camera->IsDevice()) {
            StartStreaming();
        }
        m_startAfterInit = false;
    }
}

void clFotaviCapture::End() {
    if (clCameraDeviceManager* const camera = Camera()) {
        camera->Stop();
    }
    // m_reinitRunning is left alone: Poll still sees a running restart through, but no stream
    // follows it.
    m_startAfterInit = false;
    m_streaming = false;
}

std::vector<std::uint8_t> clFotaviCapture::GetPhoto() const {
    std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), 0);
    if (clCameraDeviceManager* const camera = Camera()) {
        // The margins centre the photo region in the streamed view: (640 - 338) / 2 = 151 columns
        // and (467 - 451) / 2 = 8 rows, by integer division.
        camera->GetBuffer(reinterpret_cast<char*>(photo.data()), FOTAVI_BUFFER_SIZE, FOTAVI_SIZE_W, FOTAVI_SIZE_H,
                          (CAP_W - DATA_W) / 2, (CAP_H - DATA_H) / 2, DATA_W, DATA_H);
    }
    return photo;
}

void clFotaviCapture::StartStreaming() {
    int const x = (clCameraDeviceManager::WIDTH - CAP_W) / 2 + m_offsetX;
    // With a 480-line picture the spare 13 lines give a start of 6, to which the test mode's
    // offset is added.
    int const y = (clCameraDeviceManager::HEIGHT - CAP_H) / 2 + m_offsetY;
    // Begin and Poll have both checked the manager for null before they call this.
    if (Camera()->Start(x, y, CAP_W, CAP_H)) {
        m_streaming = true;
    }
}

void clFotaviCapture::DrawPicture() {
    // The half height is (747 - 281) / 2 = 233, so the centre lies at y = 514.
    DrawPictureAt(static_cast<float>(SCREEN_W / 2), static_cast<float>(QUAD_BOTTOM + QUAD_HALF_HEIGHT));
}

void clFotaviCapture::DrawPictureAt(float centreX, float centreY) {
    clMatrixStack* const matrices = clMatrixStack::getInstance();
    clRenderState* const state = clRenderState::getInstance();
    clCameraDeviceManager const* const camera = Camera();
    if (matrices == nullptr || state == nullptr || camera == nullptr) {
        return;
    }
    float const left = centreX - QUAD_HALF_WIDTH;
    float const right = centreX + QUAD_HALF_WIDTH;
    float const bottom = centreY - QUAD_HALF_HEIGHT;
    float const top = centreY + QUAD_HALF_HEIGHT;
    // The null checks come before this push, so no early return can leave the state or matrix
    // stacks unbalanced.
    state->Push();
    matrices->PushAll();
    clMatrix44f ortho;
    CreateOrtho2DMatrix(&ortho, 0.0f, static_cast<float>(SCREEN_W), 0.0f, static_cast<float>(SCREEN_H));
    // The orthographic matrix sits in the view slot with identity in the other two, so vertex
    // positions are read directly as layout pixels.
    matrices->LoadMatrix(MATRIX_VIEW, ortho);
    matrices->LoadIdentity(MATRIX_PROJECTION);
    matrices->LoadIdentity(MATRIX_MODEL);
    clDrawPolygonFixed<4, DrawPolygon::stVertex> strip;
    strip.texture = camera->GetTexture();
    strip.type = DrawPolygon::DRAW_TRIANGLE_STRIP;
    // Strip order is top left, bottom left, top right, bottom right; texture v = 1 belongs to the
    // top edge.
    strip.vertex[0] = {left, top, 0.0f, 1.0f};
    strip.vertex[1] = {left, bottom, 0.0f, 0.0f};
    strip.vertex[2] = {right, top, 1.0f, 1.0f};
    strip.vertex[3] = {right, bottom, 1.0f, 0.0f};
    strip.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    strip.depthTest = false;
    strip.draw();
    matrices->PopAll();
    state->Pop();
}
