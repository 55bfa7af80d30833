#pragma once

#include "system/clFiber.h"

#include <memory>

class clCreditConsole;
class clEmergency2d;
class clFotaviCapture;
class clLampPack;

// The attract page that shows the cabinet's camera picture live in a rectangle under the page
// animation, with the linked-cabinet badge and the credit display: after the linked cabinets
// have started it together, for ten seconds, or on linked cabinets until every one of them has
// finished its ten seconds. It owns the camera streaming while it runs (started at once, or as
// soon as a camera start-up it began has finished) and publishes join state 5. Ends with 0 after
// raising the attract-start flag, or with 22 when another cabinet recruits challengers; coins and
// start are the attract watcher's.
class clSeqSeqLiveCameraDemoThread : public clFiber {
public:
    static constexpr int ANIME = 6;
    static constexpr int JOIN_STATE = 5;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr int DISPLAY_SECONDS = 10;
    static constexpr int SYNC_POLLS = 61;           // polls for a partner's live-camera flag
    static constexpr int SYNC_WAIT_FRAMES = 300;    // longest wait for the partners to lower it
    static constexpr int SYNC_END_FRAMES = 9900;    // longest wait for the partners' ten seconds
    static constexpr int RECRUIT_CHECK_FRAMES = 20; // linked frames before a late recruit ends at once

    clSeqSeqLiveCameraDemoThread();
    ~clSeqSeqLiveCameraDemoThread() override;
    void Run(void* argument);
    void Draw() override;

    // For tests: the capture state's flags and the badge's cabinet index.
    bool isStreaming() const;
    bool isReinitRunning() const;
    int getLinkIndex() const;

private:
    struct stPimpl;
    struct stDisplay;
    void Yield();
    void SynchroniseStart();
    // One frame of the display loop's checks; true when the page ends.
    bool DisplayStep(stDisplay& display);

    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clFotaviCapture> m_capture;
    std::unique_ptr<clCreditConsole> m_credit;
    std::unique_ptr<clEmergency2d> m_notice;
    std::unique_ptr<clLampPack> m_lamps;
};

// Launcher: runs the live camera page and returns its next-sequence id (0 or 22, or what a
// watcher of the frame loop set: 5, 21, 23, 24, 52).
int SeqSeqLiveCameraDemoThread();
