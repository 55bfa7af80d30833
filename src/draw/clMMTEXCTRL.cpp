/*
 * Keeps a table of reference-counted textures and turns DDS images into OpenGL textures for its
 * slots. mmAcquireTexture is the main path: it shares the slot that already has the name, or picks
 * a free one and loads from a file-cache buffer or else from disk through the static pool. Both
 * routes parse the image and end in loadTextureData, which uploads it. A slot is in use while
 * refCount is above 0, so each successful acquire needs one mmReleaseTexture. The table has to be
 * created first, and uploads and deletions need a current GL context.
 */
#include "draw/clMMTEXCTRL.h"

#include "common/clReportOnce.h"
#include "common/clFileCacheLookup.h"
#include "graphics/GLExtensions.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <utility>

clMMTEXCTRL* mm_control_texture = nullptr;
enDDSError clMMTEXCTRL::sm_lastError = enDDSError::NONE;

clMMTEXCTRL::LoadServiceHook clMMTEXCTRL::SetLoadServiceHook(LoadServiceHook hook) {
    return std::exchange(sm_loadService, hook);
}

void clMMTEXCTRL::ServiceDuringLoad() {
    if (sm_loadService != nullptr) {
        sm_loadService();
    }
}

namespace {

// Owns the array. mm_control_texture is the plain pointer to the same memory, and the two are set
// and cleared together.
std::unique_ptr<clMMTEXCTRL[]> s_table;
clReportOnce s_reported;

// One line per texture file and reason: scenes ask for the same texture again and again.
void ReportFailedTexture(char const* path, char const* reason) {
    std::string const file = path != nullptr ? path : "(no path)";
    if (s_reported.first(file + '\n' + reason)) {
        std::fprintf(stderr, "[clMMTEXCTRL] %s: not loaded: %s\n", file.c_str(), reason);
    }
}

// Indexed by the face's place in the image data, so the order here has to match the order in which
// the faces are stored.
GLenum const CubeFaceTargets[clKITEXDDS::FACE_COUNT] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

// Clearing the buffer first and copying at most 255 characters guarantees a terminator: a
// 300-character path keeps its first 255. Null gives an empty string.
void CopyName(char (&to)[clMMTEXCTRL::NAME_SIZE], char const* from) {
    std::memset(to, 0, sizeof to);
    if (from != nullptr) {
        std::strncpy(to, from, sizeof to - 1);
    }
}

// The table pointer is tested first, so callers may ask before the table exists or after it is
// gone.
bool UsedSlot(int slot) {
    return mm_control_texture != nullptr && slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT &&
           mm_control_texture[slot].refCount > 0;
}

// Binds the new texture on unit 0 for the upload and puts unit 0 back afterwards. With the
// render-state cache the binding goes through it (pushed, bound and applied, popped: the next
// Setup brings back what its callers want); without one the previous binding and active unit are
// restored directly. Either way the new texture is not left bound for later draws.
class clUploadBinding {
public:
    clUploadBinding(GLenum target, GLuint texture) : m_target(target), m_renderState(clRenderState::getInstance()) {
        if (m_renderState != nullptr) {
            m_renderState->Push();
            // A copy of the current state with only unit 0 changed, so the other units keep their
            // bindings during the upload.
            stTextureState state = m_renderState->GetTextureState();
            stTextureState::stUnit& unit = state.unit[0];
            unit.enable = 1;
            unit.bind_type = target;
            unit.bind_id = texture;
            unit.tex_env = GL_MODULATE;
            m_renderState->SetTextureState(state);
            m_renderState->Setup();
            // The glTexImage and glTexParameter calls that follow act on the active unit, so it
            // has to be unit 0 whatever Setup left selected.
            m_renderState->SetActiveTexture(GL_TEXTURE0);
            return;
        }
        // Order matters: the old unit is read before switching, and the binding is read after it,
        // because GL reports the binding of the active unit.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeUnit);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &m_bound);
        glBindTexture(target, texture);
    }
    ~clUploadBinding() {
        if (m_renderState != nullptr) {
            m_renderState->Pop();
            return;
        }
        // Unit 0 is still active here, so the old binding goes back to it before the old unit is
        // selected again.
        glBindTexture(m_target, static_cast<GLuint>(m_bound));
        glActiveTexture(static_cast<GLenum>(m_activeUnit));
    }
    clUploadBinding(clUploadBinding const&) = delete;
    clUploadBinding& operator=(clUploadBinding const&) = delete;

private:
    GLenum m_target;
    clRenderState* m_renderState;
    GLint m_activeUnit = GL_TEXTURE0;
    GLint m_bound = 0;
};

// Walks the pixel data face by face and level by level without bounds checks of its own; it relies
// on parse having checked that all levels lie inside the image.
void UploadLevels(clKITEXDDS const& image, GLenum target) {
    stDDSColorData const& color = image.colorData();
    uint8_t const* const pixels = image.data + clKITEXDDS::HEADER_SIZE;
    uint64_t const faceSize = image.faceSize();
    for (int face = 0; face < image.faceCount(); ++face) {
        GLenum const faceTarget = image.cubeMap ? CubeFaceTargets[face] : target;
        // Faces follow one another: with 1000 bytes a face, face 2 starts at byte 2000.
        uint64_t offset = faceSize * static_cast<uint64_t>(face);
        for (int level = 0; level < image.mipCount; ++level) {
            GLsizei const w = image.levelWidth(level);
            GLsizei const h = image.levelHeight(level);
            if (color.compressed) {
                glCompressedTexImage2D(faceTarget, level, color.format, w, h, 0,
                                       static_cast<GLsizei>(image.levelSize(level)), pixels + offset);
            } else {
                glTexImage2D(faceTarget, level, static_cast<GLint>(color.format), w, h, 0, color.format, color.type,
                             pixels + offset);
            }
            // Moves by the stride and not by the size given to GL, since a compressed level may be
            // followed by padding.
            offset += image.levelStride(level);
        }
    }
}

// Replaces every level of an uploaded, complete compressed texture by the driver's own decoding
// of it, as plain 8-bit texels: the sampler then reads the colours it would have decoded itself,
// without decoding a block per fetch. All levels are read before any is replaced, while the
// texture is still complete (the driver decodes an incomplete one by another route, which may
// round differently). The base format stays (RGB for opaque DXT1), so that texture environments
// that read the texture's alpha see what they saw before.
void StoreDecoded(clKITEXDDS const& image, GLenum target) {
    GLenum const compressed = image.colorData().format;
    GLint const plain = compressed == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ? GL_RGB8 : GL_RGBA8;
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::vector<uint8_t>> texels(static_cast<size_t>(image.faceCount() * image.mipCount));
    for (int face = 0; face < image.faceCount(); ++face) {
        GLenum const faceTarget = image.cubeMap ? CubeFaceTargets[face] : target;
        for (int level = 0; level < image.mipCount; ++level) {
            // One buffer per face and level: with 9 levels, level 1 of face 2 is buffer 2 * 9 + 1
            // = 19. The second loop has to use the same index.
            std::vector<uint8_t>& out = texels[static_cast<size_t>(face * image.mipCount + level)];
            // Four bytes a texel because the read asks for RGBA even when the texture has no
            // alpha: a 64×32 level takes 8192 bytes.
            out.resize(static_cast<size_t>(image.levelWidth(level)) * static_cast<size_t>(image.levelHeight(level)) * 4u);
            glGetTexImage(faceTarget, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        }
    }
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    for (int face = 0; face < image.faceCount(); ++face) {
        GLenum const faceTarget = image.cubeMap ? CubeFaceTargets[face] : target;
        for (int level = 0; level < image.mipCount; ++level) {
            // The texels are RGBA in both cases; with GL_RGB8 as the internal format GL drops the
            // alpha.
            glTexImage2D(faceTarget, level, plain, image.levelWidth(level), image.levelHeight(level), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texels[static_cast<size_t>(face * image.mipCount + level)].data());
        }
    }
}

// Acts on the texture bound to the active unit, so it has to run while clUploadBinding is alive.
void SetSampler(clKITEXDDS const& image, GLenum target, bool nearest, GLenum wrap) {
    if (image.mipCount > 1) {
        if (UseAnisotropicFilter()) {
            glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2.0f);
        }
        // The image may stop before the 1×1 level. Without this limit GL would expect the full
        // chain and treat the texture as incomplete; 5 levels give a maximum of 4.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, image.mipCount - 1);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameterf(target, GL_TEXTURE_MAX_LOD, 10.0f);
        glTexParameterf(target, GL_TEXTURE_MIN_LOD, -10.0f);
        // The sharper mip selection is a setting of texture unit 0, the unit of the upload: it
        // stays there for every texture drawn on that unit afterwards, cube maps included, and
        // the other units keep their own.
        if (target == GL_TEXTURE_2D && GLEW_VERSION_1_4) {
            glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, -2.0f);
        }
    } else {
        // GL's default minifying filter uses mipmaps, which would leave a texture with a single
        // level incomplete.
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    }
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    // The caller's wrap mode counts for plain textures only; cube maps take GL_REPEAT.
    GLint const wrapMode = static_cast<GLint>(image.cubeMap ? GL_REPEAT : wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
}

}  // namespace

// Counts from this object, so loads must be called on the table's first slot: called on slot 3,
// index 2 would reach slot 5.
clMMTEXCTRL* clMMTEXCTRL::slotAt(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT) {
        return nullptr;
    }
    return this + slot;
}

int clMMTEXCTRL::loadTexture(char const* filePath, char const* textureName, int slot, uint32_t wrap) {
    // Set in advance, so that each early return below reports it unless a more exact reason
    // replaces it.
    sm_lastError = enDDSError::UNREADABLE;
    FILE* const in = filePath ? std::fopen(filePath, "rb") : nullptr;
    if (in == nullptr) {
        return 0;
    }
    // Each step runs only if the ones before it succeeded, which lets one fclose serve every
    // outcome.
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    long const length = ok ? std::ftell(in) : -1;
    ok = ok && length >= 0 && std::fseek(in, 0, SEEK_SET) == 0;
    // Has to come before the read, as the pool has a fixed size; a file of exactly 8 MiB still
    // fits.
    if (ok && static_cast<unsigned long>(length) > clKITEXDDS::POOL_SIZE) {
        sm_lastError = enDDSError::TOO_LARGE;
        ok = false;
    }
    uint8_t* const pool = clKITEXDDS::Pool();
    ok = ok && std::fread(pool, 1, static_cast<size_t>(length), in) == static_cast<size_t>(length);
    std::fclose(in);
    if (!ok) {
        return 0;
    }
    clKITEXDDS image;
    sm_lastError = image.parse(pool, static_cast<uint32_t>(length));
    if (sm_lastError != enDDSError::NONE) {
        return 0;
    }
    image.size = static_cast<uint32_t>(length);
    // The pixels still lie in the shared pool during this call, so the service hook it runs must
    // not load a file itself.
    return loadTextureData(image, filePath, textureName, slot, wrap);
}

// The buffer has to stay valid only until this returns, since the slot's pixel pointer is cleared
// after the upload.
int clMMTEXCTRL::loadTextureFromMemory(uint8_t const* bytes, uint32_t length, char const* filePath,
                                       char const* textureName, int slot, uint32_t wrap) {
    clKITEXDDS image;
    sm_lastError = image.parse(bytes, length);
    if (sm_lastError != enDDSError::NONE) {
        return 0;
    }
    return loadTextureData(image, filePath, textureName, slot, wrap);
}

int clMMTEXCTRL::loadTextureData(clKITEXDDS const& image, char const* filePath, char const* textureName, int slot,
                                 uint32_t wrap) {
    clMMTEXCTRL* const target = slotAt(slot);
    // A used slot is refused because overwriting it would lose its texture object while others
    // still hold the index. The kind is checked before colorData uses it as an array index.
    if (target == nullptr || target->refCount > 0 || image.data == nullptr || image.kind < 0 ||
        image.kind >= clKITEXDDS::KIND_COUNT) {
        sm_lastError = enDDSError::UPLOAD_FAILED;
        return 0;
    }
    if (image.colorData().compressed && !GLEW_EXT_texture_compression_s3tc) {
        sm_lastError = enDDSError::UPLOAD_FAILED;
        return 0;
    }
    // Scene loads upload hundreds of textures in one go: the cabinet stays serviced meanwhile.
    ServiceDuringLoad();
    // Each call returns and clears one error flag, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
        // errors left by earlier calls are not this upload's
    }
    // The free slot as it was, to be put back whole if the upload fails.
    clMMTEXCTRL const before = *target;
    GLenum const glTarget = image.cubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    bool const nearest = textureName != nullptr && std::strstr(textureName, "_NEAREST") != nullptr;

    target->width = image.width;
    target->height = image.height;
    target->pixels = image.data + clKITEXDDS::HEADER_SIZE;
    target->noBlend = image.noBlend ? 1 : 0;
    target->cubeMap = image.cubeMap;
    CopyName(target->name, textureName);
    CopyName(target->path, filePath);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    {
        // The inner block ends this binding before the result is judged, so the previous texture
        // is back in place before the new one may be deleted.
        clUploadBinding const binding(glTarget, texture);
        // Lets rows start at any byte: with GL's default of 4, rows of 15 bytes would be stepped
        // by 16 and the picture would skew.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        UploadLevels(image, glTarget);
        SetSampler(image, glTarget, nearest, wrap);
        if (image.colorData().compressed && DecodeCompressedTextures()) StoreDecoded(image, glTarget);
    }
    // The pointer led into the pool or the caller's buffer, neither of which keeps these bytes for
    // the slot.
    target->pixels = nullptr;
    // One check covers all GL calls since the error flags were emptied.
    if (texture == 0 || glGetError() != GL_NO_ERROR) {
        if (clRenderState* const renderState = clRenderState::getInstance()) {
            // The cache's applied record still names the texture about to go; apply what its
            // callers want now, so that a later texture given the same name is really bound.
            renderState->Setup();
        }
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
        *target = before;
        sm_lastError = enDDSError::UPLOAD_FAILED;
        return 0;
    }
    target->glName = texture;
    // Only a finished upload raises the count from 0 to 1, so a failed one leaves the slot free.
    target->refCount += 1;
    sm_lastError = enDDSError::NONE;
    return 1;
}

bool clMMTEXCTRL::dumpFile(char const* fileName) const {
    FILE* const out = std::fopen(fileName, "w");
    if (out == nullptr) {
        return false;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (this[i].refCount > 0) {
            std::fprintf(out, "%s\n", this[i].path);
        }
    }
    // Closing flushes what is still buffered, so a disk that fills up at that point is reported
    // too.
    return std::fclose(out) == 0;
}

int mmCreateTextureControler() {
    if (s_table) {
        return 0;
    }
    s_table.reset(new clMMTEXCTRL[clMMTEXCTRL::SLOT_COUNT]);
    mm_control_texture = s_table.get();
    return 1;
}

// Deletes textures whatever their counts say, so slot indices still held become useless. Later
// mmGetTextureId calls give 0 and mmReleaseTexture calls do nothing, as both check the table
// pointer.
int mmDestoryTextureControler() {
    if (!s_table) {
        return 0;
    }
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        clMMTEXCTRL& slot = s_table[static_cast<size_t>(i)];
        if (slot.refCount > 0) {
            glDeleteTextures(1, &slot.glName);
        }
        slot.pixels = nullptr;
    }
    mm_control_texture = nullptr;
    s_table.reset();
    return 1;
}

// A linear search with an exact, case-sensitive comparison.
int mmFindTexture(char const* name) {
    if (mm_control_texture == nullptr || name == nullptr) {
        return -1;
    }
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        if (mm_control_texture[i].refCount > 0 && std::strcmp(mm_control_texture[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// The name alone identifies a texture. Two paths with the same name share whichever was loaded
// first, and the path and wrap mode of later calls are ignored.
int mmAcquireTexture(char const* path, char const* name, uint32_t wrap) {
    if (mm_control_texture == nullptr) {
        return -1;
    }
    int const found = mmFindTexture(name);
    if (found >= 0) {
        ++mm_control_texture[found].refCount;
        return found;
    }
    int slot = -1;
    // The loop condition stops at the lowest free slot.
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT && slot < 0; ++i) {
        if (mm_control_texture[i].refCount < 1) {
            slot = i;
        }
    }
    if (slot < 0) {
        ReportFailedTexture(path, "the texture table is full");
        return -1;
    }
    clByteView const cached = clFileCacheLookup::Find(path);
    int const loaded =
        cached.data() != nullptr
            ? mm_control_texture->loadTextureFromMemory(cached.data(), cached.size(), path, name, slot, wrap)
            : mm_control_texture->loadTexture(path, name, slot, wrap);
    if (!loaded) {
        // The error is static and belongs to the latest load, so it is read before another load
        // can replace it.
        ReportFailedTexture(path, clKITEXDDS::ErrorText(clMMTEXCTRL::LastError()));
        return -1;
    }
    return slot;
}

void mmReleaseTexture(int slot) {
    if (!UsedSlot(slot) || mm_control_texture[slot].glName == 0) {
        return;
    }
    clMMTEXCTRL& entry = mm_control_texture[slot];
    // With two users the first release only lowers the count to 1; the second reaches 0, deletes
    // the texture and empties the slot for reuse.
    if (--entry.refCount < 1) {
        glDeleteTextures(1, &entry.glName);
        entry.glName = 0;
        std::memset(entry.name, 0, sizeof entry.name);
        std::memset(entry.path, 0, sizeof entry.path);
        entry.pixels = nullptr;
    }
}

// 0 is GL's default texture object, so binding the result for a bad slot is still a legal call.
uint32_t mmGetTextureId(int slot) {
    return UsedSlot(slot) ? mm_control_texture[slot].glName : 0;
}

// Returns a pointer into path, valid only as long as path is: "tex/a.dds" gives "a.dds", a path
// without a slash gives itself, and one ending in a slash gives an empty string.
char const* mmTextureName(char const* path) {
    if (path == nullptr) {
        return nullptr;
    }
    char const* const slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
