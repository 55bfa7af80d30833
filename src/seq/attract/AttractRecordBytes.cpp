/*
 * Turns race output records into file bytes and back. A walk function per record type names its
 * fields in file order, and is instantiated once with a writer and once with a reader that offer
 * the same method names. Both objects keep a running position that starts at zero for each record,
 * so a field's offset is simply the sum of what was walked before it. Changing, adding or
 * reordering a field in a walk therefore moves everything after it in both directions.
 */
#include "seq/attract/AttractRecordBytes.h"

#include <cstring>

namespace nsAttractRecord {

namespace {

// Walks a record's fields in file order; the same walk writes and reads, so the two can never
// disagree about the layout.
class clWriter {
public:
    explicit clWriter(uint8_t* out) : m_out(out) {}
    void u8(uint8_t v) { m_out[m_pos++] = v; }
    void u32(uint32_t v) {
        // Lowest byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<uint8_t>(v >> shift));
    }
    void i32(int32_t const& v) { u32(static_cast<uint32_t>(v)); }
    void f32(float const& v) {
        uint32_t bits = 0;
        // Copies the bit pattern instead of converting the value, so negative zero and
        // not-a-number values keep their bits.
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void byte(uint8_t const& v) { u8(v); }
    template <std::size_t N>
    void bytes(uint8_t const (&v)[N]) {
        for (uint8_t const b : v) u8(b);
    }
    template <std::size_t N>
    void floats(float const (&v)[N]) {
        for (float const& f : v) f32(f);
    }
    void matrix(clMatrix44f const& m) {
        for (int i = 0; i < 16; ++i) f32(m[i]);
    }

private:
    uint8_t* m_out;
    // Not checked against any limit: the caller's buffer must hold the whole record.
    std::size_t m_pos = 0;
};

// Mirrors clWriter method for method but takes its targets by non-const reference; a field kind
// added to one class is needed in the other before a walk can use it.
class clReader {
public:
    explicit clReader(uint8_t const* in) : m_in(in) {}
    uint8_t u8() { return m_in[m_pos++]; }
    uint32_t u32() {
        uint32_t v = 0;
        // Widened before the shift: a plain byte would be promoted to a signed int, and the top
        // byte shifted by 24 could run into the sign bit.
        for (int shift = 0; shift < 32; shift += 8) v |= static_cast<uint32_t>(u8()) << shift;
        return v;
    }
    void i32(int32_t& v) { v = static_cast<int32_t>(u32()); }
    void f32(float& v) {
        uint32_t const bits = u32();
        std::memcpy(&v, &bits, sizeof v);
    }
    void byte(uint8_t& v) { v = u8(); }
    template <std::size_t N>
    void bytes(uint8_t (&v)[N]) {
        for (uint8_t& b : v) b = u8();
    }
    template <std::size_t N>
    void floats(float (&v)[N]) {
        for (float& f : v) f32(f);
    }
    void matrix(clMatrix44f& m) {
        for (int i = 0; i < 16; ++i) f32(m[i]);
    }

private:
    uint8_t const* m_in;
    std::size_t m_pos = 0;
};

// R is deduced as a const record when writing and a mutable one when reading, which lets one body
// serve both. Padding is walked like any other field, because skipping it would shift the fields
// behind it and lose its bytes.
template <typename Io, typename R>
void WalkDisp(Io& io, R& r) {
    io.byte(r.bVisible);
    io.bytes(r.nPad0);
    io.matrix(r.mBody);
    for (auto& m : r.mWheel) io.matrix(m);
    io.byte(r.bBrakeLamp);
    io.byte(r.bLamp2);
    io.byte(r.bHeadLight);
    io.byte(r.nPad1);
    for (auto& m : r.mWheelDraw) io.matrix(m);
    io.floats(r.fWheelSpin);
}

// The spare arrays hold their place between the named values; leaving one out would pull every
// later field forward.
template <typename Io, typename R>
void WalkEffect(Io& io, R& r) {
    for (auto& point : r.vContact) io.floats(point);
    io.floats(r.vVelocity);
    io.byte(r.bFlag);
    io.bytes(r.nPad0);
    io.floats(r.fSmoke);
    io.floats(r.fSpare0);
    io.floats(r.fNitro);
    io.floats(r.fSpare1);
    io.floats(r.fRearMark);
    io.floats(r.fSpare2);
    io.floats(r.fRearSpeed);
    io.floats(r.fSpare3);
    io.floats(r.fRearSpeed2);
    io.f32(r.fSparkWall);
    io.floats(r.vSparkWallPos);
    io.floats(r.vSparkWallVel);
    io.f32(r.fSparkCar);
    io.floats(r.vSparkCarPos);
    io.floats(r.vSparkCarVel);
    io.byte(r.bAfterFire);
    io.byte(r.bAid);
    io.byte(r.bNitro);
    io.byte(r.nPad1);
    io.f32(r.fVapor);
    io.f32(r.fStartAid);
}

// The whole outline array travels whatever nOutline says, which keeps the record's size fixed.
template <typename Io, typename R>
void WalkHit(Io& io, R& r) {
    for (auto& point : r.vOutline) io.floats(point);
    io.i32(r.nOutline);
    io.floats(r.vMotion);
}

template <typename Io, typename R>
void WalkCamera(Io& io, R& r) {
    io.floats(r.mView);
    io.f32(r.fFov);
    io.f32(r.fDistance);
    io.floats(r.fNitroBlur);
    io.floats(r.fSpare);
}

template <typename Io, typename R>
void WalkPlayState(Io& io, R& r) {
    io.i32(r.eState);
    io.byte(r.bFlag0);
    io.byte(r.bFlag1);
    io.bytes(r.nPad);
}

// Array lengths are taken from the record's declaration, so the per-entry flags and distances need
// no count here.
template <typename Io, typename R>
void WalkPlay(Io& io, R& r) {
    io.f32(r.fCountDown);
    io.f32(r.fRestTime);
    io.f32(r.fRaceTime);
    io.f32(r.fGoalDistance);
    io.i32(r.nOwnPcb);
    io.bytes(r.bValid);
    io.byte(r.nPad0);
    io.floats(r.fDistance);
    io.f32(r.fRetireTime);
    io.byte(r.bReverse);
    io.bytes(r.nPad1);
}

// From eView on, the fields take 32 bytes: seven of four bytes and four single ones. bValid and
// its padding fill the first 4 of the 36.
template <typename Io, typename R>
void WalkMeter(Io& io, R& r) {
    io.byte(r.bValid);
    io.bytes(r.nPad0);
    io.i32(r.eView);
    io.f32(r.fKmh);
    io.f32(r.fMph);
    io.f32(r.fRev);
    io.f32(r.fTurbo);
    io.i32(r.nGear);
    io.byte(r.bRevLamp);
    io.byte(r.bNitroOn);
    io.byte(r.bNitroReady);
    io.byte(r.nPad1);
    io.i32(r.nNitroLeft);
}

template <typename Io, typename R>
void WalkSign(Io& io, R& r) {
    io.i32(r.eView);
    io.i32(r.nSign);
}

template <typename Io, typename R>
void WalkRival(Io& io, R& r) {
    io.i32(r.nAhead);
    io.i32(r.nOwnPcb);
    io.bytes(r.bValid);
    io.byte(r.nPad);
    io.floats(r.fGap);
}

// The enum-typed fields travel as their i32 values.
static_assert(sizeof(EPlayView) == 4, "view is an i32 in the files");

}  // namespace

// Each use defines the Write and Read pair declared in the header around one walk, so a record
// type cannot get a writer and a reader with different walks.
#define ATTRACT_RECORD_IO(Type, Walk)                 \
    void Write(Type const& record, uint8_t* out) {    \
        clWriter io(out);                             \
        Walk(io, record);                             \
    }                                                 \
    void Read(uint8_t const* in, Type* record) {      \
        clReader io(in);                              \
        Walk(io, *record);                            \
    }

ATTRACT_RECORD_IO(SInfoCarDisp, WalkDisp)
ATTRACT_RECORD_IO(SInfoCarEffect, WalkEffect)
ATTRACT_RECORD_IO(SInfoCarHit, WalkHit)
ATTRACT_RECORD_IO(SInfoCarCamera, WalkCamera)
ATTRACT_RECORD_IO(SPlayState, WalkPlayState)
ATTRACT_RECORD_IO(S2DInfoPlay, WalkPlay)
ATTRACT_RECORD_IO(S2DInfoMeter, WalkMeter)
ATTRACT_RECORD_IO(S2DInfoSign, WalkSign)
ATTRACT_RECORD_IO(S2DInfoRival, WalkRival)

#undef ATTRACT_RECORD_IO

void Write(clMatrix44f const& record, uint8_t* out) {
    // Written out by hand because a matrix is walked by a member of the io classes, not by a walk
    // function the macro could name.
    clWriter io(out);
    io.matrix(record);
}

void Read(uint8_t const* in, clMatrix44f* record) {
    clReader io(in);
    io.matrix(*record);
}

}  // namespace nsAttractRecord
