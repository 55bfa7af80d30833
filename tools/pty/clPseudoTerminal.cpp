#include "clPseudoTerminal.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

clPseudoTerminal::clPseudoTerminal() {
    // Both descriptors are close-on-exec: the game opens the slave by its path, and a game that
    // kept the master or the slave it was started with would hold the line up after the board went.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || fcntl(m_master, F_SETFD, FD_CLOEXEC) != 0 || grantpt(m_master) != 0 ||
        unlockpt(m_master) != 0) {
        if (m_master >= 0) {
            close(m_master);
        }
        m_master = -1;
        return;
    }
    char const* const name = ptsname(m_master);
    m_slave_path = name != nullptr ? name : "";
    m_slave_keep = open(m_slave_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave_keep >= 0) {
        termios raw{};
        tcgetattr(m_slave_keep, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_slave_keep, TCSANOW, &raw);
    }
}

clPseudoTerminal::~clPseudoTerminal() {
    if (m_slave_keep >= 0) {
        close(m_slave_keep);
    }
    if (m_master >= 0) {
        close(m_master);
    }
}
