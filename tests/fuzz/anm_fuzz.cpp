// libFuzzer target: feeds one input to the .anm reader and reads every record it accepted.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/AnmWalk.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    nsAnmWalk::WalkAnm(data, size);
    return 0;
}
