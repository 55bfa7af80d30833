#pragma once

// The cabinet's two boards emulated on pseudo-terminals for a game process: the I/O board and the
// force-feedback wheel board, whose drive power follows the I/O board's general output byte 0,
// bit 7, as the cabinet wires it. The boot's wheel check and the flow's wheel power-down need that
// coupling; without boards the boot stays on its page with the I/O-board error.

#include "clJvsBoardPty.h"
#include "clWheelBoardPty.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nsRunningGame {

class clEmulatedBoards {
public:
    static constexpr int POWER_BYTE = 0;
    static constexpr std::uint8_t POWER_BIT = 0x80;

    clEmulatedBoards() {
        m_jvs.board().setOutputListener([this](int byte, std::uint8_t value) {
            if (byte == POWER_BYTE) {
                m_wheel.board().setPower((value & POWER_BIT) != 0);
            }
        });
        if (isOpen()) {
            m_jvs.start();
            m_wheel.start();
        }
    }
    ~clEmulatedBoards() {
        if (isOpen()) {
            m_wheel.stop();
            m_jvs.stop();
        }
    }
    clEmulatedBoards(clEmulatedBoards const&) = delete;
    clEmulatedBoards& operator=(clEmulatedBoards const&) = delete;

    bool isOpen() const { return m_jvs.isOpen() && m_wheel.isOpen(); }
    clJvsBoard& jvs() { return m_jvs.board(); }
    clJvsBoardPty& jvsLine() { return m_jvs; }
    clWheelBoard& wheel() { return m_wheel.board(); }
    // The game's environment entries that point it at the two lines.
    std::vector<std::string> environment() const {
        return {"GAME_JVS_DEVICE=" + m_jvs.slavePath(), "GAME_SERIAL_PORT1=" + m_wheel.slavePath()};
    }

private:
    clJvsBoardPty m_jvs;
    clWheelBoardPty m_wheel;
};

}  // namespace nsRunningGame
