// libFuzzer target: checks one input as a ground-collision file and, when it is accepted, asks
// the ground queries over it. Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the
// corpus.
#include "fuzz/GroundWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsGroundWalk::WalkGroundFile(data, size);
    return 0;
}
