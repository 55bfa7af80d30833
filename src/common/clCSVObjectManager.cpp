/*
 * Looks tables up by a linear search over a vector of slots, where a slot is taken exactly when it
 * owns a table. LoadObject returns a hit, or parses the file and puts the result in the first free
 * slot; Free and FreeAll empty slots without shrinking the vector.
 */
#include "common/clCSVObjectManager.h"

#include <vector>

namespace {

struct stCSVData {
    std::string path;
    std::unique_ptr<clCSVObject> sheet;  // none: the slot is free
};

}  // namespace

struct clCSVObjectManager::stPimpl {
    std::vector<stCSVData> slots;

    stCSVData* find(std::string const& path) {
        for (stCSVData& slot : slots) {
            if (slot.sheet && slot.path == path) {
                return &slot;
            }
        }
        return nullptr;
    }

    // The first free slot, or a new one at the end when every slot is taken.
    stCSVData& freeSlot() {
        for (stCSVData& slot : slots) {
            if (!slot.sheet) {
                return slot;
            }
        }
        // Growth may move the slots, so a stCSVData pointer or reference must not be kept across
        // this call. Tables handed out earlier stay put, since the slots own them through
        // unique_ptr.
        return slots.emplace_back();
    }
};

clCSVObjectManager::clCSVObjectManager(unsigned const slotCount) {
    sm_instance = this;
    m_pimpl = std::make_unique<stPimpl>();
    // A starting size, not a limit: freeSlot adds more once all are taken.
    m_pimpl->slots.resize(slotCount);
}

clCSVObjectManager::~clCSVObjectManager() = default;

clCSVObject* clCSVObjectManager::LoadObject(std::string const& path) const {
    if (stCSVData* const cached = m_pimpl->find(path)) {
        return cached->sheet.get();
    }
    auto sheet = std::make_unique<clCSVObject>(path);
    stCSVData& slot = m_pimpl->freeSlot();
    slot.path = path;
    slot.sheet = std::move(sheet);
    return slot.sheet.get();
}

bool clCSVObjectManager::IsLoad(std::string const& path) const {
    return m_pimpl->find(path) != nullptr;
}

bool clCSVObjectManager::Free(std::string const& path) {
    stCSVData* const slot = m_pimpl->find(path);
    if (slot == nullptr) {
        return false;
    }
    slot->sheet.reset();
    slot->path.clear();
    return true;
}

void clCSVObjectManager::FreeAll() {
    for (stCSVData& slot : m_pimpl->slots) {
        slot.sheet.reset();
        slot.path.clear();
    }
}

unsigned clCSVObjectManager::getSlotCount() const {
    return static_cast<unsigned>(m_pimpl->slots.size());
}
