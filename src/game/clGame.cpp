#include "game/clGame.h"

#include "common/clFileSaveSystem.h"
#include "game/ghost/clGhostManager.h"
#include "network/clTargetPackage.h"

#include <cstdio>

clGame::clGame() {
    sm_instance = this;
}

clGame::~clGame() = default;

void clGame::ClearAll(int mode, int course) {
    m_mode = mode;
    m_course = course;
    m_battle = 0;
    m_participant.fill(false);
    ++m_clears;
}

char const* clGame::GetCourseName(int course) {
    static char const* const NAMES[5] = {"None", "Chicago", "London", "San Francisco", "New York"};
    if (course < 0 || course > 4) {
        clGame const* const game = getInstance();
        int const current = game != nullptr ? game->m_course : 0;
        return current >= 0 && current <= 4 ? NAMES[current] : NAMES[0];
    }
    return NAMES[course];
}

bool clGame::SetMerge(bool isPinPlayer, char const* package, int size) {
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    auto const* const bytes = reinterpret_cast<uint8_t const*>(package);
    if (package == nullptr || size <= 0 || !clTargetPackage::Check(bytes, static_cast<size_t>(size), files, why)) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    if (static_cast<int>(m_merge_slots.size()) >= MERGE_SLOTS) {
        return false;
    }
    m_merge_slots.emplace_back(isPinPlayer, std::vector<uint8_t>(bytes, bytes + size));
    return true;
}

int clGame::busyMergeSlots() const {
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    return static_cast<int>(m_merge_slots.size());
}

namespace {

// Writes the package's files (photo and trails first, the record last, so that a record never
// stands without its files) and registers the record; a package with a file that cannot be written
// is not registered.
void ApplyMerge(bool isPinPlayer, std::vector<uint8_t> const& package) {
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    if (!clTargetPackage::Check(package.data(), package.size(), files, why)) {
        return;
    }
    for (size_t i = files.size(); i-- > 0;) {
        clTargetPackage::stFile const& file = files[i];
        clFileSaveSystem out;
        if (!out.open(file.path, "wb") || out.write(package.data() + file.offset, 1, file.size) != file.size ||
            !out.close() || out.isError()) {
            std::printf("[GAME]merge: cannot write %s\n", file.path.c_str());
            return;
        }
    }
    clGhostManager* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return;
    }
    if (isPinPlayer) {
        store->addPinPlayerData(files[0].path.c_str());
        store->removeOldPinPlayerData();
    } else {
        store->addNonPinPlayerData(files[0].path.c_str());
    }
}

}  // namespace

void clGame::Update() {
    ++m_updates;
    std::vector<std::pair<bool, std::vector<uint8_t>>> slots;
    {
        std::lock_guard<std::mutex> const lock(m_merge_mutex);
        slots.swap(m_merge_slots);
    }
    for (auto const& slot : slots) {
        ApplyMerge(slot.first, slot.second);
    }
}
