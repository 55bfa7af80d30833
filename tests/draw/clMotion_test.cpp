/*
 * Covers the motion format and the motion pool. nsToolkit::WriteMotion produces the bytes,
 * clModelFileCheck::CheckMotion accepts or refuses them, and an MTNRoot on the accepted bytes
 * leads to tracks, their nodes and the channels with key data. Damaged copies of one good file
 * have to be refused with a particular error, while a missing root or track table counts as a
 * motion without tracks. The pool test checks sharing by path and the release of entries through
 * clMotion handles.
 */
#include "draw/clModelFileCheck.h"
#include "draw/clMotion.h"

#include "ModelFileFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nsModelFixtures;

namespace {

clByteView View(std::string const& bytes) {
    return clByteView(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// A refusal is recorded without ending the test, since a function with a return value can't use
// ASSERT. The root keeps reading from the string passed in, which must outlive it.
MTNRoot RootOf(std::string const& bytes) {
    stModelFileCheck const check = clModelFileCheck::CheckMotion(View(bytes));
    EXPECT_TRUE(check.accepted) << clModelFileCheck::ErrorText(check.error);
    return MTNRoot(View(bytes), check.root);
}

}  // namespace

TEST(MotionFile, WrittenMotionReadsBackFieldForField) {
    nsToolkit::stMotionDesc const desc = RichMotion();
    std::string const bytes = nsToolkit::WriteMotion(desc);
    MTNRoot const root = RootOf(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(0.0f, root.firstFrame());
    EXPECT_EQ(30.0f, root.lastFrame());
    EXPECT_EQ(30.0f, root.framesPerSecond());
    ASSERT_EQ(2, root.trackCount());
    for (int t = 0; t < 2; ++t) {
        nsToolkit::stTrackDesc const& expected = desc.tracks[static_cast<size_t>(t)];
        stMTNTrack const track = root.track(t);
        EXPECT_STREQ(expected.name.c_str(), track.name);
        ASSERT_TRUE(track.node);
        for (int c = 0; c < MTNNode::COMPONENTS; ++c) {
            EXPECT_EQ(expected.base[static_cast<size_t>(c)], track.node.baseValue(c));
            // A channel is optional for each component. The description expresses that as a vector
            // that is empty or has an element 0, and an empty one has to read back as a null
            // channel.
            MTNChannel const channel = track.node.channel(c);
            auto const& channels = expected.channels[static_cast<size_t>(c)];
            ASSERT_EQ(!channels.empty(), static_cast<bool>(channel)) << "track " << t << " component " << c;
            if (channels.empty()) {
                continue;
            }
            EXPECT_EQ(channels[0].valuesPerKey, channel.valuesPerKey());
            // Keys lie in one flat array, each as its time followed by its values. With 3 values
            // per key the stride is 4, so 8 floats make 2 keys, and key 1 has its time at position
            // 4 and its values at 5 to 7.
            int32_t const keys = static_cast<int32_t>(channels[0].keys.size()) / (channels[0].valuesPerKey + 1);
            ASSERT_EQ(keys, channel.keyCount());
            for (int32_t k = 0; k < keys; ++k) {
                size_t const base = static_cast<size_t>(k * (channels[0].valuesPerKey + 1));
                EXPECT_EQ(channels[0].keys[base], channel.keyTime(k));
                for (int32_t v = 0; v < channels[0].valuesPerKey; ++v) {
                    EXPECT_EQ(channels[0].keys[base + 1 + static_cast<size_t>(v)], channel.keyValue(k, v));
                }
            }
        }
    }
    EXPECT_FALSE(root.track(2).node);
    EXPECT_EQ(nullptr, root.track(-1).name);
}

TEST(MotionFile, MissingRootOrTrackTableIsAMotionWithoutTracks) {
    std::string bytes = nsToolkit::WriteMotion(RichMotion());
    MTNRoot const root = RootOf(bytes);
    std::string noTable = bytes;
    // Clears just the table offset. The stored track count is left alone, yet trackCount has to
    // report 0, as there is no table to read the tracks from.
    Put32(noTable, root.offset() + 16, 0);
    EXPECT_EQ(0, RootOf(noTable).trackCount());

    std::string noRoot = bytes;
    // The word at 8 in the head is the root offset. With 0 there the motion is accepted, and the
    // check hands back 0 as its root.
    Put32(noRoot, 8, 0);
    stModelFileCheck const check = clModelFileCheck::CheckMotion(View(noRoot));
    EXPECT_TRUE(check.accepted);
    EXPECT_EQ(0u, check.root);
}

TEST(MotionFile, BrokenTracksAndSharedRecordsAreRefused) {
    std::string const good = nsToolkit::WriteMotion(RichMotion());
    uint32_t const size = static_cast<uint32_t>(good.size());
    MTNRoot const root = RootOf(good);
    uint32_t const table = Get32(good, root.offset() + 16);
    // These offsets are taken once from the undamaged file. The cases capture them and need no
    // root of their own while they change the bytes.
    uint32_t const bodyNode = root.track(0).node.offset();
    uint32_t const wheelNode = root.track(1).node.offset();
    uint32_t const bodyChannel = root.track(0).node.channel(4).offset();

    struct stCase {
        char const* name;
        std::function<void(std::string&)> breakIt;
        enModelFileError error;
    };
    // A table entry is 8 bytes, name then node, so table + 12 is the node of the second track. The
    // huge track count is chosen to wrap: 0x20000000 entries of 8 bytes give exactly 0 in 32 bits,
    // which would seem to fit. In a channel, the words at 0, 4 and 8 are the values per key, the
    // key count and the data offset.
    std::vector<stCase> const cases = {
        {"root past the end", [&](std::string& b) { Put32(b, 8, size + 4); }, enModelFileError::BAD_RECORD},
        {"negative track count", [&](std::string& b) { Put32(b, root.offset() + 12, 0xFFFFFFFFu); },
         enModelFileError::BAD_COUNT},
        {"huge track count", [&](std::string& b) { Put32(b, root.offset() + 12, 0x20000000u); },
         enModelFileError::BAD_COUNT},
        {"zero track name", [&](std::string& b) { Put32(b, table, 0); }, enModelFileError::BAD_NAME},
        {"zero track node", [&](std::string& b) { Put32(b, table + 4, 0); }, enModelFileError::BAD_RECORD},
        {"track node past the end", [&](std::string& b) { Put32(b, table + 4, size - 8); },
         enModelFileError::BAD_RECORD},
        {"two tracks on one node", [&](std::string& b) { Put32(b, table + 12, bodyNode); },
         enModelFileError::REACHED_TWICE},
        {"one channel in two tracks", [&](std::string& b) { Put32(b, wheelNode + 36 + 12, bodyChannel); },
         enModelFileError::REACHED_TWICE},
        {"channel without keys", [&](std::string& b) { Put32(b, bodyChannel + 4, 0); }, enModelFileError::BAD_COUNT},
        {"channel without values", [&](std::string& b) { Put32(b, bodyChannel, 0); }, enModelFileError::BAD_COUNT},
        {"zero key data", [&](std::string& b) { Put32(b, bodyChannel + 8, 0); }, enModelFileError::BAD_DATA},
        {"key data past the end", [&](std::string& b) { Put32(b, bodyChannel + 8, size - 8); },
         enModelFileError::BAD_DATA},
        {"key count beyond the data", [&](std::string& b) { Put32(b, bodyChannel + 4, 0x7FFFFFFFu); },
         enModelFileError::BAD_DATA},
    };
    for (auto const& c : cases) {
        std::string bytes = good;
        c.breakIt(bytes);
        stModelFileCheck const check = clModelFileCheck::CheckMotion(View(bytes));
        EXPECT_FALSE(check.accepted) << c.name;
        EXPECT_EQ(c.error, check.error) << c.name << ": " << clModelFileCheck::ErrorText(check.error);
    }
    // Proper prefixes of the good motion have to be refused as well, whatever the error. ASSERT
    // stops at the first length that gets through and prints it.
    for (size_t length = 0; length < good.size(); ++length) {
        ASSERT_FALSE(clModelFileCheck::CheckMotion(View(good.substr(0, length))).accepted) << length;
    }
}

TEST(MotionPool, SharesByPathAndRefusesModelsAsMotions) {
    TempDir dir;
    std::string const path = dir.file("car_m.bin");
    std::string const model = dir.file("car.bin");
    WriteBytes(path, nsToolkit::WriteMotion(RichMotion()));
    WriteBytes(model, nsToolkit::WriteModel(RichModel()));
    int const before = clMotion::pool().count();
    {
        clMotion a(path.c_str());
        clMotion b(path.c_str());
        ASSERT_TRUE(a.getRoot());
        EXPECT_EQ(a.getRoot(), b.getRoot());
        // Two handles on one path add one entry. This has to be counted before the model file is
        // opened below, because that file gets an entry too, with a null root.
        EXPECT_EQ(before + 1, clMotion::pool().count());
        clMotion wrongKind(model.c_str());
        EXPECT_TRUE(wrongKind.isLoaded());
        EXPECT_FALSE(wrongKind.getRoot());
        EXPECT_EQ(0, clMotion::load(dir.file("missing_m.bin").c_str()));
    }
    // Back at the starting count, so the entry of the wrong kind was released with its handle and
    // the missing file left none behind.
    EXPECT_EQ(before, clMotion::pool().count());
    clMotion::initPool(128);
    EXPECT_GE(clMotion::pool().capacity(), 128u);
}
