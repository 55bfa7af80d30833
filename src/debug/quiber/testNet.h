#pragma once

#include "system/clFiber.h"

#include <array>
#include <string>

// The link test: brings the cabinet link up by hand, runs the link check with the other cabinets
// of the group, allows the cabinets that allow this one and denies the others, and shows for each
// of the four cabinet positions whether a link to it was made. Every step is logged on standard
// output with the prefix "[seqTestNet]". The link stays as the page leaves it.
class clDebugNetThread : public clFiber {
public:
    static constexpr int PCB_COUNT = 4;
    static constexpr int LINK_CHECK_FRAMES = 18000;
    static constexpr int LINK_TIMER_MIN = 60;  // frames a peer's timer can lower the own one to
    static constexpr int START_POLLS = 59;

    enum emLinkState : int { LINK_NONE = 0, LINK_CHECKING = 1, LINK_OK = 2, LINK_NOT_FOUND = 3 };

    void Run(void* argument);
    void Draw() override;
    // Ends the link check: allows the linked cabinets and denies the others (all of them after a
    // conflict); only the first call does more than clear the countdown.
    void setConnectEnd();
    // The state step of one cabinet position; true when it is linked both ways.
    bool tryConnect(int pcb);
    // Another live host announces the own group and pcb id.
    bool isConflict() const;

    // The countdown as the screen shows it: seconds and hundredths of `frames` at 60 a second.
    static std::string CountdownText(int frames);
    static char const* StateText(int state);
    static std::string LinkAsText(int found);
    // The screen's row of cabinet position pcb (0-3).
    std::string RowText(int pcb) const;

    bool conflict() const { return m_is_conflict; }
    int timer() const { return m_timer; }
    bool ended() const { return m_is_end; }
    std::array<int, PCB_COUNT> const& linkState() const { return m_link_state; }

protected:
    bool m_is_conflict = false;
    int m_timer = 0;
    bool m_is_end = false;
    std::array<int, PCB_COUNT> m_link_state{};

private:
    bool Start();
    void CheckLink();
    void Finish();
};

int SeqDebugQuiberNet(int ignored);
