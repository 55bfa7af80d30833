#pragma once

#include "common/clMatrix44f.h"
#include "game/car_interface/carSeqStatus.h"
#include "seq/util/clSceneDrawRate.h"
#include "system/clFiber.h"

#include <functional>
#include <memory>
#include <string>

class clAutoPilotInput;
class clGameInput;
class clLampPack;
class clProductCamera;
class clRaceReadyCamera;
class clRaceScene;
class clSpriteAnime;

// What the race of a single play and the race of a LAN battle share: the scene, the cars and the
// race engine built behind the entry list, the race frame (race input, or the auto-pilot's with the
// developer switch GAME_AUTO_PILOT; an engine step; the engine's records into the scene; the
// camera), the game-over timer, the finish camera round the own car, the end of the race and the
// screens after it (nitro information with the PIN offer, or the dress-up award of a PIN player;
// then the photo-service consent). The constructor runs on the play cycle's side, everything else
// on the fiber (main thread).
class clSeqRaceThreadBase : public clFiber {
public:
    static constexpr int JOIN_RACE = 21;
    static constexpr int JOIN_RACE_END = 22;
    static constexpr float READY_TIME = 8.083333f;  // s left when the ready display starts
    static constexpr float GAME_OVER_TIME = 2.5f;   // s
    static constexpr float GAME_OVER_STEP = 0.016f; // s taken off the game-over timer per frame
    static constexpr int ONESHOT_COUNT_DOWN = 32;   // "Engine1.wav"
    static constexpr int ONESHOT_START = 33;        // "Engine2.wav"
    static constexpr int ONESHOT_FINISH = 31;       // "system_se_course_name.wav"
    static constexpr int ONESHOT_HYDRANT = 93;
    static constexpr int SE_LEAD_MAX = 20;          // frames
    // Written when the count-down is over and the race runs: the scripts that photograph or watch
    // a race wait on it rather than on the clock, as a loaded machine counts down slower.
    static constexpr char START_LINE[] = "[RACE] the count-down is over: the race runs";
    static constexpr int CONTINUE_CACHE_KEY = 5;
    static constexpr int SHUTTER_ANIME = 87;
    static constexpr char const* PARAM_SHEET = "data/csv/load_csv/seq_param.csv";
    static constexpr char const* FINISH_CAMERA_FILE[3] = {"data/finish/camera/finish_cam1.bin",
                                                          "data/finish/camera/finish_cam2.bin",
                                                          "data/finish/camera/finish_cam3.bin"};
    // Image groups released with the race.
    static constexpr int IMAGE_GROUPS[8] = {6, 55, 47, 32, 56, 13, 42, 50};

    ~clSeqRaceThreadBase() override;

    // One race frame; true when the loop is left this frame.
    bool Frame();
    // After a time-up: the hydrant's water stopped and a one-second fade to black begun.
    void BeginTimeUpFade();
    // Whether the photo-service consent runs after this race; clears the play's consent flag when
    // it does not.
    static bool PhotoConsentRuns();

    // The finish path's length in frames at `rate` for a file of `count` records (60 per second):
    // int(count x rate / 60) - 2, 0 without records; computed in integers so that 60 frames per
    // second gives count - 2 exactly.
    static int PathLength(int count, int rate);
    // The finish-camera frame at which the fade to black starts, and the path's usable end.
    static int FadeFrame(int length, int rate) { return length - rate * 4 / 3; }
    static int UsableEnd(int length, int rate) { return length - rate / 3; }

    clRaceScene& GetScene() const { return *m_scene; }
    clProductCamera const& GetFinishCamera() const { return *m_product_camera; }
    int GetPathLength() const { return m_length; }
    int GetFadeFrame() const { return m_fade_frame; }
    int GetCameraFrame() const { return m_camera_frame; }
    float GetGameOverTime() const { return m_game_over_time; }
    bool IsFinished() const { return m_finished; }
    // The race engine has been ended (its trail file written).
    bool IsEndDone() const { return m_end_done; }
    float GetSeVolume() const { return m_se_volume; }
    int GetSePitch() const { return m_se_pitch; }
    int GetSeLead() const { return m_se_lead; }
    // The camera frame at which the fade to black began; -1 before.
    int GetFadeStartedAt() const { return m_fade_started_at; }
    clFiber* GetNitroInfo() const { return m_nitro_info; }
    clFiber* GetDressUp() const { return m_dress_up; }
    clFiber* GetPhotoConsent() const { return m_photo_consent; }
    clMatrix44f const& GetLookAt() const { return m_look_at; }
    // The line printed at the end of the race.
    std::string const& GetRaceLine() const { return m_race_line; }

protected:
    // How the two races differ in what they share.
    enum class enKind { SINGLE, BATTLE };
    explicit clSeqRaceThreadBase(enKind kind);

    // The race loop from the first race frame until it is left, a "[RACE]" line of the frame times,
    // then, after a time-up, the one-second fade to black waited for.
    void RunRaceLoop();
    // The "[RACE]" line of the race's end: result and the grid order.
    void PrintRaceLine();
    // The shadows and the ground layers of the course are let go.
    void ReleaseLayers();
    // Ends the race engine, which writes the player's trail file; the in-race flag cleared, the
    // environment sounds and the lamps reset, the single flag published (false after a single
    // race, true after a battle; a single race publishes join state 22 and stops the music first).
    void EndEngine();
    // The screens after the race in turn; frameStep is this fiber's own step of each frame while
    // one runs.
    void RunAfterRaceScreens(std::function<void()> const& frameStep);
    // The race scene with its HUD, then the shutter.
    void DrawRace();
    void RemoveFromDrawList();
    // The engine's play state as the play holds it.
    static int PlayState();
    // The auto-pilot drives this single race and the developer switch asks for unpaced races.
    bool UnpacedRace() const;

    clGameInput& Input() { return *m_input; }
    clLampPack* Lamp() { return m_lamp.get(); }
    int LastState() const { return m_last_state; }

private:
    void CreateAfterRaceScreens();
    void PrepareShutter();
    void ChooseFinishPath();
    void BuildCars();
    void StartEngine();
    void ReadFinishSound();
    void ReadInput();
    void TakeCarRecords();
    void DetectEnd(int state);
    bool RunGameOverTimer(int state);
    void UpdateCamera(int state);
    void FinishCameraFrame();
    std::string FormatRaceLine(int state);

    enKind const m_kind;
    std::unique_ptr<clRaceScene> m_scene;
    std::unique_ptr<clRaceReadyCamera> m_ready_camera;
    SInfoCarCamera m_camera;
    std::unique_ptr<clGameInput> m_input;
    std::unique_ptr<clAutoPilotInput> m_pilot;  // the developer switch's auto-pilot; null without
    clSceneDrawRate m_draw_rate;
    std::unique_ptr<clProductCamera> m_product_camera;
    std::unique_ptr<clSpriteAnime> m_shutter;
    bool m_finished = false;
    bool m_result_shown = false;
    bool m_hold = true;              // the game-over timer is held
    float m_game_over_time = -1.0f;  // s; runs while above 0
    int m_length = 0;                // the finish path's length in frames
    int m_fade_frame = 0;            // finish-camera frame at which the fade to black starts
    int m_camera_frame = 0;          // finish-camera frames shown so far
    int m_fade_started_at = -1;
    clMatrix44f m_look_at = clMatrix44f::Identity();
    bool m_end_done = false;
    clFiber* m_nitro_info = nullptr;
    clFiber* m_dress_up = nullptr;
    clFiber* m_photo_consent = nullptr;
    std::unique_ptr<clLampPack> m_lamp;
    float m_se_volume = 1.0f;
    int m_se_pitch = 0;    // Hz
    int m_se_lead = 0;     // finish-camera frames before the usable end, 0-20
    bool m_se_played = false;
    int m_previous_state = 0;
    bool m_ready_started = false;
    int m_last_state = 0;  // the play state of the frame that left the loop
    std::string m_race_line;
};
