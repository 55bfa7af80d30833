#pragma once

#include "system/clFiber.h"

#include <array>
#include <cstdint>
#include <memory>

// The PIN input screen: the player types a PIN of 4 to 12 digits on the ten-key under a 10-second
// countdown (5 seconds more after the first mistake); a stored PIN that no linked cabinet's
// current player uses is accepted and the play gets a PIN player. A wrong PIN clears the digits
// and the player may try again until the countdown runs out. Runs as the select-menu host's child.
class clSeqPinInputThread : public clFiber {
public:
    static constexpr char const* NAME = "PIN input";
    static constexpr int DIGITS = 12;
    static constexpr int MIN_DIGITS = 4;
    static constexpr std::uint8_t EMPTY = 255;  // a place without a digit
    static constexpr int JOIN_STATE = 12;
    static constexpr int START_COUNT = 10;      // seconds
    static constexpr int BONUS_COUNT = 5;       // seconds added once, at the first mistake
    static constexpr float PROMPT_HOLD = 2.0f;  // seconds of stillness before the enter prompt
    static constexpr int ANNOUNCE_FRAMES = 10;  // frames the candidate is published before the check

    // Message numbers of the message line.
    enum emMessage {
        MESSAGE_TIME_OVER = 2,
        MESSAGE_IN_USE = 3,
        MESSAGE_TOO_SHORT = 4,
        MESSAGE_TOO_LONG = 5,
        MESSAGE_UNKNOWN = 7,
        MESSAGE_ENTER = 9,
    };

    clSeqPinInputThread();
    ~clSeqPinInputThread() override;

    void Run(void* argument);
    void Draw() override;
    // Updates the panel, the guide, the message and the lamps, then ends the turn.
    void Yield();

    // What the screen holds, for the host and tests.
    int GetCount() const;
    std::array<std::uint8_t, DIGITS> const& GetDigits() const;
    bool IsAccepted() const;
    int GetMessage() const;    // the message line's message, -1 before the first
    int GetCountdown() const;  // the count the countdown shows

private:
    struct stPimpl;

    void UpdateWidgets();
    void ChangeCount();
    void ClearDigits();
    void AddBonus(int& count, bool& bonusGiven);
    void Accept();
    void TimeOver();
    // The digits as the ghost store and the link take them: an empty place is -1, never 255.
    std::array<char, DIGITS> DigitsForStore() const;

    std::unique_ptr<stPimpl> m_pimpl;
};

// The digit (0-9) that opened the screen, 255 for none; the host sets it right before it resumes
// the screen.
void setPinChar(char digit);
// Builds the screen suspended-to-be in a free slot; null when every slot is taken.
clFiber* CreateSeqPinInput();
// Runs the screen on its own; returns the next-sequence id.
int SeqPinInput();
