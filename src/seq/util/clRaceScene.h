#pragma once

#include "Zevi/vxEPlayState.h"
#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "game/car_interface/carConfigCarType.h"
#include "game/car_interface/carConfigFriend.h"

#include <memory>

class clBOManager;
class clCarConstructParam;
class clCarDisp2;
class clCarDispInterface;
class clCarManager;
class clCourseLight;
class clMap;
class clMMVIEW;
class clOtherCarManager;
class clRaceConsole;
class clTestCarDisp;
struct SInfoCarDisp;
struct SInfoCarEffect;

// The 3-D side of one race: the eleven car objects, the traffic, the city map, the view, the
// course light, the race HUD console, the breakable roadside objects and the debug car display,
// with the per-race singletons (light control, effect manager, course line, shadow manager) that
// other parts reach globally. The race sequences and the attract replay build one per race, hand
// it each frame's display and effect records and the camera, call Update from their fiber and
// Draw from their fiber's draw hook, and destroy it when the race screen ends. Main thread only.
class clRaceScene {
public:
    struct stConstructParam {
        int m_kind = 4;        // 4 race sequences, 1 attract replay; kept, nothing depends on it
        int m_course = 1;      // enGameCourseId 1-4
        bool m_console = true;
        bool m_post_effect = true;
        bool m_shadow = true;
        bool m_test_car = false;  // the debug car display rewrites the cars' records
        bool m_attract = false;   // no traffic, no breakable objects, the map in attract form
    };

    static constexpr float VIEW_FOV = 53.08f;
    static constexpr float VIEW_NEAR = 1.0f;
    static constexpr float VIEW_FAR = 1000000.0f;
    static constexpr float MAP_FAR_CLIP_MAX = 1000000.0f;
    static constexpr unsigned char LAMP_VIEW_AND_NITRO = 0x06;
    static constexpr unsigned char LAMP_NITRO = 0x04;
    static constexpr int DEBUG_BLUR_TRIGGER = 0x400;

    explicit clRaceScene(stConstructParam const& param);
    ~clRaceScene();
    clRaceScene(clRaceScene const&) = delete;
    clRaceScene& operator=(clRaceScene const&) = delete;

    // (Re)builds the car of entry 0-10; own marks the car kept visible after the finish.
    void CreateCar(int entry, clCarConstructParam const& param, bool own);
    // The same with a display lent by the car resources (it outlives the car object).
    void CreateCar(int entry, clCarDisp2* display, clCarConstructParam const& param, bool own);
    void SetCarParam(int entry, SInfoCarDisp const& disp, SInfoCarEffect const& effect);
    void SetCameraParam(float angleDegrees, float farClip, float nearClip);
    void SetViewMatrix(clMatrix44f const& view);
    void SetWithoutStageViewMatrix(clMatrix44f const& view);

    void SetupFirst();
    void StartReady();
    void StartRace();
    void SetFinish(vx::EPlayState state);
    void SetFinishRanking(vx::EPlayState state);
    void SetTimeUp();
    void SetDraw2D(bool draw);
    bool GetDraw2D() const;
    void SetPreDraw(bool draw);
    bool GetPreDraw() const;
    bool IsFinished() const;
    int GetKeepEntry() const;

    void Update();
    void Draw();
    void DebugViewUpdate();

    void DrawStartScene();
    void DrawMap();
    void DrawCar();
    void DrawOtherCar();
    void DrawEffect();
    void DrawDestroyObject();
    void DrawEndScene();
    // The first-frame warm-up of the textures, the map areas and the particle passes, while the
    // race screen is built.
    void DrawFirst();

    clCourseLight* GetCourseLight() const;
    clCarManager& GetCarManager();
    clCarManager const& GetCarManager() const;
    clMap* GetMap() const;
    clOtherCarManager* GetOtherCarManager() const;
    clBOManager* GetBOManager() const;
    clRaceConsole* GetRaceConsole() const;
    clMMVIEW* GetView() const;
    clTestCarDisp& GetTestCarDisp() const;
    clMatrix44f const& GetViewMatrix() const;
    clMatrix44f const& GetProjectionMatrix() const;
    float GetMapFarClip() const;
    stConstructParam const& GetConstructParam() const;

    // The race engine's wheel geometry of an entry's car: false for a null output or an entry
    // without a car object or display.
    bool GetSConfigCarType(enGameEntry entry, SConfigCarType* out) const;

    // The camera's z axis in world space from a view matrix: elements 8-10 of its inverse, zero
    // when the matrix is (nearly) singular.
    static clVector3f CameraAxis(clMatrix44f const& view);

    // Tests watch the order of the scene's steps: each step reports its name here when set.
    // Null in the game; main thread only.
    static inline void (*sm_trace)(char const* step) = nullptr;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;

    void Finish() const;
    static void HandOver();
    void DrawCarPasses();
};
