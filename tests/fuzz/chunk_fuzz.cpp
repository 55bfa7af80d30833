// libFuzzer target: feeds one input to the chunk parser and the WAV and AIFF codecs.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/ChunkWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsChunkWalk::WalkSoundFile(data, size);
    return 0;
}
