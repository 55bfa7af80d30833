#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

class clFotaviCapture;

// CAMERA SETTING: frames the player-photo camera on its live picture. UP/DOWN and LEFT/RIGHT move
// the capture window a pixel per ENTER, at most OFFSET_LIMIT pixels either way from the middle.
// SET freezes the picture and stores a still into the first player-photo image, then offers
// CANCEL (the picture runs again, nothing is stored) and SAVE SETTING (the offsets go into the
// camera-setting file, and the photo shot frames with them). A camera that should work but is in
// error is started up again while the page runs.
class clSeqTestModeCamSetThread : public clFiber {
public:
    static constexpr int ROW_UP = 0;
    static constexpr int ROW_DOWN = 1;
    static constexpr int ROW_LEFT = 2;
    static constexpr int ROW_RIGHT = 3;
    static constexpr int ROW_SET = 4;
    static constexpr int ROW_EXIT = 5;
    static constexpr int ROW_CANCEL = 6;
    static constexpr int ROW_SAVE = 7;
    static constexpr int FRAMING_ROWS = 6;
    // After SET the cursor runs over CANCEL (0) and SAVE SETTING (1) only.
    static constexpr int CONFIRM_CANCEL = 0;
    static constexpr int CONFIRM_SAVE = 1;
    static constexpr int OFFSET_LIMIT = 10;
    static constexpr int PHOTO_IMAGE = 1604;
    static constexpr int CAMERA_W = 640;
    static constexpr int CAMERA_H = 480;
    static constexpr float PICTURE_DY = 50.0f;
    static constexpr float OFFSET_Y_DX = 380.0f;
    static constexpr float OFFSET_X_DY = 250.0f;
    static constexpr char const* TITLE = "CAMERA SETTING";

    clSeqTestModeCamSetThread();
    ~clSeqTestModeCamSetThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    // One step of a camera start-up begun here, then the fiber's turn ends.
    void Yield();

    int Cursor() const;
    bool SetMode() const;
    int OffsetX() const;
    int OffsetY() const;
    std::uint32_t RowColour(int row) const;
    // The capture window in the camera picture for the offsets.
    static void CaptureWindow(int offsetX, int offsetY, int* x, int* y);

private:
    struct stPimpl;
    void Confirm();
    void Frame();

    std::unique_ptr<clFotaviCapture> m_capture;
    nsTestMode::teStateMachine<clSeqTestModeCamSetThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
    bool m_snapshot = false;
    bool m_set_mode = false;
};

int SeqTestModeCamSet();
