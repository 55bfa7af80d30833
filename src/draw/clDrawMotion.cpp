/*
 * Samples keyframes into per-frame tables and reads node transforms back from them. The
 * constructor fixes the frame range and step, sets the first frame, and then binds tracks to
 * nodes, which needs the range because it sizes the tables. Later the set methods jump and the
 * shift methods move by at most one interval; both end in moveTo, which keeps frame, table index
 * and fraction in step. getTransform only reads that state.
 */
#include "draw/clDrawMotion.h"

#include "draw/clMotion.h"
#include "common/FrameSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

float FrameRate() { return static_cast<float>(nsFrameSettings::FrameRate()); }

// The keys of a channel as (time, first value) pairs.
struct stKey {
    float time;
    float value;
};

std::vector<stKey> ReadKeys(MTNChannel const& channel) {
    std::vector<stKey> keys;
    int32_t const count = channel.keyCount();
    int32_t const perKey = channel.valuesPerKey();
    teFileArray<float> const data = channel.keys();
    // Each key is a time followed by its values, and only the first value is used. Three keys of
    // two values need 3 * (2 + 1) = 9 floats, with key 1 starting at index 3. The product is taken
    // in 64 bits so that large counts cannot wrap and match by accident.
    if (count <= 0 || perKey < 1 || data.size() != static_cast<uint64_t>(count) * (static_cast<uint64_t>(perKey) + 1)) {
        return keys;  // no keys, or keys that do not lie in the file: no value to play
    }
    keys.reserve(static_cast<std::size_t>(count));
    uint32_t const stride = static_cast<uint32_t>(perKey) + 1;
    for (uint32_t k = 0; k < static_cast<uint32_t>(count); ++k) {
        keys.push_back({data[k * stride], data[k * stride + 1]});
    }
    return keys;
}

// The value of the keys at time f: the first key's before it, the last key's from the last key
// on, linear between neighbours. Keys at one time make a step: the later key holds from that time.
float ValueAt(std::vector<stKey> const& keys, float f) {
    // The list must not be empty; bake checks this before calling.
    if (f < keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        stKey const& a = keys[k];
        stKey const& b = keys[k + 1];
        if (f < b.time) {
            float const span = b.time - a.time;
            // Guards against NaN or infinite key times, which would spoil the division. Normally
            // keys (0, 10) and (4, 20) give 10 + 10 * 1 / 4 = 12.5 at time 1.
            if (!(span > 0.0f) || !std::isfinite(span)) {
                return a.value;
            }
            return a.value + (b.value - a.value) * (f - a.time) / span;
        }
    }
    return keys.back().value;
}

}  // namespace

float clDrawMotion::Snap(float value) {
    double const scaled = static_cast<double>(value * 10.0f + 0.5f);
    if (!std::isfinite(scaled)) {
        return 0.0f;
    }
    // Converting an out-of-range double to int is undefined, so the value is bounded first. An
    // input of 2.36 scales to about 24.1, truncates to 24 and returns 2.4.
    double const bounded = std::clamp(scaled, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<float>(static_cast<int>(bounded) * 0.1);
}

clDrawMotion::clDrawMotion(std::vector<clDrawNamedNode> const& nodes, char const* motionPath, float frame, float speed)
    : m_motion(std::make_unique<clMotion>(motionPath)), m_root(m_motion->getRoot()) {
    if (!m_root) {
        return;
    }
    float const start = m_root.firstFrame();
    float const end = m_root.lastFrame();
    // The length limit also keeps the later conversion to an int table length in range.
    if (!std::isfinite(start) || !std::isfinite(end) || end < start ||
        static_cast<double>(end) - static_cast<double>(start) > MAX_FRAMES) {
        std::fprintf(stderr, "clDrawMotion: %s: frames %g to %g are not a playable range\n",
                     motionPath != nullptr ? motionPath : "(null)", static_cast<double>(start),
                     static_cast<double>(end));
        // Dropping the root makes isLoaded report false, and the range stays at zero.
        m_root = MTNRoot();
        return;
    }
    m_startFrame = start;
    m_endFrame = end;
    // Without a positive speed, the file's own rate sets the step: 30 frames per second played at
    // 60 advances 0.5 per step.
    if (speed > 0.0f) {
        m_frameInterval = Snap(speed * nsFrameSettings::FramePer());
    } else {
        m_frameInterval = Snap(m_root.framesPerSecond() / FrameRate());
    }
    moveTo(clampFrame(Snap(frame)));
    bind(nodes);
}

clDrawMotion::~clDrawMotion() {
    m_tracks.clear();
}

// Two extra entries cover the end frame and one neighbour after it. Frames 0 to 30 give 32
// entries, so interpolating at index 30 can still read index 31.
int clDrawMotion::tableLength() const {
    return static_cast<int>(m_endFrame - m_startFrame) + 2;
}

std::vector<float> clDrawMotion::bake(MTNChannel const& channel) const {
    std::vector<stKey> const keys = ReadKeys(channel);
    std::vector<float> table;
    if (keys.empty()) {
        return table;
    }
    int const length = tableLength();
    table.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        table[static_cast<std::size_t>(i)] = ValueAt(keys, m_startFrame + static_cast<float>(i));
    }
    return table;
}

// Tracks are stored under the node's position in this list, the same index getTransform expects.
// Nodes sharing a name each get their own copy of the data.
void clDrawMotion::bind(std::vector<clDrawNamedNode> const& nodes) {
    int32_t const trackCount = m_root.trackCount();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        char const* const nodeName = nodes[i].name;
        if (nodeName == nullptr) {
            continue;
        }
        for (int32_t j = 0; j < trackCount; ++j) {
            stMTNTrack const track = m_root.track(j);
            if (track.name == nullptr || std::strcmp(track.name, nodeName) != 0 || !track.node) {
                continue;
            }
            int const key = static_cast<int>(i);
            // When several tracks carry the name, the first usable one wins.
            if (m_tracks.count(key) != 0) {
                continue;
            }
            stMotionData data;
            for (int c = 0; c < MDLTransform::COMPONENTS; ++c) {
                data.base[static_cast<std::size_t>(c)] = track.node.baseValue(c);
                MTNChannel const channel = track.node.channel(c);
                if (channel) {
                    data.table[static_cast<std::size_t>(c)] = bake(channel);
                }
                // A channel whose keys could not be read leaves its table empty, so that component
                // keeps its base value.
                if (!data.table[static_cast<std::size_t>(c)].empty()) {
                    data.isStatic = false;
                }
            }
            m_tracks.emplace(key, std::move(data));
        }
    }
}

float clDrawMotion::clampFrame(float frame) const {
    if (frame < m_startFrame) {
        return m_startFrame;
    }
    return std::min(frame, m_endFrame);
}

// With start frame 10, frame 12.3 gives table index 2 and fraction 0.3. The frame should already
// be clamped by the caller.
void clDrawMotion::moveTo(float frame) {
    m_frame = frame;
    // Kept on a table entry with one after it, whatever the frame range's rounding.
    int const last = std::max(0, tableLength() - 2);
    m_keyIndex = std::clamp(static_cast<int>(m_frame - m_startFrame), 0, last);
    m_fraction = m_frame - static_cast<float>(static_cast<int>(m_frame));
}

// The min and max stop the step from overshooting: from 9.8 with interval 0.5 and target 10, the
// result is 10.
void clDrawMotion::stepTowards(float target) {
    float frame = m_frame;
    if (target > frame) {
        frame = std::min(target, frame + m_frameInterval);
    } else if (target < frame) {
        frame = std::max(target, frame - m_frameInterval);
    }
    moveTo(frame);
}

// Zero, negative and NaN intervals are ignored and the previous one stays.
void clDrawMotion::setFrameInterval(float interval) {
    if (interval > 0.0f) {
        m_frameInterval = Snap(interval);
    }
}

void clDrawMotion::setFrame(float frame) {
    moveTo(clampFrame(Snap(frame)));
}

void clDrawMotion::setFrameToStart() {
    moveTo(m_startFrame);
}

void clDrawMotion::setFrameToEnd() {
    moveTo(m_endFrame);
}

// Rate 0 is the start and 1 the end; over frames 0 to 40, a rate of 0.25 lands on 10. Rates
// outside that range clamp to the ends.
void clDrawMotion::setFrameByRate(float rate) {
    moveTo(clampFrame(Snap(m_startFrame + (m_endFrame - m_startFrame) * rate)));
}

// Moves one interval at most, so reaching a distant frame takes repeated calls.
void clDrawMotion::shiftFrame(float frame) {
    stepTowards(clampFrame(Snap(frame)));
}

void clDrawMotion::shiftFrameToStart() {
    stepTowards(clampFrame(Snap(m_startFrame)));
}

void clDrawMotion::shiftFrameToEnd() {
    stepTowards(clampFrame(Snap(m_endFrame)));
}

void clDrawMotion::shiftFrameByRate(float rate) {
    stepTowards(clampFrame(Snap(m_startFrame + (m_endFrame - m_startFrame) * rate)));
}

bool clDrawMotion::getTransform(int nodeIndex, MDLTransform* out) const {
    auto const found = m_tracks.find(nodeIndex);
    if (found == m_tracks.end() || out == nullptr) {
        return false;
    }
    stMotionData const& data = found->second;
    for (int c = 0; c < MDLTransform::COMPONENTS; ++c) {
        // Base values go in first, so components without a table are complete before the animated
        // ones are overwritten.
        out->component(c) = data.base[static_cast<std::size_t>(c)];
    }
    if (data.isStatic) {
        return true;
    }
    for (int c = 0; c < MDLTransform::COMPONENTS; ++c) {
        std::vector<float> const& table = data.table[static_cast<std::size_t>(c)];
        if (table.empty()) {
            continue;
        }
        auto const k = static_cast<std::size_t>(m_keyIndex);
        float const e = table[k];
        // The next entry exists because moveTo holds the index at least one below the table's
        // last. Entries 2 and 4 at fraction 0.5 give 3.
        float const e1 = table[k + 1];
        out->component(c) = e + (e1 - e) * m_fraction;
    }
    return true;
}
