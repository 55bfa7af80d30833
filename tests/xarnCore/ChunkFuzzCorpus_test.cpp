#include "fuzz/ChunkWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

namespace {

// The checked-in corpus of the chunk parser's fuzz target: sounds named "ok_*" must be accepted
// and decoded, "bad_*" must be refused.
TEST(ChunkFuzzCorpus, SoundFilesAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed(
        "chunk", [](uint8_t const* data, size_t size) { return nsChunkWalk::WalkSoundFile(data, size); }, 10);
}

}  // namespace
