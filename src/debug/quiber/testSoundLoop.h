#pragma once

#include "audio/SNDInterface.h"
#include "system/clFiber.h"

// The car loop page: plays one of the 18 car loops at a volume factor and frequency offset; only
// one loop plays at a time.
class clDebugSoundLoopThread : public clFiber {
public:
    static constexpr int ROWS = 4;  // LOOP, VOL, FREQUENCY, EXIT
    static constexpr int ROW_EXIT = 3;
    static constexpr int LOOPS = 18;
    static constexpr int FREQUENCY_LIMIT = 44100;
    static constexpr int NITRO_FIRST = 9;   // loops 9..13 are nitro types 0..4
    static constexpr int ROAD_FIRST = 14;   // loops 14..17 are road types 0..3

    struct stPage {
        int cursor = 0;
        int selected = 0;
        int playing = -1;  // none
        float volume = 1.0f;
        int frequency = 0;
    };

    // The loops' calls by name, in loop order.
    static nsAudio::stLoopFuncs const FUNC_LIST[LOOPS];

    ~clDebugSoundLoopThread() override = default;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

    // The nitro and road loops go through their typed calls, the others through their row.
    static void Play(int loop);
    static void Stop(int loop);
    static void Frequency(int loop, int offset);
    static void Volume(int loop, float factor);

private:
    void Row(int step, int held);
    void StopPlaying();

    stPage m_page;
};

int SeqDebugQuiberSoundLoop(int ignored);
