#pragma once

#include <GL/glew.h>

class clCarData;
class clFrameBufferObject;

// What a car display paints for itself: the body colour, the vinyl over it by its alpha and the
// shadow of the body's shape merged into a pooled body buffer, and the chosen wheel's face copied
// into the upper right quarter of the car's own low-detail tyre picture in a pooled wheel buffer.
// The materials of the display draw m_body_texture and m_wheel_texture; each merge overwrites its
// buffer in place, so they need no update afterwards. Main thread only (OpenGL).
class clCarTextureMerge {
public:
    // Redraws the body buffer: (colour x (1 - vinyl alpha) + vinyl x vinyl alpha) x shadow, then
    // its mipmaps. Nothing without a body buffer; a texture that cannot be had is left out.
    void MergeBodyTextures(clCarData const& data);
    // Redraws the wheel buffer: the standard wheel's low-detail picture with the chosen wheel's
    // upper right quarter over it (nothing is drawn unless both textures are had), then its mipmaps,
    // or for a race display with "USE_INDEX_MESH" off its DXT1 copy, which becomes m_wheel_texture.
    void MergeWheelTextures(clCarData const& data);

    clFrameBufferObject* m_body_fbo = nullptr;   // from the pool; null when none was free
    GLuint m_body_texture = 0;                   // what the body materials draw; 0 for none
    clFrameBufferObject* m_wheel_fbo = nullptr;  // never taken by a menu display
    GLuint m_wheel_texture = 0;                  // what the low-detail wheel draws; 0 for none
    bool m_menu = false;
};
