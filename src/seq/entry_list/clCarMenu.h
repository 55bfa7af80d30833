#pragma once

#include "common/clMatrix44f.h"

#include <memory>

class clCarDisp2;
class clRacerIcon;

namespace nsSeqWaitRivalCarAndEntryList {

// One racer of the entry list: the racer's icon and, standing under it, the racer's car. The car
// display is either the one kept for the race (borrowed, never deleted here) or one built for
// this list (owned). Main thread (built by the entry list's constructor, updated on its fiber).
class clCarMenu {
public:
    // `car` may be null (a display that could not be built): the icon still shows.
    clCarMenu(clCarDisp2* car, bool ownsCar, std::unique_ptr<clRacerIcon> icon, float angleX, float angleY);
    ~clCarMenu();
    clCarMenu(clCarMenu const&) = delete;
    clCarMenu& operator=(clCarMenu const&) = delete;

    // The icon's frame, then the car turned by the two angles and placed at its position.
    void Update();

    // Rotation about Y by angleY, then about X by angleX (degrees), then the base matrix, then the
    // move to the position; row-vector order.
    clMatrix44f World() const;

    clCarDisp2* Car() const { return m_car; }
    bool OwnsCar() const { return m_owns_car; }
    clRacerIcon& Icon() const { return *m_icon; }

    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_angle_x = 0.0f;  // degrees
    float m_angle_y = 0.0f;  // degrees
    clMatrix44f m_base = clMatrix44f::Identity();

private:
    bool m_owns_car = false;
    clCarDisp2* m_car = nullptr;  // owned only when m_owns_car
    std::unique_ptr<clRacerIcon> m_icon;
};

}  // namespace nsSeqWaitRivalCarAndEntryList
