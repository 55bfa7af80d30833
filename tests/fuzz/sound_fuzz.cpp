// libFuzzer target: feeds one input to the middleware's configuration, bank and name-list parsers.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/SoundDataWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsSoundDataWalk::WalkSoundData(data, size);
    return 0;
}
