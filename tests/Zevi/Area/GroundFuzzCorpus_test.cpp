#include "fuzz/GroundWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

namespace {

// The checked-in corpus of the ground file's fuzz target: files named "ok_*" must be accepted and
// answer every query, "bad_*" must be refused. It runs with the course files' tests, which the
// sanitizer build also runs.
TEST(GroundFuzzCorpus, GroundFilesAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("ground", nsGroundWalk::WalkGroundFile, 10);
}

}  // namespace
