#pragma once

#include "system/clFiber.h"

// The mixer check: plays one-shot 7 at its table's volume and pitch, to hear the mix level.
class clDebugSoundMixerTestThread : public clFiber {
public:
    static constexpr int ROWS = 2;  // ONESHOT, EXIT
    static constexpr int ROW_EXIT = 1;
    static constexpr int ONESHOT = 7;
    static constexpr int ONESHOT_LAST = 216;

    struct stPage {
        int cursor = 0;
        int number = ONESHOT;
    };

    ~clDebugSoundMixerTestThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    stPage m_page;
};

int SeqDebugQuiberSoundMixerTest(int ignored);
