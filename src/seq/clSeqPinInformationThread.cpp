/*
 * Asks yes or no on a panel: Run waits out the panel's entry, opens the menu input, loops one
 * frame per pass until the accelerator or the countdown settles the cursor, and writes the answer
 * to clGame once the decision animation has played. The panel's states are frame ranges of one
 * animation, chosen through the tables by cursor, and its isBound tells Run when a move or
 * decision is over. Yield advances the widgets in stPimpl and Draw shows them.
 */
#include "seq/clSeqPinInformationThread.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"

#include <algorithm>

namespace {

constexpr int ANIME_YES_NO = 82;
constexpr int ANIME_ICON = 84;
// Frames of the panel animation: entry 0-29, rest on yes 30-149, move to no 150-159, rest on no
// 160-279, move to yes 280-289, decision yes 300-339, decision no 340-379.
constexpr int ENTRY_FRAMES = 30;
constexpr int REST_FRAMES = 120;
constexpr int MOVE_FRAMES = 10;
constexpr int DECIDE_FRAMES = 40;
// Per cursor (0 yes, 1 no): the loop while it rests, the move away from it, the decision on it.
constexpr int REST_START[2] = {30, 160};
constexpr int MOVE_START[2] = {150, 280};
constexpr int DECIDE_START[2] = {300, 340};
// The guide's highlight when the cursor lands on yes or on no.
constexpr int GUIDE_HIGHLIGHT[2] = {200, 220};

enum : int {
    SE_SELECT = 2,
    SE_DECIDE = 3,
};

}  // namespace

struct clSeqPinInformationThread::stPimpl {
    float m_timer = 0.0f;  // s gathered toward the next whole countdown second
    int m_cursor = 0;      // 0 yes, 1 no
    std::unique_ptr<clOperationManual> m_manual = std::make_unique<clOperationManual>();
    clSpriteAnime m_yes_no;
    std::unique_ptr<clTimeCount> m_time_count = std::make_unique<clTimeCount>(START_COUNT, true);
    clSpriteAnime m_icon;
};

clFiber* CreateSeqPinInformation() { return CreateScreen<clSeqPinInformationThread>(clSeqPinInformationThread::NAME); }

int SeqPinInformation() { return RunScreen<clSeqPinInformationThread>(clSeqPinInformationThread::NAME); }

clSeqPinInformationThread::clSeqPinInformationThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    // An owner that reads the answer before the screen has run finds yes.
    if (clGame* const game = clGame::getInstance()) {
        game->m_pin_yn = pin_yn[0];
    }
    p.m_yes_no.setAnime(ANIME_YES_NO, ANM_HOLD, 0, ENTRY_FRAMES, 1);
    p.m_yes_no.loadSprite();
    p.m_icon.setAnime(ANIME_ICON, ANM_LOOP, 0, 0, 1);
    p.m_manual->Start();
    p.m_icon.loadSprite();
}

clSeqPinInformationThread::~clSeqPinInformationThread() {
    stPimpl& p = *m_pimpl;
    p.m_icon.freeSprite();
    p.m_yes_no.freeSprite();
}

int clSeqPinInformationThread::GetCursor() const { return m_pimpl->m_cursor; }

void clSeqPinInformationThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.m_yes_no.update();
    p.m_time_count->Update();
    p.m_manual->Update();
    p.m_icon.update();
    clFiber::Yield();
}

void clSeqPinInformationThread::Draw() {
    stPimpl& p = *m_pimpl;
    p.m_yes_no.draw();
    p.m_time_count->Draw();
    p.m_manual->Draw();
    p.m_icon.draw();
}

void clSeqPinInformationThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clInputDevice const* const input = clInputDevice::getInstance();
    clMenuInput* const menu = clMenuInput::getInstance();

    while (!p.m_yes_no.isBound()) {
        Yield();
    }
    p.m_yes_no.setAnime(ANM_LOOP, REST_START[0], REST_FRAMES, 1);
    p.m_time_count->AppearFirst();
    if (menu != nullptr) menu->setEnable(true);

    nsScreenSteps::stCountdown countdown{p.m_timer, START_COUNT};
    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    bool guideLooping = false;
    bool moved = false;
    bool moving = false;  // the move-away animation plays; input waits for its end
    int cursor = p.m_cursor;
    while (true) {
        // The guide goes to its idle loop once its opening has ended, unless the cursor has moved
        // first: Change has then given it a highlight that the loop would replace.
        if (!guideLooping && !moved && p.m_manual->CheckAnimeEnd()) {
            p.m_manual->SetAnime(ANM_LOOP, clOperationManual::IDLE_START, clOperationManual::IDLE_FRAMES);
            guideLooping = true;
        }
        if (countdown.Step(secondsPerFrame)) {
            if (nsScreenSteps::TicksAt(countdown.m_count)) nsScreenSteps::Play(nsScreenSteps::LAST_SECONDS_TICK);
            p.m_time_count->Change(countdown.m_count);
        }
        p.m_timer = countdown.m_timer;
        // A running move holds back the timeout as well as the input; a count that falls below 0
        // meanwhile is acted on once the move is over.
        if (!moving) {
            if (countdown.m_count < 0) {
                // Only the local cursor changes, so a timeout goes to the decision on no without
                // the select sound or the move animation.
                cursor = 1;
                break;
            }
            if (input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL)) {
                break;
            }
            int const step = menu != nullptr ? menu->getMoveCursor() : 0;
            // No wrapping: a step of -1 on yes stays 0 and changes nothing.
            cursor = std::clamp(cursor + step, 0, 1);
        }
        if (moving && p.m_yes_no.isBound()) {
            p.m_yes_no.setAnime(ANM_LOOP, REST_START[p.m_cursor], REST_FRAMES, 1);
            moving = false;
        }
        if (cursor != p.m_cursor) {
            nsScreenSteps::Play(SE_SELECT);
            // The move is picked by the cursor being left and the highlight by the one reached:
            // yes to no plays from 150 with highlight 220. m_cursor may therefore change only
            // after this line.
            p.m_yes_no.setAnime(ANM_HOLD, MOVE_START[p.m_cursor], MOVE_FRAMES, 1);
            p.m_manual->Change(GUIDE_HIGHLIGHT[cursor]);
            p.m_cursor = cursor;
            moved = true;
            moving = true;
        }
        Yield();
    }

    p.m_cursor = cursor;
    if (menu != nullptr) menu->setEnable(false);
    p.m_yes_no.setAnime(ANM_HOLD, DECIDE_START[p.m_cursor], DECIDE_FRAMES, 1);
    nsScreenSteps::Play(SE_DECIDE);
    p.m_time_count->Decide();
    p.m_manual->Decide();
    // One frame passes before the first test, so that isBound speaks for the decision and not for
    // the animation before it.
    do {
        Yield();
    } while (!p.m_yes_no.isBound());
    if (clGame* const game = clGame::getInstance()) {
        game->m_pin_yn = pin_yn[p.m_cursor];
    }
}
