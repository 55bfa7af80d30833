#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <array>
#include <cstdint>
#include <memory>

class clSpriteManager;

// I/F INITIALIZE (STEERING & GAS): the operator calibrates the wheel and the gas pedal in five
// readings taken on VIEW CHANGE (full left, full right, centre, gas full, gas released with the
// brake at rest); at the centre the wheel board is asked for its own position. SAVE SETTING puts
// the readings into use at once and stores them, unless they are out of order (then it keeps the
// stored ones, says why and starts the readings over); CANCEL (the only choice before the last
// step) leaves everything as it was.
class clSeqTestModeIFInitializeThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 4;
    static constexpr int ROW_STEERING = 0;
    static constexpr int ROW_GAS = 1;
    static constexpr int ROW_CANCEL = 2;
    static constexpr int ROW_SAVE = 3;
    static constexpr int STEP_FIRST = 1;
    static constexpr int STEP_DONE = 6;
    // Frames the centre step waits for the wheel board's position answer.
    static constexpr int POSITION_WAIT_FRAMES = 60;
    // The readings, in the order of the settings from TM_STEER_CENTER on.
    static constexpr int READING_COUNT = 9;
    static constexpr int RAW_STEER_CENTER = 0;
    static constexpr int RAW_ACCEL_CENTER = 1;
    static constexpr int RAW_WHEEL_CENTER = 4;
    static constexpr int RAW_STEER_LEFT = 5;
    static constexpr int RAW_STEER_RIGHT = 6;
    static constexpr int RAW_ACCEL_MAX = 7;
    static constexpr int RAW_LEFT_PEDAL = 8;
    static constexpr int SPRITES = 5120;
    static constexpr char const* TITLE = "I/F INITIALIZE (STEERING & GAS)";

    clSeqTestModeIFInitializeThread();
    ~clSeqTestModeIFInitializeThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void Yield() { clFiber::Yield(); }

    int Step() const;
    int Cursor() const;
    std::array<std::uint16_t, READING_COUNT> const& Readings() const;
    // The step's prompt: its first line, and the second line of the last step ("" for none).
    static char const* Prompt(int step);
    static char const* SecondLine(int step);
    // Why the readings cannot be a calibration (the wheel's left reading not below its centre, the
    // right not above it, the gas pressed not beyond released), or null when they can.
    static char const* ReadingFault(std::array<std::uint16_t, READING_COUNT> const& raw);

private:
    struct stPimpl;
    void TakeReading();
    bool RefuseUnorderedReadings();
    void AskWheelPosition();
    void PushCalibration();
    void StoreCalibration();

    nsTestMode::teStateMachine<clSeqTestModeIFInitializeThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clSpriteManager> m_sprites;
};

int SeqTestModeIFInitialize();
