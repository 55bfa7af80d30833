/*
 * Keeps a fixed pool of frame buffers for car bodies and wheels, all made up front so that taking
 * one allocates nothing. The Create calls lend out the first unused slot of their kind and the
 * Release calls only mark it unused again. A wheel buffer, once drawn, can be turned into a
 * texture for drawing through CreateCompressedWheelFBO. The pool owns every buffer and texture it
 * hands out, and needs a current GL context from construction to destruction.
 */
#include "effects/clCarFBOManager.h"

#include "graphics/GLExtensions.h"
#include "graphics/clFrameBufferObject.h"
#include "effects/clUnit0Binding.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr stFrameBufferObjectParam BODY_FBO_PARAM = {
    clCarFBOManager::BODY_SIZE, clCarFBOManager::BODY_SIZE, GL_RGB, GL_RGB, GL_CLAMP, GL_CLAMP,
    GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, false, true, 0, false};

constexpr stFrameBufferObjectParam WHEEL_FBO_PARAM = {
    clCarFBOManager::WHEEL_SIZE, clCarFBOManager::WHEEL_SIZE, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP,
    GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, false, true, 0, false};

// Levels 256 down to 2 of the compressed copy: the smallest block-sized level is the last.
constexpr GLint COMPRESSED_MAX_LEVEL = 7;
constexpr std::size_t WHEEL_RGB_BYTES = static_cast<std::size_t>(clCarFBOManager::WHEEL_SIZE) *
                                         clCarFBOManager::WHEEL_SIZE * 3;
static_assert(WHEEL_RGB_BYTES == 196608, "one 256 x 256 RGB picture");

struct stCarFBOSlot {
    bool m_used = false;
    std::unique_ptr<clFrameBufferObject> m_fbo;
    GLuint m_compressed_texture = 0;  // the DXT1 copy of a wheel slot; 0 for body slots
};

GLuint CreateCompressedTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    clUnit0Binding const bound(texture, GL_DECAL);
    // Gives level 0 its storage and defined contents; the later glTexSubImage2D can only replace a
    // picture that already exists.
    std::vector<unsigned char> const zeros(WHEEL_RGB_BYTES, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, clCarFBOManager::WHEEL_SIZE,
                 clCarFBOManager::WHEEL_SIZE, 0, GL_RGB, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (UseAnisotropicFilter()) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2.0f);
    }
    // With the last level set to 7, the texture counts as complete without a 1 x 1 level 8.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, COMPRESSED_MAX_LEVEL);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, 10.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, -10.0f);
    // Shifts sampling two levels sharper: a spot that would use level 3 uses level 1. The limits
    // of -10 and 10 above are wide enough not to cut off any of levels 0 to 7.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -2.0f);
    // The copy is complete (and drawable) before its first compression.
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    return texture;
}

}  // namespace

struct clCarFBOManager::stPimpl {
    // Body slots come first and wheel slots follow, so each kind is addressed by a first index and
    // a count.
    std::array<stCarFBOSlot, BODY_SLOT_COUNT + WHEEL_SLOT_COUNT> slots;
    bool compress = false;

    // Searches one kind's range only, so a body buffer passed as a wheel is not found. Null is
    // never found either, and slots match whether in use or not.
    stCarFBOSlot* find(int first, int count, clFrameBufferObject const* fbo) {
        for (int i = first; fbo != nullptr && i < first + count; ++i) {
            if (slots[static_cast<std::size_t>(i)].m_fbo.get() == fbo) {
                return &slots[static_cast<std::size_t>(i)];
            }
        }
        return nullptr;
    }
    // Lends the lowest free slot, or null when all of that kind are out. The buffer is not
    // cleared, so it still holds whatever its last user drew.
    clFrameBufferObject* take(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            stCarFBOSlot& slot = slots[static_cast<std::size_t>(i)];
            if (!slot.m_used) {
                slot.m_used = true;
                return slot.m_fbo.get();
            }
        }
        return nullptr;
    }
};

// The GLEW flag is 0 until GLEW has been initialised, so building the pool earlier would choose
// the uncompressed path.
clCarFBOManager::clCarFBOManager() : clCarFBOManager(GLEW_EXT_texture_compression_s3tc != 0) {}

clCarFBOManager::clCarFBOManager(bool compress) : m_pimpl(std::make_unique<stPimpl>()) {
    sm_instance = this;
    m_pimpl->compress = compress;
    if (!compress) {
        std::printf("[CarFBO] the driver offers no S3TC compression: race cars draw their wheel buffers uncompressed\n");
    }
    for (int i = 0; i < BODY_SLOT_COUNT; ++i) {
        m_pimpl->slots[static_cast<std::size_t>(i)].m_fbo = std::make_unique<clFrameBufferObject>(BODY_FBO_PARAM);
    }
    for (int i = BODY_SLOT_COUNT; i < BODY_SLOT_COUNT + WHEEL_SLOT_COUNT; ++i) {
        stCarFBOSlot& slot = m_pimpl->slots[static_cast<std::size_t>(i)];
        slot.m_fbo = std::make_unique<clFrameBufferObject>(WHEEL_FBO_PARAM);
        if (compress) {
            slot.m_compressed_texture = CreateCompressedTexture();
        }
    }
}

// Buffers still lent out die here too, so their users must have let go of them first.
clCarFBOManager::~clCarFBOManager() {
    for (stCarFBOSlot& slot : m_pimpl->slots) {
        slot.m_fbo.reset();
        if (slot.m_compressed_texture != 0) {
            glDeleteTextures(1, &slot.m_compressed_texture);
        }
    }
}

clFrameBufferObject* clCarFBOManager::CreateBodyFBO() {
    return m_pimpl->take(0, BODY_SLOT_COUNT);
}

clFrameBufferObject* clCarFBOManager::CreateWheelFBO() {
    return m_pimpl->take(BODY_SLOT_COUNT, WHEEL_SLOT_COUNT);
}

// Null or an unknown buffer is ignored. The caller must drop its pointer, because the next
// CreateBodyFBO may lend the same buffer to another car.
void clCarFBOManager::ReleaseBodyFBO(clFrameBufferObject* fbo) {
    if (stCarFBOSlot* const slot = m_pimpl->find(0, BODY_SLOT_COUNT, fbo)) {
        slot->m_used = false;
    }
}

void clCarFBOManager::ReleaseWheelFBO(clFrameBufferObject* fbo) {
    if (stCarFBOSlot* const slot = m_pimpl->find(BODY_SLOT_COUNT, WHEEL_SLOT_COUNT, fbo)) {
        slot->m_used = false;
    }
}

// Call it after drawing the wheel, and again after each redraw, since the compressed copy does not
// follow the buffer by itself. It refills the slot's one texture, so the name stays the same
// between calls and the caller must not delete it. The result is 0 for a buffer that is not a
// wheel slot in use.
GLuint clCarFBOManager::CreateCompressedWheelFBO(clFrameBufferObject* fbo) {
    stCarFBOSlot const* const slot = m_pimpl->find(BODY_SLOT_COUNT, WHEEL_SLOT_COUNT, fbo);
    if (slot == nullptr || !slot->m_used) {
        return 0;
    }
    if (!m_pimpl->compress) {
        GenerateMipmap(fbo->getColorTexture());
        // This is the buffer's own texture, so later drawing into the buffer shows in it at once.
        return fbo->getColorTexture();
    }
    std::vector<unsigned char> pixels(WHEEL_RGB_BYTES);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows must be packed without gaps to fit the vector. A row of 256 RGB pixels is 768 bytes,
    // which needs no padding at any alignment, but 1 would hold for other widths too. The old
    // setting is put back because it is global GL state.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    fbo->bind();
    // Waits for the GPU to finish the picture, which is costly. Only RGB is read, so the buffer's
    // alpha does not reach the copy.
    glReadPixels(0, 0, WHEEL_SIZE, WHEEL_SIZE, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    fbo->unbind();
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    {
        clUnit0Binding const bound(slot->m_compressed_texture);
        GLint unpackAlignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The driver compresses the picture as it replaces level 0.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WHEEL_SIZE, WHEEL_SIZE, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        // Replacing level 0 leaves the smaller levels with the previous wheel, so they are rebuilt
        // from the new picture.
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
    return slot->m_compressed_texture;
}

bool clCarFBOManager::IsCompressing() const {
    return m_pimpl->compress;
}

// Drawing into a buffer changes level 0 only, while the minifying filter also reads the smaller
// levels, so this has to follow the drawing.
void clCarFBOManager::GenerateMipmap(GLuint texture) {
    clUnit0Binding const bound(texture);
    glGenerateMipmapEXT(GL_TEXTURE_2D);
}
