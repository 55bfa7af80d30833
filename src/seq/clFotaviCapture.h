#pragma once

#include "common/clFotaviImageResourceManager.h"

#include <cstdint>
#include <vector>

// A screen's hold on the camera streaming (the live camera page, the photo shot): it starts the
// stream (or a camera start-up first, when the camera should work but reports an error), steps
// that start-up once a frame, cuts the player photo out of the picture, and leaves the camera
// stopped and its picture black when it goes. Lives on the screen's fiber and the main thread,
// which never run at once.
class clFotaviCapture {
public:
    // The streamed part of the 640 x 480 camera picture.
    static constexpr int CAP_W = 640;
    static constexpr int CAP_H = 467;
    // The part of that view which becomes the photo, centred; both sides derive from the width.
    static constexpr int DATA_W = CAP_W * 332 / 627;
    static constexpr int DATA_H = CAP_W * 442 / 627;
    static_assert(DATA_W == 338 && DATA_H == 451, "the photo region of the view");

    clFotaviCapture();
    ~clFotaviCapture();
    clFotaviCapture(clFotaviCapture const&) = delete;
    clFotaviCapture& operator=(clFotaviCapture const&) = delete;

    // The configuration uses the camera and the operator lets it run: camera power AUTO, or
    // MANUAL with the manual switch on.
    static bool CameraWanted();
    // The camera power mode is AUTO (otherwise MANUAL).
    static bool CameraPowerAuto();

    // Streaming now, or once the camera start-up begun here has finished.
    void Begin();
    // Once a frame: one step of a camera start-up begun here.
    void Poll();
    // Stops the stream; the last picture stays.
    void End();
    // The photo: the DATA_W x DATA_H region in the middle of the view scaled to 120 x 160 RGB
    // (FOTAVI_BUFFER_SIZE bytes); all zero without a camera manager. Main thread (OpenGL).
    std::vector<std::uint8_t> GetPhoto() const;
    // The live picture as one white-lit textured quad from SCREEN_W / 2 - QUAD_HALF_WIDTH to
    // SCREEN_W / 2 + QUAD_HALF_WIDTH and from QUAD_BOTTOM to QUAD_TOP (layout pixels, y up from
    // the screen's lower edge); render state and matrices are kept. Main thread.
    static void DrawPicture();
    // The same picture, as big, centred on (centreX, centreY) in layout pixels, y up.
    static void DrawPictureAt(float centreX, float centreY);

    static constexpr int QUAD_HALF_WIDTH = 313;
    static constexpr int QUAD_BOTTOM = 281;
    static constexpr int QUAD_TOP = 747;
    static constexpr int QUAD_HALF_HEIGHT = (QUAD_TOP - QUAD_BOTTOM) / 2;

    bool m_reinitRunning = false;   // the start-up begun here has not finished
    bool m_startAfterInit = false;  // stream as soon as that start-up finishes
    bool m_streaming = false;       // streaming started here and not stopped since
    int m_offsetY = 0;              // camera framing from the test mode, camera pixels
    int m_offsetX = 0;

private:
    void StartStreaming();
};
