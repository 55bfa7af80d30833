#pragma once

#include "system/clFiber.h"

#include <cstdint>
#include <memory>

// The developers' rival-car display: the player's own car, lit and mirrored on the floor, in front
// of the common menu background while linked cabinets gather for a LAN battle. It publishes the
// own face record, waits until every cabinet that entered the battle shows join state 14 or 15,
// fixes the battle's cabinet mask (with fewer than two entered cabinets the play becomes single),
// waits until every cabinet of the mask shows 15 and fades out with join state 16. The waits have
// no time-out: a cabinet that never arrives keeps the screen waiting until it is killed.
class clSeqWaitRivalCarThread : public clFiber {
public:
    static constexpr char const* NAME = "wait rival car";
    static constexpr int TITLE_ANIME = 111;
    static constexpr int VOICE = 160;
    static constexpr int JOIN_ENTERED = 14;
    static constexpr int JOIN_FIXED = 15;
    static constexpr int JOIN_DONE = 16;

    clSeqWaitRivalCarThread();
    ~clSeqWaitRivalCarThread() override;
    void Run(void* argument);
    void Draw() override;

    // For tests: the cabinets seen ready in the entry wait.
    uint8_t GetReadyMask() const;

private:
    struct stPimpl;
    void Yield();
    void WaitFade();
    void WaitTitle();
    void PublishFaceRecord();
    void WaitEntries();
    void WaitMask();
    void CopyLights();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Runs the rival-car display to its end; returns its next-sequence id (0).
int SeqWaitRivalCar();
