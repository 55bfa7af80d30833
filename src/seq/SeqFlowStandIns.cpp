/*
 * Puts named placeholder pages where screens of the play cycle belong. One route launches the page
 * into the application's fibers and hands the fiber back; the other runs it through RunScreen and
 * returns an id. On both, the page reads a file-scope setup and takes its end id from a map keyed
 * by name, which lives longer than the pages and must be filled before a page starts.
 */
#include "seq/SeqFlowStandIns.h"

#include "common/clSpriteFont.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"

#include <map>

namespace {

constexpr float SECOND_UNITS = 60.0f;  // frame ratios of one second
constexpr float NAME_X = 680.0f;  // the middle of the 1360 x 768 layer
constexpr float NAME_Y = 384.0f;

std::map<std::string, int>& EndIds() {
    static std::map<std::string, int> ids;
    return ids;
}

void PublishJoinState(int state) {
    if (clGame* const game = clGame::getInstance()) game->m_scene = state;
    if (clNet* const net = clNet::getInstance()) net->setJoinState(state);
}

bool StartPressed() {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL);
}

// Counts one full frame when there is no system object, so the timed loop in Run still advances
// and ends.
float FramePer() {
    clAppSystem const* const system = clAppSystem::getInstance();
    return system != nullptr ? system->getFramePer() : 1.0f;
}

int RunStandIn(clSeqStandInPage::stSetup const& setup) {
    return RunScreen<clSeqStandInPage>(setup.m_name, stScreenLoading{}, const_cast<clSeqStandInPage::stSetup*>(&setup));
}

}  // namespace

void clSeqStandInPage::SetEndId(std::string const& name, int id) {
    if (id == SEQ_ID_NONE) {
        EndIds().erase(name);
    } else {
        EndIds()[name] = id;
    }
}

int clSeqStandInPage::EndId(std::string const& name) {
    auto const found = EndIds().find(name);
    return found != EndIds().end() ? found->second : SEQ_ID_NONE;
}

void clSeqStandInPage::Run(void* argument) {
    stSetup const& setup = *static_cast<stSetup const*>(argument);
    m_name = setup.m_name;
    stSeqScreenLog const log(setup.m_name);
    // Looked up once: a forced id skips the loop, so the page neither publishes its join state nor
    // yields, and a change made while the page shows waits for the next run.
    int id = EndId(setup.m_name);
    // A frame ratio of 1.0 gives 60 passes, a ratio of 2.0 gives 30.
    for (float shown = 0.0f; id == SEQ_ID_NONE && shown < SECOND_UNITS; shown += FramePer()) {
        PublishJoinState(setup.m_join_state);
        if (StartPressed()) break;
        Yield();
    }
    clApplication::getInstance()->SetNextSeqId(static_cast<emSeqId>(id));
}

void clSeqStandInPage::Draw() {
    clGame::DrawPrint(NAME_X, NAME_Y, m_name, FONT_28, DATRUMS_CENTER_MIDDLE);
}

// ---- battle race ----
namespace {
constexpr clSeqStandInPage::stSetup RACE_BATTLE = {"race battle", 21};
}  // namespace

clFiber* CreateSeqRaceBattle() {
    return clApplication::getInstance()->m_fibers.Launch<clSeqStandInPage>(
        const_cast<clSeqStandInPage::stSetup*>(&RACE_BATTLE));
}

// ---- continue wait ----
namespace {
constexpr clSeqStandInPage::stSetup CONTINUE_WAIT = {"continue wait", 22};
}  // namespace

int SeqContinueWait() {
    return RunStandIn(CONTINUE_WAIT);
}

