#pragma once

#include "draw/MTNNode.h"
#include "draw/teFileRecord.h"

// An entry of the motion's track table: the name of the node it drives and its track record.
struct stMTNTrack {
    char const* name = nullptr;
    MTNNode node;
};

// The root record of a motion file (20 bytes).
class MTNRoot : public teFileRecord<20> {
public:
    static constexpr uint32_t TRACK_ENTRY_SIZE = 8;

    using teFileRecord::teFileRecord;

    float firstFrame() const { return f32(0); }
    float lastFrame() const { return f32(4); }
    float framesPerSecond() const { return f32(8); }
    int32_t trackCount() const {
        int32_t const count = i32(12);
        uint32_t const table = u32(16);
        if (count <= 0 || table == 0 || !m_file.contains(table, static_cast<uint64_t>(count) * TRACK_ENTRY_SIZE)) {
            return 0;
        }
        return count;
    }
    stMTNTrack track(int32_t index) const {
        stMTNTrack entry;
        if (index >= 0 && index < trackCount()) {
            uint32_t const at = u32(16) + index * TRACK_ENTRY_SIZE;
            entry.name = m_file.string(m_file.u32(at));
            entry.node = MTNNode(m_file, m_file.u32(at + 4));
        }
        return entry;
    }
};
