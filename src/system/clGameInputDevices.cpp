#include "game/clGameInput.h"

#include "Zevi/vxCSeq.h"
#include "game/clGame.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"

#include <algorithm>
#include <cmath>

// The race input's reading of the cabinet's devices and its force feedback: the record and its
// shift table stay with the play state in game/, which reads no device itself.

namespace {

constexpr uint8_t ALL_DEVICES = clInputDevice::DEVICE_ALL;

// A reaction value limited to first..last and scaled, truncated toward zero; not-a-number reads
// as 0. Values outside the range would otherwise wrap in the driver's 8-bit fields.
int Scaled(float value, float first, float last, float scale) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, first, last) * scale);
}

}  // namespace

void clGameInput::update() {
    clInputDevice const* const input = clInputDevice::getInstance();
    uint32_t raw = 0;
    if (input != nullptr) {
        m_steer = input->getHandle();
        m_accel = input->getAccel();
        m_brake = input->getBrake();
        raw = input->getButtonRaw(ALL_DEVICES);
        if (input->getButton(BUTTON_SHIFT_UP | BUTTON_SHIFT_DOWN, ALL_DEVICES)) m_sequential = true;
        // The H shifter wins when a paddle and a switch are both held in one frame.
        if ((raw & BUTTON_H_SHIFTER) != 0) m_sequential = false;
    } else {
        m_steer = m_accel = m_brake = 0.0f;
    }
    ReadButtons();
    if (m_sequential) {
        UpdateSequentialGear();
    } else {
        UpdateShifterGear(raw);
    }
    SendReaction();
}

void clGameInput::ReadButtons() {
    clInputDevice const* const input = clInputDevice::getInstance();
    m_view_change = input != nullptr && input->getTrigger(BUTTON_VIEW_CHANGE, ALL_DEVICES);
    m_nitro_button = input != nullptr && input->getTrigger(BUTTON_NITRO, ALL_DEVICES);
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && game->m_finish) m_view_change = false;
}

void clGameInput::UpdateSequentialGear() {
    clInputDevice const* const input = clInputDevice::getInstance();
    int step = 0;
    if (input != nullptr && input->getTrigger(BUTTON_SHIFT_UP, ALL_DEVICES)) {
        step = 1;
    } else if (input != nullptr && input->getTrigger(BUTTON_SHIFT_DOWN, ALL_DEVICES)) {
        step = -1;
    }
    m_gear_index = std::clamp(m_gear_index + step, -1, 3);
    m_gear = m_gear_index < 0 ? 0 : nsGameInput::l_sw_as_shift_list[m_gear_index].gear;
}

void clGameInput::SendReaction() {
    SReactiveParam reaction;
    clKickback* const wheel = clKickback::getInstance();
    if (wheel == nullptr || !vx::CSeq::GetReactiveParam(reaction)) return;
    int const centre = Scaled(reaction.fCenter, -1.0f, 1.0f, 511.0f);
    int const spring = Scaled(reaction.fSpring, 0.0f, 1.0f, 127.0f);
    int const viscosity = Scaled(reaction.fViscosity, 0.0f, 1.0f, 127.0f);
    int const reflect = Scaled(reaction.fReflect, -1.0f, 1.0f, 127.0f);
    // A reaction that rounds to nothing leaves the wheel with what it was last given.
    if (centre == 0 && spring == 0 && viscosity == 0 && reflect == 0) return;
    wheel->setCenterOffset(centre);
    wheel->setSpring(static_cast<unsigned char>(spring));
    wheel->setViosity(static_cast<unsigned char>(viscosity));
    wheel->setReflect(static_cast<char>(reflect));
}
