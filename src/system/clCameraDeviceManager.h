#pragma once

#include "common/teSingleton.h"

#include <GL/glew.h>

#include <memory>

// The cabinet's USB camera as an OpenGL texture and as a still photo.
//
// Every third frame Update captures a picture through the camera module and uploads it into a
// 640 x 480 texture, renders the view rectangle of it (mirrored left to right, as the player sees
// themselves) into a 640 x 480 frame buffer whose colour texture is what screens draw, and reads
// half of that frame buffer back into the photo buffer; GetBuffer cuts and scales the photo from
// there. A missing or failing camera leaves the textures as they were and the game running.
//
// Main thread only (OpenGL). Needs the render-state cache and the matrix stack.
class clCameraDeviceManager : public teSingleton<clCameraDeviceManager> {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;

    clCameraDeviceManager();
    ~clCameraDeviceManager();
    clCameraDeviceManager(clCameraDeviceManager const&) = delete;
    clCameraDeviceManager& operator=(clCameraDeviceManager const&) = delete;

    // (Re)starts the stepwise camera start-up; nothing while one runs.
    void Init();
    // One start-up step per call; true once the start-up has finished or when none runs.
    bool WaitInit();
    void Release();
    // The camera finished its start-up without error.
    bool IsDevice() const;
    // The camera device is not open (never started, failed, or lost while streaming).
    bool IsError() const;

    // Starts or continues the picture with the view rectangle in camera pixels (it may reach
    // outside the picture); false when there is no working camera.
    bool Start(int x, int y, int w, int h);
    void SetCamPos(int x, int y, int w, int h);
    void Stop();
    // One frame of the three-frame cycle: capture and upload, render the view, read back.
    void Update();

    // The frame buffer's colour texture: the view as screens draw it.
    GLuint GetTexture() const;
    void GetBufferSize(int* x, int* y, int* w, int* h) const;
    // The photo: the region (x, y, rw, rh) of the view, in view pixels with rows from the bottom
    // as OpenGL reads them, scaled to w x h RGB pixels into dst. Nothing when 3 x w x h bytes do
    // not fit into size.
    void GetBuffer(char* dst, int size, int w, int h, int x, int y, int rw, int rh);
    // Black everywhere: photo buffer, the module's picture, the frame buffer and the texture.
    void Clear();
    // Uploads the module's RGB picture into the camera texture.
    void TextureSubImage();
    // Reads half of the frame buffer into the photo buffer: 0 the rows 0 to 239, 1 the rows 240
    // to 479 (rows counted from the bottom); other values do nothing.
    void CopyBuffer(int half);

private:
    struct stPimpl;
    void RenderView();
    std::unique_ptr<stPimpl> m_pimpl;
};
