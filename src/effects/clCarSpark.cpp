/*
 * Turns wall and car contacts into flying sparks, and for the own car into a short burst model.
 * Each Update stores the contacts in two sources, converts the stored velocities into wakes and
 * lets WakeSpark add a batch to the spark manager; UpdateSpark then moves and ends the sparks. The
 * sources keep their contact data between frames, so batches can follow after a contact has ended.
 * Car movement is measured against the position stored by the previous Update, which is therefore
 * replaced after the wakes are out.
 */
#include "effects/clCarSpark.h"

#include "common/Rand.h"
#include "draw/clDrawObject.h"
#include "effects/EffectVectors.h"
#include "effects/clEffectManager.h"
#include "effects/clSparkManager.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>

using namespace nsEffectVectors;

namespace {

// The engine reports contact velocities per second; sparks fly per 60 Hz frame, at 0.3 of it,
// backwards.
constexpr float VELOCITY_TO_WAKE = (1.0f / 60.0f) * 0.3f * -0.5f;
// The square of 1.5 units, so the car's move can be compared without taking a root.
constexpr float MIN_BURST_MOVE_SQUARED = 2.25f;
// AdvanceBurst runs in the same Update that places a burst, so one placed directly is seen with
// the timer at 3, 2, 1 and 0.
constexpr int BURST_FRAMES = 4;
constexpr int MAX_FOLLOW_FRAMES = 4;
constexpr float LIFE_FRAMES = 30.0f;
constexpr float FALL_BELOW_CAR = 7.0f;

float R(int lo, int hi) { return static_cast<float>(Rand::Get(lo, hi)); }

clVector3f Translation(clMatrix44f const& m) { return Row(m, 3); }

// How many further frames a contact of this velocity keeps emitting; the engine's faster scrapes
// are cut at four frames for both sources, so that a stored contact cannot rain sparks for
// seconds after it ended.
int FollowFrames(clVector3f const& velocity) {
    // The factor is 0.0025: a velocity of 400 gives 1.0, then 0.3 * 12 = 3.6 and so 3 frames.
    // Below 280 the result is 0. Clamping comes before the cast, which keeps large values inside
    // the range of int.
    float const v = Length(Times(velocity, (1.0f / 60.0f) * 0.15f));
    float const frames = std::trunc((v - 0.7f) * 12.0f);
    return static_cast<int>(std::min(std::max(frames, 0.0f), static_cast<float>(MAX_FOLLOW_FRAMES)));
}

}  // namespace

char const* const clCarSpark::BURST_MODEL = "data/model/effect/spark/ef_sparks01.bin";

clCarSpark::clCarSpark(clCarEffectData const& /*data*/, bool ownCar) : m_ownCar(ownCar) {
    // Other cars load no model, so code using m_burst has to test it first.
    if (!ownCar) return;
    m_burst = std::make_unique<stBurst>();
    m_burst->model = std::make_unique<clDrawObject>(BURST_MODEL, false, false, false, COURSE_ID_NONE);
}

// Defined here because clDrawObject is a complete type here, which the unique_ptr needs to delete
// the model.
clCarSpark::~clCarSpark() = default;

void clCarSpark::ReadSource(clCarEffect::stUpdateParam const& param, int source, clVector3f const& car,
                            stSource& out) {
    SInfoCarEffect const& info = param.effectInfo;
    if (info.SparkLevel(source) > 0.0f) {
        out.velocity = clVector3f(info.SparkVelocity(source, 0), info.SparkVelocity(source, 1),
                                  info.SparkVelocity(source, 2));
        out.level = info.SparkLevel(source);
        clVector3f const point(info.SparkPoint(source, 0), info.SparkPoint(source, 1), info.SparkPoint(source, 2));
        // Kept relative to the car, so later batches start from the same spot on the moving car.
        out.offset = Minus(point, car);
        out.frames = 1;
    } else if (out.frames > 0) {
        // Counted down before Update tests it: a stored 3 emits on two more frames, at 2 and at 1.
        --out.frames;
    }
}

void clCarSpark::Update(clCarEffect::stUpdateParam const& param) {
    if (clEffectManager::getInstance() == nullptr) return;
    SInfoCarEffect const& info = param.effectInfo;
    clVector3f const car = Translation(param.matrix);
    clVector3f const delta = Minus(car, m_prevCarPosition);
    bool const wallNow = info.SparkLevel(SOURCE_WALL) > 0.0f;
    bool const carNow = info.SparkLevel(SOURCE_CAR) > 0.0f;

    ReadSource(param, SOURCE_WALL, car, m_sourceA);
    if (wallNow && (param.flags & clCarEffect::FLAG_HIDDEN) != 0 && m_ownCar && m_burst != nullptr &&
        Dot(delta, delta) >= MIN_BURST_MOVE_SQUARED) {
        PlaceBurst(param, car, delta);
    }
    ReadSource(param, SOURCE_CAR, car, m_sourceB);

    clVector3f const back = Normalised(Times(delta, -1.0f));
    if (m_sourceA.frames > 0) {
        clVector3f const d = Times(m_sourceA.velocity, VELOCITY_TO_WAKE);
        float const g = Length(d);
        // The direction mixes 0.3 against the car's motion with 0.7 along the reversed contact
        // velocity; the strength g comes from the contact alone. A contact velocity of 600 gives g
        // = 1.5.
        clVector3f const dir = Normalised(Plus(Times(back, 0.3f), Times(Normalised(d), 0.7f)));
        stWakeParam wake;
        wake.level = m_sourceA.level;
        wake.position = Plus(car, m_sourceA.offset);
        wake.velocity = Times(dir, g);
        wake.riseSpread = g * 2.0f / 15.0f;
        wake.sideSpread = 1.0f;
        wake.heightSpread = 1.0f;
        WakeSpark(delta, car.y, wake);
        // Set only while the contact lasts; setting it from the stored velocity in later frames
        // would restart the countdown and could keep the sparks from ending.
        if (wallNow) m_sourceA.frames = FollowFrames(m_sourceA.velocity);
    }
    if (m_sourceB.frames > 0) {
        clVector3f const d = Times(m_sourceB.velocity, VELOCITY_TO_WAKE);
        float const speed = std::min(3.0f * Length(d), 500.0f);
        clVector3f e = Normalised(d);
        float const k = Dot(back, e);
        // A direction pointing along the car's motion is turned round horizontally, so the sparks
        // trail behind; the vertical part stays.
        if (k < 0.0f) {
            e.x = -e.x;
            e.z = -e.z;
        }
        // Emits only within about 51 degrees of the line of travel, either way. For a contact more
        // side-on the count stays at 1 and runs out on the next frame without one.
        if (std::fabs(k) > 0.63f) {
            stWakeParam wake;
            wake.level = m_sourceB.level;
            wake.position = Plus(car, m_sourceB.offset);
            wake.velocity = Times(e, speed);
            wake.widthScale = 0.25f;
            wake.lengthScale = 0.85f;
            wake.riseSpread = 0.05f;
            wake.sideSpread = 0.25f;
            wake.heightSpread = 0.0f;
            WakeSpark(delta, car.y, wake);
            if (carNow) m_sourceB.frames = FollowFrames(m_sourceB.velocity);
        }
    }
    m_prevCarPosition = car;
    AdvanceBurst(car);
}

// A burst on show keeps it; the new one waits, replacing any burst already waiting.
void clCarSpark::PlaceBurst(clCarEffect::stUpdateParam const& param, clVector3f const& car, clVector3f const& delta) {
    SInfoCarEffect const& info = param.effectInfo;
    bool const shown = m_burst->timer < 0;
    // The references pick the slot once, so the code below fills the shown and the waiting burst
    // in the same way.
    int& timer = shown ? m_burst->timer : m_burst->pendingTimer;
    clMatrix44f& orientation = shown ? m_burst->orientation : m_burst->pendingOrientation;
    clVector3f& offset = shown ? m_burst->offset : m_burst->pendingOffset;
    timer = BURST_FRAMES;
    clVector3f const point(info.SparkPoint(SOURCE_WALL, 0), info.SparkPoint(SOURCE_WALL, 1),
                           info.SparkPoint(SOURCE_WALL, 2));
    offset = Minus(point, car);
    clVector3f dir = Normalised(Times(delta, -1.0f));
    dir.y += R(-100, 100) * 0.008f;
    dir = Normalised(dir);
    float const a = dir.x, b = dir.y, c = dir.z;
    // row1 points back along the motion, row2 lies level across it, and row0 is perpendicular to
    // both. For dir (0, 0, 1) the rows are (0, 1, 0), (0, 0, 1) and (-1, 0, 0).
    clVector3f row0(-(b * a), a * a + c * c, -(b * c));
    clVector3f const row1(a, b, c);
    clVector3f const row2(-c, 0.0f, a);
    // The sign tells on which side of the car matrix's row 2 the contact lies, seen in the ground
    // plane; on one side row0 is mirrored.
    float const side = param.matrix[8] * offset.z - param.matrix[10] * offset.x;
    if (side > 0.0f) row0 = Times(row0, -1.0f);
    orientation = RowsMatrix(row0, row1, row2, clVector3f());
}

void clCarSpark::AdvanceBurst(clVector3f const& car) {
    if (m_burst == nullptr || m_burst->timer < 0) return;
    stBurst& burst = *m_burst;
    --burst.timer;
    // The waiting burst takes over in the same call, without an empty frame between. Its timer did
    // not run while it waited, so it starts at the full 4.
    if (burst.timer < 0 && burst.pendingTimer >= 0) {
        burst.timer = burst.pendingTimer;
        burst.orientation = burst.pendingOrientation;
        burst.offset = burst.pendingOffset;
        burst.pendingTimer = -1;
    }
    if (burst.timer < 0) return;
    float const t = static_cast<float>(burst.timer);
    // The burst grows as it fades: timers 3, 2, 1, 0 give scales 2.7, 3.4, 4.1, 4.8 with alpha 1,
    // 1, 0.5, 0. It moves with the car but keeps the orientation from the contact.
    float const s = (4.0f - t) * 0.7f + 2.0f;
    clMatrix44f& world = *burst.model->getMatrix();
    world = RowsMatrix(Times(Row(burst.orientation, 0), s), Times(Row(burst.orientation, 1), s),
                       Times(Row(burst.orientation, 2), s), Plus(car, burst.offset));
    burst.model->alpha = burst.timer >= 2 ? 1.0f : t * 0.5f;
}

void clCarSpark::Draw() {
    if (m_burst != nullptr && m_burst->timer >= 0) m_burst->model->draw(true, true, true);
}

void clCarSpark::WakeSpark(clVector3f const& delta, float carY, stWakeParam const& wake) {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    clVector3f const v = wake.velocity;
    float const speed = Length(v);
    float vx = v.x, vz = v.z;
    if (speed != 0.0f) {
        vx /= speed;
        vz /= speed;
    }
    // A wake without a horizontal part has no side to fan out to: the side vector stays 0.
    float const horizontal = std::sqrt(vx * vx + vz * vz);
    clVector3f const side = horizontal > 0.0f ? clVector3f(-vz / horizontal, 0.0f, vx / horizontal) : clVector3f();
    float const carSpeed = std::min(Length(delta) * 0.5f, 1.0f);
    // The clamp keeps the index inside the table. Level 0.35 picks entry 3, which is 2 sparks, and
    // a move of 1 unit halves that to 1; a standing car emits none.
    int const row = std::min(std::max(static_cast<int>(wake.level * 10.0f), 0), 8);
    int const n = static_cast<int>(static_cast<float>(SPARK_MAX_LIST[row]) * carSpeed);
    if (n < 1) return;
    clSparkManager& sparks = effects->GetSparkManager();
    for (int j = 0; j < n; ++j) {
        // One draw feeds the height, the rise and the vertical factor below, so these vary
        // together within a spark.
        int const g = Rand::Get(0, 65535);
        float const h = R(0, 1000);
        float const i = R(0, 1000);
        clSparkManager::stObject spark;
        // Spreads the batch back over this frame's path: three sparks start at 0, 1/3 and 2/3 of
        // the move behind the contact, so a fast car leaves no clumps.
        spark.position = Minus(wake.position, Times(delta, static_cast<float>(j) / static_cast<float>(n)));
        spark.position.y += wake.heightSpread * 0.03f * static_cast<float>((g % 150) - 100);
        float const vMin = std::max(speed, 0.8f);
        float const up = static_cast<float>((g % 200) - 100) * (wake.riseSpread * 0.09f) * vMin + 0.1f;
        float const q = R(-1000, 1000);
        // Amounts to at most speed * sideSpread to either side.
        float const fan = q * 0.0001f * speed * 10.0f * wake.sideSpread;
        // At full carSpeed half of the wake velocity is taken off; the random factor then
        // stretches the result by 1 to 1.8.
        spark.positionSpeed.x = (side.x * fan + v.x - v.x * 0.5f * carSpeed) * (h * 0.001f * 0.8f + 1.0f);
        spark.positionSpeed.y =
            (up * carSpeed + v.y - v.y * 0.5f * carSpeed) * (static_cast<float>(g % 1000) * 0.001f * 0.8f + 1.0f);
        spark.positionSpeed.z = (side.z * fan + v.z - v.z * 0.5f * carSpeed) * (i * 0.001f * 0.8f + 1.0f);
        float const w = std::min(std::max(R(0, 1400) * 0.001f, 0.2f), 1.4f);
        float const length = (Length(spark.positionSpeed) + speed) * 2.0f / 3.0f;
        spark.scale = clVector3f(w * 0.2f * std::max(0.65f * length, 0.0f) * wake.widthScale,
                                 std::min(length * w, 3.0f) * wake.lengthScale, wake.depthScale);
        spark.rotation = clVector3f();
        spark.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
        spark.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 0.0f);
        spark.count = -1;
        spark.update = &clCarSpark::UpdateSpark;
        spark.directionWeight = carSpeed * carSpeed;
        spark.startDirection =
            Normalised(Plus(Times(spark.positionSpeed, 1.0f - carSpeed), Times(v, carSpeed)));
        // The car's height at emission, kept per spark because the car may climb or drop while it
        // flies.
        spark.floorY = carY;
        sparks.AddObject(spark);
    }
}

void clCarSpark::UpdateSpark(stParticleObject* particle) {
    auto* const spark = static_cast<clSparkManager::stObject*>(particle);
    float const fp = clAppSystem::CurrentFramePer();
    float const age = static_cast<float>(spark->count) * fp;
    if (age >= LIFE_FRAMES) spark->count = -1;
    // Gravity acts from the first call, but the position waits until the age passes 1, so a new
    // spark first stays at its starting point.
    spark->positionSpeed.y -= 0.01f * fp;
    if (age > 1.0f) {
        spark->position = Plus(spark->position, Times(spark->positionSpeed, fp));
        if (spark->position.y < spark->floorY - FALL_BELOW_CAR) spark->count = -1;
    }
}
