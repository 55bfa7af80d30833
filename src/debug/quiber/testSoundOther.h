#pragma once

#include "system/clFiber.h"

// The other-sound page: plays one of the eight other-sound slots at a volume factor, frequency
// offset and place on the x axis.
class clDebugSoundOtherThread : public clFiber {
public:
    static constexpr int ROWS = 5;  // OTHER, VOL, FREQUENCY, POS, EXIT
    static constexpr int ROW_EXIT = 4;
    static constexpr int SOUNDS = 8;
    static constexpr int FREQUENCY_LIMIT = 22050;

    struct stPage {
        int cursor = 0;
        int selected = 0;
        int playing = -1;  // none
        float volume = 1.0f;
        int frequency = 0;
        float position_x = 0.0f;
    };
    struct stOther {
        char const* name;
        char const* file;
    };
    static stOther const OTHER_LIST[SOUNDS];

    ~clDebugSoundOtherThread() override = default;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    void Row(int step, int held);
    void StopPlaying();

    stPage m_page;
};

int SeqDebugQuiberSoundOther(int ignored);
