/*
 * Builds one GLSL program from up to two source files and remembers where its uniforms are and
 * what was last sent to them. The constructor works in a fixed order: create the program, attach
 * the compiled sources, link, look up locations, send start values. A failure before the lookup
 * ends in fail, which leaves program 0 and locations of -1. The setters compare with the cached
 * values and skip a send that would change next to nothing. They do not bind, so the caller must
 * have this program in use.
 */
#include "draw/clDrawShader.h"

#include "common/clFileSystem.h"
#include "graphics/clMatrixStack.h"

#include <cmath>
#include <cstdio>
#include <vector>

// The order must match enUniform, because m_location and kUniformFeature are read with the same
// index: bone_mtx1 sits at 7, modulate_alpha at 21.
char const* const clDrawShader::uniform[UNIFORM_COUNT] = {
    "dif_tex",   "spc_tex",   "ref_tex",   "env_tex",   "nml_tex",   "col_tex",        "col_coord",
    "bone_mtx1", "bone_mtx2", "bone_mtx3", "bone_mtx4", "bone_mtx5", "bone_mtx6",      "shadow",
    "shadow_tex", "shadow_tex_mat", "shadow_light_mat", "fog_near", "fog_far", "fog_color", "offset_color",
    "modulate_alpha",
};

namespace {

// Both marks mean that nothing was sent yet and lie far from the start values. With 0 instead, the
// black fog colour of sendStartValues would count as unchanged and be skipped.
constexpr float kUnsentDistance = -10000.0f;
constexpr float kUnsentColour = -1.0f;
constexpr float kSendThreshold = 0.001f;
// The path buffer of a stage is 256 bytes: the directory and at most 243 characters of the name.
constexpr std::size_t kMaxFileName = 243;

// The cached side is the last value sent, not the last one asked for, so slow drift is not lost:
// after 0.5, a request for 0.5006 is skipped but 0.5012 goes out.
bool Differs(float cached, float value) {
    return std::fabs(cached - value) > kSendThreshold;
}

std::string InfoLog(GLhandleARB object) {
    // An object without a log gives an empty string; a log longer than the buffer is cut.
    std::vector<GLcharARB> log(clDrawShader::INFO_LOG_SIZE, '\0');
    GLsizei length = 0;
    glGetInfoLogARB(object, clDrawShader::INFO_LOG_SIZE - 1, &length, log.data());
    return std::string(log.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

// The mask bits whose uniforms a program has, per uniform of the name table; 0: never looked up,
// -1: always.
constexpr int kUniformFeature[clDrawShader::UNIFORM_COUNT] = {
    0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x200, 0, 0, 0, 0, 0, 0, 0x4, 0x4, 0x4, 0x4, -1, -1, -1, -1, -1,
};

}  // namespace

clDrawShader::clDrawShader(char const* vertexFile, char const* fragmentFile, int mask)
    : m_mask(static_cast<std::uint32_t>(mask)) {
    // Needed before the first early return, because the send helpers test these locations even in
    // a failed program.
    for (GLint& location : m_location) {
        location = -1;
    }
    resetCache();
    m_program = glCreateProgramObjectARB();
    if (m_program == 0) {
        std::fprintf(stderr, "clDrawShader %04X: the driver made no program object\n", m_mask);
        fail();
        return;
    }
    // The chain stops at the first failure, so link runs only once the named stages have compiled
    // and been attached.
    if ((vertexFile != nullptr && !attachStage(GL_VERTEX_SHADER_ARB, vertexFile)) ||
        (fragmentFile != nullptr && !attachStage(GL_FRAGMENT_SHADER_ARB, fragmentFile)) || !link()) {
        fail();
        return;
    }
    lookUpUniforms();
    sendStartValues();
}

clDrawShader::~clDrawShader() {
    // GL merely flags a program that is still in use for deletion, so it is taken out of use
    // first.
    glpackUseProgramObjectARB(0);
    if (m_program != 0) {
        glDeleteObjectARB(m_program);
        m_program = 0;
    }
}

bool clDrawShader::attachStage(GLenum stage, char const* fileName) {
    std::string const name(fileName);
    // The directory has 12 characters, so 12 + 243 leaves one byte of the 256 for the terminator.
    // A longer name is cut, and the shortened path is the one opened.
    std::string const path = std::string(DIRECTORY) + name.substr(0, kMaxFileName);
    std::string text;
    if (!FileSystem::ReadFile(path, text)) {
        std::fprintf(stderr, "clDrawShader %04X: cannot read %s\n", m_mask, path.c_str());
        return false;
    }
    GLhandleARB const shader = glCreateShaderObjectARB(stage);
    if (shader == 0) {
        std::fprintf(stderr, "clDrawShader %04X: the driver made no shader object for %s\n", m_mask, path.c_str());
        return false;
    }
    GLcharARB const* source = text.c_str();
    GLint const length = static_cast<GLint>(text.size());
    glShaderSourceARB(shader, 1, &source, &length);
    glCompileShaderARB(shader);
    GLint compiled = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (compiled == 0) {
        std::string const log = InfoLog(shader);
        std::fprintf(stderr, "clDrawShader %04X: %s does not compile:\n%s\n", m_mask, path.c_str(), log.c_str());
        // Not attached yet, so deleting the program later would not free it.
        glDeleteObjectARB(shader);
        return false;
    }
    glAttachObjectARB(m_program, shader);
    glDeleteObjectARB(shader);  // the program keeps it while attached
    return true;
}

bool clDrawShader::link() {
    glLinkProgramARB(m_program);
    GLint linked = 0;
    glGetObjectParameterivARB(m_program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (linked == 0) {
        std::string const log = InfoLog(m_program);
        std::fprintf(stderr, "clDrawShader %04X: the program does not link:\n%s\n", m_mask, log.c_str());
        return false;
    }
    return true;
}

void clDrawShader::lookUpUniforms() {
    for (int i = 0; i < UNIFORM_COUNT; ++i) {
        int const feature = kUniformFeature[i];
        // Mask 0x14, for example, looks up dif_tex, the four shadow uniforms and the five marked
        // -1. Skipped entries keep -1, and GL returns -1 for a name the linked program does not
        // use.
        if (feature == -1 || (feature != 0 && (m_mask & static_cast<std::uint32_t>(feature)) != 0)) {
            m_location[i] = glGetUniformLocationARB(m_program, uniform[i]);
        }
    }
}

void clDrawShader::sendStartValues() {
    // Uniform calls act on the program in use, so it is bound for these sends. Afterwards program
    // 0 is in use, not the one bound before.
    glpackUseProgramObjectARB(m_program);
    setFogLength(1.0f, 1000000.0f);
    setFogColor(0.0f, 0.0f, 0.0f);
    setOffsetColor(0.0f, 0.0f, 0.0f);
    setModulateAlpha(1.0f);
    // Samplers take texture unit numbers, not texture names. nml_tex and col_tex share unit 4.
    send1i(UNIFORM_DIF_TEX, 0);
    send1i(UNIFORM_SPC_TEX, 1);
    send1i(UNIFORM_REF_TEX, 2);
    send1i(UNIFORM_ENV_TEX, 3);
    send1i(UNIFORM_NML_TEX, 4);
    send1i(UNIFORM_COL_TEX, 4);
    send1i(UNIFORM_SHADOW_TEX, 5);
    glpackUseProgramObjectARB(0);
}

void clDrawShader::fail() {
    // Deleting the program also releases a stage attached before the failure, since attachStage
    // has already flagged it for deletion.
    if (m_program != 0) {
        glDeleteObjectARB(m_program);
        m_program = 0;
    }
    for (GLint& location : m_location) {
        location = -1;
    }
    resetCache();
}

void clDrawShader::resetCache() {
    m_fogNear = m_fogFar = kUnsentDistance;
    for (int i = 0; i < 3; ++i) {
        m_fogColor[i] = kUnsentColour;
        m_offsetColor[i] = kUnsentColour;
    }
    m_modulateAlpha = kUnsentColour;
}

GLint clDrawShader::getUniformLocation(int index) const {
    return (index >= 0 && index < UNIFORM_COUNT) ? m_location[index] : -1;
}

void clDrawShader::send1f(int index, float value) const {
    if (m_location[index] != -1) {
        glUniform1fARB(m_location[index], value);
    }
}

void clDrawShader::send3f(int index, float const* values) const {
    if (m_location[index] != -1) {
        glUniform3fvARB(m_location[index], 1, values);
    }
}

void clDrawShader::send1i(int index, int value) const {
    if (m_location[index] != -1) {
        glUniform1iARB(m_location[index], value);
    }
}

void clDrawShader::setFogLength(float nearDistance, float farDistance) {
    // A change in either distance sends both. In a failed program the cache still follows the
    // calls, but the sends are skipped.
    if (!Differs(m_fogNear, nearDistance) && !Differs(m_fogFar, farDistance)) {
        return;
    }
    m_fogNear = nearDistance;
    m_fogFar = farDistance;
    send1f(UNIFORM_FOG_NEAR, nearDistance);
    send1f(UNIFORM_FOG_FAR, farDistance);
}

void clDrawShader::setFogColor(float r, float g, float b) {
    // One component beyond the threshold is enough to send the whole vector.
    if (!Differs(m_fogColor[0], r) && !Differs(m_fogColor[1], g) && !Differs(m_fogColor[2], b)) {
        return;
    }
    m_fogColor[0] = r;
    m_fogColor[1] = g;
    m_fogColor[2] = b;
    send3f(UNIFORM_FOG_COLOR, m_fogColor);
}

void clDrawShader::setOffsetColor(float r, float g, float b) {
    if (!Differs(m_offsetColor[0], r) && !Differs(m_offsetColor[1], g) && !Differs(m_offsetColor[2], b)) {
        return;
    }
    m_offsetColor[0] = r;
    m_offsetColor[1] = g;
    m_offsetColor[2] = b;
    send3f(UNIFORM_OFFSET_COLOR, m_offsetColor);
}

void clDrawShader::setModulateAlpha(float alpha) {
    // The first call, from sendStartValues, passes because the cached -1 is 2 away from 1; repeats
    // of 1 are then skipped.
    if (!Differs(m_modulateAlpha, alpha)) {
        return;
    }
    m_modulateAlpha = alpha;
    send1f(UNIFORM_MODULATE_ALPHA, alpha);
}
