#include "fuzz/AnmWalk.h"
#include "fuzz/FileWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

namespace {

// The checked-in corpus of the loaders' fuzz targets: files named "ok_*" must load, "bad_*" must
// be refused, and no file may make a loader read outside its input (the sanitizer builds run
// this test under AddressSanitizer).
bool WalkAnmFile(uint8_t const* data, size_t size, uint32_t*) {
    return nsAnmWalk::WalkAnm(data, size);
}

void ReplayCorpus(char const* kind, bool (*walk)(uint8_t const*, size_t, uint32_t*)) {
    ExpectCorpusAsNamed(kind, [walk](uint8_t const* data, size_t size) { return walk(data, size, nullptr); });
}

}  // namespace

TEST(FuzzCorpus, ModelFilesLoadOrAreRefusedAsNamed) {
    ReplayCorpus("model", nsFileWalk::WalkModelFile);
}

TEST(FuzzCorpus, MotionFilesLoadOrAreRefusedAsNamed) {
    ReplayCorpus("motion", nsFileWalk::WalkMotionFile);
}

TEST(FuzzCorpus, DdsImagesParseOrAreRefusedAsNamed) {
    ReplayCorpus("dds", nsFileWalk::WalkDDS);
}

TEST(FuzzCorpus, AnmAnimationsAreAcceptedOrRefusedAsNamed) {
    ReplayCorpus("anm", WalkAnmFile);
}

