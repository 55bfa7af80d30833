/*
 * Lists single screens of the game, runs the chosen one and lists them again. The page thread
 * moves a cursor and, on decide, leaves the row's id in g_seq_id. SeqDebugPelnor reads that id
 * after the page's frame loop has returned, finds the launcher and calls it, so the screen starts
 * from the menu loop and not from inside the page's fiber.
 */
#include "debug/pelnor/seq_debug_pelnor.h"

#include "audio/SNDInterface.h"
#include "debug/pelnor/seq_stage_select_test.h"
#include "debug/quiber/QuiberMenu.h"
#include "debug/quiber/QuiberPage.h"
#include "game/clGame.h"
#include "seq/attract/clSeqAdvisoryNoteThead.h"
#include "seq/attract/clSeqAttractCarMakerLogoThread.h"
#include "seq/attract/clSeqAttractOrvexLogoThread.h"
#include "seq/attract/clSeqGameOverThead.h"
#include "seq/attract/clSeqWaitingChallengers.h"
#include "seq/clSeqCheckProfileThread.h"
#include "seq/clSeqContinueThread.h"
#include "seq/clSeqContinueWaitThread.h"
#include "seq/clSeqDressUpPartsThread.h"
#include "seq/clSeqFotaviShotThread.h"
#include "seq/clSeqGameRule1Thread.h"
#include "seq/clSeqGameRule2Thread.h"
#include "seq/clSeqGameRule3Thread.h"
#include "seq/clSeqNitroInfoToPinRegisterThread.h"
#include "seq/clSeqPinInputThread.h"
#include "seq/clSeqUseFotaviLicense.h"
#include "seq/clSeqWaitRivalCarAndEntryListThread.h"
#include "seq/clSeqWaitRivalCarThread.h"
#include "system/clInputDevice.h"

namespace nsPelnorMenu {

// The ids are neither row numbers nor in order. LauncherOf takes the first row with a matching id,
// so each id must stay unique, and a new row needs ROWS raised with it.
stRow const Menu[ROWS] = {
    {"Seq Stage Select Test", 0, &SeqStageSelectTest},
    {"Seq Dress Up Parts", DRESS_UP_ID, &SeqDressUpParts},
    {"Seq Wait Rival Car", 1, &SeqWaitRivalCar},
    {"Seq Wait Rival Car And Entry List", 2, &SeqWaitRivalCarAndEntryList},
    {"Seq Continue Wait", 3, &SeqContinueWait},
    {"Seq Continues", 4, &SeqContinue},
    {"Seq Check Profile", 6, &SeqCheckProfile},
    {"Seq Attract Orvex Logo", 8, &SeqAttractOrvexLogo},
    {"Seq Attract Car Maker Logo", 9, &SeqAttractCarMakerLogo},
    {"Seq GameRule1", 11, &SeqGameRule1},
    {"Seq GameRule2", 12, &SeqGameRule2},
    {"Seq GameRule3", 13, &SeqGameRule3},
    {"Seq Fotavi Shot", 14, &SeqFotaviShot},
    {"Seq Waitng Challengers", 15, &SeqWaitingChallengers},
    {"Seq Use Fotavi License", 16, &SeqUseFotaviLicense},
    {"Seq Pin Input", 17, &SeqPinInput},
    {"Seq NitroInfo , PinYN to NitroGet", 18, &SeqNitroInfoToPinRegister},
    {"Seq GameOver", 19, &SeqGameOver},
    {"Seq Advisory Note", 20, &SeqAdvisoryNote},
    {"Exit", EXIT_ID, nullptr},
};

int g_seq_id = EXIT_ID;
std::function<int(tLauncher)> sm_launch_hook;

// An award of 36 steps to 37 and wraps to 1, and 0 steps to 1; a value of -1 or less gives 36.
int NextDressUpAward(int award) {
    int const next = award + 1;
    if (next > DRESS_UP_AWARDS) return 1;
    if (next < 1) return DRESS_UP_AWARDS;
    return next;
}

namespace {

constexpr int FONT = 6;
constexpr unsigned char ALL_DEVICES = 255;

// A press or its repeat. The keyboard has no key repeat: its arrows step once per press.
bool Repeat(int bits) {
    clInputDevice const* const input = clInputDevice::getInstance();
    // Without an input device nothing counts as pressed, so the cursor stays where it is.
    return input != nullptr && (input->getRepeat(bits, ALL_DEVICES) || input->getTrigger(bits, ALL_DEVICES));
}

float RowY(int row) {
    // Row 0 lies at y 60 and row 19 at 60 + 26 * 19 = 554.
    return 60.0f + 26.0f * static_cast<float>(row);
}

tLauncher LauncherOf(int id) {
    for (stRow const& row : Menu) {
        if (row.id == id) return row.launcher;
    }
    // An unknown id gives null, as the exit row does; the menu loop then starts nothing and shows
    // the page again.
    return nullptr;
}

}  // namespace
}  // namespace nsPelnorMenu

using namespace nsPelnorMenu;

clSeqDebugPelnorThread::clSeqDebugPelnorThread() {
    nsAudio::SNDStreamStop();
}

void clSeqDebugPelnorThread::Run(void*) {
    // Decide is tested before the arrows, so a press of both in one frame takes the row the cursor
    // already stands on.
    while (!nsQuiber::Trigger(nsQuiber::BUTTON_O)) {
        if (Repeat(nsQuiber::BUTTON_UP)) {
            // The cursor wraps: up from row 0 goes to row 19, and down from row 19 goes to row 0.
            m_cursor = m_cursor - 1 < 0 ? ROWS - 1 : m_cursor - 1;
        } else if (Repeat(nsQuiber::BUTTON_DOWN)) {
            m_cursor = m_cursor + 1 >= ROWS ? 0 : m_cursor + 1;
        }
        Yield();
    }
    Decide();
}

void clSeqDebugPelnorThread::Decide() {
    // Kept in a global because the menu loop needs the choice after the page has ended.
    g_seq_id = Menu[m_cursor].id;
    if (g_seq_id == DRESS_UP_ID) {
        clGame* const game = clGame::getInstance();
        // Stepped before the screen starts, so each visit to the dress-up row moves on by one
        // award.
        if (game != nullptr) game->m_dressup_progress = NextDressUpAward(game->m_dressup_progress);
    }
    // This id makes the launch return 0, which the menu loop takes as a decided row rather than as
    // a reason to leave.
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqDebugPelnorThread::Draw() {
    nsQuiber::Text(30.0f, 30.0f, "Pelnor Debug Menu", FONT);
    for (int r = 0; r < ROWS; ++r) nsQuiber::Text(100.0f, RowY(r), Menu[r].label, FONT);
    // The marker shares RowY with the labels and stands 30 to their left, so it stays level with
    // its row.
    nsQuiber::Text(70.0f, RowY(m_cursor), "->", FONT);
}

int SeqDebugPelnor() {
    for (;;) {
        // Without a free slot no row is decided: the exit id leaves instead of repeating a screen.
        g_seq_id = EXIT_ID;
        int const result = nsQuiber::LaunchPage<clSeqDebugPelnorThread>();
        // Any other end of the frame loop is handed to the caller at once, before g_seq_id is
        // looked at.
        if (result != 0) return result;
        if (g_seq_id == EXIT_ID) return 0;
        // The screens' own next-sequence ids (a coin, a start) mean nothing here, but a screen
        // ended by quit or the test switch leaves the menu too: shown again, it would swallow them.
        if (tLauncher const launcher = LauncherOf(g_seq_id)) {
            int const ended = sm_launch_hook ? sm_launch_hook(launcher) : launcher();
            if (ended == SEQ_ID_QUIT || ended == SEQ_ID_TEST_MODE) return ended;
        }
    }
}

int SeqPelnorAttractFlowRun() {
    return 0;
}
