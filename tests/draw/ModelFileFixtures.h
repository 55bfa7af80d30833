/*
 * Supplies example model and motion descriptions and the byte-level tools to store them, copy them
 * and alter single 32-bit fields in them.
 */
#pragma once

#include "toolkit/ExampleFiles.h"
#include "toolkit/ModelWriter.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

// Helpers of the model and motion tests.
namespace nsModelFixtures {

inline nsToolkit::stModelDesc RichModel() {
    return nsToolkit::ExampleModel();
}

inline nsToolkit::stMotionDesc RichMotion() {
    return nsToolkit::ExampleMotion();
}

inline void WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::unique_ptr<uint8_t[]> Buffer(std::string const& bytes) {
    // The extra byte is left unset and the length is not kept, so callers take the size from the
    // string.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    return buffer;
}

// Stores the lowest byte first; at + 3 must lie inside the string, as nothing here checks it.
inline void Put32(std::string& bytes, uint32_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

inline uint32_t Get32(std::string const& bytes, uint32_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // Going through uint8_t keeps bytes from 0x80 up from being sign-extended over the higher
        // bits.
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

}  // namespace nsModelFixtures
