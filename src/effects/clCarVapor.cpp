/*
 * Lays a ribbon behind each of two body-model nodes by cutting the node's path into steps of fixed
 * length. Update multiplies the node matrices by the car's, advances the shared show-and-hide
 * counters and hands each move since the last laid point to SetVapor, which adds the
 * cross-sections and remembers where it stopped. The constructor takes the ribbons from the effect
 * manager's vapour manager and the destructor returns them.
 */
#include "effects/clCarVapor.h"

#include "common/Rand.h"
#include "draw/clDrawNode.h"
#include "effects/clCarDispInterface.h"
#include "effects/clEffectManager.h"
#include "effects/clVaporManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float CONTINUOUS_TWIST = 0.06f;
constexpr float INTERMITTENT_TWIST = 0.04f;

}  // namespace

clCarVapor::clCarVapor(clCarEffectData const& /*data*/, clCarDispInterface const* display, bool isOwnCar) {
    // The first cycle is drawn from longer ranges than the later ones in Update: at least 250
    // shown and 150 hidden counts, against 150 and 60.
    m_visibleFrames = Rand::Get(0, 30) * 10 + 250;
    m_hiddenFrames = Rand::Get(0, 10) * 10 + 150;
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        for (clVaporHandle& handle : m_vaporHandle) {
            handle = effects->GetVaporManager().CreateVapor(RIBBON_CAPACITY, display, isOwnCar);
        }
    }
    if (display != nullptr) {
        m_vaporNode[0] = display->GetVaporNode(clCarDispInterface::VAPOR_ID_L);
        m_vaporNode[1] = display->GetVaporNode(clCarDispInterface::VAPOR_ID_R);
        m_hasNodes = m_vaporNode[1] != nullptr;
    }
}

clCarVapor::~clCarVapor() {
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        for (clVaporHandle const& handle : m_vaporHandle) effects->GetVaporManager().ReleaseVapor(&handle);
    }
}

clMatrix44f clCarVapor::NodeFrame(int k, clMatrix44f const& car) const {
    clMatrix44f node = clMatrix44f::Identity();
    if (m_vaporNode[k] != nullptr) m_vaporNode[k]->getModelMatrix(&node);
    return MultiplyMatrix(car, node);
}

void clCarVapor::Update(clCarEffect::stUpdateParam const& param) {
    float const level = param.effectInfo.VapourLevel();
    clMatrix44f frame[2] = {NodeFrame(0, param.matrix), NodeFrame(1, param.matrix)};
    if (level <= 0.0f) {
        // The last point follows the node while there is no vapour, so a new trail starts at the
        // node instead of bridging the gap from the old one.
        for (int k = 0; k < 2; ++k) m_lastNodePoint[k] = {frame[k][12], frame[k][13], frame[k][14]};
        sm_changeCount = 0;
        return;
    }
    ++sm_visibCount;
    ++sm_changeCount;
    if (sm_changeCount > CONTINUOUS_FRAMES) m_intermittent = true;
    m_twistStep = m_intermittent ? INTERMITTENT_TWIST : CONTINUOUS_TWIST;
    m_sign = m_intermittent ? -1.0f : 1.0f;
    if (sm_visibCount > m_visibleFrames + m_hiddenFrames) {
        m_visibleFrames = Rand::Get(0, 30) * 10 + 150;
        m_hiddenFrames = Rand::Get(0, 100) + 60;
        sm_visibCount = 0;
    }
    for (int k = 0; k < 2; ++k) {
        clVector3f const point(frame[k][12], frame[k][13], frame[k][14]);
        clVector3f delta(point.x - m_lastNodePoint[k].x, point.y - m_lastNodePoint[k].y,
                         point.z - m_lastNodePoint[k].z);
        if (m_hasNodes) {
            SetVapor(k, point, delta, frame[k], m_twistStep, sm_visibCount, m_sign, m_visibleFrames, level);
        }
    }
}

void clCarVapor::SetVapor(int k, clVector3f const& point, clVector3f& delta, clMatrix44f& frame, float step,
                          int count, float sign, int visible, float level) {
    k &= 1;
    float t = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    float const a0 = 0.5f * level;
    // Also catches the first call with vapour: the stored point starts at y -100000, so that call
    // just records the node's place.
    if (t >= JUMP) {
        m_lastNodePoint[k] = point;
        return;
    }
    // The stored point is left alone here, so moves shorter than a step add up over frames until
    // they fill one.
    if (t < STEP) return;
    delta = {delta.x / t * STEP, delta.y / t * STEP, delta.z / t * STEP};
    // A move of 4 units at level 1 gives 2 steps and da 0.25: the loop adds sections at 1.5 and 3
    // units with a 0.25 and 0, and the last unit is carried into the next frame.
    int const steps = std::max(static_cast<int>(t / STEP), 1);
    float const da = a0 / static_cast<float>(steps);
    // The hidden part of an intermittent cycle: the node point stays, so the next shown frame
    // fills the gap.
    if (sign < 0.0f && count > visible) return;
    clVector3f q = m_lastNodePoint[k];
    float a = a0;
    // A long move lays more cross-sections than the ring keeps: the steps whose pairs would be
    // overwritten within this frame are walked without writing them.
    int const skipped = std::max(steps - RIBBON_CAPACITY / 2, 0);
    // With 120 steps, 70 are skipped and 50 laid; point, twist and a advance as if all had been
    // written.
    if (skipped > 0) {
        float const n = static_cast<float>(skipped);
        t -= STEP * n;
        q = {q.x + delta.x * n, q.y + delta.y * n, q.z + delta.z * n};
        m_twistAngle[k] += step * n;
        a -= da * n;
    }
    do {
        t -= STEP;
        q = {q.x + delta.x, q.y + delta.y, q.z + delta.z};
        m_twistAngle[k] += step;
        frame[12] = q.x;
        frame[13] = q.y;
        frame[14] = q.z;
        a -= da;
        m_vaporHandle[k].AddData(a, frame, frame, k, q, sign, m_twistAngle[k], a0);
    } while (t >= STEP);
    m_lastNodePoint[k] = q;
}
