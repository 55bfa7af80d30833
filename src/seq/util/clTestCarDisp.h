#pragma once

#include "game/car_interface/carConfigFriend.h"

class clMap;

// The race scene's companion that draws the race's first frame once before it is shown: every
// texture in use from the slot where the start-up preload ended up to the course's start-pack
// texture, then every map area of the course from five directions, each cleared again, so that
// the graphics driver has used the textures and the map's geometry before the race's first real
// frame. Main thread only.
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

private:
    bool m_firstFrame = true;
};
