#pragma once

#include <cstdint>

// The gear positions of the H shifter: the switch pattern held, and the gear and gear index it
// means. The last row is all four switches at once, which counts as neutral.
namespace nsGameInput {

struct stShiftSwitch {
    uint16_t sw;    // the shifter bits held (0x1000, 0x2000, 0x4000, 0x8000)
    int8_t gear;    // 0 neutral, 1-4
    int8_t index;   // -1 neutral, 0-3
};

constexpr int SHIFT_ROWS = 5;
extern stShiftSwitch const l_sw_as_shift_list[SHIFT_ROWS];

}  // namespace nsGameInput

// The driver's input of one race frame as the race engine takes it: steering, pedals, the gear
// from the paddles (sequential mode) or the H shifter, and the view-change and nitro buttons.
// The race sequences call update() once per frame before the engine's step; it also hands the
// engine's steering reaction of the last step to the force-feedback wheel. Main thread (race
// fiber) only.
class clGameInput {
public:
    // Input bits read (every device).
    static constexpr int BUTTON_SHIFT_UP = 0x80;
    static constexpr int BUTTON_SHIFT_DOWN = 0x40;
    static constexpr int BUTTON_H_SHIFTER = 0xF000;
    static constexpr int BUTTON_VIEW_CHANGE = 0x200000;
    static constexpr int BUTTON_NITRO = 0x400000;

    clGameInput() = default;

    // Reads one frame of input, then sends the engine's steering reaction to the wheel. It reads
    // the cabinet's devices, so it and its helpers below (except UpdateShifterGear) are defined in
    // system/clGameInputDevices.cpp: only the sequences above may call them, never game/.
    void update();

    float m_steer = 0.0f;         // -1..1, positive to the right
    float m_accel = 0.0f;         // 0..1
    float m_brake = 0.0f;         // 0..1
    bool m_view_change = false;   // pressed this frame (never after the goal)
    bool m_nitro_button = false;  // pressed this frame
    int32_t m_gear = 0;           // 0 neutral, 1-4
    int32_t m_gear_index = -1;    // -1 neutral, 0-3: what the engine takes
    bool m_sequential = false;    // the paddles choose the gear (else the H shifter)

private:
    void ReadButtons();
    void UpdateSequentialGear();
    void UpdateShifterGear(uint32_t raw);
    static void SendReaction();
};
