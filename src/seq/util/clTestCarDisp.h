#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/clCarObject.h"

class clMap;
class clRaceScene;
struct SInfoCarDisp;
struct SInfoCarEffect;

// The race scene's companion that draws the race's first frame once before it is shown: every
// texture in use from the slot where the start-up preload ended up to the course's start-pack
// texture, then every map area of the course from five directions, each cleared again, so that
// the graphics driver has used the textures and the map's geometry before the race's first real
// frame. Main thread only.
//
// In scenes built with the test flag it also drives the cars for developers: it keeps the own
// car's body matrix and speed, rewrites each car's display and effect records by the effect test
// settings of the configuration, and with "RIVAL_CAR_OVER_WRITE" shows the seven ghost-slot cars
// in a fixed formation around the own car.
//
// The effect test settings name the effect record's levels by meaning and write them through the
// record's accessors (tyre smoke, tyre marks, nitro fire), the rest by field: contact points
// vContact, first spark fSparkWall / vSparkWallPos / vSparkWallVel, second spark fSparkCar /
// vSparkCarPos / vSparkCarVel, nitro flag bNitro, nitro level fVapor, burn-out level fStartAid.
class clTestCarDisp {
public:
    static constexpr int MAP_DIRECTIONS = 5;

    clTestCarDisp();
    ~clTestCarDisp();
    clTestCarDisp(clTestCarDisp const&) = delete;
    clTestCarDisp& operator=(clTestCarDisp const&) = delete;

    // The texture pass and the map pass, each followed by a colour clear; only the first call of
    // an object draws.
    void DrawFirstFrame(enGameCourseId course, clMap* map);
    void DrawFirstFrameTexture();
    void DrawFirstFrameMap(enGameCourseId course, clMap* map);

    // The texture slot at which the texture pass starts: 0 to 1023, anything else is ignored.
    static void SetFirstDrawBase(int slot);
    static int GetFirstDrawBase();

    bool IsFirstFrame() const { return m_firstFrame; }

    // The formation of the ghost-slot entries 4 to 10: (lateral, forward) in display units.
    static constexpr int FORMATION_CARS = 7;
    static constexpr float FORMATION[FORMATION_CARS][2] = {{0, 80}, {-20, 80}, {-22, 40}, {-24, 0},
                                                            {20, 80},  {22, 40},  {24, 0}};

    void SetPosture(clMatrix44f const& posture) { m_posture = posture; }
    void SetPlayerSpeed(clVector3f const& speed) { m_playerSpeed = speed; }
    clMatrix44f const& GetPosture() const { return m_posture; }
    clVector3f const& GetPlayerSpeed() const { return m_playerSpeed; }
    // Applies the effect test settings to one entry's records; nothing without both records.
    void SetupCarParam(SInfoCarDisp* disp, SInfoCarEffect* effect, clCarObject::stNitroInfo* nitro, int entry,
                       clRaceScene const& scene) const;
    // Once per frame: the formation, when "RIVAL_CAR_OVER_WRITE" is on.
    void Update(clRaceScene& scene) const;

private:
    bool m_firstFrame = true;
    clMatrix44f m_posture = clMatrix44f::Identity();
    clVector3f m_playerSpeed;
};
