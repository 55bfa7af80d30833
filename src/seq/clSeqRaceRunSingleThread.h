#pragma once

#include "common/clMatrix44f.h"
#include "game/car_interface/carSeqStatus.h"
#include "seq/util/clRacePerformanceBar.h"
#include "seq/util/clRacePerformanceChecker.h"
#include "system/clFiber.h"
#include "common/emSeqId.h"

#include <memory>

class clAutoPilotInput;
class clGameInput;
class clProductCamera;
class clRaceReadyCamera;
class clRaceScene;

// One race of the developers' free run in Single mode: the own car against the opponents chosen
// for single play (or alone with PLAYER ONLY), no result, PIN or continue screen and no saved
// record. It ends by itself after the finish camera has circled the own car, or after time-up.
// With the developer switch GAME_AUTO_PILOT the engine's auto-pilot drives the own car.
// Main thread (one fiber).
class clSeqRaceRunSingleThread : public clFiber {
public:
    static constexpr int PERF_RESET_FRAMES = 300;
    static constexpr int HIDE_DISPLAY_TRIGGER = 0x100;
    static constexpr int DISP_NOW_TRIGGER = 0x10;  // writes the current timings to a file
    static constexpr float READY_COUNT_DOWN = 8.083333f;  // s left when the ready display starts
    static constexpr float END_TIME = 2.5f;               // s of the end timer
    static constexpr float END_STEP = 0.016f;             // s taken off the end timer per frame
    static constexpr int ONESHOT_COUNT_DOWN = 32;
    static constexpr int ONESHOT_START = 33;
    static constexpr int JOIN_STATE = 21;
    static constexpr char const* FINISH_CAMERA_FILE[3] = {"data/finish/camera/finish_cam1.bin",
                                                          "data/finish/camera/finish_cam2.bin",
                                                          "data/finish/camera/finish_cam3.bin"};

    clSeqRaceRunSingleThread();
    ~clSeqRaceRunSingleThread() override;

    void Draw() override;
    void Run(void* argument);

    // The steps of Run, for a caller that drives the race frame by frame: Start before the first
    // frame, then Frame until it says the race ended.
    void Start();
    bool Frame();

    // The engine's step of a frame: the race input into the engine, the engine's records into the
    // play. Tests script the race through it; null in the game, which steps the engine.
    static inline void (*sm_engine_step)(clGameInput& input) = nullptr;

    clRaceScene& GetScene() const { return *m_scene; }
    clProductCamera const& GetFinishCamera() const { return *m_finish_camera; }
    int GetLastFrame() const { return m_last_frame; }
    int GetFadeFrame() const { return m_fade_frame; }
    int GetFinishCameraFrame() const { return m_finish_frame; }
    float GetEndTimer() const { return m_end_timer; }
    bool IsFinished() const { return m_finished; }
    bool IsDisplay() const { return m_display; }
    clRacePerformanceChecker const& GetChecker() const { return m_checker; }
    clRacePerformanceBar const& GetBar() const { return m_bar; }
    // The finish-camera frame at which the fade to black was started; -1 before.
    int GetFadeStartedAt() const { return m_fade_started_at; }

protected:
    // The free run's battle race shares these steps: `battle` leaves out the developer's aids, the
    // opponent choice and the start sounds, and marks the goal and the end on the link.
    explicit clSeqRaceRunSingleThread(bool battle);
    bool const m_battle = false;

private:
    void ChooseOpponents() const;
    void BuildCars();
    void StartEngine();
    void ReadInput();
    void TakeCarRecords();
    void UpdateBlur();
    bool HandleEnd(int state);
    void TakeResult();
    void UpdateCamera(int state);
    void FinishCameraFrame();

    clRacePerformanceChecker m_checker;
    clRacePerformanceBar m_bar;
    std::unique_ptr<clRaceScene> m_scene;
    std::unique_ptr<clRaceReadyCamera> m_ready_camera;
    SInfoCarCamera m_camera;
    std::unique_ptr<clGameInput> m_input;
    std::unique_ptr<clAutoPilotInput> m_pilot;  // the developer switch's auto-pilot; null without
    std::unique_ptr<clProductCamera> m_finish_camera;
    bool m_finished = false;
    bool m_result_taken = false;
    bool m_hold = true;          // the end timer does not run
    float m_end_timer = -1.0f;   // s left before the race ends; -1 until finish or time-up
    int m_fade_frame = 0;        // finish-camera frame at which the fade-out starts
    int m_last_frame = 0;        // the finish camera's last frame
    bool m_display = true;       // the heads-up display and the performance bars are shown
    clMatrix44f m_finish_view = clMatrix44f::Identity();
    int m_finish_frame = 0;      // finish-camera frames shown so far
    clMatrix44f m_camera_matrix = clMatrix44f::Identity();
    int m_perf_frames = PERF_RESET_FRAMES;
    int m_previous_state = 0;
    bool m_ready_started = false;
    int m_fade_started_at = -1;
};

// Launches the free run's single race and runs frames until it ends; the next-sequence id (0 at
// the end of the race).
emSeqId SeqRaceRunSingle();
// The free-run single race never plays itself.
bool IsRunSingleAutoRunPlay();
