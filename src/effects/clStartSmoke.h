#pragma once

#include "common/clVector4f.h"
#include "effects/clCarEffect.h"

#include <array>

class clCSVObject;
class clCarEffectData;
struct stParticleObject;

// The burn-out smoke at the two rear wheels around the start, in three phases per wheel described
// by the burn-out sheet for each course: phases 0 and 1 for every car from the moment its effects
// are built, phase 2 for the own car after the count-down while the accelerator is held. Phase 2
// also sets nsBurnOutEfectParam::g_burnout, which damps the own car's tyre smoke. The puffs go into
// smoke layer 1. Main thread only.
class clStartSmoke {
public:
    static constexpr int COURSES = 4;
    static constexpr int SIDES = 2;
    static constexpr int PHASES = 3;
    static constexpr int PHASE_COLUMNS = 29;
    static constexpr int COLUMNS = PHASES * PHASE_COLUMNS;
    static constexpr int FRAMES_BEFORE_BURNOUT = 450;
    static char const* const FILE_PATH;

    using Params = std::array<std::array<std::array<clVector4f, COLUMNS>, SIDES>, COURSES>;

    clStartSmoke(clCarEffectData const& data, bool ownCar);
    ~clStartSmoke() = default;
    clStartSmoke(clStartSmoke const&) = delete;
    clStartSmoke& operator=(clStartSmoke const&) = delete;

    // One frame with the engine's start burn-out level; nothing without an effect manager.
    void Update(clCarEffect::stUpdateParam const& param);
    void MakeSmoke(clCarEffect::stUpdateParam const& param, float level);
    static void UpdateStartSmoke(stParticleObject* particle);

    // Reads the sheet's block into params: X, Y, Z 0 and W 1 where the sheet has nothing.
    static void ReadParams(clCSVObject const* sheet, Params* params);

    int GetFramesLeft(int side, int phase) const { return m_framesLeft[side][phase]; }
    int GetFramesSinceBurst(int side, int phase) const { return m_framesSinceBurst[side][phase]; }
    int GetFrameCount() const { return m_frameCount; }
    Params const& GetParams() const { return *m_params; }

private:
    // Column group g (0..5) of phase p for side s, drawn as the sheet describes.
    clVector4f Draw(int side, int phase, int group) const;
    clVector4f const& Cell(int side, int phase, int column) const;
    void Burst(clCarEffect::stUpdateParam const& param, int side, int phase, float level);
    void EmitPuff(clCarEffect::stUpdateParam const& param, int side, int phase, float level);

    int m_framesLeft[SIDES][PHASES] = {};
    int m_framesSinceBurst[SIDES][PHASES] = {};
    int m_frameCount = 0;
    bool m_ownCar = false;
    float m_burnoutLevel = 0.0f;
    int m_course = 0;  // 0..3 into params; -1: a course without start smoke
    std::unique_ptr<Params> m_params;
};
