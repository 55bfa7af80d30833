#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCEuler.h"
#include "Geo/geoCVector3.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxSEffectFlags.h"

#include <cstddef>
#include <cstdint>

namespace vx {

// One car of the race packet: its pose, course position, motion and effect flags as the cabinet
// that drives it last stepped it. Filled by the player car, the target cars and the CPU rivals,
// read by the linked cars. The wire image is 104 little-endian bytes written and read through the
// serialiser below; the struct mirrors it so that its size and offsets can be checked.
// Wheels: 0 front +x, 1 front -x, 2 rear +x, 3 rear -x (car-local).
struct SLxPacketRival {
    static constexpr int32_t BYTES = 104;

    geo::CEuler Euler;             // body orientation; every writer uses order 4
    geo::CAngle aSteer;            // front wheels
    geo::CVector3 vPos;            // mm, world
    geo::CAngle aSpinF;            // front wheels' spin
    geo::CAngle aSpinR;            // rear wheels' spin
    float fStrokeAry[4] = {};      // mm, suspension stroke by wheel
    float fOdo = 0.0f;             // mm, course odometer
    float fOdoSpeed = 0.0f;        // mm/s, odometer rate over the last step
    float fOdoMax = 0.0f;          // mm, the largest odometer reached
    float fLat = 0.0f;             // mm, lateral position on the course
    float fSePitch = 0.0f;         // engine-sound value
    SEffectFlags Flags;
    SEffectFlags2 Flags2;
    geo::CVector3 vVel;            // mm/s, world
    geo::CVector3 vAcc;            // mm/s^2, world
    float fHeight = 0.0f;          // mm above the course surface
    int32_t nAreaId = 0;

    // The padding after the angles and after the steering angle is written as zero.
    void Serialize(uint8_t out[BYTES]) const;
    // Every field from its image (the padding is ignored); an Euler order outside 0..5 (taken as 4)
    // or a float that is not finite is reported through the return value (false).
    bool Deserialize(uint8_t const in[BYTES]);
};

// The junction agreement: odometer (mm) and lateral position (-1..1) of each pcb's car. The race
// rules' branch record is the same record.
using SLxPacketBranch = SRaceLinkBranch;

// Goal times by grid slot, s of race time; NO_TIME for a car that has not finished.
struct SLxPacketFinish {
    static constexpr int GRID_SLOTS = SRaceLinkRecord::GRID_SLOTS;
    static constexpr float NO_TIME = SRaceLinkRecord::NO_TIME;

    float fGoalTimeAry[GRID_SLOTS] = {};

    void Print() const;
};

// The record linked cabinets exchange once per frame: the link's handshake and timing words, the
// sender's race state, junction agreement and goal times, up to three cars it drives for the link
// and its own car. The wire image is 548 little-endian bytes (the first 548 of the cabinet link's
// 1024-byte race message body); nSum checks bytes 4..547.
struct SLxPacket {
    static constexpr int32_t BYTES = 548;
    static constexpr int32_t SUM_FROM = 4;
    static constexpr int PCBS = 4;
    static constexpr int TARGETS = 3;
    // Where the checksum starts: a packet of zero bytes never carries its own sum, so neither a
    // slot that never received anything nor a cleared packet passes the test.
    static constexpr uint32_t SUM_SEED = 0x4C780000u;

    int32_t nSum = 0;
    uint32_t nAckEchoAry[PCBS] = {};  // by pcb: the ack counter that pcb last sent to the sender
    uint32_t nAckCntAry[PCBS] = {};   // by pcb: the sender's ack counter for that pcb
    int32_t nCntAry[PCBS] = {};       // by pcb: own frame counter, else the last one accepted from it
    int32_t nCnt = 0;                 // the sender's link frame counter
    int32_t eState = 0;               // the sender's race state (EPlayState)
    SLxPacketBranch Branch;
    float fBranchOdo = 0.0f;          // mm, the junction's decide odometer
    int32_t eBranchState = 0;
    SLxPacketFinish Finish;
    SLxPacketRival TargetAry[TARGETS];
    SLxPacketRival Self;

    // The checksum of the packet's image; not stored.
    int32_t GetSum() const;
    bool IsSumValid() const { return nSum == GetSum(); }
    // Every byte of the packet back to zero (a cleared packet fails the checksum test).
    void ZeroClear();

    void Serialize(uint8_t out[BYTES]) const;
    // Reads a received image of `size` bytes. Null when the packet is accepted; otherwise why it
    // is refused (too short, wrong checksum, a value no writer produces) and `out` is unchanged.
    static char const* Deserialize(uint8_t const* in, std::size_t size, SLxPacket* out);

    // The checksum of a 548-byte image: the seed plus bytes 4..547 taken as signed 8-bit values.
    static int32_t SumOfImage(uint8_t const in[BYTES]);
};

static_assert(sizeof(geo::CAngle) == 2 && sizeof(geo::CVector3) == 12 && sizeof(geo::CEuler) == 12,
              "packet field sizes");
static_assert(sizeof(SLxPacketRival) == SLxPacketRival::BYTES, "a car record is 104 bytes");
static_assert(offsetof(SLxPacketRival, aSteer) == 12 && offsetof(SLxPacketRival, vPos) == 16 &&
                  offsetof(SLxPacketRival, aSpinF) == 28 && offsetof(SLxPacketRival, fStrokeAry) == 32 &&
                  offsetof(SLxPacketRival, fOdo) == 48 && offsetof(SLxPacketRival, fSePitch) == 64 &&
                  offsetof(SLxPacketRival, Flags) == 68 && offsetof(SLxPacketRival, Flags2) == 70 &&
                  offsetof(SLxPacketRival, vVel) == 72 && offsetof(SLxPacketRival, vAcc) == 84 &&
                  offsetof(SLxPacketRival, fHeight) == 96 && offsetof(SLxPacketRival, nAreaId) == 100,
              "car record field offsets");
static_assert(sizeof(SLxPacketBranch) == 32 && sizeof(SLxPacketFinish) == 32, "branch and finish records");
static_assert(sizeof(SLxPacket) == SLxPacket::BYTES, "a race packet is 548 bytes");
static_assert(offsetof(SLxPacket, nAckEchoAry) == 4 && offsetof(SLxPacket, nAckCntAry) == 20 &&
                  offsetof(SLxPacket, nCntAry) == 36 && offsetof(SLxPacket, nCnt) == 52 &&
                  offsetof(SLxPacket, eState) == 56 && offsetof(SLxPacket, Branch) == 60 &&
                  offsetof(SLxPacket, fBranchOdo) == 92 && offsetof(SLxPacket, eBranchState) == 96 &&
                  offsetof(SLxPacket, Finish) == 100 && offsetof(SLxPacket, TargetAry) == 132 &&
                  offsetof(SLxPacket, Self) == 444,
              "race packet field offsets");

}  // namespace vx
