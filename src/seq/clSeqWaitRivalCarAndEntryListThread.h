#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"
#include "system/clFiber.h"

#include <cstdint>
#include <memory>
#include <string>

struct stGamePlayer;

namespace nsSeqWaitRivalCarAndEntryList {
class cl2DMenuForCarDisp;
}

// The last screen before a race, single or battle: the title panel introduces every racer with
// photo and car, the screen waits until the battle partners have reached it (a single play waits
// 16 frames), holds the list, closes the shutter into the race and ends. The race fiber, built and
// suspended before it, continues with the same shutter. Publishes join state 18 every frame.
// Partners missing for 30 s raise the application's battle network-error request on every
// further frame; the screen keeps waiting until the application ends the play.
class clSeqWaitRivalCarAndEntryListThread : public clFiber {
public:
    static constexpr char const* NAME = "wait rival car and entry list";
    static constexpr int JOIN_STATE = 18;
    static constexpr int READY_FIRST = 18;  // partner join states that count as arrived
    static constexpr int READY_LAST = 20;
    static constexpr int COUNTDOWN_FRAMES = 16;
    static constexpr int PARTNER_SECONDS = 30;
    static constexpr float HOLD_SECONDS = 1.8f;
    static constexpr float HOLD_STEP = 0.016f;  // s taken off the hold per frame, whatever the rate
    static constexpr int TITLE_LOOP_START = 30;
    static constexpr int TITLE_LOOP_FRAMES = 50;
    static constexpr int SE_TITLE = 162;
    static constexpr int SE_SHUTTER = 164;
    static constexpr int SE_SHUTTER_PLAY = 27;
    static constexpr int SE_SHUTTER_WORD = 24;
    static constexpr int MUSIC_FADE_MS = 3000;
    static constexpr char const* CAR_MATRIX_ROW = "Wait Rival Car and Entry List";
    static constexpr char const* REPORT_PATTERN = "save1/tmp/ghost-%s-No%lu";

    // One race entry as the ghost report prints it.
    struct stGhostPrintData {
        bool valid = false;            // the entry has a player of kind 1-6
        stGamePlayer const* player = nullptr;
        bool has_ghost = false;        // ghost data was found for the entry
        std::int32_t ghost_db = 0;     // store the opponent came from
        std::int32_t ghost_type = 0;   // pool that chose the opponent
        clGhostId id;
        clDateTime date;                // of the stored record (the time of the report when none)
        std::int32_t skill = 0;
    };

    enum emPhase { PHASE_TITLE_IN, PHASE_PARTNER_WAIT, PHASE_HOLD, PHASE_TITLE_OUT, PHASE_SHUTTER, PHASE_CLOSING, PHASE_END };

    clSeqWaitRivalCarAndEntryListThread();
    ~clSeqWaitRivalCarAndEntryListThread() override;
    void Run(void* argument);
    void Draw() override;

    // Entries 0-10 as the report prints them (`out` holds 11 records).
    static void GetGhostData(stGhostPrintData* out);

    // For tests.
    nsSeqWaitRivalCarAndEntryList::cl2DMenuForCarDisp& Display() const;
    emPhase GetPhase() const;
    int GetShutterPlayFrame() const;
    int GetShutterWordFrame() const;
    int GetExitFrames() const;

private:
    struct stPimpl;
    // The display step: the panel, the shutter and the racers advance one frame, the display's two
    // lights go into the light table, the lamps update; then the turn ends.
    void Yield();
    void PartnerWait();
    void ShutterWait();
    // The developer's report of the stored ghosts and the race's entries under "save1/tmp".
    static void WriteGhostReport();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the entry list in a free slot and returns it new (the caller suspends it); null with a
// log line when every slot is taken.
clFiber* CreateSeqWaitRivalCarAndEntryList();
// Runs the entry list until it ends; returns the next-sequence id (0).
int SeqWaitRivalCarAndEntryList();
