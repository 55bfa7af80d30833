/*
 * Moves an opponent slot between memory and its fixed 172-byte image, and screens slots that come
 * from outside. Read decodes into a local slot and passes it to Accept, which checks car and skill
 * before it touches the target. Write produces the image that Read takes, using the same offsets,
 * so a change of layout must reach both.
 */
#include "game/stGhostExtract.h"

#include "game/ghost/GhostImage.h"
#include "game/ghost/stGhostCustom.h"

#include <algorithm>
#include <cstring>

using namespace nsGhostImage;

namespace {

constexpr size_t AT_OWNER = 0;
constexpr size_t AT_SKILL = 1;
constexpr size_t AT_LIFE = 2;
constexpr size_t AT_CAR = 4;
constexpr size_t AT_DB = 8;
constexpr size_t AT_TYPE = 12;
constexpr size_t AT_ID = 16;
constexpr size_t AT_COUNT = 28;
constexpr size_t AT_DRESS = 32;
constexpr size_t AT_PROGRESS = 36;
constexpr size_t AT_TRAIL = 40;
constexpr size_t AT_PHOTO = 100;
constexpr size_t AT_PIN = 160;
static_assert(AT_PIN + 12 == stGhostExtract::IMAGE_SIZE, "the slot image is 172 bytes");
static_assert(AT_PHOTO + stGhostExtract::PATH_SIZE == AT_PIN, "paths sit back to back");

constexpr int CAR_MAX = 8;
constexpr int SKILL_MIN = -1;
constexpr int SKILL_MAX = 8;

// Takes bits bits of word from shift upwards: word 0x35 with shift 4 and bits 3 gives 3. bits must
// stay below 32, or the shift that builds the mask is undefined.
uint32_t Field(uint32_t word, int shift, int bits) { return (word >> shift) & ((1u << bits) - 1u); }

// Index 59 becomes the terminator; a shorter text keeps its own earlier one and is unchanged.
void CutPath(std::array<char, stGhostExtract::PATH_SIZE>* path) { path->back() = '\0'; }

bool InRange(int car, int skill) { return car >= 0 && car <= CAR_MAX && skill >= SKILL_MIN && skill <= SKILL_MAX; }

}  // namespace

void stGhostExtract::Clear() {
    m_owner_pcb = EMPTY_PCB;
    m_skill = -1;
    m_life_time = -1;
    m_car = 0;
    m_ghost_db = enGhostDB_None;
    m_ghost_type = enGhostType_None;
    m_id = clGhostId();
    m_count = 0;
    // The constructor runs Clear, so a new slot starts with this word and not with the 0 of the
    // member's initialiser; the same goes for the PIN digits below.
    m_dress = stGhostCustom::ALL_PARTS_1;
    m_progress = 0;
    m_trail_file[0] = '\0';
    m_photo_file[0] = '\0';
    m_pin.fill(NO_DIGIT);
}

// The fields lie back to back in bits 0-26, and bits 27-31 are ignored. Their order differs from
// that of stCarParts: vinyl comes after bonnet, at bit 17. A word of 3 << 22 gives wheel 3 and 0
// for the other parts.
stCarParts stGhostExtract::UnpackDress() const {
    stCarParts parts;
    parts.m_color = static_cast<enCarPartsBodyColorId>(Field(m_dress, 0, 4));
    parts.m_aero = static_cast<enCarPartsAeroId>(Field(m_dress, 4, 3));
    parts.m_fin = static_cast<enCarPartsFinId>(Field(m_dress, 7, 3));
    parts.m_wing = static_cast<enCarPartsWingId>(Field(m_dress, 10, 3));
    parts.m_bonnet = static_cast<enCarPartsBonnetId>(Field(m_dress, 13, 4));
    parts.m_vinyl = static_cast<enCarPartsVinylId>(Field(m_dress, 17, 5));
    parts.m_wheel = static_cast<enCarPartsWheelId>(Field(m_dress, 22, 5));
    return parts;
}

void stGhostExtract::Write(uint8_t* image) const {
    // Clearing first supplies the zeros for the padding and for the path tails, which nothing
    // below writes.
    std::memset(image, 0, IMAGE_SIZE);
    Put8(image, AT_OWNER, m_owner_pcb);
    // A skill of -1 goes out as 255, and Read's cast to int8_t turns it back into -1.
    Put8(image, AT_SKILL, static_cast<uint8_t>(m_skill));
    Put8(image, AT_LIFE, static_cast<uint8_t>(m_life_time));
    Put32(image, AT_CAR, static_cast<uint32_t>(m_car));
    Put32(image, AT_DB, static_cast<uint32_t>(m_ghost_db));
    Put32(image, AT_TYPE, static_cast<uint32_t>(m_ghost_type));
    PutId(image, AT_ID, m_id);
    Put32(image, AT_COUNT, m_count);
    Put32(image, AT_DRESS, m_dress);
    Put8(image, AT_PROGRESS, m_progress);
    // Only the text up to the terminator goes out: the rest of a path field is zero.
    size_t const trail = strnlen(m_trail_file.data(), PATH_SIZE - 1);
    // At most 59 characters are copied, so the field's last byte stays zero even if the text has
    // no terminator.
    std::memcpy(image + AT_TRAIL, m_trail_file.data(), trail);
    size_t const photo = strnlen(m_photo_file.data(), PATH_SIZE - 1);
    std::memcpy(image + AT_PHOTO, m_photo_file.data(), photo);
    std::memcpy(image + AT_PIN, m_pin.data(), m_pin.size());
}

bool stGhostExtract::Read(uint8_t const* image, size_t size, stGhostExtract* slot) {
    if (image == nullptr || slot == nullptr || size < IMAGE_SIZE) return false;
    stGhostExtract read;
    read.m_owner_pcb = Get8(image, AT_OWNER);
    read.m_skill = static_cast<int8_t>(Get8(image, AT_SKILL));
    read.m_life_time = static_cast<int8_t>(Get8(image, AT_LIFE));
    read.m_car = static_cast<int32_t>(Get32(image, AT_CAR));
    read.m_ghost_db = static_cast<int32_t>(Get32(image, AT_DB));
    read.m_ghost_type = static_cast<int32_t>(Get32(image, AT_TYPE));
    read.m_id = GetId(image, AT_ID);
    read.m_count = Get32(image, AT_COUNT);
    read.m_dress = Get32(image, AT_DRESS);
    read.m_progress = Get8(image, AT_PROGRESS);
    // All 60 bytes are taken, terminated or not; Accept cuts both paths before the caller sees
    // them.
    std::memcpy(read.m_trail_file.data(), image + AT_TRAIL, PATH_SIZE);
    std::memcpy(read.m_photo_file.data(), image + AT_PHOTO, PATH_SIZE);
    std::memcpy(read.m_pin.data(), image + AT_PIN, read.m_pin.size());
    return Accept(read, slot);
}

bool stGhostExtract::Accept(stGhostExtract const& from, stGhostExtract* slot) {
    // Both checks come before the assignment, so a refusal leaves *slot untouched.
    if (slot == nullptr || !InRange(from.m_car, from.m_skill)) return false;
    *slot = from;
    // The cut is made on the copy, since from is const. from may be *slot itself, which mends it
    // in place.
    CutPath(&slot->m_trail_file);
    CutPath(&slot->m_photo_file);
    return true;
}
