// The placement file of the roadside objects: what a file of each size and count gives, the
// offsets of the fields, and the checked-in corpus of the fuzz target.
#include "break_object/stEditorObjectInfo.h"

#include "fuzz/PlacementWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Builds a file image of the given size that is zero apart from the count in its first four bytes.
std::vector<uint8_t> Bytes(int32_t count, std::size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    // The test host is little-endian, as the file; a cut header keeps what fits of the count.
    std::memcpy(bytes.data(), &count, std::min(sizeof count, size));
    return bytes;
}

TEST(PlacementFile, EachSizeAndCountGivesRecordsSlotsOrNothing) {
    // A complete file needs 12 + count * 160 bytes, so three records take 492 and 491 is already
    // SHORT. The wrapping count is chosen so that 26843546 * 160 = 2^32 + 64: in 32 bits that
    // leaves 64, and with the header 76, which would seem to fit into 200 bytes. The size check
    // therefore has to be made in wider arithmetic or by division.
    struct stCase {
        char const* name;
        int32_t count;
        std::size_t size;
        stEditorObjectFile::emResult result;
        std::size_t records;
    } const cases[] = {
        {"exactly the header and three records", 3, 12 + 3 * 160, stEditorObjectFile::READ, 3},
        {"one byte fewer: three empty slots", 3, 12 + 3 * 160 - 1, stEditorObjectFile::SHORT, 0},
        {"trailing bytes are ignored", 1, 12 + 160 + 9, stEditorObjectFile::READ, 1},
        {"a count of 0", 0, 12 + 160, stEditorObjectFile::NO_OBJECTS, 0},
        {"a negative count", -4, 12 + 160, stEditorObjectFile::NO_OBJECTS, 0},
        {"a count far beyond a 200-byte file", 0x7fffffff, 200, stEditorObjectFile::REFUSED, 0},
        {"a count whose bytes wrap in 32 bits", 26843546, 200, stEditorObjectFile::REFUSED, 0},
        {"a header cut short", 1, 3, stEditorObjectFile::NO_OBJECTS, 0},
    };
    for (stCase const& c : cases) {
        std::vector<uint8_t> const bytes = Bytes(c.count, c.size);
        stEditorObjectFile const file = ReadEditorObjectFile(bytes.data(), bytes.size());
        EXPECT_EQ(file.result, c.result) << c.name;
        EXPECT_EQ(file.records.size(), c.records) << c.name;
        // A SHORT file yields no records but still reports its count, from which the number of
        // empty slots is known.
        if (c.result == stEditorObjectFile::SHORT) {
            EXPECT_EQ(file.count, c.count) << c.name;
        }
    }
}

TEST(PlacementFile, FieldsAreReadAtTheirOffsetsWhateverTheHeaderHolds) {
    stEditorObjectInfo record;
    record.type = 23;
    record.pos[0] = 1.5f;
    record.pos[1] = -2.0f;
    record.pos[2] = 300.25f;
    record.scale[1] = 2.0f;
    // Each element gets its own value, so a shifted or transposed matrix shows; halves are exact
    // in a float, which allows comparing with EXPECT_EQ.
    for (int i = 0; i < 16; ++i) record.worldMatrix[i] = static_cast<float>(i) + 0.5f;
    record.localMatrix[5] = 7.0f;
    record.spare = -9;
    std::vector<uint8_t> bytes = WriteEditorObjectFile({record});
    // The 12-byte header plus one record of 160 bytes.
    ASSERT_EQ(bytes.size(), 172u);
    for (int i = 4; i < 12; ++i) bytes[static_cast<std::size_t>(i)] = 0xA5;  // never read
    float world12;
    // Skips the header (12), the record's fields before the world matrix (92) and twelve floats
    // (48), so it lands on worldMatrix[12], written as 12.5. Reading the raw bytes pins the layout
    // itself; a round trip alone would also pass if writer and reader shared a wrong offset.
    std::memcpy(&world12, bytes.data() + 12 + 92 + 48, 4);
    EXPECT_EQ(world12, 12.5f) << "the world matrix starts at record offset 92";
    stEditorObjectFile const file = ReadEditorObjectFile(bytes.data(), bytes.size());
    ASSERT_EQ(file.result, stEditorObjectFile::READ);
    ASSERT_EQ(file.records.size(), 1u);
    stEditorObjectInfo const& read = file.records[0];
    EXPECT_EQ(read.type, 23);
    EXPECT_EQ(read.pos[2], 300.25f);
    EXPECT_EQ(read.scale[1], 2.0f);
    EXPECT_EQ(read.localMatrix[5], 7.0f);
    EXPECT_EQ(read.worldMatrix, record.worldMatrix);
    EXPECT_EQ(read.spare, -9);
}

TEST(PlacementFuzzCorpus, PlacementFilesAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("placement", nsPlacementWalk::WalkPlacementFile, 10);
}

}  // namespace
