#pragma once

#include "game/car_interface/carSeqStatus.h"

#include <cstddef>
#include <cstdint>

// The race engine's per-frame output records as the attract demo files hold them: each record is
// its fields in declaration order, little-endian, with the padding bytes kept as they are, so
// that a record written and read back is the same record. Readers and writers handle exactly the
// record's size of bytes.
namespace nsAttractRecord {

constexpr std::size_t DISP_BYTES = 600;
constexpr std::size_t EFFECT_BYTES = 212;
constexpr std::size_t HIT_BYTES = 112;
constexpr std::size_t CAMERA_BYTES = 92;
constexpr std::size_t PLAY_STATE_BYTES = 8;
constexpr std::size_t PLAY_BYTES = 84;
constexpr std::size_t METER_BYTES = 36;
constexpr std::size_t SIGN_BYTES = 8;
constexpr std::size_t RIVAL_BYTES = 64;
constexpr std::size_t MATRIX_BYTES = 64;

static_assert(sizeof(SInfoCarDisp) == DISP_BYTES, "file record size");
static_assert(sizeof(SInfoCarEffect) == EFFECT_BYTES, "file record size");
static_assert(sizeof(SInfoCarHit) == HIT_BYTES, "file record size");
static_assert(sizeof(SInfoCarCamera) == CAMERA_BYTES, "file record size");
static_assert(sizeof(SPlayState) == PLAY_STATE_BYTES, "file record size");
static_assert(sizeof(S2DInfoPlay) == PLAY_BYTES, "file record size");
static_assert(sizeof(S2DInfoMeter) == METER_BYTES, "file record size");
static_assert(sizeof(S2DInfoSign) == SIGN_BYTES, "file record size");
static_assert(sizeof(S2DInfoRival) == RIVAL_BYTES, "file record size");
static_assert(sizeof(clMatrix44f) == MATRIX_BYTES, "file record size");

// Each Write fills exactly the record's size of bytes at out; each Read takes exactly that many
// from in.
void Write(SInfoCarDisp const& record, uint8_t* out);
void Write(SInfoCarEffect const& record, uint8_t* out);
void Write(SInfoCarHit const& record, uint8_t* out);
void Write(SInfoCarCamera const& record, uint8_t* out);
void Write(SPlayState const& record, uint8_t* out);
void Write(S2DInfoPlay const& record, uint8_t* out);
void Write(S2DInfoMeter const& record, uint8_t* out);
void Write(S2DInfoSign const& record, uint8_t* out);
void Write(S2DInfoRival const& record, uint8_t* out);
void Write(clMatrix44f const& record, uint8_t* out);

void Read(uint8_t const* in, SInfoCarDisp* record);
void Read(uint8_t const* in, SInfoCarEffect* record);
void Read(uint8_t const* in, SInfoCarHit* record);
void Read(uint8_t const* in, SInfoCarCamera* record);
void Read(uint8_t const* in, SPlayState* record);
void Read(uint8_t const* in, S2DInfoPlay* record);
void Read(uint8_t const* in, S2DInfoMeter* record);
void Read(uint8_t const* in, S2DInfoSign* record);
void Read(uint8_t const* in, S2DInfoRival* record);
void Read(uint8_t const* in, clMatrix44f* record);

// Reads a record of which only the first `available` bytes are at hand: the rest of the record
// keeps what *record held before (its bytes as written). Reads the whole record when
// `available` covers it.
// (Every record's size equals its file size, asserted above.)
template <typename Record>
void ReadPartly(uint8_t const* in, std::size_t available, Record* record) {
    if (available >= sizeof(Record)) {
        Read(in, record);
        return;
    }
    uint8_t image[sizeof(Record)];
    Write(*record, image);
    for (std::size_t i = 0; i < sizeof(Record) && i < available; ++i) image[i] = in[i];
    Read(image, record);
}

}  // namespace nsAttractRecord
