#include "seq/SeqFlowRun.h"

#include "common/clFader.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/clFreeRunOption.h"
#include "seq/clSeqFreeRunWheelCheck.h"
#include "seq/clSeqRaceRunBattleThread.h"
#include "seq/clSeqRaceRunSingleThread.h"
#include "seq/clSeqRunSelectThread.h"
#include "seq/clSeqWaitBattleThread.h"
#include "seq/clSeqWaitRivalCarThread.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clSystemQ7.h"

#include <ctime>

namespace {

constexpr int JOIN_RIVAL_CAR = 14;

bool QuitAsked(int id) {
    clInputDevice const* const input = clInputDevice::getInstance();
    return id == SEQ_ID_QUIT || (input != nullptr && input->isExit());
}

// Waits (board thread ticks, at most about three seconds) until the wheel board has answered a
// power-off whose power line is already down. Powering on again before that can take the power
// back before the I/O board ever sent it down: the wheel board then sees no change, never
// reports ready, and the race runs without force feedback. The bound keeps a wheel still coming
// up from a late self check from holding the race back.
void AwaitWheelPowerDown(clKickback& wheel) {
    constexpr int POWER_DOWN_TICKS = 180;
    timespec const tick{0, clKickback::sm_step_ns};
    for (int step = 0; step < POWER_DOWN_TICKS && wheel.getStatus() == clKickback::STATUS_SWITCHING; ++step) {
        nanosleep(&tick, nullptr);
    }
}

int RaceSingle() { return static_cast<int>(SeqRaceRunSingle()); }
int RaceBattle() { return static_cast<int>(SeqRaceRunBattle()); }

// The play, the link and the screen as the loop starts each round: a single play with every entry
// reset, the screen clear.
void ResetRound() {
    clGame& game = *clGame::getInstance();
    game.m_mode = enGameMode_Single;
    game.ClearEntryCar(true);
    game.m_battle_bits = 0;
    game.m_battle_bits_old = 0;
    if (clNet* const net = clNet::getInstance()) {
        net->setPlay(true);
        net->setSingle(false);
        net->setBattleEntry(false);
        net->setBattlePcbBit(0);
        net->setBattlePcbBitOld(0);
    }
    // A race that reached its goal ends with the finish camera faded to black, and the text page
    // is drawn under the fader: without this the screen would come back unseen.
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->getFader()->setFade(1, 1, 0, true);
}

}  // namespace

int RunWithWheelPower(int (*race)()) {
    clKickback* const wheel = clSystemQ7::sm_jamma_flag ? clKickback::getInstance() : nullptr;
    if (wheel != nullptr) {
        AwaitWheelPowerDown(*wheel);
        wheel->onPower();
    }
    int const id = race();
    if (wheel != nullptr) wheel->waitOffPower();
    return id;
}

int SeqFlowRun() {
    // The wheel driver is made and checked once, as the boot does it for the game's flow.
    if (QuitAsked(SeqFreeRunWheelCheck())) return SEQ_ID_QUIT;
    for (;;) {
        ResetRound();
        int const id = SeqRunSelect();
        if (id != SEQ_ID_NONE) return id;
        clGame& game = *clGame::getInstance();
        if (game.m_mode == enGameMode_Battle) {
            game.m_scene = JOIN_RIVAL_CAR;
            if (clNet* const net = clNet::getInstance()) net->setJoinState(JOIN_RIVAL_CAR);
            int const rival = SeqWaitRivalCar();
            if (clGraphics* const graphics = clGraphics::getInstance()) graphics->getFader()->setFade(1, 1, 0, true);
            if (rival != SEQ_ID_NONE) return rival;
            if (SeqWaitBattle() != SEQ_ID_NONE) continue;
            RunWithWheelPower(&RaceBattle);
        } else {
            RunWithWheelPower(&RaceSingle);
        }
        // The races' own ids are not the flow's; only the developer's quit leaves it.
        if (QuitAsked(SEQ_ID_NONE)) return SEQ_ID_QUIT;
    }
}

void PutFreeRunIntoPlay(clFreeRunOption const& option) {
    clGame& game = *clGame::getInstance();
    game.ClearAll(enGameMode_Single, option.m_course);
    game.ClearEntryCar(true);
    stRunSelection selection;
    selection.m_course = option.m_course;
    selection.m_car = option.m_car;
    selection.m_transmission = option.m_manual ? 2 : 1;
    selection.m_player_only = option.m_player_only;
    selection.m_nitro = option.m_nitro;
    selection.m_frame_rate = clAppSystem::CurrentFrameRate();
    clSeqRunSelectThread::Apply(selection, 0, false);
}

void FreeRun(clFreeRunOption const& option) {
    PutFreeRunIntoPlay(option);
    if (QuitAsked(SeqFreeRunWheelCheck())) return;
    for (;;) {
        if (QuitAsked(RunWithWheelPower(&RaceSingle))) return;
        PutFreeRunIntoPlay(option);
    }
}
