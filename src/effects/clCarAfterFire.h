#pragma once

#include "common/clMatrix44f.h"
#include "effects/clCarEffect.h"

#include <memory>

class clCarEffectData;
class clDrawMotion;
class clDrawNode;
class clDrawObject;
class clDrawPrimitives;
struct stParticleObject;

// The flames at a car's exhaust pipes (the body model's "EF_MF_" nodes), one kind at a time in
// this precedence: the looping nitro flame with its stream of short flames in the nitro-fire
// manager, the 20-flame double-accel cluster, the one-shot back-fire. Every pipe shows the same
// state. The stream's flames ride the pipes' matrices kept here: they go with this object.
class clCarAfterFire {
public:
    static constexpr int PIPE_COUNT = 8;
    static constexpr int FLAME_COUNT = 20;
    static char const* const WAKE_NODE_NAME[PIPE_COUNT];
    static char const* const SHIFT_FIRE_MODEL;
    static char const* const SHIFT_FIRE_MOTION;
    static char const* const NITRO_FIRE_MODEL;
    static char const* const NITRO_FIRE_MOTION;
    static char const* const DOUBLE_ACCEL_FIRE_MODEL;
    static char const* const DOUBLE_ACCEL_FIRE_MOTION;
    static char const* const DOUBLE_ACCEL_BURST_MODEL;
    static char const* const DOUBLE_ACCEL_BURST_MOTION;
    static char const* const NORMAL_NODE_NAME;
    static char const* const LATE_EXPLODE_NODE_NAME;
    static char const* const LATE_FIRE_NODE_NAME;

    clCarAfterFire(clCarEffectData const& data, clDrawObject const* body);
    ~clCarAfterFire();
    clCarAfterFire(clCarAfterFire const&) = delete;
    clCarAfterFire& operator=(clCarAfterFire const&) = delete;

    void Update(clCarEffect::stUpdateParam const& param);
    void Draw();

    static void UpdateNitroFireParticle(stParticleObject* particle);

    int GetPipeCount() const;
    bool HasPipe(int k) const { return k >= 0 && k < PIPE_COUNT && m_mufflerNode[k] != nullptr; }
    clMatrix44f const& GetMufflerMatrix(int k) const { return m_mufflerMatrix[k & 7]; }
    bool IsNitroFireIdle() const { return m_nitro.idle; }
    int GetNitroFrameCount() const { return m_nitro.frameCount; }
    bool IsDoubleAccelIdle() const { return m_doubleAccel.idle; }
    bool IsDoubleAccelEnding() const { return m_doubleAccel.ending; }
    int GetFlameDelay(int j) const { return m_doubleAccel.flames[j % FLAME_COUNT].delay; }
    int GetShiftFireFrameCount() const { return m_shift.frameCount; }
    // The nitro flame's scale in the pipe's space at frame count c.
    static clVector3f NitroFlameScale(int c);

private:
    struct stAnimated {
        std::unique_ptr<clDrawObject> model;
        std::unique_ptr<clDrawMotion> motion;
    };
    struct stShiftFire {
        int frameCount = 65535;
        stAnimated part[3];  // flash, explosion, fire
    };
    struct stNitroFire {
        bool ending = true;
        bool idle = true;
        int frameCount = 0;
        stAnimated flame;
    };
    struct stFlame {
        int delay = 0;
        float time = 0.0f;
        float alpha = 0.0f;
        clMatrix44f worldMatrix = clMatrix44f::Identity();
        clMatrix44f localMatrix = clMatrix44f::Identity();
        std::unique_ptr<clDrawMotion> fireMotion;
        std::unique_ptr<clDrawMotion> burstMotion;
    };
    struct stDoubleAccelFire {
        bool ending = true;
        bool idle = true;
        std::unique_ptr<clDrawPrimitives> fireBatch;
        std::unique_ptr<clDrawPrimitives> burstBatch;
        stFlame flames[FLAME_COUNT];
    };

    static bool Ended(clDrawMotion const* motion);
    void UpdateEdges(bool nitro, bool doubleAccel, bool backFire);
    void UpdatePipes(clMatrix44f const& car);
    void EmitNitroParticle(int k);
    void AnimateShiftFire();
    void AnimateNitroFire();
    void AnimateDoubleAccel();
    void DrawDoubleAccel(clMatrix44f const& pipe);

    float m_nitroWasOn = 0.0f;
    stShiftFire m_shift;
    stNitroFire m_nitro;
    stDoubleAccelFire m_doubleAccel;
    clDrawNode const* m_mufflerNode[PIPE_COUNT] = {};
    clMatrix44f m_mufflerMatrix[PIPE_COUNT];
};
