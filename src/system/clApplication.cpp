/*
 * Runs the application's frame loop and the work around it. Exec waits for each frame's due time,
 * updates devices and sequences, draws, swaps and then services audio and network, until the
 * sequence it was given is killed; it returns the next sequence id, which SetCoin stores. During
 * long loads a hook calls SyncSystems, which does a reduced round of the same servicing. Both
 * paths share the time of the last service and the last seen credit, so neither repeats the
 * other's work within a frame. Managers are looked up at each use and skipped when absent.
 */
#include "system/clApplication.h"
#include "system/clFrameDelay.h"

#include "audio/clAudio.h"
#include "audio/clAudioEnvSound.h"
#include "common/clCommandRunner.h"
#include "common/clConfig.h"
#include "common/clDateTime.h"
#include "common/clFileSystem.h"
#include "common/clLocale.h"
#include "draw/clMMTEXCTRL.h"
#include "game/car_interface/carNetInterface.h"
#include "system/clPerformanceSection.h"
#include "graphics/clMatrixStack.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "system/LeaveLinkedPlay.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/clCoinErrorProc.h"
#include "system/clConsole.h"
#include "system/clDrawError.h"
#include "system/clFramePictures.h"
#include "system/clFrameTimeline.h"
#include "system/FrameFigures.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"
#include "testmode/clTestMode.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>

namespace {

// Scene numbers of the play state that the watchers compare.
constexpr int SCENE_UNWATCHED = 30;
// Both branches of the turn decision in Update let this scene run, even while an error screen
// shows.
constexpr int SCENE_ALWAYS_TURNS = 31;
// The value 3 drops the page cache as well as cached directory entries and inodes. The kernel
// frees just clean pages this way, which is why Exec syncs the files before running it.
constexpr char PAGE_CACHE_DROP[] = "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'\n";

// Guards the direct GL and swap calls here, which need a window and its context. SDL is asked for
// the surface after its video part is known to be running.
bool HasWindow() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetVideoSurface() != nullptr;
}

bool FinishCall() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->FINISH_CALL;
}

int CurrentScene() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->m_scene : 0;
}

int Credit() {
    clCoin const* const coin = clCoin::getInstance();
    return coin != nullptr ? coin->getCoin(0) : 0;
}

void SaveCoinBookkeeping() {
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->SaveCoin();
    }
}

bool CoinErrorActive() {
    clCoinErrorProc const* const coinError = clCoinErrorProc::getInstance();
    return coinError != nullptr && coinError->m_active;
}

bool ErrorScreenShowing() {
    clDrawError const* const drawError = clDrawError::getInstance();
    return drawError != nullptr && drawError->m_show;
}

// The monotonic clock is not moved when the date is set, so frame pacing keeps its rhythm. The
// seconds are widened first because the product needs 64 bits.
std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sleeps until the monotonic time `ns`; false when a signal cut the sleep short. Once that time
// has passed (the frame before ran late) the kernel is not asked at all: a sleep of no time still
// waits for its timer, the kernel's timer slack and the wake-up, about 0.1 ms a frame in a race.
bool SleepUntil(std::int64_t ns) {
    if (MonotonicNs() >= ns) {
        return true;
    }
    timespec const until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // The deadline is absolute, so trying again after a signal waits just for the remainder and
    // adds no drift. clock_nanosleep returns its error code directly instead of setting errno;
    // results other than EINTR count as the time being reached.
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}

// Long loads give the cabinet its servicing turns through the application while it exists.
void ServiceTheCabinet() {
    // May be called as often as a load likes: SyncSystems itself returns until a frame's time has
    // passed.
    if (clApplication* const application = clApplication::getInstance()) {
        application->SyncSystems();
    }
}

// The race link's give-up raises the battle network-error request, which ends the battle.
void RaiseLinkError() {
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_force_link_error = true;
    }
}

}  // namespace

// Seconds of wall-clock time, which can jump when the clock is set; IsServiceDue allows for a step
// backwards. Pacing uses MonotonicNs instead.
double clApplication::Now() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

clApplication::clApplication() {
    sm_instance = this;
    // Both hooks are plain functions that look the application up when called, so they do nothing
    // once no instance is found.
    clMMTEXCTRL::SetLoadServiceHook(&ServiceTheCabinet);
    SetLinkLostHook(&RaiseLinkError);
    m_last_coin = Credit();
    // A game or ghost that already exists is kept. The destructor destroys whichever is there
    // then, including one this constructor did not create.
    if (clGame::getInstance() == nullptr) {
        new clGame();
    }
    if (clGhost::getInstance() == nullptr) {
        new clGhost();
    }
    // Counts as a service, so with sync systems in use the first real one comes a frame later.
    m_last_sync_time = Now();
}

clApplication::~clApplication() {
    // The hooks are removed just by the current instance, so destroying an older application does
    // not unhook its successor.
    if (getInstance() == this) {
        clMMTEXCTRL::SetLoadServiceHook(nullptr);
        SetLinkLostHook(nullptr);
    }
    clGhost::destroyInstance();
    clGame::destroyInstance();
}

// Without a configuration, sync control counts as on; without the application system there is no
// pacing and the loop runs freely.
bool clApplication::IsPacing() const {
    clConfig const* const config = clConfig::getInstance();
    clAppSystem const* const system = clAppSystem::getInstance();
    bool const syncControl = config == nullptr || config->USE_SYNC_CONTROL;
    return syncControl && system != nullptr && system->isFrameControl();
}

void clApplication::SyncFiles() {
    FileSystem::Sync();
}

emSeqId clApplication::Exec(clFiber* fiber) {
    clAppSystem const* const system = clAppSystem::getInstance();
    // Read once on entry: a frame rate set while the loop runs does not change its period.
    // IsPacing, in contrast, is asked anew in every round.
    double const frameSeconds = system != nullptr ? system->getFrameSec() : 1.0 / 60.0;
    // Cleared before the loop, so a next sequence has to be set while this one runs; otherwise
    // SEQ_ID_NONE is returned.
    m_next_seq_id = SEQ_ID_NONE;
    m_pause = false;
    if (HasWindow()) {
        glFinish();
    }
    for (int i = 0; i < 3; ++i) {
        SyncFiles();
    }
    bool const finishCall = FinishCall();
    BeginSteeringLog(fiber);

    clFrameDelay const delay;
    // The first frame waits a whole period, counted from here (after the syncs).
    clFrameTimeline timeline(static_cast<std::int64_t>(1e9 * frameSeconds), MonotonicNs());
    while (fiber != nullptr && !fiber->IsKilled()) {
        bool const pacing = IsPacing();
        // A signal ends the frame at once; the next round sleeps the rest.
        if (pacing && !SleepUntil(timeline.due())) {
            continue;
        }

        // Held in an optional so that it can be ended by hand before UpdateDebug, while an early
        // continue still ends it through the destructor.
        std::optional<clPerformanceSection> wholeFrame(std::in_place, clPerformanceSection::FRAME);
        // While paused, input and menu go on so that the pause can be operated, but no sequence
        // gets a turn and nothing is drawn or swapped, so the last picture stays. Servicing below
        // still runs.
        if (m_pause) {
            if (clInputDevice* const input = clInputDevice::getInstance()) {
                input->update();
            }
            if (clMenuInput* const menu = clMenuInput::getInstance()) {
                menu->exec();
            }
            clConsole::Clear();
        } else {
            if (!ErrorScreenShowing()) {
                if (clCoinErrorProc* const coinError = clCoinErrorProc::getInstance()) {
                    coinError->update(fiber);
                }
            }
            if (clDrawError* const drawError = clDrawError::getInstance()) {
                drawError->update();
            }
            TitleLoopSeqMove(fiber);
            {
                clPerformanceSection const section(clPerformanceSection::FRAME_UPDATE);
                Update();
            }
            // A pause raised during this round ends it here, without drawing, servicing or
            // counting the frame. While it lasts, later rounds take the paused branch above.
            if (m_pause) {
                continue;
            }
            {
                clPerformanceSection const section(clPerformanceSection::FRAME_DRAW);
                DrawFrame(finishCall);
            }
            clConsole::Clear();
            if (clMatrixStack* const matrices = clMatrixStack::getInstance()) {
                matrices->ClearMatrix();
            }
            clPerformanceSection const section(clPerformanceSection::FRAME_SWAP);
            clAppSystem* const shown = clAppSystem::getInstance();
            // Taking the request clears it, and this happens before the window test, so a hold
            // never carries over into the next frame.
            bool const held = shown != nullptr && shown->takeHeldPresent();
            if (HasWindow() && !held) {
                if (clFramePictures::IsOn()) {
                    // Has to come before the swap, after which the contents of the back buffer are
                    // undefined.
                    clFramePictures::Take(SCREEN_REAL_W, SCREEN_REAL_H);
                }
                SDL_GL_SwapBuffers();
            }
        }

        Service(Now(), fiber, frameSeconds);
        // The whole frame ends before its figures roll over.
        wholeFrame.reset();
        UpdateDebug(fiber);
        nsFrameFigures::CountFrame(m_fibers.GetMember());
        delay.EndFrame();

        if (pacing) {
            timeline.frameEnded(MonotonicNs());
        }
    }

    m_pause = false;
    // The sequence has ended, and the fibres get two more turns without any update or drawing. The
    // pause is lifted first.
    m_fibers.Run();
    m_fibers.Run();
    EndSteeringLog();

    if (clInputDevice* const input = clInputDevice::getInstance()) {
        input->setJoypadReset(true);
    }
    // Writes dirty pages out first, since the cache drop that follows cannot free them.
    SyncFiles();
    clCommandRunner::Execute(PAGE_CACHE_DROP);
    SyncFiles();
    return m_next_seq_id;
}

bool clApplication::IsServiceDue(double now, double frameSeconds) const {
    if (!m_use_sync_systems) {
        return true;
    }
    if (m_last_sync_time >= 0.0) {
        return now - m_last_sync_time >= frameSeconds || now < m_last_sync_time;
    }
    return frameSeconds <= 0.0;
}

void clApplication::Service(double now, clFiber* fiber, double frameSeconds) {
    bool const due = IsServiceDue(now, frameSeconds);
    if (due) {
        if (nsAudio::clAudio* const audio = nsAudio::clAudio::getInstance()) {
            audio->update();
        }
    }
    // Environment sounds are updated on every call, whether or not the rest is due.
    if (nsAudio::clAudioEnvSound* const envSound = nsAudio::clAudioEnvSound::getInstance()) {
        envSound->Update();
    }
    if (!due) {
        return;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->update();
    }
    if (clGame* const game = clGame::getInstance()) {
        game->UpdateNewPinCode();
    }
    NetConnectionError(fiber);
    // Stores the time from before the work, so the work's own duration counts towards the next
    // period.
    m_last_sync_time = now;
}

void clApplication::Update() {
    int const credit = Credit();
    // Compared before the coin unit is updated below, so a coin taken in this frame shows up as a
    // change in the next one. A change seen here clears the mark that SyncSystems leaves for
    // changes found during a load.
    if (credit != m_last_coin) {
        m_last_coin = credit;
        m_coin_changed_in_sync = false;
    }
    if (clInputDevice* const input = clInputDevice::getInstance()) {
        input->update();
    }
    if (clMenuInput* const menu = clMenuInput::getInstance()) {
        menu->exec();
    }
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->update();
        if (coin->TakeAttractCoin()) {
            m_coin_inserted = true;
        }
    }
    if (clCameraDeviceManager* const camera = clCameraDeviceManager::getInstance()) {
        camera->Update();
    }
    SeqMoveTestMode();
    int const scene = CurrentScene();
    // The error check is left out in the unwatched scene, while watching is blocked, and while a
    // coin error is active.
    if (scene != SCENE_UNWATCHED && !m_watch_block && !CoinErrorActive()) {
        ShowError();
    }
    clCoinErrorProc const* const coinError = clCoinErrorProc::getInstance();
    bool turns = false;
    if (CoinErrorActive() && coinError->m_enable) {
        // With an enabled coin error just these three scenes go on; coinError cannot be null here
        // because CoinErrorActive has already checked it.
        turns = scene == 27 || scene == 29 || scene == SCENE_ALWAYS_TURNS;
    } else {
        // Without a blocking coin error, an error screen is what stops the turns.
        turns = !ErrorScreenShowing() || scene == SCENE_ALWAYS_TURNS;
    }
    if (turns) {
        GiveTurns();
    }
    WatchClockReset();
}

// A cabinet whose clock battery died boots at 2010-01-01 00:00:00; the operator's records note
// the date of that reset once, however many frames fall into that second.
void clApplication::WatchClockReset() {
    if (clLocale::getInstance() == nullptr) {
        return;
    }
    clDateTime now;
    now.setLocalTime();
    bool const reset = now.getYear() == 2010 && now.getMonth() == 1 && now.getDay() == 1 &&
                       now.getHour() == 0 && now.getMinute() == 0 && now.getSecond() == 0;
    if (!reset) {
        // Any other time resets the count, so a later pass through that second is recorded again.
        clLocale::m_time_count = 0;
        return;
    }
    // At 60 frames a second about 60 calls fall into the second; the first one writes the stamps
    // and the others just count.
    if (clLocale::m_time_count == 0) {
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            testMode->m_power_stamp = now;
            testMode->m_power_saved = now;
        }
    }
    clLocale::m_time_count += 1;
}

clDateTime clApplication::GetDate() {
    return clDateTime();
}

void clApplication::GiveTurns() {
    // Sequences run before the game, so the game's update sees what they set in this frame.
    m_fibers.Run();
    if (clGame* const game = clGame::getInstance()) {
        game->Update();
    }
}

void clApplication::DrawFrame(bool finishCall) {
    clGame::Draw();
    // With FINISH_CALL on, the loop waits here and at the end of the frame until GL has finished,
    // so that time falls into the draw section and not the swap.
    if (finishCall && HasWindow()) {
        glFinish();
    }
    clGraphics* const graphics = clGraphics::getInstance();
    if (graphics != nullptr) {
        // The sequence binding encloses the sprite pass: beginSprite and endSprite lie inside it,
        // and drawSprites must come before unbindSequence.
        graphics->bindSequence();
        graphics->beginSprite();
    }
    // Entries are drawn in slot order. A killed fibre is taken out of the list here instead of
    // being drawn, so killing one does not have to touch the list.
    for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        clFiber* const entry = m_fibers.DrawEntry(i);
        if (entry == nullptr) {
            continue;
        }
        if (entry->IsKilled()) {
            m_fibers.ClearDrawEntry(i);
        } else {
            entry->Draw();
        }
    }
    clDrawError* const drawError = clDrawError::getInstance();
    if (drawError != nullptr) {
        drawError->TestModeDrawError();
    }
    if (graphics != nullptr) {
        graphics->drawFader();
    }
    clConsole::Draw();
    if (clCoinErrorProc* const coinError = clCoinErrorProc::getInstance()) {
        coinError->draw();
    }
    if (drawError != nullptr) {
        drawError->draw();
    }
    if (graphics != nullptr) {
        graphics->endSprite();
        graphics->drawSprites();
        graphics->unbindSequence();
        graphics->flipSequence();
    }
    if (finishCall && HasWindow()) {
        glFinish();
    }
}

void clApplication::Draw() {
    // Draws one frame outside the loop and therefore reads the finish setting itself, which Exec
    // reads once.
    DrawFrame(FinishCall());
}

// The servicing for long loads: coins, audio and network, but no input, sequences or drawing.
void clApplication::SyncSystems() {
    if (!m_use_sync_systems) {
        return;
    }
    clAppSystem const* const system = clAppSystem::getInstance();
    double const frameSeconds = system != nullptr ? system->getFrameSec() : 1.0 / 60.0;
    double const now = Now();
    double const elapsed = m_last_sync_time < 0.0 ? 0.0 : now - m_last_sync_time;
    // At 60 Hz a call 5 ms after the last service returns here. An unset, negative last time
    // counts as 0 elapsed and returns as well.
    if (elapsed < frameSeconds) {
        return;
    }
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->update();
        if (coin->TakeAttractCoin()) {
            m_coin_inserted = true;
        }
        int const credit = coin->getCoin(0);
        if (credit != m_last_coin) {
            // Updating the last credit hides the change from the comparison in Update, so the flag
            // records it instead.
            m_last_coin = credit;
            m_coin_changed_in_sync = true;
        }
    }
    if (nsAudio::clAudio* const audio = nsAudio::clAudio::getInstance()) {
        audio->update();
    }
    if (clNet* const net = clNet::getInstance()) {
        net->update();
        if (clGame* const game = clGame::getInstance()) {
            game->UpdateNewPinCode();
        }
    }
    // Shared with IsServiceDue, so the frame loop does not service again straight after a load
    // that has just done so.
    m_last_sync_time = now;
}

void clApplication::SetCoin(emSeqId id, int type) {
    clCoin* const coin = clCoin::getInstance();
    // Types 1 and 2 go through the coin unit for the cost of a play; other types just choose the
    // next sequence.
    if ((type == 1 || type == 2) && coin != nullptr) {
        coin->enoughCoin(0, clCoin::COST_PLAY);
        coin->setcheckCoinFlag(true);
    }
    m_next_seq_id = id;
    // Read after the coin calls, so a credit they changed is not taken for a newly inserted coin.
    // The bookkeeping is saved last for the same reason.
    m_last_coin = Credit();
    SaveCoinBookkeeping();
}

void clApplication::SetFade() {
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->setFade();
        graphics->stoppedBuffer(false);
        graphics->setUseBuffer(true);
    }
}

void clApplication::CutNet() {
    // The game's state is cleared even when there is no network object; leaving linked play and
    // resetting the attract joins need one.
    if (clGame* const game = clGame::getInstance()) {
        game->ClearAll(1, 1);
    }
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    LeaveLinkedPlay(*net);
    net->setJoinAttractLiveCamera(false);
    net->setJoinAttractTitle(false);
    net->setJoinAttractOrvexLogo(false);
}

void clApplication::FadeOut() {
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        // Starts the fade without touching the buffer settings, unlike SetFade.
        graphics->setFade();
    }
}

void clApplication::FadeOutToBuffer() {
    SetFade();
}
