#pragma once

#include "common/clMatrix44f.h"
#include "game/car_interface/carConfigPlay.h"
#include "system/clFiber.h"

#include <memory>

class clCarDisp2;
class clGameInput;
class clMMVIEW;
struct SInfoCarCamera;

// The engine test drive: the race engine runs a fixed time attack on San Francisco driven by the
// cabinet's controls, drawn from the race camera with the car and the engine's debug course mesh
// (road strips with walls) around it. It has no exit of its own: the test switch or quit ends it.
class clSeqDebugTovrikRunThread : public clFiber {
public:
    static constexpr float FOV = 40.0f;  // degrees
    static constexpr float NEAR_CLIP = 1.0f;
    static constexpr float FAR_CLIP = 1000000.0f;

    // The race the drive runs.
    static SConfigPlay Config();

    // Makes the light control only when none exists, and the debug course mesh's list.
    clSeqDebugTovrikRunThread();
    // Ends the race and the mesh; destroys the light control only when this drive made it.
    ~clSeqDebugTovrikRunThread() override;

    void Run(void* argument);
    void Draw() override;
    // One frame of the drive without the fiber's turn: the controls, the engine's step, the car's
    // pose, the course mesh's request and the camera. Run calls it each turn; benchmarks directly.
    void Frame();

    bool madeLights() const { return m_made_lights; }

private:

    std::unique_ptr<clGameInput> m_input;
    std::unique_ptr<clCarDisp2> m_car;
    std::unique_ptr<clMMVIEW> m_view;
    clMatrix44f m_world = clMatrix44f::Identity();
    std::unique_ptr<SInfoCarCamera> m_camera;
    bool m_made_lights = false;
};

// Runs the test drive once; the frame loop's next-sequence id.
int SeqDebugTovrikRun();
