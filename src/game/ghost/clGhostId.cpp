/*
 * Gives a player id its equality, order, text and stored image, all made from the same three
 * values: type, cabinet number and serial. An id built without a cabinet number asks a hook that
 * is shared by the whole program, so the hook has to be installed before such ids are made. Names
 * in text and in files come from one type table, so changing an entry also changes where existing
 * files are looked for.
 */
#include "game/ghost/clGhostId.h"

#include "common/PrintFormat.h"

#include <ostream>
#include <sstream>
#include <utility>

namespace {

char const* const GHOST_TYPE_NAME[6] = {"INV", "PPL", "NPL", "DEF", "LST", "DMY"};

// No text form ever shows "INV": every type outside 1-5 reads "INVALID".
char const* GetGhostTypeName(int32_t type) {
    // The range test comes before the index, so a type of 6, which a merge stream can carry, reads
    // "INVALID" and not past the table.
    return type >= clGhostId::TYPE_PPL && type <= clGhostId::TYPE_DMY ? GHOST_TYPE_NAME[type] : "INVALID";
}

void Put32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t Get32(uint8_t const* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// While this is null, ids built without a cabinet number get cabinet 0.
clGhostId::OwnCabinetHook s_ownCabinet = nullptr;

}  // namespace

clGhostId::OwnCabinetHook clGhostId::SetOwnCabinetHook(OwnCabinetHook hook) {
    // Hands back the former hook so that a caller can restore it later.
    return std::exchange(s_ownCabinet, hook);
}

// The hook is asked at each construction, so replacing it leaves existing ids unchanged.
clGhostId::clGhostId(int32_t type, int serial)
    : clGhostId(type, serial, s_ownCabinet != nullptr ? s_ownCabinet() : 0) {}

clGhostId::clGhostId(int32_t type, int serial, int pcbid)
    : m_type(type), m_serial(static_cast<uint32_t>(serial)), m_pcbid(static_cast<uint32_t>(pcbid)) {}

bool clGhostId::operator==(clGhostId const& other) const {
    return m_type == other.m_type && m_serial.get() == other.m_serial.get() && m_pcbid.get() == other.m_pcbid.get();
}

// Sorts by type, then cabinet, then serial. Two ids are equivalent in this order exactly when
// operator== holds, which ordered containers and searches depend on.
bool clGhostId::operator<(clGhostId const& other) const {
    if (m_type != other.m_type) return m_type < other.m_type;
    if (m_pcbid.get() != other.m_pcbid.get()) return m_pcbid.get() < other.m_pcbid.get();
    return m_serial.get() < other.m_serial.get();
}

std::string clGhostId::getFileName() const {
    std::ostringstream stem;
    // Each call takes the format left over by the one before, so calls and values must alternate
    // in this order. Type 1, cabinet 12, serial 345 gives "PPL-12-000345".
    char const* format = PrintFormatApply(stem, "%s-%d-%06d");
    stem << GetGhostTypeName(m_type);
    format = PrintFormatApply(stem, format);
    stem << m_pcbid.get();
    format = PrintFormatApply(stem, format);
    stem << m_serial.get();
    stem << format;
    return stem.str();
}

// As a member, this is called with the id on the left: id << stream.
std::ostream& clGhostId::operator<<(std::ostream& stream) const {
    return stream << " type " << GetGhostTypeName(m_type) << " pcbid " << m_pcbid.get() << " id " << m_serial.get();
}

void clGhostId::WriteImage(uint8_t* bytes) const {
    // The image is 12 bytes with the serial before the cabinet, the reverse of the file name's
    // order.
    Put32(bytes, static_cast<uint32_t>(m_type));
    Put32(bytes + 4, m_serial.get());
    Put32(bytes + 8, m_pcbid.get());
}

clGhostId clGhostId::ReadImage(uint8_t const* bytes) {
    // The cabinet comes from the image, so the hook is not asked. An unknown type is kept as it
    // is.
    return clGhostId(static_cast<int32_t>(Get32(bytes)), static_cast<int>(Get32(bytes + 4)),
                     static_cast<int>(Get32(bytes + 8)));
}
