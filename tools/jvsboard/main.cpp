// jvs_board: an emulated JVS I/O board on a pseudo-terminal, driven by commands on standard input.
//
//   build/release/jvs_board            prints the line to hand to the game, e.g.
//   GAME_JVS_DEVICE=/dev/pts/7 ...     and then reads one command per line (see `help`).

#include "JvsBoardCommands.h"
#include "clJvsBoardPty.h"

#include <cstdio>
#include <iostream>
#include <string>

int main() {
    clJvsBoardPty line;
    if (!line.isOpen()) {
        std::fprintf(stderr, "jvs_board: no pseudo-terminal\n");
        return 1;
    }
    std::printf("jvs_board on %s\nGAME_JVS_DEVICE=%s\n", line.slavePath().c_str(), line.slavePath().c_str());
    std::fflush(stdout);
    line.start();
    std::string text;
    while (std::getline(std::cin, text) && RunJvsBoardCommand(line, text)) {
    }
    line.stop();
    return 0;
}
