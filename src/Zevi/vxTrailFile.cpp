/*
 * Converts a recorded trail between its in-memory form and its checksummed file image. Encoding
 * writes the header, regroups the sample bytes into planes, delta-codes them and appends the sum.
 * Decoding goes the other way, but settles sizes first, then the checksum, then the meaning of the
 * values, since each stage relies on the one before it. The two directions must stay mirror
 * images: a change of field order or coding in one needs the same change in the other.
 */
#include "Zevi/vxTrailFile.h"

#include "Zevi/Area/vxStage.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace vx {

namespace {

// Being 64-bit, it keeps size products from overflowing: 50,000,000 samples make 2.4 billion
// bytes, more than an int32_t holds.
constexpr int64_t SAMPLE_BYTES = SSampleInfo091028::BYTES;

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// Reads little-endian words from an image whose size the caller has already checked.
class CReader {
public:
    CReader(uint8_t const* data, std::size_t size) : m_data(data), m_size(size) {}

    // The subtraction is unsigned, so it holds only while m_pos has not passed m_size.
    bool Has(std::size_t bytes) const { return m_size - m_pos >= bytes; }
    std::size_t Pos() const { return m_pos; }

    // Reads without a bounds check. Bytes are combined by shifts, so the result does not depend on
    // the machine's byte order.
    uint32_t U32() {
        uint8_t const* p = m_data + m_pos;
        m_pos += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        uint32_t const bits = U32();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    uint8_t const* Take(std::size_t bytes) {
        uint8_t const* p = m_data + m_pos;
        m_pos += bytes;
        return p;
    }

private:
    uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// reason.
bool Refuse(std::string* error, std::string const& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

std::string Hex(uint32_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

}  // namespace

// The 48 fixed bytes are twelve 4-byte words, the trailing checksum among them. Two areas and
// three samples give 48 + 8 + 144 = 200 bytes.
int64_t TrailFileSize(int64_t areas, int64_t samples) {
    return 48 + 4 * areas + SAMPLE_BYTES * samples;
}

bool TrailAreaIdIsKnown(int32_t id) {
    return Area_FromAreaId(static_cast<EAreaId>(id)) != nullptr;
}

std::vector<uint8_t> EncodeTrailFile(STrailContent const& content) {
    std::size_t const m = content.samples.size();
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(TrailFileSize(int64_t(content.areaIds.size()), int64_t(m))));
    PutU32(out, TRAIL_VERSION);
    PutU32(out, static_cast<uint32_t>(content.areaIds.size()));
    for (int32_t const id : content.areaIds) {
        PutU32(out, static_cast<uint32_t>(id));
    }
    PutU32(out, static_cast<uint32_t>(content.eStage));
    PutU32(out, content.nBranchSeed);
    PutF32(out, content.fRunTime);
    PutF32(out, content.fStartOfs);
    for (int reserved = 0; reserved < 3; ++reserved) {
        PutU32(out, 0);
    }
    PutF32(out, content.fSampleSec);
    PutU32(out, static_cast<uint32_t>(m));

    // Plane j holds byte j of every sample; the planes form one stream in which every byte after
    // the first is stored as its difference to the byte before (equal bytes become zero runs).
    std::size_t const planes = out.size();
    // Growing the vector may move its storage, so the pointer to the planes is taken after this
    // step.
    out.resize(planes + SAMPLE_BYTES * m);
    uint8_t* const plane = out.data() + planes;
    uint8_t record[SAMPLE_BYTES];
    for (std::size_t s = 0; s < m; ++s) {
        content.samples[s].Serialize(record);
        for (std::size_t j = 0; j < SAMPLE_BYTES; ++j) {
            // With 100 samples, byte 2 of sample 5 lands at 2 * 100 + 5 = 205.
            plane[j * m + s] = record[j];
        }
    }
    // Runs from the end so that plane[k - 1] is still the original byte when it is subtracted: 7,
    // 7, 9 becomes 7, 0, 2. Differences wrap modulo 256, byte 0 stays as it is, and an empty
    // stream skips the loop.
    for (std::size_t k = SAMPLE_BYTES * m; k-- > 1;) {
        plane[k] = static_cast<uint8_t>(plane[k] - plane[k - 1]);
    }

    // Covers every byte written so far, header included, and wraps at 32 bits. It has to be taken
    // before the sum itself is appended.
    uint32_t sum = 0;
    for (uint8_t const byte : out) {
        sum += byte;
    }
    PutU32(out, sum);
    return out;
}

bool DecodeTrailFile(uint8_t const* data, std::size_t size, STrailContent* out, std::string* error) {
    CReader in(data, size);
    if (!in.Has(8)) {
        return Refuse(error, "the file is " + std::to_string(size) + " bytes, shorter than a trail header");
    }
    // Decoding fills this local, which is moved to *out only after the last check; that keeps *out
    // intact on every refusal.
    STrailContent trail;
    trail.nVersion = in.U32();
    if (trail.nVersion != TRAIL_VERSION && trail.nVersion != TRAIL_VERSION_091203) {
        return Refuse(error, "unknown trail version " + Hex(trail.nVersion));
    }
    bool const current = trail.nVersion == TRAIL_VERSION;
    // The older layout lacks the start offset and three reserved words, four words or 16 bytes,
    // hence 32.
    int64_t const fixed = current ? 48 : 32;  // bytes besides the area ids and the samples
    int32_t const areas = in.I32();
    // Must come before the resize and the unchecked reads below: it bounds the allocation by the
    // file size and guarantees that the whole fixed header is present.
    if (areas < 0 || fixed + 4 * int64_t(areas) > int64_t(size)) {
        return Refuse(error, "area count " + std::to_string(areas) + " does not fit a file of " +
                                 std::to_string(size) + " bytes");
    }
    trail.areaIds.resize(static_cast<std::size_t>(areas));
    for (int32_t& id : trail.areaIds) {
        id = in.I32();
    }
    trail.eStage = in.I32();
    trail.nBranchSeed = in.U32();
    trail.fRunTime = in.F32();
    if (current) {
        trail.fStartOfs = in.F32();
        // Skips the three reserved words, whatever they hold.
        in.Take(12);
    } else {
        trail.fStartOfs = TRAIL_START_OFS_091203;
    }
    trail.fSampleSec = in.F32();
    int32_t const samples = in.I32();
    int64_t const expected = fixed + 4 * int64_t(areas) + SAMPLE_BYTES * int64_t(samples);
    // The size must match exactly, so trailing bytes are refused too. From here on the sample
    // planes and the checksum are known to lie inside the image.
    if (samples < 0 || expected != int64_t(size)) {
        return Refuse(error, "the file is " + std::to_string(size) + " bytes but its counts (" +
                                 std::to_string(areas) + " areas, " + std::to_string(samples) +
                                 " samples) give " + std::to_string(expected));
    }

    std::size_t const m = static_cast<std::size_t>(samples);
    uint8_t const* const stored = in.Take(SAMPLE_BYTES * m);
    uint32_t sum = 0;
    // Pos() now stands just behind the planes, so the sum covers everything except the checksum
    // word, as in the encoder.
    for (std::size_t k = 0; k < in.Pos(); ++k) {
        sum += data[k];
    }
    uint32_t const checksum = in.U32();
    if (checksum != sum) {
        return Refuse(error, "checksum " + Hex(checksum) + " does not match the content's " + Hex(sum));
    }

    // Playback tracks the course through the area list and interpolates between two samples with
    // the angles in order 4: a trail without them cannot be replayed, so it is not taken.
    if (trail.areaIds.empty()) {
        return Refuse(error, "the area list is empty");
    }
    for (std::size_t i = 0; i < trail.areaIds.size(); ++i) {
        if (!TrailAreaIdIsKnown(trail.areaIds[i])) {
            return Refuse(error, "entry " + std::to_string(i) + " of the area list names unknown area " +
                                     std::to_string(trail.areaIds[i]));
        }
    }
    if (samples < 2) {
        return Refuse(error, "the trail holds " + std::to_string(samples) + " samples, fewer than two");
    }
    // The finite test is needed as well, because a NaN would slip past the comparison with 0.
    if (!std::isfinite(trail.fSampleSec) || trail.fSampleSec <= 0.0f) {
        return Refuse(error, "the sample interval is not a positive number of seconds");
    }

    // Works on a copy because the caller's image is const. The running sum must go forwards, each
    // step using the byte already restored: 7, 0, 2 becomes 7, 7, 9 again.
    std::vector<uint8_t> plane(stored, stored + SAMPLE_BYTES * m);
    for (std::size_t k = 1; k < plane.size(); ++k) {
        plane[k] = static_cast<uint8_t>(plane[k] + plane[k - 1]);
    }
    trail.samples.resize(m);
    uint8_t record[SAMPLE_BYTES];
    for (std::size_t s = 0; s < m; ++s) {
        for (std::size_t j = 0; j < SAMPLE_BYTES; ++j) {
            // Gathers one sample's 48 bytes back from the planes, the inverse of the encoder's
            // transposition.
            record[j] = plane[j * m + s];
        }
        SSampleInfo091028 const sample = SSampleInfo091028::Deserialize(record);
        if (!TrailAreaIdIsKnown(sample.nAreaId)) {
            return Refuse(error, "sample " + std::to_string(s) + " names unknown area " +
                                     std::to_string(sample.nAreaId));
        }
        for (float const value : {sample.Odo, sample.fPX, sample.H, sample.Speed, sample.Boost, sample.Wall,
                                  sample.Hit}) {
            if (!std::isfinite(value)) {
                return Refuse(error, "sample " + std::to_string(s) + " holds a value that is not a finite number");
            }
        }
        // The order is tested per sample because it is stored in every record, not once in the
        // header.
        if (sample.rot.order != geo::CEuler::ZXY) {
            return Refuse(error, "sample " + std::to_string(s) + " has angle order " +
                                     std::to_string(int32_t(sample.rot.order)) + ", not 4");
        }
        trail.samples[s] = sample;
    }
    *out = std::move(trail);
    return true;
}

}  // namespace vx
