#pragma once

#include "system/clFiber.h"

#include <memory>

// The PIN offer after the race of a player without PIN: it explains PIN registration and asks
// yes or no against a 7-second count. The answer goes into the play state's PIN offer answer
// (1 yes, 2 no) and stands at yes from construction on; time running out answers no. Run as the
// nitro information's child; it writes no next-sequence id.
class clSeqPinInformationThread : public clFiber {
public:
    static constexpr char const* NAME = "pin information";
    static constexpr int START_COUNT = 7;
    // The answer written for cursor 0 (yes) and 1 (no).
    static constexpr int pin_yn[2] = {1, 2};

    clSeqPinInformationThread();
    ~clSeqPinInformationThread() override;
    void Draw() override;
    void Run(void* argument);
    // One frame: the panel, the countdown, the guide and the icon, then the fiber's turn ends.
    void Yield();

    int GetCursor() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the screen in a free fiber slot, new (the owner suspends it at once); null, with a
// "[SEQ]" line, when every slot is taken.
clFiber* CreateSeqPinInformation();
// Runs the screen on its own until it ends; returns the next-sequence id.
int SeqPinInformation();
