// libFuzzer target: feeds one input to the finish camera's path reader and resamples an accepted
// path. Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus.
#include "fuzz/CamPathWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsCamPathWalk::WalkCameraPath(data, size);
    return 0;
}
