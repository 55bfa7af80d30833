#pragma once

#include "seq/util/clSceneDrawRate.h"
#include "system/clFiber.h"

#include <array>
#include <cstdint>
#include <vector>
#include <memory>

class clAttractConsole;
class clAttractDemoRecording;
class clCreditConsole;
class clEmergency2d;
class clLampPack;
class clPlayerMarker;
class clRaceCarParam;
class clRaceScene;
struct stGamePlayer;

// The attract page that replays a recorded race of London or San Francisco in the full race scene
// with the race HUD: eight cars standing still on the first recorded frame while the overlay's
// first movie and icons play, then the recorded race frame by frame (records copied into the scene,
// the race car parameter block and the play state, as a race sequence would put the engine's
// output there), the second movie and a fade at its end, with the course's music, a photo card above
// the own car and icons beside the two nearest rivals ahead. Linked cabinets start it together
// through the attract-start flag; a battle entry of any linked cabinet ends it with 22. Publishes
// join state 6. The construction (scene, recording, cars) runs on the launching fiber.
class clSeqAttractDemoThread : public clFiber {
public:
    static constexpr int JOIN_STATE = 6;
    static constexpr int CONSOLE_ICON_OPEN = 440;   // frames of the overlay's icon animation
    static constexpr int CONSOLE_ICON_CLOSE = 576;
    static constexpr int CONSOLE_ICON_FRAMES = 15;
    static constexpr int RIVAL_ICON_OPEN_RIGHT = 70;
    static constexpr int RIVAL_ICON_OPEN_LEFT = 280;
    static constexpr int RIVAL_ICON_CLOSE_RIGHT = 175;
    static constexpr int RIVAL_ICON_CLOSE_LEFT = 375;
    static constexpr int RIVAL_ICON_FRAMES = 20;
    static constexpr int INTRO_HOLD_FRAMES = 30;
    static constexpr int MUSIC_COUNTDOWN = 10;       // drawn frames before the music is readied
    static constexpr int MOVIE2_REPLAY_END = 50;     // second-movie frame that ends the replay
    static constexpr int MOVIE2_FADE_FRAME = 165;    // second-movie frame that starts the fade
    static constexpr int NET_NOTICE_FRAMES = 50;

    // The phases a test can watch.
    enum enPhase { PHASE_BUILT, PHASE_START, PHASE_MOVIE1, PHASE_ICONS, PHASE_REPLAY, PHASE_ENDING, PHASE_DONE };

    clSeqAttractDemoThread();
    ~clSeqAttractDemoThread() override;
    void Run(void* argument);
    void Draw() override;

    // For tests and benchmarks.
    enPhase GetPhase() const;
    bool IsRecordingValid() const;
    int GetOwnEntry() const;
    int GetCarNumber() const;
    int GetShownIndex() const;
    int GetFrameNumber() const;
    float GetFadeTime() const;
    bool IsOverlayHidden() const;
    bool IsEnding() const;
    std::array<float, 2> GetIconX() const;
    std::array<float, 2> GetIconY() const;
    std::array<float, 2> GetIconOffset() const;
    clRaceScene* GetScene() const { return m_scene.get(); }
    clAttractConsole& GetConsole() const { return *m_console; }
    clAttractDemoRecording const& GetRecording() const { return *m_recording; }
    stGamePlayer const& GetEntry(int entry) const;
    // The bytes the loaded recording holds in its lists.
    std::size_t RecordingBytes() const;
    // One replay frame's own work without passing the frame: the record copies of index i and
    // the rival icons; false when the recording cannot show it. Benchmarks only.
    bool ReplayStepForBench(int i);

    // Parts of a frame, public so that benchmarks can time them apart.
    void SetRivalIconNearCar();
    void DrawPlayerMarker();

private:
    struct stPimpl;

    void Construct();
    void InitPlayerMarker();
    void BuildCars();
    void Yield();
    void PreUpdate();
    bool BattleWatch();
    bool ExitCheck(bool permit);
    void SynchroniseStart();
    bool Intro();
    void ReplayLoop();
    void Ending();
    void PassFrame(int count);
    bool StillFrameStep();
    // The records of frame i into the scene and the parameter block; false at the end of a list.
    bool CopyReplayFrame(int i);
    void CopyHud(int i);
    void SetAttractStartPermit(bool on);
    static void GiveBackImages(std::vector<int32_t> const& before);

    std::unique_ptr<clAttractConsole> m_console;
    std::unique_ptr<clRaceScene> m_scene;
    clSceneDrawRate m_draw_rate;
    std::unique_ptr<clAttractDemoRecording> m_recording;
    std::unique_ptr<clPlayerMarker> m_marker;
    std::unique_ptr<clRaceCarParam> m_cars;
    std::unique_ptr<clCreditConsole> m_credit;
    std::unique_ptr<clEmergency2d> m_notice;
    std::unique_ptr<clLampPack> m_lamps;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Launcher: runs the replay and returns its next-sequence id (0 after the replay, 22 after a
// battle entry, or what a watcher of the frame loop or an earlier page left: 5, 21, 23, 24, 52).
int SeqAttractDemo();
