#pragma once

#include "system/clFiber.h"

// The endless music loop: after the first "o" it plays each of the twelve pieces for 25 seconds
// of frames in turn and counts the rounds. It has no exit of its own.
class clDebugSoundBgmLoopThread : public clFiber {
public:
    static constexpr int TONES = 12;
    static constexpr float PIECE_SECONDS = 25.0f;

    struct stPage {
        int cursor = 0;  // never moved
        int loop_count = 0;
        bool started = false;
        float elapsed = 0.0f;  // seconds of frames of the current piece
        int tone = 0;
    };

    ~clDebugSoundBgmLoopThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    stPage m_page;
};

int SeqDebugQuiberSoundBgmLoop(int ignored);
