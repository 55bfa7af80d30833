/*
 * Poses one car and updates its icon, deleting the car only if it was handed over as owned.
 */
#include "seq/entry_list/clCarMenu.h"

#include "effects/clCarDisp2.h"
#include "seq/system/clMenuCarDispFrame.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"

namespace nsSeqWaitRivalCarAndEntryList {

namespace {
constexpr float DEGREE = 3.14159265f / 180.0f;
}

// A null car never counts as owned.
clCarMenu::clCarMenu(clCarDisp2* car, bool ownsCar, std::unique_ptr<clRacerIcon> icon, float angleX, float angleY)
    : m_angle_x(angleX), m_angle_y(angleY), m_owns_car(ownsCar && car != nullptr), m_car(car), m_icon(std::move(icon)) {}

clCarMenu::~clCarMenu() {
    if (m_owns_car) {
        delete m_car;
    }
    m_car = nullptr;
    m_icon.reset();
}

clMatrix44f clCarMenu::World() const {
    using F = clMenuCarDispFrame;
    // The order matters, since matrix products do not commute: the Y and X turns come first, then
    // the base matrix, and the position last.
    clMatrix44f const turned = F::RowProduct(F::RotationY(m_angle_y * DEGREE), F::RotationX(m_angle_x * DEGREE));
    return F::RowProduct(F::RowProduct(turned, m_base), F::Translation(m_position[0], m_position[1], m_position[2]));
}

void clCarMenu::Update() {
    m_icon->Update();
    // Without a car only the icon is updated.
    if (m_car != nullptr) {
        m_car->Update();
        m_car->SetMatrix(World());
    }
}

}  // namespace nsSeqWaitRivalCarAndEntryList
