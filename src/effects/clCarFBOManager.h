#pragma once

#include "common/teSingleton.h"

#include <GL/glew.h>

#include <memory>

class clFrameBufferObject;

// The fixed pool of frame buffers into which car displays merge their painted textures: 11 body
// buffers of 1024 x 1024 RGB and 8 wheel buffers of 256 x 256 RGBA, all with mipmaps, and for each
// wheel buffer a DXT1 copy that race cars may draw instead. Everything is made once, after the
// OpenGL context, the render state and the frame-buffer objects exist; building or re-parting a
// car allocates no GL object. The destructor leaves sm_instance to its owner, as every manager.
// Main thread only.
class clCarFBOManager : public teSingleton<clCarFBOManager> {
public:
    static constexpr int BODY_SLOT_COUNT = 11;
    static constexpr int WHEEL_SLOT_COUNT = 8;
    static constexpr int BODY_SIZE = 1024;
    static constexpr int WHEEL_SIZE = 256;

    // Compresses the wheel copies when the driver offers S3TC; without it the copies are the
    // uncompressed buffers themselves (said once in the log).
    clCarFBOManager();
    explicit clCarFBOManager(bool compress);
    ~clCarFBOManager();
    clCarFBOManager(clCarFBOManager const&) = delete;
    clCarFBOManager& operator=(clCarFBOManager const&) = delete;

    // The first free buffer of its kind, now in use; null when all are taken.
    clFrameBufferObject* CreateBodyFBO();
    clFrameBufferObject* CreateWheelFBO();
    // Frees the slot holding fbo; a buffer the pool does not hold changes nothing.
    void ReleaseBodyFBO(clFrameBufferObject* fbo);
    void ReleaseWheelFBO(clFrameBufferObject* fbo);

    // Copies a used wheel buffer into its slot's DXT1 texture (with mipmaps) and returns that
    // texture's GL name; 0 for null or a buffer that no used wheel slot holds. Without compression
    // it gives the buffer's own colour texture, its mipmaps made.
    GLuint CreateCompressedWheelFBO(clFrameBufferObject* fbo);

    bool IsCompressing() const;

    // Makes the mipmaps of a 2-D texture on unit 0, the render state kept as it was.
    static void GenerateMipmap(GLuint texture);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
