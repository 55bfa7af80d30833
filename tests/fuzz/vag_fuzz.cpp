// libFuzzer target: feeds one input to the "VAG " codec as a resident sound and as a stream.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/BlockCodecWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsBlockCodecWalk::WalkVagFor(data, size, nsBlockCodecWalk::kFuzzRequests);
    return 0;
}
