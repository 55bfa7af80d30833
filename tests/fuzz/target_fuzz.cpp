// libFuzzer target: feeds one player package, or a series of its chunks, to the package receiver.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/TargetWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsTargetWalk::Walk(data, size);
    return 0;
}
