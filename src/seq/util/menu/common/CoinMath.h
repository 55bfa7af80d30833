#pragma once

#include "system/clCoin.h"

// The credit arithmetic the credit console's widgets share. The operator's settings keep a cost
// from 1 to 19, but the counter can be told anything: a cost below 1 counts as 1 so that no
// display ever divides by zero.
namespace nsCoinMath {

inline int SafeCost(int const cost) { return cost < 1 ? 1 : cost; }

// Plays paid for by credit at that cost.
inline int Plays(int const credit, int const cost) { return credit / SafeCost(cost); }

// Credits toward the next play (never negative).
inline int Partial(int const credit, int const cost) {
    int const r = credit % SafeCost(cost);
    return r < 0 ? 0 : r;
}

// Credits still to insert for the next play (the whole cost when credit is a multiple of it).
inline int Needed(int const credit, int const cost) { return SafeCost(cost) - Partial(credit, cost); }

// Decimal digit of n at a place (1, 10, ...), limited to 0..9.
inline int Digit(int const n, int const place) {
    int const d = (n / place) % 10;
    return d < 0 ? 0 : d;
}

// What the counter says at this moment. Without a counter (tools, early start-up) nothing is
// paid and a play costs the counter's starting 2.
struct stCredit {
    int credit = 0;
    int cost = 2;  // as the counter holds it; divide only through the functions above
    bool free_play = false;
};

inline stCredit Read(int const kind) {
    stCredit now;
    clCoin const* const coin = clCoin::getInstance();
    if (coin != nullptr) {
        now.credit = coin->getCoin(0);
        now.cost = coin->getCost(kind > 0 ? clCoin::COST_CONTINUE : clCoin::COST_PLAY);
        now.free_play = coin->isFreePlay();
    }
    return now;
}

}  // namespace nsCoinMath
