// libFuzzer target: feeds one input to the race packet reader as a linked cabinet's receive slot
// and, when it is accepted, through the race link and the linked cars. Built only by
// tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus.
#include "fuzz/LxPacketWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsLxPacketWalk::WalkRacePacket(data, size);
    return 0;
}
