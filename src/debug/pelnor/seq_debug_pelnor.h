#pragma once

#include "system/clFiber.h"

#include <functional>

// The Pelnor debug menu: twenty rows that run single screens of the game one at a time through
// their launchers (the stage-select test first), and an exit row. The menu shows again after each
// screen until "Exit" is decided.
namespace nsPelnorMenu {

using tLauncher = int (*)();

struct stRow {
    char const* label;
    int id;
    tLauncher launcher;  // null: the row starts nothing
};

constexpr int ROWS = 20;
constexpr int EXIT_ID = 21;
constexpr int DRESS_UP_ID = 5;
constexpr int DRESS_UP_AWARDS = 36;

extern stRow const Menu[ROWS];
// The id of the row last decided.
extern int g_seq_id;

// Tests replace the start of a screen: the hook gets the launcher a row names and returns what
// it would. Unset, the launcher runs.
extern std::function<int(tLauncher)> sm_launch_hook;

// The dress-up award number after one step: 1 .. 36, 36 followed by 1.
int NextDressUpAward(int award);

}  // namespace nsPelnorMenu

class clSeqDebugPelnorThread : public clFiber {
public:
    // Building the page stops the music stream, so that the screens start in silence.
    clSeqDebugPelnorThread();
    ~clSeqDebugPelnorThread() override = default;
    void Run(void* argument);
    void Draw() override;
    int cursor() const { return m_cursor; }

private:
    void Decide();

    int m_cursor = 0;
};

// The menu loop: 0 once "Exit" is decided, or the first non-zero next-sequence id of the menu's
// frame loop (the test switch, quit).
int SeqDebugPelnor();
// The Pelnor attract flow: empty, returns 0.
int SeqPelnorAttractFlowRun();
