#pragma once

#include "game/LineFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads one input as a course line file the way the course line does. An accepted file must write
// back byte for byte (only the loop byte is normalised to 0 or 1); every refusal says why.
// Returns whether the reader accepted the input.
namespace nsLineWalk {

inline bool WalkLineFile(uint8_t const* data, std::size_t size) {
    nsLineFile::stContent content;
    std::string error;
    if (!nsLineFile::Decode(data, size, &content, &error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return false;
    }
    std::string const again = nsLineFile::Encode(content);
    bool const same = again.size() == size && std::memcmp(again.data(), data, 4) == 0 &&
                      static_cast<uint8_t>(again[4]) == (data[4] != 0 ? 1 : 0) &&
                      std::memcmp(again.data() + 5, data + 5, size - 5) == 0;
    if (!same) {
        __builtin_trap();
    }
    return true;
}

}  // namespace nsLineWalk
