#include "Zevi/vxSumFile.h"

#include <cstddef>

namespace vx {

namespace {

void AddBytes(void const* buffer, std::size_t length, unsigned* sum) {
    unsigned char const* bytes = static_cast<unsigned char const*>(buffer);
    unsigned total = *sum;
    for (std::size_t i = 0; i < length; ++i) {
        total += bytes[i];
    }
    *sum = total;
}

}  // namespace

unsigned Sum_fwrite(void const* buffer, unsigned size, unsigned count, FILE* file, unsigned* sum) {
    AddBytes(buffer, static_cast<std::size_t>(size) * count, sum);
    return static_cast<unsigned>(std::fwrite(buffer, size, count, file));
}

unsigned Sum_fread(void* buffer, unsigned size, unsigned count, FILE* file, unsigned* sum) {
    std::size_t const items = std::fread(buffer, size, count, file);
    // Bytes past a short read are whatever the buffer held before: they must not enter the sum.
    AddBytes(buffer, items * size, sum);
    return static_cast<unsigned>(items);
}

}  // namespace vx
