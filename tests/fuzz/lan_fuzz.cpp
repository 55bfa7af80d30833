// libFuzzer target: feeds one byte stream or series of datagrams to the LAN frame reader.
// Built only by tests/fuzz/fuzz.sh with clang; the GCC build runs the corpus instead.
#include "fuzz/LanStreamWalk.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    nsLanStreamWalk::Walk(data, size);
    return 0;
}
