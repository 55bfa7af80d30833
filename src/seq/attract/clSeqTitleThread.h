#pragma once

#include "system/clFiber.h"

#include <array>
#include <memory>

class clCreditConsole;
class clEmergency2d;
class clLampPack;

// The last page of every attract pass: the city picture with the linked-cabinet badge, the credit
// display and the cabinet's serial number, started together with the linked cabinets and
// announced by a title voice. It shows for four seconds after the fade-in (a change of the credit
// count starts them again) and ends with 0, or with 22 once another cabinet recruits challengers.
// Coins and start are the frame loop's attract watcher's (join state 4).
class clSeqTitleThread : public clFiber {
public:
    static constexpr int JOIN_STATE = 4;
    static constexpr int TITLE_ANIME = 117;
    static constexpr int TITLE_FRAME = 20;
    static constexpr int BACKGROUND_IMAGE = 360;  // the animation's own picture, San Francisco
    static constexpr int LONDON_IMAGE = 707;
    static constexpr int FIRST_VOICE = 109;
    static constexpr int SECOND_VOICE = 110;
    static constexpr int RECRUIT_FRAMES = 100;  // frames a recruiting cabinet lets the title go on
    static constexpr int NET_NOTICE_FRAMES = 100;
    static constexpr float FADE_OUT_SECONDS = 0.25f;
    // The serial number: digit pictures at the picture's lower right.
    static constexpr int SERIAL_DIGIT_FIRST_IMAGE = 255;  // the digits 0-9 follow one another
    static constexpr int SERIAL_DIGITS = 8;
    static constexpr float SERIAL_X = 1080.0f;
    static constexpr float SERIAL_Y = 712.0f;
    static constexpr float SERIAL_SCALE = 0.25f;

    // The title's picture for an attract background number (clamped to 0-1): 0 London, else San
    // Francisco.
    static int BackgroundImage(int background);
    // The badge picture for a found-cabinet count (one to four linked cabinets).
    static int LinkImage(int found);
    // The five values of the debug lines: credits, total coins, credits toward the next play, the
    // play cost and the plays the credits pay for. A cost of 0 (free play) leaves nothing toward
    // the next play and counts no plays.
    static std::array<int, 5> DebugValues(int credits, int totalCoins, int cost);
    static void PrintDebugLines(int credits, int totalCoins, int cost);

    clSeqTitleThread();
    ~clSeqTitleThread() override;
    void Run(void* argument);
    void Draw() override;

    float getFadeTime() const { return m_fadeTime; }
    int getHoldFrames() const;
    int getLeader() const { return m_leader; }
    int getDisplayFrames() const { return m_framesSinceCredit; }
    bool isRecruiting() const;
    int getLinkIndex() const;
    int getBackgroundImage() const;

private:
    struct stPimpl;
    void Yield();
    void InitTitleAnime();
    void ReadParameters();
    void Synchronise();
    // One linked frame of the recruiting check; true when the fade or hold may end early.
    bool RecruitCount(int& counter);
    void FollowLeader();
    void DrawSerial();

    float m_fadeTime = 0.0f;  // seconds of the fade-in, 0-1
    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clCreditConsole> m_credit;
    std::unique_ptr<clEmergency2d> m_notice;
    std::unique_ptr<clLampPack> m_lamps;
    int m_framesSinceCredit = 0;  // frames since the display began or the credit count last changed
    int m_lastCredit = 0;
    int m_leader = 10;  // lowest index of an idle linked cabinet seen during this title; only decreases
};

// Launcher: runs the title now and returns its next-sequence id (0, 22, or what a watcher of the
// frame loop set: 21, 23, 52, 5, 24).
int SeqTitle();
