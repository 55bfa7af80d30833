#pragma once

#include "graphics/clGLStateCalls.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

// A table of OpenGL calls that records every call the rendering core sends, as text such as
// "glEnable(3042)", so that tests can assert which calls were sent and which were saved. With
// forward set, each call also goes on to OpenGL (tests that draw); without it, nothing reaches
// OpenGL and no context is needed (buffer names are then handed out from 1 upwards).
class RecordingGLStateCalls : public clGLStateCalls {
public:
    explicit RecordingGLStateCalls(bool forward = false) : m_forward(forward) {}

    std::vector<std::string> const& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // Calls recorded whose name (before the parenthesis) is name.
    int count(std::string const& name) const;
    // The recorded calls whose name is name, in order.
    std::vector<std::string> named(std::string const& name) const;

    void Enable(GLenum cap) override;
    void Disable(GLenum cap) override;
    void ActiveTexture(GLenum unit) override;
    void BindTexture(GLenum target, GLuint texture) override;
    void TexEnvi(GLenum target, GLenum pname, GLint value) override;
    void TexEnvf(GLenum target, GLenum pname, GLfloat value) override;
    void TexEnvfv(GLenum target, GLenum pname, GLfloat const* values) override;
    void TexGeni(GLenum coord, GLenum pname, GLint value) override;
    void TexParameterf(GLenum target, GLenum pname, GLfloat value) override;
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override;
    void DepthMask(GLboolean flag) override;
    void CullFace(GLenum mode) override;
    void AlphaFunc(GLenum func, GLfloat ref) override;
    void DepthFunc(GLenum func) override;
    void ShadeModel(GLenum mode) override;
    void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void SecondaryColor3f(GLfloat r, GLfloat g, GLfloat b) override;
    void BlendColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void BlendFunc(GLenum src, GLenum dst) override;
    void BlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) override;
    void BlendEquation(GLenum mode) override;
    void ColorMaterial(GLenum face, GLenum mode) override;
    void Materialfv(GLenum face, GLenum pname, GLfloat const* values) override;
    void Lightfv(GLenum light, GLenum pname, GLfloat const* values) override;
    void Lightf(GLenum light, GLenum pname, GLfloat value) override;
    void Fogi(GLenum pname, GLint value) override;
    void Fogf(GLenum pname, GLfloat value) override;
    void Fogfv(GLenum pname, GLfloat const* values) override;
    void MatrixMode(GLenum mode) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void LoadMatrixf(GLfloat const* m) override;
    void UseProgram(GLuint program) override;
    void UseProgramObjectARB(GLhandleARB program) override;
    void Uniform1f(GLint location, GLfloat x) override;
    void Uniform2f(GLint location, GLfloat x, GLfloat y) override;
    void Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) override;
    void Uniform1i(GLint location, GLint x) override;
    void GenBuffers(GLsizei n, GLuint* buffers) override;
    void DeleteBuffers(GLsizei n, GLuint const* buffers) override;
    void BindBuffer(GLenum target, GLuint buffer) override;
    void BufferData(GLenum target, GLsizeiptr size, void const* data, GLenum usage) override;
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void const* data) override;
    void EnableClientState(GLenum array) override;
    void DisableClientState(GLenum array) override;
    void ClientActiveTexture(GLenum unit) override;
    void VertexPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) override;
    void NormalPointer(GLenum type, GLsizei stride, void const* pointer) override;
    void ColorPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) override;
    void TexCoordPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) override;
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void DrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices) override;
    void Flush() override;
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void ClearDepth(GLdouble depth) override;

private:
    void Record(char const* name, std::vector<std::string> const& args);

    bool m_forward;
    GLuint m_nextBuffer = 0;
    std::vector<std::string> m_calls;
};

// Installs a recorder for the lifetime of the object and restores the table that was in use.
class ScopedGLCallRecorder {
public:
    explicit ScopedGLCallRecorder(bool forward = false)
        : m_recorder(forward), m_previous(SetGLStateCalls(&m_recorder)) {}
    ~ScopedGLCallRecorder() { SetGLStateCalls(m_previous); }
    ScopedGLCallRecorder(ScopedGLCallRecorder const&) = delete;
    ScopedGLCallRecorder& operator=(ScopedGLCallRecorder const&) = delete;

    RecordingGLStateCalls& operator*() { return m_recorder; }
    RecordingGLStateCalls* operator->() { return &m_recorder; }

private:
    RecordingGLStateCalls m_recorder;
    clGLStateCalls* m_previous;
};

// Formatting shared by the recorder and by the expected calls of tests.
template <typename T>
std::string FormatGLArg(T value) {
    char text[64];
    if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    }
    return text;
}

template <typename T>
std::string FormatGLArray(T const* values, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        out += (i == 0 ? "" : " ") + FormatGLArg(values[i]);
    }
    return out + "]";
}

// The text a call is recorded as: GLCall("glEnable", GL_BLEND) == "glEnable(3042)".
template <typename... Args>
std::string GLCall(std::string const& name, Args... args) {
    std::vector<std::string> parts{FormatGLArg(args)...};
    std::string out = name + "(";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i == 0 ? "" : ", ") + parts[i];
    }
    return out + ")";
}

// Same for calls with an array argument, given already formatted (FormatGLArray).
std::string GLCallText(std::string const& name, std::vector<std::string> const& args);
