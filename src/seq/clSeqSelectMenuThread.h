#pragma once

#include "common/clMatrix44f.h"
#include "draw/clLightControl.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "system/clFiber.h"

#include <array>
#include <cstdint>
#include <memory>

class clCarDisp2;
class clDrawMotion;
class clDrawObject;
class clFrameBufferObject;
class clMMVIEW;

// The select-menu host, the first screen of a paid play: it owns the 3-D menu background, the
// scrolling PIN invitation and the blur, and runs car select, stage select, PIN input and the PIN
// player's profile as its children. A ten-key press by a player not yet known opens PIN input; an
// accepted PIN leads to the profile and a second car select and stage select with the player's
// own cars; PIN input running out of time goes back to the screen it interrupted. At the end the
// own entry gets the PIN player's stored parts of the chosen car. Ends with next-sequence id 0.
class clSeqSelectMenuThread : public clFiber {
public:
    static constexpr char const* NAME = "select menu";
    static constexpr int CACHE_KEY = 10;  // the file-cache group of the eight cars' textures
    // The image groups of the entry menus, freed when the host ends.
    static constexpr std::array<int, 6> IMAGE_GROUPS = {5, 53, 10, 6, 33, 29};
    static constexpr int MUSIC_COUNTDOWN = 100;  // frames drawn before the menu music is readied
    static constexpr int SE_PIN_OPENS = 4;
    static constexpr int VOICE_GUIDE_1 = 120;
    static constexpr int VOICE_GUIDE_2 = 121;

    // The host's paths through the menus.
    enum emPath {
        PATH_FIRST = 0,         // no PIN event yet
        PATH_PIN = 1,           // a ten-key press opened PIN input
        PATH_PROFILE = 2,       // PIN accepted: the profile follows
        PATH_CAR_AGAIN = 3,     // PIN input ran out during the car choice: car select again
        PATH_CAR_KEPT = 4,      // ... during colour and gearbox: the kept car select
        PATH_STAGE_AGAIN = 5,   // ... during stage select: stage select again
        PATH_PIN_PLAYER = 6,    // after the profile: the PIN player's cars
    };

    // The 3-D scene behind the entry menus: a turning stage with the eight cars on a ring around
    // it, a camera gliding between two poses, the ring turning the car under the cursor to the
    // front, spinning tyres, the chosen car driving off in smoke, and two lights. Updated from the
    // host's fiber, drawn on the main thread. Matrices are in row-vector order (a point is
    // transformed as p x M, translation in elements 12-14); angles in degrees unless said.
    class clBackGround {
    public:
        static constexpr int CARS = 8;
        static constexpr char const* STAGE_MODEL = "data/model/menu/car_select/car_select.bin";
        static constexpr char const* SMOKE_MODEL = "data/model/menu/billboard/CarSelect/ef_cs_smoke_set.bin";
        static constexpr char const* SMOKE_MOTION = "data/model/menu/billboard/CarSelect/ef_cs_smoke_set_m.bin";
        static constexpr char const* LIGHT_ROW = "Select Light1";  // light 0; the row below it light 1
        static constexpr int TURN_FRAMES = 20;
        static constexpr int CAMERA_FRAMES = 30;
        static constexpr float DEPARTURE_FRAMES = 70.0f;
        static constexpr float DEPARTURE_ANGLE = 40.0f;
        // Nose-down tilt and height above the ring floor of the car at each menu position.
        static constexpr std::array<float, CARS> car_rotX_tbl = {0.0f, 0.65f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        static constexpr std::array<float, CARS> tire_transY_tbl = {3.4f,   3.27f,  3.37f, 3.55f,
                                                                    3.101f, 3.102f, 3.41f, 3.102f};
        // The first camera, and the camera of the car select.
        static clMatrix44f PoseA();
        static clMatrix44f PoseB();

        enum emMode { MODE_IDLE = 0, MODE_CAR_SELECT = 1, MODE_DEPARTURE = 2 };

        clBackGround();
        ~clBackGround();
        clBackGround(clBackGround const&) = delete;
        clBackGround& operator=(clBackGround const&) = delete;

        void LoadParamFromCSV();
        void Update();
        // Turns the ring to the car (ids 1-8; another id is menu position 0); returns the position.
        int SetCarId(int carId);
        void SetCarSelect();
        void SetStageSelect();
        void SkipChange();
        bool IsChangeAction() const;
        void SetCarPut();
        void InitCar(clCarDisp2& car, int position);
        void SetPartLoad();
        void EraseCars();
        void Draw();

        // Raised by the host; served by the next Draw.
        void RequestPartLoad(int carId) {
            m_part_load_car = carId;
            m_part_load_request = true;
        }
        bool IsPartLoadRequested() const { return m_part_load_request; }

        // The car's place on the ring at menu position j: W(j).
        clMatrix44f RingPlace(int position) const;
        // The smoke's fade level after one more draw while it runs, `frames` its frame count and r
        // the frame-rate factor.
        static float NextSmokeAlpha(float alpha, int frames, float r);

        // What the scene holds, for the host and tests.
        int GetMode() const { return m_mode; }
        int GetSelected() const { return m_selected; }
        float GetRingAngle() const { return m_ring_angle; }
        float GetTurnCountdown() const { return m_turn_countdown; }
        float GetTilt() const { return m_tilt; }
        float GetDepartureAngle() const { return m_departure_angle; }
        clMatrix44f const& GetCamera() const { return m_camera; }
        clCarDisp2* GetCar(int position) const;
        bool IsSmokeStarted() const { return m_smoke_started; }
        int GetSmokeFrames() const { return m_smoke_frames; }
        float GetSmokeAlpha() const { return m_smoke_alpha; }
        clMatrix44f const& GetSmokeMatrix() const { return m_smoke_matrix; }
        float GetStageRate() const { return m_stage_rate; }
        float GetRingRadius() const { return m_ring_radius; }
        float GetTireRate() const { return m_tire_rate; }
        float GetSteerAngle() const { return m_steer_angle; }
        float GetCarHeading() const { return m_car_heading; }
        bool IsTurnEnabled() const { return m_turn_enabled; }
        clLight const& GetLight(int index) const { return m_lights.at(static_cast<std::size_t>(index)); }
        bool CreatedLightTable() const { return m_created_light_table; }
        // Frame buffer 13, into which the scene is drawn before it is laid over the screen.
        clFrameBufferObject& SceneBuffer() { return *m_scene_buffer; }

    private:
        void RotationTire();
        void RotationStage();
        void SetSmokeMatrix(clMatrix44f const& carMatrix);
        void UpdateSmoke();
        void DrawCar();
        void DrawSmoke();
        void WatchChange();
        void ApplyLights();
        clLightControl& LightTable();

        std::unique_ptr<clMMVIEW> m_view;
        std::unique_ptr<clDrawObject> m_stage;
        std::array<std::unique_ptr<clCarDisp2>, CARS> m_cars;
        std::unique_ptr<clDrawObject> m_smoke;
        std::unique_ptr<clDrawMotion> m_smoke_motion;
        int m_smoke_frames = 0;
        float m_smoke_alpha = 0.0f;
        clMatrix44f m_smoke_matrix = clMatrix44f::Identity();
        clMatrix44f m_smoke_offset = clMatrix44f::Identity();
        bool m_smoke_started = false;
        clMatrix44f m_camera = clMatrix44f::Identity();
        bool m_turn_enabled = true;
        float m_stage_angle = 0.0f;   // radians
        float m_stage_rate = 0.015f;  // radians per 1/60 s
        float m_tire_angle = 0.0f;
        float m_tire_angle_reset = 0.0f;
        float m_tire_rate = -0.3f;    // per 1/60 s
        float m_tire_rate_reset = -0.3f;
        float m_steer_angle = -0.15f; // radians
        float m_ring_radius = 227.0f;
        int m_mode = MODE_IDLE;
        int m_last_color = -1;
        int m_last_car = -1;
        int m_reset_countdown = -1;   // frames until the car under the cursor is rebuilt
        int m_selected = 0;
        float m_tilt = 0.0f;
        float m_target_ring_angle = 0.0f;
        float m_start_ring_angle = 0.0f;
        float m_ring_angle = 0.0f;
        float m_turn_countdown = 0.0f;  // frames
        clMatrix44f m_camera_start = clMatrix44f::Identity();
        clMatrix44f m_car_select_camera = clMatrix44f::Identity();
        int m_camera_countdown = 0;     // frames
        float m_departure_start = 0.0f;
        float m_departure_end = 0.0f;
        float m_departure_angle = 0.0f;
        float m_car_heading = 0.0f;
        float m_departure_countdown = 0.0f;  // frames
        std::array<clLight, 2> m_lights{};
        std::unique_ptr<clFrameBufferObject> m_scene_buffer;       // frame buffer 13
        std::unique_ptr<clFrameBufferObject> m_reflection_buffer;  // the stage as the car bodies mirror it
        int m_part_load_car = 0;
        bool m_part_loading = true;
        bool m_part_load_request = false;
        stGhostPinPlayerData m_pin_record;
        bool m_created_light_table = false;
    };

    clSeqSelectMenuThread();
    ~clSeqSelectMenuThread() override;

    void Run(void* argument);
    void Draw() override;
    // Unless the profile shows, one frame of the background and the PIN invitation; then the turn ends.
    void Yield();
    // A ten-key newly pressed this frame: the digit of the highest key pressed (255 for back and
    // enter) goes into the PIN digit.
    bool PinKey();
    void FiberUse();
    void SetupFileCache();

    // The cars of the file-cache setup in their order: the own car first, then outward along the
    // menu from its position (d-1, d+1, d-2, d+2, ...).
    static std::array<int, clBackGround::CARS> CacheOrder(int ownCarId);

    // What the host holds, for tests.
    int GetPath() const;
    bool IsMusicReadied() const;
    std::uint8_t GetPinDigit() const;
    clBackGround& BackGround();
    void SetCarSelectPose(bool on);

private:
    struct stPimpl;

    void TurnBackground();
    void YieldTurning();
    void WaitChangeAction();
    void WaitFrames(int frames, bool turning);
    void Fade(float from, float to, bool wait);
    void LoadPinPlayerParts();
    void CarSelectPhase();
    void StageSelectPhase();
    void RunPinInput();
    void RunSecondPass();
    void RunChild(clFiber*& child);
    void TakeStoredParts();
    bool OwnPinStored();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Runs the host for the developers: it starts in the first camera pose and glides to the car
// select before the car select runs.
int SeqSelectMenuDebug();
