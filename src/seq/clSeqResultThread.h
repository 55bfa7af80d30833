#pragma once

#include "system/clFiber.h"

#include <memory>

class clRaceFinish;

// A developer page after a race: the race HUD's finish banner under a caption until the
// accelerator is newly pressed. No sequence of the game flow runs it. Main thread (one fiber).
class clSeqResultThread : public clFiber {
public:
    static constexpr char const* CAPTION = "[3-11] Result";
    static constexpr float CAPTION_X = 30.0f;
    static constexpr float CAPTION_Y = 30.0f;

    clSeqResultThread();
    ~clSeqResultThread() override;
    void Draw() override;
    void Run(void* argument);

private:
    std::unique_ptr<clRaceFinish> m_finish;
};

// Runs the page to its end; the next-sequence id (0).
int SeqResult();
