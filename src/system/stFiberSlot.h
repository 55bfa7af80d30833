#pragma once

#include <boost/context/fiber.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>

class clFiber;

// One of the sixteen places in which a sequence lives: its state, its kill flag, its argument, the
// coroutine that runs its body on a stack of its own, and the area in which the sequence object
// itself is built.
struct stFiberSlot {
    // Slot states, stored as these letters.
    enum : int32_t {
        STATE_FREE = 'N',       // no coroutine, no object
        STATE_NEW = 'W',        // object built, first turn not yet taken
        STATE_RUNNING = 'R',    // one turn per frame
        STATE_SUSPENDED = 'S',  // alive and drawn, but no turns
        STATE_FINISHING = 'F',  // the body ended or the fiber was killed
        STATE_DEAD = 'D'        // waiting to be reaped
    };

    static constexpr std::size_t OBJECT_AREA_SIZE = 204800;
    static constexpr std::size_t STACK_SIZE = 1024 * 1024;

    void* runArgument = nullptr;
    int32_t state = STATE_FREE;
    bool killFlag = false;

    // The sequence's body and the side that gave it its turn; each is empty while the other runs.
    boost::context::fiber context;
    boost::context::fiber resumer;
    void (*body)(stFiberSlot&) = nullptr;
    clFiber* object = nullptr;
    std::exception_ptr failure;

    // The coroutine's stack, mapped on first use and kept with the slot (a guard page below it).
    void* stackMapping = nullptr;
    std::size_t stackMappingSize = 0;

    // Address-sanitizer bookkeeping of the stack switches (unused in other builds).
    void* fakeStack = nullptr;
    void const* resumerStackBottom = nullptr;
    std::size_t resumerStackSize = 0;

    alignas(std::max_align_t) unsigned char objectArea[OBJECT_AREA_SIZE];

    bool isAlive() const {
        return state == STATE_RUNNING || state == STATE_SUSPENDED || state == STATE_NEW;
    }
};
