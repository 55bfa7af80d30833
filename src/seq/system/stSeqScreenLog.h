#pragma once

#include <cstdint>

// The log lines of a play screen, so that a person and the whole-program tests can follow a play:
// "[SEQ] <name>" when the screen's body starts and "[SEQ] <name> end <id>" with the next-sequence
// id when the body ends, whether it returns or is killed (a killed body unwinds through here),
// followed by "[SEQ] <name>: <F> frames in <S> s, peak <P> fiber slots" (the frames the loop ran
// while the body ran, and the most slots in use in any frame since the program started).
struct stSeqScreenLog {
    explicit stSeqScreenLog(char const* name);
    ~stSeqScreenLog();
    stSeqScreenLog(stSeqScreenLog const&) = delete;
    stSeqScreenLog& operator=(stSeqScreenLog const&) = delete;

    // "[SEQ] <name> takes input": from this frame on the screen reads the player's input. Before
    // it, a menu still opening lets presses pass unseen.
    void TakesInput() const;
    // "[SEQ] <name> <what>": a step of the screen that a person or a test follows.
    void Step(char const* what) const;
    // "[SEQ] <name>: <count> digits shown": how many digits a PIN screen shows after a key changed
    // them (never the digits: a PIN is the player's secret). A test typing on the ten-key waits for
    // it before the next key: a key let go before any frame read it is lost.
    static void Digits(char const* name, int count);

    char const* m_name;
    std::uint64_t m_first_frame;   // frames run when the body started
    double m_start;                // s, wall clock when the body started
};
