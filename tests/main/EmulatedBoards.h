#pragma once

// The cabinet's two boards emulated on pseudo-terminals for a game process, wired as on the
// cabinet (the wheel's drive power on the I/O board's output): the boot's wheel check and the
// flow's wheel power-down need that coupling; without boards the boot stays on its page with the
// I/O-board error.

#include "clCabinetBoards.h"

namespace nsRunningGame {

using clEmulatedBoards = clCabinetBoards;

}  // namespace nsRunningGame
