#pragma once

#include "system/clFiber.h"
#include "zvSound2/common/zvSound2Math.h"

// The environment page: keys on one of the 35 tones of environment bank 2 as a 3-D voice at the
// page's own listener.
class clDebugSoundEnvThread : public clFiber {
public:
    static constexpr int ROWS = 2;  // Env, EXIT
    static constexpr int ROW_EXIT = 1;
    static constexpr int BANK = 2;
    static constexpr int TONES = 35;

    struct stPage {
        int cursor = 0;
        int tone = 0;
    };

    clDebugSoundEnvThread();
    ~clDebugSoundEnvThread() override;
    void Run(void* argument);
    void Draw() override;
    stPage const& page() const { return m_page; }

private:
    stPage m_page;
    ZVS_SOUND2_3D_LISTENER m_listener{};
};

int SeqDebugQuiberSoundEnv(int ignored);
