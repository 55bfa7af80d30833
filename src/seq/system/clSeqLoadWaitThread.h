#pragma once

#include "system/clFiber.h"

#include <memory>

class clSpriteAnime;

// A short black cover that fades the screen in from black over 0.1 s and ends one frame after the
// fader reached clear.
class clSeqLoadWaitThread : public clFiber {
public:
    static constexpr int COVER_ANIME = 115;  // "sel_rule_black.anm"
    static constexpr float FADE_SECONDS = 0.1f;

    clSeqLoadWaitThread();
    ~clSeqLoadWaitThread() override;
    void Run(void* argument);
    void Draw() override;

private:
    void YieldAfterStep();

    std::unique_ptr<clSpriteAnime> m_cover;
};

int SeqLoadWait();
