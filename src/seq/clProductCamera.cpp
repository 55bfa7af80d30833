/*
 * Loads a camera path from a file, checks it and fits it to the application's frame rate. Init
 * reads the bytes, Decode turns them into records or a reason for refusal, and Resample
 * interpolates them when the rate is not 60. The results are stored only after decoding succeeds,
 * so a failed load leaves an empty path and an error text. GetKey then serves single records with
 * the index clamped to the path.
 */
#include "seq/clProductCamera.h"

#include "system/clAppSystem.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

static_assert(sizeof(float) == 4, "the path's values are 32-bit floats");

uint32_t ReadU32(uint8_t const* p) {
    // Assembling the value byte by byte keeps the file little-endian whatever the host's byte
    // order, and needs no alignment of p.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(uint8_t const* p) {
    uint32_t const bits = ReadU32(p);
    float value = 0.0f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A path that reaches infinity or NaN would put the camera nowhere and poison the view matrix.
bool IsFinite(clProductCamera::stCamData const& record) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(record.eye[i]) || !std::isfinite(record.target[i])) return false;
    }
    return std::isfinite(record.roll);
}

// Files are small (a few hundred records); anything larger than this is not a camera path.
constexpr std::size_t MAX_FILE_SIZE = 4u << 20;

}  // namespace

bool clProductCamera::Decode(uint8_t const* data, std::size_t size, std::vector<stCamData>* records,
                             std::string* error, std::size_t* extra) {
    records->clear();
    if (extra != nullptr) *extra = 0;
    // Checked before any byte is read, so an empty file, whose data pointer may be null, is
    // refused here.
    if (size < HEADER_SIZE) {
        *error = "shorter than its record count";
        return false;
    }
    int32_t const count = static_cast<int32_t>(ReadU32(data));
    if (count < 0) {
        *error = "negative record count";
        return false;
    }
    // Dividing the size avoids multiplying an unchecked count, which could overflow. A 60-byte
    // file has room for (60 - 4) / 28 = 2 records, so a count of 3 is refused.
    std::size_t const available = (size - HEADER_SIZE) / RECORD_SIZE;
    if (static_cast<std::size_t>(count) > available) {
        *error = "the file holds fewer records than its count";
        return false;
    }
    records->reserve(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        uint8_t const* const p = data + HEADER_SIZE + RECORD_SIZE * static_cast<std::size_t>(k);
        stCamData record;
        for (int i = 0; i < 3; ++i) {
            record.eye[i] = ReadF32(p + 4 * i);
            record.target[i] = ReadF32(p + 12 + 4 * i);
        }
        record.roll = ReadF32(p + 24);
        if (!IsFinite(record)) {
            // One bad value refuses the whole path; the records decoded so far are dropped so that
            // the caller gets none of them.
            records->clear();
            *error = "record " + std::to_string(k) + " holds a value that is not a finite number";
            return false;
        }
        records->push_back(record);
    }
    if (extra != nullptr) *extra = size - HEADER_SIZE - RECORD_SIZE * static_cast<std::size_t>(count);
    return true;
}

std::vector<clProductCamera::stCamData> clProductCamera::Resample(std::vector<stCamData> const& records, float step) {
    std::vector<stCamData> out;
    // Written as a negation so that NaN is refused along with zero and negative steps, which would
    // never reach the end.
    if (!(step > 0.0f)) return out;
    std::size_t const count = records.size();
    // Stops while a following record still exists to blend with. Five records at step 2 give only
    // t = 2, because t = 4 has no successor; three records at step 0.5 give t = 0.5, 1 and 1.5.
    for (float t = step; static_cast<std::size_t>(t) + 1 < count; t += step) {
        std::size_t const i = static_cast<std::size_t>(t);
        // The fraction weights the later record: t = 1.5 lies halfway between records 1 and 2.
        float const f = t - static_cast<float>(i);
        stCamData const& a = records[i];
        stCamData const& b = records[i + 1];
        stCamData mixed;
        for (int k = 0; k < 3; ++k) {
            mixed.eye[k] = a.eye[k] + (b.eye[k] - a.eye[k]) * f;
            mixed.target[k] = a.target[k] + (b.target[k] - a.target[k]) * f;
        }
        mixed.roll = a.roll + (b.roll - a.roll) * f;
        out.push_back(mixed);
    }
    return out;
}

void clProductCamera::Init(char const* path) {
    // Everything is reset first, so each early return below leaves an empty path even when the
    // object held one before.
    m_count = 0;
    m_file_count = 0;
    m_records.clear();
    m_error.clear();
    char name[256];
    // Names longer than 255 characters are cut, and the cut name is the one opened and reported.
    std::snprintf(name, sizeof(name), "%s", path != nullptr ? path : "");
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        m_error = std::string("cannot open ") + name;
        return;
    }
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    std::streamoff const size = in.tellg();
    // The size is tested before the buffer is allocated; a failed tellg gives -1 and is refused
    // here too.
    if (size < 0 || static_cast<std::size_t>(size) > MAX_FILE_SIZE) {
        m_error = std::string(name) + ": not a camera path";
        return;
    }
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file skips the read and is left for Decode to refuse as too short.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        m_error = std::string("cannot read ") + name;
        return;
    }
    std::vector<stCamData> records;
    std::size_t extra = 0;
    if (!Decode(bytes.data(), bytes.size(), &records, &m_error, &extra)) {
        m_error = std::string(name) + ": " + m_error;
        return;
    }
    if (extra > 0) {
        // A data file padded to a block keeps its camera; the count says where the path ends.
        std::printf("[CAMERA] %s: %zu bytes after the last record are not read\n", name, extra);
    }
    // Taken before resampling, so it keeps the length at 60 frames per second.
    m_file_count = static_cast<int32_t>(records.size());
    clAppSystem const* const app = clAppSystem::getInstance();
    // At 60 frames per second, or with no application object, the records are used unchanged.
    if (app == nullptr || app->getFrameRate() == 60) {
        m_records = std::move(records);
    } else {
        m_records = Resample(records, app->getFramePer());
    }
    // Users index the path with the count: after resampling it is the number of records held,
    // never the file's, which would reach past the shorter path.
    m_count = static_cast<int32_t>(m_records.size());
}

clProductCamera::stCamData clProductCamera::GetKey(int i) const {
    if (m_records.empty()) return stCamData();
    std::size_t const last = m_records.size() - 1;
    // The sign is tested before the cast, since a negative index would become a huge unsigned one
    // and select the last record instead of the first.
    std::size_t const at = i < 0 ? 0 : static_cast<std::size_t>(i) > last ? last : static_cast<std::size_t>(i);
    return m_records[at];
}
