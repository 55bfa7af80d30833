/*
 * Emits bursts of smoke puffs at a car's rear wheels, timed and shaped by a table read from a
 * sheet. The constructor loads the table and sets a frame budget per wheel and phase. Each Update
 * passes the burn-out level through MakeSmoke, which picks the phases that run, to Burst, which
 * counts frames, and on to EmitPuff, which fills a puff and hands it to the smoke manager. From
 * then on the puff lives by UpdateStartSmoke alone. The global g_burnout is shared by all
 * instances, and building any of them resets it.
 */
#include "effects/clStartSmoke.h"

#include "common/Rand.h"
#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "effects/clCarSmoke.h"
#include "effects/clEffectManager.h"
#include "effects/clSmokeManager.h"
#include "game/clGame.h"
#include "system/clAppSystem.h"
#include "system/clInputDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ROWS_PER_COURSE = 8;
// Six groups of four columns fill columns 0..23 of a phase; the single values below follow them.
constexpr int GROUP_COLUMNS = 4;     // base, range, offset, scale
constexpr int COLUMN_HOLD = 24;
constexpr int COLUMN_DURATION = 26;
constexpr int COLUMN_PERIOD = 27;
constexpr int COLUMN_PER_BURST = 28;
constexpr float FADE_IN_FRAMES = 20.0f;
constexpr float RELEASED_ACCEL = 0.1f;
// Once the start layer holds this many puffs, the rest of a burst is dropped.
constexpr int START_LAYER_FULL = 500;
constexpr int REAR_WHEEL[2] = {2, 3};

float Component(clVector4f const& v, int i) {
    float const c[4] = {v.x, v.y, v.z, v.w};
    return c[i];
}

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// Without an input device this reads as released, which ends phase 2.
float Accelerator() {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr ? input->getAccel() : 0.0f;
}

}  // namespace

char const* const clStartSmoke::FILE_PATH = "data/csv/effect/car_effect_bunrout.csv";

clStartSmoke::clStartSmoke(clCarEffectData const& /*data*/, bool ownCar)
    : m_ownCar(ownCar), m_params(std::make_unique<Params>()) {
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    ReadParams(cache != nullptr ? cache->LoadObject(FILE_PATH) : nullptr, m_params.get());
    clGame const* const game = clGame::getInstance();
    int const course = game != nullptr ? game->m_course : 0;
    // Courses 1..4 become table indices 0..3; anything else becomes -1, which MakeSmoke tests
    // before it does any work.
    m_course = course >= 1 && course <= COURSES ? course - 1 : -1;
    for (int s = 0; s < SIDES; ++s) {
        for (int p = 0; p < PHASES; ++p) {
            // Needs m_params and m_course to be set already. Both wheels take their duration from
            // side 0, the same cell EmitPuff divides by.
            m_framesLeft[s][p] = m_course < 0 ? -1 : static_cast<int>(Cell(0, p, COLUMN_DURATION).x);
        }
    }
    nsBurnOutEfectParam::g_burnout = 0.0f;
}

void clStartSmoke::ReadParams(clCSVObject const* sheet, Params* params) {
    // The defaults go in first, so every early return leaves a usable table. Their duration of 0
    // ends each phase at its first Burst, and no smoke appears.
    for (auto& course : *params)
        for (auto& side : course) side.fill(clVector4f(0.0f, 0.0f, 0.0f, 1.0f));
    if (sheet == nullptr || !sheet->isOpen()) return;
    int const start = sheet->getColumnNo("<<bunrout_data>>");
    int const end = sheet->getColumnNo("<<end_bunrout_data>>");
    if (start < 0 || end <= start) return;
    auto const rows = static_cast<unsigned>(end - start);
    // By its use below, first counts through courses, sides and components, while base counts
    // through the 87 parameter columns.
    int const first = sheet->getColumnNo("CHICAGO", 0, static_cast<unsigned>(start), 0, rows);
    int const base = sheet->getRowNo("POS_BASE", 0, static_cast<unsigned>(start), 0, rows);
    if (first < 0 || base < 0) return;
    for (int course = 0; course < COURSES; ++course) {
        for (int side = 0; side < SIDES; ++side) {
            for (int column = 0; column < COLUMNS; ++column) {
                float v[4];
                for (int k = 0; k < 4; ++k) {
                    // Eight lines per course, four per side: course 2, side 1, component 3 is
                    // first + 16 + 4 + 3 = first + 23.
                    auto const row = static_cast<unsigned>(first + course * ROWS_PER_COURSE + side * 4 + k);
                    v[k] = sheet->getCellFloat(static_cast<unsigned>(base + column), row);
                }
                (*params)[static_cast<std::size_t>(course)][static_cast<std::size_t>(side)][static_cast<std::size_t>(column)] =
                    clVector4f(v[0], v[1], v[2], v[3]);
            }
        }
    }
}

clVector4f const& clStartSmoke::Cell(int side, int phase, int column) const {
    int const course = std::max(m_course, 0);
    return (*m_params)[static_cast<std::size_t>(course)][static_cast<std::size_t>(side)]
                      [static_cast<std::size_t>(phase * PHASE_COLUMNS + column)];
}

// (r + offset) x scale + base per component; r from Rand::Get(0, range) for the position and speed
// groups, Rand::Get(0, range - 1) for the later ones. A range that leaves no value to draw gives 0.
clVector4f clStartSmoke::Draw(int side, int phase, int group) const {
    int const column = group * GROUP_COLUMNS;
    clVector4f const& base = Cell(side, phase, column);
    clVector4f const& range = Cell(side, phase, column + 1);
    clVector4f const& offset = Cell(side, phase, column + 2);
    clVector4f const& scale = Cell(side, phase, column + 3);
    float out[4];
    for (int i = 0; i < 4; ++i) {
        // Example for the position group: range 11, offset -5, scale 0.1, base 0.2 and a drawn r
        // of 8 give (8 - 5) x 0.1 + 0.2 = 0.5. In a later group a range of 1 leaves top at 0, so r
        // is 0 without a draw.
        int top = static_cast<int>(Component(range, i));
        if (group >= 2) top -= 1;
        int const r = top > 0 ? Rand::Get(0, top) : 0;
        out[i] = (static_cast<float>(r) + Component(offset, i)) * Component(scale, i) + Component(base, i);
    }
    return clVector4f(out[0], out[1], out[2], out[3]);
}

void clStartSmoke::Update(clCarEffect::stUpdateParam const& param) {
    if (clEffectManager::getInstance() != nullptr) MakeSmoke(param, param.effectInfo.BurnOutLevel());
    // The counter stops at 451. MakeSmoke sees it before the increment, so calls 1 to 451 only
    // record the level for phase 2, and call 452 is the first that can run it.
    if (m_frameCount <= FRAMES_BEFORE_BURNOUT) ++m_frameCount;
}

// Needs a live effect manager, because Burst and EmitPuff use it without a test; Update checks
// that first.
void clStartSmoke::MakeSmoke(clCarEffect::stUpdateParam const& param, float level) {
    if (m_course < 0) return;
    for (int phase = 0; phase < PHASES; ++phase) {
        for (int side = 0; side < SIDES; ++side) {
            float x = level;
            if (phase == 2) {
                if (!m_ownCar) continue;
                if (m_frameCount <= FRAMES_BEFORE_BURNOUT) {
                    // Keeps the last positive level, so a drop to 0 before the start doesn't erase
                    // it. Skipping Burst here also keeps the frame budget of phase 2 whole.
                    if (x > 0.0f) m_burnoutLevel = x;
                    continue;
                }
                // Nothing raises the budget again, so one release ends phase 2 for good, even if
                // the pedal is pressed again.
                if (Accelerator() < RELEASED_ACCEL) m_framesLeft[side][2] = -1;
                x = m_burnoutLevel;
            }
            Burst(param, side, phase, x);
        }
    }
}

void clStartSmoke::Burst(clCarEffect::stUpdateParam const& param, int side, int phase, float level) {
    int const period = static_cast<int>(Cell(side, phase, COLUMN_PERIOD).x);
    int const perBurst = static_cast<int>(Cell(side, phase, COLUMN_PER_BURST).x);
    int& sinceBurst = m_framesSinceBurst[side][phase];
    int& left = m_framesLeft[side][phase];
    // The counter starts at 0 and is reset after each burst, so period 3 fires on calls 3, 6, 9
    // and so on. With a duration of 60 the last burst comes on call 60, when left reaches 0. A
    // period of 0 fires on each call.
    if (sinceBurst < period) ++sinceBurst;
    left = std::max(left - 1, -1);
    if (left < 0) {
        if (phase == 2) nsBurnOutEfectParam::g_burnout = 0.0f;
        return;
    }
    if (sinceBurst < period) return;
    // Rounds to the nearest count and caps it: perBurst 4 gives 2 puffs at level 0.6, 3 at 0.7 and
    // none at 0. The period restarts even when nothing is emitted.
    int const n = std::min(static_cast<int>(static_cast<float>(perBurst) * level + 0.5f), perBurst);
    clSmokeManager const& smoke = clEffectManager::getInstance()->GetSmokeManager();
    for (int i = 0; i < n && smoke.GetBufferUsed(clSmokeManager::LAYER_START) < START_LAYER_FULL; ++i) {
        EmitPuff(param, side, phase, level);
    }
    sinceBurst = 0;
}

void clStartSmoke::EmitPuff(clCarEffect::stUpdateParam const& param, int side, int phase, float level) {
    clSmokeManager::stReductionSmoke puff;
    float const* const wheel = param.effectInfo.vContact[REAR_WHEEL[side]];
    clVector4f const offset = Draw(side, phase, 0);
    clVector4f const speed = Draw(side, phase, 1);
    clVector4f const scale = Draw(side, phase, 2);
    clVector4f const scaleSpeed = Draw(side, phase, 3);
    // The offset is added to the contact point as it stands; only the speed below is turned by the
    // car's matrix.
    puff.position = clVector3f(wheel[0] + offset.x, wheel[1] + offset.y, wheel[2] + offset.z);
    clMatrix44f const& m = param.matrix;
    for (int axis = 0; axis < 3; ++axis) {
        // Sums the first three matrix rows weighted by the speed and leaves out the translation.
        // With a third row of (1, 0, 0), a speed of (0, 0, -2) becomes (-2, 0, 0).
        float const v = speed.x * m[axis] + speed.y * m[4 + axis] + speed.z * m[8 + axis];
        (axis == 0 ? puff.positionSpeed.x : axis == 1 ? puff.positionSpeed.y : puff.positionSpeed.z) = v;
    }
    puff.scale = clVector3f(scale.x, scale.y, scale.z);
    puff.scaleSpeed = clVector3f(scaleSpeed.x, scaleSpeed.y, scaleSpeed.z);
    puff.color = Draw(side, phase, 4);
    puff.colorSpeed = Draw(side, phase, 5);
    if (phase == 2) {
        float const duration = Cell(0, 2, COLUMN_DURATION).x;
        // Replaces the drawn alpha by the share of the budget left, so later puffs start fainter.
        // With 60 of 120 frames left alpha is 0.5, and at level 0.8 g_burnout becomes 0.4. That
        // value stays until the next puff of this phase or until the phase ends.
        puff.color.w = duration > 0.0f ? static_cast<float>(m_framesLeft[side][2]) / duration : 0.0f;
        nsBurnOutEfectParam::g_burnout = Clamp01(puff.color.w * level);
    }
    // UpdateStartSmoke reads this as the age at which fading out begins.
    puff.param = Cell(side, phase, COLUMN_HOLD).x;
    puff.rotation = clVector3f();
    puff.rotationSpeed = clVector3f();
    puff.count = -1;
    puff.update = &UpdateStartSmoke;
    clEffectManager::getInstance()->GetSmokeManager().AddReductionSmoke(puff, clSmokeManager::LAYER_START);
}

// Fades in over the first 20 frames, holds until its hold time, then fades out.
void clStartSmoke::UpdateStartSmoke(stParticleObject* p) {
    float const fp = clAppSystem::CurrentFramePer();
    float const a = static_cast<float>(p->count) * fp;
    float sign = -1.0f;
    // With a hold time under 20 the middle branch is never taken, and the fade in turns straight
    // into the fade out.
    if (a < FADE_IN_FRAMES) {
        sign = 1.0f;
    } else if (a < p->param) {
        sign = 0.0f;
    }
    // Colour stays as emitted up to age 2. Only the size of colorSpeed matters, since the sign
    // comes from the age.
    if (a > 2.0f) {
        p->color.x = Clamp01(p->color.x + sign * std::fabs(p->colorSpeed.x));
        p->color.y = Clamp01(p->color.y + sign * std::fabs(p->colorSpeed.y));
        p->color.z = Clamp01(p->color.z + sign * std::fabs(p->colorSpeed.z));
        // Alpha has no lower clamp, unlike the other channels: it must drop below 0 for the last
        // line to free the particle.
        p->color.w = std::min(p->color.w + sign * std::fabs(p->colorSpeed.w), 1.0f);
    }
    p->scale.x += p->scaleSpeed.x * fp;
    p->scale.y += p->scaleSpeed.y * fp;
    p->scale.z += p->scaleSpeed.z * fp;
    p->position.x += p->positionSpeed.x;
    p->position.y += p->positionSpeed.y;
    p->position.z += p->positionSpeed.z;
    if (p->color.w < 0.0f) p->count = -1;
}
