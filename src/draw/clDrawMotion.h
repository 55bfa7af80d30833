#pragma once

#include "draw/MDLTransform.h"
#include "draw/MTNRoot.h"
#include "draw/clDrawNamedNode.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class clMotion;

// Plays one motion file on the named nodes of a drawable object. At construction each track is
// matched by name to a node and every animated channel is baked into a table with one value per
// whole frame; playback moves the current frame between the motion's start and end in steps of a
// tenth of a frame and interpolates a node's transform between two table entries on request.
// A motion does not loop by itself: owners that loop jump back to the start.
class clDrawMotion {
public:
    struct stMotionData {
        std::array<float, MDLTransform::COMPONENTS> base{};
        // One value per whole frame from the start frame to end frame + 1; empty: no channel.
        std::array<std::vector<float>, MDLTransform::COMPONENTS> table;
        bool isStatic = true;
    };

    // Motions longer than this many frames are refused (no tracks): a table per channel holds one
    // float per frame.
    static constexpr int MAX_FRAMES = 1 << 20;

    clDrawMotion(std::vector<clDrawNamedNode> const& nodes, char const* motionPath, float frame, float speed);
    ~clDrawMotion();
    clDrawMotion(clDrawMotion const&) = delete;
    clDrawMotion& operator=(clDrawMotion const&) = delete;

    void setFrameInterval(float interval);
    void setFrame(float frame);
    void setFrameToStart();
    void setFrameToEnd();
    void setFrameByRate(float rate);
    void shiftFrame(float frame);
    void shiftFrameToStart();
    void shiftFrameToEnd();
    void shiftFrameByRate(float rate);

    // The transform of node nodeIndex at the current frame; false (out untouched) when the motion
    // has no track for it.
    bool getTransform(int nodeIndex, MDLTransform* out) const;

    float getStartFrame() const { return m_startFrame; }
    float getEndFrame() const { return m_endFrame; }
    float getFrameInterval() const { return m_frameInterval; }
    float getFrame() const { return m_frame; }
    int getKeyIndex() const { return m_keyIndex; }
    float getFraction() const { return m_fraction; }
    bool isLoaded() const { return m_root ? true : false; }
    int getTrackCount() const { return static_cast<int>(m_tracks.size()); }

    // A tenth-of-a-frame multiple: (int)(v x 10 + 0.5) x 0.1, saturated within the int range.
    static float Snap(float value);

private:
    float clampFrame(float frame) const;
    void moveTo(float frame);
    void stepTowards(float target);
    int tableLength() const;
    void bind(std::vector<clDrawNamedNode> const& nodes);
    std::vector<float> bake(MTNChannel const& channel) const;

    std::unique_ptr<clMotion> m_motion;
    MTNRoot m_root;
    float m_startFrame = 0.0f;
    float m_endFrame = 0.0f;
    float m_frameInterval = 0.0f;
    float m_frame = 0.0f;
    int m_keyIndex = 0;
    float m_fraction = 0.0f;
    std::map<int, stMotionData> m_tracks;
};
