// cabinet_boards: the cabinet's I/O board and force-feedback wheel board emulated on two
// pseudo-terminals and wired as on the cabinet (the wheel's drive power is the I/O board's general
// output byte 0, bit 7), driven by commands on standard input.
//
//   build/release/cabinet_boards        prints the two lines to hand to the game,
//   GAME_JVS_DEVICE=/dev/pts/7          and then reads one command per line: the I/O board's
//   GAME_SERIAL_PORT1=/dev/pts/8        commands as they stand, the wheel board's after "wheel "
//                                       (see `help`).
//
// The controls start at rest (steering centred, pedals released), so that a keyboard plays beside
// the board.

#include "JvsBoardCommands.h"
#include "WheelBoardCommands.h"
#include "clCabinetBoards.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr char WHEEL_PREFIX[] = "wheel ";

// Analog channel and value of each control at rest.
struct stRest {
    int channel;
    std::uint16_t value;
};
constexpr stRest CONTROLS_AT_REST[] = {
    {1, 28600},  // steering centred
    {2, 5900},   // accelerator released
    {3, 29000},  // brake released
};

bool RunCommand(clCabinetBoards& boards, std::string const& text) {
    if (text == "help") {
        std::printf("I/O board:\n%swheel board (each after \"wheel \"):\n%s", JVS_BOARD_HELP, WHEEL_BOARD_HELP);
        std::fflush(stdout);
        return true;
    }
    if (text.rfind(WHEEL_PREFIX, 0) == 0) {
        return RunWheelBoardCommand(boards.wheelLine(), text.substr(sizeof WHEEL_PREFIX - 1));
    }
    return RunJvsBoardCommand(boards.jvsLine(), text);
}

}  // namespace

int main() {
    clCabinetBoards boards;
    if (!boards.isOpen()) {
        std::fprintf(stderr, "cabinet_boards: no pseudo-terminal\n");
        return 1;
    }
    for (stRest const& rest : CONTROLS_AT_REST) {
        boards.jvs().setAnalog(rest.channel, rest.value);
    }
    std::printf("cabinet_boards: I/O board on %s, wheel board on %s\n", boards.jvsLine().slavePath().c_str(),
                boards.wheelLine().slavePath().c_str());
    for (std::string const& entry : boards.environment()) {
        std::printf("%s\n", entry.c_str());
    }
    std::fflush(stdout);
    std::string text;
    while (std::getline(std::cin, text) && RunCommand(boards, text)) {
    }
    return 0;
}
