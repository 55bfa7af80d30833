#pragma once

#include "EmulatedBoards.h"
#include "RunningGame.h"
#include "SmallRunDirectory.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace nsRunningGame {

// The game started in a small run directory over the sample tree (no boot run), with the emulated
// boards and a display of its own: its window is the only one there, so a picture of the screen is
// the game's and killing the display touches no other test. Members go in reverse: the game first.
class clGameOnItsOwnDisplay {
public:
    // `extra`: variables added to the game's environment (NAME=VALUE), besides the boards' lines.
    explicit clGameOnItsOwnDisplay(std::string const& sample, std::vector<std::string> const& extra = {}) {
        MakeRunDirectoryWithoutBootRun(sample, m_run.path());
        if (!m_display.name().empty() && m_boards.isOpen()) {
            std::vector<std::string> environment = m_boards.environment();
            environment.insert(environment.end(), extra.begin(), extra.end());
            m_game = std::make_unique<clRunningGame>(m_run.path(), m_display.name(), environment);
        }
    }
    // Empty once the display, the boards and the game have started; else what did not.
    std::string failure() const {
        if (m_display.name().empty()) return "no display of the test's own";
        if (!m_boards.isOpen()) return "the emulated boards did not open";
        if (!m_game || !m_game->started()) return "the game did not start";
        return "";
    }
    clOwnDisplay& display() { return m_display; }
    clEmulatedBoards& boards() { return m_boards; }
    clRunningGame& game() { return *m_game; }

private:
    clOwnDisplay m_display;
    clEmulatedBoards m_boards;
    TempDir m_run;
    std::unique_ptr<clRunningGame> m_game;
};

}  // namespace nsRunningGame
