// libFuzzer target: the I/O-board library's receive machine and answer parsers.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/JvsWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsJvsWalk::Walk(data, size);
    return 0;
}
