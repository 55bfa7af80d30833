#pragma once

#include "system/clFiber.h"

#include <memory>

class clAttractCarMarkerLogo2D;
class clLampPack;

// The car makers' logo page, reached from the developers' sequence menu: the logo fades in, is
// held and fades out; a recruiting cabinet ends the fade-in early and the page with 22.
class clSeqAttractCarMakerLogoThread : public clFiber {
public:
    static constexpr int JOIN_STATE = 3;
    static constexpr int HOLD_FRAMES = 120;

    clSeqAttractCarMakerLogoThread();
    ~clSeqAttractCarMakerLogoThread() override;
    void Run(void* argument);
    void Draw() override;

private:
    void Yield();
    void FollowLeader();

    std::unique_ptr<clAttractCarMarkerLogo2D> m_logo;
    std::unique_ptr<clLampPack> m_lamps;
    int m_leader = 10;  // lowest index of a connected cabinet seen; only decreases
};

// Launcher: runs the car makers' logo page now and returns its next-sequence id.
int SeqAttractCarMakerLogo();
