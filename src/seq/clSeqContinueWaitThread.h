#pragma once

#include "system/clFiber.h"

#include <memory>

// A short wait on a play continued after a LAN battle: a looping waiting animation until every
// partner of the previous battle that the link still finds has decided, by entering the new
// battle or by leaving the old one. Publishes no join state of its own and ends with
// next-sequence id 0. Main thread (one fiber).
class clSeqContinueWaitThread : public clFiber {
public:
    static constexpr char const* NAME = "continue wait";
    static constexpr int ANIME_WAIT = 115;
    static constexpr int VOICE_WAIT = 161;  // "VWAIT_02.wav"
    static constexpr float FADE_SECONDS = 1.0f;

    // The previous battle's members the link still finds and how many of them have decided.
    struct stDecision {
        int members = 0;
        int decided = 0;
        // Nothing to wait for: no member decided (none is left) or every one did.
        bool Settled() const { return decided == 0 || decided == members; }
    };
    // Counts over the cabinets of mask: a member is found by the link (allowed and really seen, so
    // that a cabinet that dropped off stops counting); it has decided when it is the own cabinet,
    // has entered the new battle or has left the old one (its previous-battle mask is 0).
    static stDecision CountDecided(unsigned mask);

    clSeqContinueWaitThread();
    ~clSeqContinueWaitThread() override;
    void Draw() override;
    void Run(void* argument);
    // Advances the animation and ends the turn.
    void Yield();

private:
    void FadeTo(float from, float to);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Runs the wait to its end; returns the next-sequence id (0).
int SeqContinueWait();
