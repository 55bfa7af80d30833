// libFuzzer target: feeds one input to the loader and reads everything it accepted.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/FileWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsFileWalk::WalkMotionFile(data, size);
    return 0;
}
