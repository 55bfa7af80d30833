// The cabinet link's PIN, near-PIN, face and extract fields without a network: the own record as
// it is published and peers' records scripted as copies.
#include "network/clNet.h"

#include "NetCabinet.h"
#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace {

using namespace nsNetTest;
using GD = clProtocolGameData;

// The own cabinet is pcb 1 here, so index 1 reads the own record and also selects the slot in
// which peers answer it.
class PinFields : public clOneLinkTest {
protected:
    PinFields() : clOneLinkTest(1) {}
};

// These are digit values, not characters, and the tenth is 0. The code has to be compared over its
// full 12 bytes, because a string function would stop at that zero.
constexpr char PIN[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};

TEST_F(PinFields, AnAnnouncementAndItsAnswersSitAtTheirBytesAndAnswersAreReadForTheOwnPcb) {
    net->setNewPinCode(7, PIN);
    // Answers have one slot per pcb, the number at 92 + pcb and the clash flag at 96 + pcb. The
    // answer to pcb 2 therefore lands in bytes 94 and 98.
    net->setCheckNewPinCode(2, 5, true);
    GD const own = net->getOwnGameData();
    EXPECT_EQ(own.get8(100), 7);
    EXPECT_EQ(std::memcmp(own.data() + 101, PIN, 12), 0);
    EXPECT_EQ(own.get8(92 + 2), 5);
    EXPECT_EQ(own.get8(96 + 2), 1);
    EXPECT_EQ(own.getSendFlags(), 0x0F);
    EXPECT_EQ(net->getNewPinCodeNum(1), 7);

    // pcb 2 answered the own (pcb 1) announcement 7 with a clash, and announced a PIN of its own.
    GD peer;
    peer.set8(92 + 1, 7);
    peer.set8(96 + 1, 1);
    peer.set8(92 + 2, 33);  // its answer slot for itself: never the one read
    peer.set8(100, 4);
    std::memcpy(peer.data() + 101, PIN, 12);
    net->setPeerForTest(2, true, peer);
    // The argument chooses whose record is read and the own pcb chooses the slot in it: byte 93
    // with 7, not byte 94 with 33.
    EXPECT_EQ(net->getCheckNewPinCodeNum(2), 7);
    EXPECT_TRUE(net->getCheckNewPinCode(2));
    EXPECT_EQ(net->getNewPinCodeNum(2), 4);
    char code[12] = {};
    EXPECT_TRUE(net->getNewPinCode(2, code));
    EXPECT_EQ(std::memcmp(code, PIN, 12), 0);

    // The own pcb: no PIN is handed out and no clash is ever reported, whatever the record holds.
    net->setCheckNewPinCode(1, 9, true);
    char untouched[12];
    // The fill value shows that a refused read leaves the caller's buffer alone.
    std::memset(untouched, 0x55, sizeof untouched);
    EXPECT_FALSE(net->getNewPinCode(1, untouched));
    EXPECT_EQ(untouched[0], 0x55);
    EXPECT_FALSE(net->getCheckNewPinCode(1));
    // Only the clash flag is suppressed for the own pcb; the answer number is still read from its
    // slot.
    EXPECT_EQ(net->getCheckNewPinCodeNum(1), 9);

    // Outside 0-3 nothing is read or written.
    net->setCheckNewPinCode(4, 1, true);
    net->setCheckNewPinCode(-1, 1, true);
    // Without a range check, pcb -1 would put its clash flag at 96 - 1 = 95, which is the number
    // slot of pcb 3. A zero there shows that the write was refused.
    EXPECT_EQ(net->getOwnGameData().get8(95), 0);
    EXPECT_FALSE(net->getNewPinCode(4, code));
    EXPECT_FALSE(net->getCheckNewPinCode(-1));
    EXPECT_EQ(net->getCheckNewPinCodeNum(7), 0);
}

TEST_F(PinFields, TheJoinPinAndTheDummyGhostIdTravelAsTheirImages) {
    net->setJoinPinCode(PIN);
    clGhostId id;
    id.m_type = 2;
    id.m_serial = 999999;
    id.m_pcbid = -3;
    net->setDummyGhostId(&id);
    GD const own = net->getOwnGameData();
    EXPECT_EQ(std::memcmp(own.data() + 42, PIN, 12), 0);
    // The id travels as three 32-bit words: type at 56, serial at 60 and cabinet at 64.
    EXPECT_EQ(own.get32(56), 2u);
    EXPECT_EQ(own.get32(60), 999999u);
    EXPECT_EQ(own.get32(64), 2147483647u) << "a negative cabinet is held at the top of its range";

    // The own record is played back as the record of pcb 3, so the peer getters must decode
    // exactly the bytes the setters wrote.
    net->setPeerForTest(3, true, own);
    char code[12] = {};
    net->getJoinPinCode(3, code);
    EXPECT_EQ(std::memcmp(code, PIN, 12), 0);
    clGhostId back;
    net->getDummyGhostId(3, &back);
    EXPECT_EQ(back, id);
}

TEST_F(PinFields, ANearPinSlotHoldsUseKindIdAndDateAndClearingTheUseKeepsTheRest) {
    clGhostId id;
    id.m_type = 1;
    id.m_serial = 1234;
    id.m_pcbid = 2;
    clDateTime const date(2026, 3, 4, 5, 6, 7, 890, 0);
    // Slot 1 is spread over four arrays: use at 113 + 1, the second flag at 117 + 1, the 12-byte
    // id at 124 + 12 and the 16-byte date at 172 + 16.
    net->setNearPin(1, true, true, id, date);
    GD const own = net->getOwnGameData();
    EXPECT_EQ(own.get8(114), 1);
    EXPECT_EQ(own.get8(118), 1);
    EXPECT_EQ(own.get32(124 + 12), 1u);
    EXPECT_EQ(own.get32(124 + 12 + 4), 1234u);
    EXPECT_EQ(own.get32(124 + 12 + 8), 2u);
    // The date image fills only the first 8 of its 16 bytes, so bytes 196 to 203 must stay zero.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(own.get8(172 + 16 + 8 + i), 0) << "the date image's tail is zero";
    }

    // The short form changes only the use flag. The id and date stay readable afterwards, so a
    // reader has to look at the use flag to know whether the slot counts.
    net->setNearPin(1, false);
    EXPECT_FALSE(net->getNearPinUse(1, 1));
    EXPECT_TRUE(net->getNearPinPpd(1, 1));
    EXPECT_EQ(net->getNearPinId(1, 1), id);
    EXPECT_EQ(net->getNearPinDate(1, 1), date);

    // This copy was taken before the use was cleared, so pcb 0 still shows slot 1 in use while the
    // own record does not.
    net->setPeerForTest(0, true, own);
    EXPECT_TRUE(net->getNearPinUse(0, 1));
    EXPECT_EQ(net->getNearPinDate(0, 1).getMilliSecond(), 890);
    EXPECT_FALSE(net->getNearPinUse(0, 0));
    EXPECT_FALSE(net->getNearPinUse(0, 4));
    net->setNearPin(4, true);
    net->setNearPin(-1, true);
    // Bytes 113 to 116 are the use flags of slots 0 to 3. Slot 1 was cleared above, and the calls
    // for slots 4 and -1 must not have set one.
    EXPECT_EQ(std::memcmp(net->getOwnGameData().data() + 113, "\0\0\0\0", 4), 0);
}

TEST_F(PinFields, ADateImageFromAPeerOutsideTheCalendarIsHeldAtItsEnds) {
    clDateTime const date(2031, 12, 31, 23, 59, 59, 999, 0);
    EXPECT_EQ(clDateTime::fromImage(date.getImage()), date);
    clDateTime const low = clDateTime::fromImage(INT64_MIN);
    EXPECT_EQ(low.getYear(), 1900);
    EXPECT_EQ(low.getMonth(), 1);
    clDateTime const high = clDateTime::fromImage(INT64_MAX);
    EXPECT_EQ(high.getYear(), 9999);
    EXPECT_EQ(high.getSecond(), 59);

    // A hostile slot date reaches the getter only as such a held value.
    GD peer;
    // The low word comes first, so these two words together form INT64_MAX, the same image as in
    // the high case above.
    peer.set32(172, 0xFFFFFFFFu);
    peer.set32(176, 0x7FFFFFFFu);
    net->setPeerForTest(2, true, peer);
    EXPECT_EQ(net->getNearPinDate(2, 0).getYear(), 9999);
}

TEST_F(PinFields, ExtractBlocksOutsideTheAreaAreRefusedAndChangeNothing) {
    // The block is longer than the 1320-byte area, so the accepted cases stay inside this buffer
    // as well.
    std::vector<unsigned char> block(1400, 0xA5);
    struct stCase {
        int offset;
        int length;
        bool taken;
    };
    // A block is taken when offset and length are not negative and end within 1320: 100 + 1219 =
    // 1319 fits, and an empty block at 1320 is allowed. In the last case 1300 + (INT_MAX - 1200)
    // exceeds INT_MAX, so a check on the plain int sum could wrap to a negative number and accept
    // it.
    stCase const cases[] = {
        {0, 1320, true},      {100, 1219, true},   {1319, 1, true},      {1320, 0, true},
        {0, 0, true},         {0, 1321, false},    {1320, 1, false},     {-1, 10, false},
        {10, -1, false},      {-8, 8, false},      {INT_MAX, 1, false},  {1, INT_MAX, false},
        {INT_MIN, 0, false},  {1300, INT_MAX - 1200, false},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
        EXPECT_EQ(net->setExtract(block.data(), c.offset, c.length), c.taken);
        EXPECT_EQ(net->getExtract(1, block.data(), c.offset, c.length), c.taken);
    }

    // A refused block leaves the area as it was; a taken one writes exactly its bytes.
    std::vector<unsigned char> const zero(1320, 0);
    // The accepted cases above have filled the area, so a new link is made to start from zeros.
    // The old one is destroyed and its static pointer cleared first.
    net.reset();
    clNet::sm_instance = nullptr;
    net = std::make_unique<clNet>(TestConfig(dir.path()));
    // The reads below ask for pcb 1, so the new link has to be given that number again.
    net->setPcbId(1);
    EXPECT_FALSE(net->setExtract(block.data(), 1, 1320));
    std::vector<unsigned char> area(1320, 0xFF);
    ASSERT_TRUE(net->getExtract(1, area.data(), 0, 1320));
    EXPECT_EQ(area, zero);

    std::vector<unsigned char> pattern(1219);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Steps of 7 run through all 256 byte values before repeating, so a block written one byte
        // off would not compare equal.
        pattern[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    ASSERT_TRUE(net->setExtract(pattern.data(), 100, 1219));
    ASSERT_TRUE(net->getExtract(1, area.data(), 0, 1320));
    EXPECT_TRUE(std::all_of(area.begin(), area.begin() + 100, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), area.begin() + 100));
    // The block ends at 100 + 1219 = 1319, which makes this the first byte behind it.
    EXPECT_EQ(area[1319], 0);

    // A pcb with no extract record yet reads as zero.
    std::vector<unsigned char> other(16, 0xFF);
    ASSERT_TRUE(net->getExtract(2, other.data(), 0, 16));
    EXPECT_EQ(other, std::vector<unsigned char>(16, 0));
}

}  // namespace
