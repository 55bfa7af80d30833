/*
 * Turns the paths of the four tyre contacts into trails of leaves spaced by distance travelled,
 * not by frame. Update works out the values the frame's leaves share and decides for each wheel
 * whether its trail goes on or starts again. EmitWheel then walks from the last emit point towards
 * the contact, and DropLeaf gives each leaf its random values and hands it to the leaves manager.
 * The last emit points are the only state kept between frames.
 */
#include "effects/clCarFallenLeaves.h"

#include "common/Rand.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "effects/clLeavesManager.h"

#include <algorithm>

using namespace nsEffectVectors;

namespace {

// Puts a wheel's first contact further away than JUMP, so its first frame only records where the
// wheel is.
constexpr float START_POINT_Y = -100000.0f;
// A wheel that moved this far in one frame was placed anew: its trail starts again.
constexpr float JUMP = 5000.0f;
constexpr float DEGREE = 3.14159265358979f / 180.0f;

float R(int lo, int hi) { return static_cast<float>(Rand::Get(lo, hi)); }

float DistanceFactor(float distance) { return std::max(distance - 50.0f, 1.0f) * 0.004f; }

}  // namespace

clCarFallenLeaves::clCarFallenLeaves(clCarEffectData const& /*data*/) {
    for (clVector3f& p : m_lastEmitPoint) p = clVector3f(0.0f, START_POINT_Y, 0.0f);
}

// Grows from 4.052 within 51 units of the camera to 17 at 300 and stays there, so distant cars use
// fewer leaves.
float clCarFallenLeaves::Spacing(float distance) { return std::min(DistanceFactor(distance), 1.0f) * 13.0f + 4.0f; }

clVector3f const& clCarFallenLeaves::GetLastEmitPoint(int wheel) const {
    return m_lastEmitPoint[std::clamp(wheel, 0, 3)];
}

void clCarFallenLeaves::Update(clCarEffect::stUpdateParam const& param, uint32_t const (&groundAttribute)[4]) {
    clEffectManager const* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    clVector3f const v(param.effectInfo.VelocityMm(0), param.effectInfo.VelocityMm(1), param.effectInfo.VelocityMm(2));
    bool const fast = Length(v) * 0.1f > MIN_SPEED_MM * 0.1f;
    clVector3f const camera = Row(effects->GetViewMatrix().inverse(), 3);
    float const distance = Length(Minus(Row(param.matrix, 3), camera));
    stEmission e{};
    e.direction = Normalised(v);
    e.spacing = Spacing(distance);
    // Not capped as the spacing is: at 550 units it is 500 x 0.004 + 1 = 3.
    e.speedFactor = DistanceFactor(distance) + 1.0f;
    e.covered = param.coverRate > 0.0f;
    for (int wheel = 0; wheel < 4; ++wheel) {
        float const* const c = param.effectInfo.vContact[wheel];
        clVector3f const contact(c[0], c[1], c[2]);
        bool const leafy = groundAttribute[wheel] == clCarEffect::GROUND_LEAVES;
        // A wheel that may not emit still moves its last point along; otherwise its next leafy,
        // fast frame would fill the skipped stretch with leaves.
        if (!leafy || !fast || Length(Minus(contact, m_lastEmitPoint[wheel])) >= JUMP) {
            m_lastEmitPoint[wheel] = contact;
            continue;
        }
        EmitWheel(wheel, contact, e);
    }
}

// A leaf at every whole spacing along the way from the last one; the rest carries over. Once the
// manager refuses one the walk still advances, without asking again this frame: a full pool would
// otherwise be searched whole for every step.
void clCarFallenLeaves::EmitWheel(int wheel, clVector3f const& contact, stEmission const& e) {
    clVector3f const way = Minus(contact, m_lastEmitPoint[wheel]);
    float const dist = Length(way);
    if (dist < e.spacing) return;
    clVector3f const step = Times(way, e.spacing / dist);
    clVector3f p = m_lastEmitPoint[wheel];
    float remaining = dist;
    bool accepted = true;
    // With a way of 10 and a spacing of 4 the steps end at 4 and 8, and the last point stays at 8,
    // leaving 2 for the next frame.
    do {
        remaining -= e.spacing;
        p = Plus(p, step);
        if (accepted) accepted = DropLeaf(p, e);
    } while (remaining >= e.spacing);
    m_lastEmitPoint[wheel] = p;
}

bool clCarFallenLeaves::DropLeaf(clVector3f const& at, stEmission const& e) {
    stParticleObject leaf;
    // Separate statements fix the order of the random draws, which constructor arguments would
    // leave unspecified.
    float const ox = R(-100, 100) * 0.065f;
    float const oy = R(-100, 100) * 0.025f;
    float const oz = R(-100, 100) * 0.065f;
    leaf.position = clVector3f(at.x + ox, at.y + oy, at.z + oz);
    leaf.position.y += 2.0f + R(-100, 100) * 0.02f;
    // The 0.5 keeps a leaf moving when the draw is 0.
    float const k = R(0, 150) * 0.04f * e.speedFactor + 0.5f;
    // Sideways to the horizontal motion, along the vertical one.
    leaf.positionSpeed = clVector3f(e.direction.z * k, e.direction.y * k, -e.direction.x * k);
    float const rx = R(0, 360) * DEGREE;
    float const ry = R(0, 360) * DEGREE;
    float const rz = R(0, 360) * DEGREE;
    leaf.rotation = clVector3f(rx, ry, rz);
    leaf.scale = clVector3f(0.75f, 0.75f, 0.75f);
    leaf.color = e.covered ? clVector4f(-0.5f, -0.5f, -0.5f, 1.0f) : clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    leaf.colorSpeed = clVector4f();
    leaf.count = -1;
    leaf.update = &clLeavesManager::UpdateLeaves;
    return clEffectManager::getInstance()->GetLeavesManager().AddObject(leaf);
}
