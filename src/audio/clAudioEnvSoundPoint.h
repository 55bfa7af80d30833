/*
 * Declares the point-shaped environment source, which supplies the start and end tests and the 3-D
 * voice calls that the base class's Update drives.
 */
#pragma once

#include "audio/clAudioEnvSoundData.h"

namespace nsAudio {

// An environment source at a point, started within a horizontal radius and a height band above it.
class clAudioEnvSoundPoint : public clAudioEnvSoundData {
public:
    clAudioEnvSoundPoint(clVector3f const& position, float radius, int32_t tone, float height);
    ~clAudioEnvSoundPoint() override;

    void Play(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) override;
    void Play(ZVS_SOUND2_3D_LISTENER const* listener) override;
    void Stop() override;
    void UpdatePosition(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) override;
    // Non-virtual overload that does the work; the virtual one above drops its unused position and
    // forwards here.
    void UpdatePosition(ZVS_SOUND2_3D_LISTENER const* listener);
    bool CheckStart(clVector3f const& ref, float radius, float height) override;
    bool CheckEnd(clVector3f const& ref, float radius, float height) override;

    // Changes the stored position alone; a playing voice follows at the next UpdatePosition, while
    // the start and end tests use the new place at once.
    void SetPos(clVector3f const& position) { m_position = position; }
    bool CheckIsInRadius(clVector3f const& ref, float radius) const;
    bool CheckIsInHeight(clVector3f const& ref, float height) const;

private:
    // Shared by both Play overloads, which differ in the position they pass.
    void KeyOn(clVector3f const& at, ZVS_SOUND2_3D_LISTENER const* listener);

    clVector3f m_position;
};

}  // namespace nsAudio
