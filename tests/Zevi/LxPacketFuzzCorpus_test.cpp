#include "fuzz/LxPacketWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

namespace {

// The checked-in corpus of the race packet reader's fuzz target: files named "ok_*" must be
// accepted and taken by the race link, "bad_*" must be refused.
TEST(LxPacketFuzzCorpus, RacePacketsAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("lxpacket", nsLxPacketWalk::WalkRacePacket, 8);
}

}  // namespace
