/*
 * Lays puffs of smoke or snow along the path of a car's wheels and animates them until they fade.
 * Update works out the spacing and size the wheels share, then EmitWheel walks from a wheel's last
 * puff to its new contact point and EmitPuff hands each puff to the smoke manager. From then on
 * the puff's update function moves it, but it still reads the wheel movement stored in the car
 * object through a pointer, so the puffs have to be detached before that object goes.
 */
#include "effects/clCarSmoke.h"

#include "common/Rand.h"
#include "effects/clEffectManager.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nsBurnOutEfectParam {
float g_burnout = 0.0f;
}

namespace {

// Puts the first smoking contact farther than JUMP from the start point, so EmitWheel just sets
// the trail's start instead of filling the gap with puffs.
constexpr float START_POINT_Y = -100000.0f;
// A wheel that moved this far in one frame was placed anew: its trail starts again.
constexpr float JUMP = 5000.0f;
constexpr float DEGREE = 3.14159265358979f / 180.0f;

float R(int lo, int hi) { return static_cast<float>(Rand::Get(lo, hi)); }

clVector3f Minus(clVector3f const& a, clVector3f const& b) { return clVector3f(a.x - b.x, a.y - b.y, a.z - b.z); }

float Length(clVector3f const& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The whole count is scaled by the current frame's step, so the age shifts when the step changes.
float Age(stParticleObject const* p) { return static_cast<float>(p->count) * clAppSystem::CurrentFramePer(); }

// The puff's own drift scales with the step fp; the follow part does not, since the wheel movement
// is already the distance of one frame. A null followVector leaves just the puff's own drift.
void Follow(clSmokeManager::stReductionSmoke* s, float fp) {
    clVector3f const follow = s->followVector != nullptr ? *s->followVector : clVector3f();
    s->position.x += s->positionSpeed.x * fp + follow.x * s->followRate;
    s->position.y += s->positionSpeed.y * fp + follow.y * s->followRate;
    s->position.z += s->positionSpeed.z * fp + follow.z * s->followRate;
}

void Grow(stParticleObject* p, float g) {
    p->scale.x += g;
    p->scale.y += g;
    p->scale.z += g;
}

}  // namespace

clCarSmoke::clCarSmoke(clCarEffectData const& /*data*/, bool ownCar) : m_ownCar(ownCar) {
    for (clVector3f& p : m_lastEmitPoint) p = clVector3f(0.0f, START_POINT_Y, 0.0f);
}

clCarSmoke::~clCarSmoke() {
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        effects->GetSmokeManager().DetachFollowers(std::begin(m_wheelMove), std::end(m_wheelMove));
    }
}

float clCarSmoke::DistanceFactor(clMatrix44f const& view, clVector3f const& position) {
    clMatrix44f const inverse = view.inverse();
    clVector3f const camera(inverse[12], inverse[13], inverse[14]);
    // Up to 51 units away the factor stays at 1/350, and from 400 on it is 1; a car 225 units away
    // gives 175 / 350 = 0.5.
    float const d = Length(Minus(position, camera)) - 50.0f;
    return std::min(std::max(d, 1.0f) / 350.0f, 1.0f);
}

void clCarSmoke::Update(clCarEffect::stUpdateParam const& param) {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    stEmission e{};
    e.smoke = &effects->GetSmokeManager();
    float const damping = m_ownCar ? 1.0f - nsBurnOutEfectParam::g_burnout : 1.0f;
    clVector3f const car(param.matrix[12], param.matrix[13], param.matrix[14]);
    e.distance = DistanceFactor(effects->GetViewMatrix(), car);
    // Factor 0.5 gives a puff each 9.5 units, or each 3.8 for the own car. The result stays above
    // zero, which EmitWheel needs for its division and for its loop to end.
    e.spacing = e.distance * 11.0f + 4.0f;
    e.baseSize = 0.3f;
    if (e.smoke->GetBufferUsed(clSmokeManager::LAYER_TYRE) >= 1) {
        e.spacing *= 1.05f;
        e.distance *= 1.05f;
        e.baseSize = 0.27f;
    }
    if (m_ownCar) e.spacing *= 0.4f;
    for (int wheel = 0; wheel < 4; ++wheel) {
        e.level = param.effectInfo.TyreSmokeLevel(wheel) * damping;
        e.snow = param.groundAttribute[wheel] == clCarEffect::GROUND_SNOW;
        if (e.snow) {
            // Raised after the damping, so snow sprays even where the tyre smoke is damped to
            // nothing.
            e.level = std::max(e.level, 0.8f);
            e.spacing *= 1.3f;  // carries over to the wheels after this one
        }
        float const* const c = param.effectInfo.vContact[wheel];
        EmitWheel(wheel, clVector3f(c[0], c[1], c[2]), e);
        // Stored even for a wheel without smoke, and after EmitWheel has read the old value, so
        // the next movement spans one frame.
        m_prevWheelPoint[wheel] = clVector3f(c[0], c[1], c[2]);
    }
}

// Puffs at every whole spacing along the way from the last puff; the rest carries over. Once the
// layer refuses one the walk still advances, without asking again this frame: a full pool would be
// searched whole for every step.
void clCarSmoke::EmitWheel(int wheel, clVector3f const& contact, stEmission const& e) {
    // An idle wheel drags its trail start along, so smoke begins where the wheel is then. The
    // stored movement is left alone, and older puffs go on drifting with it.
    if (e.level <= 0.0f) {
        m_lastEmitPoint[wheel] = contact;
        return;
    }
    m_wheelMove[wheel] = Minus(contact, m_prevWheelPoint[wheel]);
    clVector3f const way = Minus(contact, m_lastEmitPoint[wheel]);
    float const dist = Length(way);
    if (dist >= JUMP) {
        // A car placed anew: the puffs already out must not leap with it.
        m_wheelMove[wheel] = clVector3f();
        m_lastEmitPoint[wheel] = contact;
        return;
    }
    // The last point stays put, so short moves add up over frames until they reach one spacing.
    if (dist < e.spacing) return;
    clVector3f const step(way.x / dist * e.spacing, way.y / dist * e.spacing, way.z / dist * e.spacing);
    clVector3f p = m_lastEmitPoint[wheel];
    float remaining = dist;
    bool accepted = true;
    // With dist 10 and spacing 4, puffs fall at 4 and 8, and the last 2 units count towards the
    // next frame.
    do {
        remaining -= e.spacing;
        p = clVector3f(p.x + step.x, p.y + step.y, p.z + step.z);
        if (accepted) accepted = EmitPuff(wheel, p, step, e);
    } while (remaining >= e.spacing);
    m_lastEmitPoint[wheel] = p;
}

bool clCarSmoke::EmitPuff(int wheel, clVector3f const& at, clVector3f const& step, stEmission const& e) {
    clSmokeManager::stReductionSmoke puff;
    // Each axis is scattered on its own by up to one step either way, which breaks up the regular
    // spacing.
    puff.position.x = at.x + R(-100, 100) * 0.01f * step.x;
    puff.position.y = at.y + R(-100, 100) * 0.01f * step.y;
    puff.position.z = at.z + R(-100, 100) * 0.01f * step.z;
    puff.positionSpeed.x = R(-50, 50) * 0.003f;
    puff.positionSpeed.y = R(0, 100) * 0.005f + 0.0003f;
    puff.positionSpeed.z = R(-50, 50) * 0.003f;
    puff.rotation = clVector3f(0.0f, 0.0f, R(0, 360) * DEGREE);
    puff.colorSpeed = clVector4f();
    if (e.snow) {
        puff.position.y += 1.5f + R(-100, 100) * 0.01f;
        float const size = e.level * 0.2f + 0.1f + R(0, 10) * 0.3f;
        puff.scale = clVector3f(size, size, size);
        puff.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
        puff.followRate = 0.1f;
        puff.update = &UpdateSnowSmoke;
    } else {
        puff.position.y += 3.5f + R(-100, 100) * 0.01f;
        float size = (R(0, 10) + e.distance) * 0.15f + e.level * 0.7f + e.baseSize;
        puff.color = clVector4f(1.0f, 1.0f, 1.0f, 0.7f - (1.0f - e.level) * 0.1f);
        puff.followRate = 0.1f + (e.distance < 0.1f ? (0.1f - e.distance) * 0.2f : 0.0f);
        // Not an alpha step but a multiplier on the fade in UpdateSmoke: 0.4 to 0.7, doubled below
        // for the own car.
        puff.colorSpeed.w = R(0, 100) * 0.003f + 0.4f;
        if (m_ownCar) {
            size *= 1.3f;
            puff.colorSpeed.w *= 2.0f;
        }
        puff.scale = clVector3f(size, size, size);
        puff.update = m_ownCar ? &UpdatePlayerSmoke : &UpdateSmoke;
    }
    // A pointer, not a copy: the puff also follows later movements of this wheel.
    puff.followVector = &m_wheelMove[wheel];
    puff.count = -1;
    return e.smoke->AddReductionSmoke(puff, e.snow ? clSmokeManager::LAYER_SNOW : clSmokeManager::LAYER_TYRE);
}

void clCarSmoke::UpdateSmoke(stParticleObject* particle) {
    auto* const s = static_cast<clSmokeManager::stReductionSmoke*>(particle);
    float const a = Age(s);
    float const fp = clAppSystem::CurrentFramePer();
    // Smoke keeps its starting opacity up to age 2. After that, with a multiplier of 0.5 and a
    // step of 1, alpha drops by 0.0125 to 0.0165 per call, so 0.7 lasts around 50 calls.
    if (a > 2.0f) {
        s->followRate *= 0.988f;
        s->color.w -= (R(0, 100) * 0.008f * 0.01f + 0.025f) * fp * s->colorSpeed.w;
    }
    Grow(s, (a < 10.0f ? 0.13f : 0.07f) * fp);
    // The rise is braked at first and speeds up again after age 6. The factor applies per call,
    // without the step.
    s->positionSpeed.y *= a > 6.0f ? 1.03f : 0.9f;
    Follow(s, fp);
    if (s->color.w < 0.0f) s->count = -1;
}

void clCarSmoke::UpdatePlayerSmoke(stParticleObject* particle) { UpdateSmoke(particle); }

void clCarSmoke::UpdateSnowSmoke(stParticleObject* particle) {
    auto* const s = static_cast<clSmokeManager::stReductionSmoke*>(particle);
    float const a = Age(s);
    float const fp = clAppSystem::CurrentFramePer();
    float const g = 0.06f * fp;
    // Spray fades at a fixed rate: from alpha 1 at a step of 1 it is gone about 17 calls after age
    // 2.
    if (a > 2.0f) s->color.w -= g;
    Grow(s, g);
    s->positionSpeed.y *= a > 10.0f ? 1.03f : 0.9f;
    Follow(s, fp);
    if (s->color.w < 0.0f) s->count = -1;
}
