#pragma once

#include "common/clVector3f.h"
#include "zvSound2/common/zvSound2Math.h"

#include <cstdint>

namespace nsAudio {

// Counted environment sources playing now (at most four) and whether the player's car is fast
// enough for the sources that need speed. Main thread only.
extern int32_t play_max;
extern bool play_air;

// One environment sound source along the course: it starts as a 3-D voice of the environment bank
// when the player's car comes near, follows the listener while it plays and stops when the car
// leaves (unless it has no end check). Main thread only.
class clAudioEnvSoundData {
public:
    enum { PLAY_LIMIT = 4, BANK_ID = 2 };

    clAudioEnvSoundData(int32_t tone, float radius, float height);
    virtual ~clAudioEnvSoundData();
    clAudioEnvSoundData(clAudioEnvSoundData const&) = delete;
    clAudioEnvSoundData& operator=(clAudioEnvSoundData const&) = delete;

    virtual void Play(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) = 0;
    virtual void Play(ZVS_SOUND2_3D_LISTENER const* listener) = 0;
    virtual void Stop() = 0;
    virtual void UpdatePosition(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) = 0;
    virtual bool CheckStart(clVector3f const& ref, float radius, float height) = 0;
    virtual bool CheckEnd(clVector3f const& ref, float radius, float height) = 0;

    // One frame of this source with the player's position and the listener.
    void Update(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener);
    bool isPlay() const;
    void SetDecibel(float volume) { m_volume = volume; }
    void SetCent(int cents) { m_pitch = cents; }
    static void ReverseListener(ZVS_SOUND2_3D_LISTENER& listener);
    static float CalcDistance(clVector3f const& a, clVector3f const& b);

    // The flags the source's tone gives it.
    void SetFlags(bool endCheck, bool needsSpeed, bool counted, bool once, bool reverseListener);
    void ClearPlayed() { m_played = false; }
    bool isOnce() const { return m_once; }
    bool isPlayed() const { return m_played; }
    bool isCounted() const { return m_counted; }
    int32_t tone() const { return m_tone; }
    float volume() const { return m_volume; }
    uint32_t requestId() const { return m_id; }

protected:
    // The listener as this source hears it.
    ZVS_SOUND2_3D_LISTENER Heard(ZVS_SOUND2_3D_LISTENER const* listener) const;
    // Stores the key-on's request id; a refused key-on leaves none.
    void Started(int32_t result, uint32_t id);

    int32_t m_tone;
    float m_radius;             // horizontal distance within which the source starts (game units)
    float m_height;             // height of the start band above the source's y
    float m_volume = 1.0f;      // linear
    int32_t m_pitch = 0;        // cents
    bool m_endCheck = true;     // stops when the listener leaves its start area
    bool m_needsSpeed = false;  // starts only at speed 50 or more
    bool m_once = false;        // starts at most once per lap
    bool m_played = false;
    bool m_counted = true;      // counts against the limit of four
    bool m_reverseListener = false;
    uint32_t m_id = 0;          // request id of the playing voice, 0 none
    clVector3f m_velocity;
};

}  // namespace nsAudio
