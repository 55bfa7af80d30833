#pragma once

#include <atomic>

// A field shared between the board thread and its readers without a lock: every read and write is
// one relaxed atomic access, so a reader sees the old or the new value, never a torn one. Copying a
// record of such fields copies field by field.
template <typename T>
class teRelaxed {
public:
    static_assert(std::atomic<T>::is_always_lock_free, "a shared field must be a single word");

    constexpr teRelaxed() noexcept : m_value(T()) {}
    constexpr teRelaxed(T value) noexcept : m_value(value) {}  // NOLINT: reads like the plain field
    teRelaxed(teRelaxed const& other) noexcept : m_value(other.load()) {}
    teRelaxed& operator=(teRelaxed const& other) noexcept {
        store(other.load());
        return *this;
    }
    teRelaxed& operator=(T value) noexcept {
        store(value);
        return *this;
    }
    operator T() const noexcept { return load(); }  // NOLINT: reads like the plain field

    T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
    void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};
