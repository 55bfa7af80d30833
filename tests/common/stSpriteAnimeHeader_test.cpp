// The .anm reader refuses every file that lies about its layout, before anything is read from it.
#include "common/stSpriteAnimeHeader.h"

#include "toolkit/AnmWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nsToolkit::AnmPlace;
using nsToolkit::stAnmElement;
using nsToolkit::WriteAnmRaw;

namespace {

// Tells only whether the bytes are accepted. The header is local and gone on return, so tests that
// read fields attach one themselves.
bool Attach(std::string const& bytes, std::string* reason = nullptr) {
    stSpriteAnimeHeader header;
    return header.attach(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size(), reason);
}

// A valid element in all but its blend code, which lets a test vary that code alone.
stAnmElement Blended(std::int32_t code) {
    stAnmElement e = AnmPlace(2, 0, 0);
    e.blend = code;
    return e;
}

TEST(AnmFile, AWellFormedFileIsReadFieldByField) {
    // The arguments are the image and the two offsets, read back below as image, tx and ty. The
    // values differ from field to field, so a reader that swapped two fields would fail, and all
    // are exact in binary, which allows EXPECT_EQ on floats.
    stAnmElement e = AnmPlace(-7, 10.5f, -3.0f);
    e.a = 2.0f;
    e.b = 0.25f;
    e.c = -1.0f;
    e.d = 3.0f;
    e.mul = {128, 256, 512, 64};
    e.add = {-256, 0, 16, 255};
    e.blend = 9;
    // Each pair is a frame's first record and count. Frame 1 names records 0 and 1, so getData(1,
    // 0) is e, shared with frame 0, and getData(1, 1) is the element with image 5.
    std::string const bytes = WriteAnmRaw(2, {{0, 1}, {0, 2}}, {e, AnmPlace(5, 1, 2)});
    stSpriteAnimeHeader header;
    ASSERT_TRUE(header.attach(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size(), nullptr));
    EXPECT_EQ(header.getFrames(), 2);
    EXPECT_EQ(header.getIndex(1).count, 2);
    stSpriteAnimeElement const r = header.getData(1, 0);
    EXPECT_EQ(r.image, -7);
    EXPECT_EQ(r.a, 2.0f);
    EXPECT_EQ(r.b, 0.25f);
    EXPECT_EQ(r.c, -1.0f);
    EXPECT_EQ(r.d, 3.0f);
    EXPECT_EQ(r.tx, 10.5f);
    EXPECT_EQ(r.ty, -3.0f);
    EXPECT_EQ(r.mul[2], 512);
    EXPECT_EQ(r.add[0], -256);
    EXPECT_EQ(r.blend, 9);
    EXPECT_EQ(header.getData(1, 1).image, 5);
}

TEST(AnmFile, FilesThatLieAboutTheirLayoutAreRefusedWithTheReason) {
    struct stCase {
        char const* name;
        std::string bytes;
        char const* reason;
    };
    std::string const valid = WriteAnmRaw(1, {{0, 1}}, {AnmPlace(2, 0, 0)});
    // Each entry spoils one thing. The huge count starts at record 1, so first plus count exceeds
    // a 32-bit int; a sum that wrapped negative would pass for a small one. Cutting one byte off
    // the valid file leaves no whole record, hence 0 of 0.
    std::vector<stCase> const cases = {
        {"empty", "", "shorter than its header"},
        {"header only", valid.substr(0, 8), "shorter than its header"},
        {"zero frames", WriteAnmRaw(0, {{0, 1}}, {AnmPlace(2, 0, 0)}), "frame count 0"},
        {"65536 frames", WriteAnmRaw(65536, {{0, 1}}, {AnmPlace(2, 0, 0)}), "frame count 65536"},
        {"negative frames", WriteAnmRaw(-1, {{0, 1}}, {AnmPlace(2, 0, 0)}), "frame count -1"},
        {"frame table past the end", WriteAnmRaw(3, {{0, 0}}, {}), "frame table"},
        {"count beyond the records", WriteAnmRaw(1, {{0, 2}}, {AnmPlace(2, 0, 0)}), "names element records 0..1 of 1"},
        {"first beyond the records", WriteAnmRaw(1, {{1, 1}}, {AnmPlace(2, 0, 0)}), "names element records"},
        {"negative first", WriteAnmRaw(1, {{-1, 1}}, {AnmPlace(2, 0, 0)}), "names element records"},
        {"huge count", WriteAnmRaw(1, {{1, 0x7FFFFFFF}}, {AnmPlace(2, 0, 0)}), "names element records"},
        {"truncated record", valid.substr(0, valid.size() - 1), "names element records 0..0 of 0"},
    };
    // The reason is searched for as a part of the message, so the wording around it may change. It
    // also proves that the file was refused by the intended check and not by an earlier one.
    for (stCase const& c : cases) {
        std::string reason;
        EXPECT_FALSE(Attach(c.bytes, &reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

TEST(AnmFile, EmptyFramesAndSharedRecordsAreAccepted) {
    // Frames of count 0 (or less) point nowhere; frames may share records; a blend code outside the
    // authoring tool's 0 to 14 says nothing about the layout (it draws with normal blending).
    EXPECT_TRUE(Attach(WriteAnmRaw(3, {{99, 0}, {0, 1}, {-5, -2}}, {Blended(14)})));
    for (std::int32_t code : {15, 255, -1}) {
        EXPECT_TRUE(Attach(WriteAnmRaw(1, {{0, 1}}, {Blended(code)}))) << code;
    }
    // Both frames name the same two records, so the counts add up to 4 while only 2 exist. The sum
    // of the counts is no measure of the file's size.
    EXPECT_TRUE(Attach(WriteAnmRaw(2, {{0, 2}, {0, 2}}, {Blended(8), Blended(0)})));
    // The largest frame count accepted; 65536 is refused in the test above. No records are needed,
    // as every frame is empty.
    EXPECT_TRUE(Attach(WriteAnmRaw(65535, std::vector<std::pair<std::int32_t, std::int32_t>>(65535, {0, 0}), {})));
}

}  // namespace
