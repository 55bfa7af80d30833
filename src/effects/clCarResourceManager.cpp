/*
 * Keeps at most one car display per game entry in a fixed array indexed by the entry's number. The
 * methods that take an entry test it with IsEntry before indexing, and the pointers they hand out
 * dangle once that entry is released.
 */
#include "effects/clCarResourceManager.h"

#include "effects/clCarDisp2.h"

#include <array>

struct clCarResourceManager::stPimpl {
    std::array<std::unique_ptr<clCarDisp2>, ENTRY_COUNT> disp;
};

namespace {

bool IsEntry(int entry) { return entry >= 0 && entry < clCarResourceManager::ENTRY_COUNT; }

}  // namespace

clCarResourceManager::clCarResourceManager() : m_pimpl(std::make_unique<stPimpl>()) { sm_instance = this; }

clCarResourceManager::~clCarResourceManager() {
    // The array would destroy its elements from last to first; resetting them here makes the order
    // run from entry 0 upwards.
    for (auto& disp : m_pimpl->disp) {
        disp.reset();
    }
}

clCarDisp2* clCarResourceManager::CreateCarDisp(enGameEntry entry, clCarConstructParam const& param, bool menu) {
    if (!IsEntry(entry) || m_pimpl->disp[static_cast<std::size_t>(entry)] != nullptr) {
        return nullptr;
    }
    auto& slot = m_pimpl->disp[static_cast<std::size_t>(entry)];
    slot = std::make_unique<clCarDisp2>(param, menu, static_cast<int>(entry));
    return slot.get();
}

clCarDisp2* clCarResourceManager::GetCarDisp(enGameEntry entry) const {
    return IsEntry(entry) ? m_pimpl->disp[static_cast<std::size_t>(entry)].get() : nullptr;
}

void clCarResourceManager::ReleaseCarDisp(enGameEntry entry) {
    if (IsEntry(entry)) {
        m_pimpl->disp[static_cast<std::size_t>(entry)].reset();
    }
}
