#pragma once

#include "system/clFiber.h"

#include <array>
#include <cstdint>
#include <memory>

class clSpriteAnime;

// The developers' wait before a LAN battle race: chooses the battle's ghost opponents, settles the
// course by the members' votes, shows the waiting animation until every cabinet of the battle
// shows join state 18, holds a fixed pause and fades the music out. When it is destroyed the
// other members' players (car, parts, PIN) go from the link into their race entries. The join
// wait has no time-out: a member that never arrives keeps it waiting until it is killed.
class clSeqWaitBattleThread : public clFiber {
public:
    static constexpr char const* NAME = "wait battle";
    static constexpr int ANIME = 119;
    static constexpr int JOIN_WAIT = 18;
    static constexpr int SETTLE_FRAMES = 16;
    // The pause loses a fixed step every frame, whatever the frame rate.
    static constexpr float PAUSE_SECONDS = 2.8f;
    static constexpr float PAUSE_STEP = 0.016f;
    static constexpr int MUSIC_FADE_MS = 1000;

    clSeqWaitBattleThread();
    ~clSeqWaitBattleThread() override;
    void Run(void* argument);
    void Draw() override;

    // The seed handed back: the stored one in a Battle, else a random 0-254; plus one, low 8 bits.
    static uint8_t BattleSeed(int mode, uint8_t stored);
    // The course the members (bits of `mask`) vote for with the courses they publish; `current`
    // when there is no member.
    static int ChooseCourse(uint8_t mask, std::array<int, 4> const& published, int current);

    uint8_t GetMask() const { return m_mask; }
    uint8_t GetSeed() const { return m_seed; }

private:
    void Yield();
    void WaitAnimeEnd();
    void WaitMembers();
    void Pause();
    void HandOverPlayers() const;

    std::unique_ptr<clSpriteAnime> m_anime;
    uint8_t m_mask = 0;
    uint8_t m_seed = 0;
};

// Runs the battle wait to its end; returns its next-sequence id (0).
int SeqWaitBattle();
