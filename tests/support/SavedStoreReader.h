#pragma once

// A reader of the player store that a run directory's save trees hold, written from the stored
// record layouts alone (it uses none of the game's record, id or save-file classes), so that the
// whole-program tests check what the game wrote against the format the files must keep. Every
// file is read from both trees: each copy must be framed as checksum, body, checksum
// (CRC-16/ARC of the body, little-endian) and the two copies' bodies must be equal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nsSavedStore {

// The kinds of stored player ids.
enum emIdType : std::int32_t { ID_INVALID = 0, ID_PPL = 1, ID_NPL = 2, ID_DEF = 3, ID_LST = 4, ID_DMY = 5 };

// A player id as files keep it: type, serial, cabinet (three little-endian 32-bit words).
struct stIdImage {
    std::int32_t type = ID_INVALID;
    std::uint32_t serial = 0;
    std::uint32_t pcbid = 0;
    // "PPL-1234567-000042": type name, cabinet, serial with at least six digits.
    std::string Stem() const;
    bool operator==(stIdImage const& other) const {
        return type == other.type && serial == other.serial && pcbid == other.pcbid;
    }
    bool operator!=(stIdImage const& other) const { return !(*this == other); }
};

struct stHistoryImage {
    std::int8_t car = 0;           // car of the last play
    std::uint16_t count = 0;       // plays
    bool check = false;            // continued at the last play
    std::int64_t dateMicros = 0;   // Julian day x 86400000000 + microseconds of the day
};

struct stCustomImage {
    std::uint32_t count = 0;     // plays with the car
    std::uint32_t dress = 0;     // packed parts word
    std::uint8_t progress = 0;   // customisation progress
};

struct stTrailImage {
    std::int8_t skill = 0;
    bool valid = false;
    float time = 0.0f;   // s
};

struct stMateImage {
    std::uint32_t count = 0;
    stIdImage id;
    std::uint8_t skip = 0;
    std::int64_t dateMicros = 0;
};

// A PIN player's record file (3704 bytes).
struct stPinPlayerImage {
    static constexpr std::size_t SIZE = 3704;
    std::uint8_t version = 0;
    stIdImage id;
    std::array<std::int8_t, 12> pin{};   // -1 where no digit
    stHistoryImage history;
    bool photoActive = false;
    bool photoMake = false;
    std::array<stCustomImage, 8> custom{};     // by car - 1
    std::array<stTrailImage, 4> trail{};       // by course - 1
    std::array<stMateImage, 64> courseMates{}; // course-major, 16 per course
    std::array<stIdImage, 100> mates{};
    std::uint8_t lifeTime = 0;
    stIdImage dummy;
    // The digits up to the first empty place, as text ("12345678").
    std::string PinText() const;
};

// A non-PIN player's record file (72 bytes).
struct stNonPinPlayerImage {
    static constexpr std::size_t SIZE = 72;
    std::uint8_t version = 0;
    stIdImage id;
    std::int8_t pcb = 0;
    stHistoryImage history;
    bool photoActive = false;
    bool photoMake = false;
    stCustomImage custom;
    stTrailImage trail;
    std::uint8_t lifeTime = 0;
};

// A course's last-play record file (32 bytes).
struct stLastPlayImage {
    static constexpr std::size_t SIZE = 32;
    stIdImage id;
    bool isPlayer = false;
    std::int8_t pcb = 0;
    std::int64_t dateMicros = 0;
};

// The fields of a packed parts word.
struct stPartsImage {
    unsigned color, aero, fin, wing, bonnet, vinyl, wheel;
};
stPartsImage UnpackParts(std::uint32_t dress);

// Parsers of record bodies: false with the reason in *error for a body of another size, another
// record version or another id type.
bool ParsePinPlayer(std::string const& body, stPinPlayerImage* out, std::string* error);
bool ParseNonPinPlayer(std::string const& body, stNonPinPlayerImage* out, std::string* error);
bool ParseLastPlay(std::string const& body, stLastPlayImage* out, std::string* error);

// The framing of one copy: true when it is at least 4 bytes and both checksums match the body.
bool UnframeCopy(std::string const& file, std::string* body);
// The checksum of the framing (CRC-16/ARC).
std::uint16_t FrameChecksum(std::string const& body);
// One copy framed as the save trees keep it.
std::string FrameCopy(std::string const& body);

// Course names as the file names carry them (1 Chicago ... 4 New York); empty outside 1..4.
std::string CourseName(int course);
// Paths relative to a save tree.
std::string PinPlayerPath(stIdImage const& id);
std::string NonPinPlayerPath(stIdImage const& id, int course);
std::string LastPlayPath(int course);
std::string TrailPath(stIdImage const& id, int course);
std::string PhotoPath(stIdImage const& id, int course);
// The counters file kept with the operator's settings: the next PIN player serial, then the next
// dummy id (two little-endian 32-bit words).
constexpr char SERIAL_COUNTERS_FILE[] = "testmode/dummy_ghost_id.bin";

// Gunzips a gzip stream; false when it is not one whole stream.
bool Gunzip(std::string const& packed, std::string* plain);

class clSavedStoreReader {
public:
    // `runDirectory` holds save0/ and save1/.
    explicit clSavedStoreReader(std::string runDirectory);

    // The body of a save file whose copies in both trees are valid and equal; false with the
    // reason in Error() otherwise.
    bool ReadFile(std::string const& name, std::string* body);
    // The names of the files in a directory of the trees (relative to a tree, sorted, temporary
    // files of an unfinished write left out); false when the two trees list different files.
    bool ListFiles(std::string const& directory, std::vector<std::string>* names);

    // Every PIN player's record, in file-name order.
    bool PinPlayers(std::vector<stPinPlayerImage>* out);
    bool NonPinPlayers(std::vector<stNonPinPlayerImage>* out);
    bool LastPlay(int course, stLastPlayImage* out);
    // A stored trail, gunzipped.
    bool Trail(stIdImage const& id, int course, std::string* plain);
    bool Photo(stIdImage const& id, int course, std::string* bytes);
    bool SerialCounters(std::array<std::int32_t, 2>* out);

    std::string const& Error() const { return m_error; }

private:
    bool Fail(std::string reason);

    std::string m_root;
    std::string m_error;
};

}  // namespace nsSavedStore
