// libFuzzer target: feeds one input to the course line file reader and writes an accepted one
// back. Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus.
#include "fuzz/LineWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsLineWalk::WalkLineFile(data, size);
    return 0;
}
