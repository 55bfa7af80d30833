#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCVector3.h"
#include "Zevi/vxCSlit.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

class CAreaProcessorBase;
struct SAreaData;

// The developers' free-moving course position of game mode Debug, used instead of a car: steered
// along and across the road with the input device, it looks around while held, and moves four lane
// markers across the road.
class CMapRunner {
public:
    static constexpr float FORWARD = 3500.0f;       // mm per step at full deflection (cubed)
    static constexpr float SIDEWAYS = 180.0f;       // mm per step at full deflection (squared)
    static constexpr float MARKER_STEP = 25.0f;     // mm per step
    static constexpr float MARKER_LIMIT = 30000.0f; // mm
    static constexpr int MARKERS = 4;

    // One step's input: the device's axes (sideways, forward with up negative) and buttons.
    struct SInput {
        float fSide = 0.0f;      // axis 0, -1..1
        float fForward = 0.0f;   // axis 1, -1..1 (negative pushes forward)
        bool bHold = false;      // button 0x80: look around instead of moving
        bool bPrev = false;      // trigger 1: the previous marker
        bool bNext = false;      // trigger 4: the next marker
        bool bDown = false;      // button 8: the marker moves left
        bool bUp = false;        // button 2: the marker moves right
        bool bLane = false;      // button 64: markers on the lanes instead
    };

    int32_t nCnt = 0;
    int32_t nMarker = 0;
    CSlit slit;
    float fOdo = 0.0f;                  // mm
    float fLat = 0.0f;                  // mm
    geo::CAngle aHeading;
    float fMarkerOfs[MARKERS] = {};     // mm
    geo::CVector3 vMarker[MARKERS];     // mm, world

    void Init(CAreaProcessorBase& proc);
    void SetFirst(SAreaData const* area, float odo, float lateral);
    // Where a step's input comes from: the game's start-up installs its input devices' reading;
    // without a hook the input is neutral. Returns the previous hook.
    using InputHook = SInput (*)();
    static InputHook SetInputHook(InputHook hook);

    // One step with the installed input (neutral without one).
    void Drive();
    void Drive(SInput const& input);
    void End() {}
    void DispInfo() const;

    void GetInfoCarDisp(SInfoCarDisp* out) const;
    void GetInfoCarCamera(SInfoCarCamera* out) const;

private:
    geo::CVector3 CoursePoint() const;

    static inline InputHook sm_input = nullptr;
};

}  // namespace vx
