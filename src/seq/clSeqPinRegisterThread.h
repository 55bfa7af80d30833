#pragma once

#include "system/clFiber.h"

#include <memory>

// PIN registration after the race of a player without PIN: the player types a new PIN of four to
// twelve digits on the ten-key against a 20-second count with one 5-second extension. A PIN that
// a player stored on this cabinet uses, or that a linked cabinet reports taken or pending, is
// refused; so is one that a linked cabinet still on the link has not answered after 240 frames,
// since it may hold the same PIN. On success the own race entry carries the PIN and the play state
// marks a PIN player who registered in this play. No newly connecting cabinet joins the link's
// set while the screen runs. Run as the nitro information's child; ends with next-sequence id 0.
class clSeqPinRegisterThread : public clFiber {
public:
    static constexpr char const* NAME = "pin register";
    static constexpr int JOIN_STATE = 25;
    static constexpr int START_COUNT = 20;
    static constexpr int EXTENSION = 5;
    static constexpr int ECHO_WAIT_FRAMES = 240;
    static constexpr int MIN_DIGITS = 4;

    // Sets join state 25 at once: the owner builds the screen with the race.
    clSeqPinRegisterThread();
    // Lets newly connecting cabinets join the link's set again, also when the screen never ran.
    ~clSeqPinRegisterThread() override;
    void Draw() override;
    void Run(void* argument);
    // One frame: the panel, the guide and the message, then the fiber's turn ends.
    void Yield();

    int GetMessage() const;
    int GetCountdown() const;
    int GetCount() const;

private:
    enum class emConfirm { ACCEPTED, REFUSED };
    struct stRun;

    emConfirm Confirm();
    bool WaitForEchoes();
    void ChangeCount();
    void ClearDigits();
    void Extend(stRun& run);
    void TooFewDigits(stRun& run);
    // The refusal of the typed PIN; false when the screen gives up.
    bool Refuse(stRun& run);
    void Accept();
    void Close(bool registered);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the screen in a free fiber slot, new (the owner suspends it at once); null, with a
// "[SEQ]" line, when every slot is taken.
clFiber* CreateSeqPinRegister();
// Runs the screen on its own until it ends; returns the next-sequence id.
int SeqPinRegister();
