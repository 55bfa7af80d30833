// wheel_board: an emulated force-feedback wheel board on a pseudo-terminal, driven by commands on
// standard input.
//
//   build/release/wheel_board           prints the line to hand to the game, e.g.
//   GAME_SERIAL_PORT1=/dev/pts/8 ...    and then reads one command per line (see `help`).
//
// The board's drive power is switched by hand here (`power on`); in the game it hangs on the I/O
// board's output bit 7 of general output byte 0 (cabinet_boards couples the two).

#include "WheelBoardCommands.h"
#include "clWheelBoardPty.h"

#include <cstdio>
#include <iostream>
#include <string>

int main() {
    clWheelBoardPty line;
    if (!line.isOpen()) {
        std::fprintf(stderr, "wheel_board: no pseudo-terminal\n");
        return 1;
    }
    std::printf("wheel_board on %s\nGAME_SERIAL_PORT1=%s\n", line.slavePath().c_str(), line.slavePath().c_str());
    std::fflush(stdout);
    line.start();
    std::string text;
    while (std::getline(std::cin, text) && RunWheelBoardCommand(line, text)) {
    }
    line.stop();
    return 0;
}
