/*
 * Reads back the saved files under a run directory and turns them into plain records. Each file
 * exists twice, under save0 and save1; ReadFile checks the checksums around each copy, requires
 * equal bodies and hands on the body alone. The Parse functions then read fields at fixed offsets
 * through clBytes, while trails are unpacked by Gunzip and photos are passed on as they are.
 * Reading stops with false at the first problem, and the reader keeps the reason in m_error.
 */
#include "support/SavedStoreReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace nsSavedStore {

namespace {

// A bounds-checked little-endian view of a record body whose size the caller has checked.
class clBytes {
public:
    // Keeps a reference, so body must outlive the view.
    explicit clBytes(std::string const& body) : m_body(body) {}
    // The unsigned cast keeps bytes from 0x80 up from sign-extending into the wider values built
    // from this; at() throws on an offset past the end.
    std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(m_body.at(at)); }
    std::int8_t I8(std::size_t at) const { return static_cast<std::int8_t>(U8(at)); }
    bool Bool(std::size_t at) const { return U8(at) != 0; }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8); }
    std::uint32_t U32(std::size_t at) const {
        // Each half is widened before the shift, so a set top bit does not overflow a signed int.
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    std::int64_t I64(std::size_t at) const {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(U32(at)) | static_cast<std::uint64_t>(U32(at + 4)) << 32);
    }
    float F32(std::size_t at) const {
        std::uint32_t const bits = U32(at);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    stIdImage Id(std::size_t at) const { return {static_cast<std::int32_t>(U32(at)), U32(at + 4), U32(at + 8)}; }
    // A stored history: car, filler, count, continued, filler, date (16 bytes, the second half unused).
    stHistoryImage History(std::size_t at) const { return {I8(at), U16(at + 2), Bool(at + 4), I64(at + 8)}; }
    stCustomImage Custom(std::size_t at) const { return {U32(at), U32(at + 4), U8(at + 8)}; }
    stTrailImage Trail(std::size_t at) const { return {I8(at), Bool(at + 1), F32(at + 4)}; }
    // Entries lie 36 bytes apart, and the last 8 are not read.
    stMateImage Mate(std::size_t at) const { return {U32(at), Id(at + 4), U8(at + 16), I64(at + 20)}; }

private:
    std::string const& m_body;
};

bool Refuse(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
}

// The size comes first because the reads after it would throw on a body too short for them.
bool CheckHeader(std::string const& body, std::size_t size, std::int32_t type, std::string* error) {
    if (body.size() != size) {
        return Refuse(error, "a body of " + std::to_string(body.size()) + " bytes, not " + std::to_string(size));
    }
    clBytes const bytes(body);
    if (bytes.U8(0) != 0) return Refuse(error, "record version " + std::to_string(bytes.U8(0)) + ", not 0");
    if (bytes.Id(4).type != type) {
        return Refuse(error, "id type " + std::to_string(bytes.Id(4).type) + ", not " + std::to_string(type));
    }
    return true;
}

bool ReadWholeFile(std::filesystem::path const& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Type 1 with pcbid 5 and serial 42 gives "PPL-5-000042". The padding is a minimum, so a serial of
// seven digits is kept whole; types outside 1 to 5 are named INVALID.
std::string stIdImage::Stem() const {
    static char const* const NAMES[] = {"INV", "PPL", "NPL", "DEF", "LST", "DMY"};
    char const* const name = type >= 1 && type <= 5 ? NAMES[type] : "INVALID";
    char text[64];
    std::snprintf(text, sizeof text, "%s-%u-%06u", name, pcbid, serial);
    return text;
}

// The first value outside 0 to 9 ends the text: 1, 2, 3, 4, -1, 7 gives "1234".
std::string stPinPlayerImage::PinText() const {
    std::string text;
    for (std::int8_t const digit : pin) {
        if (digit < 0 || digit > 9) break;
        text += static_cast<char>('0' + digit);
    }
    return text;
}

// The fields lie end to end from bit 0 and fill 27 bits; the top five are ignored. For 0x95 the
// first three are 5 (bits 0 to 3), 1 (bits 4 to 6) and 1 (bits 7 to 9).
stPartsImage UnpackParts(std::uint32_t dress) {
    auto const field = [dress](unsigned shift, unsigned width) { return (dress >> shift) & ((1u << width) - 1u); };
    return {field(0, 4), field(4, 3), field(7, 3), field(10, 3), field(13, 4), field(17, 5), field(22, 5)};
}

// Fills a local record and copies it at the end, so a refused body leaves out untouched.
bool ParsePinPlayer(std::string const& body, stPinPlayerImage* out, std::string* error) {
    if (!CheckHeader(body, stPinPlayerImage::SIZE, ID_PPL, error)) return false;
    clBytes const b(body);
    stPinPlayerImage r;
    r.version = b.U8(0);
    r.id = b.Id(4);
    for (std::size_t i = 0; i < r.pin.size(); ++i) r.pin[i] = b.I8(16 + i);
    r.history = b.History(28);
    r.photoActive = b.Bool(52);
    r.photoMake = b.Bool(53);
    // The offsets leave room for 8 customs (56 + 8 * 12 = 152), 4 trails (152 + 4 * 8 = 184), 64
    // course mates (184 + 64 * 36 = 2488) and 100 mates (2488 + 100 * 12 = 3688).
    for (std::size_t i = 0; i < r.custom.size(); ++i) r.custom[i] = b.Custom(56 + i * 12);
    for (std::size_t i = 0; i < r.trail.size(); ++i) r.trail[i] = b.Trail(152 + i * 8);
    for (std::size_t i = 0; i < r.courseMates.size(); ++i) r.courseMates[i] = b.Mate(184 + i * 36);
    for (std::size_t i = 0; i < r.mates.size(); ++i) r.mates[i] = b.Id(2488 + i * 12);
    r.lifeTime = b.U8(3688);
    r.dummy = b.Id(3692);
    *out = r;
    return true;
}

bool ParseNonPinPlayer(std::string const& body, stNonPinPlayerImage* out, std::string* error) {
    if (!CheckHeader(body, stNonPinPlayerImage::SIZE, ID_NPL, error)) return false;
    clBytes const b(body);
    stNonPinPlayerImage r;
    r.version = b.U8(0);
    r.id = b.Id(4);
    r.pcb = b.I8(16);
    r.history = b.History(20);
    r.photoActive = b.Bool(44);
    r.photoMake = b.Bool(45);
    r.custom = b.Custom(48);
    r.trail = b.Trail(60);
    r.lifeTime = b.U8(68);
    *out = r;
    return true;
}

// This record starts with the id, with no version byte before it, so CheckHeader does not fit and
// the size is the one check.
bool ParseLastPlay(std::string const& body, stLastPlayImage* out, std::string* error) {
    if (body.size() != stLastPlayImage::SIZE) {
        return Refuse(error, "a body of " + std::to_string(body.size()) + " bytes, not 32");
    }
    clBytes const b(body);
    *out = {b.Id(0), b.Bool(12), b.I8(13), b.I64(16)};
    return true;
}

// A one-byte body 0x01 gives 0xC0C1, and an empty body gives 0.
std::uint16_t FrameChecksum(std::string const& body) {
    // Reflected polynomial 0x8005, initial value 0, no final XOR.
    std::uint16_t crc = 0;
    for (char const c : body) {
        crc = static_cast<std::uint16_t>(crc ^ static_cast<std::uint8_t>(c));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1);
        }
    }
    return crc;
}

// The sum stands low byte first before and after the body, adding 4 bytes: the body 01 becomes C1
// C0 01 C1 C0.
std::string FrameCopy(std::string const& body) {
    std::uint16_t const crc = FrameChecksum(body);
    std::string const sum{static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};
    return sum + body + sum;
}

// Framing the inner bytes again and comparing the whole file checks both sums at once. Below 4
// bytes there is no room for them, and exactly 4 is an empty body, accepted when all four are
// zero.
bool UnframeCopy(std::string const& file, std::string* body) {
    if (file.size() < 4) return false;
    std::string inner = file.substr(2, file.size() - 4);
    std::string const expected = FrameCopy(inner);
    if (expected != file) return false;
    *body = std::move(inner);
    return true;
}

// Courses count from 1, so 3 gives San Francisco; other numbers give an empty name.
std::string CourseName(int course) {
    static char const* const NAMES[] = {"Chicago", "London", "San Francisco", "New York"};
    return course >= 1 && course <= 4 ? NAMES[course - 1] : std::string();
}

// The name carries no course, so a pin player has one file, while a non-pin player has one per
// course.
std::string PinPlayerPath(stIdImage const& id) { return "ghost/player/pinplayer/" + id.Stem() + ".gst"; }
std::string NonPinPlayerPath(stIdImage const& id, int course) {
    return "ghost/player/nonpinplayer/" + id.Stem() + "_" + CourseName(course) + ".gst";
}
std::string LastPlayPath(int course) { return "ghost/player/last/LST-0-000000_" + CourseName(course) + ".gst"; }
std::string TrailPath(stIdImage const& id, int course) {
    return "ghost/trail/" + id.Stem() + "_" + CourseName(course) + ".bin";
}
// The course matters for ids of type ID_NPL alone; other types have one photo path whatever course
// is passed.
std::string PhotoPath(stIdImage const& id, int course) {
    if (id.type == ID_NPL) return "ghost/camera/" + id.Stem() + "_" + CourseName(course) + "_Camera.bin";
    return "ghost/camera/" + id.Stem() + "_Camera.bin";
}

bool Gunzip(std::string const& packed, std::string* plain) {
    z_stream stream{};
    // 16 + 15: a gzip wrapper around a deflate stream with the largest window.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string result;
    int status = Z_OK;
    char chunk[16384];
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        result.append(chunk, sizeof chunk - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    // Input left after the stream's end counts as failure, as does a stream cut short; plain is
    // then not written.
    bool const whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (whole) *plain = std::move(result);
    return whole;
}

clSavedStoreReader::clSavedStoreReader(std::string runDirectory) : m_root(std::move(runDirectory)) {}

bool clSavedStoreReader::Fail(std::string reason) {
    m_error = std::move(reason);
    return false;
}

bool clSavedStoreReader::ReadFile(std::string const& name, std::string* body) {
    std::string bodies[2];
    for (int tree = 0; tree < 2; ++tree) {
        std::filesystem::path const path = std::filesystem::path(m_root) / ("save" + std::to_string(tree)) / name;
        std::string file;
        if (!ReadWholeFile(path, &file)) return Fail(path.string() + ": missing");
        if (!UnframeCopy(file, &bodies[tree])) return Fail(path.string() + ": its checksums do not match its body");
    }
    // Both copies can have valid sums and still differ, for example when just one was rewritten.
    if (bodies[0] != bodies[1]) return Fail(name + ": the copies of save0 and save1 differ");
    *body = std::move(bodies[0]);
    return true;
}

// Names are relative to the tree, so they compare across trees and go straight into ReadFile. A
// directory that cannot be opened counts as empty.
bool clSavedStoreReader::ListFiles(std::string const& directory, std::vector<std::string>* names) {
    std::vector<std::string> lists[2];
    for (int tree = 0; tree < 2; ++tree) {
        std::filesystem::path const path = std::filesystem::path(m_root) / ("save" + std::to_string(tree)) / directory;
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(path, error)) {
            std::string const name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path().extension() != ".tmp") lists[tree].push_back(directory + "/" + name);
        }
        std::sort(lists[tree].begin(), lists[tree].end());
    }
    if (lists[0] != lists[1]) {
        std::string text = directory + ": the trees hold different files:";
        for (int tree = 0; tree < 2; ++tree) {
            text += "\n  save" + std::to_string(tree) + ":";
            for (std::string const& name : lists[tree]) text += " " + name;
        }
        return Fail(text);
    }
    *names = std::move(lists[0]);
    return true;
}

// Stops at the first bad file, and out then holds the records read before it.
bool clSavedStoreReader::PinPlayers(std::vector<stPinPlayerImage>* out) {
    std::vector<std::string> names;
    if (!ListFiles("ghost/player/pinplayer", &names)) return false;
    out->clear();
    for (std::string const& name : names) {
        std::string body;
        std::string reason;
        stPinPlayerImage record;
        if (!ReadFile(name, &body)) return false;
        if (!ParsePinPlayer(body, &record, &reason)) return Fail(name + ": " + reason);
        // Catches a record stored under another player's name: the path rebuilt from its id must
        // be the path it was read from.
        if (PinPlayerPath(record.id) != name) return Fail(name + ": holds the id " + record.id.Stem());
        out->push_back(record);
    }
    return true;
}

// The files of all courses lie in one directory, so an id can come out once for each course, in
// file name order.
bool clSavedStoreReader::NonPinPlayers(std::vector<stNonPinPlayerImage>* out) {
    std::vector<std::string> names;
    if (!ListFiles("ghost/player/nonpinplayer", &names)) return false;
    out->clear();
    for (std::string const& name : names) {
        std::string body;
        std::string reason;
        stNonPinPlayerImage record;
        if (!ReadFile(name, &body)) return false;
        if (!ParseNonPinPlayer(body, &record, &reason)) return Fail(name + ": " + reason);
        out->push_back(record);
    }
    return true;
}

bool clSavedStoreReader::LastPlay(int course, stLastPlayImage* out) {
    std::string body;
    std::string reason;
    if (!ReadFile(LastPlayPath(course), &body)) return false;
    if (!ParseLastPlay(body, out, &reason)) return Fail(LastPlayPath(course) + ": " + reason);
    return true;
}

bool clSavedStoreReader::Trail(stIdImage const& id, int course, std::string* plain) {
    std::string packed;
    if (!ReadFile(TrailPath(id, course), &packed)) return false;
    if (!Gunzip(packed, plain)) return Fail(TrailPath(id, course) + ": not one whole gzip stream");
    return true;
}

bool clSavedStoreReader::Photo(stIdImage const& id, int course, std::string* bytes) {
    return ReadFile(PhotoPath(id, course), bytes);
}

bool clSavedStoreReader::SerialCounters(std::array<std::int32_t, 2>* out) {
    std::string body;
    if (!ReadFile(SERIAL_COUNTERS_FILE, &body)) return false;
    // The 8 counts the body without its two sums; the file itself has 12 bytes.
    if (body.size() != 8) return Fail(std::string(SERIAL_COUNTERS_FILE) + ": " + std::to_string(body.size()) + " bytes, not 8");
    clBytes const b(body);
    *out = {static_cast<std::int32_t>(b.U32(0)), static_cast<std::int32_t>(b.U32(4))};
    return true;
}

}  // namespace nsSavedStore
