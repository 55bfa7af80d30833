#pragma once

#include "system/clFiber.h"

#include <string>
#include <vector>

// Stand-ins of the screens the play cycle runs that do not exist yet. Each is a page that shows
// its name, publishes the join state its screen sets and ends after a second or on the decide
// button.
// Each block below goes as a whole when its real screen arrives.

// The page behind every stand-in.
class clSeqStandInPage : public clFiber {
public:
    struct stSetup {
        char const* m_name;
        int m_join_state;
    };

    // argument: the page's stSetup, which outlives the page.
    void Run(void* argument);
    void Draw() override;

    // Makes the stand-in of that name end with id (5, 25, 52, ...) at its first frame instead of
    // its normal end; 0 gives the normal end back. For runs that need a certain way out.
    static void SetEndId(std::string const& name, int id);
    static int EndId(std::string const& name);

private:
    char const* m_name = "";
};

// ---- battle race ----
clFiber* CreateSeqRaceBattle();

// ---- continue wait ----
int SeqContinueWait();
