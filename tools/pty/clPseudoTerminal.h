#pragma once

#include <string>

// A pseudo-terminal for an emulated board: the board reads and writes the master side, the game
// opens the slave path as its serial line. A raw, non-blocking slave descriptor is kept open so
// the line stays up while the game closes and reopens it. Closed when destroyed.
class clPseudoTerminal {
public:
    clPseudoTerminal();
    ~clPseudoTerminal();
    clPseudoTerminal(clPseudoTerminal const&) = delete;
    clPseudoTerminal& operator=(clPseudoTerminal const&) = delete;

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    int keptSlave() const { return m_slave_keep; }
    std::string const& slavePath() const { return m_slave_path; }

private:
    int m_master = -1;
    int m_slave_keep = -1;
    std::string m_slave_path;
};
