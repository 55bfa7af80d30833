#pragma once

#include "system/clFiber.h"
#include "system/stFiberSlot.h"

#include <array>
#include <memory>
#include <new>
#include <type_traits>

// The sixteen fiber slots and the draw list. The frame loop calls Run() once per frame: every
// new or running fiber gets one turn, in slot order, and the main thread waits until it yields.
// A fiber that ends during a frame is marked dead in the next pass and reaped in the pass after.
class clFiberManager {
public:
    static constexpr int SLOT_COUNT = 16;
    static constexpr int DRAW_LIST_SIZE = 16;

    clFiberManager();
    ~clFiberManager();
    clFiberManager(clFiberManager const&) = delete;
    clFiberManager& operator=(clFiberManager const&) = delete;

    // One pass over the slots.
    void Run();
    // Finishes every running or suspended fiber.
    void KillAll();
    // The first free slot, or -1 when all are taken.
    int SearchFiberControl() const;
    // Adds an alive fiber after the last used entry of the draw list (entry 0 stays unused).
    void SetDraw(clFiber* fiber);
    // The number of slots that are not free.
    int GetMember() const;
    // Ends the slot's fiber at once (its stack is unwound), destroys the object and frees the slot.
    void DestructFiber(int slot);

    // Builds sequence T in a free slot as a new fiber that gets its first turn in the next pass;
    // null when every slot is taken.
    template <typename T>
    T* Launch(void* argument = nullptr);

    stFiberSlot& Slot(int index) { return *m_slots[index]; }
    stFiberSlot const& Slot(int index) const { return *m_slots[index]; }
    clFiber* DrawEntry(int index) const { return m_drawList[index]; }
    void ClearDrawEntry(int index) { m_drawList[index] = nullptr; }

    // The body runner of sequence class T.
    template <typename T>
    static void Caller(stFiberSlot& slot) {
        static_cast<T*>(slot.object)->Run(slot.runArgument);
    }

    // Switches from the running code to the slot's coroutine until it yields or ends. Rethrows
    // an exception that escaped the sequence's body.
    static void GiveTurn(stFiberSlot& slot);
    // Switches from the slot's coroutine back to whoever gave it its turn.
    static void ReturnTurn(stFiberSlot& slot);

private:
    void Start(stFiberSlot& slot);
    void Reap(stFiberSlot& slot);
    void ClearDeadDrawEntries();

    std::array<std::unique_ptr<stFiberSlot>, SLOT_COUNT> m_slots;
    std::array<clFiber*, DRAW_LIST_SIZE> m_drawList{};
};

template <typename T>
T* clFiberManager::Launch(void* argument) {
    static_assert(std::is_base_of<clFiber, T>::value, "a sequence derives from clFiber");
    static_assert(sizeof(T) <= stFiberSlot::OBJECT_AREA_SIZE,
                  "the sequence does not fit into a fiber slot's object area");
    static_assert(alignof(T) <= alignof(std::max_align_t),
                  "the sequence needs more alignment than a fiber slot gives");
    int const index = SearchFiberControl();
    if (index < 0) {
        return nullptr;
    }
    stFiberSlot& slot = *m_slots[index];
    slot.state = stFiberSlot::STATE_NEW;
    slot.killFlag = false;
    slot.runArgument = argument;
    T* sequence = nullptr;
    try {
        sequence = new (slot.objectArea) T();
    } catch (...) {
        slot.state = stFiberSlot::STATE_FREE;
        slot.runArgument = nullptr;
        throw;
    }
    slot.object = sequence;
    sequence->m_slot = &slot;
    slot.body = &Caller<T>;
    Start(slot);
    return sequence;
}
