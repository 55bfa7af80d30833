/*
 * Hands out memory through two replaceable hooks, malloc and free by default, and adds aligned
 * blocks on top of them. An aligned block may start inside what the hook returned, so a fixed
 * table under a mutex remembers both addresses. xarnCoreHeapFree looks a pointer up there and
 * gives the free hook the address first obtained; an unlisted pointer goes to the hook as it is.
 */
#include "xarnCore/common/xarnCoreHeap.h"

#include <cstdlib>
#include <mutex>

namespace {

void* DefaultAlloc(uint32_t size) { return std::malloc(size); }
void DefaultFree(void* p) { std::free(p); }

constexpr int ALIGNED_RECORDS = 32;

struct AlignedRecord {
    void* obtained;
    void* returned;
};

XARN_HEAP_ALLOC_FUNC s_allocHook = DefaultAlloc;
XARN_HEAP_FREE_FUNC s_freeHook = DefaultFree;
AlignedRecord s_aligned[ALIGNED_RECORDS] = {};
std::mutex s_alignedMutex;

}  // namespace

void xarnCoreSetHeapAllocFunc(XARN_HEAP_ALLOC_FUNC func) { s_allocHook = func ? func : DefaultAlloc; }
void xarnCoreSetHeapFreeFunc(XARN_HEAP_FREE_FUNC func) { s_freeHook = func ? func : DefaultFree; }
XARN_HEAP_ALLOC_FUNC xarnCoreGetHeapAllocFunc() { return s_allocHook; }
XARN_HEAP_FREE_FUNC xarnCoreGetHeapFreeFunc() { return xarnCoreHeapFree; }

void* xarnCoreHeapAlloc(uint32_t size) { return s_allocHook(size); }

void* xarnCoreHeapAllocAlign(uint32_t align, uint32_t size) {
    if (align == 0 || (align & (align - 1)) != 0 || size > UINT32_MAX - align) {
        return nullptr;
    }
    std::lock_guard<std::mutex> const lock(s_alignedMutex);
    AlignedRecord* free = nullptr;
    for (AlignedRecord& record : s_aligned) {
        if (!record.obtained) {
            free = &record;
            break;
        }
    }
    if (!free) {
        return nullptr;
    }
    // The hook runs with s_alignedMutex held, so it must not call the aligned allocation or
    // xarnCoreHeapFree itself.
    void* const obtained = s_allocHook(size + align);
    if (!obtained) {
        return nullptr;
    }
    uintptr_t const address = reinterpret_cast<uintptr_t>(obtained);
    // With align 16, address 0x1008 becomes 0x1010 and 0x1000 stays; the shift is at most align -
    // 1, so size bytes still fit.
    uintptr_t const rounded = (address + align - 1) & ~static_cast<uintptr_t>(align - 1);
    free->obtained = obtained;
    free->returned = reinterpret_cast<void*>(rounded);
    return free->returned;
}

void xarnCoreHeapFree(void* p) {
    if (!p) {
        return;
    }
    void* release = p;
    {
        std::lock_guard<std::mutex> const lock(s_alignedMutex);
        for (AlignedRecord& record : s_aligned) {
            if (record.obtained && record.returned == p) {
                release = record.obtained;
                record = AlignedRecord{};
                break;
            }
        }
    }
    s_freeHook(release);
}
