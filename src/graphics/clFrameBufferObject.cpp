#include "graphics/clFrameBufferObject.h"

#include "common/clConfig.h"
#include "graphics/GraphicsMisuse.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clRenderState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

clFrameBufferObject* clFrameBufferObject::sm_Current = nullptr;

namespace {

GLenum ColorAttachment(int i) {
    return static_cast<GLenum>(GL_COLOR_ATTACHMENT0_EXT + i);
}

bool UseDepth16() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_DEPTH_16BIT;
}

// Making textures and frame buffers changes the active unit's 2-D binding and the frame buffer
// binding; both go back to what they were, so the render-state cache and the chain of bound frame
// buffers still describe OpenGL afterwards.
class clCreationGuard {
public:
    clCreationGuard() {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &m_frameBuffer);
    }
    ~clCreationGuard() {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(m_frameBuffer));
    }
    clCreationGuard(clCreationGuard const&) = delete;
    clCreationGuard& operator=(clCreationGuard const&) = delete;

private:
    GLint m_texture = 0;
    GLint m_frameBuffer = 0;
};

void ReportIncomplete(int id, stFrameBufferObjectParam const& param, int side, GLenum status) {
    if (id >= 0) {
        std::fprintf(stderr, "Frame buffer %d (%d x %d) is incomplete on side %d: status 0x%04X\n",
                     id, param.width, param.height, side, status);
    } else {
        std::fprintf(stderr, "A frame buffer of %d x %d is incomplete on side %d: status 0x%04X\n",
                     param.width, param.height, side, status);
    }
}

}  // namespace

clFrameBufferObject::clFrameBufferObject(emFrameBufferID id) {
    clFrameBufferObjectManager const* const manager = clFrameBufferObjectManager::getInstance();
    clFrameBufferObject const* const managed =
        manager != nullptr ? manager->getFrameBuffer(static_cast<int>(id)) : nullptr;
    if (managed == nullptr) {
        throw std::out_of_range("no managed frame buffer " + std::to_string(static_cast<int>(id)));
    }
    m_view = true;
    m_complete = managed->m_complete;
    m_param = managed->m_param;
    // The view's side 0 is the managed buffer's current side.
    int const first = managed->m_side;
    int const count = managed->sideCount();
    for (int s = 0; s < count; ++s) {
        int const from = (first + s) % count;
        m_frameBuffers[s] = managed->m_frameBuffers[from];
        m_colorTextures[s] = managed->m_colorTextures[from];
        m_depthTextures[s] = managed->m_depthTextures[from];
        std::copy(std::begin(managed->m_extraTextures[from]), std::end(managed->m_extraTextures[from]),
                  std::begin(m_extraTextures[s]));
    }
}

clFrameBufferObject::clFrameBufferObject(stFrameBufferObjectParam const& param) : m_param(param) {
    create(-1);
}

clFrameBufferObject::clFrameBufferObject(stFrameBufferObjectParam const& param, int id) : m_param(param) {
    create(id);
}

clFrameBufferObject::~clFrameBufferObject() {
    // A bound object must not stay in the chain once it is gone.
    unbind();
    if (!m_view) {
        destroy();
    }
}

void clFrameBufferObject::create(int reportId) {
    m_param.extraColorAttachments = std::clamp(m_param.extraColorAttachments, 0, MAX_EXTRA_COLOR);
    if (m_param.width <= 0 || m_param.height <= 0) {
        m_complete = false;
        std::fprintf(stderr, "Frame buffer %d has no pixels (%d x %d)\n", reportId, m_param.width,
                     m_param.height);
        return;
    }
    clCreationGuard const guard;
    int const n = sideCount();
    int const extra = m_param.extraColorAttachments;
    glGenFramebuffersEXT(n, m_frameBuffers);
    glGenTextures(n, m_colorTextures);
    if (m_param.depth) {
        glGenTextures(n, m_depthTextures);
    }
    for (int s = 0; s < n && extra > 0; ++s) {
        glGenTextures(extra, m_extraTextures[s]);
    }
    for (int s = 0; s < n; ++s) {
        createSide(s);
        GLenum const status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            m_complete = false;
            ReportIncomplete(reportId, m_param, s, status);
        } else {
            clearSide();
        }
    }
}

void clFrameBufferObject::defineColorTexture(GLuint texture) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_param.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_param.wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_param.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_param.magFilter));
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_param.internalFormat), m_param.width,
                 m_param.height, 0, m_param.format, m_param.pixelType, nullptr);
    if (!m_param.mipmaps) {
        return;
    }
    // The chain is defined level by level instead of generated from the still empty level 0: the
    // texture is complete all the same, and Mesa loses memory when it generates the levels of a
    // picture that has none yet.
    GLsizei width = m_param.width;
    GLsizei height = m_param.height;
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(m_param.internalFormat), width, height, 0,
                     m_param.format, m_param.pixelType, nullptr);
    }
}

void clFrameBufferObject::defineDepthTexture(GLuint texture) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_param.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_param.wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (m_param.stencil) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8_EXT, m_param.width, m_param.height, 0,
                     GL_DEPTH_STENCIL_EXT, GL_UNSIGNED_INT_24_8_EXT, nullptr);
    } else if (UseDepth16()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, m_param.width, m_param.height, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_param.width, m_param.height, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
}

void clFrameBufferObject::createSide(int side) {
    defineColorTexture(m_colorTextures[side]);
    if (m_param.depth) {
        defineDepthTexture(m_depthTextures[side]);
    }
    for (int j = 0; j < m_param.extraColorAttachments; ++j) {
        defineColorTexture(m_extraTextures[side][j]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_frameBuffers[side]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              m_colorTextures[side], 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                              m_depthTextures[side], 0);
    for (int j = 0; j < m_param.extraColorAttachments; ++j) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, ColorAttachment(1 + j), GL_TEXTURE_2D,
                                  m_extraTextures[side][j], 0);
    }
    if (m_param.stencil && m_param.depth) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                  m_depthTextures[side], 0);
    }
}

// Clears the frame buffer bound now to the start values; the clear values stay set afterwards,
// the write masks and the scissor go back to what the render state had.
void clFrameBufferObject::clearSide() {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    glClearDepth(1.0);
    glClearStencil(0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(getBufferBit());
    glPopAttrib();
    glClearDepth(1.0);
    glClearStencil(0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Textures go before the frame buffers that hold them: Mesa loses memory of a mipmapped
// attachment when the frame buffer goes first.
void clFrameBufferObject::destroy() {
    int const n = sideCount();
    if (m_colorTextures[0] != 0) {
        glDeleteTextures(n, m_colorTextures);
    }
    if (m_param.depth && m_depthTextures[0] != 0) {
        glDeleteTextures(n, m_depthTextures);
    }
    for (int s = 0; s < n && m_param.extraColorAttachments > 0; ++s) {
        if (m_extraTextures[s][0] != 0) {
            glDeleteTextures(m_param.extraColorAttachments, m_extraTextures[s]);
        }
    }
    if (m_frameBuffers[0] != 0) {
        glDeleteFramebuffersEXT(n, m_frameBuffers);
    }
}

void clFrameBufferObject::bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_previous = sm_Current;
    sm_Current = this;
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_frameBuffers[m_side]);
    glStateCalls().Viewport(0, 0, m_param.width, m_param.height);
}

// Unbinds, innermost first, whatever was bound inside this frame buffer, so that this one is the
// innermost binding.
void clFrameBufferObject::unwindTo() {
    if (sm_Current == this) {
        return;
    }
    ReportGraphicsMisuse("a frame buffer was unbound while one bound inside it was still bound");
    while (sm_Current != nullptr && sm_Current != this) {
        sm_Current->unbind();
    }
}

// Takes this (innermost) frame buffer off the chain and restores the viewport it had saved,
// without binding any GL frame buffer.
void clFrameBufferObject::leaveChain() {
    unwindTo();
    sm_Current = m_previous;
    m_previous = nullptr;
    m_bound = false;
    glStateCalls().Viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

void clFrameBufferObject::unbind() {
    if (!m_bound) {
        return;
    }
    unwindTo();
    sm_Current = m_previous;
    m_previous = nullptr;
    m_bound = false;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sm_Current != nullptr ? sm_Current->getFrameBuffer() : 0);
    glStateCalls().Viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

void clFrameBufferObject::change(clFrameBufferObject* next) {
    if (next == nullptr) {
        unbind();
        return;
    }
    if (m_bound) {
        leaveChain();
    }
    next->bind();
}

clFrameBufferObject& clFrameBufferObject::swap() {
    if (m_param.doubleBuffered && !m_bound) {
        m_side = static_cast<std::uint8_t>(1 - m_side);
    }
    return *this;
}

GLbitfield clFrameBufferObject::getBufferBit() const {
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (m_param.depth) {
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (m_param.stencil) {
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    return bits;
}

void clFrameBufferObject::clearBuffer() {
    // Clearing an incomplete frame buffer is an OpenGL error.
    if (!m_complete) {
        return;
    }
    clRenderState* const rs = clRenderState::getInstance();
    if (rs != nullptr) {
        // Only the depth test is switched on; the write masks stay as the caller left them, and
        // the clear reaches what they let through.
        stWriteState write = rs->GetWriteState();
        write.b.is_depth_test = 1;
        rs->Push();
        rs->SetWriteState(write);
        rs->Setup();
    }
    auto const clearBound = [this] {
        bind();
        setupDrawBuffers();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clearDrawBuffers();
        unbind();
    };
    clearBound();
    if (m_param.doubleBuffered) {
        m_side = static_cast<std::uint8_t>(1 - m_side);
        clearBound();
        m_side = static_cast<std::uint8_t>(1 - m_side);
    }
    if (rs != nullptr) {
        rs->Pop();
    }
}

int clFrameBufferObject::setupDrawBuffers() {
    int const n = std::min(m_param.extraColorAttachments + 1, MAX_EXTRA_COLOR + 1);
    GLenum buffers[MAX_EXTRA_COLOR + 1];
    for (int i = 0; i < n; ++i) {
        buffers[i] = ColorAttachment(i);
    }
    glDrawBuffers(n, buffers);
    return n;
}

void clFrameBufferObject::clearDrawBuffers() {
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
}

void clFrameBufferObject::setDrawBuffer(int i) {
    if (i < 0 || i > MAX_EXTRA_COLOR) {
        ReportGraphicsMisuse("draw buffer outside 0..3");
        return;
    }
    GLenum const buffer = ColorAttachment(i);
    glDrawBuffers(1, &buffer);
}

GLuint clFrameBufferObject::getExtraColorTexture(int j) const {
    if (j < 0 || j >= m_param.extraColorAttachments) {
        return 0;
    }
    return m_extraTextures[m_side][j];
}

// Attaches texture as the depth of side and reports whether that side is complete afterwards;
// the side is checked while it is bound, since that is the frame buffer the check asks about.
bool clFrameBufferObject::attachDepthTo(int side, GLuint texture) {
    bool const wasBound = m_bound;
    int const keptSide = m_side;
    if (!wasBound) {
        m_side = static_cast<std::uint8_t>(side);
        bind();
    }
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texture, 0);
    bool const complete = checkError() == 0;
    if (!wasBound) {
        unbind();
        m_side = static_cast<std::uint8_t>(keptSide);
    }
    return complete;
}

void clFrameBufferObject::attachDepth(GLuint texture) {
    if (!attachDepthTo(m_side, texture)) {
        std::fprintf(stderr, "A frame buffer of %d x %d is incomplete after attaching depth texture %u\n",
                     m_param.width, m_param.height, texture);
        std::exit(1);
    }
}

void clFrameBufferObject::attachBackDepth(GLuint texture) {
    // While bound only the current side can be reached.
    int const side = (m_param.doubleBuffered && !m_bound) ? 1 - m_side : m_side;
    if (!attachDepthTo(side, texture)) {
        std::fprintf(stderr, "A frame buffer of %d x %d is incomplete after attaching depth texture %u\n",
                     m_param.width, m_param.height, texture);
        std::exit(1);
    }
}

int clFrameBufferObject::checkError() const {
    return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT ? 0 : 1;
}
