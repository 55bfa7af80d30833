// libFuzzer target: feeds one input to the placement file reader of the roadside objects and
// writes an accepted one back. Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the
// corpus.
#include "fuzz/PlacementWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsPlacementWalk::WalkPlacementFile(data, size);
    return 0;
}
