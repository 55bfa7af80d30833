#pragma once

#include "common/FastMath.h"
#include "common/Rand.h"
#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/clVector4f.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "effects/clEffectManager.h"
#include "effects/clParticleManager.h"
#include "effects/stParticleObject.h"
#include "game/car_interface/carSeqStatus.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The constants that tell one kind of debris from another.
struct stDebrisTuning {
    char const* model;
    int emitLength;      // emitting updates of one burst
    float initialScale;
    float launchMinY;    // range of the common upward launch speed
    float launchMaxY;
    bool fromEmitterMatrix;  // bins: the particles start at the matrix handed over before, not at the object
    float sideRate;      // horizontal spread per unit of the own car's speed
    float upRate;        // vertical spread per unit of the own car's speed
    float launchRate;    // horizontal launch per unit of the squared hit speed
    float launchRateY;
    float spreadXZ;      // spawn spread per random step
    float spreadY;
    float spinRate;      // radians per update per random step
    float leadFrames;    // updates of launch speed the emission point is put ahead
    float heightOffset;  // spawn height above the emission point
    stParticleObject::UpdateFunc rule;
};

// One debris burst of N particles: it emits one particle per update for its emission length, and
// its particles fly on by their kind's rule until they have faded out 49 updates after their add.
// All particles are drawn as instances of one model in one call. Counts raw updates: the hit's
// debris is a short, fixed show whatever the frame rate. The five debris classes each hold one.
template <int N>
class teDebrisBurst {
public:
    static constexpr int CAPACITY = N;

    explicit teDebrisBurst(stDebrisTuning const& tuning)
        : m_tuning(tuning), m_batch(std::make_unique<clDrawPrimitiveVBO>(tuning.model, N, true, false)) {
        for (int i = 0; i < N; ++i) m_batch->setOffsetColor(i, clVector4f(1.0f, 1.0f, 1.0f, 0.0f));
    }

    // Starts a burst unless one is emitting; see the classes for the meaning of the arguments.
    void Set(bool& active, clVector3f const& position, clVector3f const& velocity, clMatrix44f const& matrix,
             clVector4f const& color) {
        if (active) return;
        active = true;
        m_emitPosition = position;
        if (m_tuning.fromEmitterMatrix) {
            clMatrix44f const& e = m_emitterMatrix;
            m_emitPosition = clVector3f(e[12] + 10.0f * e[4], e[13] + 10.0f * e[5], e[14] + 10.0f * e[6]);
        }
        m_objectMatrix = matrix;
        m_objectMatrix[12] = m_objectMatrix[13] = m_objectMatrix[14] = 0.0f;
        m_burstColor = color;
        // The launch grows with the square of the hit speed: w is turned by the car's rotation and
        // scaled by its own length.
        clVector3f const w(-0.5f * velocity.x, -0.5f * velocity.y, -0.5f * velocity.z);
        float const s = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        clMatrix44f const& m = m_objectMatrix;
        m_baseVelocity.x = (w.x * m[0] + w.y * m[4] + w.z * m[8]) * m_tuning.launchRate * s;
        m_baseVelocity.y = (w.x * m[1] + w.y * m[5] + w.z * m[9]) * m_tuning.launchRateY * s;
        m_baseVelocity.z = (w.x * m[2] + w.y * m[6] + w.z * m[10]) * m_tuning.launchRate * s;
        m_emitPosition.x += m_baseVelocity.x * m_tuning.leadFrames;
        m_emitPosition.z += m_baseVelocity.z * m_tuning.leadFrames;
        m_baseVelocity.y = std::min(std::max(m_baseVelocity.y, m_tuning.launchMinY), m_tuning.launchMaxY);
        m_frameCount = 0;
    }

    // A running burst keeps the point it started from.
    void SetMat(bool active, clMatrix44f const& matrix) {
        if (!active) m_emitterMatrix = matrix;
    }

    void Update(bool& active) {
        if (active) Emit(active);
        m_pool.Update();
    }

    bool AddObject(stParticleObject const& particle) { return m_pool.Add(particle); }

    // Every live particle not behind the camera, also after the burst has stopped emitting: its
    // particles live 9 updates longer than the longest burst and would vanish in mid-air.
    void Draw() {
        clMatrix44f const inverse = ViewMatrix().inverse();
        clVector3f const c(inverse[12], inverse[13], inverse[14]);
        clVector3f const b = Normalised(clVector3f(inverse[8], inverse[9], inverse[10]));
        clMatrixStack* const stack = clMatrixStack::getInstance();
        if (stack != nullptr) stack->PushMatrix(MATRIX_MODEL);
        int n = 0;
        for (int i = 0; i < N; ++i) {
            stParticleObject const& p = m_pool.GetParticle(i);
            if (p.count <= 0) continue;
            clVector3f const d = Normalised(clVector3f(p.position.x - c.x, p.position.y - c.y, p.position.z - c.z));
            if (d.x * b.x + d.y * b.y + d.z * b.z > 0.0f) continue;
            m_batch->setMatrix(n, InstanceMatrix(p));
            m_batch->setModulateAlpha(n, p.color.w);
            // Three components: the offset tints the colour and leaves the fading alpha alone.
            m_batch->setOffsetColor(n, clVector3f(m_burstColor.x, m_burstColor.y, m_burstColor.z));
            ++n;
        }
        m_drawn = n;
        if (n > 0 && !m_batch->isFailed()) m_batch->draw(true, n);
        if (stack != nullptr) stack->PopMatrix(MATRIX_MODEL);
    }

    // For the owners' tests.
    stParticleObject const& GetParticle(int slot) const { return m_pool.GetParticle(slot); }
    int CountLive() const {
        int live = 0;
        for (int i = 0; i < N; ++i) live += m_pool.GetParticle(i).count >= 0 ? 1 : 0;
        return live;
    }
    clVector3f const& GetEmitPosition() const { return m_emitPosition; }
    clVector3f const& GetBaseVelocity() const { return m_baseVelocity; }
    clMatrix44f const& GetObjectMatrix() const { return m_objectMatrix; }
    clVector4f const& GetBurstColor() const { return m_burstColor; }
    int GetFrameCount() const { return m_frameCount; }
    int GetDrawnCount() const { return m_drawn; }  // instances the last Draw gave the batch
    stDebrisTuning const& GetTuning() const { return m_tuning; }
    clDrawPrimitiveVBO const& GetBatch() const { return *m_batch; }


private:
    static clMatrix44f const& ViewMatrix() {
        static clMatrix44f const s_identity = clMatrix44f::Identity();
        clEffectManager const* const effects = clEffectManager::getInstance();
        return effects != nullptr ? effects->GetViewMatrix() : s_identity;
    }

    static clVector3f Normalised(clVector3f const& v) {
        float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length != 0.0f ? clVector3f(v.x / length, v.y / length, v.z / length) : v;
    }

    // The own car's speed sets how far the particles spread.
    static float OwnCarSpeed() {
        clGame const* const game = clGame::getInstance();
        if (game == nullptr) return 0.0f;
        SInfoCarHit hit;
        game->m_car_param.GetSInfoCarHit(static_cast<enGameEntry>(game->OwnEntry()), &hit);
        return hit.MotionLength();
    }

    void Emit(bool& active) {
        float const speed = OwnCarSpeed();
        float const sideSpeed = speed * m_tuning.sideRate;
        float const upSpeed = std::max(0.0f, speed * m_tuning.upRate);
        ++m_frameCount;
        float r[9];
        for (float& value : r) value = static_cast<float>(Rand::Get(0, 200) - 100);
        stParticleObject p;
        p.position = clVector3f(m_emitPosition.x + r[0] * m_tuning.spreadXZ,
                                m_emitPosition.y + r[1] * m_tuning.spreadY + m_tuning.heightOffset,
                                m_emitPosition.z + r[2] * m_tuning.spreadXZ);
        p.rotation = clVector3f(0.0f, 0.0f, 0.0f);
        float const k = m_tuning.initialScale;
        p.scale = clVector3f(k, k, k);
        p.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
        p.positionSpeed = clVector3f(r[3] * sideSpeed + m_baseVelocity.x, r[4] * upSpeed + m_baseVelocity.y,
                                     r[5] * sideSpeed + m_baseVelocity.z);
        p.rotationSpeed =
            clVector3f(-r[6] * m_tuning.spinRate, -r[7] * m_tuning.spinRate, -r[8] * m_tuning.spinRate);
        p.scaleSpeed = clVector3f();
        p.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 0.0f);
        p.param = 0.0f;
        p.update = m_tuning.rule;
        m_pool.Add(p);
        if (m_frameCount >= m_tuning.emitLength) {
            active = false;
            m_frameCount = 0;
        }
    }

    // Rotation about X, Y and Z by the particle's own angles, scaled per axis.
    static clMatrix44f InstanceMatrix(stParticleObject const& p) {
        constexpr float QUARTER = 1.5707964f;
        float const sx = fsin(p.rotation.x), cx = fsin(p.rotation.x + QUARTER);
        float const sy = fsin(p.rotation.y), cy = fsin(p.rotation.y + QUARTER);
        float const sz = fsin(p.rotation.z), cz = fsin(p.rotation.z + QUARTER);
        clMatrix44f m = clMatrix44f::Identity();
        m[0] = p.scale.x * cy * cz;
        m[1] = p.scale.x * cy * sz;
        m[2] = p.scale.x * -sy;
        m[3] = 0.0f;
        m[4] = p.scale.y * (sx * sy * cz - cx * sz);
        m[5] = p.scale.y * (sx * sy * sz + cx * cz);
        m[6] = p.scale.y * sx * cy;
        m[7] = 0.0f;
        m[8] = p.scale.z * (cx * sy * cz + sx * sz);
        m[9] = p.scale.z * (cx * sy * sz - sx * cz);
        m[10] = p.scale.z * cx * cy;
        m[11] = 0.0f;
        m[12] = p.position.x;
        m[13] = p.position.y;
        m[14] = p.position.z;
        m[15] = 1.0f;
        return m;
    }

    stDebrisTuning const m_tuning;
    clVector3f m_emitPosition{0.0f, 0.0f, 0.0f};
    clVector3f m_baseVelocity{0.0f, 0.0f, 0.0f};
    clMatrix44f m_objectMatrix = clMatrix44f::Identity();
    clMatrix44f m_emitterMatrix = clMatrix44f::Identity();
    int m_frameCount = 0;
    clVector4f m_burstColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_drawn = 0;
    std::unique_ptr<clDrawPrimitiveVBO> m_batch;
    clParticleManager<stParticleObject, N> m_pool;
};
