#pragma once

#include "seq/system/SeqImageGroup.h"

#include "system/clAppSystem.h"
#include "common/emSeqId.h"

class clFader;

// What the attract pages share: the screen fader, waits counted in frames at any frame rate, the
// release of an image group and the attract overlay drawn above a page. Sequence fibers only.
namespace nsAttractPage {

// Another linked cabinet recruits challengers: the attract loop shows the waiting screen next.
constexpr emSeqId SEQ_ID_RECRUIT = static_cast<emSeqId>(22);

// The fade of pages: the black mask over the sequence layer.
constexpr bool BLACK = true;

// The graphics front's fader, or null without a graphics front.
clFader* ScreenFader();
// Starts a fade of the screen fader (nothing without one).
void Fade(float from, float to, float seconds);
// Whether the screen fader has reached its target (true without one).
bool FadeDone();

// Frames pass through yield until the screen fader has reached its target.
template <typename YieldFrame>
void WaitFade(YieldFrame&& yield) {
    while (!FadeDone()) {
        yield();
    }
}

// At least one frame, then as many as it takes for the frame ratios passed to add up to units
// (60 units: one second at any frame rate).
template <typename YieldFrame>
void Hold(float units, YieldFrame&& yield) {
    float sum = 0.0f;
    do {
        yield();
        sum += clAppSystem::CurrentFramePer();
    } while (sum < units);
}

using ::FreeImageGroup;

// How many cabinets the link finds (0 without a link).
int FoundCount();

// Join state of a cabinet in the operator test mode.
constexpr int JOIN_TEST_MODE = 30;

// The leader of the idle linked cabinets: the lowest index that passes the link's found checks,
// is not playing and is not in the test mode; it never rises above leader, which it returns when
// no lower one qualifies.
int LowerLeader(int leader);
// Copies the leader's published attract background, car and camera numbers into the attract
// state, so that every idle cabinet shows the same attract content (nothing outside 0-3).
void CopyLeaderAttract(int leader);
// Another cabinet passes the link's found checks and recruits challengers.
bool OtherCabinetRecruits();

// The camera counts as stopped when it reports an error or both emergency camera settings are
// off (also without a camera manager); the title and the live camera page then show the notice.
bool CameraStopped();

// The attract overlay's drawing, above the page, while the attract loop holds one.
void DrawOverlay();

// The screen this cabinet shows, in the game object and on the link.
void SetJoinState(int state);
// Whether received player files may be registered with the ghost store (between pages).
void SetBackgroundPlayerData(bool on);
// Switches the coin-error watcher on or off.
void EnableCoinErrors(bool on);

// A challenger: more than one cabinet is found and some cabinet that passes the link's found check
// shows battle entry; requireFound also asks for its found flag, excludeOwn leaves this cabinet out.
bool ChallengerSeen(bool requireFound, bool excludeOwn);

}  // namespace nsAttractPage
