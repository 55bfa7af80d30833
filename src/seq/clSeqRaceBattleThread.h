#pragma once

#include "seq/clSeqRaceThreadBase.h"

#include <cstdint>
#include <memory>

class clSpriteAnime;

// The race of a LAN battle on each linked cabinet that takes part: the race of a single play
// with a wait at the start until every partner of the battle shows the race's join state, the
// race engine (and with it the race link to the partners) kept stepping while the screens after
// the race run, and a waiting animation at the very end while partners still race. The race
// engine ends, writing the player's trail, as the fiber's last step, so that the continue screen
// that follows always finds the trail of this race. Main thread (one fiber).
class clSeqRaceBattleThread : public clSeqRaceThreadBase {
public:
    static constexpr char const* NAME = "race battle";
    static constexpr int JOIN_WAIT = 20;        // waiting for the partners before the start
    static constexpr int JOIN_FINAL_WAIT = 28;  // waiting at the end while partners still race
    static constexpr int ANIME_WAIT = 115;
    static constexpr int START_WAIT_SECONDS = 15;
    static constexpr int START_EXTRA_FRAMES = 15;

    // The battle members the link finds (the own cabinet included) and how many of them are
    // ready to start (join state 20 or 21; the own cabinet by its own join state).
    struct stStartCount {
        int members = 0;
        int ready = 0;
    };
    static stStartCount CountStartReady(unsigned mask);
    // The battle's partners the link finds (not the own cabinet) that are still in a play before
    // or in the race: join states 14-16 and 18-22.
    static int CountStillRacing(unsigned mask);

    clSeqRaceBattleThread();
    ~clSeqRaceBattleThread() override;

    void Draw() override;
    void Run(void* argument);

    // The steps of Run before the race frames: the start (join state 20), the wait for the
    // partners with the network-error request after 15 s, 15 more frames, join state 21.
    void StartWait();
    // While the screens after the race run: the play state noted, one engine step on the last
    // input, the turn ended.
    void StepAfterRace();
    // The wait at the end while partners still race, skipped once the own race reached Goal or
    // time-up.
    void FinalWait();

    std::uint8_t GetBattleMask() const { return m_battle_mask; }
    bool IsRaceDrawn() const { return m_race_drawn; }
    // Frames spent in the wait for the partners at the start (the 15 extra frames not counted).
    int GetStartWaitFrames() const { return m_start_wait_frames; }
    int GetNotedState() const { return m_noted_state; }

private:
    std::unique_ptr<clSpriteAnime> m_wait;
    bool m_race_drawn = true;         // while set Draw shows the race, else the waiting animation
    std::uint8_t m_battle_mask = 0;   // bit i: cabinet i takes part; taken at construction
    int m_start_wait_frames = 0;
    int m_noted_state = 0;            // the engine's play state noted after the race loop
};

// The race's launchers: built in a free slot and returned new (the play cycle suspends it at
// once), null with a "[SEQ]" line when every slot is taken; and run now to its end.
clFiber* CreateSeqRaceBattle();
int SeqRaceBattle();
