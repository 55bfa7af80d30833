#pragma once

// The emulated wheel board's console commands, one line each (`help` lists them), shared by the
// board's own program and the coupled cabinet boards.

#include <string>

class clWheelBoardPty;

// Carries out one command line on the board and prints its answer on standard output; false for
// `quit`. An unknown command prints the list.
bool RunWheelBoardCommand(clWheelBoardPty& line, std::string const& text);

// The command list, one line each.
extern char const WHEEL_BOARD_HELP[];
