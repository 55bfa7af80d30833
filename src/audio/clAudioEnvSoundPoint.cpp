/*
 * Implements the environment source at a single point. The base class's Update starts it through
 * CheckStart and Play, moves it with UpdatePosition and ends it through CheckEnd and Stop. The
 * tests treat the area as an upright cylinder around m_position, and the voice is addressed by the
 * m_id that KeyOn stores through Started.
 */
#include "audio/clAudioEnvSoundPoint.h"

#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <cmath>

namespace nsAudio {

namespace {

float const kBelow = 0.1f;  // the start band reaches this far below the source

zvVECTOR3 Vector(clVector3f const& v) { return zvVECTOR3{v.x, v.y, v.z}; }

}  // namespace

clAudioEnvSoundPoint::clAudioEnvSoundPoint(clVector3f const& position, float radius, int32_t tone, float height)
    : clAudioEnvSoundData(tone, radius, height), m_position(position) {}

clAudioEnvSoundPoint::~clAudioEnvSoundPoint() {
    clAudioEnvSoundPoint::Stop();
}

void clAudioEnvSoundPoint::KeyOn(clVector3f const& at, ZVS_SOUND2_3D_LISTENER const* listener) {
    ZVS_SOUND2_3D_LISTENER const heard = Heard(listener);
    zvVECTOR3 const pos = Vector(at);
    zvVECTOR3 const vel = Vector(m_velocity);
    uint32_t id = 0;
    // A failed key-on makes Started store 0, which Update reads as not started.
    int32_t const result = zvSound2_3DKeySetOnID(BANK_ID, m_tone, m_volume, m_pitch, &heard, &pos, &vel, 0.0f, &id);
    Started(result, id);
}

void clAudioEnvSoundPoint::Play(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) {
    // Takes x and z from the source but y from ref, so the voice starts level with ref.
    KeyOn(clVector3f(m_position.x, ref.y, m_position.z), listener);
}

void clAudioEnvSoundPoint::Play(ZVS_SOUND2_3D_LISTENER const* listener) {
    KeyOn(m_position, listener);
}

void clAudioEnvSoundPoint::Stop() {
    // The key-off goes out while the middleware still reports the voice as playing.
    if (m_id != 0 && isPlay()) {
        zvSound2_3DKeyOff(m_id);
        m_id = 0;
    }
}

void clAudioEnvSoundPoint::UpdatePosition(clVector3f const&, ZVS_SOUND2_3D_LISTENER const* listener) {
    // The position of the player is not needed here: the voice is placed by m_position and the
    // listener.
    UpdatePosition(listener);
}

void clAudioEnvSoundPoint::UpdatePosition(ZVS_SOUND2_3D_LISTENER const* listener) {
    ZVS_SOUND2_3D_LISTENER const heard = Heard(listener);
    zvVECTOR3 const pos = Vector(m_position);
    zvVECTOR3 const vel = Vector(m_velocity);
    zvSound2_3DUpdate(m_id, &heard, &pos, &vel, 0.0f);
}

bool clAudioEnvSoundPoint::CheckIsInRadius(clVector3f const& ref, float radius) const {
    float const dx = ref.x - m_position.x;
    float const dz = ref.z - m_position.z;
    // Height is left out on purpose of the split: CheckIsInHeight tests it separately. The edge
    // itself counts as inside.
    return std::sqrt(dx * dx + dz * dz) <= radius;
}

bool clAudioEnvSoundPoint::CheckIsInHeight(clVector3f const& ref, float height) const {
    // Both limits are inclusive: a source at y 10 with height 3 accepts y from 9.9 to 13.
    return ref.y >= m_position.y - kBelow && ref.y <= m_position.y + height;
}

bool clAudioEnvSoundPoint::CheckStart(clVector3f const& ref, float radius, float height) {
    return CheckIsInHeight(ref, height) && CheckIsInRadius(ref, radius);
}

bool clAudioEnvSoundPoint::CheckEnd(clVector3f const& ref, float radius, float height) {
    // Being the plain negation of CheckStart, this ends the source as soon as either the radius or
    // the height band is left, with no margin between starting and stopping.
    return !CheckStart(ref, radius, height);
}

}  // namespace nsAudio
