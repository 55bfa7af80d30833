#pragma once

#include "system/clFiber.h"

#include <array>
#include <memory>

struct stGhostPinPlayerData;

namespace nsProfile {
class cl2DMenuForCarDisp;
}

// The PIN player's profile: for up to five seconds, or until the accelerator or "VIEW CHANGE" is
// pressed, the player's window with mates and counts, the eight cars on a ring with the driven
// ones lit, the common background and a frame animation; then it fades out. Runs as the
// select-menu host's child; on its own (from the developers' menu) it runs in debug mode without
// the player's line-up, the window's data and the fade.
class clSeqCheckProfileThread : public clFiber {
public:
    static constexpr char const* NAME = "profile";
    static constexpr float SHOW_TIME = 5.0f;  // s
    static constexpr int FRAME_ANIME = 37;    // "sel_bottom_skip.anm"
    static constexpr int VOICE_OPEN = 147;    // "VPROF_01.wav"
    static constexpr float FADE_TIME = 0.5f;  // s

    clSeqCheckProfileThread();
    ~clSeqCheckProfileThread() override;

    void Run(void* argument);
    void Draw() override;

    // The car id shown at each ring record after the line-up, from the car ids the records show
    // now (0: none) and the player's record: displays compacted to the first records, the last car
    // first, the others by plays (most first), equal plays by car id.
    static std::array<int, 8> LineUp(std::array<int, 8> const& shown, stGhostPinPlayerData const& record);

    nsProfile::cl2DMenuForCarDisp& Ring() const;
    bool IsDebug() const;

private:
    struct stPimpl;

    // One frame's updates of the window, the background, the ring, the frame animation and the lamps.
    void UpdateAll();
    void FirstDraw();

    bool m_first_draw_done = false;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Builds the screen for the select-menu host; null when every slot is taken.
clFiber* CreateSeqProfile();
// Runs the screen on its own in debug mode; returns the next-sequence id.
int SeqCheckProfile();
