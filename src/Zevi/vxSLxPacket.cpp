/*
 * Turns a race packet into its fixed byte image and back, and checks the image with a sum. A
 * cursor walks the fields in struct order, while the car records are placed by the struct's own
 * offsets, which works because the header asserts that struct and image share one layout.
 * Serialize writes nSum as it stands, so it must be set from GetSum after the last change to other
 * fields. Deserialize fills a local packet and copies it out only when the tests have passed.
 */
#include "Zevi/vxSLxPacket.h"

#include "Wraps/vxCSE.h"
#include "Zevi/vxCBranch.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace vx {

namespace {

// Little-endian writer and reader over a fixed image; the callers keep every offset inside it.
class CImageOut {
public:
    explicit CImageOut(uint8_t* at) : m_at(at) {}

    void U16(uint16_t value) {
        m_at[0] = static_cast<uint8_t>(value);
        m_at[1] = static_cast<uint8_t>(value >> 8);
        m_at += 2;
    }
    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            m_at[i] = static_cast<uint8_t>(value >> (8 * i));
        }
        m_at += 4;
    }
    void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    // Copies the bit pattern rather than converting the value: 1.0 goes out as 0x3F800000, not as
    // 1.
    void F32(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    void Vec(geo::CVector3 const& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Zero(int bytes) {
        std::memset(m_at, 0, static_cast<std::size_t>(bytes));
        m_at += bytes;
    }

private:
    uint8_t* m_at;
};

// Each read moves the cursor by its own size, so reads must follow the order of the writes
// exactly. The finite flag covers only the floats read through this one object and, once false,
// stays false.
class CImageIn {
public:
    explicit CImageIn(uint8_t const* at) : m_at(at) {}

    uint16_t U16() {
        uint16_t const v = static_cast<uint16_t>(m_at[0] | (m_at[1] << 8));
        m_at += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(m_at[i]) << (8 * i);
        }
        m_at += 4;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Notes a value that is not a finite number.
    float F32() {
        uint32_t const bits = U32();
        float v = 0.0f;
        std::memcpy(&v, &bits, sizeof v);
        m_bFinite = m_bFinite && std::isfinite(v);
        return v;
    }
    geo::CVector3 Vec() {
        float const x = F32();
        float const y = F32();
        float const z = F32();
        return geo::CVector3(x, y, z);
    }
    void Skip(int bytes) { m_at += bytes; }
    bool AllFinite() const { return m_bFinite; }

private:
    uint8_t const* m_at;
    bool m_bFinite = true;
};

// The odometers go out as a block before the lateral positions, not in pairs; ReadBranch depends
// on the same order.
void WriteBranch(CImageOut& out, SLxPacketBranch const& b) {
    for (float v : b.fOdoAry) out.F32(v);
    for (float v : b.fLatAry) out.F32(v);
}

void ReadBranch(CImageIn& in, SLxPacketBranch* b) {
    for (float& v : b->fOdoAry) v = in.F32();
    for (float& v : b->fLatAry) v = in.F32();
}

}  // namespace

void SLxPacketRival::Serialize(uint8_t out[BYTES]) const {
    CImageOut w(out);
    for (geo::CAngle a : Euler.a) w.I16(a.Units());
    // Three 16-bit angles end at byte 6; two more bytes bring the order to offset 8, as in the
    // struct. Fixed zeros make equal packets give equal sums.
    w.Zero(2);
    w.I32(Euler.order);
    w.I16(aSteer.Units());
    // Moves the cursor from 14 to 16, where the position starts.
    w.Zero(2);
    w.Vec(vPos);
    w.I16(aSpinF.Units());
    w.I16(aSpinR.Units());
    for (float s : fStrokeAry) w.F32(s);
    w.F32(fOdo);
    w.F32(fOdoSpeed);
    w.F32(fOdoMax);
    w.F32(fLat);
    w.F32(fSePitch);
    w.U16(Flags.nWord);
    w.U16(Flags2.nWord);
    w.Vec(vVel);
    w.Vec(vAcc);
    w.F32(fHeight);
    w.I32(nAreaId);
}

bool SLxPacketRival::Deserialize(uint8_t const in[BYTES]) {
    CImageIn r(in);
    for (geo::CAngle& a : Euler.a) a = geo::CAngle(r.I16());
    r.Skip(2);
    int32_t const order = r.I32();
    bool const orderKnown = order >= geo::CEuler::XYZ && order <= geo::CEuler::ZYX;
    // A matrix is built from the angles in their order: an unknown order is never handed on.
    Euler.order = orderKnown ? static_cast<geo::CEuler::Eorder>(order) : geo::CEuler::ZXY;
    aSteer = geo::CAngle(r.I16());
    r.Skip(2);
    vPos = r.Vec();
    aSpinF = geo::CAngle(r.I16());
    aSpinR = geo::CAngle(r.I16());
    for (float& s : fStrokeAry) s = r.F32();
    fOdo = r.F32();
    fOdoSpeed = r.F32();
    fOdoMax = r.F32();
    fLat = r.F32();
    fSePitch = r.F32();
    Flags.nWord = r.U16();
    Flags2.nWord = r.U16();
    vVel = r.Vec();
    vAcc = r.Vec();
    fHeight = r.F32();
    nAreaId = r.I32();
    // An unknown order has already been replaced in the field, so the remembered test reports it.
    return orderKnown && r.AllFinite();
}

void SLxPacketFinish::Print() const {
    for (int slot = 0; slot < GRID_SLOTS; ++slot) {
        MesPrint("  goal[%d] %f\n", slot, static_cast<double>(fGoalTimeAry[slot]));
    }
}

// Byte 0x01 adds 1 and 0xFF subtracts 1. The sum is kept unsigned so that wrapping is well
// defined, and bytes 0 to 3 are left out because they hold the sum itself.
int32_t SLxPacket::SumOfImage(uint8_t const in[BYTES]) {
    uint32_t sum = SUM_SEED;
    for (int i = SUM_FROM; i < BYTES; ++i) {
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(in[i])));
    }
    return static_cast<int32_t>(sum);
}

// The stored nSum goes into the image but is not summed, so the result does not depend on its
// current value.
int32_t SLxPacket::GetSum() const {
    uint8_t image[BYTES];
    Serialize(image);
    return SumOfImage(image);
}

void SLxPacket::ZeroClear() {
    // Clearing with memset is valid only for plain data; a member with its own copy constructor
    // would stop the build here.
    static_assert(std::is_trivially_copyable<SLxPacket>::value, "the packet is plain data");
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void SLxPacket::Serialize(uint8_t out[BYTES]) const {
    CImageOut w(out);
    w.I32(nSum);
    for (uint32_t v : nAckEchoAry) w.U32(v);
    for (uint32_t v : nAckCntAry) w.U32(v);
    for (int32_t v : nCntAry) w.I32(v);
    w.I32(nCnt);
    w.I32(eState);
    WriteBranch(w, Branch);
    w.F32(fBranchOdo);
    w.I32(eBranchState);
    for (float t : Finish.fGoalTimeAry) w.F32(t);
    for (int i = 0; i < TARGETS; ++i) {
        // The cars start at 132, 236 and 340, and the last one ends at 444, where Self begins.
        TargetAry[i].Serialize(out + offsetof(SLxPacket, TargetAry) + i * SLxPacketRival::BYTES);
    }
    Self.Serialize(out + offsetof(SLxPacket, Self));
}

char const* SLxPacket::Deserialize(uint8_t const* in, std::size_t size, SLxPacket* out) {
    // The cursor tests no bounds, so the length must be checked before the first read. A longer
    // buffer is accepted and only its first 548 bytes are used.
    if (in == nullptr || size < static_cast<std::size_t>(BYTES)) {
        return "shorter than a race packet";
    }
    SLxPacket p;
    CImageIn r(in);
    p.nSum = r.I32();
    if (p.nSum != SumOfImage(in)) {
        return "checksum mismatch";
    }
    for (uint32_t& v : p.nAckEchoAry) v = r.U32();
    for (uint32_t& v : p.nAckCntAry) v = r.U32();
    for (int32_t& v : p.nCntAry) v = r.I32();
    p.nCnt = r.I32();
    p.eState = r.I32();
    ReadBranch(r, &p.Branch);
    p.fBranchOdo = r.F32();
    p.eBranchState = r.I32();
    for (float& t : p.Finish.fGoalTimeAry) t = r.F32();
    bool carsValid = true;
    for (int i = 0; i < TARGETS; ++i) {
        // The call stands left of the && so that each record is still read after an earlier one
        // failed.
        carsValid = p.TargetAry[i].Deserialize(in + offsetof(SLxPacket, TargetAry) + i * SLxPacketRival::BYTES) &&
                    carsValid;
    }
    carsValid = p.Self.Deserialize(in + offsetof(SLxPacket, Self)) && carsValid;
    // The state arrives as a plain integer; 0 to 10 pass, and 11 is refused because TERMINAL only
    // marks the end of the list.
    if (p.eState < EPlayState_NONE || p.eState >= EPlayState_TERMINAL) {
        return "race state out of range";
    }
    if (p.eBranchState < EBranchState_NONE || p.eBranchState > EBranchState_WaitAll) {
        return "branch state out of range";
    }
    // This reader saw only the branch values and goal times; the car records use readers of their
    // own and report through carsValid.
    if (!r.AllFinite() || !carsValid) {
        return "a car record or time that no cabinet writes";
    }
    *out = p;
    return nullptr;
}

}  // namespace vx
