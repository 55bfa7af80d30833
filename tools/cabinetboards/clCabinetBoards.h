#pragma once

// The cabinet's two boards emulated on pseudo-terminals: the I/O board and the force-feedback
// wheel board, whose drive power follows the I/O board's general output byte 0, bit 7, as the
// cabinet wires it. The boot's wheel check and the flow's wheel power-down need that coupling.
// Both lines are answered by threads of their own from construction to destruction.

#include "clJvsBoardPty.h"
#include "clWheelBoardPty.h"

#include <cstdint>
#include <string>
#include <vector>

class clCabinetBoards {
public:
    static constexpr int POWER_BYTE = 0;
    static constexpr std::uint8_t POWER_BIT = 0x80;

    clCabinetBoards();
    ~clCabinetBoards();
    clCabinetBoards(clCabinetBoards const&) = delete;
    clCabinetBoards& operator=(clCabinetBoards const&) = delete;

    bool isOpen() const { return m_jvs.isOpen() && m_wheel.isOpen(); }
    clJvsBoard& jvs() { return m_jvs.board(); }
    clJvsBoardPty& jvsLine() { return m_jvs; }
    clWheelBoard& wheel() { return m_wheel.board(); }
    clWheelBoardPty& wheelLine() { return m_wheel; }
    // The game's environment entries that point it at the two lines (NAME=VALUE).
    std::vector<std::string> environment() const;

private:
    clJvsBoardPty m_jvs;
    clWheelBoardPty m_wheel;
};
