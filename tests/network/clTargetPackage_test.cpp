// Player packages between cabinets without a network: packing, checking, unpacking, and the
// reassembly of their chunks, with the hostile inputs a broken or malicious peer could send.
#include "network/clTargetPackage.h"
#include "network/clTargetReceiver.h"

#include "common/clGzip.h"
#include "fuzz/TargetWalk.h"
#include "support/CorpusReplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using enResult = clTargetReceiver::enResult;

// Fills size bytes from a linear congruential generator started by seed, so the same arguments
// give the same bytes on every run and a test can build its expected contents anew instead of
// keeping them. The unsigned arithmetic wraps by definition.
std::vector<uint8_t> Bytes(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        x = x * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods; its lowest byte alone would cycle every 256 steps.
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Each path belongs to the directory of its slot in the header: a record path under ghost/trail/
// is refused below, so a changed constant must stay in its directory.
constexpr char RECORD[] = "ghost/player/pinplayer/PPL-3-000042.gst";
constexpr char PHOTO[] = "ghost/camera/PPL-3-000042_Camera.bin";
constexpr char TRAIL_LONDON[] = "ghost/trail/PPL-3-000042_London.bin";

// A PIN player with a record, a photo and a London trail (the other trails empty).
stNetGhostMerge PinHeader() {
    // Only the kind and the paths are set here; sizes and total are left to Pack, whose result the
    // first test reads back from the header.
    stNetGhostMerge header;
    header.setKind(stNetGhostMerge::KIND_PIN);
    header.setPath(0, RECORD);
    header.setPath(1, PHOTO);
    header.setPath(3, TRAIL_LONDON);
    return header;
}

// One body for each of the six file slots, with the same index as the paths in PinHeader: 0
// record, 1 photo, 3 London. The photo size is the knob for the package size: with the header's
// 1576 bytes, 500 gives 1576 + 120 + 500 + 64 = 2260 bytes and 4000 gives 5760.
std::vector<std::vector<uint8_t>> PinBodies(size_t photo = 500) {
    return {Bytes(120, 1), Bytes(photo, 2), {}, Bytes(64, 3), {}, {}};
}

std::vector<uint8_t> PinPackage(bool gzip = false, size_t photo = 500) {
    std::vector<uint8_t> package;
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(clTargetPackage::Pack(PinHeader(), PinBodies(photo), gzip, package));
    return package;
}

// size INT32_MIN stands for the package's own size.
clProtocolTargetData Chunk(std::vector<uint8_t> const& package, int offset, int length, int size = INT32_MIN) {
    clProtocolTargetData chunk;
    chunk.setId(clGhostId{1, 42, 3});
    chunk.setOffset(offset);
    chunk.setSize(size == INT32_MIN ? static_cast<int>(package.size()) : size);
    chunk.setLength(length);
    // The sign of offset is tested before the cast, which would turn a negative one into a huge
    // position.
    if (offset >= 0 && length > 0 && static_cast<size_t>(offset) < package.size()) {
        // The smallest of the claimed length, the bytes left and the chunk's capacity. A claimed
        // length of 0x7FFFFFFF at offset 1300 of 5760 bytes copies 1300.
        size_t const count = std::min({static_cast<size_t>(length), package.size() - static_cast<size_t>(offset),
                                       static_cast<size_t>(clProtocolTargetData::DATA_SIZE)});
        std::copy_n(package.begin() + offset, count, chunk.chunk());
    }
    return chunk;
}

// Sends a package as the sender does: chunks of 1300 bytes and the rest.
std::vector<enResult> SendAll(clTargetReceiver& receiver, std::vector<uint8_t> const& package) {
    std::vector<enResult> results;
    for (size_t offset = 0; offset < package.size(); offset += clProtocolTargetData::DATA_SIZE) {
        // For 1301 bytes the loop sends 1300 at offset 0 and then 1 at offset 1300.
        int const length = static_cast<int>(std::min<size_t>(clProtocolTargetData::DATA_SIZE, package.size() - offset));
        std::string why;
        results.push_back(receiver.Take(Chunk(package, static_cast<int>(offset), length), why));
    }
    return results;
}

TEST(TargetPackage, APackedPlayerUnpacksToItsFilesInOrderPlainOrGzipped) {
    for (bool const gzip : {false, true}) {
        std::vector<uint8_t> const packed = PinPackage(gzip);
        EXPECT_EQ(stNetGhostMerge::IsUncompressed(packed.data()), !gzip);
        std::vector<uint8_t> package;
        std::string why;
        ASSERT_TRUE(clTargetPackage::Unpack(packed.data(), packed.size(), package, why)) << why;
        ASSERT_EQ(package.size(), 1576u + 120 + 500 + 64);
        stNetGhostMerge header;
        std::copy_n(package.begin(), stNetGhostMerge::SIZE, header.data());
        EXPECT_EQ(header.getTotalSize(), static_cast<int>(package.size())) << "the uncompressed total, also when gzipped";
        EXPECT_EQ(header.getHeaderSize(), 1576);
        // Byte 5 holds the kind, the same byte that the "kind 4" row further down overwrites.
        EXPECT_EQ(package[5], 0xFF);

        std::vector<clTargetPackage::stFile> files;
        ASSERT_TRUE(clTargetPackage::Check(package.data(), package.size(), files, why)) << why;
        ASSERT_EQ(files.size(), 3u) << "empty trails take no place";
        auto const bodies = PinBodies();
        // The London trail is body 3 but the third file, because the empty slot 2 is left out.
        std::vector<std::pair<std::string, std::vector<uint8_t>>> const expected{
            {RECORD, bodies[0]}, {PHOTO, bodies[1]}, {TRAIL_LONDON, bodies[3]}};
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].path, expected[i].first);
            // File offsets count from the start of the package, header included: the record at
            // 1576, the photo at 1696, the trail at 2196, which ends at 2260.
            EXPECT_EQ(std::vector<uint8_t>(package.begin() + static_cast<long>(files[i].offset),
                                           package.begin() + static_cast<long>(files[i].offset + files[i].size)),
                      expected[i].second);
        }
    }
}

TEST(TargetPackage, TheSenderTakesPackagesBelowTwoMebibytesOnly) {
    std::vector<uint8_t> package;
    // 2097151 is 2 MiB less one byte. Taking off the header, record and trail leaves 2095391 for
    // the photo; one byte more brings the package to 2097152, which Pack refuses.
    size_t const largest = 2097151 - 1576 - 120 - 64;
    EXPECT_TRUE(clTargetPackage::Pack(PinHeader(), PinBodies(largest), false, package));
    EXPECT_EQ(package.size(), 2097151u);
    EXPECT_FALSE(clTargetPackage::Pack(PinHeader(), PinBodies(largest + 1), false, package));
}

// Each row spoils one thing of a good PIN package; the check names what it refused.
TEST(TargetPackage, HostileHeadersAreRefusedWithTheirReason) {
    // spoil changes a fresh valid package in place; reason is a part of the message Check must
    // give, so a row cannot pass by being refused for something else.
    struct stCase {
        char const* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        char const* reason;
    };
    // Goes through the header type and copies the whole header back, so the other fields keep
    // their values and only the chosen path changes.
    auto setPath = [](std::vector<uint8_t>& p, int file, std::string const& path) {
        stNetGhostMerge header;
        std::copy_n(p.begin(), stNetGhostMerge::SIZE, header.data());
        header.setPath(file, path);
        std::copy_n(header.data(), stNetGhostMerge::SIZE, p.begin());
    };
    // Writes little-endian. The cast to unsigned makes -1 four bytes of 0xFF. The offsets used
    // below are 8 for the total, 12 for the header size and 16 + 4 * slot for the file sizes; the
    // six paths of 256 bytes follow from 40 and end at 1576.
    auto set32 = [](std::vector<uint8_t>& p, size_t at, int32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            p[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    };
    // The rows keep everything else consistent. "no record" raises the photo to 620 = 120 + 500,
    // so that the sizes still add up to the total and only the missing record is wrong; a photo of
    // 499 makes the files end one byte before the package does.
    std::vector<stCase> const cases{
        {"record path climbs out", [&](auto& p) { setPath(p, 0, "ghost/player/pinplayer/../../../../etc/passwd"); }, "plain name"},
        {"photo path has a sub-directory", [&](auto& p) { setPath(p, 1, "ghost/camera/x/PPL.bin"); }, "plain name"},
        {"trail path is absolute", [&](auto& p) { setPath(p, 3, "/tmp/PPL.bin"); }, "plain name"},
        {"record in the trail directory", [&](auto& p) { setPath(p, 0, "ghost/trail/PPL-3-000042.gst"); }, "plain name"},
        {"bare directory", [&](auto& p) { setPath(p, 1, "ghost/camera/"); }, "plain name"},
        {"path without its zero", [&](auto& p) { std::fill_n(p.begin() + 40, 256, 'a'); }, "not terminated"},
        {"total one byte more", [&](auto& p) { set32(p, 8, static_cast<int32_t>(p.size()) + 1); }, "total size"},
        {"total negative", [&](auto& p) { set32(p, 8, -1); }, "total size"},
        {"photo size negative", [&](auto& p) { set32(p, 20, -500); }, "does not fit"},
        {"photo size huge", [&](auto& p) { set32(p, 20, 0x7FFFFFFF); }, "does not fit"},
        {"sizes short of the package", [&](auto& p) { set32(p, 20, 499); }, "the files end"},
        {"no record", [&](auto& p) { set32(p, 16, 0); set32(p, 20, 620); }, "no record"},
        {"header size", [&](auto& p) { set32(p, 12, 1575); }, "no package header"},
        {"kind 4", [&](auto& p) { p[5] = 4; }, "kind"},
    };
    for (stCase const& c : cases) {
        std::vector<uint8_t> package = PinPackage();
        c.spoil(package);
        std::vector<clTargetPackage::stFile> files;
        std::string why;
        EXPECT_FALSE(clTargetPackage::Check(package.data(), package.size(), files, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        // A refusal must not leave files found before the fault, or a caller could go on with half
        // a package.
        EXPECT_TRUE(files.empty()) << c.name;
    }
}

TEST(TargetPackage, AGzipBombAndDamagedGzipDoNotUnpack) {
    // 3 MiB of zeros, above the 2 MiB limit once unpacked.
    std::vector<uint8_t> zeros(3u << 20);
    std::istringstream in(std::string(zeros.begin(), zeros.end()));
    std::ostringstream bomb;
    ASSERT_TRUE(Gzip(in, bomb));
    std::string const compressed = bomb.str();
    // Shows that the compressed input is small, so the refusal must come from the size of the
    // output.
    ASSERT_LT(compressed.size(), 10000u);
    std::vector<uint8_t> package;
    std::string why;
    EXPECT_FALSE(clTargetPackage::Unpack(reinterpret_cast<uint8_t const*>(compressed.data()), compressed.size(),
                                         package, why));
    EXPECT_NE(why.find("2 MiB"), std::string::npos) << why;

    std::vector<uint8_t> damaged = PinPackage(true);
    // A gzip stream ends in eight bytes of checksum and length. Cutting six leaves the compressed
    // data whole and damages only this ending, which must be enough for a refusal.
    damaged.resize(damaged.size() - 6);
    EXPECT_FALSE(clTargetPackage::Unpack(damaged.data(), damaged.size(), package, why));
}

TEST(TargetReceiver, PackagesOf1300And1301BytesComeInOneAndTwoChunks) {
    for (size_t const size : {size_t{1300}, size_t{1301}}) {
        // Bytes only: the reassembly does not look into what it carries.
        std::vector<uint8_t> const package = Bytes(size, 9);
        clTargetReceiver receiver;
        std::vector<enResult> const results = SendAll(receiver, package);
        ASSERT_EQ(results.size(), size == 1300 ? 1u : 2u);
        EXPECT_EQ(results.back(), enResult::COMPLETE);
        // With 1300 bytes the first result is also the last, COMPLETE, so TAKEN is expected only
        // of the two-chunk case.
        if (size == 1301) {
            EXPECT_EQ(results.front(), enResult::TAKEN);
        }
        EXPECT_FALSE(receiver.isFilling());
        EXPECT_EQ(receiver.package(), package);
    }
}

TEST(TargetReceiver, APackageComesThroughUnchangedOrGunzippedAndRemembersItsStackFlag) {
    for (bool const gzip : {false, true}) {
        std::vector<uint8_t> const sent = PinPackage(gzip, 4000);
        clTargetReceiver receiver;
        std::vector<enResult> const results = SendAll(receiver, sent);
        ASSERT_EQ(results.back(), enResult::COMPLETE) << gzip;
        // The receiver hands over the bytes as they were sent, still gzipped if they were;
        // unpacking is a separate step for the caller.
        EXPECT_EQ(receiver.package(), sent);
        EXPECT_FALSE(receiver.isStack());
        std::vector<uint8_t> package;
        std::string why;
        ASSERT_TRUE(clTargetPackage::Unpack(receiver.package().data(), receiver.package().size(), package, why));
        EXPECT_EQ(package, PinPackage(false, 4000));
    }
    // Gzipped so that it fits into a single chunk; the plain form has 2260 bytes and would need
    // two.
    std::vector<uint8_t> const small = PinPackage(true);
    clProtocolTargetData chunk = Chunk(small, 0, static_cast<int>(small.size()));
    chunk.setStack(true);
    clTargetReceiver receiver;
    std::string why;
    ASSERT_EQ(receiver.Take(chunk, why), enResult::COMPLETE) << why;
    EXPECT_TRUE(receiver.isStack());
}

// Each row is a chunk that follows a good first chunk of a 4000-byte package (or comes alone);
// every one is refused, the partial package goes, and nothing is read or written outside.
TEST(TargetReceiver, HostileChunksAreRefusedAndDiscardThePartialPackage) {
    // 5760 bytes, sent as four chunks of 1300 and one of 560, so a refused second chunk always
    // leaves a partial package behind.
    std::vector<uint8_t> const package = PinPackage(false, 4000);
    int const size = static_cast<int>(package.size());
    struct stCase {
        char const* name;
        bool afterFirst;
        clProtocolTargetData chunk;
    };
    // Offset, size and length are those of the right second chunk; only the id differs, 43 instead
    // of 42.
    clProtocolTargetData otherId = Chunk(package, 1300, 1300);
    otherId.setId(clGhostId{1, 43, 3});
    // After the first chunk the only good offset is 1300: 1000 overlaps and 2600 leaves a gap. In
    // the last row 0x7FFFFF00 + 1300 is above INT_MAX, so a bounds check that adds the two as int
    // would overflow. 2097152 is the first size above the sender's largest package.
    std::vector<stCase> const cases{
        {"negative length", true, Chunk(package, 1300, -5)},
        {"zero length", true, Chunk(package, 1300, 0)},
        {"length above 1300", true, Chunk(package, 1300, 1301)},
        {"huge length", true, Chunk(package, 1300, 0x7FFFFFFF)},
        {"negative offset", true, Chunk(package, -1300, 1300)},
        {"overlapping the first", true, Chunk(package, 1000, 1300)},
        {"leaving a gap", true, Chunk(package, 2600, 1300)},
        {"size that changes", true, Chunk(package, 1300, 1300, size + 1)},
        {"another player", true, otherId},
        {"past its size", false, Chunk(package, 0, 1300, 1000)},
        {"size of 2 MiB", false, Chunk(package, 0, 1300, 2097152)},
        {"negative size", false, Chunk(package, 0, 1300, -1)},
        {"offset into an idle buffer", false, Chunk(package, 1300, 1300)},
        {"offset and length that wrap", true, Chunk(package, 0x7FFFFF00, 1300)},
    };
    for (stCase const& c : cases) {
        clTargetReceiver receiver;
        std::string why;
        if (c.afterFirst) {
            ASSERT_EQ(receiver.Take(Chunk(package, 0, 1300), why), enResult::TAKEN) << c.name;
        }
        EXPECT_EQ(receiver.Take(c.chunk, why), enResult::REFUSED) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_FALSE(receiver.isFilling()) << c.name;
        // The rest of the package alone cannot complete it; a resend from the start does.
        EXPECT_EQ(receiver.Take(Chunk(package, 1300, 1300), why), enResult::REFUSED) << c.name;
        // The same receiver is used again, which shows that a refusal leaves it ready for a new
        // start at offset 0.
        std::vector<enResult> const again = SendAll(receiver, package);
        EXPECT_EQ(again.back(), enResult::COMPLETE) << c.name;
    }
}

// The fuzz target's checked-in corpus: "ok_*" inputs yield a package and nothing refused on the
// way, "bad_*" ones are refused; the walk aborts when a package escapes its checks.
TEST(TargetCorpus, PackagesAndChunkSeriesAreTakenOrRefusedAsNamed) {
    ExpectCorpusAsNamed("target", nsTargetWalk::Accepts, 10);
}

}  // namespace
