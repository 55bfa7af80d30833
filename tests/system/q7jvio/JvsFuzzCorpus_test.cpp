#include "fuzz/JvsWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

// The checked-in corpus of the I/O-board fuzz target: inputs named "ok_*" carry an answer that is
// accepted, "bad_*" none; no input may make the library read outside what it received (the
// sanitizer builds run this test under AddressSanitizer).
TEST(JvsFuzzCorpus, AnswersAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed(
        "jvs", [](uint8_t const* data, size_t size) { return nsJvsWalk::Walk(data, size); }, 10);
}
