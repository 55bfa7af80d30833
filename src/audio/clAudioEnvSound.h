#pragma once

#include "audio/clAudioBank.h"
#include "audio/clAudioEnvSoundData.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"
#include "zvSound2/common/zvSound2Math.h"

#include <memory>
#include <string>
#include <vector>

namespace nsAudio {

// The course environment sounds: the sources of the course being raced, started around the
// player's car, at most four counted ones at a time, and the engine and car-loop reverb while the
// car is in a tunnel. Created after the sound front and deleted before it; main thread only.
class clAudioEnvSound : public teSingleton<clAudioEnvSound> {
public:
    enum { COURSE_NUM = 5, RECORD_BYTES = 48, HEADER_BYTES = 12 };

    // root: the folder holding "data/"; empty for the working directory.
    explicit clAudioEnvSound(std::string const& root = std::string());
    ~clAudioEnvSound();
    clAudioEnvSound(clAudioEnvSound const&) = delete;
    clAudioEnvSound& operator=(clAudioEnvSound const&) = delete;

    // Forgets the sources and, outside the attract replay, loads the course's.
    bool SetStage(enGameCourseId course);
    // Builds the sources of a course from its set data; false when the course has none.
    bool LoadSetData(enGameCourseId course);
    void Reset();
    void Update();
    void StopAll();

    std::vector<std::unique_ptr<clAudioEnvSoundData>> const& emitters() const { return m_emitters; }
    bool isTunnel() const { return m_tunnel; }
    int lap() const { return m_lap; }
    bool isStopped() const { return m_stopped; }
    clAudioBank const& bank() const { return m_bank; }

    // The listener of every environment source; the course map's objects read it too.
    ZVS_SOUND2_3D_LISTENER m_listener{};

private:
    void Clear();
    void ReadSetData(std::string const& root);

    std::vector<std::unique_ptr<clAudioEnvSoundData>> m_emitters;  // in file order
    clAudioBank m_bank;
    bool m_tunnel = false;      // the player's course point is in a tunnel
    bool m_tunnelSent = false;  // the tunnel state last handed to the reverb switch
    int m_lap = 1;              // the player's lap as last seen
    bool m_lapChanged = false;
    bool m_stopped = false;     // stopped at the finish or the time-up
    std::vector<char> m_setData[COURSE_NUM];
};

}  // namespace nsAudio
