// The photo exchange of a battle between this cabinet and scripted partners: chunking and
// acknowledgement, repeated and unstarted records, the cabinet alone, and hostile records.
#include "network/NetCabinet.h"
#include "seq/util/BattleCourseVote.h"
#include "seq/util/clBattlePhotoExchange.h"
#include "seq/util/clBattlePhotoTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The cabinet numbers double as bit positions in the masks: 0b0011 names cabinets 0 and 1, and 1u
// << OWN names this cabinet alone.
constexpr int OWN = 1;
constexpr int PARTNER = 0;
constexpr int PHOTO = clBattlePhotoTable::PHOTO_BYTES;

// The byte pattern repeats every 256 bytes, and 1300 is not a multiple of that. No two of a
// photo's 45 chunk offsets fall on the same phase, so a chunk copied to the wrong place fails the
// comparison.
void FillPattern(clBattlePhotoTable::stSlot& slot, int seed) {
    for (int i = 0; i < PHOTO; ++i) slot.m_pixels[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + seed);
}

class PhotoExchange : public nsNetTest::clOneLinkTest {
protected:
    PhotoExchange() : clOneLinkTest(OWN) {}
    void SetUp() override {
        // The base class has to run first, since the next line already uses its net.
        clOneLinkTest::SetUp();
        net->setAllowAll();  // the partners are linked
        table = std::make_unique<clBattlePhotoTable>();
    }
    // The partner's face record as the link would have received it.
    void PartnerPublishes(stNetFaceData const& face, int pcb = PARTNER) {
        // Only the face part is filled in; the rest of the record keeps its default contents.
        clProtocolFaceData record;
        std::memcpy(record.data() + clProtocolFaceData::FACE, face.data(), stNetFaceData::SIZE);
        net->setPeerForTest(pcb, true, record);
    }
    // A chunk of `slot` addressed to this cabinet.
    static stNetFaceData Chunk(int slot, uint8_t sequence, uint32_t offset, uint32_t length, uint8_t fill) {
        // The header holds the slot at byte 0, the offset at 4 and the length at 8. The whole
        // chunk area is filled whatever the length says, so a test can claim a length of 0 or 1301
        // without writing outside the record.
        stNetFaceData face;
        face.set8(0, static_cast<uint8_t>(slot));
        face.setSequence(sequence);
        face.setMask(1u << OWN);
        face.set32(4, offset);
        face.set32(8, length);
        std::memset(face.chunk(), fill, stNetFaceData::CHUNK_SIZE);
        return face;
    }
    std::unique_ptr<clBattlePhotoTable> table;
};

// The header of one chunk as it was first seen, kept so that the order and sizes can be checked
// after the loop.
struct stSent {
    int slot;
    uint8_t sequence;
    uint32_t offset;
    uint32_t length;
};

TEST_F(PhotoExchange, APhotoGoesOutIn45AcknowledgedChunksTheLastOf400Bytes) {
    FillPattern(table->Slot(OWN), 3);
    table->Slot(OWN).m_send = true;
    clBattlePhotoExchange exchange(*table, *net, OWN, 0b0011);
    exchange.Start();
    std::vector<stSent> sent;
    std::vector<uint8_t> assembled(PHOTO);
    stNetFaceData partner;
    // The partner has no photo to offer, so its record carries acknowledgements and nothing to
    // take.
    partner.set8(0, clBattlePhotoTable::NO_SLOT);
    bool done = false;
    // Each turn reads this cabinet's record, lets the partner answer it, and then runs the pass
    // that sees the answer. With an acknowledgement on every second pass, 45 chunks need about 90
    // passes; the limit of 400 stops a stalled exchange from hanging the test.
    for (int pass = 0; pass < 400 && !done; ++pass) {
        stNetFaceData const own = exchange.Record();
        // A chunk still waiting for its acknowledgement keeps its sequence, so comparing with the
        // last entry counts it once.
        if (own.getSequence() != clBattlePhotoExchange::ALL_SENT &&
            (sent.empty() || sent.back().sequence != own.getSequence())) {
            sent.push_back({own.get8(0), own.getSequence(), own.get32(4), own.get32(8)});
            // Stored at the offset the record itself names, so the final comparison checks
            // offsets, lengths and contents together.
            std::memcpy(assembled.data() + own.get32(4), own.chunk(), own.get32(8));
        }
        // The partner takes every other chunk only on its second look: the sender must repeat it.
        if (pass % 2 == 1 || own.getSequence() == clBattlePhotoExchange::ALL_SENT) partner.setAck(OWN, own.getSequence());
        // The partner reports its own end no earlier than it sees this cabinet's, so the exchange
        // cannot finish while chunks are still going out.
        if (own.getSequence() == clBattlePhotoExchange::ALL_SENT) partner.setSequence(clBattlePhotoExchange::ALL_SENT);
        PartnerPublishes(partner);
        done = exchange.Pass();
    }
    ASSERT_TRUE(done);
    ASSERT_EQ(45u, sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(OWN, sent[i].slot);
        EXPECT_EQ(static_cast<uint32_t>(i * 1300), sent[i].offset);
        // 44 chunks of 1300 bytes make 57200, and the last 400 complete the 57600 of a photo.
        EXPECT_EQ(i < 44 ? 1300u : 400u, sent[i].length) << i;
        EXPECT_EQ(static_cast<uint8_t>(i % 100 + 1), sent[i].sequence) << "1-100 cycling";
    }
    EXPECT_EQ(0, std::memcmp(assembled.data(), table->Slot(OWN).m_pixels.data(), PHOTO));
}

TEST_F(PhotoExchange, AChunkRepeatedWithItsSequenceIsTakenOnceAndTheLastSetsTheReceivedFlag) {
    clBattlePhotoExchange exchange(*table, *net, OWN, 0b0011);
    exchange.Start();
    std::vector<uint8_t> sent(PHOTO);
    for (int i = 0; i < 45; ++i) {
        uint32_t const offset = static_cast<uint32_t>(i * 1300);
        uint32_t const length = i < 44 ? 1300u : 400u;
        // Each chunk is filled with its own number from 1 to 45, which differs from its neighbours
        // and from the zeros of an empty slot.
        stNetFaceData const chunk = Chunk(PARTNER, static_cast<uint8_t>(i % 100 + 1), offset, length, static_cast<uint8_t>(i + 1));
        std::memset(sent.data() + offset, i + 1, length);
        PartnerPublishes(chunk);
        exchange.Pass();
        EXPECT_EQ(chunk.getSequence(), exchange.Record().getAck(PARTNER));
        if (i == 10) {
            // Wiped here after the take: the repeat must not write it again.
            std::memset(table->Slot(PARTNER).m_pixels.data() + offset, 0, length);
            // The partner's record is unchanged, so this pass meets the same sequence a second
            // time.
            exchange.Pass();
            EXPECT_EQ(0, table->Slot(PARTNER).m_pixels[offset]);
            // Put back so that the comparison of the whole photo at the end still holds.
            std::memset(table->Slot(PARTNER).m_pixels.data() + offset, i + 1, length);
        }
        // The flag must wait for the chunk that reaches the end of the photo, at 57200 + 400 =
        // 57600.
        EXPECT_EQ(i == 44, table->Slot(PARTNER).m_received) << i;
    }
    EXPECT_EQ(0, std::memcmp(sent.data(), table->Slot(PARTNER).m_pixels.data(), PHOTO));
}

TEST_F(PhotoExchange, APartnerStillAtSequenceZeroIsNotTakenFrom) {
    clBattlePhotoExchange exchange(*table, *net, OWN, 0b0011);
    exchange.Start();
    // Slot, offset and length are all acceptable here, so the sequence of 0 is the one thing that
    // holds the chunk back.
    PartnerPublishes(Chunk(PARTNER, 0, 0, 1300, 0x5A));
    exchange.Pass();
    exchange.Pass();
    EXPECT_EQ(0, table->Slot(PARTNER).m_pixels[0]);
    EXPECT_EQ(0, exchange.Record().getAck(PARTNER));
}

TEST_F(PhotoExchange, TheCabinetAlonePassesThroughItsPhotosOneChunkPerPass) {
    FillPattern(table->Slot(OWN), 1);
    FillPattern(table->Slot(5), 2);
    table->Slot(OWN).m_send = true;
    table->Slot(5).m_send = true;
    // The mask holds this cabinet's bit alone, so there is no acknowledgement to wait for.
    clBattlePhotoExchange exchange(*table, *net, OWN, 1u << OWN);
    exchange.Start();
    // Start has already put the first chunk in the record, so it is collected before the first
    // pass.
    std::vector<std::pair<int, uint32_t>> chunks{{exchange.Record().get8(0), exchange.Record().get32(4)}};
    int passes = 0;
    // Only passes that return false are counted: 89 bring the remaining chunks and the 90th brings
    // ALL_SENT, after which the next one returns true.
    while (!exchange.Pass() && passes < 1000) {
        ++passes;
        if (exchange.Record().getSequence() != clBattlePhotoExchange::ALL_SENT) {
            chunks.emplace_back(exchange.Record().get8(0), exchange.Record().get32(4));
        }
    }
    EXPECT_EQ(90u, chunks.size()) << "45 chunks of each photo, a new one every pass";
    EXPECT_EQ(90, passes) << "the 91st pass finds everything sent";
    // Entries 0 to 44 belong to the own slot, so entry 45 is the first chunk of slot 5, back at
    // offset 0.
    EXPECT_EQ((std::pair<int, uint32_t>{5, 0}), chunks[45]);
    EXPECT_EQ(0, exchange.Record().getMask());
}

TEST_F(PhotoExchange, HostileRecordsChangeNothingInTheTableAndAreAcknowledged) {
    struct stCase {
        char const* name;
        int slot;
        uint32_t offset;
        uint32_t length;
    };
    // Offset 57599 is still inside the photo, but with 1300 bytes it would end at 58899. Near 2^32
    // the sum wraps in 32 bits to 1044, which looks harmless, so a check of the plain sum would
    // let it through.
    for (stCase const c : {stCase{"slot 11", 11, 0, 1300}, stCase{"length 1301", PARTNER, 0, 1301},
                           stCase{"length 0", PARTNER, 0, 0}, stCase{"past the end", PARTNER, 57599, 1300},
                           stCase{"offset near 2^32", PARTNER, 0xFFFFFF00u, 1300}, stCase{"own slot", OWN, 0, 1300},
                           stCase{"a slot this cabinet sends", 6, 0, 1300}}) {
        clBattlePhotoTable hostile;
        for (int s = 0; s < clBattlePhotoTable::SLOTS; ++s) FillPattern(hostile.Slot(s), s);
        hostile.Slot(OWN).m_send = true;
        hostile.Slot(6).m_send = true;
        // Copied after the send flags are set, so any difference found later comes from the
        // exchange.
        clBattlePhotoTable const before = hostile;
        clBattlePhotoExchange exchange(hostile, *net, OWN, 0b0011);
        exchange.Start();
        PartnerPublishes(Chunk(c.slot, 7, c.offset, c.length, 0xEE));
        exchange.Pass();
        EXPECT_EQ(1, exchange.Refused()) << c.name;
        // A refused chunk is acknowledged all the same, because a sender repeats its chunk until
        // the acknowledgement arrives and would otherwise be stuck on it.
        EXPECT_EQ(7, exchange.Record().getAck(PARTNER)) << c.name << ": the sender may go on";
        for (int s = 0; s < clBattlePhotoTable::SLOTS; ++s) {
            EXPECT_EQ(before.Slot(s).m_pixels, hostile.Slot(s).m_pixels) << c.name << " slot " << s;
            EXPECT_EQ(before.Slot(s).m_received, hostile.Slot(s).m_received) << c.name << " slot " << s;
        }
    }
}

TEST(BattleCourseVote, MajorityWinsTheFirstVoterBreaksTiesAndOnlyCourses0To4Count) {
    struct stCase {
        std::vector<int> votes;
        int current;
        int expected;
    };
    // In {1, 2} each course has one vote and the first voter's 1 wins, while in {2, 3, 3, 4} the
    // two votes for 3 decide. A 0 wins in none of these cases: four of them keep the current
    // course 2, and {0, 3} gives 3 although the 0 came first. Values such as 9, 255 and -1 are
    // dropped, and with no vote left the current course stays.
    for (stCase const& c : {stCase{{1, 2}, 3, 1}, stCase{{2, 1}, 3, 2}, stCase{{1, 1, 2}, 4, 1},
                            stCase{{2, 3, 3, 4}, 1, 3}, stCase{{0, 0, 0, 0}, 2, 2}, stCase{{0, 4, 4}, 1, 4},
                            stCase{{0, 3}, 2, 3}, stCase{{9, 2}, 1, 2}, stCase{{9, 255, -1}, 3, 3},
                            stCase{{4}, 1, 4}}) {
        std::string label;
        for (int const v : c.votes) label += std::to_string(v) + " ";
        EXPECT_EQ(c.expected, nsBattleRule::VoteCourse(c.votes, c.current)) << label;
    }
}

}  // namespace
