/*
 * Flies one fragment of a broken object: it is launched away from the car, falls, tumbles, bounces
 * on the ground, then blinks out. SetBlowPower sets the starting velocity and roll axis, and
 * BlowAction then advances one frame at a time through Blink, Tumble and Settle. Position is the
 * master copy of the location and is written into row 3 of the node's matrix, which is also what
 * the ground test and DrawInfo read. While nodeMatrix is null, launch, flight and debug drawing do
 * nothing.
 */
#include "break_object/clBO_FragmentBase.h"

#include "break_object/BOTumble.h"
#include "break_object/clObjectSoundManager.h"
#include "common/Rand.h"
#include "common/clGroundColl.h"
#include "effects/EffectVectors.h"
#include "draw/clDrawNode.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float RAD_TO_DEG = 180.0f / PI;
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

// Returns false when there is no ground at the point, leaving normal untouched.
bool GroundUnder(clVector3f const& p, float* height, clVector3f* normal) {
    stVector3 const point{p.x, p.y, p.z};
    stVector3 n{};
    if (!clGroundColl::chkPoint(clGroundColl::LAYER_HIT, &point, height, &n, nullptr)) return false;
    *normal = clVector3f(n.x, n.y, n.z);
    return true;
}

}  // namespace

// Builds a record from two opposite corners. Corners 0 to 3 ring the bottom and 4 to 7 the top in
// the same order, so corner 6 of the bus stop frame is (-10, 12, 0.5).
stBOFragmentParam stBOFragmentParam::Box(int32_t sound, float const (&lo)[3], float const (&hi)[3]) {
    stBOFragmentParam record;
    record.landingSound = sound;
    record.randOfs = 30.0f;
    record.weight = 2.0f;
    float const sx[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    float const sz[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (int corner = 0; corner < 8; ++corner) {
        record.box[corner][0] = sx[corner % 4] > 0.0f ? hi[0] : lo[0];
        record.box[corner][1] = corner < 4 ? lo[1] : hi[1];
        record.box[corner][2] = sz[corner % 4] > 0.0f ? hi[2] : lo[2];
    }
    // Outward normals matched to the corner order: face 0 is the low z side, spanned by corners 0,
    // 1, 4 and 5.
    float const normals[6][3] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 3; ++k) record.normal[face][k] = normals[face][k];
    }
    return record;
}

// A weight of zero or less becomes DEFAULT_WEIGHT, because SetBlowPower divides by it. The matrix
// pointer comes from the record and not from node, which is used only for visibility.
clBO_FragmentBase::clBO_FragmentBase(stBOFragmentParam const& record, clDrawNode* node)
    : landingSound(record.landingSound),
      randOfs(record.randOfs),
      weight(record.weight > 0.0f ? record.weight : DEFAULT_WEIGHT),
      rollRate(record.rollRate),
      flags(record.flags),
      position(record.position),
      velocity(record.velocity),
      rollAxis(record.rollAxis),
      restMatrix(record.restMatrix),
      nodeMatrix(record.nodeMatrix),
      m_node(node) {
    spare0[0] = record.spare0[0];
    spare0[1] = record.spare0[1];
    for (int i = 0; i < 3; ++i) spare1[i] = record.spare1[i];
    for (int i = 0; i < 8; ++i) box[i] = clVector3f(record.box[i][0], record.box[i][1], record.box[i][2]);
    for (int i = 0; i < 6; ++i) normal[i] = clVector3f(record.normal[i][0], record.normal[i][1], record.normal[i][2]);
}

clBO_FragmentBase::~clBO_FragmentBase() = default;

// The lower limit is tested first, so the result is defined even when AdjustBlowY has pushed
// blowYMax below blowYMin; std::clamp would not allow that.
void clBO_FragmentBase::ClampBlowY() { velocity.y = velocity.y < blowYMin ? blowYMin : std::min(velocity.y, blowYMax); }

void clBO_FragmentBase::SetBlowPower(clMatrix44f const& carMatrix, clVector3f const& carVelocity) {
    if (nodeMatrix == nullptr) return;
    clMatrix44f const& m = *nodeMatrix;
    // Only the horizontal direction from car to fragment counts. The roll axis lies level and at
    // right angles to it: away (0, 0, 1) gives axis (-1, 0, 0).
    clVector3f const away = Normalised(clVector3f(m[12] - carMatrix[12], 0.0f, m[14] - carMatrix[14]));
    rollAxis = clVector3f(-away.z, 0.0f, away.x);
    flags |= FLAG_BLOWN;
    // Scatters the pieces sideways; with the 30 set by Box, r lies between -30 and 30.
    float const r = Rand::GetFloat(-randOfs, randOfs);
    clVector3f const local(r, 0.3f * carVelocity.y, -speedOfs * carVelocity.z);
    clVector3f const world = Rotate(local, carMatrix);
    // Weight slows only the horizontal motion. Lift comes from the length of the local vector, so
    // a sideways r of 30 alone adds 0.9.
    float const factor = blowOfsXZ / weight;
    velocity.x = world.x * factor;
    velocity.z = world.z * factor;
    velocity.y = Length(local) * 0.03f + world.y * blowYRate;
    ClampBlowY();
    AdjustBlowY(carMatrix, carVelocity);
    // Heavier pieces start turning more slowly: weight 2 gives 0.5.
    rollRate = 1.0f / weight;
}

// Corrects the launch for sloping ground, probed at position, which must therefore be set
// beforehand. Slopes up to 1.5 degrees change nothing.
void clBO_FragmentBase::AdjustBlowY(clMatrix44f const& carMatrix, clVector3f const& carVelocity) {
    float ground = 0.0f;
    clVector3f n;
    if (!GroundUnder(position, &ground, &n)) return;
    float const slope = std::atan2(std::sqrt(n.x * n.x + n.z * n.z), n.y) * RAD_TO_DEG;
    if (slope <= 1.5f) return;
    // Negative when the ground rises along the car's z axis, positive when it falls. It is taken
    // as an angle in radians, so 0.1 becomes about 5.73 degrees.
    float const a = carMatrix[8] * n.x + carMatrix[10] * n.z;
    float const angle = std::fabs(a * RAD_TO_DEG);
    float const speed = Length(carVelocity);
    // Speed counts up to 450 here, where k reaches 0.5625; e reaches its cap of 1.5 at speed 500.
    float const k = std::min(450.0f, speed) * 0.25f * 0.005f;
    float const e = std::clamp(speed * 0.002f * 1.45f + 0.05f, 0.05f, 1.5f);
    if (a < -0.01f) {
        blowYMin = std::fabs(a);
        float const add = (k - 0.065f * weight + angle * (slopeBlowY + 0.05f)) * e;
        velocity.y += add;
        // The upper limit moves with the velocity, otherwise the clamp below would cut the added
        // lift off again.
        blowYMax += add;
    } else if (a > 0.01f) {
        // An a of 0.1 takes about 1.15 off both the lift and its limit.
        float const sub = angle * 0.2f;
        velocity.y -= sub;
        blowYMax -= sub;
    }
    ClampBlowY();
}

void clBO_FragmentBase::Blink() {
    --lifeCount;
    // Visible on odd counts, hidden on even ones, one step per call whatever the frame length.
    if (m_node != nullptr) m_node->setFlags(clDrawNode::FLAG_VISIBLE, (lifeCount & 1) != 0);
    // Must follow the toggle: at -1 the low bit is set, so the node has just been made visible and
    // has to be hidden for good.
    if (lifeCount < 0) {
        if (m_node != nullptr) m_node->setFlags(clDrawNode::FLAG_VISIBLE, false);
        flags |= FLAG_EXPIRED;
        lifeCount = 0;
    }
}

// Needs a non-null nodeMatrix, which BlowAction checks. The translation is written after the turn
// so that the matrix ends exactly at position.
void clBO_FragmentBase::Tumble(float frames) {
    clMatrix44f& m = *nodeMatrix;
    nsBOTumble::Turn(m, rollAxis, nsBOTumble::TurnAngle(velocity, rollMin, rollMax, rollRate, frames));
    SetRow(m, 3, position);
}

// Ground contact of one frame: push-out, landing and bounce, rest, and the new tumbling axis.
void clBO_FragmentBase::Settle(float frames) {
    clMatrix44f& m = *nodeMatrix;
    clVector3f normalSum;
    int misses = 0;
    bool below = false;
    float deepest = 0.0f;
    for (clVector3f const& local : box) {
        clVector3f const corner = TransformPoint(local, m);
        float ground = 0.0f;
        clVector3f n;
        if (!GroundUnder(corner, &ground, &n)) {
            ++misses;
            // A single corner without ground clears the grounded flag, which makes the contact
            // code below return, and starts the countdown so that the piece still disappears.
            flags = (flags & ~FLAG_GROUNDED) | FLAG_BLINKING;
            continue;
        }
        normalSum = Plus(normalSum, Times(n, frames));
        float const depth = corner.y - ground;
        // Keeps the most negative depth, that of the corner sunk furthest.
        if (depth < 0.0f && (!below || depth < deepest)) deepest = depth;
        below = below || depth < 0.0f;
    }
    if (misses >= 8) return;
    if (!below || (flags & FLAG_GROUNDED) == 0) return;
    // The depth is negative, so this lifts the piece: -0.4 raises it by 0.4 at one frame and by
    // 0.2 at half a frame.
    position.y -= frames * deepest;
    SetRow(m, 3, position);
    // A piece already moving up is pushed out but does not bounce again. Only the first two
    // bounces are heard, and each one turns on the blinking that ends the piece's life.
    if (velocity.y <= 0.0f) {
        if (bounceCount < 2) {
            if (clObjectSoundManager* const sounds = clObjectSoundManager::getInstance()) {
                sounds->Play(static_cast<nsAudio::emOneshotType>(landingSound), LANDING_VOLUME, LANDING_PITCH);
            }
        }
        velocity.y *= reflect;
        flags |= FLAG_BLINKING;
        ++bounceCount;
    }
    velocity.x *= speedReduce;
    velocity.z *= speedReduce;
    float const h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    clVector3f const groundNormal = Normalised(normalSum);
    // Stops the slide and skips the new axis. Gravity still acts on the next BlowAction, so
    // contact is tested again until the piece expires.
    if (h <= REST_SPEED) {
        velocity = clVector3f();
        return;
    }
    // Finds the face pointing most directly into the ground, the one with the lowest dot product
    // against the ground normal.
    clVector3f face = Rotate(normal[0], m);
    float lying = Dot(face, groundNormal);
    for (int i = 1; i < 6; ++i) {
        clVector3f const rotated = Rotate(normal[i], m);
        float const d = Dot(rotated, groundNormal);
        if (d < lying) {
            lying = d;
            face = rotated;
        }
    }
    clVector3f const axis = Normalised(Cross(face, groundNormal));
    // An axis that reverses means the piece is rocking back, so the turning is damped by a tenth.
    // Otherwise the rate climbs by 0.1 a frame up to 1, from 0.5 in five frames; a rate already
    // above 1 is kept.
    if (Dot(axis, rollAxis) < 0.0f) {
        rollRate *= 0.9f;
    } else if (rollRate < 1.0f) {
        rollRate = std::min(1.0f, rollRate + 0.1f * frames);
    }
    rollAxis = axis;
}

// Does not test FLAG_BLOWN, so the caller decides when flight begins. Settle comes last because it
// tests the corners through the matrix that Tumble has just updated.
void clBO_FragmentBase::BlowAction() {
    if (IsExpired() || nodeMatrix == nullptr) return;
    if ((flags & FLAG_BLINKING) != 0) Blink();
    float const f = clAppSystem::CurrentFramePer();
    position = Plus(position, Times(velocity, f));
    // Gravity, scaled by frame length: 0.2 for a step of two frames. It follows the move, so it
    // first affects the position on the next call.
    velocity.y -= 0.1f * f;
    Tumble(f);
    Settle(f);
}

void clBO_FragmentBase::DrawInfo() const {
    if (nodeMatrix == nullptr) return;
    clRenderState* const state = clRenderState::getInstance();
    if (state != nullptr) state->Push();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(8.0f);
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    // The strip follows corner order, so it traces the bottom, jumps from corner 3 to 4 and traces
    // the top, closing neither ring.
    glBegin(GL_LINE_STRIP);
    for (clVector3f const& local : box) {
        clVector3f const p = TransformPoint(local, *nodeMatrix);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    if (state != nullptr) state->Pop();
}
