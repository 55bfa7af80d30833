// libFuzzer target: feeds one input to the "IS14" codec (and so the Siren14 decoder) as a
// resident container and as a stream. Built only by tests/fuzz/fuzz.sh with clang; the GCC build
// runs the corpus instead.
#include "fuzz/BlockCodecWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsBlockCodecWalk::WalkIS14For(data, size, nsBlockCodecWalk::kFuzzRequests);
    return 0;
}
