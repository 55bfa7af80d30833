#pragma once

// Small steps that the after-race screens share: their whole-second countdown, the sound calls
// they make and the join state they publish each frame. Sequence fibers only.
#include "audio/SNDInterface.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "system/clAppSystem.h"

namespace nsScreenSteps {

// s of frame time per frame at the configured rate (the float 0x3C88893B per 1/60 s).
constexpr float SECOND_PER_FRAME = 0.016667f;

inline float SecondsPerFrame() {
    return clAppSystem::CurrentFramePer() * SECOND_PER_FRAME;
}

// A countdown in whole seconds of frame time: the fraction gathered toward the next second is
// dropped when the count moves, so each second takes whole frames (60 at 60 frames per second).
struct stCountdown {
    float m_timer = 0.0f;  // s gathered toward the next whole second
    int m_count = 0;       // whole seconds shown; goes below 0 when time is up

    // Adds one frame; true when the count dropped by one in this frame.
    bool Step(float secondsPerFrame) {
        m_timer += secondsPerFrame;
        if (static_cast<int>(m_timer) <= 0) {
            return false;
        }
        --m_count;
        m_timer = 0.0f;
        return true;
    }
};

// The last seconds of a countdown tick: the count has just dropped to 5, 4, 3, 2, 1 or 0.
constexpr int LAST_SECONDS_TICK = 34;
constexpr int LAST_SECONDS = 5;
inline bool TicksAt(int count) { return count >= 0 && count <= LAST_SECONDS; }

inline void Play(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

inline void Stop(int id) {
    auto const oneshot = static_cast<nsAudio::emOneshotType>(id);
    if (nsAudio::SNDOneshotIsPlaying(oneshot)) {
        nsAudio::SNDOneshotStop(oneshot);
    }
}

inline bool IsPlaying(int id) { return nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(id)); }

// A voice that is heard again starts from its beginning.
inline void Restart(int id) {
    Stop(id);
    Play(id);
}

// Writes the screen's join state into the play state and publishes it on the link.
inline void PublishJoinState(int state) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = state;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(state);
    }
}

}  // namespace nsScreenSteps
