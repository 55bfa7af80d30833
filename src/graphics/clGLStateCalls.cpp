/*
 * Passes each virtual call, arguments unchanged, to the OpenGL function of the same name, and
 * holds the pointer that decides which table callers get. Code fetches the table with
 * glStateCalls() and calls it, so an installed subclass receives the calls first and whatever it
 * doesn't override still reaches the driver. The forwarding methods keep no state, filter no
 * repeated calls and read no GL errors; skipping redundant changes is left to callers. A current
 * GL context is needed before any of them runs, and GLEW must be initialised for the entry points
 * it loads at run time.
 */
#include "graphics/clGLStateCalls.h"

void clGLStateCalls::Enable(GLenum cap) {
    glEnable(cap);
}

void clGLStateCalls::Disable(GLenum cap) {
    glDisable(cap);
}

void clGLStateCalls::ActiveTexture(GLenum unit) {
    glActiveTexture(unit);
}

void clGLStateCalls::BindTexture(GLenum target, GLuint texture) {
    glBindTexture(target, texture);
}

void clGLStateCalls::TexEnvi(GLenum target, GLenum pname, GLint value) {
    // Applies to the texture unit last selected with ActiveTexture, so the unit has to be chosen
    // first.
    glTexEnvi(target, pname, value);
}

void clGLStateCalls::TexEnvf(GLenum target, GLenum pname, GLfloat value) {
    glTexEnvf(target, pname, value);
}

void clGLStateCalls::TexEnvfv(GLenum target, GLenum pname, GLfloat const* values) {
    glTexEnvfv(target, pname, values);
}

void clGLStateCalls::TexGeni(GLenum coord, GLenum pname, GLint value) {
    glTexGeni(coord, pname, value);
}

void clGLStateCalls::TexParameterf(GLenum target, GLenum pname, GLfloat value) {
    glTexParameterf(target, pname, value);
}

void clGLStateCalls::ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    glColorMask(r, g, b, a);
}

void clGLStateCalls::DepthMask(GLboolean flag) {
    // The mask also governs glClear: with GL_FALSE, clearing the depth buffer leaves it unchanged.
    glDepthMask(flag);
}

void clGLStateCalls::CullFace(GLenum mode) {
    glCullFace(mode);
}

void clGLStateCalls::AlphaFunc(GLenum func, GLfloat ref) {
    glAlphaFunc(func, ref);
}

void clGLStateCalls::DepthFunc(GLenum func) {
    glDepthFunc(func);
}

void clGLStateCalls::ShadeModel(GLenum mode) {
    glShadeModel(mode);
}

void clGLStateCalls::Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glColor4f(r, g, b, a);
}

void clGLStateCalls::SecondaryColor3f(GLfloat r, GLfloat g, GLfloat b) {
    glSecondaryColor3f(r, g, b);
}

void clGLStateCalls::BlendColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glBlendColor(r, g, b, a);
}

void clGLStateCalls::BlendFunc(GLenum src, GLenum dst) {
    glBlendFunc(src, dst);
}

void clGLStateCalls::BlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) {
    glBlendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
}

void clGLStateCalls::BlendEquation(GLenum mode) {
    glBlendEquation(mode);
}

void clGLStateCalls::ColorMaterial(GLenum face, GLenum mode) {
    glColorMaterial(face, mode);
}

void clGLStateCalls::Materialfv(GLenum face, GLenum pname, GLfloat const* values) {
    glMaterialfv(face, pname, values);
}

void clGLStateCalls::Lightfv(GLenum light, GLenum pname, GLfloat const* values) {
    // A GL_POSITION value is transformed by the modelview matrix current at this call, so the view
    // matrix must be loaded before the light is placed.
    glLightfv(light, pname, values);
}

void clGLStateCalls::Lightf(GLenum light, GLenum pname, GLfloat value) {
    glLightf(light, pname, value);
}

void clGLStateCalls::Fogi(GLenum pname, GLint value) {
    glFogi(pname, value);
}

void clGLStateCalls::Fogf(GLenum pname, GLfloat value) {
    glFogf(pname, value);
}

void clGLStateCalls::Fogfv(GLenum pname, GLfloat const* values) {
    glFogfv(pname, values);
}

void clGLStateCalls::MatrixMode(GLenum mode) {
    glMatrixMode(mode);
}

void clGLStateCalls::PushMatrix() {
    glPushMatrix();
}

void clGLStateCalls::PopMatrix() {
    glPopMatrix();
}

void clGLStateCalls::LoadMatrixf(GLfloat const* m) {
    // Replaces the top of the stack chosen by MatrixMode; m is 16 floats in column-major order.
    glLoadMatrixf(m);
}

void clGLStateCalls::UseProgram(GLuint program) {
    glUseProgram(program);
}

void clGLStateCalls::Uniform1f(GLint location, GLfloat x) {
    // Uniform calls write to the program in use, so UseProgram comes first; a location of -1 is
    // silently ignored.
    glUniform1f(location, x);
}

void clGLStateCalls::Uniform2f(GLint location, GLfloat x, GLfloat y) {
    glUniform2f(location, x, y);
}

void clGLStateCalls::Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    glUniform3f(location, x, y, z);
}

void clGLStateCalls::Uniform1i(GLint location, GLint x) {
    glUniform1i(location, x);
}

void clGLStateCalls::UseProgramObjectARB(GLhandleARB program) {
    // Kept apart from UseProgram because the ARB handle is a type of its own; a table that counts
    // program changes must override both.
    glUseProgramObjectARB(program);
}

void clGLStateCalls::GenBuffers(GLsizei n, GLuint* buffers) {
    glGenBuffers(n, buffers);
}

void clGLStateCalls::DeleteBuffers(GLsizei n, GLuint const* buffers) {
    glDeleteBuffers(n, buffers);
}

void clGLStateCalls::BindBuffer(GLenum target, GLuint buffer) {
    glBindBuffer(target, buffer);
}

void clGLStateCalls::BufferData(GLenum target, GLsizeiptr size, void const* data, GLenum usage) {
    // Replaces the buffer's whole store; null data allocates size bytes with undefined contents.
    glBufferData(target, size, data, usage);
}

void clGLStateCalls::BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void const* data) {
    // Writes inside the existing store, so offset + size must not exceed the size last given to
    // BufferData.
    glBufferSubData(target, offset, size, data);
}

void clGLStateCalls::EnableClientState(GLenum array) {
    glEnableClientState(array);
}

void clGLStateCalls::DisableClientState(GLenum array) {
    glDisableClientState(array);
}

void clGLStateCalls::ClientActiveTexture(GLenum unit) {
    glClientActiveTexture(unit);
}

void clGLStateCalls::VertexPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) {
    // With a buffer bound to GL_ARRAY_BUFFER, pointer is a byte offset into it, and that binding
    // is captured here; bind before this call.
    glVertexPointer(size, type, stride, pointer);
}

void clGLStateCalls::NormalPointer(GLenum type, GLsizei stride, void const* pointer) {
    glNormalPointer(type, stride, pointer);
}

void clGLStateCalls::ColorPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) {
    glColorPointer(size, type, stride, pointer);
}

void clGLStateCalls::TexCoordPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) {
    // Sets the array of the unit chosen by ClientActiveTexture, which is separate from the one
    // ActiveTexture selects.
    glTexCoordPointer(size, type, stride, pointer);
}

void clGLStateCalls::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
}

void clGLStateCalls::DrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    // With a buffer bound to GL_ELEMENT_ARRAY_BUFFER, indices is a byte offset into it rather than
    // an address.
    glDrawElements(mode, count, type, indices);
}

void clGLStateCalls::Flush() {
    glFlush();
}

void clGLStateCalls::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    glViewport(x, y, width, height);
}

void clGLStateCalls::ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glClearColor(r, g, b, a);
}

void clGLStateCalls::ClearDepth(GLdouble depth) {
    glClearDepth(depth);
}

namespace {
clGLStateCalls g_forwarding;
// Not owned; null means g_forwarding is in use.
clGLStateCalls* g_installed = nullptr;
}  // namespace

clGLStateCalls& glStateCalls() {
    return g_installed != nullptr ? *g_installed : g_forwarding;
}

// The result is never null, so passing it back later restores the earlier table. From the start,
// installing A returns &g_forwarding, then installing B returns A; passing A and then
// &g_forwarding undoes both.
clGLStateCalls* SetGLStateCalls(clGLStateCalls* calls) {
    clGLStateCalls* const previous = g_installed != nullptr ? g_installed : &g_forwarding;
    // The forwarding table is stored as null, so handing back a saved &g_forwarding has the same
    // effect as passing nullptr.
    g_installed = (calls == &g_forwarding) ? nullptr : calls;
    return previous;
}
