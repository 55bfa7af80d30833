/*
 * Loads a roadside object's tuning, detects the car touching it and simulates its flight
 * afterwards. The constructor reads the table, loads the model and places the hit outline in the
 * world; a successful collision test sets FLAG_HIT, which stops further tests. SetBlowPower turns
 * the car's motion into a velocity, roll axis and roll rate, and has to run before BlowAction for
 * the flight to use them. Each BlowAction then moves the position, turns worldMatrix and corrects
 * both against the ground. The position and worldMatrix must stay in step, because the ground test
 * reads the box corners through the matrix.
 */
#include "break_object/clBO_Base.h"

#include "break_object/BOTumble.h"
#include "break_object/clObjectSoundManager.h"
#include "break_object/stEditorObjectInfo.h"
#include "common/Rand.h"
#include "common/clCSVObject.h"
#include "common/clGroundColl.h"
#include "draw/enCourseId.h"
#include "effects/EffectVectors.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clEffectManager.h"
#include "draw/clDrawObject.h"
#include "game/car_interface/carSeqStatus.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The index is the object type, and the name serves both as model file name and as key of the
// table line, so the order must not change.
char const* const clBO_Base::OBJECT_NAME[TYPE_COUNT] = {
    "bo_arrowboard",     "bo_benti01",        "bo_benti02",        "bo_bicycle",        "bo_big_cone",
    "bo_big_cone_break", "bo_busstop",        "bo_busstopsign",    "bo_cardboard",      "bo_cone_sankaku",
    "bo_dust_box01",     "bo_dust_box02",     "bo_dust_box02_break", "bo_fence01",      "bo_guard_pipe",
    "bo_guidepost",      "bo_hanbai_01",      "bo_hanbai_02",      "bo_hanbai_03",      "bo_plasticfence",
    "bo_roadway_sign01", "bo_roadway_sign02", "bo_roadway_sign03", "bo_san_sbench",     "bo_san_sgpipe",
    "bo_san_sguard",     "bo_san_spole",      "bo_san_sroof",      "bo_shruddery",      "bo_syoukasen01",
    "bo_telephone_room"};

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float RAD_TO_DEG = 180.0f / PI;
// Parts of the table's vertex keys, in box order. The four D corners must come first, because
// computeHitBox builds the outline from box[0] to box[3].
constexpr char const* CORNER_NAME[8] = {"BR_D", "BL_D", "FL_D", "FR_D", "BR_U", "BL_U", "FL_U", "FR_U"};
constexpr float LANDING_VOLUME = 1.1f;
constexpr int LANDING_PITCH = 1;

using nsEffectVectors::Cross;
using nsEffectVectors::Dot;
using nsEffectVectors::Length;
using nsEffectVectors::Normalised;
using nsEffectVectors::Plus;
using nsEffectVectors::Rotate;
using nsEffectVectors::Row;
using nsEffectVectors::SetRow;
using nsEffectVectors::Times;
using nsEffectVectors::TransformPoint;

// Inside when the point lies on the negative side of every edge; a point on an edge is outside.
bool InsideOutline(float px, float pz, clVector3f const* points, int count) {
    // Fewer than three points enclose no area; without this test an empty outline would count as
    // containing every point.
    if (count < 3) return false;
    for (int i = 0; i < count; ++i) {
        clVector3f const& a = points[i];
        clVector3f const& b = points[(i + 1) % count];
        // The sign test needs a convex outline wound one way. For the edge (0, 0) to (1, 0) in x
        // and z, a point at z = -1 gives -1 and passes, while z = 1 gives 1 and is outside.
        if ((b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x) >= 0.0f) return false;
    }
    return true;
}

// The limit of 8 matches the outline array in CheckCollision1; a negative count becomes 0 and so
// can't hit.
int OutlineCount(SInfoCarHit const& car) { return std::clamp(car.nOutline, 0, 8); }

bool GroundUnder(clVector3f const& p, float* height, clVector3f* normal) {
    stVector3 const point{p.x, p.y, p.z};
    stVector3 n{};
    // On a miss the caller's normal keeps its old value.
    if (!clGroundColl::chkPoint(clGroundColl::LAYER_HIT, &point, height, &n, nullptr)) return false;
    *normal = clVector3f(n.x, n.y, n.z);
    return true;
}

// The first line from `from` on that holds the key, within `rows` lines (0: all).
int LineOf(clCSVObject const& table, std::string const& key, int from, int rows) {
    // The lower bound of 0 keeps a start of -1 from turning into a huge unsigned number.
    return table.getColumnNo(key, 0, static_cast<unsigned>(std::max(from, 0)), 0, static_cast<unsigned>(rows));
}
int ColumnOf(clCSVObject const& table, std::string const& key, int from, int rows) {
    return table.getRowNo(key, 0, static_cast<unsigned>(std::max(from, 0)), 0, static_cast<unsigned>(rows));
}

struct stSection {
    int start = -1;
    int rows = 0;
    bool found() const { return start >= 0; }
};

stSection SectionOf(clCSVObject const& table, char const* startMarker, char const* endMarker) {
    stSection section;
    int const start = LineOf(table, startMarker, 0, 0);
    if (start < 0) return section;
    int const end = LineOf(table, endMarker, start, 0);
    if (end < 0) return section;
    section.start = start;
    section.rows = end - start + 1;
    return section;
}

// The value at the line and the key's column; false (the value untouched) when either is missing
// or the cell is empty.
bool ReadValue(clCSVObject const& table, stSection const& section, int line, char const* key, float* value) {
    int const column = ColumnOf(table, key, section.start, section.rows);
    if (line < 0 || column < 0) return false;
    if (table.getCell(static_cast<unsigned>(column), static_cast<unsigned>(line)).empty()) return false;
    *value = table.getCellFloat(static_cast<unsigned>(column), static_cast<unsigned>(line));
    return true;
}

}  // namespace

void clBO_Base::stPimpl::setInitParam() { *this = stPimpl{}; }

void clBO_Base::stPimpl::computeHitBox() {
    // Only x and z are scaled, so hit_correct widens the footprint: a corner at x = 2 with 1.5
    // moves to 3. Run this again after any change to box or hitCorrect.
    for (int i = 0; i < 4; ++i) hitBox[i] = clVector3f(box[i].x * hitCorrect, box[i].y, box[i].z * hitCorrect);
}

bool clBO_Base::stPimpl::loadCSVParam(clCSVObject const& table, int objectType) {
    if (objectType < 0 || objectType >= TYPE_COUNT || !table.isOpen()) return false;
    name = OBJECT_NAME[objectType];
    stSection const model = SectionOf(table, "<<model_data>>", "<<end_model_data>>");
    if (model.found()) {
        int const line = LineOf(table, name, model.start, model.rows);
        ReadValue(table, model, line, "weight", &weight);
        ReadValue(table, model, line, "height", &height);
        ReadValue(table, model, line, "hit_correct", &hitCorrect);
        ReadValue(table, model, line, "roll_max", &rollMax);
        ReadValue(table, model, line, "roll_min", &rollMin);
        // One table value sets both limits: 2 gives the range -2 to 2. Without it the default
        // range stays.
        if (ReadValue(table, model, line, "blow_y_max", &blowYMax)) blowYMin = -blowYMax;
        ReadValue(table, model, line, "speed_reduce", &speedReduce);
        ReadValue(table, model, line, "slope_blow_y", &slopeBlowY);
        for (int corner = 0; corner < 8; ++corner) {
            // Builds keys such as vtx_BR_D_x; the faces below are numbered from 1, as in nml1_x.
            std::string const stem = std::string("vtx_") + CORNER_NAME[corner] + "_";
            ReadValue(table, model, line, (stem + "x").c_str(), &box[corner].x);
            ReadValue(table, model, line, (stem + "y").c_str(), &box[corner].y);
            ReadValue(table, model, line, (stem + "z").c_str(), &box[corner].z);
        }
        for (int face = 0; face < 6; ++face) {
            std::string const stem = "nml" + std::to_string(face + 1) + "_";
            ReadValue(table, model, line, (stem + "x").c_str(), &normal[face].x);
            ReadValue(table, model, line, (stem + "y").c_str(), &normal[face].y);
            ReadValue(table, model, line, (stem + "z").c_str(), &normal[face].z);
        }
    }
    // Has to follow the reads of the corners and hit_correct, and also runs on the defaults when
    // the model section is absent.
    computeHitBox();
    stSection const common = SectionOf(table, "<<common_adjust_data>>", "<<end_common_adjust_data>>");
    // These values come from one line that all object types share, not from the object's own line.
    if (common.found()) {
        int const line = LineOf(table, "common_param", common.start, common.rows);
        ReadValue(table, common, line, "rand_ofs", &randOfs);
        ReadValue(table, common, line, "blow_ofs_xz", &blowXZ);
        ReadValue(table, common, line, "speed_ofs", &speedOfs);
        ReadValue(table, common, line, "reflect", &reflect);
    }
    return true;
}

clBO_Base::clBO_Base(int objectType, stEditorObjectInfo const& record, clCSVObject const& table)
    : type(objectType), worldMatrix(record.worldMatrix), m_param(std::make_unique<stPimpl>()) {
    position = clVector3f(record.pos[0], record.pos[1], record.pos[2]);
    // Only the file name uses the clamped index. Type 40 would load the model of entry 30, while
    // loadCSVParam rejects 40 and leaves the tuning at its defaults.
    int const nameIndex = std::clamp(objectType, 0, TYPE_COUNT - 1);
    char path[256];
    std::snprintf(path, sizeof path, "data/model/effect/destroy_object/%s.bin", OBJECT_NAME[nameIndex]);
    m_model = std::make_unique<clDrawObject>(path, false, true, false, COURSE_ID_NONE);
    m_param->loadCSVParam(table, objectType);
    height = m_param->height;
    weight = m_param->weight > 0.0f ? m_param->weight : DEFAULT_WEIGHT;
    rollMax = m_param->rollMax;
    rollMin = m_param->rollMin;
    slopeBlowY = m_param->slopeBlowY;
    // The outline is taken from the placement pose. It need not follow the tumble, since both
    // collision tests return early once the object is hit.
    for (int i = 0; i < 4; ++i) worldHitOutline[i] = TransformPoint(m_param->hitBox[i], worldMatrix);
    FollowWorld(m_model.get());
}

clBO_Base::~clBO_Base() = default;

int clBO_Base::GetModelIndex() {
    type = std::clamp(type, 0, TYPE_COUNT - 1);
    return type;
}

bool clBO_Base::CheckCollision1(clVector3f const& carPosition, SInfoCarHit const& car) {
    if (IsHit()) return false;
    float const dx = carPosition.x - position.x;
    float const dz = carPosition.z - position.z;
    // A cheap distance gate before the outline test: 20000 squared units is about 141 units in the
    // ground plane.
    if (dx * dx + dz * dz > GATE_DISTANCE_SQ) return false;
    clVector3f outline[8];
    int const count = OutlineCount(car);
    for (int i = 0; i < count; ++i) outline[i] = clVector3f(car.vOutline[i][0], car.vOutline[i][1], car.vOutline[i][2]);
    // Looks for a corner of the object inside the car, which finds objects smaller than the car.
    // CheckCollision2 asks the reverse.
    for (clVector3f const& corner : worldHitOutline) {
        if (InsideOutline(corner.x, corner.z, outline, count)) {
            flags |= FLAG_HIT;
            return true;
        }
    }
    return false;
}

bool clBO_Base::CheckCollision2(clVector3f const& carPosition, SInfoCarHit const& car) {
    if (IsHit()) return false;
    float const dx = carPosition.x - position.x;
    float const dz = carPosition.z - position.z;
    if (dx * dx + dz * dz > GATE_DISTANCE_SQ) return false;
    for (int i = 0; i < OutlineCount(car); ++i) {
        // Looks for a point of the car inside the object's four-corner outline, which finds a car
        // running into something wider than itself.
        if (InsideOutline(car.vOutline[i][0], car.vOutline[i][2], worldHitOutline, 4)) {
            flags |= FLAG_HIT;
            return true;
        }
    }
    return false;
}

void clBO_Base::ClampBlowY() {
    stPimpl const& p = *m_param;
    // AdjustBlowY moves the two limits separately, so the lower may end above the upper. This form
    // still gives a defined result then, whereas std::clamp requires ordered limits.
    velocity.y = velocity.y < p.blowYMin ? p.blowYMin : std::min(velocity.y, p.blowYMax);
}

void clBO_Base::SetBlowPower(clMatrix44f const& carMatrix, clVector3f const& carVelocity) {
    stPimpl const& p = *m_param;
    clVector3f const away =
        Normalised(clVector3f(worldMatrix[12] - carMatrix[12], 0.0f, worldMatrix[14] - carMatrix[14]));
    // The horizontal axis at right angles to the push: away = (0, 0, 1) gives (-1, 0, 0).
    rollAxis = clVector3f(-away.z, 0.0f, away.x);
    float const r = Rand::GetFloat(-p.randOfs, p.randOfs);
    // Built in the car's frame: random sideways scatter, half the vertical speed, and the z speed
    // with its sign turned. A z speed of -100 with speedOfs 0.5 gives +50.
    clVector3f const local(r, 0.5f * carVelocity.y, -p.speedOfs * carVelocity.z);
    clVector3f const world = Rotate(local, carMatrix);
    // Weight divides the horizontal blow, so an object of weight 2 flies off at half the speed of
    // one of weight 1.
    float const factor = p.blowXZ / weight;
    velocity.x = world.x * factor;
    velocity.z = world.z * factor;
    velocity.y = Length(local) * 0.03f + world.y * blowYRate;
    // Clamped before the slope step as well, because AdjustBlowY returns without clamping on
    // nearly level ground.
    ClampBlowY();
    AdjustBlowY(carMatrix, carVelocity);
    rollRate = 1.8f / weight;
}

void clBO_Base::AdjustBlowY(clMatrix44f const& carMatrix, clVector3f const& carVelocity) {
    float ground = 0.0f;
    clVector3f n;
    if (!GroundUnder(position, &ground, &n)) n = clVector3f();
    // The angle between the ground normal and the vertical, in degrees; up to 1.5 the ground
    // counts as level.
    float const slope = std::atan2(std::sqrt(n.x * n.x + n.z * n.z), n.y) * RAD_TO_DEG;
    if (slope <= 1.5f) return;
    stPimpl& p = *m_param;
    // How far the ground normal leans along the car's z axis, seen in the ground plane. Its sign
    // decides whether the blow is raised or lowered; between -0.01 and 0.01 neither happens.
    float const a = carMatrix[8] * n.x + carMatrix[10] * n.z;
    float const angle = std::fabs(a * RAD_TO_DEG);
    float const speed = Length(carVelocity);
    float const k = std::min(450.0f, speed) * 0.25f * 0.005f;
    // Grows with speed from 0.05: a speed of 200 gives 0.63, and 1.5 is reached at 500.
    float const e = std::clamp(speed * 0.002f * 1.45f + 0.05f, 0.05f, 1.5f);
    if (a < -0.01f) {
        p.blowYMin = std::fabs(a);
        float const add = (k - weight * 0.05f + angle * slopeBlowY) * e;
        velocity.y += add;
        // The upper limit moves by the same amount as the velocity, otherwise the final clamp
        // would cut the slope's share off again.
        p.blowYMax += add;
    } else if (a > 0.01f) {
        // With a = 0.1 the angle is about 5.73, and a slopeBlowY of 0.15 takes off about 1.12.
        float const sub = angle * 1.3f * slopeBlowY;
        velocity.y -= sub;
        p.blowYMax -= sub;
    }
    ClampBlowY();
}

void clBO_Base::Tumble(float frames) {
    nsBOTumble::Turn(worldMatrix, rollAxis, nsBOTumble::TurnAngle(velocity, rollMin, rollMax, rollRate, frames));
    // The translation is rewritten after the turn, so the matrix origin stays exactly height above
    // position.
    SetRow(worldMatrix, 3, Plus(position, clVector3f(0.0f, height, 0.0f)));
}

float clBO_Base::LyingFaceDot(clVector3f const& groundNormal) const {
    if (faceCount <= 0.0f) return 0.0f;
    float best = 0.0f;
    // faceCount is a float limit: 4 checks faces 0 to 3, and any positive value checks at least
    // face 0. The lowest dot product marks the face pointing most nearly into the ground, -1 being
    // flat.
    for (int i = 0; i < 6 && (i == 0 || static_cast<float>(i) < faceCount); ++i) {
        float const d = Dot(Rotate(m_param->normal[i], worldMatrix), groundNormal);
        if (i == 0 || d < best) best = d;
    }
    return best;
}

// Ground contact of one frame: push-out, landing and bounce, rest, and the new tumbling axis.
bool clBO_Base::Settle(float frames) {
    clVector3f normalSum;
    float missTime = 0.0f;
    bool below = false;
    float deepest = 0.0f;
    for (clVector3f const& local : m_param->box) {
        clVector3f const corner = TransformPoint(local, worldMatrix);
        float ground = 0.0f;
        clVector3f n;
        if (!GroundUnder(corner, &ground, &n)) {
            missTime += frames;
            // One corner without ground under it is enough to clear the flag, and the check after
            // the loop then skips contact even if other corners are below ground.
            flags &= ~FLAG_GROUNDED;
            continue;
        }
        normalSum = Plus(normalSum, Times(n, frames));
        float const depth = corner.y - ground;
        // Depth is negative below ground: a corner at 1.0 over ground at 1.5 gives -0.5, and the
        // most negative one wins.
        if (depth < 0.0f && (!below || depth < deepest)) deepest = depth;
        below = below || depth < 0.0f;
    }
    if (missTime >= 8.0f * frames) return false;
    if (!below || (flags & FLAG_GROUNDED) == 0) return false;
    // Subtracting the negative depth lifts the object: -0.5 raises it by 0.5 at one frame, by 0.25
    // at half a frame. The matrix row must follow, as Tumble set it from the old position.
    position.y -= frames * deepest;
    SetRow(worldMatrix, 3, Plus(position, clVector3f(0.0f, height, 0.0f)));
    stPimpl const& p = *m_param;
    if (velocity.y <= 0.0f) {
        // Only the first two landings are heard, though the count goes on.
        if (bounceCount < 2) PlaySound(landingSound);
        ++bounceCount;
        // The object springs up only if reflect is negative: a fall of -1.0 with -0.4 becomes 0.4.
        velocity.y *= p.reflect;
    }
    velocity.x *= p.speedReduce;
    velocity.z *= p.speedReduce;
    float const h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    clVector3f const groundNormal = Normalised(normalSum);
    float const lying = LyingFaceDot(groundNormal);
    // Rest needs almost no horizontal speed and a face within about 11 degrees of flat. With a
    // faceCount of 0, lying is 0 and this is never met.
    if (h <= 0.0005f && lying < -0.98f) {
        velocity = clVector3f();
        return true;
    }
    clVector3f face;
    if (faceCount > 0.0f) {
        for (int i = 0; i < 6 && (i == 0 || static_cast<float>(i) < faceCount); ++i) {
            clVector3f const rotated = Rotate(m_param->normal[i], worldMatrix);
            // The exact comparison works because LyingFaceDot computed the same product; keep the
            // matrix and groundNormal unchanged between the two. The first of several equal faces
            // is taken.
            if (Dot(rotated, groundNormal) == lying) {
                face = rotated;
                break;
            }
        }
    }
    clVector3f const axis = Normalised(Cross(face, groundNormal));
    // An axis pointing against the old one means the object rocks back, so the roll is damped, 0.8
    // to 0.72. Otherwise the rate climbs back towards 1 and stops there.
    if (Dot(axis, rollAxis) < 0.0f) {
        rollRate *= 0.9f;
    } else if (rollRate < 1.0f) {
        rollRate = std::min(1.0f, rollRate + 0.1f * frames);
    }
    rollAxis = axis;
    return true;
}

void clBO_Base::BlowAction() {
    float const f = clAppSystem::CurrentFramePer();
    // Counts calls, not frame time: from 60, sixty calls reach 0 and the next one sets
    // FLAG_EXPIRED.
    if (lifeCount - 1 < 0) {
        flags |= FLAG_EXPIRED;
        lifeCount = 0;
    } else {
        --lifeCount;
    }
    position = Plus(position, Times(velocity, f));
    velocity.y -= 0.1f * f;
    // Tumble comes first because Settle tests the corners in the new pose.
    Tumble(f);
    Settle(f);
}

clDestroyEffectManager* clBO_Base::DebrisManager() {
    if (sm_debris != nullptr) return sm_debris;
    clEffectManager* const effects = clEffectManager::getInstance();
    return effects != nullptr ? &effects->GetDestroyEffectManager() : nullptr;
}

void clBO_Base::RequestDebris(int debrisType, clMatrix44f const& carMatrix, clVector3f const& hitVelocity) const {
    if (clDestroyEffectManager* const debris = DebrisManager()) {
        // A bin's rubbish, bottles and cups fly from its own model, not from its base point.
        if (debrisType == clDestroyEffectManager::DEBRIS_RUBBISH) {
            debris->SetRubbishMatrix(m_model != nullptr ? *m_model->getMatrix() : worldMatrix);
        }
        debris->SetEffect(debrisType, position, hitVelocity, carMatrix, lightIndex);
    }
}

void clBO_Base::PlaySound(int sound) {
    if (clObjectSoundManager* const sounds = clObjectSoundManager::getInstance()) {
        sounds->Play(static_cast<nsAudio::emOneshotType>(sound), LANDING_VOLUME, LANDING_PITCH);
    }
}

void clBO_Base::FollowWorld(clDrawObject* drawable) const {
    if (drawable == nullptr) return;
    // The matrix is written after update, so the object's placement has the last word.
    drawable->update();
    *drawable->getMatrix() = worldMatrix;
}

void clBO_Base::SetBox(float const (&corners)[8][3], float const (&normals)[6][3]) {
    for (int i = 0; i < 8; ++i) m_param->box[i] = clVector3f(corners[i][0], corners[i][1], corners[i][2]);
    for (int i = 0; i < 6; ++i) m_param->normal[i] = clVector3f(normals[i][0], normals[i][1], normals[i][2]);
    // Refreshes the local footprint only; worldHitOutline keeps the values it had.
    m_param->computeHitBox();
}

void clBO_Base::DrawHitVertexInfo() const {
    clRenderState* const state = clRenderState::getInstance();
    if (state != nullptr) state->Push();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.2f, 0.2f, 1.0f);
    // One strip through the eight corners in stored order gives seven segments, not a closed box.
    glBegin(GL_LINE_STRIP);
    for (clVector3f const& local : m_param->box) {
        clVector3f const p = TransformPoint(local, worldMatrix);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    if (state != nullptr) state->Pop();
}
