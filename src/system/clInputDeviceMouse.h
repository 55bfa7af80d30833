#pragma once

#include "system/clInputInterface.h"

#include <array>

// The mouse (developer viewers): per button whether it is held or was just pressed, and the drag
// in SDL window coordinates. It sets no button bits.
class clInputDeviceMouse : public clInputInterface {
public:
    enum emMouseID { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2, MOUSE_COUNT = 3 };

    struct stMouseData {
        bool held = false;
        bool pressed = false;  // only in the update in which the button went down
        int start_x = 0;       // where the drag began
        int start_y = 0;
        int last_x = 0;  // position at the last update
        int last_y = 0;
        int delta_x = 0;  // movement since the previous update while held
        int delta_y = 0;
    };

    clInputDeviceMouse();

    void update() override;
    bool getButtonMouse(emMouseID id) const;
    bool getTriggerMouse(emMouseID id) const;
    // The record of a button; the left button's for an id out of range.
    stMouseData const& getMouseData(emMouseID id) const;

private:
    std::array<stMouseData, MOUSE_COUNT> m_mouse_data{};
};
