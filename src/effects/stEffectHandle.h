#pragma once

#include <cstdint>

// A value grip on one pooled effect object (shadow, mark strip, ribbon, light) of a manager's slot
// table. Copies own nothing. The generation tells the object that was in the slot when the handle
// was made from any object the slot holds later, also one that reuses the same address.
template <typename T>
struct stEffectHandle {
    T* object = nullptr;
    int32_t slot = -1;
    uint32_t generation = 0;

    stEffectHandle() = default;
    stEffectHandle(T* object_, int32_t slot_, uint32_t generation_ = 0)
        : object(object_), slot(slot_), generation(generation_) {}

    bool IsEmpty() const { return object == nullptr || slot < 0; }
};
