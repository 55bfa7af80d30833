/*
 * Runs one race of the free run as a fiber, either alone or as the base of the battle race, which
 * passes `battle` as true. The constructor builds the scene, the cars and the race engine. Start
 * prepares the first frame, and each Frame then steps the engine, copies its records into the
 * scene and looks for the end of the race. A goal or time-up arms m_end_timer, and later frames
 * leave by that timer or by the finish camera. clGame holds the state shared with the engine,
 * which the destructor ends.
 */
#include "seq/clSeqRaceRunSingleThread.h"

#include "seq/clRaceFrameTimes.h"

#include "Zevi/vxCSeq.h"
#include "audio/SNDInterface.h"
#include "audio/clAudioEnvSound.h"
#include "audio/clAudioManage.h"
#include "common/MathUtil.h"
#include "common/Rand.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "system/clPerformanceMonitor.h"
#include "effects/clCarDispInterface.h"
#include "effects/clEffectManager.h"
#include "game/clAutoPilotInput.h"
#include "game/clCarConstructParam.h"
#include "game/clCarManager.h"
#include "game/clCarObject.h"
#include "game/clGame.h"
#include "game/clGameInput.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "game/clAtractGame.h"
#include "seq/boot/BootRunRecords.h"
#include "seq/clProductCamera.h"
#include "seq/util/clRaceReadyCamera.h"
#include "seq/util/clRaceScene.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clConsole.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr int FIRST_OPPONENT_ENTRY = 4;
constexpr int EMPTY_TARGET = 4;  // a target slot's owner that marks it empty
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int JOIN_STATE_END = 22;  // the battle race's goal or time-up, told to the members

clConfig const* Config() { return clConfig::getInstance(); }

// Takes a point through a column-major matrix whose elements 12 to 14 are the translation. With
// identity axes and a translation of (10, 0, 0), the point (1, 2, 3) becomes (11, 2, 3).
clVector3f Transform(clMatrix44f const& m, float const* p) {
    return clVector3f(m[12] + p[0] * m[0] + p[1] * m[4] + p[2] * m[8], m[13] + p[0] * m[1] + p[1] * m[5] + p[2] * m[9],
                      m[14] + p[0] * m[2] + p[1] * m[6] + p[2] * m[10]);
}

// The state goes to clGame even without a link; the copy for the other members is set only when a
// clNet exists.
void PublishJoinState(int state) {
    clGame::getInstance()->m_scene = state;
    if (clNet* const net = clNet::getInstance()) net->setJoinState(state);
}

// Applies the matrix without its translation, because v is a direction: with the translation
// added, the up vector would depend on where the car stands.
clVector3f Rotate(clMatrix44f const& m, clVector3f const& v) {
    return clVector3f(v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                      v.x * m[2] + v.y * m[6] + v.z * m[10]);
}

}  // namespace

clSeqRaceRunSingleThread::clSeqRaceRunSingleThread() : clSeqRaceRunSingleThread(false) {}

// The scene must exist before BuildCars fills it, and the cars before StartEngine asks the scene
// for their types. A battle leaves the join state and the opponents alone here; its own class
// publishes the states from StartWait on.
clSeqRaceRunSingleThread::clSeqRaceRunSingleThread(bool battle) : m_battle(battle) {
    m_input = std::make_unique<clGameInput>();
    m_camera = SInfoCarCamera();
    clGame& game = *clGame::getInstance();
    if (!m_battle) {
        game.m_scene = JOIN_STATE;
        if (clNet* const net = clNet::getInstance()) net->setJoinState(JOIN_STATE);
        ChooseOpponents();
    }
    // Comes after ChooseOpponents and before StartEngine, which works on a copy of game.m_config.
    game.SetSConfigPlay(true);

    clRaceScene::stConstructParam param;
    param.m_kind = 4;
    param.m_course = game.m_course;
    m_scene = std::make_unique<clRaceScene>(param);
    m_ready_camera = std::make_unique<clRaceReadyCamera>();

    m_finish_camera = std::make_unique<clProductCamera>();
    m_finish_camera->Init(FINISH_CAMERA_FILE[Rand::Get(0, 3)]);
    int const count = m_finish_camera->GetFileCount();
    int const rate = clAppSystem::CurrentFrameRate();
    // The path's records count 60 to the second and are converted to the running frame rate, less
    // 2 frames: 600 records give 598 at rate 60 and 298 at rate 30. An empty path gives 0.
    m_last_frame = count > 0 ? static_cast<int>(static_cast<float>(count) / 60.0f * static_cast<float>(rate)) - 2 : 0;
    // Integer division drops the part second, then two whole seconds come off: a last frame of 598
    // at rate 60 gives 9, then 7, then frame 420. An empty path gives -120 at that rate, which the
    // frame counter, starting at 0, does not meet.
    m_fade_frame = (m_last_frame / rate - 2) * rate;

    BuildCars();
    StartEngine();

    // clGame outlives the race, so a finish or time-up left by an earlier one has to be cleared
    // before the first frame.
    game.m_race_running = true;
    game.m_finish = false;
    game.m_time_up = false;
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) {
        env->SetStage(static_cast<enGameCourseId>(game.m_course));
    }
    if (!m_battle) {
        if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractFaceLoad();
        clConfig const* const config = Config();
        if (config != nullptr && config->USE_PERFORMANCE_BAR) m_bar.SetDrawFlag(true, true);
    }
    m_scene->DrawFirst();
}

// Runs whichever way the race ended, also after a quit request. The engine is ended while the
// scene still exists, and the scene is released last, after the cameras, the pilot and the input.
clSeqRaceRunSingleThread::~clSeqRaceRunSingleThread() {
    if (clGame* const game = clGame::getInstance()) {
        game->m_race_running = false;
        // HandleEnd has published this already after a goal or time-up, but a race left through
        // the quit request gets here without having told the members.
        if (m_battle) PublishJoinState(JOIN_STATE_END);
        nsAudio::SNDStreamStop();
        game->CSeqEnd();
    }
    if (nsAudio::clAudioEnvSound* const env = nsAudio::clAudioEnvSound::getInstance()) env->Reset();
    if (m_battle) {
        if (clNet* const net = clNet::getInstance()) {
            net->setPlay(false);
            net->setSingle(false);
        }
    }
    m_finish_camera.reset();
    m_pilot.reset();
    m_input.reset();
    m_ready_camera.reset();
    m_scene.reset();
}

void clSeqRaceRunSingleThread::ChooseOpponents() const {
    if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractSingle();
}

// Creates a car in the scene for the occupied entries. Opponents are left out when a race outside
// the battle runs without them; the battle ignores that switch.
void clSeqRaceRunSingleThread::BuildCars() {
    clGame& game = *clGame::getInstance();
    clConfig const* const config = Config();
    bool const allCars = config != nullptr && config->ALL_CAR_SELECT;
    int const own = game.OwnEntry();
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        stGamePlayer& player = game.m_entry[static_cast<std::size_t>(entry)];
        if (clGame::GetStGamePlayer(&player) == enGamePlayer_None) continue;
        if (!m_battle && game.m_no_opponent && entry != own) {
            // The opponent keeps its entry but is marked as not racing and gets no car.
            player.m_racing = false;
            continue;
        }
        clCarConstructParam param;
        if (allCars && !m_battle) {
            // Every entry's car of the boot run's list, so every car model shows.
            param = nsBoot::nsRun::GetCarParam(entry);
            param.SetNitro(true);
        } else {
            param.SetCarId(player.m_car_id);
            param.SetParts(player.m_parts);
            param.SetNitro(game.CheckUsePin(entry));
        }
        param.SetScreenEnv(true);
        param.SetStageId(game.m_course);
        m_scene->CreateCar(entry, param, entry == own);
    }
}

// Completes a local copy of game.m_config with the types of the cars in the scene, so BuildCars
// must have run. The view comes from m_run_view instead of the configuration.
void clSeqRaceRunSingleThread::StartEngine() {
    clGame& game = *clGame::getInstance();
    SConfigPlay config = game.m_config;
    config.eView = static_cast<EPlayView>(game.m_run_view);
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (config.Friend.bPresent[pcb] == 0) continue;
        m_scene->GetSConfigCarType(static_cast<enGameEntry>(pcb), &config.Friend.CarType[pcb]);
        // The own car stands among the friends as well as in MyCar, so its type is filled in at
        // both places.
        if (pcb == game.OwnEntry()) m_scene->GetSConfigCarType(static_cast<enGameEntry>(pcb), &config.MyCar.CarType);
    }
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
        // The targets' entries start at 4: slot 0 is entry 4, slot 1 is entry 5.
        m_scene->GetSConfigCarType(static_cast<enGameEntry>(FIRST_OPPONENT_ENTRY + slot), &config.Target.CarType[slot]);
        // Goes with BuildCars, which made no car for these entries: the slot is marked empty so
        // that the engine is not given a target without a car.
        if (game.m_no_opponent && !m_battle) config.Target.nPcbId[slot] = EMPTY_TARGET;
    }
    game.CSeqInit(config);
    float const pace = clAutoPilotInput::PaceFromEnvironment();
    // Tested after CSeqInit, so that the pilot is set to the machine of the race now starting.
    // With a pace of 0 or less no pilot is made and the player drives.
    if (pace > 0.0f && vx::CSeq::pMachine != nullptr) {
        m_pilot = std::make_unique<clAutoPilotInput>(pace);
        m_pilot->SetFirst(*vx::CSeq::pMachine);
        std::printf("[RACE] the auto-pilot drives at pace %.2f\n", static_cast<double>(pace));
        std::fflush(stdout);
    }
}

// Refills m_input for this frame, from the auto-pilot when there is one with a machine to steer,
// otherwise through the input's own update.
void clSeqRaceRunSingleThread::ReadInput() {
    // A scripted engine has no machine of its own to steer.
    if (m_pilot && vx::CSeq::pMachine != nullptr && clGame::sm_engine_script == nullptr) {
        *m_input = m_pilot->Take(*vx::CSeq::pMachine);
    } else {
        m_input->update();
    }
}

void clSeqRaceRunSingleThread::Run(void*) {
    Start();
    clRaceFrameTimes times;
    // The frame that ends the race is neither yielded nor marked, so the times cover only frames
    // that were followed by another.
    while (!Frame()) {
        Yield();
        times.Mark();
    }
    std::printf("%s\n", times.Format().c_str());
    std::fflush(stdout);
}

void clSeqRaceRunSingleThread::Start() {
    m_scene->SetupFirst();
    clGame const& game = *clGame::getInstance();
    if (!game.m_attract_replay && !m_battle) nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(ONESHOT_COUNT_DOWN));
    m_perf_frames = PERF_RESET_FRAMES;
    // Frame looks for the step from CountDown to Run by comparing with this value; a stale one
    // could show a start that did not happen.
    m_previous_state = game.m_play_state.eState;
}

// Runs one frame and returns true once the race is over. The engine steps first, because the start
// check, the car records, the blur, the end check and the camera all read what it leaves behind. A
// frame that ends the race returns before the camera and the scene are updated.
bool clSeqRaceRunSingleThread::Frame() {
    clGame& game = *clGame::getInstance();
    // The developer's way out of the free run: the window closed, Escape, q or a stop signal.
    clInputDevice const* const quit = clInputDevice::getInstance();
    // Checked before the engine steps, so quitting costs no further race frame. The next-sequence
    // id tells the two ways out apart: SEQ_ID_QUIT here, SEQ_ID_NONE at the normal end.
    if (quit != nullptr && quit->isExit()) {
        if (clApplication* const application = clApplication::getInstance()) application->SetNextSeqId(SEQ_ID_QUIT);
        return true;
    }
    // Counts from 300 down and on below 0, so the test for 0 further down is met once, on the
    // 300th frame. In a battle the count stays at 300 and the timings are not reset.
    if (!m_battle) --m_perf_frames;
    clInputDevice const* const input = clInputDevice::getInstance();
    if (!m_battle && input != nullptr && input->getTrigger(DISP_NOW_TRIGGER, 0xff)) m_checker.DispNow();
    // The hook stands in for all three calls of the other branch: reading the input, stepping the
    // engine and updating the play's records.
    if (sm_engine_step != nullptr) {
        sm_engine_step(*m_input);
    } else {
        ReadInput();
        game.CSeqExec(*m_input);
        game.UpdateInfo();
    }
    game.m_car_param.GetSInfoCarCamera(&m_camera);
    int const state = game.m_play_state.eState;

    // Both branches fire on the one frame where the state goes from CountDown to Run. The battle
    // only starts the scene's race, without the sounds and the console line.
    if (m_previous_state == vx::EPlayState_CountDown && state == vx::EPlayState_Run && m_battle) {
        m_scene->StartRace();
    } else if (m_previous_state == vx::EPlayState_CountDown && state == vx::EPlayState_Run) {
        std::printf("-------------start_race-------------\n");
        std::fflush(stdout);
        nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(ONESHOT_COUNT_DOWN));
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(ONESHOT_START));
        m_scene->StartRace();
    }
    m_previous_state = state;
    // Without the flag, each later frame under the limit would start the ready display again.
    if (!m_ready_started && game.m_info_play.fCountDown <= READY_COUNT_DOWN) {
        m_ready_started = true;
        m_scene->StartReady();
    }
    TakeCarRecords();
    UpdateBlur();
    if (HandleEnd(state)) {
        if (clApplication* const application = clApplication::getInstance()) application->SetNextSeqId(SEQ_ID_NONE);
        return true;
    }
    if (input != nullptr && input->getTrigger(HIDE_DISPLAY_TRIGGER, 0xff)) m_display = !m_display;
    UpdateCamera(state);
    m_scene->Update();
    if (!m_battle && m_perf_frames == 0) {
        if (clPerformanceMonitor* const monitor = clPerformanceMonitor::getInstance()) monitor->m_reset_request = true;
        std::printf("clear perf\n");
        std::fflush(stdout);
        m_checker.Reset();
    }
    return false;
}

// Hands the engine's display and effect records to the scene's cars. Where the engine has no
// record for an entry, a default one replaces it, so that whatever the failed call left in the
// local is not shown.
void clSeqRaceRunSingleThread::TakeCarRecords() {
    clGame const& game = *clGame::getInstance();
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) == enGamePlayer_None) continue;
        SInfoCarDisp disp;
        SInfoCarEffect effect;
        if (!game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp)) disp = SInfoCarDisp();
        if (!game.m_car_param.GetSInfoCarEffect(static_cast<enGameEntry>(entry), &effect)) effect = SInfoCarEffect();
        m_scene->SetCarParam(entry, disp, effect);
    }
}

// Outside the count-down and the battle, a positive NITRO_FIRE_RATE_PARM replaces both blur values
// of the engine; otherwise they are passed on as they came.
void clSeqRaceRunSingleThread::UpdateBlur() {
    clEffectManager* const effects = clEffectManager::getInstance();
    if (effects == nullptr) return;
    clGame const& game = *clGame::getInstance();
    if (!m_battle && game.m_play_state.eState != vx::EPlayState_CountDown) {
        clConfig const* const config = Config();
        if (config != nullptr && config->NITRO_FIRE_RATE_PARM > 0.0f) {
            m_camera.fNitroBlur[0] = config->NITRO_FIRE_RATE_PARM;
            m_camera.fNitroBlur[1] = config->NITRO_FIRE_RATE_PARM;
        }
    }
    effects->SetBlurParameter(m_camera.fNitroBlur[0], m_camera.fNitroBlur[1]);
}

// The result may not be ready on the frame of the goal, so HandleEnd calls this again on later
// frames until UpdateResult succeeds. The flag then keeps the ranking from being set twice.
void clSeqRaceRunSingleThread::TakeResult() {
    if (m_result_taken) return;
    if (clGame::getInstance()->UpdateResult()) {
        m_scene->SetFinishRanking(vx::EPlayState_Goal);
        m_result_taken = true;
    }
}

// True when the race ends this frame.
bool clSeqRaceRunSingleThread::HandleEnd(int state) {
    // Works in two phases told apart by m_end_timer. While it is -1 the state is watched for a
    // time-up or goal; once it is set, the first block runs from the next frame on. END_TIME must
    // therefore stay above 0.
    clGame& game = *clGame::getInstance();
    if (m_end_timer > 0.0f) {
        TakeResult();
        // A path without records has no frame to show: the finish camera ends at once.
        if (state == vx::EPlayState_Goal && (m_finish_camera->IsEmpty() || m_finish_frame > m_last_frame)) return true;
        // Only a time-up releases the hold, so after a goal the timer stands still and the finish
        // camera decides the end. The releasing frame takes nothing off. From then on 2.5 s at
        // 0.016 s a frame last 157 frames, since 156 steps still leave 0.004 s.
        if (m_hold) {
            if (state == vx::EPlayState_TimeUp) m_hold = false;
        } else {
            m_end_timer -= END_STEP;
            if (m_end_timer <= 0.0f) return true;
        }
        return false;
    }
    if (state == vx::EPlayState_TimeUp) {
        // A result available at the time-up counts as taken without SetFinishRanking, so
        // TakeResult does not set a ranking afterwards.
        if (clGame::getInstance()->UpdateResult()) m_result_taken = true;
        m_end_timer = END_TIME;
        m_scene->SetTimeUp();
        game.m_time_up = true;
        if (m_battle) PublishJoinState(JOIN_STATE_END);
    } else if (state == vx::EPlayState_GoalWait || state == vx::EPlayState_Goal) {
        // GoalWait is enough to count as finished, but the finish camera and its end check wait
        // for Goal itself.
        nsAudio::SNDStreamFade(500, 0.85f);
        m_scene->SetFinish(vx::EPlayState_Goal);
        TakeResult();
        m_finished = true;
        std::copy(std::begin(m_camera.mView), std::end(m_camera.mView), m_finish_view.m.begin());
        m_end_timer = END_TIME;
        game.m_finish = true;
        if (m_battle) {
            PublishJoinState(JOIN_STATE_END);
        } else {
            m_checker.Disp();
        }
    }
    return false;
}

// Until the finish the scene gets the engine's view. After it the finish camera takes over in
// Goal; during GoalWait no new view is passed to the scene.
void clSeqRaceRunSingleThread::UpdateCamera(int state) {
    clGraphics* const graphics = clGraphics::getInstance();
    float const fov = m_camera.fFov * RAD_TO_DEG;
    if (state == vx::EPlayState_CountDown) {
        if (graphics != nullptr) graphics->getFader()->setFade(0.0f, 1.0f, 0.01f, true);
        // Gets the address of view element 14 before the view is copied below, so a change made
        // there reaches the scene in the same frame.
        m_ready_camera->Update(&m_camera.mView[14]);
    }
    if (!m_finished) {
        clMatrix44f view;
        std::copy(std::begin(m_camera.mView), std::end(m_camera.mView), view.m.begin());
        m_scene->SetCameraParam(fov, clRaceScene::VIEW_FAR, m_camera.fDistance);
        m_scene->SetViewMatrix(view);
    } else if (state == vx::EPlayState_Goal) {
        FinishCameraFrame();
    }
}

// Flies the camera along the loaded path. Eye and target, with the path's offsets added, are
// points in the own car's frame, so the path moves along with the car. Each call moves
// m_finish_frame on by one, and HandleEnd ends the race when that passes m_last_frame.
void clSeqRaceRunSingleThread::FinishCameraFrame() {
    if (m_finish_camera->IsEmpty()) return;
    int const c = m_finish_frame;
    // The counter goes up by one per call, so testing for the exact frame starts the fade to black
    // once.
    if (c == m_fade_frame) {
        m_fade_started_at = c;
        if (clGraphics* const graphics = clGraphics::getInstance()) graphics->getFader()->setFade(1.0f, 0.0f, 2.0f, true);
    }
    clProductCamera::stCamData const key = m_finish_camera->GetKey(c);
    float eye[3];
    float target[3];
    for (int i = 0; i < 3; ++i) {
        eye[i] = m_finish_camera->m_eye_offset[i] + key.eye[i];
        target[i] = m_finish_camera->m_target_offset[i] + key.target[i];
    }
    clGame const& game = *clGame::getInstance();
    SInfoCarDisp own;
    game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(game.OwnEntry()), &own);
    clVector3f const worldEye = Transform(own.mBody, eye);
    clVector3f const worldTarget = Transform(own.mBody, target);
    // The roll turns the up vector about the viewing direction in the car's frame.
    float const r = key.roll * DEG_TO_RAD;
    clVector3f const up = Rotate(own.mBody, clVector3f(std::sin(r), std::cos(r), 0.0f));
    clMatrix44f view;
    CreateLookAtMatrix(&view, worldEye.x, worldEye.y, worldEye.z, worldTarget.x, worldTarget.y, worldTarget.z, up.x,
                       up.y, up.z);
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        attract->m_finish_target[0] = worldTarget.x;
        attract->m_finish_target[1] = worldTarget.y;
        attract->m_finish_target[2] = worldTarget.z;
    }
    m_scene->SetViewMatrix(view);
    std::copy(view.m.begin(), view.m.end(), std::begin(m_camera.mView));
    m_camera_matrix = view;
    ++m_finish_frame;
}

// m_display hides the 2D layer and the performance bar only; the console lines below are printed
// either way.
void clSeqRaceRunSingleThread::Draw() {
    clGame const& game = *clGame::getInstance();
    m_scene->SetDraw2D(game.m_play_state.bFlag0 != 0 && m_display);
    m_scene->Draw();
    if (!m_battle) {
        m_checker.Update();
        m_bar.Update();
        if (m_display) m_bar.Draw();
    }
    // The battle race's lines are one column narrower.
    static char const* const FORMAT[2][7] = {
        {"TIME       : %02d:%02d (Rest)", "RANK       : %d", "SPEED      : %4d mph", "TACHO      : %4d rpm",
         "GEAR       : %d", "2DSign     : %d\n", "RemainDist : %.1f m\n"},
        {"TIME      : %02d:%02d (Rest)", "RANK      : %d", "SPEED     : %4d mph", "TACHO     : %4d rpm",
         "GEAR      : %d", "2DSign    : %d\n", "RemainDist: %.1f m\n"}};
    char const* const* const format = FORMAT[m_battle ? 1 : 0];
    int const rate = clAppSystem::CurrentFrameRate();
    int const rest = static_cast<int>(game.m_info_play.fRestTime);
    // The rest time is split by the frame rate: 605 at rate 60 prints 10:05, the second pair being
    // frames and not hundredths.
    clConsole::Print(7, 1, 11, format[0], rest / rate, rest % rate);
    clConsole::Print(7, 1, 12, format[1], game.m_play_result.nRank);
    clConsole::Print(7, 1, 13, format[2], static_cast<int>(game.GetSpeed()));
    clConsole::Print(7, 1, 14, format[3], static_cast<int>(game.GetTacho()));
    clConsole::Print(7, 1, 15, format[4], game.m_info_meter.nGear);
    clConsole::Print(7, 1, 16, format[5], game.m_info_sign.nSign);
    clConsole::Print(7, 1, 17, format[6], game.m_info_play.fGoalDistance);
}

emSeqId SeqRaceRunSingle() {
    return clApplication::getInstance()->RunSequence<clSeqRaceRunSingleThread>();
}

bool IsRunSingleAutoRunPlay() { return false; }
