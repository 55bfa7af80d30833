/*
 * Keeps a player's record as one little-endian byte image beside decoded copies of its id, date
 * and course. The constructor builds the image from parts and Parse takes it from a file; both
 * leave bytes and decoded fields in step. GetMergeJudgeData then copies straight from the image,
 * so nothing is encoded again.
 */
#include "game/ghost/stGhostPlayerRecord.h"

#include "network/clProtocolTarget.h"

#include <algorithm>
#include <cstring>

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 128 or more cannot overflow
// int. Bytes 1, 2, 0, 0 give 513. The caller checks the size first.
uint32_t Get32(std::vector<uint8_t> const& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace

stGhostPlayerRecord::stGhostPlayerRecord(clGhostId const& id, int64_t date, uint8_t const* pin, int course,
                                         std::vector<uint8_t> const& body)
    : m_bytes(HEAD_SIZE + body.size()), m_id(id), m_date(date), m_course(course) {
    // Bytes 0-3 are not written: the vector starts zeroed, which is the version 0 that Parse
    // demands.
    Put32(m_bytes, 4, static_cast<uint32_t>(id.type));
    Put32(m_bytes, 8, static_cast<uint32_t>(id.serial));
    Put32(m_bytes, 12, static_cast<uint32_t>(id.cabinet));
    Put32(m_bytes, 16, static_cast<uint32_t>(static_cast<uint64_t>(date)));
    Put32(m_bytes, 20, static_cast<uint32_t>(static_cast<uint64_t>(date) >> 32));
    if (pin != nullptr) {
        std::memcpy(m_bytes.data() + 24, pin, 12);
    }
    Put32(m_bytes, 36, static_cast<uint32_t>(course));
    std::copy(body.begin(), body.end(), m_bytes.begin() + HEAD_SIZE);
}

bool stGhostPlayerRecord::Parse(std::vector<uint8_t> const& file, int type) {
    if (file.size() < HEAD_SIZE || Get32(file, 0) != 0 || static_cast<int32_t>(Get32(file, 4)) != type) {
        return false;
    }
    // Nothing is assigned before the checks have passed, so a refused file leaves the previous
    // record intact.
    m_bytes = file;
    m_id.type = type;
    m_id.serial = static_cast<int32_t>(Get32(file, 8));
    m_id.cabinet = static_cast<int32_t>(Get32(file, 12));
    m_date = static_cast<int64_t>(static_cast<uint64_t>(Get32(file, 16)) | static_cast<uint64_t>(Get32(file, 20)) << 32);
    m_course = static_cast<int32_t>(Get32(file, 36));
    return true;
}

void stGhostPlayerRecord::GetMergeJudgeData(stMergeJudgeData& judge) const {
    size_t const at = stMergeJudgeData::JUDGE;
    // A default-constructed record has no bytes; the judge entry then stays as it was.
    if (m_bytes.size() < HEAD_SIZE) {
        return;
    }
    // id and date as the record holds them, then the PIN.
    std::memcpy(judge.data() + at, m_bytes.data() + 4, 12 + 8 + 12);
}
