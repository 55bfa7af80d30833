/*
 * Checks the byte layout of a frame buffer, the conversion of addresses and ports to and from
 * text, and the reader that cuts received bytes into frames. The reader tests build frames by
 * hand, byte by byte, so that they do not depend on the buffer's own setters for a valid sum.
 * Stream tests pass those bytes through a feeding loop that collects each verdict and restarts the
 * reader after it; the datagram test fills the reader's buffer directly and asks for one verdict.
 * No sockets or threads take part.
 */
#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanEndPoint.h"
#include "common/lan/clLanFrameReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using enResult = clLanFrameReader::enResult;

// A frame of the given length whose sum field makes it good, as the writer leaves it.
std::vector<uint8_t> GoodFrame(uint16_t length, uint8_t fill) {
    // The length must be at least 8, because the header bytes 0 to 7 are written without a check.
    std::vector<uint8_t> bytes(length, fill);
    bytes[0] = static_cast<uint8_t>(length);
    bytes[1] = static_cast<uint8_t>(length >> 8);
    // The sum is taken with 0 in its own field and all ones in the complement. Those four bytes
    // add up to 510, and so do any sum and its complement, since each byte and its inverse give
    // 255. Filling in the real values therefore leaves the frame's byte sum unchanged.
    bytes[4] = bytes[5] = 0;
    bytes[6] = bytes[7] = 0xFF;
    uint16_t const sum = clLanBuffer::ByteSum(bytes.data(), bytes.size());
    bytes[4] = static_cast<uint8_t>(sum);
    bytes[5] = static_cast<uint8_t>(sum >> 8);
    bytes[6] = static_cast<uint8_t>(~sum);
    bytes[7] = static_cast<uint8_t>(~sum >> 8);
    return bytes;
}

// Feeds a stream to the TCP reader in reads of at most chunk bytes and lists what it reported.
std::vector<enResult> FeedTcp(std::vector<uint8_t> const& stream, size_t chunk) {
    clLanFrameReader reader;
    reader.begin();
    std::vector<enResult> results;
    size_t at = 0;
    while (at < stream.size()) {
        // The reader says how much it can take next, so a copy never goes past that, past the
        // chunk or past the stream. A chunk of 0 would loop forever.
        size_t const count = std::min({chunk, reader.tcpReadWanted(), stream.size() - at});
        std::memcpy(reader.tcpReadPointer(), stream.data() + at, count);
        at += count;
        enResult const result = reader.tcpReceived(count);
        if (result != enResult::MORE) {
            results.push_back(result);
            // Without a new begin the next bytes would be added to a frame already judged. Bytes
            // of an unfinished last frame yield no entry in the list.
            reader.begin();
        }
    }
    return results;
}

void Append(std::vector<uint8_t>& to, std::vector<uint8_t> const& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

TEST(clLanBuffer, DefaultHeaderIsZeroWithAllOnesComplement) {
    clLanBuffer const frame;
    EXPECT_EQ(0, frame.getLength());
    EXPECT_EQ(0, frame.getSum());
    EXPECT_EQ(0xFFFF, frame.getComplement());
    EXPECT_EQ(0u, frame.getAddress());
    EXPECT_EQ(0, frame.getHopCount());
    // Starts at 8 because bytes 6 and 7 hold the complement, which is 0xFF in both.
    for (size_t i = 8; i < clLanBuffer::SIZE; ++i) {
        ASSERT_EQ(0, frame.data()[i]) << i;
    }
}

TEST(clLanBuffer, FieldsAreLittleEndianAtTheirOffsets) {
    clLanBuffer frame;
    frame.setLength(0x0102);
    frame.setAddress(0xC0A80A05u);
    frame.setPort(50765);
    frame.setHopCount(0x0304);
    uint8_t const* b = frame.data();
    EXPECT_EQ(0x02, b[0]);
    EXPECT_EQ(0x01, b[1]);
    EXPECT_EQ(0x05, b[8]);
    EXPECT_EQ(0x0A, b[9]);
    EXPECT_EQ(0xA8, b[10]);
    EXPECT_EQ(0xC0, b[11]);
    // 50765 is 0xC64D, so 0x4D comes first and 0xC6 second.
    EXPECT_EQ(50765 & 0xFF, b[12]);
    EXPECT_EQ(50765 >> 8, b[13]);
    EXPECT_EQ(0x04, b[16]);
    EXPECT_EQ(0x03, b[17]);
}

TEST(clLanBuffer, ByteSumWrapsAt65536) {
    std::vector<uint8_t> const bytes(300, 0xFF);  // 76500
    EXPECT_EQ(76500 - 65536, clLanBuffer::ByteSum(bytes.data(), bytes.size()));
}

TEST(clLanBuffer, DumpPrintsEightBytesALineInHex) {
    clLanBuffer frame;
    frame.setLength(10);
    frame.data()[9] = 0xAB;
    std::ostringstream out;
    // The 12 after the frame shows that the dump puts the stream back to decimal; left in hex it
    // would print as c.
    out << frame << 12;
    EXPECT_EQ("0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, \n0x00, 0xab, \n12", out.str());

    clLanBuffer const empty;
    std::ostringstream none;
    none << empty;
    EXPECT_EQ("", none.str());
}

TEST(clLanEndPoint, DumpsDottedAddressAndPort) {
    std::ostringstream out;
    out << clLanEndPoint(0xC0A80A05u, 50765);
    EXPECT_EQ("192.168.10.5:50765", out.str());
}

TEST(clLanEndPoint, ConvertsTextAddressesAndPorts) {
    // The port is expected only where ok is true. Text without digits gives 0, and a number that
    // fits an int keeps its low 16 bits: 70000 becomes 4464.
    struct Case {
        char const* text;
        bool ok;
        uint16_t port;
    } const ports[] = {
        {"50765", true, 50765}, {"abc", true, 0},     {"70000", true, 70000 - 65536},
        {"12xy", true, 12},     {"-1", true, 0xFFFF}, {"2147483647", true, 0xFFFF},
        {"2147483648", false, 0}, {"99999999999999999999999", false, 0},
    };
    for (Case const& c : ports) {
        uint16_t port = 7;
        EXPECT_EQ(c.ok, clLanEndPoint::PortFromText(c.text, port)) << c.text;
        // A refused text must leave the 7 set beforehand untouched.
        EXPECT_EQ(c.ok ? c.port : 7, port) << c.text;
    }
    uint32_t address = 0;
    EXPECT_TRUE(clLanEndPoint::AddressFromText("192.168.10.5", address));
    EXPECT_EQ(0xC0A80A05u, address);
    for (char const* bad : {"192.168.10", "192.168.10.256", "::1", "", "cabinet"}) {
        EXPECT_FALSE(clLanEndPoint::AddressFromText(bad, address)) << bad;
    }
}

TEST(clLanFrameReader, CutsAStreamIntoFramesWhateverTheReadSizes) {
    std::vector<uint8_t> stream;
    Append(stream, GoodFrame(20, 1));
    Append(stream, GoodFrame(1400, 2));
    Append(stream, GoodFrame(333, 3));
    // Reads of one byte split even the length field; 20 and 1400 are the smallest and largest
    // lengths accepted.
    for (size_t chunk : {size_t(1), size_t(2), size_t(7), size_t(1400)}) {
        EXPECT_EQ((std::vector<enResult>{enResult::GOOD, enResult::GOOD, enResult::GOOD}), FeedTcp(stream, chunk))
            << "reads of " << chunk;
    }
}

TEST(clLanFrameReader, DropsLengthsOutsideTheFrameSizesTwoBytesAtATime) {
    // Each bad length costs just its two bytes, so four zero bytes give two drops and the good
    // frame behind them is still found at its first byte. 0x79, 0x05 is 0x0579, or 1401.
    struct Case {
        char const* what;
        std::vector<uint8_t> prefix;
        std::vector<enResult> expected;
    } const cases[] = {
        {"a stray length of 5", {5, 0}, {enResult::DROPPED_LENGTH, enResult::GOOD}},
        {"length 19", {19, 0}, {enResult::DROPPED_LENGTH, enResult::GOOD}},
        {"length 1401", {0x79, 0x05}, {enResult::DROPPED_LENGTH, enResult::GOOD}},
        {"length 0 twice", {0, 0, 0, 0}, {enResult::DROPPED_LENGTH, enResult::DROPPED_LENGTH, enResult::GOOD}},
    };
    for (Case const& c : cases) {
        std::vector<uint8_t> stream = c.prefix;
        Append(stream, GoodFrame(24, 9));
        EXPECT_EQ(c.expected, FeedTcp(stream, 1400)) << c.what;
        EXPECT_EQ(c.expected, FeedTcp(stream, 1)) << c.what;
    }
}

TEST(clLanFrameReader, RefusesAFrameWhoseSumDoesNotMatchAndReadsTheNextOne) {
    std::vector<uint8_t> stream = GoodFrame(40, 4);
    // Changes a payload byte from 4 to 0x14, which raises the sum by 16. The length stays intact,
    // so the reader still finds where the next frame begins.
    stream[30] ^= 0x10;
    Append(stream, GoodFrame(40, 4));
    EXPECT_EQ((std::vector<enResult>{enResult::BAD, enResult::GOOD}), FeedTcp(stream, 1400));

}

TEST(clLanFrameReader, JudgesADatagramByItsSizeLengthAndSum) {
    struct Case {
        char const* what;
        size_t size;
        uint16_t lengthField;
        enResult expected;
    } const cases[] = {
        {"size equals length", 100, 100, enResult::GOOD},
        {"size below length", 60, 100, enResult::BAD},
        {"size above length", 100, 60, enResult::BAD},
        {"shorter than the header", 19, 19, enResult::BAD},
        {"one byte", 1, 1, enResult::BAD},
    };
    for (Case const& c : cases) {
        clLanFrameReader reader;
        // The sum is made to match the length field, so in the size mismatch cases only the size
        // can cause the refusal.
        std::vector<uint8_t> bytes = GoodFrame(c.lengthField < 8 ? 8 : c.lengthField, 6);
        bytes.resize(clLanBuffer::SIZE, 6);
        std::memcpy(reader.buffer().data(), bytes.data(), bytes.size());
        // Needed for the one byte case, whose frame was built with length 8.
        reader.buffer().setLength(c.lengthField);
        EXPECT_EQ(c.expected, reader.datagramReceived(c.size)) << c.what;
        // The received size is reported even when the datagram is refused.
        EXPECT_EQ(c.size, reader.received()) << c.what;
    }
}

}  // namespace
