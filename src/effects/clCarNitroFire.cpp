/*
 * Drops flames along the straight line from each wheel's last drop point to its present contact
 * point, and holds the two functions that animate them afterwards. Update settles the delay and a
 * random gap once per call, then walks the four wheels and hands the flames to the nitro-fire
 * manager. Each flame carries its animation function as a pointer. The dropping code and that
 * function share scaleSpeed: x is the growth per frame, y the full size, which the function
 * records for the shrinking stage.
 */
#include "effects/clCarNitroFire.h"

#include "common/Rand.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "effects/clNitroFireManager.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>

using namespace nsEffectVectors;

namespace {

// Puts the first drop point so far below the road that the first distance exceeds JUMP, and the
// trail begins at the wheel.
constexpr float START_POINT_Y = -100000.0f;
// A wheel that moved this far in one frame was placed anew: its trail starts again.
constexpr float JUMP = 5000.0f;
constexpr float FULL_DELAY_SPEED = 20000.0f;
constexpr float SHORT_DELAY_SPEED = 43000.0f;

struct stCarKind {
    stParticleObject::UpdateFunc update;
    float baseDelay;
    float baseSize;
};

// The shrinking of a flame whose full size is scaleSpeed.y, by the table's steps per frame.
void Shrink(stParticleObject* p, float t, float const* table, int steps) {
    // t counts frames since the shrinking began and must not be negative, as it indexes the table;
    // the table needs steps + 1 entries.
    int const i = static_cast<int>(std::floor(t));
    // Blends between neighbouring entries: with 0.8, 0.64, 0.51, 0.35 and t = 1.5 the factor is
    // 0.575. From t = steps on it stays at the last entry.
    float const k = i < steps ? table[i] + (table[i + 1] - table[i]) * (t - static_cast<float>(i)) : table[steps];
    float const size = k * p->scaleSpeed.y;
    p->scale = clVector3f(size, size, size);
}

}  // namespace

clCarNitroFire::clCarNitroFire(clCarEffectData const& /*data*/, bool ownCar) : m_ownCar(ownCar) {
    for (clVector3f& p : m_lastEmitPoint) p = clVector3f(0.0f, START_POINT_Y, 0.0f);
}

// The factor falls from 2 at speed 7000 to 1 at 20000, holds, and drops to 0.9 from 43000 on. A
// base of 3 gives 6, 3 and 2.7 frames.
float clCarNitroFire::Delay(float baseDelay, float speed) {
    if (speed < FULL_DELAY_SPEED) return baseDelay * (2.0f - (speed - MIN_SPEED) / 13000.0f);
    if (speed >= SHORT_DELAY_SPEED) return baseDelay * 0.9f;
    return baseDelay;
}

void clCarNitroFire::Update(clCarEffect::stUpdateParam const& param) {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    SInfoCarEffect const& info = param.effectInfo;
    clVector3f contact[4];
    for (int wheel = 0; wheel < 4; ++wheel) {
        float const* const c = info.vContact[wheel];
        contact[wheel] = clVector3f(c[0], c[1], c[2]);
    }
    float const speed = Length(clVector3f(info.VelocityMm(0), info.VelocityMm(1), info.VelocityMm(2)));
    if (speed < MIN_SPEED) {
        // Keeps the drop points at the wheels while the car is slow, so no flames fill that
        // stretch once it speeds up.
        for (int wheel = 0; wheel < 4; ++wheel) m_lastEmitPoint[wheel] = contact[wheel];
        return;
    }
    stCarKind const kind = m_ownCar ? stCarKind{&UpdatePlayerNitroFire, 3.0f, 1.7f}
                                    : stCarKind{&UpdateNitroFire, 6.0f, 1.3f};
    float const delay = Delay(kind.baseDelay, speed);
    if (m_skipFrames > 0) {
        --m_skipFrames;
    } else {
        int const r = Rand::Get(0, 200);
        // A draw of 3 suppresses the flames of this call and the next two; the call that counts
        // down to 0 drops flames again without a new draw. A draw of 0 makes no gap.
        if (r <= 10) m_skipFrames = r;
    }
    float const size = kind.baseSize * 0.3333333f;
    clNitroFireManager& fire = effects->GetNitroFireManager();
    // A full pool refuses the rest of this frame's flames; the trail points still walk on.
    bool adding = m_skipFrames < 1;
    for (int wheel = 0; wheel < 4; ++wheel) {
        clVector3f const& c = contact[wheel];
        clVector3f& last = m_lastEmitPoint[wheel];
        float dist = Length(Minus(c, last));
        if (info.NitroFireLevel(wheel) <= 0.0f || dist >= JUMP) {
            // An unlit or relocated wheel drags its drop point along, so the next flames start
            // from where it is now.
            last = c;
            continue;
        }
        // Leaves the drop point where it is, so short moves add up over several calls; it also
        // keeps a zero distance out of the division below.
        if (dist < SPACING) continue;
        clVector3f const step = Times(Minus(c, last), SPACING / dist);
        clVector3f p = last;
        do {
            p = Plus(p, step);
            dist -= SPACING;
            if (adding) {
                clNitroFireManager::stNitroFireParticle flame;
                flame.count = -1;
                flame.position = p;
                flame.rotation = clVector3f();
                flame.scale = clVector3f(1.0f, 1.0f, 1.0f);
                flame.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
                flame.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 0.0f);
                // Growth per frame, varied at random from 0.6 times the size upwards; the full
                // size is twice this value.
                float const grow = (static_cast<float>(Rand::Get(0, 1000)) * 0.001f + 0.6f) * size;
                flame.scaleSpeed = clVector3f(grow, 0.0f, 0.0f);
                flame.update = kind.update;
                flame.startDelay = delay;
                adding = fire.AddObject(flame);
            }
        } while (dist >= SPACING);
        // The drop point is the last step, not the wheel, which carries the remainder over: a move
        // of 4 drops flames at 1.5 and 3 and leaves 1 for the next call.
        last = p;
    }
}

void clCarNitroFire::UpdateNitroFire(stParticleObject* particle) {
    // The cast is unchecked, so this function may only be set on a stNitroFireParticle.
    auto* const p = static_cast<clNitroFireManager::stNitroFireParticle*>(particle);
    float const a = static_cast<float>(p->count) * clAppSystem::CurrentFramePer();
    float const d = p->startDelay;
    if (a < d) {
        p->scale = clVector3f();
    } else if (a < d + 11.0f) {
        float const g = std::min(a - d, 2.0f) * p->scaleSpeed.x;
        p->scale = clVector3f(g, g, g);
        // Recorded on each call of this stage, so that Shrink finds the size last reached.
        p->scaleSpeed.y = g;
    } else if (a < d + 15.0f) {
        static float const table[4] = {0.8f, 0.64f, 0.51f, 0.35f};
        Shrink(p, a - (d + 11.0f), table, 3);
    } else {
        p->count = -1;
    }
}

void clCarNitroFire::UpdatePlayerNitroFire(stParticleObject* particle) {
    auto* const p = static_cast<clNitroFireManager::stNitroFireParticle*>(particle);
    float const a = static_cast<float>(p->count) * clAppSystem::CurrentFramePer();
    float const d = p->startDelay;
    if (a < d) {
        p->scale = clVector3f();
    } else if (a < d + 9.0f) {
        // Unlike the other cars' flames, this one appears at full size at once, burns 9 frames and
        // shrinks for 3.
        float const g = 2.0f * p->scaleSpeed.x;
        p->scale = clVector3f(g, g, g);
        p->scaleSpeed.y = g;
    } else if (a < d + 12.0f) {
        static float const table[3] = {0.8f, 0.64f, 0.35f};
        Shrink(p, a - (d + 9.0f), table, 2);
    } else {
        p->count = -1;
    }
}
