/*
 * Runs the continue screen. The constructor reads the sheets and builds the widgets; Run fades in,
 * chooses the opening segment, lets Count loop until a continue is paid or the count falls below
 * zero, plays the matching ending, fades out and saves the play. Frames pass through Yield, which
 * steps the widgets and ends the turn, while Draw only draws; the state they share sits in
 * stPimpl. InitContinueAnime has to come before Count, which relies on the can-continue flag it
 * sets. With the skip flag no widget exists, so Yield, Draw and the destructor test for it.
 */
#include "seq/clSeqContinueThread.h"

#include "audio/SNDInterface.h"
#include "common/clCSVObject.h"
#include "common/clFileCacheManager.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "common/clFader.h"
#include "seq/continue/cl2DMenuForCarDisp.h"
#include "seq/continue/clCarModel.h"
#include "seq/continue/clContinueBG.h"
#include "seq/continue/clContinueCount.h"
#include "seq/continue/clGhostSave.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clCreditConsole.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clLampPack.h"

#include <cstdio>
#include <vector>

namespace {

using nsContinue::clContinueCount;

constexpr char const* CAMERA_SHEET = "data/csv/load_csv/seq_camera.csv";
constexpr char const* PARAM_SHEET = "data/csv/load_csv/seq_param.csv";
constexpr char const* SHEET_ROW = "Continue";
constexpr float FADE_IN_SECONDS = 1.0f;

// The count animation's segments.
constexpr int SHORT_START = 0, SHORT_FRAMES = 21;      // credits short of a continue
constexpr int READY_START = 100, READY_FRAMES = 21;    // a continue can be bought now
constexpr int LOOP_FRAMES = 60;
// Each loop begins on the last frame of its opening segment, 0 + 21 - 1 = 20 and 100 + 21 - 1 =
// 120, so the picture does not jump when Run changes over.
constexpr int SHORT_LOOP = 20, READY_LOOP = 120;
constexpr int DECIDE_READY = 181, DECIDE_SHORT = 81, DECIDE_FRAMES = 15;
// The new-PIN message: its opening, the loop after it and the closing on a continue.
constexpr int MESSAGE_OPEN_FRAMES = 20;
constexpr int MESSAGE_LOOP_START = 54, MESSAGE_LOOP_FRAMES = 60;
constexpr int MESSAGE_CLOSE_START = 140, MESSAGE_CLOSE_FRAMES = 20;
constexpr int PIN_YES = 1;

enum : int {
    SE_DECIDE = 3,
    SE_DRIVE_OFF = 22,
    VOICE_CONTINUE = 185,
};

// The continue car's defaults: yaw, five motion values, three unused, eye, target, height.
constexpr nsContinue::stContinueCarParam car_param = {
    -0.3490658f, -0.03f, -0.008f, -0.3f, -0.001f, -0.0015f, {0.0f, 150.0f, 33.0f},
    {-21.835308f, 9.456925f, 50.346603f}, {-5.181245f, 9.456925f, -98.12957f}, 0.0f};

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

// A missing fader counts as arrived; otherwise the waits in Run would not end without graphics.
bool FadeReached() {
    clFader const* const fader = Fader();
    return fader == nullptr || fader->getFade() == fader->getTarget();
}

bool SkipContinue() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_skip_continue;
}

}  // namespace

struct clSeqContinueThread::stPimpl {
    float m_fade_out = 0.0f;        // s
    float m_bgm_fade_out = 0.0f;    // ms
    int m_credits = 0;              // credits when built, or at the last coin during the count
    bool m_can_continue = false;
    float m_timer = 0.0f;           // s gathered toward the next whole second
    int m_count = START_COUNT;
    std::unique_ptr<nsContinue::cl2DMenuForCarDisp> m_car;
    std::unique_ptr<nsContinue::clContinueBG> m_background;
    std::unique_ptr<clContinueCount> m_count_widget;
    clSpriteAnime m_new_pin;
    std::unique_ptr<clCreditConsole> m_credit;
    std::unique_ptr<clLampPack> m_lamp;
    bool m_decided = false;          // the player continued on this screen
    stGhostPinPlayerData m_work;     // the PIN record the save fills
    std::unique_ptr<clTimeCount> m_time;
    bool m_skip = false;             // built with the skip-continue flag: nothing shown
    bool m_smoke_started = false;
    bool m_message_looping = false;
};

int SeqContinue() {
    stScreenLoading loading;
    loading.pause = true;
    loading.split = clFileCacheManager::SPLIT_NONE;
    return RunScreen<clSeqContinueThread>(clSeqContinueThread::NAME, loading);
}

namespace {

// The sheets' overrides of the car parameters and the fade times.
void ReadSheets(nsContinue::stContinueCarParam& car, float& fadeOut, float& bgmFadeOut) {
    // The lookup lands on the POS_X cell and the rest is read by offset to the right: 0 to 2 the
    // eye, 3 to 5 the target, 6 the height. If the cell is not found, the defaults stay.
    stSeqSheetCell const camera = FindSeqSheetCell(CAMERA_SHEET, "<<camera_data>>", "<<end_camera_data>>", SHEET_ROW, "POS_X");
    if (camera.sheet != nullptr) {
        auto const cell = [&camera](unsigned i) { return camera.sheet->getCellFloat(camera.column + i, camera.row); };
        car.eye = {cell(0), cell(1), cell(2)};
        car.target = {cell(3), cell(4), cell(5)};
        car.height = cell(6);
    }
    // Looked up apart from the camera, so one sheet can be missing without losing the other. If
    // this one is, both fade times stay 0.
    stSeqSheetCell const param = FindSeqSheetCell(PARAM_SHEET, "<<param_data>>", "<<end_param_data>>", SHEET_ROW, "tire speed");
    if (param.sheet != nullptr) {
        auto const cell = [&param](unsigned i) { return param.sheet->getCellFloat(param.column + i, param.row); };
        car.spin_step = cell(0);
        car.spin_growth = cell(1);
        car.unused0 = cell(2);
        car.speed = cell(3);
        car.acceleration = cell(4);
        fadeOut = cell(5);
        // The sheet holds seconds and the music fade takes milliseconds: 1.5 becomes 1500.
        bgmFadeOut = cell(6) * 1000.0f;
    }
}

// The constructor loads and the destructor frees through this same walk over the tables, so loads
// and frees match one to one. It takes a plain function pointer, so the lambdas passed in cannot
// capture.
void ForEachDigitImage(void (*use)(clImageResourceManager&, int)) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images == nullptr) return;
    for (int const* const table : clContinueCount::img_id_table) {
        for (int digit = 0; digit < 10; ++digit) use(*images, table[digit]);
    }
}

}  // namespace

clSeqContinueThread::clSeqContinueThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    nsContinue::stContinueCarParam car = car_param;
    p.m_skip = SkipContinue();
    if (p.m_skip) return;
    ReadSheets(car, p.m_fade_out, p.m_bgm_fade_out);
    clCoin const* const coin = clCoin::getInstance();
    // The baseline Count compares against. A coin dropped in during the fade-in differs from it
    // and is noticed on Count's first pass.
    p.m_credits = coin != nullptr ? coin->getCoin(0) : 0;

    p.m_car = std::make_unique<nsContinue::cl2DMenuForCarDisp>(car);
    p.m_background = std::make_unique<nsContinue::clContinueBG>();
    p.m_time = std::make_unique<clTimeCount>(START_COUNT, false);
    p.m_count_widget = std::make_unique<clContinueCount>();
    ForEachDigitImage([](clImageResourceManager& images, int id) { images.load(id); });
    p.m_new_pin.setAnime(NEW_PIN_ANIME, ANM_HOLD, 0, MESSAGE_OPEN_FRAMES, 1);
    p.m_new_pin.loadSprite();
    p.m_credit = std::make_unique<clCreditConsole>(1);
    p.m_credit->SetShowCoinAndLink(false);
    p.m_count_widget->getAnime()->setImageReplace(COUNT_PLACEHOLDER, p.m_time->getAnime());
    p.m_lamp = std::make_unique<clLampPack>();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
}

clSeqContinueThread::~clSeqContinueThread() {
    stPimpl& p = *m_pimpl;
    // Run ends its fade-out with the fader at 0, so it is put back to 1 at once; otherwise the
    // next screen would start covered.
    if (clFader* const fader = Fader()) fader->setFade(0.0f, 1.0f, 0.0f, true);
    if (p.m_skip) return;
    p.m_new_pin.freeSprite();
    ForEachDigitImage([](clImageResourceManager& images, int id) { images.free(id, false); });
}

int clSeqContinueThread::GetCount() const { return m_pimpl->m_count; }
bool clSeqContinueThread::CanContinue() const { return m_pimpl->m_can_continue; }
bool clSeqContinueThread::IsDecided() const { return m_pimpl->m_decided; }

bool clSeqContinueThread::ShowsNewPin() const {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_pin_registered && game->m_pin_yn == PIN_YES;
}

// Hides clFiber::Yield, so the waits in Run and Count and the save's callback step the whole
// screen. The qualified calls inside end the turn; an unqualified one would call this method again
// without end.
void clSeqContinueThread::Yield() {
    stPimpl& p = *m_pimpl;
    if (p.m_skip) {
        clFiber::Yield();
        return;
    }
    p.m_background->Update();
    p.m_count_widget->Update();
    p.m_time->Update();
    nsContinue::clCarModel& car = *p.m_car->Car();
    car.Update();
    nsContinue::cl2DMenuForCarDisp::stSmoke& smoke = p.m_car->Smoke();
    // The motion is shifted one frame at a time up to its end frame and then stays there, while
    // the frame counter goes on rising.
    if (p.m_smoke_started) {
        clDrawMotion* const motion = p.m_car->SmokeMotion();
        if (motion != nullptr && motion->getFrame() < motion->getEndFrame()) {
            motion->shiftFrame(1.0f);
            p.m_car->SmokeObject()->setMotion(motion);
        }
        ++smoke.frames;
    }
    if (clLightControl* const table = clLightControl::getInstance()) {
        int const set = table->getCurrentSet();
        for (int light = 0; light < 2; ++light) {
            table->setLight(set, light, p.m_car->Frame().OwnLight(light));
            table->setEnable(set, light, true);
        }
        table->setLighting(set, true);
    }
    p.m_credit->Update();
    p.m_lamp->Update();
    nsScreenSteps::PublishJoinState(JOIN_STATE);
    // The message is stepped only while it is shown, so its opening does not run off unseen before
    // the flags are set.
    if (ShowsNewPin()) p.m_new_pin.update();
    clFiber::Yield();
}

void clSeqContinueThread::Draw() {
    stPimpl& p = *m_pimpl;
    if (p.m_skip) return;
    p.m_background->Draw();
    p.m_background->getSpriteManager()->draw(0, 0, 0, 0);
    p.m_car->Draw();
    p.m_count_widget->Draw();
    p.m_time->Draw();
    p.m_credit->Draw();
    if (ShowsNewPin()) p.m_new_pin.draw();
}

// The two tests below are not alternatives. Without free play the short segment and the missing
// coins are set first; if the credits turn out to cover the price, the flag and the segment are
// then overwritten. With 1 credit against a cost of 2 the first result stands. With no coin device
// the flag stays false.
void clSeqContinueThread::InitContinueAnime() {
    stPimpl& p = *m_pimpl;
    clCoin const* const coin = clCoin::getInstance();
    bool const freePlay = coin != nullptr && coin->isFreePlay();
    clSpriteAnime& anime = *p.m_count_widget->getAnime();
    if (!freePlay) {
        int const credits = coin != nullptr ? coin->getCoin(0) : 0;
        int const cost = coin != nullptr ? coin->getCost(clCoin::COST_CONTINUE) : 0;
        anime.setAnime(ANM_HOLD, SHORT_START, SHORT_FRAMES, 1);
        p.m_count_widget->ShowNeed(clContinueCount::CoinsNeeded(credits, cost));
        p.m_can_continue = false;
    }
    if (freePlay || (coin != nullptr && coin->checkCoin(0, clCoin::COST_CONTINUE))) {
        p.m_can_continue = true;
        anime.setAnime(ANM_HOLD, READY_START, READY_FRAMES, 1);
    }
}

// m_can_continue still holds what InitContinueAnime found, since Count does not change it. A
// continue bought with a coin dropped in during the count therefore leaves by the short segment,
// which belongs to the loop that was playing.
void clSeqContinueThread::DecideContinueAnime() {
    stPimpl& p = *m_pimpl;
    clSpriteAnime& anime = *p.m_count_widget->getAnime();
    if (p.m_can_continue) {
        anime.setAnime(ANM_HOLD, DECIDE_READY, DECIDE_FRAMES, 1);
    } else {
        p.m_count_widget->Decide();
        anime.setAnime(ANM_HOLD, DECIDE_SHORT, DECIDE_FRAMES, 1);
    }
}

// The count, until the player continues (decided) or the time is out.
void clSeqContinueThread::Count() {
    stPimpl& p = *m_pimpl;
    clInputDevice const* const input = clInputDevice::getInstance();
    clCoin* const coin = clCoin::getInstance();
    float const secondsPerFrame = nsScreenSteps::SecondsPerFrame();
    auto const show = [&p](bool appear) {
        p.m_time->Change(p.m_count);
        if (appear) p.m_time->AppearFirst();
        if (nsScreenSteps::TicksAt(p.m_count)) nsScreenSteps::Play(nsScreenSteps::LAST_SECONDS_TICK);
    };
    nsScreenSteps::stCountdown countdown{p.m_timer, p.m_count};
    for (;;) {
        countdown.m_count = p.m_count;
        if (countdown.Step(secondsPerFrame)) {
            p.m_count = countdown.m_count;
            if (p.m_count >= 0) show(false);
        }
        p.m_timer = countdown.m_timer;
        // The button skips one number ahead. Pressed at 0 it makes the count -1: nothing is shown
        // and the time-out below ends the loop in the same pass, unless a continue is paid first.
        if (input != nullptr && input->getTrigger(clInputDevice::BUTTON_VIEW_CHANGE, clInputDevice::DEVICE_ALL)) {
            --p.m_count;
            if (p.m_count >= 0) show(true);
            p.m_timer = 0.0f;
        }
        int const credits = coin != nullptr ? coin->getCoin(0) : 0;
        bool const covered = coin != nullptr && coin->checkCoin(0, clCoin::COST_CONTINUE);
        bool wants = false;
        if (p.m_can_continue) {
            // When the player could already pay, a changed credit count asks for the continue by
            // itself; the pedal does so only while the credits cover the price.
            wants = credits != p.m_credits ||
                    (covered && input != nullptr &&
                     input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL));
        } else if (credits != p.m_credits) {
            if (covered) {
                // The coin that completes the price buys at once, with no pedal press.
                wants = true;
            } else {
                p.m_timer = 0.0f;
                p.m_count = SHORT_COUNT;
                p.m_time->Change(SHORT_COUNT);
                p.m_time->AppearFirst();
                // The short coin becomes the new baseline; without this the count would be set
                // back to 30 on every frame and never run out. At a cost of 3 and a baseline of 0,
                // the first coin gives a count of 30 and a baseline of 1, the next pass sees 1
                // against 1 and counts on, and the coin that makes 3 continues.
                p.m_credits = credits;
            }
        }
        if (wants) {
            // The continue is only granted once it is paid.
            if (coin == nullptr || coin->enoughCoin(0, clCoin::COST_CONTINUE)) {
                Continue();
                return;
            }
            std::printf("[SEQ] %s: the continue could not be paid (%d credits); the count goes on\n", NAME, credits);
            // Moves the baseline, so that a coin whose payment failed is not tried again on the
            // next frame.
            p.m_credits = credits;
        }
        // Tested after the payment, so a continue paid in the frame where the time runs out still
        // counts.
        if (p.m_count < 0) {
            p.m_decided = false;
            p.m_timer = 0.0f;
            if (clGame* const game = clGame::getInstance()) {
                game->m_continue = false;
                game->m_continued_course.fill(0);
            }
            return;
        }
        Yield();
    }
}

// Called by Count once the price is paid. It sets the play state's continue flag, which Run reads
// afterwards to choose between driving off and timing out.
void clSeqContinueThread::Continue() {
    stPimpl& p = *m_pimpl;
    p.m_decided = true;
    if (clGame* const game = clGame::getInstance()) {
        game->m_continue = true;
        // Courses 1 to 4 use entries 0 to 3, so course 3 marks entry 2. Another course number
        // marks nothing, but the continue is still counted.
        if (game->m_course >= 1 && game->m_course <= 4) {
            game->m_continued_course[static_cast<std::size_t>(game->m_course - 1)] = 1;
        }
        ++game->m_continue_count;
    }
    nsScreenSteps::Play(SE_DECIDE);
}

void clSeqContinueThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame* const game = clGame::getInstance();
    clFader* const fader = Fader();

    if (p.m_skip) {
        if (fader != nullptr) fader->setFade(1.0f, 1.0f, 0.0f, false);
        p.m_decided = false;
        if (game != nullptr) {
            game->m_continue = false;
            game->m_continued_course.fill(0);
        }
    } else {
        if (fader != nullptr) fader->setFade(0.0f, 1.0f, FADE_IN_SECONDS, false);
        Yield();
        InitContinueAnime();
        // The music is started here only if m_use_pin is clear and m_pin_yn is not yes; it is
        // readied in the waiting state, given one frame and then started.
        if (game != nullptr && !game->m_use_pin && game->m_pin_yn != PIN_YES) {
            nsAudio::SNDStreamReady(BGM_CONTINUE, nsAudio::SND_READY_WAIT_GO);
            Yield();
            nsAudio::SNDStreamGo(0);
        }
        nsScreenSteps::Play(VOICE_CONTINUE);
        while (!FadeReached()) {
            // The message passes from its opening to its loop once the opening has played out. The
            // flag lets this happen a single time, as setting the loop again each frame would keep
            // restarting it.
            if (!p.m_message_looping && ShowsNewPin() && p.m_new_pin.isBound()) {
                p.m_new_pin.setAnime(ANM_LOOP, MESSAGE_LOOP_START, MESSAGE_LOOP_FRAMES, 1);
                p.m_message_looping = true;
            }
            Yield();
        }
        p.m_count_widget->getAnime()->setAnime(ANM_LOOP, p.m_can_continue ? READY_LOOP : SHORT_LOOP, LOOP_FRAMES, 1);
        p.m_time->AppearFirst();
        Yield();
        Count();

        if (game != nullptr && game->m_continue) {
            game->m_pin_entered = false;
            if (game->m_pin_registered) {
                if (game->m_pin_yn == PIN_YES) {
                    p.m_new_pin.setAnime(ANM_HOLD, MESSAGE_CLOSE_START, MESSAGE_CLOSE_FRAMES, 1);
                }
                game->m_pin_decided = true;
            }
            DecideContinueAnime();
            // One frame passes before the first test, so the new segment has been stepped at least
            // once when isBound is asked.
            do {
                Yield();
            } while (!p.m_count_widget->getAnime()->isBound());
            nsContinue::clCarModel& car = *p.m_car->Car();
            car.m_launched = true;
            if (!p.m_smoke_started) {
                nsContinue::cl2DMenuForCarDisp::stSmoke& smoke = p.m_car->Smoke();
                // The smoke gets a copy of the car's world matrix with the diagonal set to 1 and
                // the rest, the position included, kept. As it is copied once, the smoke stays
                // where the car stood while the car drives away.
                smoke.matrix = car.m_world;
                smoke.matrix[0] = smoke.matrix[5] = smoke.matrix[10] = 1.0f;
                smoke.on = true;
                smoke.frames = 0;
                p.m_smoke_started = true;
            }
            nsScreenSteps::Play(SE_DRIVE_OFF);
            for (int frame = 0; frame < DRIVE_OFF_FRAMES; ++frame) Yield();
        } else {
            for (int frame = 0; frame < TIME_OUT_FRAMES; ++frame) Yield();
        }
        // The picture and the music fade side by side, each with its own length from the sheet;
        // the loop below waits for the picture alone.
        if (fader != nullptr) fader->setFade(1.0f, 0.0f, p.m_fade_out, false);
        nsAudio::SNDStreamFadeOut(static_cast<int>(p.m_bgm_fade_out));
        while (!FadeReached()) Yield();
    }

    log.Step("saves the play");
    // Both ways through the screen end here. The save comes before the new PIN code is cleared,
    // because it is given the same play state.
    SaveGhost();
    if (game != nullptr) game->ClearNewPinCode();
    if (clApplication* const application = clApplication::getInstance()) {
        application->SetNextSeqId(SEQ_ID_NONE);
    }
}

namespace {

// The own player's photo (image 1604); empty when there is no image resource to take it from.
std::vector<std::uint8_t> OwnPhoto() {
    std::vector<std::uint8_t> photo(FOTAVI_BUFFER_SIZE);
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    if (images == nullptr ||
        images->getFotaviBuffer(clSeqContinueThread::PHOTO_IMAGE, photo.data(), FOTAVI_BUFFER_SIZE) == 0) {
        photo.clear();
    }
    return photo;
}

}  // namespace

void clSeqContinueThread::SaveCameraData(std::string const& path) {
    std::vector<std::uint8_t> const photo = OwnPhoto();
    if (photo.empty()) {
        std::printf("[SEQ] %s: no photo to store at %s\n", NAME, path.c_str());
        return;
    }
    // Copied by iterators, not as a C string, so zero bytes inside the photo are kept.
    nsContinue::clGhostSave::WriteEvicting(path, std::string(photo.begin(), photo.end()), clGhostId());
}

void clSeqContinueThread::SaveGhost() {
    stPimpl& p = *m_pimpl;
    clGame* const game = clGame::getInstance();
    if (game == nullptr) return;
    nsContinue::clGhostSave::stScreen screen;
    screen.decided = p.m_decided;
    // Lets the save pass frames while the screen keeps animating. The callback holds this object's
    // address, so the save must not outlive the screen; as a local object it ends with this
    // method.
    screen.yield = [this] { Yield(); };
    screen.photo = OwnPhoto();
    nsContinue::clGhostSave save(*game, p.m_work, std::move(screen));
    save.Save();
}
