#include "seq/SeqSelectMenu.h"

#include "game/clGame.h"
#include "seq/clSeqCarSelectThread.h"
#include "seq/clSeqStageSelectThread.h"
#include "system/emSeqId.h"

namespace {

// A new menu visit: no PIN yet, nothing kept, and the play's start covered the screen, so car
// select fades it in.
void StartMenuVisit(clGame& game) {
    game.m_pin_overlay = false;
    game.m_pin_entered = false;
    game.m_car_kept = false;
    game.m_car_hold = false;
    game.m_car_choice_open = false;
    game.m_profile_shown = false;
    game.m_car_fade_in = true;
}

}  // namespace

int SeqSelectMenu() {
    if (clGame* const game = clGame::getInstance()) StartMenuVisit(*game);
    int const id = SeqCarSelect();
    if (id != SEQ_ID_NONE) return id;
    return SeqStageSelect();
}
