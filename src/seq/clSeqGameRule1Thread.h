#pragma once

#include "seq/clSeqGameRuleDevPage.h"

// Developer rule page 1 over the background of the play's course. In a battle it also runs the
// opponent exchange turn by turn: each participant fills its share of the opponent slots when the
// turn value published by the participants reaches its rank.
class clSeqGameRule1Thread : public clSeqGameRuleDevPage {
public:
    static constexpr char const* NAME = "game rule 1";
    static constexpr int VOICE = 156;

    clSeqGameRule1Thread();
    void Run(void* argument);
    // For tests: the turn value the exchange reached (-1 while it has not run).
    int GetTurn() const { return m_turn; }

private:
    void ExchangeTurns();
    int m_turn = -1;
};

int SeqGameRule1();
