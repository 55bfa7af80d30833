/*
 * Holds the race itself for the single and the battle kind, with m_kind choosing where the two
 * differ. The constructor sets up everything from the scene to the engine and creates the
 * after-race screens suspended. RunRaceLoop then calls Frame until the race is left, and
 * m_game_over_time tells the running race from its ending. Afterwards come ReleaseLayers and
 * EndEngine, then RunAfterRaceScreens; if the sequence is killed earlier, the destructor ends the
 * engine. EndEngine destroys the lamps that Frame updates, so no Frame may follow it.
 */
#include "seq/clSeqRaceThreadBase.h"

#include "seq/clRaceFrameTimes.h"

#include "Zevi/vxCSeq.h"
#include "Zevi/vxEPlayState.h"
#include "audio/SNDInterface.h"
#include "audio/clAudioEnvSound.h"
#include "break_object/clObjectSoundManager.h"
#include "common/MathUtil.h"
#include "common/Rand.h"
#include "common/SeqCache.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "common/clGroundColl.h"
#include "common/clImageResourceManager.h"
#include "common/clMenuParamSheet.h"
#include "common/clSpriteAnime.h"
#include "effects/clCarResourceManager.h"
#include "effects/clEffectManager.h"
#include "effects/clShadowManager.h"
#include "game/clAutoPilotInput.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "game/clGameInput.h"
#include "game/clPreload.h"
#include "network/clNet.h"
#include "seq/SeqFlowRaceSteps.h"
#include "seq/clProductCamera.h"
#include "seq/clSeqDressUpPartsThread.h"
#include "seq/clSeqNitroInfoToPinRegisterThread.h"
#include "seq/clSeqUseFotaviLicense.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/clRaceReadyCamera.h"
#include "seq/util/clRaceScene.h"
#include "seq/util/clRaceSceneResourceManager.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"
#include "system/clScopedFrameControl.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

constexpr int SHUTTER_START = 120;
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float DEG_TO_RAD = 3.14159265f / 180.0f;
constexpr float FINISH_NEAR = 1.0f;

// Null without a graphics instance, so callers test the result before using it.
clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

void SetFade(float from, float to, float seconds) {
    if (clFader* const fader = Fader()) fader->setFade(from, to, seconds, true);
}

// Keeps the play's own join state and the link's copy the same; without a link only the play's is
// set.
void PublishJoinState(int state) {
    clGame::getInstance()->m_scene = state;
    if (clNet* const net = clNet::getInstance()) net->setJoinState(state);
}

// A camera record with an identity view, the given field of view (radians) and distance, and
// everything else 0.
SInfoCarCamera CameraRecord(float fov, float distance) {
    SInfoCarCamera camera;
    // Elements 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
    for (int i = 0; i < 16; ++i) camera.mView[i] = i % 5 == 0 ? 1.0f : 0.0f;
    camera.fFov = fov;
    camera.fDistance = distance;
    return camera;
}

clMatrix44f ToMatrix(float const (&m)[16]) {
    clMatrix44f out;
    std::copy(std::begin(m), std::end(m), out.m.begin());
    return out;
}

// A point of the car's frame in the world, the car's matrix taken column-major as OpenGL does.
clVector3f Transform(clMatrix44f const& m, float const* p) {
    return clVector3f(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                      m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
}

// Goes through the whole image list once for each number in IMAGE_GROUPS and frees the images
// whose scene matches it.
void ReleaseImageGroups() {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images == nullptr) return;
    for (int const group : clSeqRaceThreadBase::IMAGE_GROUPS) {
        for (int id = images->getFileCount() - 1; id >= 0; --id) {
            if (static_cast<int>(images->getScene(id)) == group) images->free(id, false);
        }
    }
}

// Goes on after a match, so that a fiber entered in more than one slot is removed from all of
// them.
void RemoveFromDraw(clFiber* fiber) {
    clApplication* const application = clApplication::getInstance();
    if (application == nullptr) return;
    for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        if (application->m_fibers.DrawEntry(i) == fiber) application->m_fibers.ClearDrawEntry(i);
    }
}

// The camera counts as usable with CAMERA POWER on AUTO and no camera error, or on MANUAL with
// its switch on.
bool CameraUsable() {
    clTestMode const* const testMode = clTestMode::getInstance();
    bool const automatic = testMode == nullptr || testMode->m_camera_flag;
    // testMode cannot be null here, because a null one has already counted as AUTO.
    if (!automatic) return testMode->m_camera_manual_flag;
    clCameraDeviceManager const* const camera = clCameraDeviceManager::getInstance();
    return camera == nullptr || !camera->IsError();
}

}  // namespace

// Turns a record count at 60 to the second into frames at the given rate, less 2: 600 records give
// 598 at rate 60 and 298 at rate 30. The product is formed in long long, so that a large count
// times the rate does not overflow an int.
int clSeqRaceThreadBase::PathLength(int count, int rate) {
    if (count < 1) return 0;
    return static_cast<int>(static_cast<long long>(count) * rate / 60) - 2;
}

// The steps depend on each other: BuildCars needs the scene, and StartEngine reads the types of
// the cars that BuildCars made. The play is marked as running only after the engine has started.
clSeqRaceThreadBase::clSeqRaceThreadBase(enKind kind) : m_kind(kind) {
    // The battle's camera record has its defaults before the scene is built.
    m_camera = kind == enKind::BATTLE ? CameraRecord(0.8f, 5.0f) : CameraRecord(0.0f, 0.0f);
    m_input = std::make_unique<clGameInput>();
    m_product_camera = std::make_unique<clProductCamera>();

    m_lamp = std::make_unique<clLampPack>();
    m_lamp->SetType(clLampPack::TYPE_GAME_RACE);
    m_lamp->m_nitro_off = true;
    m_lamp->m_view_off = true;

    clGame& game = *clGame::getInstance();
    clRaceScene::stConstructParam param;
    param.m_kind = 4;
    param.m_course = game.m_course;
    param.m_console = true;
    param.m_post_effect = true;
    param.m_shadow = true;
    param.m_test_car = false;
    param.m_attract = false;
    m_scene = std::make_unique<clRaceScene>(param);
    m_ready_camera = std::make_unique<clRaceReadyCamera>();

    CreateAfterRaceScreens();
    PrepareShutter();
    ChooseFinishPath();
    BuildCars();
    StartEngine();

    // For a single race this replaces the zero field of view and distance from above; both kinds
    // now start from the same record.
    m_camera = CameraRecord(0.8f, 5.0f);
    game.m_race_running = true;
    game.m_finish = false;
    game.m_time_up = false;

    ReadFinishSound();
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) {
        env->SetStage(static_cast<enGameCourseId>(game.m_course));
    }
    clPreload::Race();
    m_scene->DrawFirst();
}

// Screens that are still held are killed first, since these are plain pointers that no member
// releases. The shutter's sprite is freed while m_shutter still exists, and the scene goes last.
clSeqRaceThreadBase::~clSeqRaceThreadBase() {
    for (clFiber* const child : {m_nitro_info, m_dress_up, m_photo_consent}) {
        if (child != nullptr) child->Kill();
    }
    ReleaseImageGroups();
    if (m_shutter) m_shutter->freeSprite();
    // EndEngine sets this flag, so after a normal end the engine is not ended a second time.
    if (!m_end_done) {
        // Killed before the race ended (the frame loop's error path): the engine still ends, and
        // the shadows and ground layers go too, so that the next race starts on a clean slate.
        ReleaseLayers();
        EndEngine();
    }
    m_shutter.reset();
    m_product_camera.reset();
    m_pilot.reset();
    m_input.reset();
    m_ready_camera.reset();
    m_scene.reset();
}

// A player with a PIN gets the dress-up screen, one without gets the nitro information; the photo
// consent is made for both. The screens are suspended at once and wait for RunAfterRaceScreens.
void clSeqRaceThreadBase::CreateAfterRaceScreens() {
    clGame const& game = *clGame::getInstance();
    if (game.m_use_pin) {
        m_dress_up = CreateDressUpParts();
    } else {
        m_nitro_info = CreateNitroInfoToPinRegister();
    }
    m_photo_consent = CreateUseFotaviLicense();
    for (clFiber* const child : {m_nitro_info, m_dress_up, m_photo_consent}) {
        if (child != nullptr) child->Suspend();
    }
}

// m_shutter owns the animation either way, whether it came prepared from the resource manager or
// is built here. Only the one built here is also given SHUTTER_ANIME.
void clSeqRaceThreadBase::PrepareShutter() {
    clRaceSceneResourceManager* const resources = clRaceSceneResourceManager::getInstance();
    // The battle always builds a shutter of its own.
    clSpriteAnime* const prepared =
        resources != nullptr && m_kind == enKind::SINGLE ? resources->GetShutterAnime(true) : nullptr;
    if (prepared != nullptr) {
        m_shutter.reset(prepared);
        m_shutter->setAnime(ANM_VANISH, SHUTTER_START, 0, 1);
    } else {
        m_shutter = std::make_unique<clSpriteAnime>(nullptr);
        m_shutter->setAnime(SHUTTER_ANIME, ANM_VANISH, SHUTTER_START, 0, 1);
    }
    m_shutter->loadSprite();
}

// Picks the finish camera's path at random. Length and fade frame are counted in frames of the
// current rate, so they have to be worked out again if the path or the rate changes.
void clSeqRaceThreadBase::ChooseFinishPath() {
    m_product_camera->Init(FINISH_CAMERA_FILE[Rand::Get(0, 3)]);
    int const rate = clAppSystem::CurrentFrameRate();
    m_length = PathLength(m_product_camera->GetFileCount(), rate);
    m_fade_frame = FadeFrame(m_length, rate);
}

// A car display that the resource manager already holds is handed to the scene; without one the
// scene creates the car from the parameters alone.
void clSeqRaceThreadBase::BuildCars() {
    clGame& game = *clGame::getInstance();
    clCarResourceManager const* const cars = clCarResourceManager::getInstance();
    int const own = game.OwnEntry();
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) == enGamePlayer_None) continue;
        clCarConstructParam const param = nsSeqFlowRace::CarParamOf(game, entry);
        clCarDisp2* const display = cars != nullptr ? cars->GetCarDisp(static_cast<enGameEntry>(entry)) : nullptr;
        if (display != nullptr) {
            m_scene->CreateCar(entry, display, param, entry == own);
        } else {
            m_scene->CreateCar(entry, param, entry == own);
        }
    }
}

// Works on a local copy of game.m_config. The scene's measured car types replace those of the
// copy, except for the car id, which is kept. Where the scene has no type for an entry, the
// configured one stays as it was.
void clSeqRaceThreadBase::StartEngine() {
    clGame& game = *clGame::getInstance();
    SConfigPlay config = game.m_config;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (config.Friend.bPresent[pcb] == 0) continue;
        SConfigCarType measured;
        if (!m_scene->GetSConfigCarType(static_cast<enGameEntry>(pcb), &measured)) continue;
        measured.eCarId = config.Friend.CarType[pcb].eCarId;
        config.Friend.CarType[pcb] = measured;
        if (pcb == game.OwnEntry()) {
            // At this point the record carries the friend's car id, so it takes MyCar's own id
            // before it is stored there.
            measured.eCarId = config.MyCar.CarType.eCarId;
            config.MyCar.CarType = measured;
        }
    }
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
        SConfigCarType measured;
        // The targets' entries follow directly after the PCB_COUNT friends, so slot 0 is entry
        // PCB_COUNT.
        if (!m_scene->GetSConfigCarType(static_cast<enGameEntry>(clGame::PCB_COUNT + slot), &measured)) continue;
        measured.eCarId = config.Target.CarType[slot].eCarId;
        config.Target.CarType[slot] = measured;
    }
    game.CSeqInit(config);
    float const pace = clAutoPilotInput::PaceFromEnvironment();
    // Tested after CSeqInit, so that the pilot is set to this race's machine. The pilot must be
    // stored before the message is printed, because UnpacedRace looks at m_pilot.
    if (pace > 0.0f && vx::CSeq::pMachine != nullptr) {
        m_pilot = std::make_unique<clAutoPilotInput>(pace);
        m_pilot->SetFirst(*vx::CSeq::pMachine);
        std::printf("[RACE] the auto-pilot drives at pace %.2f%s\n", static_cast<double>(pace),
                    UnpacedRace() ? ", unpaced" : "");
        std::fflush(stdout);
    }
}

// Takes volume, pitch and lead from three neighbouring cells, beginning at column se_volume of row
// Race. If the row or the column is missing, the members keep the values they had.
void clSeqRaceThreadBase::ReadFinishSound() {
    clMenuParamSheet const sheet(PARAM_SHEET, "<<param_data>>", "<<end_param_data>>");
    int const row = sheet.row("Race");
    int const column = sheet.column("se_volume");
    if (row >= 0 && column >= 0) {
        m_se_volume = sheet.cellFloat(column, row);
        m_se_pitch = sheet.cellInt(column + 1, row);
        m_se_lead = static_cast<int>(static_cast<float>(sheet.cellInt(column + 2, row)) * clAppSystem::CurrentFramePer());
    }
    // Applied whether or not the sheet had the row, so that RunGameOverTimer can count on a lead
    // between 0 and SE_LEAD_MAX.
    m_se_lead = std::clamp(m_se_lead, 0, SE_LEAD_MAX);
}

void clSeqRaceThreadBase::RunRaceLoop() {
    // Lives until the function returns, so the chosen pacing also covers the fade after a time-up.
    clScopedFrameControl const pacing(UnpacedRace());
    clRaceFrameTimes times;
    while (!Frame()) {
        Yield();
        times.Mark();
    }
    std::printf("%s\n", times.Format().c_str());
    std::fflush(stdout);
    if (m_kind == enKind::BATTLE) PublishJoinState(JOIN_RACE_END);
    if (clGame::getInstance()->m_time_up) {
        BeginTimeUpFade();
        // Holds the sequence until the fade has reached its target and keeps the lamps going
        // meanwhile. Without a fader the loop is skipped, as there is nothing to wait for.
        for (clFader const* const fader = Fader(); fader != nullptr && fader->getFade() != fader->getTarget();) {
            m_lamp->Update();
            Yield();
        }
    }
}

// Only a single race driven by the auto-pilot can run without pacing, and only when the
// environment asks for it; a battle stays paced.
bool clSeqRaceThreadBase::UnpacedRace() const {
    return m_pilot != nullptr && m_kind == enKind::SINGLE && clAutoPilotInput::UnpacedRacesFromEnvironment();
}

int clSeqRaceThreadBase::PlayState() { return clGame::getInstance()->m_play_state.eState; }

// The auto-pilot steers only while the engine has a machine and no script is set; otherwise the
// input updates itself.
void clSeqRaceThreadBase::ReadInput() {
    if (m_pilot && vx::CSeq::pMachine != nullptr && clGame::sm_engine_script == nullptr) {
        *m_input = m_pilot->Take(*vx::CSeq::pMachine);
    } else {
        m_input->update();
    }
}

// Runs one frame and returns true when the loop is to be left. The input goes into the engine
// first, and the records that the engine leaves then feed the start check, the cars, the blur, the
// end check and the camera. The scene is updated after all of these, so it works with this frame's
// values.
bool clSeqRaceThreadBase::Frame() {
    clGame& game = *clGame::getInstance();
    ReadInput();
    game.CSeqExec(*m_input);
    game.UpdateInfo();
    game.m_car_param.GetSInfoCarCamera(&m_camera);
    int state = game.m_play_state.eState;
    if (m_previous_state == vx::EPlayState_CountDown && state == vx::EPlayState_Run) {
        nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(ONESHOT_COUNT_DOWN));
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(ONESHOT_START));
        m_scene->StartRace();
        // Read again, so that m_previous_state and the rest of the frame use the state as it
        // stands after StartRace.
        state = game.m_play_state.eState;
        std::printf("%s\n", START_LINE);
        std::fflush(stdout);
    }
    m_previous_state = state;
    // The flag limits StartReady to one call, as the count-down may stay under the limit for many
    // frames.
    if (!m_ready_started && game.m_info_play.fCountDown <= READY_TIME) {
        m_ready_started = true;
        m_scene->StartReady();
    }
    TakeCarRecords();
    if (clEffectManager* const effects = clEffectManager::getInstance()) {
        effects->SetBlurParameter(m_camera.fNitroBlur[0], m_camera.fNitroBlur[1]);
    }
    // The detection and the timer never run in the same frame: the timer starts on the frame
    // after the finish or the time-up.
    if (m_game_over_time <= 0.0f) {
        DetectEnd(state);
    } else if (RunGameOverTimer(state)) {
        // Saved on the leaving frame for PrintRaceLine, which names this state in the race line.
        // Camera, scene, shutter and lamps are not updated on this frame.
        m_last_state = state;
        return true;
    }
    UpdateCamera(state);
    m_scene->Update();
    m_shutter->update();
    m_lamp->Update();
    return false;
}

// A car without a display record is marked as not visible, while a missing effect record is
// replaced by a default one.
void clSeqRaceThreadBase::TakeCarRecords() {
    clGame const& game = *clGame::getInstance();
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) == enGamePlayer_None) continue;
        SInfoCarDisp disp;
        SInfoCarEffect effect;
        if (!game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp)) disp.bVisible = 0;
        if (!game.m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(entry), &effect)) effect = SInfoCarEffect();
        m_scene->SetCarParam(entry, disp, effect);
    }
}

// Frame calls this only while m_game_over_time is not above 0. Setting that time here is what
// switches Frame over to RunGameOverTimer, so an end is handled once.
void clSeqRaceThreadBase::DetectEnd(int state) {
    clGame& game = *clGame::getInstance();
    if (state == vx::EPlayState_TimeUp) {
        if (game.UpdateResult()) m_result_shown = true;
        m_game_over_time = GAME_OVER_TIME;
        m_scene->SetTimeUp();
        game.m_time_up = true;
    } else if (state == vx::EPlayState_GoalWait || state == vx::EPlayState_Goal) {
        nsAudio::SNDStreamFade(500, 0.85f);
        m_scene->SetFinish(vx::EPlayState_Goal);
        // If the result is not ready yet, m_result_shown stays as it is and RunGameOverTimer asks
        // again on the following frames.
        if (game.UpdateResult()) {
            m_scene->SetFinishRanking(vx::EPlayState_Goal);
            m_result_shown = true;
        }
        // Set for a goal but not for a time-up, so after a time-up UpdateCamera goes on showing
        // the engine's view.
        m_finished = true;
        m_game_over_time = GAME_OVER_TIME;
        game.m_finish = true;
    }
    // The partners see at once that this cabinet's race is over.
    if (m_kind == enKind::BATTLE && m_game_over_time > 0.0f) PublishJoinState(JOIN_RACE_END);
}

// True when the loop is left this frame.
bool clSeqRaceThreadBase::RunGameOverTimer(int state) {
    // The loop can end in two ways: the finish camera passes the usable end of its path, or the
    // timer runs out, which first needs a time-up to release the hold.
    clGame& game = *clGame::getInstance();
    if (!m_result_shown && game.UpdateResult()) {
        m_scene->SetFinishRanking(vx::EPlayState_Goal);
        m_result_shown = true;
    }
    int const end = UsableEnd(m_length, clAppSystem::CurrentFrameRate());
    // A battle makes the end and finish-sound checks whatever the state; a single race in Goal only.
    if (state == vx::EPlayState_Goal || m_kind == enKind::BATTLE) {
        if (m_camera_frame > end) return true;
        // With an end of 500 and a lead of 30, the sound plays on the first check that finds the
        // camera at frame 471 or later. It is left out for a player with a PIN.
        if (m_camera_frame > end - m_se_lead && !game.m_use_pin && !m_se_played) {
            m_se_played = true;
            nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(ONESHOT_FINISH), m_se_volume, m_se_pitch);
        }
    }
    // The frame that releases the hold takes nothing off the timer; the countdown begins on the
    // next one.
    if (m_hold) {
        if (state == vx::EPlayState_TimeUp) m_hold = false;
        return false;
    }
    m_game_over_time -= GAME_OVER_STEP;
    return m_game_over_time <= 0.0f;
}

// After the finish, a single race passes no new view to the scene during GoalWait, while a battle
// already flies the finish camera then.
void clSeqRaceThreadBase::UpdateCamera(int state) {
    if (state == vx::EPlayState_CountDown) {
        // Repeated on each count-down frame; it brings the picture up from black in 0.01 s.
        SetFade(0.0f, 1.0f, 0.01f);
        // Called before the view is handed to the scene below, so a change made through this
        // address shows in the same frame.
        m_ready_camera->Update(&m_camera.mView[14]);
    }
    if (state == vx::EPlayState_CountDown || !m_finished) {
        m_scene->SetCameraParam(m_camera.fFov * RAD_TO_DEG, clRaceScene::VIEW_FAR, m_camera.fDistance);
        m_scene->SetViewMatrix(ToMatrix(m_camera.mView));
    } else if (state == vx::EPlayState_Goal || (m_kind == enKind::BATTLE && state == vx::EPlayState_GoalWait)) {
        FinishCameraFrame();
    }
}

// Places the camera by the path's record in the own car's frame, so that it moves along with the
// car, and then steps to the next frame. RunGameOverTimer compares that counter with the path's
// end.
void clSeqRaceThreadBase::FinishCameraFrame() {
    // A single race starts the fade on the first frame at or past the fade frame, a battle on
    // exactly that frame. m_fade_started_at keeps it from starting again.
    bool const fadeDue = m_kind == enKind::BATTLE ? m_camera_frame == m_fade_frame : m_camera_frame >= m_fade_frame;
    if (m_fade_started_at < 0 && fadeDue) {
        m_fade_started_at = m_camera_frame;
        SetFade(1.0f, 0.0f, 0.5f);
    }
    clGame const& game = *clGame::getInstance();
    SInfoCarDisp own;
    game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(game.OwnEntry()), &own);
    // An empty path has no record to show: the camera stays on the car from the car's frame origin.
    int const held = m_product_camera->GetCount();
    // Past the end of the path the last record is held: with 600 records, frame 700 still uses
    // record 599.
    clProductCamera::stCamData const record = m_product_camera->GetKey(std::min(m_camera_frame, held - 1));
    clVector3f const eye = Transform(own.mBody, record.eye);
    clVector3f const target = Transform(own.mBody, record.target);
    float const a = record.roll * DEG_TO_RAD;
    m_look_at = clMatrix44f::Identity();
    CreateLookAtMatrix(&m_look_at, eye.x, eye.y, eye.z, target.x, target.y, target.z, std::sin(a), std::cos(a),
                       std::sin(a));
    m_scene->SetCameraParam(m_camera.fFov * RAD_TO_DEG, clRaceScene::VIEW_FAR, FINISH_NEAR);
    m_scene->SetViewMatrix(m_look_at);
    std::copy(m_look_at.m.begin(), m_look_at.m.end(), std::begin(m_camera.mView));
    ++m_camera_frame;
}

void clSeqRaceThreadBase::BeginTimeUpFade() {
    clObjectSoundManager::Stop(static_cast<nsAudio::emOneshotType>(ONESHOT_HYDRANT));
    // RunRaceLoop waits for this fade of one second before it returns.
    SetFade(1.0f, 0.0f, 1.0f);
}

// Asks the play for the result again instead of relying on m_result_shown. A stored rank of 0 is
// printed as rank 1. The grid order is joined on as a string, so it does not have to fit into the
// 160 characters.
std::string clSeqRaceThreadBase::FormatRaceLine(int state) {
    clGame& game = *clGame::getInstance();
    char line[160];
    if (game.UpdateResult()) {
        std::snprintf(line, sizeof line, "[RACE] end %s, rank %d, goal time %.3f s, ", vx::StateName(state),
                      game.m_play_result.nRank + 1, static_cast<double>(game.m_play_result.fGoalTime));
    } else {
        std::snprintf(line, sizeof line, "[RACE] end %s, no result, ", vx::StateName(state));
    }
    return line + FormatRaceGridOrder(RaceGridOrder());
}

// Shadows and ground are held outside this object, so they are released explicitly and do not
// depend on the scene's destruction.
void clSeqRaceThreadBase::ReleaseLayers() {
    if (clShadowManager* const shadows = clShadowManager::getInstance()) shadows->ReleaseShadowAll();
    clGroundColl::setGround(nullptr, nullptr);
}

// Ends the engine once the loop is over. The time-up fade must be finished by then, since it still
// updates the lamps destroyed here. A battle has published its join state in DetectEnd and
// RunRaceLoop, so only the single race does it here.
void clSeqRaceThreadBase::EndEngine() {
    clGame& game = *clGame::getInstance();
    game.m_race_running = false;
    bool const single = m_kind == enKind::SINGLE;
    if (single) {
        PublishJoinState(JOIN_RACE_END);
        nsAudio::SNDStreamStop();
    }
    game.CSeqEnd();
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) env->Reset();
    m_lamp.reset();
    if (clNet* const net = clNet::getInstance()) net->setSingle(!single);
    m_end_done = true;
}

// Needs the state that Frame saved on leaving, so it belongs after the race loop.
void clSeqRaceThreadBase::PrintRaceLine() {
    m_race_line = FormatRaceLine(m_last_state);
    std::printf("%s\n", m_race_line.c_str());
    std::fflush(stdout);
}

void clSeqRaceThreadBase::RemoveFromDrawList() { RemoveFromDraw(this); }

// The consent screen runs when the camera device is switched off in the configuration or is
// usable. With an unusable camera it still runs for a PIN player whose data already holds a made
// photo. A missing configuration counts as using the camera.
bool clSeqRaceThreadBase::PhotoConsentRuns() {
    clConfig const* const config = clConfig::getInstance();
    bool const useCamera = config == nullptr || config->USE_CAMERA_DEVICE;
    if (!useCamera || CameraUsable()) return true;
    clGame& game = *clGame::getInstance();
    if (game.m_use_pin && game.CheckPinPlayerData() && game.GetPinPlayerData().m_photo.m_make != 0) return true;
    // Cleared because the screen that would ask is skipped, so a consent from before does not
    // remain.
    game.m_photo_consent = false;
    return false;
}

// Runs the prepared screens one after the other, with frameStep as the wait between frames; the
// single race passes its own Yield.
void clSeqRaceThreadBase::RunAfterRaceScreens(std::function<void()> const& frameStep) {
    auto const wait = [&frameStep] { frameStep(); };
    RunChildScreen(m_nitro_info, wait);
    RunChildScreen(m_dress_up, wait);
    if (PhotoConsentRuns()) {
        RunChildScreen(m_photo_consent, wait);
    } else if (m_photo_consent != nullptr) {
        m_photo_consent->Kill();
        // Cleared so that the destructor does not kill the same fiber again.
        m_photo_consent = nullptr;
    }
}

// m_draw_rate may leave out the scene on some frames, but the shutter is drawn on each call.
void clSeqRaceThreadBase::DrawRace() {
    clGame const& game = *clGame::getInstance();
    m_scene->SetDraw2D(game.m_play_state.bFlag0 != 0);
    if (m_draw_rate.DrawsThisFrame()) m_scene->Draw();
    m_shutter->draw();
}
