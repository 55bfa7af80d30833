/*
 * Implements the environment source that lies along a segment. The base class's Update asks
 * CheckStart and CheckEnd, which measure the distance in x and z, and calls Play, UpdatePosition
 * and Stop to drive the middleware's line voice. Both Play overloads go through KeyOn, which
 * leaves the request id in m_id for the later calls.
 */
#include "audio/clAudioEnvSoundLine.h"

#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2_3D.h"

namespace nsAudio {

namespace {

zvVECTOR3 Vector(clVector3f const& v) { return zvVECTOR3{v.x, v.y, v.z}; }

}  // namespace

clAudioEnvSoundLine::clAudioEnvSoundLine(clVector3f const& start, clVector3f const& end, float radius, int32_t tone,
                                         float height)
    : clAudioEnvSoundData(tone, radius, height), m_start(start), m_end(end) {}

clAudioEnvSoundLine::~clAudioEnvSoundLine() {
    // Keys off a voice still held. The qualified call names this class's Stop, as virtual dispatch
    // in a destructor does not reach a further derived class.
    clAudioEnvSoundLine::Stop();
}

void clAudioEnvSoundLine::KeyOn(clVector3f const& p0, clVector3f const& p1, ZVS_SOUND2_3D_LISTENER const* listener) {
    ZVS_SOUND2_3D_LISTENER const heard = Heard(listener);
    zvVECTOR3 const a = Vector(p0);
    zvVECTOR3 const b = Vector(p1);
    zvVECTOR3 const vel = Vector(m_velocity);
    uint32_t id = 0;
    // The id goes through Started, which keeps it for a successful key-on and stores 0 otherwise.
    int32_t const result = zvSound2_3DLineKeySetOnID(BANK_ID, m_tone, m_volume, m_pitch, &heard, &a, &b, &vel, 0.0f, &id);
    Started(result, id);
}

void clAudioEnvSoundLine::Play(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) {
    // Both ends are moved to ref's height, so the voice starts without a vertical offset from ref.
    KeyOn(clVector3f(m_start.x, ref.y, m_start.z), clVector3f(m_end.x, ref.y, m_end.z), listener);
}

void clAudioEnvSoundLine::Play(ZVS_SOUND2_3D_LISTENER const* listener) {
    KeyOn(m_start, m_end, listener);
}

void clAudioEnvSoundLine::Stop() {
    // The id is cleared after the key-off, so a second Stop does nothing.
    if (m_id != 0) {
        zvSound2_3DLineKeyOff(m_id);
        m_id = 0;
    }
}

void clAudioEnvSoundLine::UpdatePosition(clVector3f const&, ZVS_SOUND2_3D_LISTENER const* listener) {
    ZVS_SOUND2_3D_LISTENER const heard = Heard(listener);
    zvVECTOR3 const a = Vector(m_start);
    zvVECTOR3 const b = Vector(m_end);
    zvVECTOR3 const vel = Vector(m_velocity);
    zvSound2_3DLineUpdate(m_id, &heard, &a, &b, &vel, 0.0f);
}

float clAudioEnvSoundLine::CalcLineLength(clVector3f const& ref, clVector3f const& p0, clVector3f const& p1) {
    float const dx = p1.x - p0.x;
    float const dy = p1.y - p0.y;
    float const dz = p1.z - p0.z;
    float const lengthSq = dx * dx + dy * dy + dz * dz;
    // A segment without length would divide by zero below, so it is treated as the point p0.
    if (lengthSq == 0.0f) return CalcDistance(ref, p0);
    // t is the projection of ref on the segment, 0 at p0 and 1 at p1. For p0 (0,0,0), p1 (10,0,0)
    // and ref (4,0,3), t is 40 / 100 = 0.4, the nearest point is (4,0,0) and the distance 3.
    // Outside 0..1 the nearer end counts.
    float const t = (dx * (ref.x - p0.x) + dy * (ref.y - p0.y) + dz * (ref.z - p0.z)) / lengthSq;
    if (t < 0.0f) return CalcDistance(ref, p0);
    if (t > 1.0f) return CalcDistance(ref, p1);
    return CalcDistance(ref, clVector3f(p0.x + t * dx, p0.y + t * dy, p0.z + t * dz));
}

float clAudioEnvSoundLine::HorizontalDistance(clVector3f const& ref) const {
    // Both ends at the listener's height: only x and z count.
    return CalcLineLength(ref, clVector3f(m_start.x, ref.y, m_start.z), clVector3f(m_end.x, ref.y, m_end.z));
}

bool clAudioEnvSoundLine::CheckStart(clVector3f const& ref, float radius, float) {
    return HorizontalDistance(ref) <= radius;
}

// The exact opposite of CheckStart: at a distance equal to the radius the source may start and
// keeps playing. The height is ignored in both.
bool clAudioEnvSoundLine::CheckEnd(clVector3f const& ref, float radius, float) {
    return HorizontalDistance(ref) > radius;
}

}  // namespace nsAudio
