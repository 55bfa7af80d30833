/*
 * Keeps a memory copy, a GL texture and a source path for each photo slot. The constructor
 * allocates the textures, loads the no-data picture and shows it everywhere. Calls that take an id
 * turn it into a slot through SlotOf, and those that change pixels write the slot's buffer first
 * and then send it to the texture with upload. Replacing a picture also forgets its source path,
 * so SetSource belongs after SetBuffer.
 */
#include "common/clFotaviImageResourceManager.h"

#include "graphics/clRenderState.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>
#include <utility>

namespace {

// Bounds the own index: 0 to 10 select ids 1605 to 1615.
constexpr int RACE_ENTRY_COUNT = 11;

clFotaviImageResourceManager::OwnEntryIndexHook s_ownEntryIndex = nullptr;

// Binds texture on unit 0 for the lifetime of the object: through the render-state cache when it
// exists (so that its idea of OpenGL's state stays true), else directly, putting the binding back.
class clPhotoBinding {
public:
    explicit clPhotoBinding(GLuint texture) : m_state(clRenderState::getInstance()) {
        if (m_state != nullptr) {
            m_state->Push();
            stTextureState::stUnit& unit = m_state->GetTextureState().unit[0];
            unit.enable = 1;
            unit.bind_type = GL_TEXTURE_2D;
            unit.bind_id = texture;
            m_state->SetTextureState(m_state->GetTextureState());
            m_state->Setup();
            m_state->SetActiveTexture(GL_TEXTURE0);
        } else {
            // The binding query answers for the active unit, so unit 0 is selected before the old
            // binding is read. The destructor puts it back on the unit active then, so code inside
            // the scope must leave unit 0 selected.
            glActiveTexture(GL_TEXTURE0);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previous);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
    }
    ~clPhotoBinding() {
        if (m_state != nullptr) {
            m_state->Pop();
        } else {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_previous));
        }
    }
    clPhotoBinding(clPhotoBinding const&) = delete;
    clPhotoBinding& operator=(clPhotoBinding const&) = delete;

private:
    // Fetched once, so that the destructor takes the same branch as the constructor and each Push
    // gets its Pop.
    clRenderState* m_state;
    GLint m_previous = 0;
};

using Picture = std::vector<std::uint8_t>;

// The no-data picture: black where the file is missing, unreadable or short.
Picture ReadNoDataPicture() {
    Picture picture(FOTAVI_BUFFER_SIZE, 0);
    std::ifstream in(clFotaviImageResourceManager::NO_DATA_PATH, std::ios::binary);
    if (!in) {
        return picture;
    }
    in.read(reinterpret_cast<char*>(picture.data()), FOTAVI_BUFFER_SIZE);
    // A short file sets only the eof and fail bits, so the bytes that were read stay and the rest
    // remains 0. Only a real read error blanks the whole picture.
    if (in.bad()) {
        std::fill(picture.begin(), picture.end(), 0);
    }
    return picture;
}

}  // namespace

struct clFotaviImageResourceManager::stPimpl {
    std::array<GLuint, SLOT_COUNT> textures{};
    // The pixels last sent to each texture; GetBuffer answers from here without reading back from
    // OpenGL.
    std::array<Picture, SLOT_COUNT> buffers;
    // An empty string means that no source file is noted for the slot.
    std::array<std::string, SLOT_COUNT> sources;
    Picture noData;
};

clFotaviImageResourceManager::clFotaviImageResourceManager() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    glGenTextures(SLOT_COUNT, p.textures.data());
    Picture const zeros(FOTAVI_BUFFER_SIZE, 0);
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        clPhotoBinding const binding(p.textures[slot]);
        // A row is 120 * 3 = 360 bytes, a multiple of 4, so packed rows also suit OpenGL's default
        // unpack alignment of 4.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, FOTAVI_SIZE_W, FOTAVI_SIZE_H, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     zeros.data());
        // The default minifying filter needs mipmaps. Only level 0 is made here, so without this
        // line the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        p.buffers[slot] = zeros;
    }
    // Must come before ClearAll, which copies this picture into each slot.
    p.noData = ReadNoDataPicture();
    ClearAll();
}

clFotaviImageResourceManager::~clFotaviImageResourceManager() {
    glDeleteTextures(SLOT_COUNT, m_pimpl->textures.data());
}

// With an own index of 2, id 1604 becomes 1604 + 1 + 2 = 1607 and so slot 3, the same slot that id
// 1607 names directly. An own index outside 0 to 10 gives -1, which callers treat as no slot.
int clFotaviImageResourceManager::SlotOf(int id) {
    if (id == FIRST_ID) {
        int const own = s_ownEntryIndex ? s_ownEntryIndex() : 0;
        if (own < 0 || own >= RACE_ENTRY_COUNT) {
            return -1;
        }
        id = FIRST_ID + 1 + own;
    }
    return (id >= FIRST_ID && id <= LAST_ID) ? id - FIRST_ID : -1;
}

// Returns the hook that was installed before, so that a caller can put it back. A null hook brings
// back index 0.
clFotaviImageResourceManager::OwnEntryIndexHook clFotaviImageResourceManager::SetOwnEntryIndexHook(
    OwnEntryIndexHook hook) {
    return std::exchange(s_ownEntryIndex, hook);
}

// Has to follow each change of a slot's buffer, or the texture and GetBuffer would disagree.
void clFotaviImageResourceManager::upload(int slot) {
    stPimpl& p = *m_pimpl;
    clPhotoBinding const binding(p.textures[slot]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FOTAVI_SIZE_W, FOTAVI_SIZE_H, GL_RGB, GL_UNSIGNED_BYTE,
                    p.buffers[slot].data());
}

int clFotaviImageResourceManager::SetBuffer(int id, std::uint8_t const* pixels, int length) {
    int const slot = SlotOf(id);
    if (slot < 0) {
        return 0;
    }
    stPimpl& p = *m_pimpl;
    bool const whole = pixels != nullptr && length >= FOTAVI_BUFFER_SIZE;
    // Exactly 57600 bytes are copied; anything beyond that in pixels is ignored. In the fallback
    // case the slot does change, although the result is 0.
    std::memcpy(p.buffers[slot].data(), whole ? pixels : p.noData.data(), FOTAVI_BUFFER_SIZE);
    p.sources[slot].clear();
    upload(slot);
    return whole ? 1 : 0;
}

int clFotaviImageResourceManager::GetBuffer(int id, std::uint8_t* out, int length) const {
    int const slot = SlotOf(id);
    if (slot < 0 || out == nullptr || length < 0) {
        return 0;
    }
    // A length of 100000 is cut to 57600, and a length of 0 copies nothing but still returns 1.
    std::memcpy(out, m_pimpl->buffers[slot].data(), static_cast<size_t>(std::min(length, FOTAVI_BUFFER_SIZE)));
    return 1;
}

std::uint32_t clFotaviImageResourceManager::GetTextureHandle(int id) const {
    int const slot = SlotOf(id);
    return slot < 0 ? 0 : m_pimpl->textures[slot];
}

void clFotaviImageResourceManager::Clear(int id) {
    // The no-data picture has full photo size, so SetBuffer takes it as a whole photo and also
    // forgets the slot's source.
    SetBuffer(id, m_pimpl->noData.data(), FOTAVI_BUFFER_SIZE);
}

void clFotaviImageResourceManager::ClearAll() {
    stPimpl& p = *m_pimpl;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        p.buffers[slot] = p.noData;
        p.sources[slot].clear();
        upload(slot);
    }
}

void clFotaviImageResourceManager::SetSource(int id, std::string const& path) {
    int const slot = SlotOf(id);
    if (slot >= 0) {
        m_pimpl->sources[slot] = path;
    }
}

int clFotaviImageResourceManager::ClearSource(std::string const& path) {
    stPimpl& p = *m_pimpl;
    int cleared = 0;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Slots without a source hold an empty string, so an empty path would match them all; the
        // first test prevents that. Paths are compared as text, so the spelling must equal the one
        // given to SetSource.
        if (!path.empty() && p.sources[slot] == path) {
            p.buffers[slot] = p.noData;
            p.sources[slot].clear();
            upload(slot);
            ++cleared;
        }
    }
    return cleared;
}

// The pointer covers 57600 bytes and stays valid as long as the manager lives, since the picture
// is set only in the constructor.
std::uint8_t const* clFotaviImageResourceManager::NoDataPicture() const {
    return m_pimpl->noData.data();
}
