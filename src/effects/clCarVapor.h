#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clCarEffect.h"
#include "effects/clVaporHandle.h"

#include <cstdint>

class clCarEffectData;
class clCarDispInterface;
class clDrawNode;

// The car's two vapour trails: ribbons of the race's vapour manager laid from the wing-tip vapour
// nodes of the body model, a cross-section every 1.5 units of each node's path, while the race
// engine reports a vapour level above 0. Once cars have shown vapour for a while without a break
// the trails turn intermittent: shown for some seconds, hidden for a second or two. The cycle's
// two counters are shared by all cars.
class clCarVapor {
public:
    static constexpr int RIBBON_CAPACITY = 100;
    static constexpr float STEP = 1.5f;
    static constexpr float JUMP = 5000.0f;       // a node that moved this far starts anew
    static constexpr int CONTINUOUS_FRAMES = 110;  // shared frames of vapour before it turns intermittent

    clCarVapor(clCarEffectData const& data, clCarDispInterface const* display, bool isOwnCar);
    ~clCarVapor();
    clCarVapor(clCarVapor const&) = delete;
    clCarVapor& operator=(clCarVapor const&) = delete;

    void Update(clCarEffect::stUpdateParam const& param);
    // Lays node k's cross-sections for this frame along delta (rewritten to one step).
    void SetVapor(int k, clVector3f const& point, clVector3f& delta, clMatrix44f& frame, float step, int count,
                  float sign, int visible, float level);

    clVaporHandle const& GetHandle(int k) const { return m_vaporHandle[k & 1]; }
    clVector3f const& GetLastNodePoint(int k) const { return m_lastNodePoint[k & 1]; }
    float GetTwistAngle(int k) const { return m_twistAngle[k & 1]; }
    bool IsIntermittent() const { return m_intermittent; }
    bool HasNodes() const { return m_hasNodes; }
    int GetVisibleFrames() const { return m_visibleFrames; }
    int GetHiddenFrames() const { return m_hiddenFrames; }

    // The counters every car's update shares.
    static int VisibleCount() { return sm_visibCount; }
    static int ChangeCount() { return sm_changeCount; }
    // Both back to 0 (tests, which build races one after another in one process).
    static void ResetSharedCounters() { sm_visibCount = sm_changeCount = 0; }

private:
    clMatrix44f NodeFrame(int k, clMatrix44f const& car) const;

    clVaporHandle m_vaporHandle[2];
    clDrawNode const* m_vaporNode[2] = {nullptr, nullptr};
    clVector3f m_lastNodePoint[2] = {{0.0f, -100000.0f, 0.0f}, {0.0f, -100000.0f, 0.0f}};
    float m_twistAngle[2] = {0.0f, 0.0f};
    float m_twistStep = 0.04f;
    float m_sign = -1.0f;
    int32_t m_visibleFrames = 0;
    int32_t m_hiddenFrames = 0;
    bool m_intermittent = false;
    bool m_hasNodes = false;

    static inline int32_t sm_visibCount = 0;
    static inline int32_t sm_changeCount = 0;
};
