#pragma once

#include "system/clFiber.h"

// The one-shot page: plays one of the 217 one-shots with a volume factor and a frequency offset.
class clDebugSoundOneshotThread : public clFiber {
public:
    static constexpr int ROWS = 4;  // ONESHOT, VOLUME, FREQUENCY, EXIT
    static constexpr int ROW_EXIT = 3;
    static constexpr int ONESHOTS = 217;
    static constexpr int FREQUENCY_LIMIT = 22050;

    struct stPage {
        int cursor = 0;
        int number = 0;
        float volume = 1.0f;  // may rise above 1: the sound layer limits what it plays
        int frequency = 0;
    };
    // Where the page's listener stands; it follows its target every frame but is not handed to
    // the sound layer, which keeps its own.
    struct stListener {
        float position[3] = {0.0f, 0.0f, 0.0f};
        float target[3] = {0.0f, 0.0f, 0.0f};
        float heading[3] = {0.0f, 0.0f, -1.0f};
        float up[3] = {0.0f, 1.0f, 0.0f};
    };

    clDebugSoundOneshotThread();
    ~clDebugSoundOneshotThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    void Row(int step, int held);
    void resetListener();
    void updateListener();
    void updateSe() {}

    stPage m_page;
    stListener m_listener;
};

int SeqDebugQuiberSoundOneshot(int ignored);
