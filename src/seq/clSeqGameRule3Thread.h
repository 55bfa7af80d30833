#pragma once

#include "seq/clSeqGameRuleDevPage.h"

// Developer rule page 3, the PIN player's page, with its voice.
class clSeqGameRule3Thread : public clSeqGameRuleDevPage {
public:
    static constexpr char const* NAME = "game rule 3";
    static constexpr int VOICE = 158;

    clSeqGameRule3Thread();
    void Run(void* argument);
};

int SeqGameRule3();
