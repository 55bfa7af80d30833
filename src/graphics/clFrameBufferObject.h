#pragma once

#include "graphics/emFrameBufferID.h"
#include "graphics/stFrameBufferObjectParam.h"

#include <GL/glew.h>

#include <cstdint>

// An off-screen render target whose colour, depth and extra colour attachments are textures that
// other passes sample afterwards. A double-buffered one has two complete sides used alternately.
//
// Bindings nest: bind() remembers the frame buffer and viewport that were current and unbind()
// returns to them, so the last one bound must be the first one unbound. Unbinding one that is not
// the innermost unbinds everything bound inside it first, so the chain never points at an object
// that believes itself unbound.
//
// The fourteen frame buffers of the game belong to clFrameBufferObjectManager; users make cheap
// views of them by id, which share the GL objects and own none.
class clFrameBufferObject {
public:
    static constexpr int MAX_EXTRA_COLOR = 3;

    // A view of the managed frame buffer id; std::out_of_range when the manager has no such id.
    explicit clFrameBufferObject(emFrameBufferID id);
    // A frame buffer of its own, made from param.
    explicit clFrameBufferObject(stFrameBufferObjectParam const& param);
    ~clFrameBufferObject();
    clFrameBufferObject(clFrameBufferObject const&) = delete;
    clFrameBufferObject& operator=(clFrameBufferObject const&) = delete;

    void bind();
    void unbind();
    // Passes the render target from this frame buffer to next without binding anything in
    // between; next keeps the viewport this one had saved. A null next is unbind().
    void change(clFrameBufferObject* next);
    // Flips the current side of a double-buffered frame buffer that is not bound.
    clFrameBufferObject& swap();

    // The glClear mask of this frame buffer: colour, plus depth and stencil when attached.
    GLbitfield getBufferBit() const;
    // Clears colour and depth of every side and leaves the frame buffer unbound.
    void clearBuffer();

    // Selects colour attachments 0..n-1 for drawing (n = extra attachments + 1, at most 4).
    int setupDrawBuffers();
    void clearDrawBuffers();
    void setDrawBuffer(int i);

    // Attach an outside depth texture to the current side, or to the other side of a
    // double-buffered frame buffer. A frame buffer left incomplete ends the process (status 1).
    void attachDepth(GLuint texture);
    void attachBackDepth(GLuint texture);

    // 0 when the frame buffer bound now is complete, 1 otherwise.
    int checkError() const;

    // Whether both sides were complete when the frame buffer was made (a view: its manager's).
    bool isComplete() const { return m_complete; }
    bool isView() const { return m_view; }
    bool isBound() const { return m_bound; }
    int getSide() const { return m_side; }
    std::int32_t getWidth() const { return m_param.width; }
    std::int32_t getHeight() const { return m_param.height; }
    stFrameBufferObjectParam const& getParam() const { return m_param; }
    GLuint getFrameBuffer() const { return m_frameBuffers[m_side]; }
    // Colour and depth textures of the current side, and of the other side (for a
    // single-buffered frame buffer the other side is the same one).
    GLuint getColorTexture() const { return m_colorTextures[m_side]; }
    GLuint getBackColorTexture() const { return m_colorTextures[otherSide()]; }
    GLuint getDepthTexture() const { return m_depthTextures[m_side]; }
    GLuint getBackDepthTexture() const { return m_depthTextures[otherSide()]; }
    GLuint getExtraColorTexture(int j) const;
    GLint const* getSavedViewport() const { return m_viewport; }

    // The frame buffer bound now; null is the window.
    static clFrameBufferObject* getCurrent() { return sm_Current; }

private:
    friend class clFrameBufferObjectManager;
    // A managed frame buffer: reports name its id.
    clFrameBufferObject(stFrameBufferObjectParam const& param, int id);

    int sideCount() const { return m_param.doubleBuffered ? 2 : 1; }
    int otherSide() const { return m_param.doubleBuffered ? 1 - m_side : m_side; }
    void create(int reportId);
    void createSide(int side);
    void destroy();
    void defineColorTexture(GLuint texture) const;
    void defineDepthTexture(GLuint texture) const;
    void unwindTo();
    void leaveChain();
    void clearSide();
    bool attachDepthTo(int side, GLuint texture);

    bool m_view = false;
    bool m_bound = false;
    bool m_complete = true;
    stFrameBufferObjectParam m_param{};
    std::uint8_t m_side = 0;
    GLuint m_frameBuffers[2] = {0, 0};
    GLuint m_colorTextures[2] = {0, 0};
    GLuint m_depthTextures[2] = {0, 0};
    GLuint m_extraTextures[2][MAX_EXTRA_COLOR] = {{0, 0, 0}, {0, 0, 0}};
    GLint m_viewport[4] = {0, 0, 640, 480};
    clFrameBufferObject* m_previous = nullptr;

    static clFrameBufferObject* sm_Current;
};
