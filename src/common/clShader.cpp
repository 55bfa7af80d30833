/*
 * Forwards uniform values and program switches to OpenGL for one shader object, which it points to
 * but does not own. Every setter takes the same path: the slot becomes a location through the
 * object, and a negative location ends the call. The location belongs to this handle's program
 * while OpenGL writes to the current one, so a setter called with another program bound would
 * reach the wrong uniform. Some setters go through glStateCalls(), the others call OpenGL
 * directly.
 */
#include "common/clShader.h"

#include "common/clShaderManager.h"
#include "common/clShaderObject.h"
#include "graphics/GraphicsMisuse.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"

#include <GL/glew.h>

namespace {

// A failed lookup is reported here, once per handle made, and gives null; the methods below check
// for null instead of reporting again. The pointer belongs to the manager, so a handle must not
// outlive the table.
clShaderObject* FindObject(emShaderID id) {
    clShaderManager const* const manager = clShaderManager::getInstance();
    clShaderObject* const object = manager != nullptr ? manager->getShader(static_cast<int>(id)) : nullptr;
    if (object == nullptr) {
        ReportGraphicsMisuse("a shader handle on a program the table does not have");
    }
    return object;
}

}  // namespace

clShader::clShader(emShaderID id) : m_object(FindObject(id)) {}

// Asks for the current program first, so binding it again makes no switch. A handle on nothing
// leaves the current program in place.
void clShader::bind() const {
    if (m_object != nullptr && GetGLUseProgram() != m_object->getProgram()) {
        glpackUseProgram(m_object->getProgram());
    }
}

void clShader::unbind() {
    if (GetGLUseProgram() != 0) {
        glpackUseProgram(0);
    }
}

bool clShader::isOpen() const {
    return m_object != nullptr && m_object->isOpen();
}

bool clShader::isVertex() const {
    return m_object != nullptr && m_object->isVertex();
}

bool clShader::isFragment() const {
    return m_object != nullptr && m_object->isFragment();
}

unsigned int clShader::getProgram() const {
    return m_object != nullptr ? m_object->getProgram() : 0u;
}

// A handle on nothing gives -1, the same answer as a slot without a uniform, so the setters need
// just one test for both.
int clShader::location(int slot) const {
    return m_object != nullptr ? m_object->getLocation(slot) : -1;
}

// A slot without a uniform (location -1) sends nothing, so it raises no error either when no
// program is current.
void clShader::setUniform1f(int slot, float x) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glStateCalls().Uniform1f(at, x);
    }
}

void clShader::setUniform2f(int slot, float x, float y) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glStateCalls().Uniform2f(at, x, y);
    }
}

void clShader::setUniform3f(int slot, float x, float y, float z) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glStateCalls().Uniform3f(at, x, y, z);
    }
}

void clShader::setUniform4f(int slot, float x, float y, float z, float w) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform4f(at, x, y, z, w);
    }
}

// This is also the setter for samplers: they take the number of a texture unit, not a texture
// name.
void clShader::setUniform1i(int slot, int x) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glStateCalls().Uniform1i(at, x);
    }
}

void clShader::setUniform2i(int slot, int x, int y) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform2i(at, x, y);
    }
}

void clShader::setUniform3i(int slot, int x, int y, int z) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform3i(at, x, y, z);
    }
}

void clShader::setUniform4i(int slot, int x, int y, int z, int w) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform4i(at, x, y, z, w);
    }
}

// In the array setters count is the number of array elements, not of floats or ints: setUniform2fv
// with count 3 reads 6 floats. The caller's array must hold that many.
void clShader::setUniform1fv(int slot, int count, float const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform1fv(at, count, values);
    }
}

void clShader::setUniform2fv(int slot, int count, float const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform2fv(at, count, values);
    }
}

void clShader::setUniform3fv(int slot, int count, float const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform3fv(at, count, values);
    }
}

void clShader::setUniform4fv(int slot, int count, float const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform4fv(at, count, values);
    }
}

void clShader::setUniform1iv(int slot, int count, int const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform1iv(at, count, values);
    }
}

void clShader::setUniform2iv(int slot, int count, int const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform2iv(at, count, values);
    }
}

void clShader::setUniform3iv(int slot, int count, int const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform3iv(at, count, values);
    }
}

void clShader::setUniform4iv(int slot, int count, int const* values) const {
    GLint const at = location(slot);
    if (at >= 0) {
        glUniform4iv(at, count, values);
    }
}

void clShader::setUniformMatrix(int slot, int size, float const* values) const {
    setUniformMatrix(slot, size, 1, values);
}

void clShader::setUniformMatrix(int slot, int size, int count, float const* values) const {
    GLint const at = location(slot);
    if (at < 0) {
        return;
    }
    // Here count is the number of matrices: size 3 with count 2 reads 18 floats. GL_FALSE means
    // the values are taken column by column, without transposing.
    switch (size) {
    case 2:
        glUniformMatrix2fv(at, count, GL_FALSE, values);
        break;
    case 3:
        glUniformMatrix3fv(at, count, GL_FALSE, values);
        break;
    case 4:
        glUniformMatrix4fv(at, count, GL_FALSE, values);
        break;
    default:
        break;
    }
}
