#include "fuzz/AttractWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

namespace {

// The checked-in corpus of the attract demo readers' fuzz target: "ok_*" recordings validate,
// "bad_*" ones (truncated, lying or wrongly numbered) do not, and no input fills a list beyond
// its frame count. The sanitizer build runs it too.
TEST(AttractFuzzCorpus, RecordingsValidateOrAreRefusedAsNamed) {
    ExpectCorpusAsNamed("attract", nsAttractWalk::WalkAttractDemo, 10);
}

}  // namespace
