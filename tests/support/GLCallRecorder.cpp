/*
 * Logs GL calls as text and, when m_forward is set, passes them on to the base class. An override
 * formats its arguments and gives them to Record, which appends the text built by GLCallText to
 * m_calls; named and count then search that log. The qualified calls to clGLStateCalls bypass
 * virtual dispatch, so forwarding does not come back here. The log holds the calls in the order
 * made, repeats included, and not the GL state that results from them.
 */
#include "support/GLCallRecorder.h"

// Goes through named, so it follows the same rule of whole function names, and gives 0 for a
// function that was not called.
int RecordingGLStateCalls::count(std::string const& name) const {
    return static_cast<int>(named(name).size());
}

std::vector<std::string> RecordingGLStateCalls::named(std::string const& name) const {
    std::vector<std::string> out;
    // The bracket makes the name match as a whole: "glTexEnvf(" does not find "glTexEnvfv(...)".
    // Results keep the order of the calls and include their arguments.
    std::string const prefix = name + "(";
    for (auto const& call : m_calls) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(call);
        }
    }
    return out;
}

// The text is made at the time of the call, so later changes to an array the caller passed do not
// alter the log.
void RecordingGLStateCalls::Record(char const* name, std::vector<std::string> const& args) {
    m_calls.push_back(GLCallText(name, args));
}

// Separates arguments with a comma and a space: a name f with "1" and "2" gives "f(1, 2)", and an
// empty list gives "f()". A test that builds its expected text here gets the same layout as the
// log.
std::string GLCallText(std::string const& name, std::vector<std::string> const& args) {
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += (i == 0 ? "" : ", ") + args[i];
    }
    return out + ")";
}

// The pattern of the overrides: record first, then forward. With m_forward off the base class is
// not called, so no GL context is needed for it.
void RecordingGLStateCalls::Enable(GLenum cap) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(cap));
    Record("glEnable", args);
    if (m_forward) {
        clGLStateCalls::Enable(cap);
    }
}

// Logged under its own name, so working out whether a capability ends up on means comparing the
// positions of both names in the log.
void RecordingGLStateCalls::Disable(GLenum cap) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(cap));
    Record("glDisable", args);
    if (m_forward) {
        clGLStateCalls::Disable(cap);
    }
}

void RecordingGLStateCalls::ActiveTexture(GLenum unit) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(unit));
    Record("glActiveTexture", args);
    if (m_forward) {
        clGLStateCalls::ActiveTexture(unit);
    }
}

// The text does not carry the texture unit; that is given by the last glActiveTexture before it in
// the log.
void RecordingGLStateCalls::BindTexture(GLenum target, GLuint texture) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(texture));
    Record("glBindTexture", args);
    if (m_forward) {
        clGLStateCalls::BindTexture(target, texture);
    }
}

// The value is formatted as a signed GLint even where it stands for a GL constant, while target
// and pname are formatted as GLenum.
void RecordingGLStateCalls::TexEnvi(GLenum target, GLenum pname, GLint value) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArg(value));
    Record("glTexEnvi", args);
    if (m_forward) {
        clGLStateCalls::TexEnvi(target, pname, value);
    }
}

// A different name from glTexEnvi, though GL lets both set the same parameters; a test has to look
// for the variant the code calls.
void RecordingGLStateCalls::TexEnvf(GLenum target, GLenum pname, GLfloat value) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArg(value));
    Record("glTexEnvf", args);
    if (m_forward) {
        clGLStateCalls::TexEnvf(target, pname, value);
    }
}

// Four values are formatted whatever pname is, so values must point at four readable floats even
// for a parameter that has one.
void RecordingGLStateCalls::TexEnvfv(GLenum target, GLenum pname, GLfloat const* values) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArray(values, 4));
    Record("glTexEnvfv", args);
    if (m_forward) {
        clGLStateCalls::TexEnvfv(target, pname, values);
    }
}

void RecordingGLStateCalls::TexGeni(GLenum coord, GLenum pname, GLint value) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(coord));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArg(value));
    Record("glTexGeni", args);
    if (m_forward) {
        clGLStateCalls::TexGeni(coord, pname, value);
    }
}

// Wrap and filter modes set through this call are formatted as floats, so expected text has to be
// built from a GLfloat too.
void RecordingGLStateCalls::TexParameterf(GLenum target, GLenum pname, GLfloat value) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArg(value));
    Record("glTexParameterf", args);
    if (m_forward) {
        clGLStateCalls::TexParameterf(target, pname, value);
    }
}

// Formatted as GLboolean, in the order red, green, blue, alpha; expected text needs the same type.
void RecordingGLStateCalls::ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(r));
    args.push_back(FormatGLArg(g));
    args.push_back(FormatGLArg(b));
    args.push_back(FormatGLArg(a));
    Record("glColorMask", args);
    if (m_forward) {
        clGLStateCalls::ColorMask(r, g, b, a);
    }
}

void RecordingGLStateCalls::DepthMask(GLboolean flag) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(flag));
    Record("glDepthMask", args);
    if (m_forward) {
        clGLStateCalls::DepthMask(flag);
    }
}

void RecordingGLStateCalls::CullFace(GLenum mode) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(mode));
    Record("glCullFace", args);
    if (m_forward) {
        clGLStateCalls::CullFace(mode);
    }
}

// The reference value is logged as passed, before GL clamps it to the range 0 to 1.
void RecordingGLStateCalls::AlphaFunc(GLenum func, GLfloat ref) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(func));
    args.push_back(FormatGLArg(ref));
    Record("glAlphaFunc", args);
    if (m_forward) {
        clGLStateCalls::AlphaFunc(func, ref);
    }
}

void RecordingGLStateCalls::DepthFunc(GLenum func) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(func));
    Record("glDepthFunc", args);
    if (m_forward) {
        clGLStateCalls::DepthFunc(func);
    }
}

void RecordingGLStateCalls::ShadeModel(GLenum mode) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(mode));
    Record("glShadeModel", args);
    if (m_forward) {
        clGLStateCalls::ShadeModel(mode);
    }
}

// Logs the components as given. Code that sets its colour through another entry point, such as a
// colour array, leaves no glColor4f in the log.
void RecordingGLStateCalls::Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(r));
    args.push_back(FormatGLArg(g));
    args.push_back(FormatGLArg(b));
    args.push_back(FormatGLArg(a));
    Record("glColor4f", args);
    if (m_forward) {
        clGLStateCalls::Color4f(r, g, b, a);
    }
}

// Takes three components; there is no alpha to log.
void RecordingGLStateCalls::SecondaryColor3f(GLfloat r, GLfloat g, GLfloat b) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(r));
    args.push_back(FormatGLArg(g));
    args.push_back(FormatGLArg(b));
    Record("glSecondaryColor3f", args);
    if (m_forward) {
        clGLStateCalls::SecondaryColor3f(r, g, b);
    }
}

// Sets the constant that blend factors such as GL_CONSTANT_COLOR refer to, so it matters together
// with the glBlendFunc calls around it.
void RecordingGLStateCalls::BlendColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(r));
    args.push_back(FormatGLArg(g));
    args.push_back(FormatGLArg(b));
    args.push_back(FormatGLArg(a));
    Record("glBlendColor", args);
    if (m_forward) {
        clGLStateCalls::BlendColor(r, g, b, a);
    }
}

// Not turned into the separate form: glBlendFunc(a, b) and glBlendFuncSeparate(a, b, a, b) set the
// same state in GL but are different entries here.
void RecordingGLStateCalls::BlendFunc(GLenum src, GLenum dst) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(src));
    args.push_back(FormatGLArg(dst));
    Record("glBlendFunc", args);
    if (m_forward) {
        clGLStateCalls::BlendFunc(src, dst);
    }
}

// The order is the colour pair first, then the alpha pair, each with source before destination.
void RecordingGLStateCalls::BlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(srcRGB));
    args.push_back(FormatGLArg(dstRGB));
    args.push_back(FormatGLArg(srcAlpha));
    args.push_back(FormatGLArg(dstAlpha));
    Record("glBlendFuncSeparate", args);
    if (m_forward) {
        clGLStateCalls::BlendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
    }
}

void RecordingGLStateCalls::BlendEquation(GLenum mode) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(mode));
    Record("glBlendEquation", args);
    if (m_forward) {
        clGLStateCalls::BlendEquation(mode);
    }
}

void RecordingGLStateCalls::ColorMaterial(GLenum face, GLenum mode) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(face));
    args.push_back(FormatGLArg(mode));
    Record("glColorMaterial", args);
    if (m_forward) {
        clGLStateCalls::ColorMaterial(face, mode);
    }
}

// Formats four values for any pname, so a caller setting GL_SHININESS, of which GL reads one, must
// still supply four readable floats.
void RecordingGLStateCalls::Materialfv(GLenum face, GLenum pname, GLfloat const* values) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(face));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArray(values, 4));
    Record("glMaterialfv", args);
    if (m_forward) {
        clGLStateCalls::Materialfv(face, pname, values);
    }
}

// Also formats four values: for GL_SPOT_DIRECTION, which has three components, a fourth float must
// be readable and shows up in the text.
void RecordingGLStateCalls::Lightfv(GLenum light, GLenum pname, GLfloat const* values) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(light));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArray(values, 4));
    Record("glLightfv", args);
    if (m_forward) {
        clGLStateCalls::Lightfv(light, pname, values);
    }
}

void RecordingGLStateCalls::Lightf(GLenum light, GLenum pname, GLfloat value) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(light));
    args.push_back(FormatGLArg(pname));
    args.push_back(FormatGLArg(value));
    Record("glLightf", args);
    if (m_forward) {
        clGLStateCalls::Lightf(light, pname, value);
    }
}

// Passes its arguments as a braced list in place of a filled vector; the logged text has the same
// form.
void RecordingGLStateCalls::Fogi(GLenum pname, GLint value) {
    Record("glFogi", {FormatGLArg(pname), FormatGLArg(value)});
    if (m_forward) {
        clGLStateCalls::Fogi(pname, value);
    }
}

void RecordingGLStateCalls::Fogf(GLenum pname, GLfloat value) {
    Record("glFogf", {FormatGLArg(pname), FormatGLArg(value)});
    if (m_forward) {
        clGLStateCalls::Fogf(pname, value);
    }
}

// Four values suit GL_FOG_COLOR; other parameters need an array of that length as well.
void RecordingGLStateCalls::Fogfv(GLenum pname, GLfloat const* values) {
    Record("glFogfv", {FormatGLArg(pname), FormatGLArray(values, 4)});
    if (m_forward) {
        clGLStateCalls::Fogfv(pname, values);
    }
}

// The matrix calls that follow do not name their stack, so this entry is what tells which one they
// act on.
void RecordingGLStateCalls::MatrixMode(GLenum mode) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(mode));
    Record("glMatrixMode", args);
    if (m_forward) {
        clGLStateCalls::MatrixMode(mode);
    }
}

// Logged as "glPushMatrix()". No depth is tracked here; comparing the counts of pushes and pops
// shows whether they balance.
void RecordingGLStateCalls::PushMatrix() {
    std::vector<std::string> args;
    Record("glPushMatrix", args);
    if (m_forward) {
        clGLStateCalls::PushMatrix();
    }
}

void RecordingGLStateCalls::PopMatrix() {
    std::vector<std::string> args;
    Record("glPopMatrix", args);
    if (m_forward) {
        clGLStateCalls::PopMatrix();
    }
}

// Logs all sixteen floats in memory order, which GL reads column by column, so the translation is
// at indices 12 to 14.
void RecordingGLStateCalls::LoadMatrixf(GLfloat const* m) {
    std::vector<std::string> args;
    args.push_back(FormatGLArray(m, 16));
    Record("glLoadMatrixf", args);
    if (m_forward) {
        clGLStateCalls::LoadMatrixf(m);
    }
}

// Program 0, which returns to the fixed pipeline, is logged like any other.
void RecordingGLStateCalls::UseProgram(GLuint program) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(program));
    Record("glUseProgram", args);
    if (m_forward) {
        clGLStateCalls::UseProgram(program);
    }
}

// The text has the location but not the program; that is given by the last program call before it.
// A location of -1, which GL ignores, is logged too.
void RecordingGLStateCalls::Uniform1f(GLint location, GLfloat x) {
    Record("glUniform1f", {FormatGLArg(location), FormatGLArg(x)});
    if (m_forward) {
        clGLStateCalls::Uniform1f(location, x);
    }
}

void RecordingGLStateCalls::Uniform2f(GLint location, GLfloat x, GLfloat y) {
    Record("glUniform2f", {FormatGLArg(location), FormatGLArg(x), FormatGLArg(y)});
    if (m_forward) {
        clGLStateCalls::Uniform2f(location, x, y);
    }
}

void RecordingGLStateCalls::Uniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    Record("glUniform3f", {FormatGLArg(location), FormatGLArg(x), FormatGLArg(y), FormatGLArg(z)});
    if (m_forward) {
        clGLStateCalls::Uniform3f(location, x, y, z);
    }
}

// Sampler uniforms are set through this call, and there x is the number of a texture unit, not a
// texture name.
void RecordingGLStateCalls::Uniform1i(GLint location, GLint x) {
    Record("glUniform1i", {FormatGLArg(location), FormatGLArg(x)});
    if (m_forward) {
        clGLStateCalls::Uniform1i(location, x);
    }
}

// The ARB entry point keeps its own name: a search for glUseProgram looks for "glUseProgram(" and
// does not find it, so code using both needs two searches.
void RecordingGLStateCalls::UseProgramObjectARB(GLhandleARB program) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(program));
    Record("glUseProgramObjectARB", args);
    if (m_forward) {
        clGLStateCalls::UseProgramObjectARB(program);
    }
}

// Logs just n, because the names do not exist until the call has been carried out.
void RecordingGLStateCalls::GenBuffers(GLsizei n, GLuint* buffers) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(n));
    Record("glGenBuffers", args);
    if (m_forward) {
        clGLStateCalls::GenBuffers(n, buffers);
    } else {
        // Without GL the names come from a counter that keeps rising: if it stands at 4, n = 2
        // gives 5 and 6. Names are not reused after glDeleteBuffers, so buffers made by one
        // recorder stay distinct in its log. An n of 0 writes nothing.
        for (GLsizei i = 0; i < n; ++i) {
            buffers[i] = ++m_nextBuffer;
        }
    }
}

// Logs the names as well as n, and does so before forwarding. The counter in GenBuffers is not
// turned back.
void RecordingGLStateCalls::DeleteBuffers(GLsizei n, GLuint const* buffers) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(n));
    args.push_back(FormatGLArray(buffers, n));
    Record("glDeleteBuffers", args);
    if (m_forward) {
        clGLStateCalls::DeleteBuffers(n, buffers);
    }
}

void RecordingGLStateCalls::BindBuffer(GLenum target, GLuint buffer) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(buffer));
    Record("glBindBuffer", args);
    if (m_forward) {
        clGLStateCalls::BindBuffer(target, buffer);
    }
}

// The data pointer and the contents are left out, so an allocation with null data reads the same
// as an upload of that size.
void RecordingGLStateCalls::BufferData(GLenum target, GLsizeiptr size, void const* data, GLenum usage) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(size));
    args.push_back(FormatGLArg(usage));
    Record("glBufferData", args);
    if (m_forward) {
        clGLStateCalls::BufferData(target, size, data, usage);
    }
}

// Offset and size are in bytes. As with BufferData the contents are not logged, so two updates of
// the same range with different data give equal texts.
void RecordingGLStateCalls::BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void const* data) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(target));
    args.push_back(FormatGLArg(offset));
    args.push_back(FormatGLArg(size));
    Record("glBufferSubData", args);
    if (m_forward) {
        clGLStateCalls::BufferSubData(target, offset, size, data);
    }
}

void RecordingGLStateCalls::EnableClientState(GLenum array) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(array));
    Record("glEnableClientState", args);
    if (m_forward) {
        clGLStateCalls::EnableClientState(array);
    }
}

void RecordingGLStateCalls::DisableClientState(GLenum array) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(array));
    Record("glDisableClientState", args);
    if (m_forward) {
        clGLStateCalls::DisableClientState(array);
    }
}

// Selects the unit for glTexCoordPointer and the texture coordinate array switch; it is separate
// from glActiveTexture, which selects the unit for binding.
void RecordingGLStateCalls::ClientActiveTexture(GLenum unit) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(unit));
    Record("glClientActiveTexture", args);
    if (m_forward) {
        clGLStateCalls::ClientActiveTexture(unit);
    }
}

// The pointer is logged as a number. With a vertex buffer bound it is a byte offset, such as 12,
// and can be compared; an address in client memory can differ from run to run.
void RecordingGLStateCalls::VertexPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(size));
    args.push_back(FormatGLArg(type));
    args.push_back(FormatGLArg(stride));
    args.push_back(FormatGLArg(reinterpret_cast<std::uintptr_t>(pointer)));
    Record("glVertexPointer", args);
    if (m_forward) {
        clGLStateCalls::VertexPointer(size, type, stride, pointer);
    }
}

// Has no size argument, since GL normals have three components.
void RecordingGLStateCalls::NormalPointer(GLenum type, GLsizei stride, void const* pointer) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(type));
    args.push_back(FormatGLArg(stride));
    args.push_back(FormatGLArg(reinterpret_cast<std::uintptr_t>(pointer)));
    Record("glNormalPointer", args);
    if (m_forward) {
        clGLStateCalls::NormalPointer(type, stride, pointer);
    }
}

void RecordingGLStateCalls::ColorPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(size));
    args.push_back(FormatGLArg(type));
    args.push_back(FormatGLArg(stride));
    args.push_back(FormatGLArg(reinterpret_cast<std::uintptr_t>(pointer)));
    Record("glColorPointer", args);
    if (m_forward) {
        clGLStateCalls::ColorPointer(size, type, stride, pointer);
    }
}

// The entry does not say which unit the array is for; the last glClientActiveTexture before it
// does.
void RecordingGLStateCalls::TexCoordPointer(GLint size, GLenum type, GLsizei stride, void const* pointer) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(size));
    args.push_back(FormatGLArg(type));
    args.push_back(FormatGLArg(stride));
    args.push_back(FormatGLArg(reinterpret_cast<std::uintptr_t>(pointer)));
    Record("glTexCoordPointer", args);
    if (m_forward) {
        clGLStateCalls::TexCoordPointer(size, type, stride, pointer);
    }
}

// Logs the range and not the vertices. The state a draw used has to be read from the entries
// before it.
void RecordingGLStateCalls::DrawArrays(GLenum mode, GLint first, GLsizei count) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(mode));
    args.push_back(FormatGLArg(first));
    args.push_back(FormatGLArg(count));
    Record("glDrawArrays", args);
    if (m_forward) {
        clGLStateCalls::DrawArrays(mode, first, count);
    }
}

// The indices are logged as a number, like the array pointers: a byte offset when an element
// buffer is bound, otherwise an address.
void RecordingGLStateCalls::DrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(mode));
    args.push_back(FormatGLArg(count));
    args.push_back(FormatGLArg(type));
    args.push_back(FormatGLArg(reinterpret_cast<std::uintptr_t>(indices)));
    Record("glDrawElements", args);
    if (m_forward) {
        clGLStateCalls::DrawElements(mode, count, type, indices);
    }
}

// With forwarding off this leaves just the entry "glFlush()".
void RecordingGLStateCalls::Flush() {
    std::vector<std::string> args;
    Record("glFlush", args);
    if (m_forward) {
        clGLStateCalls::Flush();
    }
}

void RecordingGLStateCalls::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(x));
    args.push_back(FormatGLArg(y));
    args.push_back(FormatGLArg(width));
    args.push_back(FormatGLArg(height));
    Record("glViewport", args);
    if (m_forward) {
        clGLStateCalls::Viewport(x, y, width, height);
    }
}

// Sets the colour that a later clear uses; the entry by itself does not show that anything was
// cleared.
void RecordingGLStateCalls::ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(r));
    args.push_back(FormatGLArg(g));
    args.push_back(FormatGLArg(b));
    args.push_back(FormatGLArg(a));
    Record("glClearColor", args);
    if (m_forward) {
        clGLStateCalls::ClearColor(r, g, b, a);
    }
}

// The depth is a GLdouble, unlike the GLfloat values of the other calls, so expected text should
// be formatted from a double.
void RecordingGLStateCalls::ClearDepth(GLdouble depth) {
    std::vector<std::string> args;
    args.push_back(FormatGLArg(depth));
    Record("glClearDepth", args);
    if (m_forward) {
        clGLStateCalls::ClearDepth(depth);
    }
}
