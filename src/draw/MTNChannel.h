#pragma once

#include "draw/teFileRecord.h"

#include <algorithm>
#include <cstdint>

// A channel of a motion track (12 bytes): keyCount keys of (time, valuesPerKey values) floats.
class MTNChannel : public teFileRecord<12> {
public:
    using teFileRecord::teFileRecord;

    int32_t valuesPerKey() const { return i32(0); }
    int32_t keyCount() const { return i32(4); }
    uint32_t keyDataOffset() const { return u32(8); }
    // All keys, keyCount × (valuesPerKey + 1) floats, each key its time then its values.
    teFileArray<float> keys() const {
        int32_t const n = valuesPerKey();
        int32_t const k = keyCount();
        if (n < 0 || k <= 0) {
            return teFileArray<float>();
        }
        return teFileArray<float>(m_file, keyDataOffset(),
                                  static_cast<uint32_t>(std::min<uint64_t>(
                                      static_cast<uint64_t>(k) * (static_cast<uint64_t>(n) + 1), UINT32_MAX)));
    }
    float keyTime(int32_t key) const { return keys()[static_cast<uint32_t>(key) * (valuesPerKey() + 1)]; }
    float keyValue(int32_t key, int32_t value) const {
        return keys()[static_cast<uint32_t>(key) * (valuesPerKey() + 1) + 1 + value];
    }
};
