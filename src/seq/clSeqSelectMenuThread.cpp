/*
 * Runs the select menu as one fiber that steps through car select, stage select, PIN input and the
 * profile, with the current path number deciding what comes next. The fiber does no heavy work
 * itself: it raises request flags and yields, and the next Draw loads textures, builds child
 * screens or sets the PIN player's data. A flag must therefore be followed by a yield before its
 * result is used. The children and the host share the game's own entry, whose car id steers the
 * background ring and, at the end, picks the stored parts to take over.
 */
#include "seq/clSeqSelectMenuThread.h"

#include "audio/SNDInterface.h"
#include "common/clCSVObject.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "common/clSpriteAnime.h"
#include "effects/clCarData.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "seq/SeqSelectMenu.h"
#include "seq/clSeqCarSelectThread.h"
#include "seq/clSeqCheckProfileThread.h"
#include "seq/clSeqPinInputThread.h"
#include "seq/clSeqStageSelectThread.h"
#include "seq/system/ScreenSteps.h"
#include "seq/system/SeqImageGroup.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqPinForStore.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clMenuGauss.h"
#include "seq/util/menu/common/clPinInfoScroll.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clInputDevicePinKey.h"
#include "common/emSeqId.h"

#include <cstdio>

namespace {

constexpr float FADE_SECONDS = 0.5f;
constexpr int SETTLE_FRAMES = 59;
constexpr int PIN_KEY_BITS = 12;
// Lies outside 0 to 9, so it can mark both a key that is no digit and the state before any key.
constexpr std::uint8_t NO_DIGIT = 255;
constexpr int JOIN_COLOR_AND_GEARBOX = 10;

// Set by the developers' launcher: the host starts away from the car-select pose.
bool debug_pose = false;

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

// Takes the pointer by reference and clears it, so dropping the same child again does nothing. Run
// and the destructor rely on this, since both drop the first-pass screens.
void DropChild(clFiber*& child) {
    if (child != nullptr) {
        child->Kill();
        child = nullptr;
    }
}

// A child built suspended; null, with the launcher's "[SEQ]" line, when no slot was free.
clFiber* Suspended(clFiber* child) {
    if (child != nullptr) child->Suspend();
    return child;
}

// Returns 0 without a game. Users cope with an id outside 1 to 8: CacheOrder falls back to car 1,
// and TakeStoredParts does nothing.
int OwnCarId() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? clGame::GetStGamePlayerCarId(&SeqOwnEntryForRead(*game)) : 0;
}

}  // namespace

// State shared by the host's fiber and Draw. Run raises the request flags, and Draw, with FiberUse
// and SetupFileCache, clears them once served.
struct clSeqSelectMenuThread::stPimpl {
    std::unique_ptr<clPinInfoScroll> m_pin_scroll;
    std::unique_ptr<clMenuGauss> m_gauss;
    int m_bgm_start_frame = 0;
    int m_voice_frame = 0;
    float m_fade_in_delay = 0.0f;  // s
    bool m_voice_played = false;
    bool m_car_select_pose = true;
    int m_path = PATH_FIRST;
    clBackGround m_background;
    clFiber* m_car_select = nullptr;
    clFiber* m_stage_select = nullptr;
    clFiber* m_car_select_again = nullptr;
    // Built with CreateSeqCarSelect(true), unlike the other two car selects, and used on
    // PATH_CAR_KEPT alone.
    clFiber* m_car_select_kept = nullptr;
    clFiber* m_stage_select_again = nullptr;
    clFiber* m_pin_screen = nullptr;
    clFiber* m_profile = nullptr;
    bool m_profile_request = false;
    bool m_cache_request = false;
    bool m_children_request = false;
    std::uint8_t m_pin_digit = NO_DIGIT;
    bool m_pin_player_request = false;
    bool m_bgm_readied = false;
    // Counted down by Draw while no PIN is in use and the music is not yet readied.
    int m_bgm_countdown = MUSIC_COUNTDOWN;
    // Filled as a side effect of OwnPinStored, so read it only after that call has returned true.
    stGhostPinPlayerData m_pin_record;
};

int SeqSelectMenu() { return RunScreen<clSeqSelectMenuThread>(clSeqSelectMenuThread::NAME); }

int SeqSelectMenuDebug() {
    // The constructor reads this flag, so it has to be up before RunScreen and down again
    // afterwards, or a later normal launch would start in the wrong pose.
    debug_pose = true;
    int const id = RunScreen<clSeqSelectMenuThread>(clSeqSelectMenuThread::NAME);
    debug_pose = false;
    return id;
}

// Builds the first-pass screens suspended, so that Run decides when each one starts. The
// second-pass screens are left to FiberUse, because their kind depends on the path taken. The game
// is used without a check and must exist by now.
clSeqSelectMenuThread::clSeqSelectMenuThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    // A new menu visit: nothing entered, kept or shown yet; the host fades the screen in itself.
    game.m_pin_overlay = false;
    game.m_pin_entered = false;
    game.m_car_kept = false;
    game.m_car_hold = false;
    game.m_car_choice_open = false;
    game.m_car_fade_in = false;
    game.m_profile_shown = false;

    // One lookup serves three values: the voice frame and the fade delay are read from the two
    // columns right of bgm_start_frame, so the column order in the sheet matters. If the cell is
    // not found, all three stay 0.
    stSeqSheetCell const cell = FindSeqSheetCell("data/csv/load_csv/seq_param.csv", "<<param_data>>",
                                                 "<<end_param_data>>", "Select", "bgm_start_frame");
    if (cell.sheet != nullptr) {
        p.m_bgm_start_frame = cell.sheet->getCellInt(cell.column, cell.row);
        p.m_voice_frame = cell.sheet->getCellInt(cell.column + 1, cell.row);
        p.m_fade_in_delay = cell.sheet->getCellFloat(cell.column + 2, cell.row);
    }
    p.m_car_select = Suspended(CreateSeqCarSelect(false));
    p.m_stage_select = Suspended(CreateSeqStageSelect());
    // With a PIN already in use there is nothing to invite the player to, so these three stay
    // null. Hence the null checks wherever they are used.
    if (!game.m_use_pin) {
        p.m_pin_screen = Suspended(CreateSeqPinInput());
        p.m_pin_scroll = std::make_unique<clPinInfoScroll>();
        p.m_pin_scroll->getAnime()->setZ(-0.01f);
        p.m_gauss = std::make_unique<clMenuGauss>();
        p.m_gauss->SetAlpha(1.0f);
    }
    p.m_car_select_pose = !debug_pose;
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->freeConvert(clFileCacheManager::TYPE_ALL, 2);
        cache->freeKey(2);
    }
    // Stays raised until the opening camera move has ended; Run lowers it then.
    game.m_regist_fast = true;
}

clSeqSelectMenuThread::~clSeqSelectMenuThread() {
    stPimpl& p = *m_pimpl;
    if (clGame* const game = clGame::getInstance()) {
        game->m_car_choice_open = false;
        game->m_car_fade_in = false;
    }
    // The children go first, before the texture group and the image groups are freed below.
    for (clFiber** child : {&p.m_car_select, &p.m_stage_select, &p.m_pin_screen, &p.m_car_select_again,
                            &p.m_car_select_kept, &p.m_stage_select_again, &p.m_profile}) {
        DropChild(*child);
    }
    p.m_pin_scroll.reset();
    p.m_gauss.reset();
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->freeConvert(clFileCacheManager::TYPE_ALL, CACHE_KEY);
        cache->freeKey(CACHE_KEY);
    }
    for (int const group : IMAGE_GROUPS) FreeImageGroup(group);
    // Destroys the background too. The reference p points into this object, so nothing may use it
    // past this line.
    m_pimpl.reset();
}

int clSeqSelectMenuThread::GetPath() const { return m_pimpl->m_path; }
bool clSeqSelectMenuThread::IsMusicReadied() const { return m_pimpl->m_bgm_readied; }
std::uint8_t clSeqSelectMenuThread::GetPinDigit() const { return m_pimpl->m_pin_digit; }
clSeqSelectMenuThread::clBackGround& clSeqSelectMenuThread::BackGround() { return m_pimpl->m_background; }
void clSeqSelectMenuThread::SetCarSelectPose(bool on) { m_pimpl->m_car_select_pose = on; }

// Walks outward from the own car's menu position and skips places beyond either end. With the own
// car at position 2 the positions come out as 2, 1, 3, 0, 4, 5, 6, 7. Seven steps are enough to
// reach the far end even from position 0 or 7.
std::array<int, clSeqSelectMenuThread::clBackGround::CARS> clSeqSelectMenuThread::CacheOrder(int ownCarId) {
    constexpr int CARS = clBackGround::CARS;
    std::array<int, CARS> order{};
    // Keeps the table index below within 0 to 7 when there is no valid car yet.
    int const own = ownCarId >= 1 && ownCarId <= CARS ? ownCarId : 1;
    int const d = nsCarSelectMenu::Car_Tbl[own - 1];
    int n = 0;
    order[static_cast<std::size_t>(n++)] = own;
    for (int step = 1; n < CARS && step < CARS; ++step) {
        for (int const position : {d - step, d + step}) {
            if (position >= 0 && position < CARS && n < CARS) {
                order[static_cast<std::size_t>(n++)] = GetCarSelectCarId(position);
            }
        }
    }
    return order;
}

// Looks up the own entry's PIN and leaves the record found in m_pin_record, which SetupFileCache
// and TakeStoredParts read straight afterwards. Without a game or a store it returns false and
// leaves the record as it was.
bool clSeqSelectMenuThread::OwnPinStored() {
    clGame const* const game = clGame::getInstance();
    clGhostManager const* const store = clGhostManager::getInstance();
    if (game == nullptr || store == nullptr) return false;
    std::array<char, 12> const pin = SeqOwnPinForStore(*game);
    return store->searchByPin(pin.data(), m_pimpl->m_pin_record);
}

bool clSeqSelectMenuThread::PinKey() {
    clInputDevice const* const input = clInputDevice::getInstance();
    clInputDevicePinKey const* const tenKey = input != nullptr ? input->getPinKey() : nullptr;
    std::uint32_t const keys = tenKey != nullptr ? tenKey->getPinTrigger() : 0u;
    bool any = false;
    for (int bit = 0; bit < PIN_KEY_BITS; ++bit) {
        if ((keys & (1u << bit)) != 0) {
            // Bits run upward, so a later key overwrites an earlier one: bits 1 and 3 together
            // give 3, and bit 10 on top of them gives 255. That still counts as a press.
            m_pimpl->m_pin_digit = bit <= 9 ? static_cast<std::uint8_t>(bit) : NO_DIGIT;
            any = true;
        }
    }
    return any;
}

// Hides the base class's Yield on purpose: every wait in the host must come through here, or the
// scene would stand still. On PATH_PROFILE the background is not updated, as its cars are erased
// for that screen; this already holds during the fade-out before it.
void clSeqSelectMenuThread::Yield() {
    stPimpl& p = *m_pimpl;
    clGame const* const game = clGame::getInstance();
    if (p.m_path != PATH_PROFILE) p.m_background.Update();
    if (game != nullptr && !game->m_use_pin && p.m_pin_scroll != nullptr) p.m_pin_scroll->Update();
    clFiber::Yield();
}

// Reads the car id afresh on each call, so a change of car in the own entry turns the ring without
// any message to the host.
void clSeqSelectMenuThread::TurnBackground() { m_pimpl->m_background.SetCarId(OwnCarId()); }

void clSeqSelectMenuThread::YieldTurning() {
    TurnBackground();
    Yield();
}

void clSeqSelectMenuThread::WaitChangeAction() {
    while (m_pimpl->m_background.IsChangeAction()) Yield();
}

void clSeqSelectMenuThread::WaitFrames(int frames, bool turning) {
    for (int i = 0; i < frames; ++i) {
        if (turning) TurnBackground();
        Yield();
    }
}

// Without a fader it returns at once, even when asked to wait. The wait yields each frame, so the
// scene goes on moving, and it ends only when the level equals its target exactly.
void clSeqSelectMenuThread::Fade(float from, float to, bool wait) {
    clFader* const fader = Fader();
    if (fader == nullptr) return;
    fader->setFade(from, to, FADE_SECONDS, true);
    while (wait && fader->getFade() != fader->getTarget()) Yield();
}

// One car per frame: every car is rebuilt with the PIN player's stored parts; the own entry keeps
// its car.
void clSeqSelectMenuThread::LoadPinPlayerParts() {
    clGame& game = *clGame::getInstance();
    stGamePlayer* const own = SeqOwnEntryForWrite(game);
    // The loop below writes each car into the own entry in turn, so the player's choice is saved
    // here and put back at the end.
    int const before = OwnCarId();
    for (int car = 1; car <= clBackGround::CARS; ++car) {
        if (own != nullptr) clGame::SetStGamePlayerCarId(own, car);
        TurnBackground();
        // The background holds a single pending request. The yield lets Draw serve it before the
        // next car overwrites it.
        m_pimpl->m_background.RequestPartLoad(car);
        Yield();
    }
    if (own != nullptr && before >= 1 && before <= clBackGround::CARS) clGame::SetStGamePlayerCarId(own, before);
}

// Hands YieldTurning over as the step to take while waiting, so the ring follows the own entry's
// car as the child runs.
void clSeqSelectMenuThread::RunChild(clFiber*& child) {
    RunChildScreen(child, [this] { YieldTurning(); });
}

void clSeqSelectMenuThread::RunPinInput() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    game.m_car_hold = true;
    // Passes on the key that opened the screen. This must come before the child runs.
    setPinChar(static_cast<char>(p.m_pin_digit));
    RunChild(p.m_pin_screen);
    game.m_pin_overlay = false;
    game.m_pin_entered = true;
}

// Runs until the car select ends or a key opens PIN input. In the second case the car select is
// still alive on return, and Run drops it.
void clSeqSelectMenuThread::CarSelectPhase() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    float const r = clAppSystem::CurrentFramePer();
    float t = 0.0f;
    bool musicStarted = false;
    bool fadedIn = false;
    while (p.m_car_select != nullptr && !p.m_car_select->IsKilled()) {
        if (!game.m_use_pin && p.m_pin_scroll != nullptr) {
            t += r;
            int const f = p.m_pin_scroll->getAnime()->getFrame();
            // The music is timed by the scrolling invitation's own frame, not by t, which keeps
            // the two in step. With a start frame of 100 and r at 1, it starts at frame 101.
            if (!musicStarted && static_cast<float>(f) > static_cast<float>(p.m_bgm_start_frame) * r) {
                nsAudio::SNDStreamGo(0);
                musicStarted = true;
            }
            // Since r stands on both sides, this counts passes of the loop: a delay of 0.5 gives a
            // limit of 30 passes, and the fade starts on the 31st.
            if (!fadedIn && t > p.m_fade_in_delay * 60.0f * r) {
                Fade(0.0f, 1.0f, false);
                fadedIn = true;
                t = 0.0f;
            }
        }
        TurnBackground();
        // PinKey comes before the store search, so the store is searched only on a key press. A
        // player whose PIN is already stored cannot open PIN input this way.
        if (p.m_path == PATH_FIRST && PinKey() && !OwnPinStored()) {
            // Draw may still be counting down to this. Setting the flag stops it from readying the
            // stream a second time.
            if (!p.m_bgm_readied) {
                nsAudio::SNDStreamReady(0, nsAudio::SND_READY_WAIT_GO);
                p.m_bgm_readied = true;
            }
            nsAudio::SNDStreamGo(0);
            // Leaving PATH_FIRST also stops Draw from drawing the invitation and from starting the
            // second voice guide, so the guides stopped below stay silent.
            p.m_path = PATH_PIN;
            nsScreenSteps::Stop(VOICE_GUIDE_1);
            nsScreenSteps::Stop(VOICE_GUIDE_2);
            game.m_pin_overlay = true;
            nsScreenSteps::Play(SE_PIN_OPENS);
            return;
        }
        Yield();
    }
    // Ended: forgotten at once. Its slot is reaped two passes later and may hold another fiber by
    // the time the menu drops its children, which a kill through this pointer would end instead.
    DropChild(p.m_car_select);
}

// Waits for the camera to arrive before the screen starts. Without a stage select it returns with
// the path unchanged, and the menu goes on to its end.
void clSeqSelectMenuThread::StageSelectPhase() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    p.m_background.SetStageSelect();
    WaitChangeAction();
    clFiber* const stage = p.m_stage_select;
    if (stage == nullptr) return;
    stage->Resume();
    clApplication::getInstance()->m_fibers.SetDraw(stage);
    while (!stage->IsKilled()) {
        if (p.m_path == PATH_FIRST && PinKey() && !OwnPinStored()) {
            p.m_path = PATH_PIN;
            nsScreenSteps::Play(SE_PIN_OPENS);
            game.m_pin_overlay = true;
            return;
        }
        Yield();
    }
    DropChild(p.m_stage_select);  // ended: as the car select above
}

// The car select and stage select that follow a PIN event, by path.
void clSeqSelectMenuThread::RunSecondPass() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    auto const stageAgain = [this, &p] {
        p.m_background.SetStageSelect();
        WaitChangeAction();
        RunChild(p.m_stage_select_again);
    };
    switch (p.m_path) {
        case PATH_PIN_PLAYER:
            p.m_children_request = true;
            // The cars were erased for the profile, so the scene, the textures and the parts are
            // all prepared again before the fade shows them. The car select is resumed ahead of
            // the fade so that it is already running when the picture appears.
            p.m_background.SetCarPut();
            p.m_background.SetCarSelect();
            TurnBackground();
            p.m_cache_request = true;
            Yield();
            LoadPinPlayerParts();
            if (p.m_car_select_again != nullptr) {
                p.m_car_select_again->Resume();
                clApplication::getInstance()->m_fibers.SetDraw(p.m_car_select_again);
            }
            WaitChangeAction();
            WaitFrames(SETTLE_FRAMES, true);
            Fade(0.0f, 1.0f, true);
            RunChild(p.m_car_select_again);
            stageAgain();
            break;
        case PATH_CAR_AGAIN:
            p.m_children_request = true;
            Yield();
            RunChild(p.m_car_select_again);
            stageAgain();
            break;
        case PATH_CAR_KEPT:
            // Raised before the kept car select is built and lowered only once the stage select
            // after it has ended.
            game.m_car_kept = true;
            p.m_children_request = true;
            Yield();
            RunChild(p.m_car_select_kept);
            stageAgain();
            game.m_car_kept = false;
            break;
        case PATH_STAGE_AGAIN:
            p.m_children_request = true;
            Yield();
            RunChild(p.m_stage_select_again);
            break;
        // PATH_FIRST lands here: no PIN event took place, so the first choices stand.
        default:
            break;
    }
}

// The own entry takes the PIN player's stored parts of the chosen car (in the colour chosen on
// screen), and the play the car's dress-up progress.
void clSeqSelectMenuThread::TakeStoredParts() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    stGamePlayer* const own = SeqOwnEntryForWrite(game);
    int const car = OwnCarId();
    // The range check keeps car - 1 inside the stored array. The PIN search comes last and fills
    // the record read below; a player without a stored record keeps parts and progress as they
    // are.
    if (own == nullptr || car < 1 || car > clBackGround::CARS || !OwnPinStored()) return;
    stGhostCustom const& custom = p.m_pin_record.m_custom[static_cast<std::size_t>(car - 1)];
    game.m_dressup_progress = custom.m_progress;
    stCarParts parts = clGame::UnpackParts(custom.m_dress);
    // The parts are written back as a whole, so the chosen colour has to be copied in first or the
    // stored one would replace it.
    parts.m_color = clGame::GetStGamePlayerColor(own);
    clGame::SetStGamePlayerParts(own, parts);
}

// The script of the whole visit. A PIN accepted during car select takes the path from PATH_FIRST
// through PATH_PIN and PATH_PROFILE to PATH_PIN_PLAYER; one that runs out goes from PATH_PIN
// straight to one of the three repeat paths.
void clSeqSelectMenuThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    clBackGround& bg = p.m_background;

    p.m_pin_record.Init();
    if (p.m_car_select_pose) {
        bg.SetCarSelect();
        bg.SkipChange();
    }
    Yield();
    // With a PIN in use there is no scrolling invitation to time the music, so it is readied here
    // and started a frame later. Draw's countdown leaves this case alone.
    if (game.m_use_pin) {
        nsAudio::SNDStreamReady(0, nsAudio::SND_READY_WAIT_GO);
        p.m_bgm_readied = true;
        Yield();
        nsAudio::SNDStreamGo(0);
    }
    TurnBackground();
    p.m_cache_request = true;
    if (p.m_car_select != nullptr) {
        p.m_car_select->Resume();
        clApplication::getInstance()->m_fibers.SetDraw(p.m_car_select);
    }
    while (bg.IsChangeAction()) YieldTurning();
    game.m_regist_fast = false;
    if (OwnPinStored()) LoadPinPlayerParts();
    WaitFrames(SETTLE_FRAMES, true);
    // Otherwise CarSelectPhase fades in after its own delay.
    if (game.m_use_pin) Fade(0.0f, 1.0f, false);
    if (!p.m_car_select_pose) {
        bg.SetCarSelect();
        WaitChangeAction();
    }

    if (p.m_car_select != nullptr && !p.m_car_select->IsKilled()) CarSelectPhase();
    if (p.m_path == PATH_PIN) {
        DropChild(p.m_car_select);
        RunPinInput();
        if (game.m_pin_input) {
            p.m_path = PATH_PROFILE;
        } else {
            // Read after PIN input has ended: it tells which part of the car choice was
            // interrupted.
            p.m_path = game.m_scene == JOIN_COLOR_AND_GEARBOX ? PATH_CAR_KEPT : PATH_CAR_AGAIN;
        }
    } else {
        StageSelectPhase();
        if (p.m_path == PATH_PIN) {
            // Keeps the stage select from running behind PIN input. It is dropped below, and a new
            // one is built if the choice has to be made again.
            if (p.m_stage_select != nullptr) p.m_stage_select->Suspend();
            RunPinInput();
            p.m_path = game.m_pin_input ? PATH_PROFILE : PATH_STAGE_AGAIN;
        }
    }
    DropChild(p.m_car_select);
    DropChild(p.m_stage_select);

    if (p.m_path == PATH_PROFILE) {
        game.m_car_hold = false;
        // Has to finish before the profile is requested, since serving that request erases the
        // cars from the scene.
        Fade(1.0f, 0.0f, true);
        // Both flags are served by the same Draw. The profile is built suspended and resumed only
        // after the yield, so the PIN player's data is set before it first runs.
        p.m_pin_player_request = true;
        p.m_profile_request = true;
        Yield();
        if (p.m_profile != nullptr) {
            p.m_profile->Resume();
            clApplication::getInstance()->m_fibers.SetDraw(p.m_profile);
        }
        Fade(0.0f, 1.0f, true);
        while (p.m_profile != nullptr && !p.m_profile->IsKilled()) YieldTurning();
        // Set before RunSecondPass so that FiberUse builds the right screens; it also lets Yield
        // update the background again.
        p.m_path = PATH_PIN_PLAYER;
        DropChild(p.m_profile);
    }
    RunSecondPass();

    // Must follow the last car select, because it goes by the car and colour the own entry holds
    // now.
    TakeStoredParts();
    if (p.m_pin_scroll != nullptr) p.m_pin_scroll->getAnime()->setZ(0.0f);
    Fade(1.0f, 0.0f, true);
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

// Called from Draw, so children are built outside the host's fiber. A profile request is served
// alone, and a children request raised with it would wait for the next Draw.
void clSeqSelectMenuThread::FiberUse() {
    stPimpl& p = *m_pimpl;
    if (p.m_profile_request) {
        p.m_background.EraseCars();
        p.m_profile = Suspended(CreateSeqProfile());
        p.m_profile_request = false;
        return;
    }
    if (!p.m_children_request) return;
    switch (p.m_path) {
        case PATH_CAR_AGAIN:
        case PATH_PIN_PLAYER:
            p.m_car_select_again = Suspended(CreateSeqCarSelect(false));
            p.m_stage_select_again = Suspended(CreateSeqStageSelect());
            break;
        case PATH_CAR_KEPT:
            p.m_car_select_kept = Suspended(CreateSeqCarSelect(true));
            p.m_stage_select_again = Suspended(CreateSeqStageSelect());
            break;
        case PATH_STAGE_AGAIN:
            p.m_stage_select_again = Suspended(CreateSeqStageSelect());
            break;
        default:
            break;
    }
    p.m_children_request = false;
}

void clSeqSelectMenuThread::SetupFileCache() {
    stPimpl& p = *m_pimpl;
    // Cleared first, so that an early return below does not repeat the attempt on every frame.
    p.m_cache_request = false;
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    clGame const* const game = clGame::getInstance();
    if (cache == nullptr || game == nullptr) return;
    // Clears what an earlier search left, as this can run twice in one visit: at the start and
    // again for the PIN player.
    p.m_pin_record.Init();
    clCarConstructParam param;
    param.SetScreenEnv(false);
    param.SetNitro(game->m_use_pin);
    cache->freeConvert(clFileCacheManager::TYPE_ALL, CACHE_KEY);
    cache->freeKey(CACHE_KEY);
    bool const found = OwnPinStored();
    for (int const car : CacheOrder(OwnCarId())) {
        param.SetCarId(car);
        if (found) {
            stCarParts parts = clGame::UnpackParts(p.m_pin_record.m_custom[static_cast<std::size_t>(car - 1)].m_dress);
            // The stored colour does not matter here, since the textures of all eight colours are
            // entered below.
            parts.m_color = param.GetColorId();
            param.SetParts(parts);
        } else {
            param.SetParts(clGame::UnpackParts(stGhostCustom::ALL_PARTS_1));
        }
        // Built only to ask for the texture names that go with these parts.
        clCarData const data(param, true);
        auto const enter = [cache](char const* name) {
            if (name != nullptr && name[0] != '\0') cache->entry(name, CACHE_KEY);
        };
        // Two names for each of eight colours and one shadow make at most 17 entries per car, or
        // 136 for eight cars.
        for (int color = 1; color <= 8; ++color) {
            auto const body = static_cast<enCarPartsBodyColorId>(color);
            enter(data.GetColorTexName(body));
            enter(data.GetVinylTexName(body));
        }
        enter(data.GetShadowTexName());
    }
    cache->loadWait(CACHE_KEY);
}

// Serves the fiber's requests before drawing. The textures come before the children, so when both
// are asked for in one frame the cache is filled before the new car select is built.
void clSeqSelectMenuThread::Draw() {
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    // Starting at 100, the count falls below 0 on the 101st Draw. Once the music is readied the
    // count stops.
    if (!game.m_use_pin && !p.m_bgm_readied && --p.m_bgm_countdown < 0) {
        nsAudio::SNDStreamReady(0, nsAudio::SND_READY_WAIT_GO);
        p.m_bgm_readied = true;
    }
    if (p.m_cache_request) SetupFileCache();
    FiberUse();
    if (game.m_pin_overlay && !game.m_use_pin && p.m_gauss != nullptr) {
        // Only the background is drawn between Begin and End, so the blur covers the scene and not
        // what is drawn after it.
        p.m_gauss->Begin();
        p.m_background.Draw();
        p.m_gauss->End();
        p.m_gauss->Draw();
    } else {
        p.m_background.Draw();
    }
    if (!game.m_use_pin && p.m_path == PATH_FIRST && p.m_pin_scroll != nullptr) {
        // Plays once, when the invitation passes the frame from the sheet. If the player leaves
        // PATH_FIRST earlier, it is never played.
        if (!p.m_voice_played && p.m_pin_scroll->getAnime()->getFrame() > p.m_voice_frame) {
            nsScreenSteps::Play(VOICE_GUIDE_2);
            p.m_voice_played = true;
        }
        p.m_pin_scroll->Draw();
    }
    if (p.m_pin_player_request) {
        std::array<char, 12> const pin = SeqOwnPinForStore(game);
        game.SetPinPlayerData(pin.data());
        p.m_pin_player_request = false;
    }
}
