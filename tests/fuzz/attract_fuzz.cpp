// libFuzzer target: feeds one input to the attract demo's readers as a recording's files and
// loads it as the replay does. Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs
// the corpus.
#include "fuzz/AttractWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsAttractWalk::WalkAttractDemoWithin(data, size, nsAttractWalk::FUZZ_FILE_BYTES);
    return 0;
}
