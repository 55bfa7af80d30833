#pragma once

#include <GL/glew.h>

#include <cstdint>

// How one frame buffer is made: its size and the formats, sampling and attachments of its
// textures. Rows of the start-up table and the argument of a standalone frame buffer.
struct stFrameBufferObjectParam {
    std::int32_t width;
    std::int32_t height;
    GLenum format;          // GL_RGB or GL_RGBA
    GLenum internalFormat;  // GL_RGB or GL_RGBA
    GLenum wrapS;
    GLenum wrapT;
    GLenum minFilter;
    GLenum magFilter;
    GLenum pixelType;
    bool depth;             // a depth texture is attached
    bool doubleBuffered;    // two complete sides used alternately
    bool mipmaps;           // colour textures get their mipmaps generated
    std::int32_t extraColorAttachments;  // 0..3 further colour textures per side
    bool stencil;           // the depth texture is packed depth-stencil, also the stencil
};
