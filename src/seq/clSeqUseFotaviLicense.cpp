/*
 * Asks the YES/NO question as a fiber and stores the answer in the play. The constructor loads the
 * photo and starts the window's opening; Run waits for that, loops over countdown, pedal and
 * cursor, then records the answer and plays the decision. Yield updates the widgets and publishes
 * the join state, so every wait in Run has to go through it. Run works on a local cursor and
 * copies it to stPimpl, where GetCursor reads it.
 */
#include "seq/clSeqUseFotaviLicense.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "game/clGame.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clCommonBG.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "system/clLampPack.h"
#include "system/clMenuInput.h"
#include "testmode/clTestMode.h"

#include <algorithm>

namespace {

// The answers index the frame tables below and serve as the clamp's bounds in Run, so YES must
// stay 0 and NO 1.
constexpr int YES = 0;
constexpr int NO = 1;
constexpr int OPENING_FRAMES = 20;
constexpr int MOVE_FRAMES = 11;
constexpr int DECIDE_FRAMES = 40;
// Per answer (YES, NO): its idle loop, the move onto it and the decision on it.
constexpr int IDLE_START[2] = {20, 150};
constexpr int IDLE_FRAMES[2] = {119, 120};
// A move leads into the idle loop of the same answer: onto NO it plays 11 frames from 140, then
// loops from 150; onto YES it plays from 270, then loops from 20.
constexpr int MOVE_START[2] = {270, 140};
constexpr int DECIDE_START[2] = {290, 330};
constexpr int GUIDE_HIGHLIGHT[2] = {200, 220};

enum : int {
    SE_SELECT = 2,
    SE_DECIDE = 3,
    VOICE_QUESTION = 154,
    VOICE_THANKS = 155,
};

}  // namespace

struct clSeqUseFotaviLicense::stPimpl {
    float m_timer = 0.0f;  // s gathered toward the next whole second
    int m_cursor = YES;
    clSpriteAnime m_window;
    std::unique_ptr<clOperationManual> m_manual = std::make_unique<clOperationManual>();
    std::unique_ptr<clTimeCount> m_time_count = std::make_unique<clTimeCount>(START_COUNT, true);
    std::unique_ptr<clCommonBG> m_background = std::make_unique<clCommonBG>();
    std::unique_ptr<clLampPack> m_lamp = std::make_unique<clLampPack>();
};

clFiber* CreateUseFotaviLicense() { return CreateScreen<clSeqUseFotaviLicense>(clSeqUseFotaviLicense::NAME); }

int SeqUseFotaviLicense() { return RunScreen<clSeqUseFotaviLicense>(clSeqUseFotaviLicense::NAME); }

clSeqUseFotaviLicense::clSeqUseFotaviLicense() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : img_id) images->load(id);
    }
    // Run's first wait relies on this opening having been started here.
    p.m_window.setAnime(ANIME_WINDOW, ANM_HOLD, 0, OPENING_FRAMES, 1);
    p.m_window.setImageReplace(PHOTO_PLACEHOLDER, PHOTO_IMAGE);
    p.m_window.loadSprite();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
    p.m_manual->Start();
}

clSeqUseFotaviLicense::~clSeqUseFotaviLicense() {
    stPimpl& p = *m_pimpl;
    p.m_window.freeSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : img_id) images->free(id, false);
    }
}

int clSeqUseFotaviLicense::GetCursor() const { return m_pimpl->m_cursor; }

void clSeqUseFotaviLicense::Yield() {
    stPimpl& p = *m_pimpl;
    p.m_background->Update();
    p.m_window.update();
    p.m_time_count->Update();
    p.m_manual->Update();
    p.m_lamp->Update();
    nsScreenSteps::PublishJoinState(JOIN_STATE);
    clFiber::Yield();
}

void clSeqUseFotaviLicense::Draw() {
    stPimpl& p = *m_pimpl;
    p.m_background->getSpriteManager()->draw(0, 0, 0, 0);
    p.m_background->Draw();
    p.m_window.draw();
    p.m_time_count->Draw();
    p.m_manual->Draw();
}

void clSeqUseFotaviLicense::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    // Either device may be null: without the menu the cursor stays on YES, and without the input
    // device only the time-out ends the question.
    clInputDevice const* const input = clInputDevice::getInstance();
    clMenuInput* const menu = clMenuInput::getInstance();

    nsScreenSteps::Play(VOICE_QUESTION);
    while (!p.m_window.isBound()) {
        Yield();
    }
    p.m_window.setAnime(ANM_LOOP, IDLE_START[YES], IDLE_FRAMES[YES], 1);
    if (menu != nullptr) menu->setEnable(true);
    p.m_manual->SetAnime(ANM_LOOP, clOperationManual::IDLE_START, clOperationManual::IDLE_FRAMES);
    p.m_time_count->AppearFirst();

    nsScreenSteps::stCountdown countdown{p.m_timer, START_COUNT};
    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    int cursor = p.m_cursor;
    int last = cursor;
    bool moved = false;
    bool guideRestarted = false;
    bool moving = false;  // a move animation plays; neither the pedal nor the time-out is taken
    while (true) {
        // Once the guide's first animation ends it is put into its idle loop, a single time. A
        // cursor move before that cancels this, because Change has then given the guide a
        // highlight to show.
        if (!moved && !guideRestarted && p.m_manual->CheckAnimeEnd()) {
            p.m_manual->SetAnime(ANM_LOOP, clOperationManual::IDLE_START, clOperationManual::IDLE_FRAMES);
            guideRestarted = true;
        }
        // The count goes on while a move plays; only acting on it waits.
        if (countdown.Step(secondsPerFrame)) {
            if (nsScreenSteps::TicksAt(countdown.m_count)) nsScreenSteps::Play(nsScreenSteps::LAST_SECONDS_TICK);
            p.m_time_count->Change(countdown.m_count);
        }
        p.m_timer = countdown.m_timer;
        if (!moving) {
            // Zero still leaves time to answer. Below zero the answer is NO even with the cursor
            // on YES, and this test comes before the pedal, so a press in the same frame is too
            // late.
            if (countdown.m_count < 0) {
                cursor = NO;
                break;
            }
            if (input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL)) {
                break;
            }
            cursor += menu != nullptr ? menu->getMoveCursor() : 0;
        }
        // Stops the cursor at the ends: a step of -1 from YES gives -1, which becomes 0 again and
        // starts no move.
        cursor = std::clamp(cursor, YES, NO);
        // The cursor is frozen while moving, so it still names the answer whose move has just
        // ended.
        if (moving && p.m_window.isBound()) {
            p.m_window.setAnime(ANM_LOOP, IDLE_START[cursor], IDLE_FRAMES[cursor], 1);
            moving = false;
        }
        if (cursor != last) {
            moved = true;
            p.m_manual->Change(GUIDE_HIGHLIGHT[cursor]);
            p.m_window.setAnime(ANM_HOLD, MOVE_START[cursor], MOVE_FRAMES, 1);
            nsScreenSteps::Play(SE_SELECT);
            last = cursor;
            moving = true;
        }
        p.m_cursor = cursor;
        Yield();
    }

    // Both breaks skip the copy at the loop's end, so without this a time-out on YES would be
    // stored as YES.
    p.m_cursor = cursor;
    nsScreenSteps::Stop(VOICE_QUESTION);
    if (menu != nullptr) menu->setEnable(false);
    bool const yes = p.m_cursor == YES;
    clGame* const game = clGame::getInstance();
    // Written for NO as well, so an earlier consent cannot remain set.
    if (game != nullptr) game->m_photo_consent = yes;
    if (yes) {
        nsScreenSteps::Play(VOICE_THANKS);
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            // Without a play object the YES is counted as a player without PIN.
            bool const pinPlayer = game != nullptr && game->CheckPinPlayerData();
            ++*testMode->Counters(pinPlayer ? TM_PICTURE_PIN_USE : TM_PICTURE_PIN_UNUSE);
        }
    }
    p.m_window.setAnime(ANM_HOLD, DECIDE_START[p.m_cursor], DECIDE_FRAMES, 1);
    p.m_time_count->Decide();
    p.m_manual->Decide();
    nsScreenSteps::Play(SE_DECIDE);
    // Yields before the first test, so the decision animation gets at least one update before its
    // end is checked.
    do {
        Yield();
    } while (!p.m_window.isBound());
    // A YES also holds the screen until the thanks have been spoken.
    while (yes && nsScreenSteps::IsPlaying(VOICE_THANKS)) {
        Yield();
    }
    if (clApplication* const application = clApplication::getInstance()) {
        application->SetNextSeqId(SEQ_ID_NONE);
    }
}
