#pragma once

#include "system/clFiber.h"

// The music loop in fibers: each piece plays in a page fiber of its own, which ends after 25
// seconds of frames or as soon as the piece is not playing; its launcher then starts the next.
class clDebugSoundBgmLoopFiberThread : public clFiber {
public:
    static constexpr int TONES = 12;
    static constexpr float PIECE_SECONDS = 25.0f;

    struct stPage {
        float elapsed = 0.0f;
    };

    ~clDebugSoundBgmLoopFiberThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

    // The piece of the next page fiber and the pieces played, over the whole run.
    static int BGM_TYPE;
    static int LOOP_COUNT;

private:
    stPage m_page;
};

// Runs page fibers one after another. The frame loop's quit id (the window closed, the quit key,
// SIGINT or SIGTERM) ends the run with that id, so that the program still shuts down normally.
int SeqDebugQuiberSoundBgmLoopFiber(int ignored);
