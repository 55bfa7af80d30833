#pragma once

#include "system/clFiber.h"
#include "common/emSeqId.h"

#include <string>

// What the free run's selection screen has chosen. One instance lives for the whole process, so
// that the next visit of the screen starts from the last choice (the frame rate excepted).
struct stRunSelection {
    int m_row = 2;  // cursor row 0-29
    int m_mode = 1;  // 1 Single, 2 Battle
    int m_course = 1;
    int m_car = 5;
    int m_transmission = 1;  // 1 AT, 2 MT
    int m_view = 1;          // 0 first person, 1 third person
    bool m_bgm = true;
    bool m_reverse = false;
    bool m_player_only = false;
    int m_frame_rate = 60;
    int m_color = 1;
    int m_aero = 1;
    int m_fin = 1;
    int m_wing = 1;
    int m_bonnet = 1;
    int m_vinyl = 1;
    int m_wheel = 1;
    bool m_nitro = false;
    bool m_rival_car_parts = false;
    int m_rival_car = 5;
    int m_rival_color = 1;
    int m_rival_aero = 1;
    int m_rival_fin = 1;
    int m_rival_wing = 1;
    int m_rival_bonnet = 1;
    int m_rival_vinyl = 1;
    int m_rival_wheel = 1;
    bool m_rival_nitro = false;  // shown and toggled only: the rivals' nitro follows their records
};

// The free run's text screen: play mode, course, own car and parts, rival car and parts and the
// race options, one row each, moved through with the cursor keys and changed with left and right.
// Opening it resets the play and tells the link this cabinet is at the screen; closing it puts the
// choice into the play and onto the link. Main thread (one fiber).
class clSeqRunSelectThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 30;
    static constexpr int ROW_MODE = 0;
    static constexpr int ROW_COURSE = 1;
    static constexpr int ROW_DEFAULT_TRAIL = 4;
    static constexpr int ROW_REVERSE = 5;
    static constexpr int ROW_FRAME_RATE = 9;
    static constexpr int ROW_BLANK = 10;
    static constexpr int ROW_RIVAL_TITLE = 19;
    static constexpr int ROW_RIVAL_COLOR = 22;
    static constexpr int DEFAULT_TRAILS = 8;  // 0 off, 1-7 a default trail
    static constexpr int FRAME_RATE_MIN = 20;
    static constexpr int FRAME_RATE_MAX = 120;
    static constexpr int JOIN_STATE = 6;
    static constexpr int BUILD_ZUR = 0;
    // Developer-screen keys (all devices).
    static constexpr int KEY_DECIDE = 0x2;
    static constexpr int KEY_UP = 0x10000000;
    static constexpr int KEY_DOWN = 0x20000000;
    static constexpr int KEY_LEFT = 0x40000000;
    static constexpr unsigned KEY_RIGHT = 0x80000000u;

    clSeqRunSelectThread();
    ~clSeqRunSelectThread() override;

    void Draw() override;
    void Run(void* argument);

    // The choice kept between visits.
    static stRunSelection& Selection();
    int GetDefaultTrail() const { return m_default_trail; }

    // A row's label and the text of its value, as the page shows them.
    static char const* Label(int row);
    std::string Value(int row) const;
    // Whether the cursor may rest on a row.
    static bool Selectable(int row);

    // The choice into the play and onto the link, as the screen's close does it: `aborted` (the
    // screen ended with a non-zero next-sequence id) stores PLAYER ONLY and RIVAL CAR PARTS off.
    static void Apply(stRunSelection const& selection, int defaultTrail, bool aborted);

private:
    void Frame();
    // A row's value stepped left (-1) or right (+1).
    void StepRow(int row, int direction);

    int m_default_trail = 0;
};

// Launches the selection screen and runs frames until it ends: 0 after a decision, the frame
// loop's id (5 for the test switch, the quit id) when that ended it.
int SeqRunSelect();
