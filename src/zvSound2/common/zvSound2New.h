#pragma once

#include "zvSound2/common/zvSound2File.h"

#include <new>
#include <utility>

// Objects of the middleware live in memory from its allocation hook; null when it has none.
template <typename T, typename... Args>
T* zvSound2New(Args&&... args) {
    void* const memory = zvSound2MemAlloc(sizeof(T));
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void zvSound2Delete(T*& object) {
    if (object != nullptr) {
        object->~T();
        zvSound2MemFree(object);
        object = nullptr;
    }
}
