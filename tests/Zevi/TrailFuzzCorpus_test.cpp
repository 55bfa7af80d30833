#include "fuzz/TrailWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

namespace {

// The checked-in corpus of the trail reader's fuzz target: files named "ok_*" must be accepted
// and replayable, "bad_*" must be refused.
TEST(TrailFuzzCorpus, TrailFilesAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("trail", nsTrailWalk::WalkTrailFile, 10);
}

}  // namespace
