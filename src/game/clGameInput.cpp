/*
 * Turns the H shifter's switch bits into a gear and gear index by exact match against a small
 * table.
 */
#include "game/clGameInput.h"

namespace nsGameInput {

stShiftSwitch const l_sw_as_shift_list[SHIFT_ROWS] = {
    {0x1000, 1, 0}, {0x2000, 2, 1}, {0x4000, 3, 2}, {0x8000, 4, 3}, {0xF000, 0, -1},
};

}  // namespace nsGameInput

void clGameInput::UpdateShifterGear(uint32_t raw) {
    uint32_t const held = raw & BUTTON_H_SHIFTER;
    // Neutral stands unless a row matches exactly: 0x3000, two switches at once, leaves gear 0 and
    // index -1.
    m_gear = 0;
    m_gear_index = -1;
    for (nsGameInput::stShiftSwitch const& row : nsGameInput::l_sw_as_shift_list) {
        if (held == row.sw) {
            m_gear = row.gear;
            m_gear_index = row.index;
            break;
        }
    }
}
