#pragma once

#include "audio/clAudioEnvSoundData.h"

namespace nsAudio {

// An environment source along a segment: heard from the segment's point nearest to the listener,
// started within a horizontal distance of the segment.
class clAudioEnvSoundLine : public clAudioEnvSoundData {
public:
    clAudioEnvSoundLine(clVector3f const& start, clVector3f const& end, float radius, int32_t tone, float height);
    ~clAudioEnvSoundLine() override;

    void Play(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) override;
    void Play(ZVS_SOUND2_3D_LISTENER const* listener) override;
    void Stop() override;
    void UpdatePosition(clVector3f const& ref, ZVS_SOUND2_3D_LISTENER const* listener) override;
    bool CheckStart(clVector3f const& ref, float radius, float height) override;
    bool CheckEnd(clVector3f const& ref, float radius, float height) override;

    void SetStartPos(clVector3f const& start) { m_start = start; }
    void SetEndPos(clVector3f const& end) { m_end = end; }
    // Three-dimensional distance from ref to the segment p0..p1.
    static float CalcLineLength(clVector3f const& ref, clVector3f const& p0, clVector3f const& p1);

private:
    void KeyOn(clVector3f const& p0, clVector3f const& p1, ZVS_SOUND2_3D_LISTENER const* listener);
    float HorizontalDistance(clVector3f const& ref) const;

    clVector3f m_start;
    clVector3f m_end;
};

}  // namespace nsAudio
