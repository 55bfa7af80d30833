#pragma once

#include "system/clFiber.h"
#include "system/clPacedFrameCount.h"

#include <cstdint>
#include <memory>

class clBattlePhotoTable;

// The last screen before a LAN battle race. While its players watch the rule pages and then the
// ready title, the linked cabinets settle among themselves, without a master: who takes part and
// which of them leads, the course by vote, each partner's car and PIN, the same seven ghost
// opponents (every cabinet draws with the lead cabinet's seed and takes a fixed share of every
// participant's draw), the race sound of the lead cabinet, and the photos of the players and of
// the ghosts each cabinet contributed. Each agreement waits on the partners' join states (15, 16,
// 17) or published flags; a partner that does not arrive in time raises the battle network-error
// request, which ends the play with id 25. Reads no input.
class clSeqGameRuleBattleThread : public clFiber {
public:
    static constexpr char const* NAME = "game rule battle";
    static constexpr int PAGE_FRAMES = 300;
    static constexpr int VOICE_PAGE1 = 156;
    static constexpr int VOICE_PAGE2 = 157;
    static constexpr int VOICE_PAGE3 = 158;
    static constexpr int VOICE_TITLE = 160;
    static constexpr int TITLE_ANIME = 111;
    static constexpr int RULE_IMAGE_GROUP = 29;
    // Time-outs in seconds: the participants at 15, the opponent blocks, the title and join 17
    // together, the display's end. The entrant barrier gets the participants' length too. The
    // waits on partners count them on the link clock and in frames alike (clPacedFrameCount);
    // the display's end, this cabinet's own, in frames.
    static constexpr int ENTRANT_SECONDS = 400;
    static constexpr int MEMBER_SECONDS = 400;
    static constexpr int BLOCK_SECONDS = 60;
    static constexpr int TITLE_SECONDS = 30;
    static constexpr int DISPLAY_SECONDS = 30;

    clSeqGameRuleBattleThread();
    ~clSeqGameRuleBattleThread() override;
    void Run(void* argument);
    void Draw() override;

    // For tests: the display's phase (0 title, 1-3 rule page), the agreed lead cabinet (-1 before),
    // the frames the photo exchange took, whether the display has finished.
    int GetPhase() const;
    int GetLead() const;
    int GetPhotoFrames() const;
    bool IsDisplayDone() const;
    // The photo table the screens of a battle share: it keeps its pixels from one battle to the next.
    static clBattlePhotoTable& PhotoTable();

private:
    struct stPimpl;
    void Yield();
    void YieldFrames(int frames);
    void StepDisplay();
    void StepPage();
    void StepTitle();
    // One pass of a wait with a time-out: raises the network-error request on every pass beyond
    // `limit` passes.
    void CountPass(int& passes, int limit);
    // One pass of a wait on the partners: raises the network-error request on every pass once
    // both the link clock and this cabinet's frames have counted beyond `limit` frames (see
    // clPacedFrameCount).
    void CountPartnerPass(clPacedFrameCount& wait, int limit);
    static clPacedFrameCount PartnerWait();
    void RaiseNetworkError();
    int OwnJoinState(int pcb) const;
    uint8_t EntrantBarrier();
    void MemberBarrier();
    void AgreeMask();
    void TakePartnerEntries();
    void VoteCourseAndSound();
    void RegisterCars(int first, int last);
    void BlockBarrier();
    void CheckMembership();
    void ExchangePhotos();
    void WaitForLoading();
    void FinalBarriers();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Runs the battle rule screen to its end, background loading paused while it builds and resumed
// with split type 1; returns the next-sequence id (0, or 25 when the link failed).
int SeqGameRuleBattle();
