#pragma once

#include "system/clFiber.h"

#include <memory>

// The first page of the attract loop after a play: the game-over picture, then the production
// credit, each faded in, held for one second and faded out (about 4.5 s at any frame rate), while
// the finished play is closed on the link: from construction the own entry has no PIN and the
// cabinet's dummy id, and join state 29 is published. Ends with next-sequence id 0. Coins and
// start do not cut it short: the attract watcher ignores join state 29.
class clSeqGameOverThead : public clFiber {
public:
    static constexpr int ANIME = 75;
    static constexpr int HOLD_FRAME = 160;
    static constexpr int PRODUCED_IMAGE = 162;
    static constexpr float PRODUCED_X = 228.0f;
    static constexpr int JOIN_STATE = 29;
    static constexpr float FADE_SECONDS = 0.625f;
    static constexpr float HOLD_UNITS = 60.0f;  // one second in frame ratios

    clSeqGameOverThead();
    ~clSeqGameOverThead() override;
    void Run(void* argument);
    void Draw() override;

    // The credit picture shows (after the game-over picture).
    bool isShowingProduced() const;

private:
    struct stPimpl;
    void Yield();
    void ShowPicture();
    std::unique_ptr<stPimpl> m_pimpl;
};

// Launcher: runs the game-over page and returns its next-sequence id (0, or what a watcher of the
// frame loop set: 5, 24, 52).
int SeqGameOver();
