#pragma once

#include <array>
#include <cstdint>

// One entry of the registration queue: a written record file waiting to be added to the store
// (main thread only).
struct stMergeRegist {
    static constexpr int PATH_SIZE = 256;

    bool m_used = false;
    bool m_is_pin = true;    // PIN player record; true in a free entry
    int8_t m_course = 0;     // course index of a non-PIN record, as the package gave it
    std::array<char, PATH_SIZE> m_path{};

    void Clear() {
        m_used = false;
        m_is_pin = true;
        m_course = 0;
        m_path.fill('\0');
    }
};
