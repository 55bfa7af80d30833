#pragma once

#include "system/clFiber.h"

#include <memory>

class clEmergency2d;

// The screen every idle linked cabinet shows while another cabinet recruits challengers for a
// battle: a city background behind the entry animation, the voice calls, the credit display and
// the camera notice. A player joins with credit and start (the attract watcher ends the screen
// with 23 in join state 7, which the attract loop set); the screen itself ends with 21 once the
// recruitment is over. It publishes a new background choice and sets the skip-movies flag when
// it goes, so that the next attract pass leaves out the live camera page and the replay.
class clSeqWaitingChallengers : public clFiber {
public:
    static constexpr int ANIME = 69;
    static constexpr int BACKGROUND_IMAGE = 751;  // the animation's own background (Chicago)
    static constexpr int INTRO_FRAMES = 60;       // frames 0-59, then held
    static constexpr int LOOP_FIRST = 60;         // frames 60-239 repeat while waiting
    static constexpr int LOOP_FRAMES = 180;
    static constexpr int CLOSING_FIRST = 240;     // frames 240-254 close the screen
    static constexpr int CLOSING_FRAMES = 15;
    static constexpr int COVER_FRAMES = 5;
    static constexpr int FIRST_VOICE = 118;
    static constexpr int SECOND_VOICE = 119;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr float CREDIT_X = 2.0f;
    static constexpr float CREDIT_Y = -2.0f;

    // The city backgrounds by background choice 0-3: San Francisco, London, Chicago, New York.
    static int BackgroundImage(int choice);

    clSeqWaitingChallengers();
    ~clSeqWaitingChallengers() override;
    void Run(void* argument);
    void Draw() override;

    // For tests: the page animation and whether the second voice has been started.
    int getFrame() const;
    bool isSecondVoicePlayed() const;
    int getBackground() const;

private:
    struct stPimpl;
    void Yield();
    // One frame of the waiting loop's checks; true when the recruitment is over.
    bool RecruitmentOver();
    bool NoticeShown() const;

    std::unique_ptr<clEmergency2d> m_notice;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Launcher: runs the waiting-challengers screen and returns its next-sequence id (21, or what a
// watcher of the frame loop set: 23, 5, 24, 52).
int SeqWaitingChallengers();
