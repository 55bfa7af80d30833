#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// EMERGENCY MODE SETTING: keeps the cabinet running with a broken wheel board or camera.
// STEERING POWER OFF keeps wheel-board errors off the error screen (at once) and leaves the wheel
// without torque (from the next boot); CAMERA POWER AUTO uses the camera as configured, MANUAL
// with ON or OFF decides by hand. Every confirmation stores the three flags in the camera-flag
// file. Turning the camera back on restarts it, and the page waits for its start-up, at most
// INIT_WAIT_FRAMES frames: a camera that has not started by then counts as in error.
class clSeqTestModeEmergencyThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 3;
    static constexpr int ROW_STEERING = 0;
    static constexpr int ROW_CAMERA = 1;
    static constexpr int ROW_EXIT = 2;
    static constexpr int OPTION_ON = 0;
    static constexpr int OPTION_OFF = 1;
    // A held switch toggles a flag once held more than HOLD_FRAMES frames, then every REPEAT_FRAMES.
    static constexpr int HOLD_FRAMES = 20;
    static constexpr int REPEAT_FRAMES = 20;
    static constexpr int INIT_WAIT_FRAMES = 600;
    static constexpr float VALUE_DX = 300.0f;
    static constexpr float OPTION_DX = 450.0f;
    static constexpr float OPTION_DY = 30.0f;
    static constexpr char const* TITLE = "EMERGENCY MODE SETTING";

    clSeqTestModeEmergencyThread();
    ~clSeqTestModeEmergencyThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectFlag();
    void selectCamFlag();
    void selectCamManualFlag();
    // The three flags into the store and the camera-flag file.
    void SaveParam();
    // One step of a pending camera start, then the fiber's turn ends.
    void Yield();

    int Cursor() const;
    bool Editing() const;
    bool SteeringPower() const;
    bool CameraAuto() const;
    bool CameraManual() const;
    bool OptionsShown() const;
    int OptionCursor() const;
    bool CameraStartPending() const;
    std::uint32_t LabelColour(int row) const;
    std::uint32_t SteeringColour() const;
    std::uint32_t CameraColour() const;
    std::uint32_t OptionColour(int option) const;

private:
    struct stPimpl;
    // One frame of a flag editor: a press toggles, a held switch toggles repeatedly.
    bool ToggleStep();
    // Stops and shuts the camera down, starts its start-up and waits for it, a frame at a time.
    void RestartCamera();
    void PollCamera();
    void ColourFrame();

    nsTestMode::teStateMachine<clSeqTestModeEmergencyThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeEmergencyThread();
