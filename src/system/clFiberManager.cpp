/*
 * Runs sequences as coroutines in a fixed set of slots, each with its own stack that is mapped at
 * first use and then reused. Start() prepares a coroutine without running it; Run() passes over
 * the slots once and hands turns out through GiveTurn(), which comes back when the fiber calls
 * ReturnTurn() or its body ends. A finished fiber moves through finishing and dead before Reap()
 * unwinds what is left on its stack, destroys the object and frees the slot. s_current names the
 * slot whose turn it is, across nested turns too.
 */
#include "system/clFiberManager.h"

#include "system/stFiberUnwind.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
// Defined only in address sanitizer builds; in others the four switch helpers below are empty.
#define GAME_FIBER_ASAN 1
#endif

namespace {

namespace ctx = boost::context;

// The slot whose coroutine is running, null while the frame loop (or other plain code) runs.
stFiberSlot* s_current = nullptr;

std::size_t PageSize() {
    long const size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

// The usable stack starts one page above the mapping, past the inaccessible page.
unsigned char* StackBottom(stFiberSlot const& slot) {
    return static_cast<unsigned char*>(slot.stackMapping) + PageSize();
}

// Hands the slot's own stack to the coroutine; the stack stays with the slot afterwards.
class clSlotStack {
public:
    explicit clSlotStack(stFiberSlot& slot) : m_slot(&slot) {}

    ctx::stack_context allocate() {
        ctx::stack_context context;
        context.size = stFiberSlot::STACK_SIZE;
        // The stack grows downwards, so the coroutine is given its upper end.
        context.sp = StackBottom(*m_slot) + stFiberSlot::STACK_SIZE;
        return context;
    }

    // Nothing is released here because the next fiber in the slot uses the same mapping; the
    // manager's destructor unmaps it.
    void deallocate(ctx::stack_context&) noexcept {}

private:
    stFiberSlot* m_slot;
};

void MapStack(stFiberSlot& slot) {
    if (slot.stackMapping != nullptr) {
        return;
    }
    std::size_t const size = stFiberSlot::STACK_SIZE + PageSize();
    void* const mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // The lowest page stays inaccessible, so an overflowing sequence faults instead of
    // overwriting whatever lies below its stack.
    mprotect(mapping, PageSize(), PROT_NONE);
    slot.stackMapping = mapping;
    slot.stackMappingSize = size;
}

// The sanitizer must be told about every switch between stacks, or it reports false errors.
void BeforeSwitchIntoSlot([[maybe_unused]] stFiberSlot& slot, [[maybe_unused]] void** fakeStack) {
#if defined(GAME_FIBER_ASAN)
    __sanitizer_start_switch_fiber(fakeStack, StackBottom(slot), stFiberSlot::STACK_SIZE);
#endif
}

void AfterSwitchBackFromSlot([[maybe_unused]] void* fakeStack) {
#if defined(GAME_FIBER_ASAN)
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
}

// Also records the bounds of the stack that gave the turn, which the next switch out needs. They
// are read on each entry because the turn may come from a different stack.
void AfterSwitchIntoSlot([[maybe_unused]] stFiberSlot& slot) {
#if defined(GAME_FIBER_ASAN)
    __sanitizer_finish_switch_fiber(slot.fakeStack, &slot.resumerStackBottom,
                                    &slot.resumerStackSize);
#endif
}

void BeforeSwitchOutOfSlot([[maybe_unused]] stFiberSlot& slot, [[maybe_unused]] bool final) {
#if defined(GAME_FIBER_ASAN)
    // A null pointer on the last switch tells the sanitizer to discard this fiber's fake stack.
    __sanitizer_start_switch_fiber(final ? nullptr : &slot.fakeStack, slot.resumerStackBottom,
                                   slot.resumerStackSize);
#endif
}

// The coroutine's entry, run at the first turn. The resumer is kept in the slot so that ReturnTurn
// can switch back to it from deep inside the body.
ctx::fiber RunBody(stFiberSlot& slot, ctx::fiber&& resumer) {
    slot.resumer = std::move(resumer);
    AfterSwitchIntoSlot(slot);
    try {
        // A fiber finished before its first turn never runs its body.
        if (slot.state != stFiberSlot::STATE_DEAD && !slot.killFlag) {
            slot.body(slot);
        }
    } catch (stFiberUnwind const&) {
    } catch (ctx::detail::forced_unwind const&) {
        // Boost.Context throws this to unwind a coroutine whose handle is destroyed; it must pass
        // through and not be swallowed or stored as a failure.
        throw;
    } catch (...) {
        // An exception cannot cross from one stack to another, so it is kept here and GiveTurn
        // throws it again on the caller's stack.
        slot.failure = std::current_exception();
    }
    if (slot.state != stFiberSlot::STATE_DEAD) {
        slot.state = stFiberSlot::STATE_FINISHING;
    }
    BeforeSwitchOutOfSlot(slot, true);
    // Returning the resumer ends the coroutine. GiveTurn then gets an empty context, by which Reap
    // knows there is nothing left to unwind.
    return std::move(slot.resumer);
}

}  // namespace

clFiber* clFiber::Current() {
    return s_current != nullptr ? s_current->object : nullptr;
}

clFiberManager::clFiberManager() {
    for (auto& slot : m_slots) {
        slot = std::make_unique<stFiberSlot>();
        std::memset(slot->objectArea, 0, sizeof(slot->objectArea));
    }
}

clFiberManager::~clFiberManager() {
    // Fibers still parked in their turn are unwound and destroyed, so that nothing they own leaks.
    for (auto& slot : m_slots) {
        if (slot->state == stFiberSlot::STATE_FREE) {
            continue;
        }
        // Caught for each slot, so one failing sequence does not keep the rest from being ended
        // and no exception leaves the destructor.
        try {
            Reap(*slot);
        } catch (...) {
            std::fprintf(stderr, "[SEQ] a sequence failed while it was being ended\n");
        }
    }
    // Stacks are unmapped in a second pass, because unwinding in the first still runs on them.
    for (auto& slot : m_slots) {
        if (slot->stackMapping != nullptr) {
#if defined(GAME_FIBER_ASAN)
            // Frames that never returned (the coroutine's entry, a fiber's last switch) leave their
            // redzones poisoned; the address range goes back to the system and may be mapped again
            // by anyone, whose accesses would then be reported, or described from stale frames.
            __asan_unpoison_memory_region(StackBottom(*slot), stFiberSlot::STACK_SIZE);
#endif
            munmap(slot->stackMapping, slot->stackMappingSize);
        }
    }
}

// The slot must already hold its constructed object. If no stack can be mapped, the object is
// destroyed and the slot freed before the exception goes on to the caller.
void clFiberManager::Start(stFiberSlot& slot) {
    try {
        MapStack(slot);
    } catch (...) {
        slot.object->~clFiber();
        slot.object = nullptr;
        slot.state = stFiberSlot::STATE_FREE;
        throw;
    }
#if defined(GAME_FIBER_ASAN)
    // The previous fiber in this slot may have left poisoned areas that would be reported against
    // the new one.
    __asan_unpoison_memory_region(StackBottom(slot), stFiberSlot::STACK_SIZE);
#endif
    slot.fakeStack = nullptr;
    stFiberSlot* const target = &slot;
    slot.context = ctx::fiber(std::allocator_arg, clSlotStack(slot),
                              [target](ctx::fiber&& resumer) {
                                  return RunBody(*target, std::move(resumer));
                              });
}

void clFiberManager::GiveTurn(stFiberSlot& slot) {
    if (!slot.context) {
        return;
    }
    // The previous slot is restored afterwards, so a turn can be given from inside another fiber's
    // turn, as when a sequence destructs another.
    stFiberSlot* const previous = s_current;
    s_current = &slot;
    void* fakeStack = nullptr;
    BeforeSwitchIntoSlot(slot, &fakeStack);
    // resume() uses up the handle and returns a new one for the place where the fiber stopped, so
    // it must be stored again after every switch.
    slot.context = std::move(slot.context).resume();
    AfterSwitchBackFromSlot(fakeStack);
    s_current = previous;
    if (slot.failure) {
        // Taken out of the slot before it is thrown, so the same failure is not reported twice.
        std::exception_ptr const failure = slot.failure;
        slot.failure = nullptr;
        std::rethrow_exception(failure);
    }
}

// Called on the fiber's own stack. It returns at the start of the next turn, with a new resumer;
// Yield and Kill then decide whether to unwind.
void clFiberManager::ReturnTurn(stFiberSlot& slot) {
    BeforeSwitchOutOfSlot(slot, false);
    slot.resumer = std::move(slot.resumer).resume();
    AfterSwitchIntoSlot(slot);
}

// A slot advances one step per pass. A body that returns in pass 1 leaves its slot finishing, pass
// 2 marks it dead and pass 3 reaps it. Suspended and free slots are passed over.
void clFiberManager::Run() {
    for (auto& slot : m_slots) {
        switch (slot->state) {
            case stFiberSlot::STATE_RUNNING:
            case stFiberSlot::STATE_NEW:
                GiveTurn(*slot);
                break;
            case stFiberSlot::STATE_FINISHING:
                slot->state = stFiberSlot::STATE_DEAD;
                break;
            case stFiberSlot::STATE_DEAD:
                // Must come before Reap: the draw list points at the objects, and IsKilled reads
                // through those pointers.
                ClearDeadDrawEntries();
                Reap(*slot);
                break;
            default:
                break;
        }
    }
}

void clFiberManager::Reap(stFiberSlot& slot) {
    if (slot.context) {
        // Parked in Yield, Kill or before its first turn: let it unwind its stack and end.
        slot.killFlag = true;
        // With killFlag set, a parked Yield throws and a body not yet begun is skipped. The object
        // is destroyed only afterwards, as the unwinding code may still use it.
        GiveTurn(slot);
    }
    if (slot.object != nullptr) {
        slot.object->~clFiber();
        slot.object = nullptr;
    }
    slot.body = nullptr;
    slot.runArgument = nullptr;
    slot.killFlag = false;
    slot.state = stFiberSlot::STATE_FREE;
}

void clFiberManager::ClearDeadDrawEntries() {
    for (auto& entry : m_drawList) {
        if (entry != nullptr && entry->IsKilled()) {
            entry = nullptr;
        }
    }
}

// New fibers are left alone, as in Kill. The others get no further turn from Run until Reap
// unwinds them.
void clFiberManager::KillAll() {
    for (auto& slot : m_slots) {
        if (slot->state != stFiberSlot::STATE_RUNNING &&
            slot->state != stFiberSlot::STATE_SUSPENDED) {
            continue;
        }
        if (slot.get() == s_current) {
            slot->object->Kill();  // does not return
        }
        slot->state = stFiberSlot::STATE_FINISHING;
        slot->killFlag = true;
    }
}

int clFiberManager::SearchFiberControl() const {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (m_slots[i]->state == stFiberSlot::STATE_FREE) {
            return i;
        }
    }
    return -1;
}

// The fiber goes behind the last used entry and gaps are not filled: with entries 1 and 3 in use
// it goes to 4. When the last entry is taken, nothing is added.
void clFiberManager::SetDraw(clFiber* fiber) {
    if (fiber == nullptr || fiber->IsKilled()) {
        return;
    }
    int last = 0;
    for (int i = 0; i < DRAW_LIST_SIZE; ++i) {
        if (m_drawList[i] != nullptr) {
            last = i;
        }
    }
    if (last + 1 < DRAW_LIST_SIZE) {
        m_drawList[last + 1] = fiber;
    }
}

// Finishing and dead fibers still count, until their slot is reaped.
int clFiberManager::GetMember() const {
    int count = 0;
    for (auto const& slot : m_slots) {
        if (slot->state != stFiberSlot::STATE_FREE) {
            ++count;
        }
    }
    return count;
}

// Ends a fiber at once, without the steps of Run.
void clFiberManager::DestructFiber(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT || m_slots[slot]->state == stFiberSlot::STATE_FREE) {
        return;
    }
    ClearDeadDrawEntries();
    // The fiber may still be alive, which the clearing of dead entries does not catch, so its
    // entries are found by pointer.
    for (auto& entry : m_drawList) {
        if (entry == m_slots[slot]->object) {
            entry = nullptr;
        }
    }
    Reap(*m_slots[slot]);
}
