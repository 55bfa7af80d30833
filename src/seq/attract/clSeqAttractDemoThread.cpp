/*
 * Shows a recorded race as an attract page: an intro over still cars, the replay, then a fade. The
 * constructor loads the recording and builds the scene; Run synchronises the start with linked
 * cabinets, then passes through Intro, ReplayLoop and Ending, giving up control in Yield. Draw
 * works from the state these steps leave in stPimpl and readies the music that Intro starts. A
 * battle entry seen by BattleWatch latches a flag that sends the page to recruiting. The
 * destructor gives back flags, sound and images.
 */
#include "seq/attract/clSeqAttractDemoThread.h"

#include "attract_console/clAttractConsole.h"
#include "audio/SNDInterface.h"
#include "audio/clAudioEnvSound.h"
#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "common/clShader.h"
#include "common/clSpriteAnime.h"
#include "effects/clEffectManager.h"
#include "game/clCarConstructParam.h"
#include "game/clCarManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "game/clRaceCarParam.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "network/clNet.h"
#include "seq/attract/AttractDemoRules.h"
#include "seq/attract/AttractPage.h"
#include "seq/attract/clAttractDemoRecording.h"
#include "seq/attract/clPlayerMarker.h"
#include "game/clAtractGame.h"
#include "system/SeqLaunch.h"
#include "seq/util/clRaceScene.h"
#include "seq/util/menu/common/clCreditConsole.h"
#include "seq/util/menu/common/clEmergency2d.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCoinErrorProc.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr float RAD_TO_DEG = 57.29577951308232f;
constexpr float FAR_CLIP = 1000000.0f;
constexpr float REPLAY_NEAR_CLIP = 1.0f;
constexpr int ATTRACT_START_PERMIT = 0;  // the play state's attract flag the start watcher reads
constexpr int SLOT_COUNT = nsAttractDemo::CAR_SLOTS;
constexpr int ENTRIES = nsAttractDemo::ENTRIES;
constexpr int FIRST_RIVAL_ENTRY = clAttractDemoRecording::FIRST_RIVAL_ENTRY;

clNet* Net() { return clNet::getInstance(); }

// One line of the page's course through the replay in the log, so that a run of the whole program
// can be followed (and checked) from outside: the course and cars, the music, the overlay's
// changes and the end.
void Log(char const* format, ...) __attribute__((format(printf, 1, 2)));
void Log(char const* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("[SEQ] attract demo", stdout);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    // Flushed line by line, so that a program reading the output through a pipe sees each step
    // when it happens.
    std::fflush(stdout);
}

// Off from the constructor until Run has passed the start synchronisation; the destructor switches
// them on again for a page that ended before that point.
void EnableCoinErrors(bool on) {
    if (clCoinErrorProc* const coinErrors = clCoinErrorProc::getInstance()) coinErrors->m_enable = on;
}

void SetSequenceLayer(bool on) {
    if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setUseBuffer(on);
}

// A cursor over the eight car slots that steps past the own car's slot.
int NextFreeSlot(int cursor, int ownSlot) {
    // The cursor may arrive one past the end, because it starts at the car number plus one: with
    // own slot 7 it starts at 8 and the range check brings it to 0. With cursor and own slot both
    // 7, the first test steps it to 0.
    if (cursor == ownSlot) cursor = (cursor + 1) % SLOT_COUNT;
    if (cursor > SLOT_COUNT - 1 || cursor < 0) cursor = 0;
    return cursor;
}

// The whole entry is overwritten first, so a field not named below holds its stGamePlayer default
// instead of a value from an earlier use.
void ResetEntry(stGamePlayer* entry) {
    *entry = stGamePlayer();
    entry->m_car_id = 1;
    entry->m_transmission = 1;
    entry->m_parts = stCarParts{enCarPartsBodyColorId_01, static_cast<enCarPartsVinylId>(1),
                                static_cast<enCarPartsAeroId>(1), static_cast<enCarPartsFinId>(1),
                                static_cast<enCarPartsWingId>(1), static_cast<enCarPartsBonnetId>(1),
                                static_cast<enCarPartsWheelId>(1)};
    entry->m_name = {'O', 'K', 'G', '\0'};
    entry->m_pin.fill(stGamePlayer::NO_DIGIT);
    entry->m_player = enGamePlayer_None;
    entry->m_dummy = clGhostId(clGhostId::TYPE_DMY, 0);
    entry->m_racing = false;
}

// Counts the capacity, not the size, so reserved but unused room is included.
template <typename T>
std::size_t ListBytes(std::vector<T> const& list) {
    return list.capacity() * sizeof(T);
}

}  // namespace

// State shared between the fiber's steps and Draw. The steps set phase, startSync, valid and
// ending, and Draw decides from them what may be shown; Draw in turn clears musicPending, which
// tells Intro that the music may start.
struct clSeqAttractDemoThread::stPimpl {
    enPhase phase = PHASE_BUILT;
    bool overlayHidden = false;
    bool ending = false;        // the second movie has been started
    bool startSync = false;     // the start synchronisation runs: nothing is drawn
    int frameNumber = 0;
    int lastFrame = 0;
    int ownEntry = 0;
    int course = clAttractDemoRecording::COURSE_LONDON;
    int replayIndex = 0;
    // The record now in the scene, while replayIndex is the one to show next. The rival icons must
    // use this one, or they would run a frame ahead of the cars.
    int shownIndex = 0;
    int carNumber = 0;
    int replayOwnSlot = 0;
    int replayCursor = 1;
    // The intro has its own slot and cursor, so the many still frames it shows do not move the
    // cursor the replay starts from.
    int stillOwnSlot = 0;
    int stillCursor = 1;
    // Latched: once set it stays set for the life of the page, so a cabinet that withdraws its
    // entry does not call the page back.
    bool battleSeen = false;
    bool musicPending = true;
    int networkCount = 0;
    float fadeTime = 0.0f;      // s
    int musicCountdown = MUSIC_COUNTDOWN;
    bool musicStarted = false;
    bool musicFaded = false;
    bool fadeStarted = false;
    bool valid = false;
    int drawnFrames = 0;        // Draw calls so far
    bool replayLogged = false;  // the first replay frame's overlay state is in the log
    std::array<stGamePlayer, ENTRIES> entries;
    std::array<int, ENTRIES> rivalOrder{};
    // Where the icons belong without their sideways offset; the side an icon opens to is chosen
    // from this.
    std::array<float, 2> iconX{};
    std::array<float, 2> iconY{};
    std::array<float, 2> iconOffset{};
    std::vector<int32_t> imageUsers;  // per image id, when the page was built
};

clSeqAttractDemoThread::clSeqAttractDemoThread() {
    Construct();
}

void clSeqAttractDemoThread::Construct() {
    m_pimpl = std::make_unique<stPimpl>();
    // The image uses as the page finds them: whatever its overlay, scene, HUD and marker take is
    // given back when it ends.
    if (clImageResourceManager const* const images = clImageResourceManager::getInstance()) {
        for (int id = 0; id < images->getFileCount(); ++id) m_pimpl->imageUsers.push_back(images->control(id).users);
    }
    // 1. The members.
    m_console = std::make_unique<clAttractConsole>();
    m_recording = std::make_unique<clAttractDemoRecording>();
    m_cars = std::make_unique<clRaceCarParam>();
    m_credit = std::make_unique<clCreditConsole>(0);
    m_notice = std::make_unique<clEmergency2d>();
    m_lamps = std::make_unique<clLampPack>();
    stPimpl& p = *m_pimpl;

    // 2. The start flag raised before the load, so that the partners wait for this cabinet.
    if (clNet* const net = Net()) net->setJoinAttractStart(true);
    m_lamps->SetType(clLampPack::TYPE_ATTRACT_C);
    InitPlayerMarker();
    EnableCoinErrors(false);

    // 3. The final fade.
    p.fadeTime = nsAttractDemo::ReadFadeSeconds();

    clGame* const game = clGame::getInstance();
    clAtractGame* const attract = clAtractGame::getInstance();
    // 4-6.
    if (game != nullptr) game->m_scene = JOIN_STATE;
    for (stGamePlayer& entry : p.entries) ResetEntry(&entry);
    p.rivalOrder.fill(0);
    if (game != nullptr) game->m_attract_replay = true;

    // 7. The course of the attract background.
    int background = attract != nullptr ? attract->m_state : 1;
    // The mapped background is stored back, so that the course here and the music tone that Draw
    // picks later start from the same value.
    background = nsAttractDemo::Background(background);
    if (attract != nullptr) attract->m_state = background;
    p.course = nsAttractDemo::Course(background);
    if (game != nullptr) game->m_course = p.course;

    // 8. The play state's own car (kept on the own entry).
    stGamePlayer own;
    ResetEntry(&own);
    if (game != nullptr) {
        // The car is read through the play state's old own index, so this must come before step 9
        // overwrites m_own_pcb. The clamp keeps an index outside the list from reading past it,
        // and car and transmission ids below 1 are raised to 1.
        int const from = std::clamp(game->m_own_pcb, 0, ENTRIES - 1);
        stGamePlayer const& source = game->m_entry[static_cast<std::size_t>(from)];
        own.m_car_id = std::max(1, source.m_car_id);
        own.m_transmission = std::max(1, source.m_transmission);
        own.m_parts = source.m_parts;
    }

    // 9. The own entry from the cabinet's PCB id.
    clTestMode const* const settings = clTestMode::getInstance();
    // PCB ids count from 1 and entries from 0: id 3 gives entry 2. Without settings the id is
    // taken as 1, which gives entry 0.
    int const ownEntry = (settings != nullptr ? settings->GetPcbId() : 1) - 1;
    if (game != nullptr) game->m_own_pcb = ownEntry;
    p.ownEntry = std::clamp(ownEntry, 0, ENTRIES - 1);

    // 10. The entries: the own car and seven ghost opponents.
    for (int k = 0; k < ENTRIES; ++k) {
        stGamePlayer& entry = p.entries[static_cast<std::size_t>(k)];
        ResetEntry(&entry);
        // The own entry is tested first, so it stays the player's car even when its index lies in
        // the rival range. An entry that is neither own nor in that range stays as reset, with no
        // player.
        if (k == p.ownEntry) {
            entry.m_player = enGamePlayer_Own;
            entry.m_car_id = own.m_car_id;
            entry.m_transmission = own.m_transmission;
            entry.m_parts = own.m_parts;
        } else if (k >= FIRST_RIVAL_ENTRY) {
            entry.m_player = enGamePlayer_Ghost;
            entry.m_racing = true;
        }
    }

    // 11. The scene in its attract form.
    clRaceScene::stConstructParam param;
    param.m_kind = 1;
    param.m_course = p.course;
    param.m_console = true;
    param.m_post_effect = true;
    param.m_shadow = true;
    param.m_test_car = false;
    param.m_attract = true;
    m_scene = std::make_unique<clRaceScene>(param);

    // 12-13. The recording, validated; the camera run and the photos only for a valid one.
    p.carNumber = attract != nullptr ? attract->m_car : 0;
    clAttractDemoRecording::stLoadParam load;
    load.course = p.course;
    load.carNumber = p.carNumber;
    load.cameraNumber = attract != nullptr ? attract->m_demo_choice : 0;
    clApplication const* const application = clApplication::getInstance();
    load.loopCount = application != nullptr ? application->m_attract_count : 0;
    load.photoNumber = attract != nullptr ? attract->m_photo_set : 0;
    // Load passes each photo on through this callback, which hands the pixels to the image manager
    // under their image id; without a manager they are dropped.
    p.valid = m_recording->Load(load, [](int id, uint8_t const* pixels, int length) {
        if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
            images->setFotaviBuffer(id, pixels, length);
        }
    });
    p.frameNumber = m_recording->m_first;
    p.lastFrame = m_recording->m_last;
    // An invalid recording leaves a scene without cars and the slot cursors at their defaults.
    // That is enough, because Draw shows nothing while valid is false and Run ends the page after
    // the start synchronisation.
    if (!p.valid) return;

    // 15-16. The cars.
    BuildCars();
    int cars = 0;
    for (int entry = 0; entry < ENTRIES; ++entry) cars += m_scene->GetCarManager().GetCarObject(entry) != nullptr ? 1 : 0;
    Log(": %s, %d cars, car number %d", p.course == clAttractDemoRecording::COURSE_LONDON ? "London" : "San Francisco",
        cars, p.carNumber);
    if (m_recording->m_player_loaded && !m_recording->m_player.disp.empty()) {
        m_scene->SetCarParam(p.ownEntry, m_recording->m_player.disp.front(), m_recording->m_player.effect.front());
    }
    // 17-19.
    if (clLineManager* const line = clLineManager::getInstance()) line->ResearchAll();
    // Only the rival range and the own entry are published; other entries of the play state keep
    // what they held. The race-running flag raised here is lowered again by the destructor.
    if (game != nullptr) {
        for (int k = FIRST_RIVAL_ENTRY; k < ENTRIES; ++k) {
            game->m_entry[static_cast<std::size_t>(k)] = p.entries[static_cast<std::size_t>(k)];
        }
        game->m_entry[static_cast<std::size_t>(p.ownEntry)] = p.entries[static_cast<std::size_t>(p.ownEntry)];
        game->m_race_running = true;
    }
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) {
        env->SetStage(static_cast<enGameCourseId>(p.course));
    }
    // 21-23. The play state's block starts from the empty one too, so that nothing of an earlier
    // race places the rival icons before the first recorded frame is shown.
    m_cars->Init();
    if (game != nullptr) game->m_car_param = *m_cars;
    // The car number is also the own car's wheel slot, and the rivals take the slots after it.
    // With car number 2 and seven rivals they get 3, 4, 5, 6, 7, 0 and 1; the cursor then stands
    // on 2, is stepped to 3 in the next frame, and so each rival keeps its wheels.
    p.replayOwnSlot = p.stillOwnSlot = p.carNumber;
    p.replayCursor = p.stillCursor = p.carNumber + 1;
    SetSequenceLayer(true);
}

void clSeqAttractDemoThread::InitPlayerMarker() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        // This use of the frame image is taken in addition to the marker's own, and the destructor
        // frees it separately after the marker is gone.
        images->load(clPlayerMarker::FRAME_IMAGE);
    }
    m_marker = std::make_unique<clPlayerMarker>();
}

// CarSlots assigns each entry a slot from the car number and the player kinds; a negative slot
// means that the entry gets no car. The model and its parts come from attract_car_data, not from
// the car id and parts stored in the entry.
void clSeqAttractDemoThread::BuildCars() {
    stPimpl& p = *m_pimpl;
    std::array<int, ENTRIES> kinds{};
    for (int k = 0; k < ENTRIES; ++k) kinds[static_cast<std::size_t>(k)] = p.entries[static_cast<std::size_t>(k)].m_player;
    std::array<int, ENTRIES> const slots = nsAttractDemo::CarSlots(p.carNumber, kinds);
    for (int entry = 0; entry < ENTRIES; ++entry) {
        int const slot = slots[static_cast<std::size_t>(entry)];
        if (slot < 0) continue;
        nsAttractDemo::stAttractCar const& car = nsAttractDemo::attract_car_data[static_cast<std::size_t>(slot)];
        clCarConstructParam param;
        param.SetCarId(car.car);
        // The parts list is ordered colour, vinyl, aero, fin, wing, bonnet, wheel; the indices
        // here must follow that order.
        param.SetColorId(car.parts[0]);
        param.SetVinylId(car.parts[1]);
        param.SetAeroId(car.parts[2]);
        param.SetFinId(car.parts[3]);
        param.SetWingId(car.parts[4]);
        param.SetBonnetId(car.parts[5]);
        param.SetWheelId(car.parts[6]);
        param.SetStageId(p.course);
        param.SetScreenEnv(true);
        param.SetNitro(true);
        m_scene->CreateCar(entry, param, entry == p.ownEntry);
    }
}

// Runs for a finished, an interrupted and an invalid page alike, so it undoes the constructor's
// and Run's changes without asking how far the page came. Shared flags are restored first and the
// page's own objects go afterwards.
clSeqAttractDemoThread::~clSeqAttractDemoThread() {
    stPimpl& p = *m_pimpl;
    EnableCoinErrors(true);
    clAtractGame* const attract = clAtractGame::getInstance();
    if (attract != nullptr) attract->m_camera = false;
    clGame* const game = clGame::getInstance();
    if (game != nullptr) {
        game->m_attract_replay = false;
        game->m_attract_marker = false;
        // Each demo page that ends moves the attract sound counter on by one, also when the page
        // was cut short.
        game->SetAttractSound(static_cast<char>(game->GetAttractSound() + 1));
    }
    if (clNet* const net = Net()) net->setSingle(false);
    m_lamps.reset();  // gives the lamps back
    // The next demo's car number is worked out once and given to both the attract state and the
    // network, so that this cabinet and its partners hold the same number.
    int const next = nsAttractDemo::NextCarNumber(p.carNumber);
    if (attract != nullptr) attract->m_car = next;
    clApplication const* const application = clApplication::getInstance();
    Log(" end %d, car number %d", application != nullptr ? static_cast<int>(application->GetNextSeqId()) : 0, next);
    if (clNet* const net = Net()) net->setJoinAttractCar(static_cast<char>(next));
    if (game != nullptr) {
        game->m_race_running = false;
        game->m_background_merge = true;
    }
    // Covers a page that left before its music had faded, such as one ended by recruiting during
    // the intro.
    if (nsAudio::SNDStreamIsPlaying()) nsAudio::SNDStreamStop();
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) env->Reset();
    if (clTestMode* const testMode = clTestMode::getInstance()) testMode->SavePowerTime();
    // The sequence layer as the pages after this one expect it.
    SetSequenceLayer(true);
    m_notice.reset();
    m_credit.reset();
    m_recording.reset();
    m_cars.reset();
    // The marker's images go with the page: the marker's own uses and the one taken for it.
    m_marker.reset();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(clPlayerMarker::FRAME_IMAGE, true);
    }
    m_scene.reset();
    m_console.reset();
    // Must follow the resets above, which may free images themselves; counting earlier would free
    // those uses twice. It must also precede the reset of m_pimpl, which owns the list passed in.
    GiveBackImages(p.imageUsers);
    m_pimpl.reset();
}

// The race HUD and the overlay keep the pictures they took for the next race; after a replay the
// attract pages need none of them, so every use taken while the page lived is given back.
void clSeqAttractDemoThread::GiveBackImages(std::vector<int32_t> const& before) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images == nullptr) return;
    // The smaller count keeps both lookups in range should the number of files differ from when
    // the page was built.
    int const count = std::min(images->getFileCount(), static_cast<int>(before.size()));
    for (int id = 0; id < count; ++id) {
        int32_t const was = before[static_cast<std::size_t>(id)];
        // An image with 2 uses at the start and 5 now is freed three times. The loop counts down a
        // copy of the use count, so it ends whatever free does, and an image with fewer uses than
        // before is left alone.
        for (int32_t users = images->control(id).users; users > was; --users) images->free(id, true);
    }
}

// --- frames ------------------------------------------------------------------------------------

void clSeqAttractDemoThread::Yield() {
    if (nsAttractPage::CameraStopped()) m_notice->Update();
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && !game->m_link_group_agreed) m_notice->NetUpdate();
    m_lamps->Update();
    // Placed last before control is given up, so that the icons follow the car and camera data set
    // earlier in the same frame.
    SetRivalIconNearCar();
    clFiber::Yield();
}

void clSeqAttractDemoThread::PassFrame(int count) {
    for (int i = 0; i < count; ++i) Yield();
}

// Shows one still frame of the intro by putting cars, HUD and camera on their first records. It is
// repeated for each still frame and contains that frame's Yield, so a caller must not yield again
// for the same frame.
void clSeqAttractDemoThread::PreUpdate() {
    stPimpl& p = *m_pimpl;
    clAttractDemoRecording& r = *m_recording;
    // 1. The rivals on their first records, each with the wheels of its car slot.
    for (int k = 0; k < ENTRIES; ++k) {
        std::size_t const i = static_cast<std::size_t>(k);
        if (!r.m_rival_present[i]) continue;
        p.stillCursor = NextFreeSlot(p.stillCursor, p.stillOwnSlot);
        stRunData& run = r.m_rivals[i];
        // A rival without records leaves before the cursor is advanced, so the next rival takes
        // the slot it would have had.
        if (run.disp.empty()) continue;
        r.ApplyTireMat(p.stillCursor, &run.disp.front());
        if (!run.effect.empty() && !run.hit.empty()) {
            // The smoke is cleared in the recording itself, so standing cars give off none and the
            // replay's first record is without it too.
            std::fill(std::begin(run.effect.front().fSmoke), std::end(run.effect.front().fSmoke), 0.0f);
            m_scene->SetCarParam(FIRST_RIVAL_ENTRY + k, run.disp.front(), run.effect.front());
            m_cars->SetSInfoCarHit(static_cast<enGameEntry>(FIRST_RIVAL_ENTRY + k), run.hit.front());
            m_cars->SetSInfoCarDisp(static_cast<enGameEntry>(FIRST_RIVAL_ENTRY + k), run.disp.front());
        }
        p.stillCursor = (p.stillCursor + 1) % SLOT_COUNT;
    }
    // 2-4. The own car and the HUD on their first records.
    p.stillOwnSlot = std::clamp(p.stillOwnSlot, 0, SLOT_COUNT - 1);
    stRunData& own = r.m_player;
    if (!own.disp.empty()) r.ApplyTireMat(p.stillOwnSlot, &own.disp.front());
    CopyHud(0);
    if (!own.disp.empty() && !own.effect.empty() && !own.hit.empty()) {
        std::fill(std::begin(own.effect.front().fSmoke), std::end(own.effect.front().fSmoke), 0.0f);
        m_scene->SetCarParam(p.ownEntry, own.disp.front(), own.effect.front());
        m_cars->SetSInfoCarHit(static_cast<enGameEntry>(p.ownEntry), own.hit.front());
        m_cars->SetSInfoCarDisp(static_cast<enGameEntry>(p.ownEntry), own.disp.front());
    }
    // 5. The first camera record, when the camera run holds one; else the scene keeps its view.
    if (!r.m_camera.empty()) {
        SInfoCarCamera const& camera = r.m_camera.front();
        // The recorded angle is in radians and is passed on in degrees: 0.785 becomes about 45.
        m_scene->SetCameraParam(camera.fFov * RAD_TO_DEG, FAR_CLIP, camera.fDistance);
        clMatrix44f view;
        std::copy(std::begin(camera.mView), std::end(camera.mView), view.m.begin());
        m_scene->SetViewMatrix(view);
    }
    // 6-7.
    if (clGame* const game = clGame::getInstance()) game->m_car_param = *m_cars;
    m_console->Update();
    m_scene->Update();
    Yield();
}

void clSeqAttractDemoThread::CopyHud(int i) {
    clGame* const game = clGame::getInstance();
    st2DInfoRun const& hud = m_recording->m_hud;
    std::size_t const at = static_cast<std::size_t>(i);
    // The five lists are checked before the first copy, so the play state does not end up with a
    // HUD mixed from two frames. A negative index turns into a huge unsigned number and fails the
    // same test. When the test fails, the earlier HUD and its valid flags stay.
    if (game == nullptr || at >= hud.state.size() || at >= hud.play.size() || at >= hud.meter.size() ||
        at >= hud.sign.size() || at >= hud.rival.size()) {
        return;
    }
    game->m_play_state = hud.state[at];
    game->m_info_play = hud.play[at];
    game->m_info_meter = hud.meter[at];
    game->m_info_sign = hud.sign[at];
    game->m_info_rival = hud.rival[at];
    game->m_info_play_valid = game->m_info_meter_valid = game->m_info_sign_valid = game->m_info_rival_valid = true;
}

// Returns true when a linked cabinet has entered a battle. It then holds the page for
// BATTLE_FRAMES frames before returning, so a caller should break out of its wait and let
// ExitCheck or Ending choose the next page.
bool clSeqAttractDemoThread::BattleWatch() {
    clNet const* const net = Net();
    // With one cabinet or none found there is no partner to recruit for.
    if (net == nullptr || net->getFoundCount() <= 1) return false;
    bool entry = false;
    for (int j = 0; j < nsAttractDemo::PCB_COUNT && !entry; ++j) {
        // The three conditions must hold for the same cabinet; an entry flag of one that is not
        // found does not count.
        entry = net->isBattleEntry(j) && net->CheckFound(j) && net->isFound(j);
    }
    if (!entry) return false;
    m_pimpl->battleSeen = true;
    PassFrame(nsAttractDemo::BATTLE_FRAMES);
    return true;
}

void clSeqAttractDemoThread::SetAttractStartPermit(bool on) {
    if (clGame* const game = clGame::getInstance()) game->m_attract_flag[ATTRACT_START_PERMIT] = on;
}

// True means that the recruiting page has been requested and the caller must return. The permit
// argument chooses whether the start flag is raised on this exit; without it the flag stays as Run
// left it.
bool clSeqAttractDemoThread::ExitCheck(bool permit) {
    if (!m_pimpl->battleSeen) return false;
    if (permit) SetAttractStartPermit(true);
    clApplication::getInstance()->SetNextSeqId(nsAttractPage::SEQ_ID_RECRUIT);
    return true;
}

// A two-step meeting with the linked cabinets. The own start flag has been up since the
// constructor; this waits until a found cabinet shows its flag, then lowers its own and waits
// until none shows one. Both waits are bounded, so a silent partner delays the page but cannot
// stop it.
void clSeqAttractDemoThread::SynchroniseStart() {
    stPimpl& p = *m_pimpl;
    clNet* const net = Net();
    if (net == nullptr) return;
    // A lone cabinet lowers its flag at once and goes on without waiting a frame.
    if (net->getFoundCount() <= 1) {
        net->setJoinAttractStart(false);
        return;
    }
    auto const showing = [net] {
        int count = 0;
        for (int j = 0; j < nsAttractDemo::PCB_COUNT; ++j) {
            count += net->CheckFound(j) && net->getJoinAttractStart(j) ? 1 : 0;
        }
        return count;
    };
    bool seen = false;
    for (int attempt = 1; attempt <= nsAttractDemo::START_TRIES; ++attempt) {
        if (showing() > 0) {
            seen = true;
            break;
        }
        // There is no wait after the last check, so START_TRIES checks cost one frame less than
        // their number: 10 checks would take 9 frames.
        if (attempt < nsAttractDemo::START_TRIES) Yield();
    }
    if (!seen) {
        net->setJoinAttractStart(false);
        return;
    }
    for (int attempt = 1; attempt <= nsAttractDemo::RELEASE_TRIES; ++attempt) {
        p.startSync = true;
        if (showing() == 0) break;
        // Lowered again on each pass while another flag is still up. A partner that keeps its flag
        // raised only uses up RELEASE_TRIES.
        net->setJoinAttractStart(false);
        if (attempt < nsAttractDemo::RELEASE_TRIES) Yield();
    }
}

// One intro frame after the step's own work: the still frame, then the credit display.
bool clSeqAttractDemoThread::StillFrameStep() {
    PreUpdate();
    m_credit->Update();
    return true;
}

// Returns true when the replay may follow and false when recruiting has taken over. Each wait has
// the same form: BattleWatch breaks it, and an ExitCheck after it leaves the method. Dropping such
// a check would let the intro carry on into later steps with a battle pending.
bool clSeqAttractDemoThread::Intro() {
    stPimpl& p = *m_pimpl;
    clAttractConsole& console = *m_console;
    clSpriteAnime& movie1 = *console.m_movie1->getAnime();
    clAtractGame* const attract = clAtractGame::getInstance();
    int const halfWidth = SCREEN_W / 2;

    // 1. The first movie over the still cars.
    p.phase = PHASE_MOVIE1;
    bool first = true;
    while (!movie1.isBound()) {
        if (BattleWatch()) break;
        // The stream can only be started once Draw has readied it and cleared musicPending. This
        // is the only place that starts it, so a movie that ends before Draw gets that far leaves
        // the page without music.
        if (!p.musicStarted && !p.musicPending) {
            nsAudio::SNDStreamGo(0);
            p.musicStarted = true;
            Log(": music started after drawn frame %d, in the first movie", p.drawnFrames);
        }
        PreUpdate();
        if (first) {
            // The line search is repeated once the first still frame has put the cars on their
            // recorded places; before that it would work from other positions.
            if (clLineManager* const line = clLineManager::getInstance()) line->ResearchAll();
            first = false;
        }
        m_credit->Update();
        if (attract != nullptr) attract->m_camera = true;
    }
    if (ExitCheck(true)) return false;

    // 2. The overlay's own icon.
    p.phase = PHASE_ICONS;
    clSpriteAnime& icon = *console.m_icon->getAnime();
    icon.setAnime(ANM_HOLD, CONSOLE_ICON_OPEN, CONSOLE_ICON_FRAMES, 1);
    while (!icon.isBound()) {
        if (BattleWatch()) break;
        StillFrameStep();
    }
    if (ExitCheck(false)) return false;

    // 3-4. The rival icons open beside their cars; an icon whose rival was never found ahead
    // stays closed and is not waited for.
    std::array<bool, 2> opened = {false, false};
    for (int m = 0; m < 2; ++m) {
        std::size_t const at = static_cast<std::size_t>(m);
        clSpriteAnime& rival = *console.m_icons[at]->getAnime();
        if (console.m_icon_shown[at]) {
            // A car in the right half of the screen gets its icon 25 to the right with the
            // matching animation, otherwise 25 to the left. Exactly in the middle counts as left.
            bool const right = p.iconX[at] > static_cast<float>(halfWidth);
            p.iconOffset[at] = right ? 25.0f : -25.0f;
            rival.setAnime(ANM_HOLD, right ? RIVAL_ICON_OPEN_RIGHT : RIVAL_ICON_OPEN_LEFT, RIVAL_ICON_FRAMES, 1);
            opened[at] = true;
            // One frame is passed here so that Yield can place the icon with its new offset before
            // the wait for the opening begins.
            console.Update();
            Yield();
        }
        if (m == 0) {
            if (clLineManager* const line = clLineManager::getInstance()) line->ResearchAll();
        }
        // The icons open one after the other: the second is not started until the first has
        // finished or the wait was broken.
        while (opened[at] && !rival.isBound()) {
            if (BattleWatch()) break;
            StillFrameStep();
        }
        if (m == 0 && ExitCheck(false)) return false;
    }

    // 5. A hold with everything shown.
    for (int f = 0; f < INTRO_HOLD_FRAMES; ++f) {
        if (BattleWatch()) break;
        StillFrameStep();
    }
    if (ExitCheck(false)) return false;

    // 6-7. Everything closes.
    icon.setAnime(ANM_HOLD, CONSOLE_ICON_CLOSE, CONSOLE_ICON_FRAMES, 1);
    for (int m = 0; m < 2; ++m) {
        if (BattleWatch()) break;
        std::size_t const at = static_cast<std::size_t>(m);
        if (console.m_icon_shown[at]) {
            // The side comes from the offset chosen at opening, not from the car's present place,
            // so an icon closes the way it opened. An icon that was first found after the opening
            // step still has offset 0 and closes to the right.
            int const start = p.iconOffset[at] < 0.0f ? RIVAL_ICON_CLOSE_LEFT : RIVAL_ICON_CLOSE_RIGHT;
            console.m_icons[at]->getAnime()->setAnime(ANM_HOLD, start, RIVAL_ICON_FRAMES, 1);
            // Marks an icon found late as well, so that the wait in step 8 includes it.
            opened[at] = true;
        }
        // One frame passes for each icon, so the second starts closing a frame after the first.
        StillFrameStep();
    }
    if (ExitCheck(true)) return false;

    // 8. Until both rival icons have closed.
    auto const closing = [&] {
        for (std::size_t at = 0; at < 2; ++at) {
            if (opened[at] && !console.m_icons[at]->getAnime()->isBound()) return true;
        }
        return false;
    };
    while (closing()) {
        if (BattleWatch()) break;
        StillFrameStep();
    }
    if (ExitCheck(true)) return false;

    // 9.
    if (cl2DAnimeBase* const credit = m_credit->getCredit()) credit->getAnime()->setPosition(0.0f, 0.0f);
    return true;
}

// Puts record i into the scene and the play state. It returns false, which ends the replay, when
// the camera, the own car or the HUD has no such record. Those tests come before CopyHud and the
// final copy of m_cars, so a refused frame leaves the play state on the previous one, although
// rivals in the scene may already have moved.
bool clSeqAttractDemoThread::CopyReplayFrame(int i) {
    stPimpl& p = *m_pimpl;
    clAttractDemoRecording& r = *m_recording;
    std::size_t const at = static_cast<std::size_t>(i);
    if (i < 0 || at >= r.m_camera.size()) return false;
    // 4. The own car's wheel slot.
    if (p.replayOwnSlot > SLOT_COUNT - 1) p.replayOwnSlot = 0;
    if (p.replayOwnSlot < 0) p.replayOwnSlot = SLOT_COUNT - 1;
    // 5. The rivals.
    for (int k = 0; k < ENTRIES; ++k) {
        std::size_t const rk = static_cast<std::size_t>(k);
        if (!r.m_rival_present[rk]) continue;
        p.replayCursor = NextFreeSlot(p.replayCursor, p.replayOwnSlot);
        stRunData& run = r.m_rivals[rk];
        // A rival with a shorter run does not end the replay. It is no longer updated, so the
        // scene keeps the values it was last given, and it takes no wheel slot in this frame.
        if (at >= run.disp.size() || at >= run.hit.size() || at >= run.effect.size()) continue;
        enGameEntry const entry = static_cast<enGameEntry>(FIRST_RIVAL_ENTRY + k);
        r.ApplyTireMat(p.replayCursor, &run.disp[at]);
        m_scene->SetCarParam(entry, run.disp[at], run.effect[at]);
        m_cars->SetSInfoCarHit(entry, run.hit[at]);
        m_cars->SetSInfoCarDisp(entry, run.disp[at]);
        m_cars->SetSInfoCarEffect(entry, run.effect[at]);
        p.replayCursor = (p.replayCursor + 1) % SLOT_COUNT;
    }
    // 6. The own car.
    stRunData& own = r.m_player;
    if (at >= own.disp.size() || at >= own.hit.size() || at >= own.effect.size()) return false;
    enGameEntry const ownEntry = static_cast<enGameEntry>(p.ownEntry);
    r.ApplyTireMat(p.replayOwnSlot, &own.disp[at]);
    m_scene->SetCarParam(p.ownEntry, own.disp[at], own.effect[at]);
    m_cars->SetSInfoCarHit(ownEntry, own.hit[at]);
    m_cars->SetSInfoCarDisp(ownEntry, own.disp[at]);
    m_cars->SetSInfoCarEffect(ownEntry, own.effect[at]);
    // 7-8. The HUD, with the meter's nitro lamp following the recorded nitro.
    st2DInfoRun& hud = r.m_hud;
    if (at >= hud.meter.size()) return false;
    // The lamp is written into the recorded meter before CopyHud copies it; set afterwards, it
    // would not reach the screen in this frame.
    hud.meter[at].bNitroOn = own.effect[at].fNitro[1] > 0.0f ? 1 : 0;
    if (at >= hud.state.size() || at >= hud.play.size() || at >= hud.sign.size() || at >= hud.rival.size()) {
        return false;
    }
    CopyHud(i);
    // 9. The camera.
    SInfoCarCamera const& camera = r.m_camera[at];
    // Unlike the still frames, which pass the record's fDistance, the replay uses a fixed near
    // clip.
    m_scene->SetCameraParam(camera.fFov * RAD_TO_DEG, FAR_CLIP, REPLAY_NEAR_CLIP);
    clMatrix44f view;
    std::copy(std::begin(camera.mView), std::end(camera.mView), view.m.begin());
    m_scene->SetViewMatrix(view);
    m_cars->SetSInfoCarCamera(camera);
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        effects->SetBlurParameter(camera.fNitroBlur[0], camera.fNitroBlur[1]);
    }
    // 10-11.
    int const n = p.lastFrame - m_recording->m_first;
    // A frame beyond the end of the hidden list counts as shown.
    bool const hidden = at < r.m_overlay_hidden.size() && r.m_overlay_hidden[at];
    // Logged for the first replay frame and then only on a change, so the log does not fill with a
    // line per frame.
    if (!p.replayLogged || hidden != p.overlayHidden) Log(": replay frame %d, overlay %s", i, hidden ? "hidden" : "shown");
    p.replayLogged = true;
    p.overlayHidden = hidden;
    p.shownIndex = i;
    // The index stops at n - 4: with n = 100 it climbs to 96 and that record is then repeated
    // while the loop goes on. For n below 4 it turns negative, which CopyReplayFrame refuses, so
    // the replay ends.
    p.replayIndex = std::min(i + 1, n - 4);
    if (clGame* const game = clGame::getInstance()) game->m_car_param = *m_cars;
    return true;
}

// Shows one record per frame until the recording, the second movie or a battle ends it. It sets no
// next page itself: whichever return is taken, Run goes on to Ending, which sorts out the reason
// from ending and battleSeen.
void clSeqAttractDemoThread::ReplayLoop() {
    stPimpl& p = *m_pimpl;
    p.phase = PHASE_REPLAY;
    clAttractDemoRecording const& r = *m_recording;
    int const n = r.frameCount();
    clSpriteAnime& movie2 = *m_console->m_movie2->getAnime();
    while (true) {
        if (clNet* const net = Net()) net->setJoinAttractEnd(true);
        // Counts the recording's own frame numbers from its first one, apart from the list index,
        // which may stand still. With first 1000 and last 1100, the hundredth pass reaches 1100
        // and is still shown; the next reaches 1101 and leaves.
        ++p.frameNumber;
        int const i = p.replayIndex;
        if (i >= n - 3 || !r.m_player_loaded || !r.m_camera_loaded || !r.m_rivals_loaded) return;
        if (!CopyReplayFrame(i)) return;
        if (nsAttractDemo::SecondMovieDue(p.frameNumber, p.lastFrame, clAppSystem::CurrentFrameRate())) {
            // Started once only, because the due test may hold again in later frames and would
            // restart the movie.
            if (!p.ending) m_console->PlayMovie2();
            p.ending = true;
        }
        // Leaves with the movie still playing; Ending picks it up where it is.
        if (p.ending && movie2.getFrame() > MOVIE2_REPLAY_END) return;
        if (p.lastFrame < p.frameNumber) return;
        // Runs after CopyReplayFrame, so the scene updates with this frame's cars and camera.
        m_scene->Update();
        m_credit->Update();
        m_console->Update();
        if (BattleWatch()) return;
        Yield();
    }
}

void clSeqAttractDemoThread::Ending() {
    stPimpl& p = *m_pimpl;
    p.phase = PHASE_ENDING;
    // Recruiting seen during the replay leaves at once, without waiting for the movie or the fade.
    if (ExitCheck(false)) return;
    clFader* const fader = nsAttractPage::ScreenFader();
    auto const startFade = [&] {
        // The latch is set even without a fader, where the fade wait below is skipped as well.
        if (fader != nullptr && !p.fadeStarted) fader->setFade(1.0f, 0.0f, p.fadeTime, false);
        p.fadeStarted = true;
    };
    // 2. The second movie to its closing frames, the music fading at the console's frame. A
    // replay that ended before its second movie started (data missing) fades at once: there is
    // no movie to wait for.
    clSpriteAnime& movie2 = *m_console->m_movie2->getAnime();
    int movieFrame = -1;  // the second movie's frame where its wait ended; -1 when it never ran
    if (p.ending) {
        while (!movie2.isBound()) {
            // The screen fade begins before the movie is over, so that its last frames run on
            // under the fade.
            if (movie2.getFrame() > MOVIE2_FADE_FRAME) break;
            // The music fades once, at the frame the console gives. If the wait is broken before
            // that frame, the stream is left to the destructor, which stops it.
            if (!p.musicFaded && movie2.getFrame() >= m_console->GetBGMFadeFrame()) {
                nsAudio::SNDStreamFadeOut(static_cast<int>(m_console->GetBGMFadeTime()));
                p.musicFaded = true;
            }
            m_credit->Update();
            if (BattleWatch()) break;
            m_console->Update();
            Yield();
        }
        movieFrame = movie2.getFrame();
    }
    startFade();
    // 3. The fade.
    while (fader != nullptr && fader->getFade() != fader->getTarget()) {
        m_credit->Update();
        if (BattleWatch()) break;
        m_console->Update();
        Yield();
    }
    // 4.
    Log(": ending after second-movie frame %d and a %.1f s fade", movieFrame, static_cast<double>(p.fadeTime));
    SetAttractStartPermit(true);
    clApplication::getInstance()->SetNextSeqId(p.battleSeen ? nsAttractPage::SEQ_ID_RECRUIT : SEQ_ID_NONE);
}

// The order matters: the scene is set up before the first frame is given up, the partners are met
// while nothing is drawn, and only then are the coin errors, the layer and the drawing switched
// over for the intro.
void clSeqAttractDemoThread::Run(void*) {
    stPimpl& p = *m_pimpl;
    p.phase = PHASE_START;
    clGame* const game = clGame::getInstance();
    if (clAtractGame* const attract = clAtractGame::getInstance()) attract->m_camera = false;
    if (game != nullptr) {
        game->m_scene = JOIN_STATE;
        game->m_background_merge = false;
    }
    if (clNet* const net = Net()) net->setJoinState(JOIN_STATE);
    m_scene->SetupFirst();
    Yield();
    // Keeps Draw from showing the scene while the cabinets wait for each other; it does not stop
    // the music countdown, which Draw handles first.
    p.startSync = true;
    SynchroniseStart();

    // 3. The recording once more: an invalid one ends the page here, without an id.
    p.valid = p.valid && m_recording->Validate(p.course);
    if (!p.valid) {
        p.startSync = false;
        p.phase = PHASE_DONE;
        return;
    }
    // 4.
    EnableCoinErrors(true);
    // Lowered while the demo plays. Ending raises it again, and so does an ExitCheck called with
    // true.
    SetAttractStartPermit(false);
    p.startSync = false;
    // Off for the time of the demo; the destructor turns it on again.
    SetSequenceLayer(false);
    if (cl2DAnimeBase* const credit = m_credit->getCredit()) credit->getAnime()->setPosition(-2.0f, 2.0f);
    if (clNet* const net = Net()) net->setJoinAttractTitle(true);
    if (clLineManager* const line = clLineManager::getInstance()) line->ResearchAll();

    if (Intro()) {
        ReplayLoop();
        Ending();
    }
    p.phase = PHASE_DONE;
}

// --- rival icons and the photo card -------------------------------------------------------------

void clSeqAttractDemoThread::SetRivalIconNearCar() {
    stPimpl& p = *m_pimpl;
    clGame const* const game = clGame::getInstance();
    if (game == nullptr || m_scene == nullptr) return;
    SInfoCarDisp own;
    // The block is empty until the first still frame has filled it, and without an own car there
    // is nothing to measure from.
    if (!game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(p.ownEntry), &own)) return;
    nsAttractDemo::stRivalView view;
    // In the body matrix, elements 12 to 14 hold the position and 8 to 10 the forward direction.
    view.own = clVector3f(own.mBody[12], own.mBody[13], own.mBody[14]);
    view.forward = clVector3f(own.mBody[8], own.mBody[9], own.mBody[10]);
    // During the intro the shown index is still 0, which matches the first records that PreUpdate
    // puts in the scene.
    std::size_t const at = static_cast<std::size_t>(p.shownIndex);
    for (int k = 0; k < ENTRIES; ++k) {
        std::size_t const rk = static_cast<std::size_t>(k);
        std::vector<SInfoCarDisp> const& disp = m_recording->m_rivals[rk].disp;
        // A rival whose run is too short for this frame counts as absent and is not considered for
        // an icon.
        view.present[rk] = m_recording->m_rival_present[rk] && at < disp.size();
        if (view.present[rk]) view.rival[rk] = clVector3f(disp[at].mBody[12], disp[at].mBody[13], disp[at].mBody[14]);
    }
    std::array<int, 2> const ahead = nsAttractDemo::NearestRivalsAhead(view, p.rivalOrder);
    for (std::size_t m = 0; m < 2; ++m) {
        int const r = ahead[m];
        // With no rival ahead, or one that cannot be placed on the screen, the icon keeps its last
        // position and its shown flag.
        if (r < 0 || !m_console->m_icons[m]) continue;
        float x = 0.0f;
        float y = 0.0f;
        if (!nsAttractDemo::IconPosition(view.rival[static_cast<std::size_t>(r)], m_scene->GetViewMatrix(),
                                         m_scene->GetProjectionMatrix(), SCREEN_W, SCREEN_H, p.iconOffset[m], &x, &y)) {
            continue;
        }
        // The offset is taken off again before storing, so that the choice of side in Intro rests
        // on the car's place and not on the icon's.
        p.iconX[m] = x - p.iconOffset[m];
        p.iconY[m] = y;
        m_console->m_icon_shown[m] = true;
        m_console->m_icons[m]->getAnime()->setPosition(x, y);
    }
}

void clSeqAttractDemoThread::DrawPlayerMarker() {
    stPimpl& p = *m_pimpl;
    clMatrixStack* const ms = clMatrixStack::getInstance();
    clRenderState* const rs = clRenderState::getInstance();
    clLineManager const* const line = clLineManager::getInstance();
    // The checks that can leave the method come before the first push, so each push below is
    // matched by its pop.
    if (ms == nullptr || rs == nullptr || line == nullptr || m_marker == nullptr) return;
    clLineManager::stPoint const* const point = line->GetPointData(p.ownEntry);
    if (point == nullptr) return;
    ms->PushAll();
    ms->LoadMatrix(MATRIX_VIEW, m_scene->GetViewMatrix());
    ms->LoadMatrix(MATRIX_PROJECTION, m_scene->GetProjectionMatrix());
    rs->Push();
    clShader::unbind();  // the cards go through the fixed pipeline
    // Reads the view back from the stack, so it must follow the LoadMatrix calls above.
    clMatrix44f const world =
        nsAttractDemo::MarkerWorld(ms->GetMatrix(MATRIX_VIEW), clVector3f(point->m_pos[0], point->m_pos[1], point->m_pos[2]));
    // The photo goes first and the frame after it, so that the frame's border lies over the photo.
    m_marker->Draw(clPlayerMarker::PHOTO_IMAGE, PlayerFotaviData[1], world);
    m_marker->Draw(clPlayerMarker::FRAME_IMAGE, PlayerFotaviData[0], world);
    rs->Pop();
    ms->PopAll();
}

// --- drawing ------------------------------------------------------------------------------------

void clSeqAttractDemoThread::Draw() {
    stPimpl& p = *m_pimpl;
    clAtractGame* const attract = clAtractGame::getInstance();
    clGame* const game = clGame::getInstance();
    // 1. The course's music, readied on the eleventh drawn frame.
    ++p.drawnFrames;
    if (p.musicPending) {
        --p.musicCountdown;
        if (p.musicCountdown < 0) {
            int background = attract != nullptr ? attract->m_state : 1;
            background = nsAttractDemo::Background(background);
            if (attract != nullptr) attract->m_state = background;
            int const tone = nsAttractDemo::MusicTone(background);
            // Readied to wait for its go signal, which Intro gives in the first movie.
            nsAudio::SNDStreamReady(tone, nsAudio::SND_READY_WAIT_GO);
            p.musicPending = false;
            Log(": music %d readied in drawn frame %d", tone, p.drawnFrames);
        }
    }
    // 2.
    if (p.startSync || (attract != nullptr && (attract->m_hold[0] || attract->m_hold[1]))) return;
    if (!p.valid || p.phase == PHASE_BUILT || p.phase == PHASE_START) return;
    // 3-4. The scene with its HUD; the overlay and the photo card unless the camera hides them.
    m_scene->SetDraw2D(game != nullptr && game->m_play_state.bFlag0 != 0 && !p.ending);
    // Only the scene follows the draw rate; the layers above it are drawn on each call that gets
    // this far.
    if (m_draw_rate.DrawsThisFrame()) m_scene->Draw();
    if (p.overlayHidden) {
        if (game != nullptr) game->m_attract_marker = true;
    } else {
        if (game != nullptr) game->m_attract_marker = false;
        m_console->Draw();
        DrawPlayerMarker();
    }
    // 5-9.
    m_console->m_movie2->Draw();
    m_credit->Draw();
    if (game == nullptr || game->m_link_group_agreed) {
        p.networkCount = 0;
    } else if (++p.networkCount > NET_NOTICE_FRAMES) {
        m_notice->NetDraw();
    }
    if (nsAttractPage::CameraStopped()) m_notice->Draw();
    nsAttractPage::DrawOverlay();
}

// --- for tests and benchmarks -----------------------------------------------------------------

clSeqAttractDemoThread::enPhase clSeqAttractDemoThread::GetPhase() const { return m_pimpl->phase; }
bool clSeqAttractDemoThread::IsRecordingValid() const { return m_pimpl->valid; }
int clSeqAttractDemoThread::GetOwnEntry() const { return m_pimpl->ownEntry; }
int clSeqAttractDemoThread::GetCarNumber() const { return m_pimpl->carNumber; }
int clSeqAttractDemoThread::GetShownIndex() const { return m_pimpl->shownIndex; }
int clSeqAttractDemoThread::GetFrameNumber() const { return m_pimpl->frameNumber; }
float clSeqAttractDemoThread::GetFadeTime() const { return m_pimpl->fadeTime; }
bool clSeqAttractDemoThread::IsOverlayHidden() const { return m_pimpl->overlayHidden; }
bool clSeqAttractDemoThread::IsEnding() const { return m_pimpl->ending; }
std::array<float, 2> clSeqAttractDemoThread::GetIconX() const { return m_pimpl->iconX; }
std::array<float, 2> clSeqAttractDemoThread::GetIconY() const { return m_pimpl->iconY; }
std::array<float, 2> clSeqAttractDemoThread::GetIconOffset() const { return m_pimpl->iconOffset; }
stGamePlayer const& clSeqAttractDemoThread::GetEntry(int entry) const {
    // An index outside the list gives the nearest valid entry instead of reading past the end.
    return m_pimpl->entries[static_cast<std::size_t>(std::clamp(entry, 0, ENTRIES - 1))];
}

// Adds up the memory reserved by the recording's lists, a measure of what the page keeps loaded
// and not of how many records are in use.
std::size_t clSeqAttractDemoThread::RecordingBytes() const {
    clAttractDemoRecording const& r = *m_recording;
    std::size_t bytes = ListBytes(r.m_player.disp) + ListBytes(r.m_player.effect) + ListBytes(r.m_player.hit);
    for (stRunData const& run : r.m_rivals) bytes += ListBytes(run.disp) + ListBytes(run.effect) + ListBytes(run.hit);
    bytes += ListBytes(r.m_hud.state) + ListBytes(r.m_hud.play) + ListBytes(r.m_hud.meter) + ListBytes(r.m_hud.sign) +
             ListBytes(r.m_hud.rival);
    for (auto const& wheel : r.m_wheels) bytes += ListBytes(wheel);
    // The hidden flags are counted as one bit each, hence the division by 8.
    bytes += ListBytes(r.m_camera) + r.m_overlay_hidden.capacity() / 8;
    return bytes;
}

// One replay step and the icon placement, without scene update, drawing or Yield, so it can be
// timed outside the fiber.
bool clSeqAttractDemoThread::ReplayStepForBench(int i) {
    if (!CopyReplayFrame(i)) return false;
    SetRivalIconNearCar();
    return true;
}

int SeqAttractDemo() {
    return RunFlowSequence<clSeqAttractDemoThread>("attract demo");
}
