/*
 * Builds a GLSL program from source files and records where its uniforms are. The constructor
 * first loads, compiles and links, then looks the uniforms up, as the lookup needs a linked
 * program. A failure on the way does not throw: it leaves isOpen false and, where there is
 * something to tell, a text in m_infoLog. Both steps talk to OpenGL, so they need a current
 * context, and so does the destructor.
 */
#include "common/clShaderObject.h"

#include "common/clConfig.h"
#include "graphics/clMatrixStack.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Without a configuration object LDR counts as asked for.
bool UseLDR() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_LDR;
}

// A name that ends the uniform list: null, empty, or a placeholder "uni1" .. "uni10".
bool EndsList(char const* name) {
    if (name == nullptr || name[0] == '\0') {
        return true;
    }
    for (int k = 1; k <= stShaderParam::UNIFORM_COUNT; ++k) {
        if (std::string(name) == "uni" + std::to_string(k)) {
            return true;
        }
    }
    return false;
}

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length OpenGL gives includes the closing null character, so 1 also means an empty log.
    if (length <= 1) {
        return {};
    }
    std::vector<GLchar> log(static_cast<std::size_t>(length));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return std::string(log.data());
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) {
        return {};
    }
    std::vector<GLchar> log(static_cast<std::size_t>(length));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return std::string(log.data());
}

}  // namespace

// Binary mode keeps the bytes as they are in the file. A read that fails midway can leave part of
// the file in *text, so the text counts only when the result is true.
bool GetFileSource(std::string const& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in || text == nullptr) {
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

clShaderObject::clShaderObject(stShaderParam const& param) : clShaderObject(param, std::string()) {}

clShaderObject::clShaderObject(stShaderParam const& param, std::string defines) : m_defines(std::move(defines)) {
    auto const stageName = [](char const* file) {
        return (file == nullptr || std::strcmp(file, "0") == 0) ? std::string() : std::string(file);
    };
    m_open = loadFile_(stageName(param.vertexFile), stageName(param.fragmentFile));
    setupParam_(param);
}

clShaderObject::~clShaderObject() {
    if (m_program != 0) {
        // The program is unbound before it goes. OpenGL may give its name to a later program, and
        // a cache still holding that name would then skip the bind.
        if (GetGLUseProgram() == m_program) {
            glpackUseProgram(0);
        }
        glDeleteProgram(m_program);
    }
}

GLint clShaderObject::getLocation(int slot) const {
    if (slot < 0 || slot >= stShaderParam::UNIFORM_COUNT) {
        return -1;
    }
    return m_locations[slot];
}

bool clShaderObject::createShader_(GLenum type, std::string const& source, GLuint* shader) {
    GLuint const name = glCreateShader(type);
    if (name == 0) {
        m_infoLog = "the shader object could not be created";
        return false;
    }
    GLchar const* text = source.c_str();
    GLint const length = static_cast<GLint>(source.size());
    glShaderSource(name, 1, &text, &length);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    std::string log = ShaderLog(name);
    // The log is kept even when the stage compiles, so warnings can be read through getInfoLog.
    if (!log.empty()) {
        m_infoLog = std::move(log);
    }
    if (compiled != GL_TRUE) {
        glDeleteShader(name);
        return false;
    }
    *shader = name;
    return true;
}

bool clShaderObject::compileStage(GLenum type, std::string const& file, GLuint* shader) {
    std::string const path = std::string(RESOURCE_DIR) + file;
    std::string text;
    if (!GetFileSource(path, &text)) {
        m_infoLog = "cannot read " + path;
        return false;
    }
    // The defines come before the file's text so that its #if lines see them. m_defines has to end
    // with a line break, or its last line would run into the first line of the file.
    std::string const source = (UseLDR() ? "#define LDR 1 \n" : "") + m_defines + text;
    if (!createShader_(type, source, shader)) {
        m_infoLog = path + ":\n" + m_infoLog;
        return false;
    }
    return true;
}

bool clShaderObject::loadFile_(std::string const& vertexFile, std::string const& fragmentFile) {
    if (!vertexFile.empty() && !compileStage(GL_VERTEX_SHADER, vertexFile, &m_vertexShader)) {
        return false;
    }
    if (!fragmentFile.empty() && !compileStage(GL_FRAGMENT_SHADER, fragmentFile, &m_fragmentShader)) {
        // No program will take over the vertex stage that did compile, so it is deleted here.
        if (m_vertexShader != 0) {
            glDeleteShader(m_vertexShader);
        }
        return false;
    }
    m_program = glCreateProgram();
    if (m_vertexShader != 0) {
        glAttachShader(m_program, m_vertexShader);
    }
    if (m_fragmentShader != 0) {
        glAttachShader(m_program, m_fragmentShader);
    }
    glLinkProgram(m_program);
    // The program keeps what it needs; the stage names stay recorded for isVertex and isFragment.
    if (m_vertexShader != 0) {
        // A shader attached to a program is just marked by this call; OpenGL frees it when the
        // program is deleted.
        glDeleteShader(m_vertexShader);
    }
    if (m_fragmentShader != 0) {
        glDeleteShader(m_fragmentShader);
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        return true;
    }
    std::string log = ProgramLog(m_program);
    if (!log.empty()) {
        m_infoLog = "link " + vertexFile + " + " + fragmentFile + ":\n" + log;
    }
    // The unlinked program stays in m_program, and the destructor deletes it.
    return false;
}

bool clShaderObject::setupParam_(stShaderParam const& param) {
    // Cleared first, so a second call with a shorter list leaves no location of the earlier one
    // behind.
    for (GLint& location : m_locations) {
        location = -1;
    }
    // Looking up names in a program that did not link is an OpenGL error; those slots stay -1.
    if (!m_open) {
        return true;
    }
    glpackUseProgram(m_program);
    for (int k = 0; k < stShaderParam::UNIFORM_COUNT; ++k) {
        if (EndsList(param.uniforms[k])) {
            break;
        }
        m_locations[k] = glGetUniformLocation(m_program, param.uniforms[k]);
    }
    // No program is current afterwards, whatever was bound before, so callers have to bind again.
    glpackUseProgram(0);
    return true;
}
