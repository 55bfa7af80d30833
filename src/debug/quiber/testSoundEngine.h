#pragma once

#include "system/clFiber.h"

// The engine page: loads one car's engine set into slot 0 and plays it at a chosen engine speed,
// accelerator state, gear change and volume factor.
class clDebugSoundEngineThread : public clFiber {
public:
    enum emRow { ROW_CAR, ROW_ENGINE, ROW_RPM, ROW_ACCEL, ROW_SHIFT, ROW_VOL, ROW_EXIT, ROWS };
    static constexpr int CAR_FIRST = 1;
    static constexpr int CAR_LAST = 8;
    static constexpr int RPM_LIMIT = 9000;
    static constexpr int RPM_STEP = 100;

    struct stPage {
        int cursor = 0;
        int car = CAR_FIRST;
        int rpm = 0;
        float volume = 1.0f;
        float listener_x = 0.0f;  // no row moves the listener or the engine
        float engine_x = 0.0f;
    };

    ~clDebugSoundEngineThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    void Row(int step);
    void Decide();
    void Back();
    void Update() const;

    stPage m_page;
};

int SeqDebugQuiberSoundEngine(int ignored);
