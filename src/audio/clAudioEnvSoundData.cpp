/*
 * Runs the per-frame life of one environment sound source. Update either looks after the voice
 * already keyed on, or tests the start gates and calls the derived class's Play, which hands its
 * key-on result to Started. A non-zero m_id marks a started source. play_max is shared by the
 * counted sources, so Update pairs the increment at a start with one decrement when the voice ends
 * or is stopped.
 */
#include "audio/clAudioEnvSoundData.h"

#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Error.h"

#include <algorithm>
#include <cmath>

namespace nsAudio {

int32_t play_max = 0;
bool play_air = false;

clAudioEnvSoundData::clAudioEnvSoundData(int32_t tone, float radius, float height)
    : m_tone(tone), m_radius(radius), m_height(height) {}

clAudioEnvSoundData::~clAudioEnvSoundData() = default;

void clAudioEnvSoundData::SetFlags(bool endCheck, bool needsSpeed, bool counted, bool once, bool reverseListener) {
    m_endCheck = endCheck;
    m_needsSpeed = needsSpeed;
    m_counted = counted;
    m_once = once;
    m_reverseListener = reverseListener;
}

bool clAudioEnvSoundData::isPlay() const {
    return m_id != 0 && zvSound2VoiceIsPlaying(m_id) != 0;
}

void clAudioEnvSoundData::ReverseListener(ZVS_SOUND2_3D_LISTENER& listener) {
    // Negating x and z turns the head vector half a turn about the vertical axis and keeps its y:
    // (0.6, 0, 0.8) becomes (-0.6, 0, -0.8).
    listener.vHead.x = -listener.vHead.x;
    listener.vHead.z = -listener.vHead.z;
}

float clAudioEnvSoundData::CalcDistance(clVector3f const& a, clVector3f const& b) {
    float const dx = a.x - b.x;
    float const dy = a.y - b.y;
    float const dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

ZVS_SOUND2_3D_LISTENER clAudioEnvSoundData::Heard(ZVS_SOUND2_3D_LISTENER const* listener) const {
    // Works on a copy, so the caller's listener keeps its heading for other sources.
    ZVS_SOUND2_3D_LISTENER heard = *listener;
    if (m_reverseListener) ReverseListener(heard);
    return heard;
}

void clAudioEnvSoundData::Started(int32_t result, uint32_t id) {
    m_id = result == ZVD_SOUND2_OK ? id : 0;
}

void clAudioEnvSoundData::Update(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) {
    if (m_id != 0) {
        bool ended = false;
        if (!isPlay()) {
            m_id = 0;
            ended = true;
        }
        if (m_endCheck && CheckEnd(ref, m_radius, m_height)) {
            Stop();
            // A voice found ended above has already left the count.
            ended = true;
        }
        // The single flag gives one decrement even when the voice ended and the car left in the
        // same frame.
        if (ended && m_counted) play_max = std::max(play_max - 1, 0);
        if (m_id != 0) UpdatePosition(ref, listener);
        return;
    }
    if (m_needsSpeed && !play_air) return;
    if (m_once && m_played) return;
    // With PLAY_LIMIT 4, a count of 3 admits one more source and 4 holds it back; uncounted
    // sources skip this gate.
    if (m_counted && play_max >= PLAY_LIMIT) return;
    if (!CheckStart(ref, m_radius, m_height)) return;
    Play(ref, listener);
    // A refused key-on neither counts nor uses up a once-source: it is tried again next frame.
    if (m_id == 0) return;
    m_played = true;
    if (m_counted) ++play_max;
}

}  // namespace nsAudio
