/*
 * Pins down the byte image of the link packet: field offsets, little-endian order, zero padding,
 * checksum and the checks made on reading. SamplePacket fills a packet with distinct values and
 * seals it, Image serialises it, and the tests compare single bytes or whole images. Deserialize
 * returns null on success and a reason text on refusal, in which case the target must stay as it
 * was. The sum covers the bytes after its own word, so a test that edits an image must call Reseal
 * for the edit to reach the later field checks. The branch arithmetic and the choice of leader are
 * tested separately at the end.
 */
#include "Zevi/vxSLxPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using vx::SLxPacket;
using vx::SLxPacketRival;

// Builds the value from single bytes, so the check does not depend on the byte order of the
// machine running it.
uint32_t U32At(std::vector<uint8_t> const& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t U16At(std::vector<uint8_t> const& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

float F32At(std::vector<uint8_t> const& b, std::size_t at) {
    uint32_t const bits = U32At(b, at);
    float v = 0.0f;
    // Copies the bits unchanged; a cast would convert the integer's value instead.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::vector<uint8_t> Image(SLxPacket const& p) {
    std::vector<uint8_t> b(SLxPacket::BYTES);
    p.Serialize(b.data());
    return b;
}

// A car record in which every field holds a value of its own.
SLxPacketRival SampleCar(float base) {
    // Only the position and two of the odometer values depend on base, which is enough to tell the
    // four car records of a packet apart.
    SLxPacketRival c;
    c.Euler.a[0] = geo::CAngle(-100);
    c.Euler.a[1] = geo::CAngle(12345);
    c.Euler.a[2] = geo::CAngle(-32768);
    c.aSteer = geo::CAngle(-1234);
    c.vPos = geo::CVector3(base + 1.0f, base + 2.0f, base + 3.0f);
    c.aSpinF = geo::CAngle(777);
    c.aSpinR = geo::CAngle(-778);
    for (int i = 0; i < 4; ++i) c.fStrokeAry[i] = 300.0f + static_cast<float>(i);
    c.fOdo = base + 10.0f;
    c.fOdoSpeed = 27777.5f;
    c.fOdoMax = base + 11.0f;
    c.fLat = -1500.25f;
    c.fSePitch = 0.75f;
    c.Flags.nWord = 0x8123;
    c.Flags2.nWord = 0x0005;
    c.vVel = geo::CVector3(-1.5f, 2.5f, 30000.0f);
    c.vAcc = geo::CVector3(4.0f, -5.0f, 6.0f);
    c.fHeight = 12.5f;
    c.nAreaId = 31;
    return c;
}

SLxPacket SamplePacket() {
    SLxPacket p;
    for (int i = 0; i < 4; ++i) {
        // Each element differs from its neighbours, so a wrong stride or a swapped array shows up
        // in the layout test.
        p.nAckEchoAry[i] = 0x10000001u + static_cast<uint32_t>(i);
        p.nAckCntAry[i] = 0x20000001u + static_cast<uint32_t>(i);
        p.nCntAry[i] = -100 - i;
        p.Branch.fOdoAry[i] = 1000.0f * static_cast<float>(i + 1);
        p.Branch.fLatAry[i] = -0.25f * static_cast<float>(i);
    }
    p.nCnt = 123456;
    p.eState = vx::EPlayState_GoalWait;
    p.fBranchOdo = 47000.0f;
    p.eBranchState = 2;
    for (int i = 0; i < 8; ++i) {
        // Two cars have finished, with 95.5 and 96.5; the other six slots carry the marker for no
        // time.
        p.Finish.fGoalTimeAry[i] = i < 2 ? 95.5f + static_cast<float>(i) : vx::SLxPacketFinish::NO_TIME;
    }
    for (int i = 0; i < 3; ++i) p.TargetAry[i] = SampleCar(100000.0f * static_cast<float>(i + 1));
    p.Self = SampleCar(-50000.0f);
    // The sum has to be taken last, after the fields it covers are final.
    p.nSum = p.GetSum();
    return p;
}

// Writes the image's checksum after a change to its bytes.
void Reseal(std::vector<uint8_t>& b) {
    uint32_t const sum = static_cast<uint32_t>(SLxPacket::SumOfImage(b.data()));
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
}

TEST(LxPacketLayout, EveryFieldLiesAtItsOffsetLittleEndian) {
    SLxPacket const p = SamplePacket();
    std::vector<uint8_t> const b = Image(p);
    EXPECT_EQ(static_cast<int32_t>(U32At(b, 0)), p.nSum);
    EXPECT_EQ(U32At(b, 4), 0x10000001u);
    // Checking the last element as well as the first fixes the stride: 4 + 3 * 4 = 16.
    EXPECT_EQ(U32At(b, 16), 0x10000004u);
    EXPECT_EQ(U32At(b, 20), 0x20000001u);
    EXPECT_EQ(static_cast<int32_t>(U32At(b, 36)), -100);
    EXPECT_EQ(static_cast<int32_t>(U32At(b, 48)), -103);
    EXPECT_EQ(U32At(b, 52), 123456u);
    EXPECT_EQ(U32At(b, 56), 7u);
    EXPECT_EQ(F32At(b, 60), 1000.0f);
    // The first lateral value is -0.25 * 0, which is negative zero. It equals 0 as a float, but
    // its bits would not compare equal to those of 0.
    EXPECT_EQ(F32At(b, 76), 0.0f);
    EXPECT_EQ(F32At(b, 88), -0.75f);
    EXPECT_EQ(F32At(b, 92), 47000.0f);
    EXPECT_EQ(U32At(b, 96), 2u);
    EXPECT_EQ(F32At(b, 100), 95.5f);
    EXPECT_EQ(U32At(b, 128), 0x7F7FFFFFu) << "an unfinished slot holds the largest finite float";

    // The car records: the first target at 132, the own car at 444.
    struct Field {
        std::size_t offset;
        uint32_t bits;
        int bytes;
    };
    float const selfX = -50000.0f + 1.0f;
    uint32_t selfXBits = 0;
    std::memcpy(&selfXBits, &selfX, 4);
    std::vector<Field> const fields = {
        {0, 0xFF9Cu, 2},  {2, 12345u, 2},      {4, 0x8000u, 2},   {6, 0u, 2},        {8, 4u, 4},
        {12, 0xFB2Eu, 2}, {14, 0u, 2},         {16, selfXBits, 4}, {28, 777u, 2},    {30, 0xFCF6u, 2},
        {68, 0x8123u, 2}, {70, 0x0005u, 2},    {100, 31u, 4},
    };
    for (Field const& f : fields) {
        std::size_t const at = 444 + f.offset;
        uint32_t const got = f.bytes == 2 ? U16At(b, at) : U32At(b, at);
        EXPECT_EQ(got, f.bits) << "own car record offset " << f.offset;
    }
    EXPECT_EQ(F32At(b, 444 + 32), 300.0f);
    EXPECT_EQ(F32At(b, 444 + 44), 303.0f);
    EXPECT_EQ(F32At(b, 444 + 48), -49990.0f);
    EXPECT_EQ(F32At(b, 444 + 52), 27777.5f);
    EXPECT_EQ(F32At(b, 444 + 60), -1500.25f);
    EXPECT_EQ(F32At(b, 444 + 72), -1.5f);
    EXPECT_EQ(F32At(b, 444 + 80), 30000.0f);
    EXPECT_EQ(F32At(b, 444 + 88), -5.0f);
    EXPECT_EQ(F32At(b, 444 + 96), 12.5f);
    EXPECT_EQ(F32At(b, 132 + 16), 100001.0f);
    // Records are 104 bytes long, so the third target starts at 132 + 2 * 104 = 340; its base of
    // 300000 gives x = 300001.
    EXPECT_EQ(F32At(b, 132 + 2 * 104 + 16), 300001.0f);
}

TEST(LxPacketLayout, PaddingIsWrittenAsZeroWhateverTheBufferHeld) {
    // The buffer starts with a non-zero fill, so padding that was skipped instead of written would
    // keep 0xAB. Such leftovers would also enter the checksum, which adds up padding like any
    // other byte.
    std::vector<uint8_t> b(SLxPacket::BYTES, 0xAB);
    SamplePacket().Serialize(b.data());
    for (std::size_t car : {132u, 236u, 340u, 444u}) {
        for (std::size_t pad : {6u, 7u, 14u, 15u}) {
            EXPECT_EQ(b[car + pad], 0) << "car record at " << car << " byte " << pad;
        }
    }
}

TEST(LxPacketLayout, ADefaultCarRecordHoldsAxisOrderFour) {
    SLxPacketRival const c;
    uint8_t image[SLxPacketRival::BYTES];
    c.Serialize(image);
    // Four is the stored number for the ZXY order that a new record starts with; a record written
    // without setting the order must still pass the reader.
    EXPECT_EQ(image[8], 4);
    EXPECT_EQ(image[9] | image[10] | image[11], 0);
    EXPECT_EQ(c.vPos.x, 0.0f);
    EXPECT_EQ(c.Flags.nWord, 0);
    EXPECT_EQ(c.Flags2.nWord, 0);
}

TEST(LxPacketRead, AnImageReadsBackToTheSamePacket) {
    SLxPacket const p = SamplePacket();
    std::vector<uint8_t> const b = Image(p);
    SLxPacket q;
    ASSERT_EQ(SLxPacket::Deserialize(b.data(), b.size(), &q), nullptr);
    // Comparing the two images covers all serialised fields at once, and does not look at padding
    // inside the structs.
    EXPECT_EQ(Image(q), b);
    EXPECT_EQ(q.Self.Euler.a[1].Units(), 12345);
    EXPECT_EQ(q.Self.Euler.order, geo::CEuler::ZXY);
    EXPECT_EQ(q.TargetAry[2].vPos.z, 300003.0f);
    EXPECT_EQ(q.Finish.fGoalTimeAry[1], 96.5f);
}

// The image is 548 bytes long, of which 544 follow the sum word. Bytes count as signed: 0xFF is -1
// and gives seed - 544, 0x7F gives 127 * 544 = 69088, and 0x80 is -128 and gives -69632. Unsigned
// addition would fail the 0xFF and 0x80 cases.
TEST(LxPacketSum, SumsTheSignedBytesAfterTheSumWordFromTheSeed) {
    struct Case {
        uint8_t fill;
        int32_t sum;
    };
    int32_t const seed = static_cast<int32_t>(SLxPacket::SUM_SEED);
    for (Case const c : {Case{0x00, seed}, Case{0xFF, seed - 544}, Case{0x7F, seed + 69088},
                         Case{0x80, seed - 69632}}) {
        std::vector<uint8_t> b(SLxPacket::BYTES, c.fill);
        EXPECT_EQ(SLxPacket::SumOfImage(b.data()), c.sum) << int(c.fill);
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = 0x5A;
        EXPECT_EQ(SLxPacket::SumOfImage(b.data()), c.sum) << "the sum word itself is not summed";
    }
}

// A slot that never received anything, a cleared packet and any packet whose bytes changed after
// the sum was written are all refused, and the reader leaves its target untouched.
TEST(LxPacketRead, RefusesWhatNoCabinetSent) {
    SLxPacket const good = SamplePacket();
    std::vector<uint8_t> const image = Image(good);

    SLxPacket cleared = good;
    cleared.nSum = 0x100;  // a low byte of 0 kept such a packet valid when only that byte was cleared
    cleared.ZeroClear();

    std::vector<uint8_t> flipped = image;
    // Left unsealed on purpose, so that the checksum alone has to catch this change. The edits
    // below are resealed and must be caught by the check of the field itself.
    flipped[300] ^= 0x01;
    std::vector<uint8_t> badOrder = image;
    badOrder[444 + 8] = 6;
    Reseal(badOrder);
    std::vector<uint8_t> notANumber = image;
    // Bytes 16 to 19 of the own car record are the x position; 00 00 C0 7F read little-endian is
    // 0x7FC00000, a quiet NaN.
    for (std::size_t i : {444u + 16, 444u + 17}) notANumber[i] = 0;
    notANumber[444 + 18] = 0xC0;
    notANumber[444 + 19] = 0x7F;
    Reseal(notANumber);
    std::vector<uint8_t> infiniteTime = image;
    // Offset 104 is the second goal time. 0x7F800000 is infinity, the very next bit pattern after
    // the 0x7F7FFFFF that is accepted as no time.
    std::memcpy(&infiniteTime[104], "\x00\x00\x80\x7F", 4);
    Reseal(infiniteTime);
    std::vector<uint8_t> badState = image;
    // The state was 7, so its upper three bytes are already zero and one byte is enough to make it
    // 11.
    badState[56] = 11;
    Reseal(badState);
    std::vector<uint8_t> badBranch = image;
    badBranch[96] = 4;
    Reseal(badBranch);

    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        std::size_t size;
    };
    std::vector<Case> const cases = {
        {"all zero", std::vector<uint8_t>(1024, 0), 1024},
        {"cleared", Image(cleared), SLxPacket::BYTES},
        {"one byte changed", flipped, SLxPacket::BYTES},
        {"one byte short", image, SLxPacket::BYTES - 1},
        {"unknown axis order", badOrder, SLxPacket::BYTES},
        {"position not a number", notANumber, SLxPacket::BYTES},
        {"infinite goal time", infiniteTime, SLxPacket::BYTES},
        {"race state 11", badState, SLxPacket::BYTES},
        {"branch state 4", badBranch, SLxPacket::BYTES},
    };
    for (Case const& c : cases) {
        // The target starts as the valid packet, so any field written before the refusal would
        // make its image differ.
        SLxPacket out = good;
        char const* const why = SLxPacket::Deserialize(c.bytes.data(), c.size, &out);
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_STRNE(why, "") << c.name;
        EXPECT_EQ(Image(out), image) << c.name << ": the target changed";
    }
    // A null buffer must be refused even when the size given with it is large enough.
    EXPECT_NE(SLxPacket::Deserialize(nullptr, 1024, &cleared), nullptr);
}

TEST(LxPacketSum, ZeroClearClearsEveryByteAndSpoilsTheSum) {
    SLxPacket p = SamplePacket();
    // Confirms that the sum was valid beforehand, so the failure after ZeroClear is due to the
    // clearing.
    ASSERT_TRUE(p.IsSumValid());
    p.ZeroClear();
    EXPECT_FALSE(p.IsSumValid());
    EXPECT_EQ(Image(p), std::vector<uint8_t>(SLxPacket::BYTES, 0));
}

TEST(LxPacketBranch, ResetAccumulateDivideAndTheLeader) {
    vx::SLxPacketBranch b;
    for (int i = 0; i < 4; ++i) {
        b.fOdoAry[i] = 4.0f * static_cast<float>(i + 1);
        b.fLatAry[i] = 1.0f;
    }
    vx::SLxPacketBranch const before = b;
    // A count of zero or less must leave the values bit for bit as they were, which also keeps a
    // division by zero out of them.
    for (int n : {0, -3}) {
        b.Divide(n);
        EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0) << n;
    }
    b.Divide(4);
    EXPECT_EQ(b.fOdoAry[0], 1.0f);
    EXPECT_EQ(b.fOdoAry[3], 4.0f);
    EXPECT_EQ(b.fLatAry[2], 0.25f);
    b.Accumulate(before);
    // Dividing by 4 turned the second odometer value from 8 into 2, and adding the earlier values
    // brings it to 2 + 8 = 10.
    EXPECT_EQ(b.fOdoAry[1], 10.0f);
    b.Reset();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.fOdoAry[i], 0.0f);
        EXPECT_EQ(b.fLatAry[i], 0.0f);
    }

    struct Case {
        float odo[4];
        int leader;
    };
    // On a tie the lowest index wins: four equal values give 0, and {1, 3, 3, 2} gives 1, not 2.
    for (Case const& c : {Case{{5, 5, 5, 5}, 0}, Case{{1, 3, 3, 2}, 1}, Case{{0, 0, 0, 1}, 3}}) {
        vx::SLxPacketBranch r;
        std::copy(c.odo, c.odo + 4, r.fOdoAry);
        EXPECT_EQ(r.GetPcbId_OfMaxOdo(), c.leader);
    }
}

}  // namespace
