#pragma once

#include "game/ghost/clGhostId.h"

#include <cstdint>
#include <vector>

struct stMergeJudgeData;

// A stored player's record file, as the store's stand-in keeps it until the store exists:
//   0 version (i32, 0)  4 id (type, serial, creating cabinet: i32 each)  16 date (i64 image)
//  24 PIN (12 digits, zero for a non-PIN player)  36 course (i32: 1-4 for a non-PIN player, else 0)
//  40 the rest of the record, carried as it is.
class stGhostPlayerRecord {
public:
    static constexpr size_t HEAD_SIZE = 40;

    stGhostPlayerRecord() = default;
    // A record of the given id, date, PIN (12 bytes or null), course and body after the head.
    stGhostPlayerRecord(clGhostId const& id, int64_t date, uint8_t const* pin, int course,
                        std::vector<uint8_t> const& body);

    // Takes a record file; false, keeping nothing, unless it is a version-0 record of the type.
    bool Parse(std::vector<uint8_t> const& file, int type);

    clGhostId const& getId() const { return m_id; }
    int64_t getDate() const { return m_date; }
    int getCourse() const { return m_course; }
    std::vector<uint8_t> const& bytes() const { return m_bytes; }
    // Bytes 8 and up of the judge entry: id (12), date (8), PIN (12); bytes 0-7 are left alone.
    void GetMergeJudgeData(stMergeJudgeData& judge) const;

private:
    std::vector<uint8_t> m_bytes;
    clGhostId m_id;
    int64_t m_date = 0;
    int m_course = 0;
};
