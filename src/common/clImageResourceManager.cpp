/*
 * Shares textures between users by reference count, with the image id as index into both a fixed
 * description table and a parallel array of load states. The first load of an id acquires its
 * texture and later ones only add a user; free gives users back and releases the texture at zero.
 * Ids from the Fotavi range upwards take another path: their pixels and handles come from a
 * separate manager, they are live from construction, and free leaves them alone. Id 0 is never
 * valid.
 */
#include "common/clImageResourceManager.h"

#include "draw/clMMTEXCTRL.h"

#include <GL/glew.h>

#include <algorithm>
#include <fstream>

// Once an instance exists, table and count are ignored and the existing manager is returned.
clImageResourceManager* clImageResourceManager::create(stFileData const* table, int count) {
    if (sm_instance == nullptr) {
        new clImageResourceManager(table, count);  // the constructor registers the instance
    }
    return sm_instance;
}

// The table is kept by pointer, not copied, so it must outlive the manager. A null table or
// negative count gives a count of 0; every id check then fails and the table is never read.
clImageResourceManager::clImageResourceManager(stFileData const* table, int count)
    : m_table(table), m_count(table ? std::max(count, 0) : 0) {
    sm_instance = this;
    m_controls.resize(static_cast<size_t>(m_count));
    m_fotavi = std::make_unique<clFotaviImageResourceManager>();
    // The test against m_count keeps a table that ends before or inside the Fotavi range from
    // being indexed past its end.
    for (int id = clFotaviImageResourceManager::FIRST_ID; id <= clFotaviImageResourceManager::LAST_ID && id < m_count;
         ++id) {
        clFileCtrl& control = m_controls[static_cast<size_t>(id)];
        control.state = clFileCtrl::STATE_LIVE;
        control.users = FOTAVI_USERS;
    }
}

clImageResourceManager::~clImageResourceManager() {
    // Releases whatever is still live, however many users remain.
    for (int id = m_count - 1; id >= 1; --id) {
        if (!isFotaviId(id) && isLive(id)) {
            release(id);
        }
    }
}

bool clImageResourceManager::chkValidedFileID(int id) const {
    return id >= 1 && id < m_count;
}

// Tests the lower bound only, so callers pair it with a range or live check.
bool clImageResourceManager::isFotaviId(int id) const {
    return id >= clFotaviImageResourceManager::FIRST_ID;
}

int clImageResourceManager::load(int id) {
    if (!chkValidedFileID(id)) {
        return 0;
    }
    clFileCtrl& control = m_controls[static_cast<size_t>(id)];
    if (control.users > 0) {
        ++control.users;
        return 1;
    }
    char const* const fileName = m_table[id].fileName;
    if (fileName == nullptr || fileName[0] == '\0') {
        return 0;  // a row without a file: nothing to load
    }
    control.state = clFileCtrl::STATE_LIVE;
    control.users = 1;
    control.slot = mmAcquireTexture(fileName, mmTextureName(fileName), GL_CLAMP_TO_EDGE);
    return 1;
}

// Ignores the user count and checks nothing: the caller must pass a valid, live id outside the
// Fotavi range.
void clImageResourceManager::release(int id) {
    clFileCtrl& control = m_controls[static_cast<size_t>(id)];
    mmReleaseTexture(control.slot);
    control.slot = -1;
    control.users = 0;
    control.state = clFileCtrl::STATE_NONE;
}

void clImageResourceManager::free(int id, bool countUsers) {
    if (!chkValidedFileID(id) || isFotaviId(id)) {
        return;
    }
    clFileCtrl& control = m_controls[static_cast<size_t>(id)];
    if (control.users <= 0) {
        return;
    }
    // With 3 users, a counted free leaves 2 and keeps the texture; an uncounted one skips the
    // decrement and releases it at once.
    if (countUsers && --control.users > 0) {
        return;
    }
    if (control.state == clFileCtrl::STATE_LIVE) {
        release(id);
    } else {
        control.users = 0;
    }
}

// When counting, each image loses one user, so one loaded twice survives the first call.
void clImageResourceManager::freeAll(bool countUsers) {
    for (int id = m_count - 1; id >= 1; --id) {
        free(id, countUsers);
    }
}

bool clImageResourceManager::isLive(int id) const {
    return chkValidedFileID(id) && m_controls[static_cast<size_t>(id)].state == clFileCtrl::STATE_LIVE;
}

int clImageResourceManager::getTextureHandle(int id) const {
    if (!isLive(id)) {
        return -1;
    }
    if (isFotaviId(id)) {
        return static_cast<int>(m_fotavi->GetTextureHandle(id));
    }
    // A texture name of 0 means no texture, reported as -1 just like an id that is not live.
    std::uint32_t const name = mmGetTextureId(m_controls[static_cast<size_t>(id)].slot);
    return name > 0 ? static_cast<int>(name) : -1;
}

// Answered from the table, so the image need not be loaded.
bool clImageResourceManager::isAlpha(int id) const {
    return chkValidedFileID(id) && m_table[id].alpha != 0;
}

int clImageResourceManager::getPalleteMember(int id) const {
    return chkValidedFileID(id) ? m_table[id].palleteMember : -1;
}

float const* clImageResourceManager::getSize(int id) const {
    return chkValidedFileID(id) ? m_table[id].size : nullptr;
}

float const* clImageResourceManager::getNormalizeSize(int id) const {
    return chkValidedFileID(id) ? m_table[id].normalizeSize : nullptr;
}

float const* clImageResourceManager::getRealSize(int id) const {
    return chkValidedFileID(id) ? m_table[id].realSize : nullptr;
}

nsImage::emSceneID clImageResourceManager::getScene(int id) const {
    return chkValidedFileID(id) ? m_table[id].scene : nsImage::SCENE_NONE;
}

char const* clImageResourceManager::getFileName(int id) const {
    return chkValidedFileID(id) ? m_table[id].fileName : nullptr;
}

bool clImageResourceManager::setPngImageData(int id, void const*) const {
    return chkValidedFileID(id);
}

int clImageResourceManager::setFotaviBuffer(int id, std::uint8_t const* pixels, int length) {
    return m_fotavi->SetBuffer(id, pixels, length);
}

int clImageResourceManager::getFotaviBuffer(int id, std::uint8_t* out, int length) const {
    return m_fotavi->GetBuffer(id, out, length);
}

void clImageResourceManager::clearFotavi(int id) {
    m_fotavi->Clear(id);
}

void clImageResourceManager::clearFotaviAll() {
    m_fotavi->ClearAll();
}

bool clImageResourceManager::dumpFile(char const* fileName) const {
    std::ofstream out(fileName ? fileName : "", std::ios::trunc);
    if (!out) {
        return false;
    }
    // Fotavi rows are listed even if nothing was loaded, since they are live from the start.
    for (int id = 1; id < m_count; ++id) {
        if (isLive(id)) {
            out << (m_table[id].fileName ? m_table[id].fileName : "") << '\n';
        }
    }
    return static_cast<bool>(out);
}
