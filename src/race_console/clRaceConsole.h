#pragma once

#include <memory>

class cl2DAnimeBase;
class clAttractRivalMarkerFrontManager;
class clFotavi_Pos;
class clNitroManager;
class clRaceFinish;
class clRaceFinishPosition;
class clRaceReady;
class clRemainFt;
class clRemainKiloMeter;
class clRemainMile;
class clRivalMarkerBackManager;
class clRivalMarkerFrontManager;
class clSign2D;
class clTachoMeter;
class clTimeUpCount;

// The race HUD: owns every 2-D element of a race (time, meter, ready-set-go, road signs, position
// with photo, distance call-outs, last-spurt banners, finish banner and finishing position, nitro
// gauge, rival markers). Once per frame it reads the play state's copies of the race engine's
// records, decides what each element shows, plays the race voices and readies and starts the
// course music. One per race and per attract replay (where it plays nothing and draws only the
// markers). Race sequence fiber only; built after the race configuration is filled.
class clRaceConsole {
public:
    static constexpr int READY_VOICE = 186;
    static constexpr int SET_VOICE = 187;
    static constexpr int GO_VOICE = 188;
    static constexpr int GOAL_VOICE = 189;
    static constexpr int TIME_UP_VOICE = 190;
    static constexpr int KEEP_VOICE = 191;
    static constexpr int PUSH_VOICE = 192;
    static constexpr int PUSH_FOLLOW_UP_VOICE = 212;
    static constexpr int DISTANCE_CHIME = 35;
    static constexpr int SPURT_FEET_DEFAULT = 2000;

    clRaceConsole();
    ~clRaceConsole();
    clRaceConsole(clRaceConsole const&) = delete;
    clRaceConsole& operator=(clRaceConsole const&) = delete;

    void PreloadBGM() {}
    void StartReadySet();
    void SetGoal();
    void SetGoalResultPosition();
    void SetTimeUp();
    void Update();
    void Draw();

    // 1 and the value stored when it differs from *stored, else 0.
    static int Check2DInfoParam(int value, int* stored);
    // The course music for a course id (1..4, others the nearest) and its alternation 0 or 1.
    static int RaceBgm(int course, int alternation);

    // What the elements show, for tests and the race scene's debug views.
    bool IsHudVisible() const { return m_hud_visible; }
    bool IsReadyActive() const { return m_ready_active; }
    bool IsLastSpurt() const { return m_last_spurt; }
    bool IsKeepShown() const { return m_keep_shown; }
    bool IsPushShown() const { return m_push_shown; }
    bool IsFeetShown() const { return m_feet_shown; }
    bool IsReadoutVisible() const { return m_readout_visible; }
    bool IsMusicReadied() const { return m_music_readied; }
    int GetSpurtFeet() const { return m_spurt_feet; }
    int GetVoiceFrame(int voice) const;  // 0 ready, 1 set, 2 go
    clNitroManager* GetNitro() const { return m_nitro.get(); }
    clTachoMeter* GetMeter() const { return m_meter.get(); }
    clRaceReady* GetReady() const { return m_ready.get(); }
    clSign2D* GetSign() const { return m_sign.get(); }
    clRaceFinish* GetFinish() const { return m_finish.get(); }
    clRaceFinishPosition* GetFinishPosition() const { return m_finish_position.get(); }
    clFotavi_Pos* GetPosition() const { return m_position.get(); }
    clRemainFt* GetFeet() const { return m_feet.get(); }
    clRemainMile* GetMile() const { return m_mile.get(); }
    clRemainKiloMeter* GetKilo() const { return m_kilo.get(); }
    clTimeUpCount* GetTime() const { return m_time.get(); }
    cl2DAnimeBase* GetKeep() const { return m_keep.get(); }
    cl2DAnimeBase* GetPush() const { return m_push.get(); }

private:
    struct stReadings;  // the play state's records as the console reads them, once per Update

    void ReadConfiguration();
    void UpdateLastSpurt(stReadings const& r);
    void UpdateDistance(stReadings const& r);
    void UpdateMileCallOut(stReadings const& r);
    void UpdateGoal(stReadings const& r);
    void UpdateRace(stReadings const& r);
    void UpdateReadyVoices(bool attract);
    void UpdateFeet();
    bool BannerPlaying() const;
    bool BannerEnded() const;

    std::unique_ptr<clNitroManager> m_nitro;
    std::unique_ptr<clTachoMeter> m_meter;
    std::unique_ptr<clRaceReady> m_ready;
    std::unique_ptr<clSign2D> m_sign;
    std::unique_ptr<clRaceFinish> m_finish;
    std::unique_ptr<clRaceFinishPosition> m_finish_position;
    std::unique_ptr<clFotavi_Pos> m_position;
    std::unique_ptr<clRemainFt> m_feet;
    std::unique_ptr<clRemainMile> m_mile;
    std::unique_ptr<clRemainKiloMeter> m_kilo;
    std::unique_ptr<clTimeUpCount> m_time;
    std::unique_ptr<cl2DAnimeBase> m_keep;
    std::unique_ptr<cl2DAnimeBase> m_push;
    std::unique_ptr<clRivalMarkerFrontManager> m_front_markers;
    std::unique_ptr<clAttractRivalMarkerFrontManager> m_attract_front_markers;
    std::unique_ptr<clRivalMarkerBackManager> m_back_markers;

    bool m_hud_visible = true;
    bool m_goal = false;
    bool m_ready_active = true;
    bool m_feet_shown = false;
    bool m_time_up = false;
    bool m_last_spurt = false;
    bool m_keep_shown = false;
    bool m_push_shown = false;
    int m_nitro_state = 0;  // the nitro-on byte last seen
    bool m_finish_voice = false;
    bool m_music_readied = false;
    bool m_readout_visible = true;
    bool m_push_follow_up = false;
    int m_last_rest = 0;          // s
    int m_last_sign = 0;
    int m_last_rank = 0;          // cars ahead
    int m_last_gear = 0;
    int m_last_feet_layout = 0;
    int m_last_metres = 0;        // whole m to the goal
    int m_last_miles = 0;         // whole miles to the goal
    int m_voice_frame[3] = {0, 0, 0};  // frames of the start animation: ready, set, go; 0 never
    int m_last_voice_frame = 0;
    int m_spurt_feet = SPURT_FEET_DEFAULT;  // ft to the goal below which the last spurt starts
};
