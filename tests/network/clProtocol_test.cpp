/*
 * Checks the link's messages at byte level: a record is filled through its setters or raw offsets,
 * framed by clProtocol and compared with the expected bytes, or read back out of a frame. A frame
 * is a 20-byte LAN header, a 4-byte type, the record and a 4-byte trailer, with multi-byte values
 * low byte first. The cases also fix the defaults of new records, since a cabinet shows these
 * until its first setter call, and what a reset keeps. Reading is strict: a wrong length or type
 * leaves the target record as it was.
 */
#include "network/clProtocolGameData.h"
#include "network/clProtocolRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(clProtocol, AMessageIsTheHeaderTheTypeTheRecordAndTheTrailerLittleEndian) {
    clProtocol<clProtocolStatusData> status;
    status.record.setLife(120);
    status.record.setGroup(1);
    status.record.setPcbId(2);
    status.record.setTotalMachine(3);
    status.record.setAllow(0x0F);
    status.record.setConnect(0x13);
    status.record.setLinkTimer(0x1234);
    clLanBuffer const& frame = status.frame();
    std::vector<uint8_t> const bytes(frame.data(), frame.data() + frame.getLength());
    // The first byte is the whole length: 20 + 4 + 8 + 4 = 36. The type 6403 is 0x1903 and so
    // appears as 03 19, and the link timer 0x1234 as 34 12.
    std::vector<uint8_t> const expected = {
        36, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // LAN header as built
        0x03, 0x19, 0, 0,                                                      // 6403
        120, 1, 2, 3, 0x0F, 0x13, 0x34, 0x12,                                  // the status record
        0xEF, 0xBE, 0xAD, 0xDE};                                               // trailer
    EXPECT_EQ(bytes, expected);
}

TEST(clProtocol, ANewStatusRecordHasTheLinkTimerAtItsTop) {
    clProtocolStatusData const status;
    EXPECT_EQ(status.getLinkTimer(), 0xFFFF);
    EXPECT_EQ(status.getLife(), 0);
    EXPECT_EQ(status.getAllow(), 0);
}

TEST(clProtocol, TheTimeSyncRecordKeepsItsFieldsAtTheirOffsets) {
    clProtocolTimeSyncData record;
    record.setFlag(1);
    record.setYear(2026);
    record.setMonth(12);
    record.setDay(31);
    record.setHour(23);
    record.setMinute(59);
    record.setSecond(58);
    record.setMilliSecond(999);
    record.setT1(1.5);
    record.setRtt(-0.25);
    EXPECT_EQ(record.get8(0), 1);
    EXPECT_EQ(record.get16(2), 2026);
    EXPECT_EQ(record.get8(4), 12);
    EXPECT_EQ(record.get8(8), 58);
    // Milliseconds need 16 bits and start at the even offset 10, leaving byte 9 after the seconds
    // unused by these fields.
    EXPECT_EQ(record.get16(10), 999);
    // 1.5 as an IEEE double is 0x3FF8000000000000, low byte first.
    EXPECT_EQ(record.get32(12), 0u);
    // The high word follows at 16: exponent bits 0x3FF for 1, and the top fraction bit, the 8, for
    // the added half.
    EXPECT_EQ(record.get32(16), 0x3FF80000u);
    EXPECT_DOUBLE_EQ(record.getT1(), 1.5);
    EXPECT_DOUBLE_EQ(record.getRtt(), -0.25);
}

TEST(clProtocol, ANewGameDataRecordHasTheDefaultsOfAnUnjoinedCabinet) {
    clProtocolGameData const record;
    EXPECT_TRUE(record.isJoinUnlink());
    EXPECT_FALSE(record.isJoinEnable());
    EXPECT_FALSE(record.isJoinable());
    EXPECT_EQ(record.get8(clProtocolGameData::JOIN_PRIORITY), 255);
    // No master is marked by NO_PCB and not by 0, because 0 is a valid pcb number.
    EXPECT_EQ(record.getMaster(), clProtocolGameData::NO_PCB);
    EXPECT_EQ(record.get8(clProtocolGameData::JOIN_SELECT), clProtocolGameData::NO_PCB);
    EXPECT_EQ(record.get32(clProtocolGameData::LINK_GROUP_ID), 0xFFFFFFFFu);
    // All ones read as a signed number are -1, which is why publishing -1 on a new record counts
    // as no change.
    EXPECT_EQ(record.get32(clProtocolGameData::MERGE_TARGET_SEND), 0xFFFFFFFFu);
    EXPECT_EQ(record.getSendFlags(), 0);
}

TEST(clProtocol, AResetCopyKeepsTheDummyGhostIdTheKeptBitAndTheMergeDisplayCounts) {
    clProtocolGameData record;
    record.set8(clProtocolGameData::DUMMY_GHOST_ID + 3, 9);
    record.setBit(clProtocolGameData::ATTRACT_BITS, 7, true);
    // Bit 1 shares its byte with the kept bit 7, so the reset has to mask this byte; keeping or
    // clearing it whole would fail one of the two checks.
    record.setBit(clProtocolGameData::ATTRACT_BITS, 1, true);
    // Offset 20 is the last of the six 32-bit display counts, so the kept range must reach the end
    // of the block.
    record.set32(clProtocolGameData::MERGE_DISPLAY + 20, 77);
    record.set16(clProtocolGameData::JOIN_STATE, 12);
    record.resetKeeping();
    EXPECT_EQ(record.get8(clProtocolGameData::DUMMY_GHOST_ID + 3), 9);
    EXPECT_TRUE(record.getBit(clProtocolGameData::ATTRACT_BITS, 7));
    EXPECT_FALSE(record.getBit(clProtocolGameData::ATTRACT_BITS, 1));
    EXPECT_EQ(record.get32(clProtocolGameData::MERGE_DISPLAY + 20), 77u);
    EXPECT_EQ(record.getJoinState(), 0);
}

// Reading a record takes exactly its own message length and type.
TEST(clProtocol, ARecordIsReadOnlyFromAFrameOfExactlyItsLengthAndType) {
    clProtocol<clProtocolGameData> message;
    message.record.set16(clProtocolGameData::JOIN_STATE, 9);
    clLanBuffer const good = message.frame();
    struct stCase {
        char const* what;
        uint16_t length;
        uint32_t type;
        bool read;
    };
    // The full message is 320 bytes, 28 of them header, type and trailer, which leaves 292 for the
    // record. One byte less or more is refused, as is the right length with another type.
    for (stCase const& c : {stCase{"exact", 320, 6407, true}, stCase{"one short", 319, 6407, false},
                            stCase{"one long", 321, 6407, false}, stCase{"header only", 20, 6407, false},
                            stCase{"other type", 320, 6409, false}}) {
        clLanBuffer frame = good;
        frame.setLength(c.length);
        for (int i = 0; i < 4; ++i) {
            // Overwrites the type at bytes 20 to 23, low byte first: 6407 is 0x1907, so 07 19 00
            // 00.
            frame.data()[20 + i] = static_cast<uint8_t>(c.type >> (8 * i));
        }
        clProtocolGameData out;
        // A value other than the 9 in the message is set beforehand, so a refused read can be seen
        // to leave it at 3.
        out.set16(clProtocolGameData::JOIN_STATE, 3);
        EXPECT_EQ(clProtocol<clProtocolGameData>::Read(frame, out), c.read) << c.what;
        EXPECT_EQ(out.getJoinState(), c.read ? 9 : 3) << c.what;
    }
}

TEST(clProtocol, TheTypeOfAFrameTooShortToHoldOneIsZero) {
    EXPECT_EQ(LinkMessageType(clProtocol<clProtocolJoinRequestData>().frame()), 6424u);
    clLanBuffer tooShort;
    // The type ends at byte 24, so 22 bytes hold only half of it, and 0 is returned instead of a
    // partial value.
    tooShort.setLength(22);
    EXPECT_EQ(LinkMessageType(tooShort), 0u);
}

}  // namespace
