/*
 * Runs the exhaust flames as three small state machines, advanced by Update and shown by Draw.
 * Update first turns the nitro, double-accel and back-fire flags into idle and ending states, then
 * refreshes the pipe matrices and emits the nitro stream, and last advances the animations, so a
 * nitro burn that starts is emitted, animated and ready to draw in the same update. Each kind has
 * a single animation state shared by the pipes: Draw places the same models at one pipe after
 * another by changing only their matrix.
 */
#include "effects/clCarAfterFire.h"

#include "common/Rand.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitives.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "effects/clNitroFireManager.h"
#include "system/clAppSystem.h"

#include <algorithm>

using namespace nsEffectVectors;

namespace {

constexpr float DEGREE = 3.14159265358979f / 180.0f;
// Movement along the pipe's own z axis per unit of CurrentFramePer. The double-accel flames are
// placed on the same negative side, at z -1.
constexpr float PIPE_STREAM_SPEED = -1.6f;
// The back-fire counter stops here. It only has to pass the waits below, so its exact value no
// longer matters by then.
constexpr int SHIFT_FIRE_LIMIT = 256;
// The later parts of a back-fire start their material animation after the flash.
constexpr int EXPLODE_WAIT = 5;
constexpr int FIRE_WAIT = 8;

// Sets the three diagonal entries of an identity matrix. As the left factor of RowProduct it
// scales in the pipe's space, before the pipe's placement.
clMatrix44f Scaling(clVector3f const& s) {
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
    return m;
}

}  // namespace

// The index in this table is the pipe number k shared by m_mufflerNode and m_mufflerMatrix. A body
// model may lack some of these nodes.
char const* const clCarAfterFire::WAKE_NODE_NAME[PIPE_COUNT] = {"EF_MF_L1", "EF_MF_L2", "EF_MF_L3", "EF_MF_L4",
                                                                "EF_MF_R1", "EF_MF_R2", "EF_MF_R3", "EF_MF_R4"};
char const* const clCarAfterFire::SHIFT_FIRE_MODEL = "data/model/effect/after_fire/ef_afuterfire01.bin";
char const* const clCarAfterFire::SHIFT_FIRE_MOTION = "data/model/effect/after_fire/ef_afuterfire01_m.bin";
char const* const clCarAfterFire::NITRO_FIRE_MODEL = "data/model/effect/nitro/ef_mufflerfire01.bin";
char const* const clCarAfterFire::NITRO_FIRE_MOTION = "data/model/effect/nitro/ef_mufflerfire01_m.bin";
char const* const clCarAfterFire::DOUBLE_ACCEL_FIRE_MODEL = "data/model/effect/after_fire/ef_wgas_fire01.bin";
char const* const clCarAfterFire::DOUBLE_ACCEL_FIRE_MOTION = "data/model/effect/after_fire/ef_wgas_fire01_m.bin";
char const* const clCarAfterFire::DOUBLE_ACCEL_BURST_MODEL = "data/model/effect/after_fire/ef_wgas_exp01.bin";
char const* const clCarAfterFire::DOUBLE_ACCEL_BURST_MOTION = "data/model/effect/after_fire/ef_wgas_exp01_m.bin";
char const* const clCarAfterFire::NORMAL_NODE_NAME = "ef_af_flash";
char const* const clCarAfterFire::LATE_EXPLODE_NODE_NAME = "ef_af_explode";
char const* const clCarAfterFire::LATE_FIRE_NODE_NAME = "ef_af_fire";

clCarAfterFire::clCarAfterFire(clCarEffectData const& /*data*/, clDrawObject const* body) {
    char const* const hidden[3][2] = {{LATE_EXPLODE_NODE_NAME, LATE_FIRE_NODE_NAME},
                                      {LATE_FIRE_NODE_NAME, NORMAL_NODE_NAME},
                                      {LATE_EXPLODE_NODE_NAME, NORMAL_NODE_NAME}};
    // Each part loads the same model and hides two of its three effect nodes, so part 0 shows the
    // flash, part 1 the explosion and part 2 the fire. Separate copies let their material
    // animations start at different times.
    for (int i = 0; i < 3; ++i) {
        stAnimated& part = m_shift.part[i];
        part.model = std::make_unique<clDrawObject>(SHIFT_FIRE_MODEL, true, false, false, COURSE_ID_NONE);
        part.motion.reset(part.model->createMotion(SHIFT_FIRE_MOTION, 0.0f, 0.0f));
        for (char const* const name : hidden[i]) {
            if (clDrawNode* const node = part.model->getNamedNode2(name)) node->setFlags(clDrawNode::FLAG_VISIBLE, false);
        }
    }
    m_nitro.flame.model = std::make_unique<clDrawObject>(NITRO_FIRE_MODEL, true, false, false, COURSE_ID_NONE);
    m_nitro.flame.motion.reset(m_nitro.flame.model->createMotion(NITRO_FIRE_MOTION, 0.0f, 0.0f));
    m_doubleAccel.fireBatch = std::make_unique<clDrawPrimitives>(DOUBLE_ACCEL_FIRE_MODEL, false, true);
    m_doubleAccel.burstBatch = std::make_unique<clDrawPrimitives>(DOUBLE_ACCEL_BURST_MODEL, false, true);
    for (stFlame& flame : m_doubleAccel.flames) {
        flame.fireMotion.reset(m_doubleAccel.fireBatch->createMotion(DOUBLE_ACCEL_FIRE_MOTION, 0.0f, 0.0f));
        flame.burstMotion.reset(m_doubleAccel.burstBatch->createMotion(DOUBLE_ACCEL_BURST_MOTION, 0.0f, 0.0f));
        // Both motions start out ended, because AnimateDoubleAccel counts down and launches only
        // flames whose two motions have finished.
        flame.fireMotion->setFrameToEnd();
        flame.burstMotion->setFrameToEnd();
    }
    for (int k = 0; k < PIPE_COUNT; ++k) {
        // A pipe without a node stays null and is skipped by UpdatePipes and Draw. A null body
        // gives a car without pipes.
        m_mufflerNode[k] = body != nullptr ? body->getNamedNode2(WAKE_NODE_NAME[k]) : nullptr;
        m_mufflerMatrix[k] = clMatrix44f::Identity();
    }
}

// The stream's flames point at this object's pipe matrices: they go first.
clCarAfterFire::~clCarAfterFire() {
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        effects->GetNitroFireManager().ReleaseAfterFire(m_mufflerMatrix, m_mufflerMatrix + PIPE_COUNT);
    }
    // The motions go before the batches that created them. The member order would do the same; the
    // explicit reset keeps it so if the members are rearranged.
    for (stFlame& flame : m_doubleAccel.flames) {
        flame.fireMotion.reset();
        flame.burstMotion.reset();
    }
}

int clCarAfterFire::GetPipeCount() const {
    return static_cast<int>(std::count_if(std::begin(m_mufflerNode), std::end(m_mufflerNode),
                                          [](clDrawNode const* node) { return node != nullptr; }));
}

// A missing motion counts as finished, so a back-fire part without one is neither animated nor
// drawn.
bool clCarAfterFire::Ended(clDrawMotion const* motion) {
    return motion == nullptr || motion->getFrame() >= motion->getEndFrame();
}

void clCarAfterFire::Update(clCarEffect::stUpdateParam const& param) {
    SInfoCarEffect const& info = param.effectInfo;
    UpdateEdges(info.NitroOn(), info.DoubleAccel(), info.BackFire());
    UpdatePipes(param.matrix);
    AnimateShiftFire();
    AnimateNitroFire();
    AnimateDoubleAccel();
}

// Nitro is handled first because the other two kinds test m_nitro.idle, which a starting burn has
// just cleared.
void clCarAfterFire::UpdateEdges(bool nitro, bool doubleAccel, bool backFire) {
    if (m_nitroWasOn <= 0.0f && nitro) {
        m_nitro.ending = false;
        m_nitro.idle = false;
        m_nitro.frameCount = 0;
        if (m_nitro.flame.motion) m_nitro.flame.motion->setFrameToStart();
        m_nitro.flame.model->clearMaterialAnim();
    }
    // Only marks the end. UpdatePipes still emits in this update, then AnimateNitroFire sets idle,
    // so double-accel can start in the next update at the earliest.
    if (m_nitroWasOn > 0.0f && !nitro) m_nitro.ending = true;
    m_nitroWasOn = nitro ? 1.0f : 0.0f;

    stDoubleAccelFire& da = m_doubleAccel;
    if (m_nitro.idle) {
        // A new cluster needs the old one to be idle. If the flag drops and returns while flames
        // are still running out, the restart waits until they are done.
        if (da.idle && doubleAccel) {
            da.ending = false;
            da.idle = false;
            da.flames[0].delay = 0;
            // Staggers the first launches: each flame waits at least 3 updates longer than the one
            // before, so the cluster builds up instead of bursting out at once.
            for (int j = 1; j < FLAME_COUNT; ++j) da.flames[j].delay = da.flames[j - 1].delay + Rand::Get(0, 4) + 3;
        }
        if (!da.idle && !doubleAccel) da.ending = true;
    } else if (!da.idle) {
        da.ending = true;  // nitro takes over
    }

    // This tests the flag itself and not its rising edge, so each update with it set rewinds the
    // burst to its first frame.
    if (backFire && m_nitro.idle && da.idle) {
        m_shift.frameCount = 0;
        for (stAnimated& part : m_shift.part) {
            if (part.motion) part.motion->setFrameToStart();
            part.model->clearMaterialAnim();
        }
    }
}

void clCarAfterFire::UpdatePipes(clMatrix44f const& car) {
    for (int k = 0; k < PIPE_COUNT; ++k) {
        if (m_mufflerNode[k] == nullptr) continue;
        clMatrix44f node;
        m_mufflerNode[k]->getModelMatrix(&node);
        // Row-vector order: the node's placement in the body comes first, then the car's placement
        // in the world.
        m_mufflerMatrix[k] = RowProduct(node, car);
        if (!m_nitro.idle) EmitNitroParticle(k);
    }
}

void clCarAfterFire::EmitNitroParticle(int k) {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    clNitroFireManager::stAfterFireParticle flame;
    // The random part adds 0 to 1, so the size runs from 1.5 * 1.1 = 1.65 to 2.5 * 1.1 = 2.75.
    float const size = (static_cast<float>(Rand::Get(0, 1000)) * 0.001f + 1.5f) * 1.1f;
    flame.scale = clVector3f(size, size, size);
    flame.scaleSpeed = flame.scale;  // the start scale, for the shrinking
    flame.rotation = clVector3f(0.0f, 0.0f, static_cast<float>(Rand::Get(0, 360)) * DEGREE);
    flame.position = clVector3f();
    flame.positionSpeed = clVector3f(0.0f, 0.0f, PIPE_STREAM_SPEED);
    flame.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    flame.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 0.0f);
    flame.count = -1;
    flame.update = &UpdateNitroFireParticle;
    // Points into this object, so a flame already in the stream follows its pipe as UpdatePipes
    // rewrites the matrix. The destructor releases the whole array's range for this reason.
    flame.emitterMatrix = &m_mufflerMatrix[k];
    effects->GetNitroFireManager().AddAfterFireObject(flame);
}

void clCarAfterFire::AnimateShiftFire() {
    if (m_shift.frameCount < SHIFT_FIRE_LIMIT) ++m_shift.frameCount;
    int const wait[3] = {0, EXPLODE_WAIT, FIRE_WAIT};
    for (int i = 0; i < 3; ++i) {
        stAnimated& part = m_shift.part[i];
        if (Ended(part.motion.get())) continue;
        // After a trigger the counter is 1 here in the same update, so part 0 updates at once,
        // part 1 from the 6th update and part 2 from the 9th. The wait holds back only update();
        // the motions of all three advance from the first.
        if (m_shift.frameCount > wait[i]) part.model->update();
        part.motion->shiftFrameToEnd();
        part.model->setMotion(part.motion.get());
        part.model->effectMotion();
    }
}

void clCarAfterFire::AnimateNitroFire() {
    stNitroFire& nitro = m_nitro;
    if (nitro.idle) return;
    if (nitro.ending) {
        nitro.idle = true;
        return;
    }
    ++nitro.frameCount;
    nitro.flame.model->update();
    clDrawMotion* const motion = nitro.flame.motion.get();
    if (motion == nullptr) return;
    motion->shiftFrameToEnd();
    nitro.flame.model->setMotion(motion);
    nitro.flame.model->effectMotion();
    // Tested after effectMotion, so the last frame is applied before the rewind. frameCount is
    // left alone, which keeps the looping flame at full size instead of growing again.
    if (Ended(motion)) {  // the flame loops
        motion->setFrameToStart();
        nitro.flame.model->clearMaterialAnim();
    }
}

void clCarAfterFire::AnimateDoubleAccel() {
    stDoubleAccelFire& da = m_doubleAccel;
    if (da.idle) return;
    float const fp = clAppSystem::CurrentFramePer();
    if (da.ending) {
        // While ending, no flame is relaunched. The cluster turns idle once no flame has both of
        // its motions still running.
        bool const running = std::any_of(std::begin(da.flames), std::end(da.flames), [](stFlame const& f) {
            return !Ended(f.fireMotion.get()) && !Ended(f.burstMotion.get());
        });
        if (!running) da.idle = true;
    } else {
        for (stFlame& flame : da.flames) {
            if (!Ended(flame.fireMotion.get()) || !Ended(flame.burstMotion.get())) continue;
            // The delay counts only while both motions are finished. A delay of 0 or 1 launches in
            // this update, a delay of 3 in the third.
            if (--flame.delay > 0) continue;
            flame.fireMotion->setFrameToStart();
            flame.burstMotion->setFrameToStart();
            float const x = static_cast<float>(Rand::Get(-50, 50));
            float const y = static_cast<float>(Rand::Get(-50, 50));
            flame.delay = Rand::Get(0, 2);
            flame.localMatrix = clMatrix44f::Identity();
            // Entries 12 to 14 are the translation: up to 0.5 sideways, -0.3 to 0.7 in height and
            // 1 unit along negative z, all in the pipe's space.
            flame.localMatrix[12] = x * 0.01f;
            flame.localMatrix[13] = y * 0.01f + 0.2f;
            flame.localMatrix[14] = -1.0f;
            flame.time = 0.0f;
            flame.alpha = 1.0f;
        }
    }
    for (stFlame& flame : da.flames) {
        if (Ended(flame.fireMotion.get()) && flame.alpha < 0.0f) continue;
        flame.time += fp;
        // Opaque up to time 4, then fading: the floor of 0.1 makes the first step 0.95, time 5
        // gives 0.5 and time 6 gives 0. Past 6 alpha turns negative, which the test at the top of
        // the loop needs to retire the flame.
        if (flame.time > 4.0f) flame.alpha = 1.0f - std::max(flame.time - 4.0f, 0.1f) * 0.5f;
        flame.fireMotion->shiftFrameToEnd();
        flame.burstMotion->shiftFrameToEnd();
    }
}

// A first puff grows with t = c / 2 up to 2 at count 4, giving (4.6, 4.6, 2). Count 5 drops to
// zero, and the flame regrows in thirds to its steady size at count 8.
clVector3f clCarAfterFire::NitroFlameScale(int c) {
    if (c >= 8) return clVector3f(2.3f, 2.3f, 1.0f);
    float const t = c < 5 ? static_cast<float>(c) * 0.5f : static_cast<float>(c - 5) * 0.3333333f;
    return clVector3f(2.3f * t, 2.3f * t, t);
}

void clCarAfterFire::Draw() {
    for (int k = 0; k < PIPE_COUNT; ++k) {
        if (m_mufflerNode[k] == nullptr) continue;
        clMatrix44f const& pipe = m_mufflerMatrix[k];
        // Nitro hides the other kinds. A double-accel cluster it interrupted still runs out in
        // AnimateDoubleAccel, but is not drawn meanwhile.
        if (!m_nitro.idle) {
            *m_nitro.flame.model->getMatrix() = RowProduct(Scaling(NitroFlameScale(m_nitro.frameCount)), pipe);
            m_nitro.flame.model->draw(true, true, true);
        } else if (m_doubleAccel.idle) {
            for (stAnimated& part : m_shift.part) {
                if (Ended(part.motion.get())) continue;
                *part.model->getMatrix() = pipe;
                part.model->draw(true, true, true);
            }
        } else {
            DrawDoubleAccel(pipe);
        }
    }
}

// worldMatrix is rewritten for each pipe, so both batches must be drawn before the next pipe's
// call.
void clCarAfterFire::DrawDoubleAccel(clMatrix44f const& pipe) {
    stDoubleAccelFire& da = m_doubleAccel;
    for (stFlame& flame : da.flames) {
        if (!Ended(flame.fireMotion.get()) || !Ended(flame.burstMotion.get())) {
            flame.worldMatrix = RowProduct(flame.localMatrix, pipe);
        }
    }
    da.fireBatch->bind(true, false);
    for (stFlame const& flame : da.flames) {
        if (flame.alpha <= 0.0f) continue;
        da.fireBatch->setupMotion(flame.fireMotion.get());
        da.fireBatch->draw(flame.worldMatrix, clVector4f(1.0f, 1.0f, 1.0f, 1.0f));
    }
    da.fireBatch->unbind();
    // The bursts get a pass of their own so that each batch is bound once per pipe. Only they fade
    // with alpha; the fire pass stays opaque until alpha reaches 0.
    da.burstBatch->bind(true, true);
    for (stFlame const& flame : da.flames) {
        if (flame.alpha <= 0.0f) continue;
        da.burstBatch->setupMotion(flame.burstMotion.get());
        da.burstBatch->draw(flame.worldMatrix, clVector4f(1.0f, 1.0f, 1.0f, flame.alpha));
    }
    da.burstBatch->unbind();
}

// The age is count times the frame factor. A flame keeps its size up to age 2, shrinks until 5 and
// then has its count set to -1.
void clCarAfterFire::UpdateNitroFireParticle(stParticleObject* particle) {
    float const fp = clAppSystem::CurrentFramePer();
    float const a = static_cast<float>(particle->count) * fp;
    particle->position.z += particle->positionSpeed.z * fp;
    if (a <= 2.0f) return;
    if (a >= 5.0f) {
        particle->count = -1;
        return;
    }
    // Shrinks by up to 30 percent over three units of age: age 3.5 gives 1 - 1.5 / 3 * 0.3 = 0.85.
    // It multiplies the start scale kept in scaleSpeed, so the shrinking does not compound.
    float const k = 1.0f - (a - 2.0f) * 0.3333333f * 0.3f;
    particle->scale = Times(particle->scaleSpeed, k);
}
