#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <cstdint>

class clDrawNode;

// One piece of a break model as its object keeps it in a constant table: the landing sound, the
// blow tuning, the box in the node's own frame (corners 0-3 bottom, 4-7 top, each in the order
// (+x,-z), (-x,-z), (-x,+z), (+x,+z); normals of the -z, -x, +z, +x, bottom and top faces), and
// the node's matrices, filled in by the object before it builds the fragment.
struct stBOFragmentParam {
    int32_t landingSound = 0;
    float randOfs = 0.0f;
    float weight = 0.0f;
    float spare0[2] = {0.0f, 0.0f};
    float rollRate = 0.0f;
    uint32_t flags = 0;
    float box[8][3] = {};
    float normal[6][3] = {};
    clVector3f position;
    clVector3f velocity;
    clVector3f rollAxis;
    float spare1[3] = {0.0f, 0.0f, 0.0f};
    clMatrix44f const* restMatrix = nullptr;
    clMatrix44f* nodeMatrix = nullptr;

    // A table row for an axis-aligned box from lo to hi: random spread 30, weight 2, the unit
    // normals of its faces, no flags and no node yet.
    static stBOFragmentParam Box(int32_t sound, float const (&lo)[3], float const (&hi)[3]);
};

// A fragment: one node of its object's break model flying on its own after a fast hit. It moves
// the node's matrix, which holds a world placement, so drawing the break model shows the piece
// where it flies. From its first landing (or as soon as a corner loses the ground) it blinks for
// 30 frames and is then hidden and expired. It owns nothing. Main thread only.
class clBO_FragmentBase {
public:
    static constexpr uint32_t FLAG_BLOWN = 0x08;
    static constexpr uint32_t FLAG_GROUNDED = 0x20;
    static constexpr uint32_t FLAG_BLINKING = 0x100;
    static constexpr uint32_t FLAG_EXPIRED = 0x20000000;
    static constexpr int LIFE_FRAMES = 30;
    static constexpr float REST_SPEED = 0.005f;
    // A weight of 0 or less would divide the blow by zero.
    static constexpr float DEFAULT_WEIGHT = 1.0f;

    clBO_FragmentBase(stBOFragmentParam const& record, clDrawNode* node);
    virtual ~clBO_FragmentBase();
    clBO_FragmentBase(clBO_FragmentBase const&) = delete;
    clBO_FragmentBase& operator=(clBO_FragmentBase const&) = delete;

    void SetBlowPower(clMatrix44f const& carMatrix, clVector3f const& carVelocity);
    void AdjustBlowY(clMatrix44f const& carMatrix, clVector3f const& carVelocity);
    void BlowAction();
    // Debugging aid: a line strip through the eight corners where the node is now.
    void DrawInfo() const;

    bool IsExpired() const { return (flags & FLAG_EXPIRED) != 0; }
    bool IsBlown() const { return (flags & FLAG_BLOWN) != 0; }
    clDrawNode* node() const { return m_node; }

    int32_t landingSound = 0;
    int32_t lifeCount = LIFE_FRAMES;
    int32_t bounceCount = 0;
    float blowYMax = 0.0f;
    float blowYMin = 0.0f;
    float rollMax = 1.5f;
    float rollMin = 1.0f;
    float slopeBlowY = 0.2f;
    float blowOfsXZ = 0.0f;
    float speedOfs = 0.0f;
    float speedReduce = 0.0f;
    float reflect = 0.0f;
    float blowYRate = 0.01f;
    float randOfs = 0.0f;
    float weight = DEFAULT_WEIGHT;
    float spare0[2] = {0.0f, 0.0f};
    float rollRate = 0.0f;
    uint32_t flags = 0;
    clVector3f box[8];
    clVector3f normal[6];
    clVector3f position;
    clVector3f velocity;
    clVector3f rollAxis;
    float spare1[3] = {0.0f, 0.0f, 0.0f};
    clMatrix44f const* restMatrix = nullptr;
    clMatrix44f* nodeMatrix = nullptr;

private:
    void ClampBlowY();
    void Blink();
    void Tumble(float frames);
    void Settle(float frames);

    clDrawNode* m_node = nullptr;
};
