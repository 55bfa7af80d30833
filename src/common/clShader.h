#pragma once

#include "common/emShaderID.h"

class clShaderObject;

// A handle on one program of the shader table: binds it through the program cache and sets its
// uniforms by slot, slot n being the n-th uniform name of the table's row. Setters act on the
// current program, so callers bind first. A handle on an id outside the table, or made while no
// table exists, does nothing.
class clShader {
public:
    explicit clShader(emShaderID id);
    // A handle on a program built outside the table (a variant of a row); the caller keeps the
    // object alive while the handle is used.
    explicit clShader(clShaderObject* object) : m_object(object) {}
    ~clShader() = default;

    void bind() const;
    // Back to the fixed pipeline when a program is current.
    static void unbind();

    bool isOpen() const;
    bool isVertex() const;
    bool isFragment() const;
    // The program's name, 0 for a handle on nothing.
    unsigned int getProgram() const;

    void setUniform1f(int slot, float x) const;
    void setUniform2f(int slot, float x, float y) const;
    void setUniform3f(int slot, float x, float y, float z) const;
    void setUniform4f(int slot, float x, float y, float z, float w) const;
    void setUniform1i(int slot, int x) const;
    void setUniform2i(int slot, int x, int y) const;
    void setUniform3i(int slot, int x, int y, int z) const;
    void setUniform4i(int slot, int x, int y, int z, int w) const;
    void setUniform1fv(int slot, int count, float const* values) const;
    void setUniform2fv(int slot, int count, float const* values) const;
    void setUniform3fv(int slot, int count, float const* values) const;
    void setUniform4fv(int slot, int count, float const* values) const;
    void setUniform1iv(int slot, int count, int const* values) const;
    void setUniform2iv(int slot, int count, int const* values) const;
    void setUniform3iv(int slot, int count, int const* values) const;
    void setUniform4iv(int slot, int count, int const* values) const;
    // A 2x2, 3x3 or 4x4 matrix (column-major); any other size does nothing.
    void setUniformMatrix(int slot, int size, float const* values) const;
    void setUniformMatrix(int slot, int size, int count, float const* values) const;

private:
    int location(int slot) const;

    clShaderObject* m_object;
};
