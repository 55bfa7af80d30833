/*
 * Runs a hydrant's spray: an animated water column that swells, holds and shrinks, and a pool of
 * drops thrown from its top. Set places and starts it. Each Update then emits a drop when one is
 * due, steps the pool, advances the column's motion and finally adjusts the strength in Move, so a
 * drop is born with the strength of the update before. That strength scales the column and also
 * sets a drop's birth height and size. Draw and ParticleDraw build camera-facing matrices from
 * this state, and the drops outlive the column.
 */
#include "effects/clEffectFfw.h"

#include "common/FastMath.h"
#include "common/Rand.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "draw/enCourseId.h"
#include "effects/clEffectManager.h"
#include "graphics/clMatrixStack.h"

#include <algorithm>
#include <cmath>

namespace {

// A quarter turn, added to an angle so that fsin gives its cosine.
constexpr float QUARTER = 1.5707964f;
constexpr float MAX_DROP_SCALE = 32.5f;

// The inverse of the view matrix: elements 8-10 are the axis pointing backwards out of the camera,
// 12-14 its position. Without an effect manager it is the identity, a camera at the origin.
clMatrix44f CameraWorld() {
    clEffectManager const* const effects = clEffectManager::getInstance();
    return (effects != nullptr ? effects->GetViewMatrix() : clMatrix44f::Identity()).inverse();
}

clVector3f Plus(clVector3f const& v, float d) { return clVector3f(v.x + d, v.y + d, v.z + d); }

// A zero vector comes back unchanged, which avoids dividing by zero.
clVector3f Normalised(clVector3f const& v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length != 0.0f ? clVector3f(v.x / length, v.y / length, v.z / length) : v;
}

// A drop rises, slowing by 0.1 per update, fades in over its first ten updates, grows by 0.5 per
// update from its second, and fades out from its 22nd until it is freed in its 42nd. Per raw
// update. A drop born at scale 0 (before the spray has grown) is freed at once.
void UpdateStageEffect(stParticleObject* p) {
    // Slowed before it is moved: a drop launched at 0.5 climbs 0.4, 0.3, 0.2 and 0.1, then hangs
    // for one update and falls.
    if (p->count > 0) p->positionSpeed.y -= 0.1f;
    // Nothing resets this speed after count 10, so alpha keeps rising to about 2.1 at count 21.
    // The fade then needs as many steps to come back to about 0 at count 42, and alpha is below 1
    // again only from about count 33.
    if (p->count <= 10) p->colorSpeed.w = 0.1f;
    if (p->count > 1) {
        p->scaleSpeed = clVector3f(0.5f, 0.5f, 0.5f);
        if (p->count > 21) p->colorSpeed.w = -0.1f;
    }
    p->position.x += p->positionSpeed.x;
    p->position.y += p->positionSpeed.y;
    p->position.z += p->positionSpeed.z;
    p->scale.x += p->scaleSpeed.x;
    p->scale.y += p->scaleSpeed.y;
    p->scale.z += p->scaleSpeed.z;
    p->rotation.x += p->rotationSpeed.x;
    p->rotation.y += p->rotationSpeed.y;
    p->rotation.z += p->rotationSpeed.z;
    p->color.w += p->colorSpeed.w;
    // A count of -1 marks the slot as free.
    if (p->color.w < 0.0f && p->count > 3) p->count = -1;
    // Tested before the cap and on y alone, which is enough for drops from EmitDrop, as their
    // three scales start equal and grow equally.
    if (p->scale.y <= 0.0f) p->count = -1;
    p->scale.x = std::min(p->scale.x, MAX_DROP_SCALE);
    p->scale.y = std::min(p->scale.y, MAX_DROP_SCALE);
    p->scale.z = std::min(p->scale.z, MAX_DROP_SCALE);
}

}  // namespace

char const* const clEffectFfw::COLUMN_MODEL = "data/model/effect/ffw/ef_ffw_obj01.bin";
char const* const clEffectFfw::COLUMN_MOTION = "data/model/effect/ffw/ef_ffw_obj01m.bin";
char const* const clEffectFfw::DROP_MODEL = "data/model/effect/ffw/ef_ffw_ptc01.bin";

struct clEffectFfw::stPimpl {
    std::unique_ptr<clDrawMotion> motion;
    clMatrix44f columnMatrix = clMatrix44f::Identity();
    int emitTimer = 0;
    // Far below the ground until Set gives a real place.
    clVector3f sprayPosition{0.0f, -1000.0f, 0.0f};
    // Grows and shrinks equally on the three axes; the tests in Move therefore look at y alone.
    clVector3f strength{0.0f, 0.0f, 0.0f};
    // Updates spent active; passing ACTIVE_LIMIT turns growth into shrinking.
    int activeFrames = 0;
    bool active = false;
    std::unique_ptr<clDrawPrimitiveVBO> batch;
    clParticleManager<stParticleObject, DROP_COUNT> pool;
    int drawn = 0;
};

clEffectFfw::clEffectFfw() : m_pimpl(std::make_unique<stPimpl>()) {
    m_column = std::make_unique<clDrawObject>(COLUMN_MODEL, true, false, false, COURSE_ID_NONE);
    m_pimpl->batch = std::make_unique<clDrawPrimitiveVBO>(DROP_MODEL, DROP_COUNT, true, false);
    // White and fully transparent to begin with; ParticleDraw later writes just the alpha.
    for (int i = 0; i < DROP_COUNT; ++i) m_pimpl->batch->setModulateColor(i, clVector4f(1.0f, 1.0f, 1.0f, 0.0f));
    // The motion is created from the column model, so the column has to exist first.
    m_pimpl->motion.reset(m_column->createMotion(COLUMN_MOTION, 0.0f, 0.0f));
}

// The motion is bound to the column's nodes: it goes first.
clEffectFfw::~clEffectFfw() {
    m_pimpl->motion.reset();
    m_column.reset();
    m_pimpl->batch.reset();
}

// Strength and active frames are left alone, so a call on a running spray moves it without
// restarting its growth or its time limit.
void clEffectFfw::Set(clVector3f position) {
    m_pimpl->sprayPosition = position;
    m_pimpl->active = true;
}

bool clEffectFfw::GetEffectVisibFlag(int /*index*/) const { return m_pimpl->active; }

void clEffectFfw::Start() {
    if (m_pimpl->motion != nullptr) m_pimpl->motion->setFrameToStart();
    m_column->clearMaterialAnim();
}

bool clEffectFfw::AddObject(stParticleObject const& particle) { return m_pimpl->pool.Add(particle); }

void clEffectFfw::Update() {
    stPimpl& s = *m_pimpl;
    // The timer runs whether the spray is active or not, so emission falls on every fourth update,
    // not four updates after Set.
    if (++s.emitTimer > 3) {
        if (s.active) EmitDrop();
        s.emitTimer = 0;
    }
    // Runs after the emission, so a new drop can take its first step in the same update.
    s.pool.Update();
    AnimateColumn();
    Move();
}

// From the top of the column, jittered by up to 1 on each axis, launched upwards.
void clEffectFfw::EmitDrop() {
    stPimpl const& s = *m_pimpl;
    int r[7];
    // Drawn one by one into an array, which fixes the order of the calls; inside the constructor
    // arguments below, C++ would leave that order open.
    for (int i = 0; i < 4; ++i) r[i] = Rand::Get(0, 200);
    r[4] = Rand::Get(0, 8);
    r[5] = Rand::Get(0, 200);
    r[6] = Rand::Get(0, 100);
    stParticleObject p;
    // The column's top is taken as 30 units per unit of strength: at strength 2 a drop starts 60
    // above the spray's place, give or take the jitter.
    p.position = clVector3f(s.sprayPosition.x + static_cast<float>(r[0] - 100) * 0.01f,
                            s.sprayPosition.y + 30.0f * s.strength.y + static_cast<float>(r[1] - 100) * 0.01f,
                            s.sprayPosition.z + static_cast<float>(r[2] - 100) * 0.01f);
    p.scale = clVector3f(5.0f * s.strength.x, 5.0f * s.strength.y, 5.0f * s.strength.z);
    p.rotation = clVector3f(0.0f, 0.0f, 0.0f);
    p.color = clVector4f(1.0f, 1.0f, 1.0f, 0.0f);
    // Sideways speed lies within 0.4 either way, and upward speed is 0.1 to 0.9; a draw of 4 gives
    // 0.5.
    p.positionSpeed = clVector3f(static_cast<float>(r[3] - 100) * 0.004f, static_cast<float>(r[4] + 1) * 0.1f,
                                 static_cast<float>(r[5] - 100) * 0.004f);
    p.rotationSpeed = clVector3f(0.0f, 0.0f, static_cast<float>(50 - r[6]) * 0.0002f);
    p.scaleSpeed = clVector3f();
    p.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 0.0f);
    p.param = 0.0f;
    p.update = UpdateStageEffect;
    AddObject(p);
}

// The column's motion loops without end, on or off.
void clEffectFfw::AnimateColumn() {
    clDrawMotion* const motion = m_pimpl->motion.get();
    if (motion == nullptr) return;
    if (motion->getFrame() < motion->getEndFrame()) {
        m_column->update();
        motion->shiftFrameToEnd();
        // Rewinding within the same update keeps the frame below the end, which Draw requires
        // before it draws the column.
        if (motion->getFrame() >= motion->getEndFrame()) {
            motion->setFrameToStart();
            m_column->clearMaterialAnim();
        }
    }
    m_column->setMotion(motion);
    m_column->effectMotion();
}

void clEffectFfw::Move() {
    stPimpl& s = *m_pimpl;
    // A stopped spray keeps its strength and frame count, so one cut off by the camera resumes
    // from there at the next Set.
    if (!s.active) return;
    clMatrix44f const camera = CameraWorld();
    // Positive when the spray is ahead: with the camera at z 10 and its backward axis (0, 0, 1), a
    // spray at z 0 gives 10 and stays, while one at z 20 gives -10 and stops. Height is ignored.
    float const facing =
        camera[8] * (camera[12] - s.sprayPosition.x) + camera[10] * (camera[14] - s.sprayPosition.z);
    if (facing < 0.0f) s.active = false;  // behind the camera, seen from above
    if (s.activeFrames <= ACTIVE_LIMIT) s.strength = Plus(s.strength, 0.5f);
    if (s.strength.y >= FULL_STRENGTH) s.strength = clVector3f(FULL_STRENGTH, FULL_STRENGTH, FULL_STRENGTH);
    if (s.strength.y <= 0.0f) s.strength = clVector3f(0.0f, 0.0f, 0.0f);
    if (s.active) ++s.activeFrames;
    // The count was raised just above, so in the update that passes the limit a full spray is
    // capped first and then loses its first 0.2.
    if (s.activeFrames > ACTIVE_LIMIT) s.strength = Plus(s.strength, -0.2f);
    if (s.strength.y <= 0.0f) {
        s.active = false;
        // Clearing the count lets the next Set run a whole new cycle of growth.
        s.activeFrames = 0;
    }
}

// Upright at the spray's place, scaled by its strength, its X-Y plane turned to the camera.
void clEffectFfw::Draw() {
    stPimpl& s = *m_pimpl;
    if (!drawEnable || !s.active) return;
    clMatrix44f const camera = CameraWorld();
    float xn = camera[8];
    float zn = camera[10];
    // Only the horizontal part of the camera's axis is used, so the column turns about its upright
    // axis and never tilts.
    float const length = std::sqrt(xn * xn + zn * zn);
    if (length > 0.0f) {
        xn /= length;
        zn /= length;
    } else {
        xn = zn = 0.0f;  // looking straight down: no direction to turn to
    }
    clMatrix44f& m = s.columnMatrix;
    m = clMatrix44f::Identity();
    m[0] = s.strength.x * zn;
    m[1] = 0.0f;
    m[2] = s.strength.x * -xn;
    m[4] = 0.0f;
    m[5] = s.strength.y;
    m[6] = 0.0f;
    // The Z row points away from the camera, which mirrors the model: at strength 2 and a backward
    // axis of (0, 0, 1), X is (2, 0, 0) and Z is (0, 0, -2).
    m[8] = s.strength.z * -xn;
    m[9] = 0.0f;
    m[10] = s.strength.z * -zn;
    m[12] = s.sprayPosition.x;
    m[13] = s.sprayPosition.y;
    m[14] = s.sprayPosition.z;
    if (s.motion == nullptr || s.motion->getFrame() >= s.motion->getEndFrame()) return;
    *m_column->getMatrix() = m;
    if (clMatrixStack::getInstance() != nullptr) m_column->draw(false, true, true);
}

// Drops left over from a spray that has stopped are drawn until they die.
void clEffectFfw::ParticleDraw() {
    stPimpl& s = *m_pimpl;
    clMatrix44f const camera = CameraWorld();
    clVector3f const c(camera[12], camera[13], camera[14]);
    clVector3f const b = Normalised(clVector3f(camera[8], camera[9], camera[10]));
    clMatrixStack* const stack = clMatrixStack::getInstance();
    if (stack != nullptr) stack->PushMatrix(MATRIX_MODEL);
    // Counts the drops accepted so far and packs them into the first places of the batch, so
    // drawing n instances covers exactly those.
    int n = 0;
    for (int i = 0; i < DROP_COUNT; ++i) {
        stParticleObject const& p = s.pool.GetParticle(i);
        // Passes over free slots and also drops still at count 0.
        if (p.count <= 0) continue;
        clVector3f const d = Normalised(clVector3f(p.position.x - c.x, p.position.y - c.y, p.position.z - c.z));
        // A direction that agrees with the backward axis means the drop is behind the camera.
        if (d.x * b.x + d.y * b.y + d.z * b.z > 0.0f) continue;
        float const sx = fsin(p.rotation.x), cx = fsin(p.rotation.x + QUARTER);
        float const sy = fsin(p.rotation.y), cy = fsin(p.rotation.y + QUARTER);
        float const sz = fsin(p.rotation.z), cz = fsin(p.rotation.z + QUARTER);
        // Rotation about X, then Y, then Z, with each row multiplied by its axis's scale. Drops
        // from EmitDrop turn about Z alone, so for them this is a roll in the picture plane.
        float const e[3][3] = {
            {p.scale.x * cy * cz, p.scale.x * cy * sz, p.scale.x * -sy},
            {p.scale.y * (sx * sy * cz - cx * sz), p.scale.y * (sx * sy * sz + cx * cz), p.scale.y * sx * cy},
            {p.scale.z * (cx * sy * cz + sx * sz), p.scale.z * (cx * sy * sz - sx * cz), p.scale.z * cx * cy},
        };
        // Oriented like the camera, then rolled by the drop's own rotation.
        clMatrix44f m = clMatrix44f::Identity();
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                float sum = 0.0f;
                // Multiplies by the camera's three axes: an unrotated drop of scale 5 gets those
                // axes at five times their length and so faces the camera.
                for (int k = 0; k < 3; ++k) sum += e[row][k] * camera[4 * k + col];
                m[4 * row + col] = sum;
            }
            m[4 * row + 3] = 0.0f;
        }
        m[12] = p.position.x;
        m[13] = p.position.y;
        m[14] = p.position.z;
        m[15] = 1.0f;
        s.batch->setMatrix(n, m);
        s.batch->setModulateAlpha(n, p.color.w);
        ++n;
    }
    // Recorded even when the batch has failed and nothing is drawn.
    s.drawn = n;
    if (n > 0 && !s.batch->isFailed()) s.batch->draw(true, n);
    if (stack != nullptr) stack->PopMatrix(MATRIX_MODEL);
}

clVector3f const& clEffectFfw::GetStrength() const { return m_pimpl->strength; }
clVector3f const& clEffectFfw::GetSprayPosition() const { return m_pimpl->sprayPosition; }
int clEffectFfw::GetActiveFrames() const { return m_pimpl->activeFrames; }
clMatrix44f const& clEffectFfw::GetColumnMatrix() const { return m_pimpl->columnMatrix; }
stParticleObject const& clEffectFfw::GetDrop(int slot) const { return m_pimpl->pool.GetParticle(slot); }
int clEffectFfw::GetDrawnDrops() const { return m_pimpl->drawn; }
clDrawMotion const* clEffectFfw::GetMotion() const { return m_pimpl->motion.get(); }

int clEffectFfw::CountLiveDrops() const {
    int live = 0;
    // Count 0 is included here, so this can exceed the number ParticleDraw shows, as can drops
    // behind the camera.
    for (int i = 0; i < DROP_COUNT; ++i) live += m_pimpl->pool.GetParticle(i).count >= 0 ? 1 : 0;
    return live;
}
