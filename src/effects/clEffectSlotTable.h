#pragma once

#include "effects/stEffectHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

// The fixed slot table behind effect handles: N slots, each empty or holding one object. A handle
// is live while its slot still holds the object it was made for; each fill of a slot gets a new
// generation, so a stale handle neither acts on nor releases whatever fills the slot later.
template <typename T, int N>
class clEffectSlotTable {
    static_assert(N > 0, "a table holds at least one slot");

public:
    using Handle = stEffectHandle<T>;

    // A new object in the first empty slot; the empty handle when every slot is taken.
    template <typename... Args>
    Handle Create(Args&&... args) {
        for (int slot = 0; slot < N; ++slot) {
            stEntry& entry = m_entries[static_cast<std::size_t>(slot)];
            if (entry.object == nullptr) {
                entry.object = std::make_unique<T>(std::forward<Args>(args)...);
                ++entry.generation;
                return Handle(entry.object.get(), slot, entry.generation);
            }
        }
        return Handle();
    }

    bool IsLive(Handle const& handle) const { return Find(handle) != nullptr; }

    // The handle's object while it is live, else none.
    T* Get(Handle const& handle) const { return Find(handle); }

    // Destroys the handle's object when the handle is live; the handle and its copies are dead
    // from then on. A stale or empty handle changes nothing.
    void Release(Handle const* handle) {
        if (handle == nullptr || Find(*handle) == nullptr) return;
        m_entries[static_cast<std::size_t>(handle->slot)].object.reset();
    }

    void ReleaseAll() {
        for (stEntry& entry : m_entries) entry.object.reset();
    }

    // Slot slot's object, none for an empty slot or an index outside 0..N-1.
    T* GetSlot(int slot) const {
        if (slot < 0 || slot >= N) return nullptr;
        return m_entries[static_cast<std::size_t>(slot)].object.get();
    }

private:
    struct stEntry {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };

    T* Find(Handle const& handle) const {
        if (handle.object == nullptr || handle.slot < 0 || handle.slot >= N) return nullptr;
        stEntry const& entry = m_entries[static_cast<std::size_t>(handle.slot)];
        if (entry.object.get() != handle.object || entry.generation != handle.generation) return nullptr;
        return entry.object.get();
    }

    std::array<stEntry, static_cast<std::size_t>(N)> m_entries;
};
