#pragma once

#include "system/clFiber.h"

// The music page: chooses one of the twelve pieces, a fade time and the operator's music level;
// "o" loads and starts the piece, "x" stops it, "A" fades it in over the fade time, "#" out.
class clDebugSoundBgmThread : public clFiber {
public:
    static constexpr int ROWS = 4;  // BGM, FADE_TIME, TESTMODE VOL, EXIT
    static constexpr int ROW_EXIT = 3;
    static constexpr int TONES = 12;
    static constexpr int VOLUMES = 16;
    static constexpr int FADE_STEP_MS = 100;

    struct stPage {
        int cursor = 0;
        int tone = 0;
        int fade_ms = 1000;
        int volume = 0;  // the operator's music level, 0..15
    };

    clDebugSoundBgmThread();
    ~clDebugSoundBgmThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    void Row(int step, int held);

    stPage m_page;
};

int SeqDebugQuiberSoundBgm(int ignored);
