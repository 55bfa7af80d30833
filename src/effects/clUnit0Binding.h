#pragma once

#include <GL/glew.h>

// Texture unit 0 holds a 2-D texture, and is the active unit, while the object lives, so that
// texture calls reach that texture. The render state is pushed before and popped after, so the
// binding goes back through its cache. Main thread only.
class clUnit0Binding {
public:
    explicit clUnit0Binding(GLuint texture, GLenum environment = GL_MODULATE);
    ~clUnit0Binding();
    clUnit0Binding(clUnit0Binding const&) = delete;
    clUnit0Binding& operator=(clUnit0Binding const&) = delete;
};
