#pragma once

#include "common/stShaderParam.h"

#include <GL/glew.h>

#include <string>

// One GLSL program built from the source files of a shader-table row, with the locations of the
// row's uniforms by slot. Sources are read from "./data/shader/resource/" and, while the
// configuration asks for it, get "#define LDR 1" put in front, so they carry no #version line.
class clShaderObject {
public:
    static constexpr char const* RESOURCE_DIR = "./data/shader/resource/";

    explicit clShaderObject(stShaderParam const& param);
    // The same row built with defines (whole "#define NAME VALUE" lines) put in front of each
    // stage's source, for a variant of a program that leaves work out.
    clShaderObject(stShaderParam const& param, std::string defines);
    ~clShaderObject();
    clShaderObject(clShaderObject const&) = delete;
    clShaderObject& operator=(clShaderObject const&) = delete;

    // Loads, compiles and links the two stages; an empty name skips that stage. False when a
    // source cannot be read, a stage does not compile or the program does not link.
    bool loadFile_(std::string const& vertexFile, std::string const& fragmentFile);
    // Looks the uniform locations of param up again in the linked program.
    bool setupParam_(stShaderParam const& param);
    // Creates and compiles one stage from source; *shader gets its name on success.
    bool createShader_(GLenum type, std::string const& source, GLuint* shader);

    bool isOpen() const { return m_open; }
    bool isVertex() const { return m_vertexShader != 0; }
    bool isFragment() const { return m_fragmentShader != 0; }
    GLuint getProgram() const { return m_program; }
    // The location of slot 0..9; -1 for a slot not looked up, not found, or out of range.
    GLint getLocation(int slot) const;
    // The last compile or link log that said anything, or why a source could not be read.
    std::string const& getInfoLog() const { return m_infoLog; }

private:
    bool compileStage(GLenum type, std::string const& file, GLuint* shader);

    std::string m_defines;  // put in front of each stage's source, after the LDR define
    bool m_open = false;
    GLuint m_vertexShader = 0;
    GLuint m_fragmentShader = 0;
    GLuint m_program = 0;
    std::string m_infoLog;
    GLint m_locations[stShaderParam::UNIFORM_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Reads a whole file into *text; false when it cannot be opened or read.
bool GetFileSource(std::string const& path, std::string* text);
