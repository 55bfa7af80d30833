/*
 * Checks the gzip stream functions by round trips, by the bytes of the header, by the gzip tool
 * and by damaged or oversized input. Compress and Decompress wrap the two calls in strings, and
 * the latter fills the output with a marker first, which shows whether a failed call wrote to it.
 * The rule behind the failure cases is all or nothing: an error is reported by the return value,
 * without an exception, and the output stays as it was.
 */
#include "common/clGzip.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this variable; it passes the environment of the test
// on to the gzip process.
extern char** environ;

namespace {

std::string Compress(std::string const& data) {
    std::istringstream in(data);
    std::ostringstream out;
    // ASSERT_TRUE is not possible in a function that returns a value, so a failure is recorded and
    // the text written so far is returned.
    EXPECT_TRUE(Gzip(in, out));
    return out.str();
}

// Decompresses into a stream that already holds a marker, so that an untouched output shows.
bool Decompress(std::string const& data, std::string& result, std::size_t limit = UNGZIP_DEFAULT_LIMIT) {
    std::istringstream in(data);
    std::ostringstream out;
    out << "untouched";
    bool const ok = Ungzip(in, out, limit);
    // Ungzip writes behind the marker, so success gives "untouched" followed by the data, and
    // failure must give the marker alone.
    result = out.str();
    return ok;
}

std::string MixedBytes(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Yields the same mixed bytes on each run, for example (400 + 2) % 256 = 146 for i 20.
        data[i] = static_cast<char>((i * i + i / 7) % 256);
    }
    return data;
}

// Runs `gzip -t path` directly (no shell); -1 when gzip cannot be started.
int GzipTest(std::string const& path) {
    char const* const argv[] = {"gzip", "-t", path.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number directly, so any value but 0 means that no process was
    // started and there is nothing to wait for.
    if (::posix_spawnp(&pid, "gzip", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A process ended by a signal has no exit code; 128 keeps that case apart from success (0) and
    // from a tool that could not be started (-1).
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

TEST(Gzip, RoundTripKeepsEveryByte) {
    // The third input has its length given because it begins with a zero byte, at which a plain
    // literal would end.
    std::string const inputs[] = {
        "",
        "a",
        std::string("\0\x80\xff\0", 4),
        MixedBytes(100000),
        std::string(300000, 'z'),
    };
    for (std::string const& data : inputs) {
        std::string result;
        ASSERT_TRUE(Decompress(Compress(data), result)) << data.size() << " bytes";
        EXPECT_TRUE("untouched" + data == result) << data.size() << " bytes differ after the round trip";
    }
}

TEST(Gzip, OutputIsOneGzipMemberWithoutNameAndTime) {
    std::string const z = Compress("player record");
    // A member has at least a 10-byte header and an 8-byte trailer; the check also guards the
    // indexing below.
    ASSERT_GE(z.size(), 18u);
    EXPECT_EQ('\x1f', z[0]);
    EXPECT_EQ('\x8b', z[1]);
    EXPECT_EQ(8, z[2]) << "deflate";
    EXPECT_EQ(0, z[3]) << "no flags";
    // With no name and no time the header holds nothing that changes from run to run.
    EXPECT_EQ(std::string(4, '\0'), z.substr(4, 4)) << "modification time 0";
    EXPECT_EQ('\xff', z[9]) << "operating system unknown";
}

TEST(Gzip, OutputPassesTheGzipTool) {
    TempDir dir;
    std::string const path = dir.file("record.gz");
    {
        // The inner block closes the stream, so the data is on disk before the tool opens the
        // file.
        std::ofstream file(path, std::ios::binary);
        file << Compress(MixedBytes(50000));
    }
    int const status = GzipTest(path);
    if (status == -1) {
        GTEST_SKIP() << "the gzip tool is not installed";
    }
    EXPECT_EQ(0, status);

    std::string damaged = Compress(MixedBytes(50000));
    // The last 8 bytes are the CRC and then the length, 4 bytes each, so size - 5 is the last byte
    // of the CRC.
    damaged[damaged.size() - 5] ^= 0x01;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << damaged;
    }
    EXPECT_NE(0, GzipTest(path)) << "the tool itself notices a damaged member";
}

TEST(Gzip, BadStreamsFailWithoutThrowingAndLeaveTheOutputUntouched) {
    std::string const good = Compress(MixedBytes(20000));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    std::string badCrc = good;
    // size - 6 lies in the CRC and size - 2 in the length, so each of the two copies breaks one
    // trailer field and leaves the compressed data intact.
    badCrc[good.size() - 6] ^= 0x01;
    std::string badLength = good;
    badLength[good.size() - 2] ^= 0x01;
    struct Case {
        char const* what;
        std::string data;
    };
    Case const cases[] = {
        {"not gzip", "hello, this is plain text"},
        {"empty", ""},
        {"header only", good.substr(0, 10)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"trailer cut", good.substr(0, good.size() - 4)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"flipped data byte", flipped},
        {"wrong CRC", badCrc},
        {"wrong length", badLength},
    };
    for (Case const& c : cases) {
        std::string result;
        // Starts true so that an exception, which would skip the assignment, also fails the next
        // check.
        bool ok = true;
        EXPECT_NO_THROW(ok = Decompress(c.data, result)) << c.what;
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(result == "untouched") << c.what << ": the output was written to";
    }
}

TEST(Gzip, OutputLargerThanTheLimitIsRefused) {
    std::string const bomb = Compress(std::string(1 << 20, '\0'));
    // A megabyte of zeros packs into less than 8 KB, so the size of the input says little about
    // the output and the limit has to apply to the unpacked bytes.
    EXPECT_LT(bomb.size(), 8192u);
    std::string result;
    EXPECT_FALSE(Decompress(bomb, result, 100000));
    EXPECT_TRUE(result == "untouched") << "the output was written to";
    // The limit is inclusive: 1048576 bytes pass with a limit of 1048576.
    EXPECT_TRUE(Decompress(bomb, result, 1 << 20)) << "exactly at the limit is fine";
}

TEST(Gzip, UnreadableInputIsAFailure) {
    std::istringstream in("data");
    // An unreadable stream must not be taken for an empty one, which compresses successfully in
    // the round-trip test. Here the result is false and not even a header is written.
    in.setstate(std::ios::badbit);
    std::ostringstream out;
    EXPECT_FALSE(Gzip(in, out));
    EXPECT_EQ("", out.str());
}
