#pragma once

#include <cstdint>

// The race input of one frame as the race engine reads it. The race scene's input side fills it
// from the wheel, pedals, shifter and buttons.
struct clGameInput {
    static constexpr uint32_t BUTTON_VIEW_CHANGE = 0x200000;
    static constexpr uint32_t BUTTON_NITRO = 0x400000;

    float steering = 0.0f;     // -1..1, positive to the right
    float accelerator = 0.0f;  // 0..1
    float brake = 0.0f;        // 0..1
    uint8_t viewChange = 0;    // the view-change button was pressed this frame
    uint8_t nitro = 0;         // the nitro button was pressed this frame
    int32_t gear = -1;         // shifter position as a gear index; -1 when none is selected
};
