/*
 * Overrides the GL state interface with bodies that drop their arguments, so callers run their
 * full logic while no driver work enters the timing. Only two things are remembered: the last
 * buffer name handed out and the number of draws. Binds, matrices and uploads leave no trace, so
 * calls may come in whatever order and no GL context is needed by this class.
 */
#pragma once

#include "graphics/clGLStateCalls.h"

// A call table that sends nothing to OpenGL: benchmarks install it to time our own code alone.
// Buffer names are made up, and draw calls are counted.
class clNullGLStateCalls : public clGLStateCalls {
public:
    void Enable(GLenum) override {}
    void Disable(GLenum) override {}
    void ActiveTexture(GLenum) override {}
    void BindTexture(GLenum, GLuint) override {}
    void TexEnvi(GLenum, GLenum, GLint) override {}
    void TexEnvf(GLenum, GLenum, GLfloat) override {}
    void TexEnvfv(GLenum, GLenum, GLfloat const*) override {}
    void TexGeni(GLenum, GLenum, GLint) override {}
    void TexParameterf(GLenum, GLenum, GLfloat) override {}
    void ColorMask(GLboolean, GLboolean, GLboolean, GLboolean) override {}
    void DepthMask(GLboolean) override {}
    void CullFace(GLenum) override {}
    void AlphaFunc(GLenum, GLfloat) override {}
    void DepthFunc(GLenum) override {}
    void ShadeModel(GLenum) override {}
    void Color4f(GLfloat, GLfloat, GLfloat, GLfloat) override {}
    void SecondaryColor3f(GLfloat, GLfloat, GLfloat) override {}
    void BlendColor(GLfloat, GLfloat, GLfloat, GLfloat) override {}
    void BlendFunc(GLenum, GLenum) override {}
    void BlendFuncSeparate(GLenum, GLenum, GLenum, GLenum) override {}
    void BlendEquation(GLenum) override {}
    void ColorMaterial(GLenum, GLenum) override {}
    void Materialfv(GLenum, GLenum, GLfloat const*) override {}
    void Lightfv(GLenum, GLenum, GLfloat const*) override {}
    void Lightf(GLenum, GLenum, GLfloat) override {}
    void MatrixMode(GLenum) override {}
    // No depth is kept: pushes and pops need not balance here, and no stack can overflow.
    void PushMatrix() override {}
    void PopMatrix() override {}
    void LoadMatrixf(GLfloat const*) override {}
    void UseProgram(GLuint) override {}
    void UseProgramObjectARB(GLhandleARB) override {}
    // Increments before storing, so a new object asked for three buffers writes 1001, 1002 and
    // 1003. Callers thus get distinct non-zero names, as 0 means "no buffer" in GL. With n at 0
    // nothing is written.
    void GenBuffers(GLsizei n, GLuint* buffers) override {
        for (GLsizei i = 0; i < n; ++i) {
            buffers[i] = ++m_next;
        }
    }
    // Deleted names are not handed out again; the counter only moves forward.
    void DeleteBuffers(GLsizei, GLuint const*) override {}
    void BindBuffer(GLenum, GLuint) override {}
    // The data pointer is never read, so the cost of copying vertex data is absent from the
    // measured time.
    void BufferData(GLenum, GLsizeiptr, void const*, GLenum) override {}
    void BufferSubData(GLenum, GLintptr, GLsizeiptr, void const*) override {}
    void EnableClientState(GLenum) override {}
    void DisableClientState(GLenum) override {}
    void ClientActiveTexture(GLenum) override {}
    void VertexPointer(GLint, GLenum, GLsizei, void const*) override {}
    void NormalPointer(GLenum, GLsizei, void const*) override {}
    void ColorPointer(GLint, GLenum, GLsizei, void const*) override {}
    void TexCoordPointer(GLint, GLenum, GLsizei, void const*) override {}
    // Counts calls, not vertices: a draw of 3 vertices and one of 3000 both add 1.
    void DrawArrays(GLenum, GLint, GLsizei) override { ++draws; }
    void DrawElements(GLenum, GLsizei, GLenum, void const*) override { ++draws; }
    void Flush() override {}
    void Viewport(GLint, GLint, GLsizei, GLsizei) override {}
    void ClearColor(GLfloat, GLfloat, GLfloat, GLfloat) override {}
    void ClearDepth(GLdouble) override {}

    // Draw calls asked for since construction.
    long long draws = 0;

private:
    GLuint m_next = 1000;
};
