#pragma once

#include "draw/MTNChannel.h"
#include "draw/teFileRecord.h"

// One track record of a motion file (72 bytes): nine base values (scale, rotation in radians,
// translation, each x, y, z) and a channel per component, or none.
class MTNNode : public teFileRecord<72> {
public:
    static constexpr int COMPONENTS = 9;

    using teFileRecord::teFileRecord;

    float baseValue(int component) const { return valid(component) ? f32(4 * component) : 0.0f; }
    MTNChannel channel(int component) const {
        return valid(component) ? MTNChannel(m_file, u32(36 + 4 * component)) : MTNChannel();
    }

private:
    static bool valid(int component) { return component >= 0 && component < COMPONENTS; }
};
