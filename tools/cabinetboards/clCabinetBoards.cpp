/*
 * Couples the two boards through a listener that is in place before either line starts. The lines
 * start and stop as a pair, so neither runs if one of the pseudo-terminals failed to open.
 */
#include "clCabinetBoards.h"

clCabinetBoards::clCabinetBoards() {
    m_jvs.board().setOutputListener([this](int const byte, std::uint8_t const value) {
        if (byte == POWER_BYTE) {
            m_wheel.board().setPower((value & POWER_BIT) != 0);
        }
    });
    if (isOpen()) {
        m_jvs.start();
        m_wheel.start();
    }
}

clCabinetBoards::~clCabinetBoards() {
    if (isOpen()) {
        // The I/O board's thread switches the wheel's power: it stops first.
        m_jvs.stop();
        m_wheel.stop();
    }
}

std::vector<std::string> clCabinetBoards::environment() const {
    return {"GAME_JVS_DEVICE=" + m_jvs.slavePath(), "GAME_SERIAL_PORT1=" + m_wheel.slavePath()};
}
