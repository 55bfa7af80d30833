// libFuzzer target: feeds one input to the trail file reader and, when it is accepted, to the
// playback lookups. Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus.
#include "fuzz/TrailWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsTrailWalk::WalkTrailFile(data, size);
    return 0;
}
