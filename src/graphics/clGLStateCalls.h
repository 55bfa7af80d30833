#pragma once

#include <GL/glew.h>

// The OpenGL calls through which the render-state cache, the matrix stack, the program cache,
// the mesh buffers and the views talk to the driver. The default table forwards each call to
// OpenGL; a test or a benchmark installs its own table to see exactly which calls are sent.
class clGLStateCalls {
public:
    virtual ~clGLStateCalls() = default;

    // Capabilities and texture units.
    virtual void Enable(GLenum cap);
    virtual void Disable(GLenum cap);
    virtual void ActiveTexture(GLenum unit);
    virtual void BindTexture(GLenum target, GLuint texture);
    virtual void TexEnvi(GLenum target, GLenum pname, GLint value);
    virtual void TexEnvf(GLenum target, GLenum pname, GLfloat value);
    virtual void TexEnvfv(GLenum target, GLenum pname, GLfloat const* values);
    virtual void TexGeni(GLenum coord, GLenum pname, GLint value);
    virtual void TexParameterf(GLenum target, GLenum pname, GLfloat value);

    // Writing, testing and blending.
    virtual void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
    virtual void DepthMask(GLboolean flag);
    virtual void CullFace(GLenum mode);
    virtual void AlphaFunc(GLenum func, GLfloat ref);
    virtual void DepthFunc(GLenum func);
    virtual void ShadeModel(GLenum mode);
    virtual void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    virtual void SecondaryColor3f(GLfloat r, GLfloat g, GLfloat b);
    virtual void BlendColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    virtual void BlendFunc(GLenum src, GLenum dst);
    virtual void BlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha);
    virtual void BlendEquation(GLenum mode);
    virtual void ColorMaterial(GLenum face, GLenum mode);
    virtual void Materialfv(GLenum face, GLenum pname, GLfloat const* values);

    // Lights.
    virtual void Lightfv(GLenum light, GLenum pname, GLfloat const* values);
    virtual void Lightf(GLenum light, GLenum pname, GLfloat value);

    // Fixed-function fog.
    virtual void Fogi(GLenum pname, GLint value);
    virtual void Fogf(GLenum pname, GLfloat value);
    virtual void Fogfv(GLenum pname, GLfloat const* values);

    // Fixed-pipeline matrices.
    virtual void MatrixMode(GLenum mode);
    virtual void PushMatrix();
    virtual void PopMatrix();
    virtual void LoadMatrixf(GLfloat const* m);

    // Programs.
    virtual void UseProgram(GLuint program);
    virtual void UseProgramObjectARB(GLhandleARB program);
    // The uniforms that per-frame code re-sends only on change, so that tests can count them.
    virtual void Uniform1f(GLint location, GLfloat x);
    virtual void Uniform2f(GLint location, GLfloat x, GLfloat y);
    virtual void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
    virtual void Uniform1i(GLint location, GLint x);

    // Buffers and client arrays.
    virtual void GenBuffers(GLsizei n, GLuint* buffers);
    virtual void DeleteBuffers(GLsizei n, GLuint const* buffers);
    virtual void BindBuffer(GLenum target, GLuint buffer);
    virtual void BufferData(GLenum target, GLsizeiptr size, void const* data, GLenum usage);
    virtual void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void const* data);
    virtual void EnableClientState(GLenum array);
    virtual void DisableClientState(GLenum array);
    virtual void ClientActiveTexture(GLenum unit);
    virtual void VertexPointer(GLint size, GLenum type, GLsizei stride, void const* pointer);
    virtual void NormalPointer(GLenum type, GLsizei stride, void const* pointer);
    virtual void ColorPointer(GLint size, GLenum type, GLsizei stride, void const* pointer);
    virtual void TexCoordPointer(GLint size, GLenum type, GLsizei stride, void const* pointer);
    virtual void DrawArrays(GLenum mode, GLint first, GLsizei count);
    virtual void DrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices);
    virtual void Flush();

    // Viewport and clearing values of a view.
    virtual void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    virtual void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    virtual void ClearDepth(GLdouble depth);
};

// The table in use: the forwarding table unless one was installed.
clGLStateCalls& glStateCalls();

// Installs a table (nullptr restores the forwarding one) and returns the one that was in use. The
// caller keeps ownership and removes its table before destroying it.
clGLStateCalls* SetGLStateCalls(clGLStateCalls* calls);
