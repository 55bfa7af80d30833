// wheel_board: an emulated force-feedback wheel board on a pseudo-terminal, driven by commands on
// standard input.
//
//   build/release/wheel_board           prints the line to hand to the game, e.g.
//   GAME_SERIAL_PORT1=/dev/pts/8 ...    and then reads one command per line (see `help`).
//
// The board's drive power is switched by hand here (`power on`); in the game it hangs on the I/O
// board's output bit 7 of general output byte 0.

#include "clWheelBoardPty.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

char const HELP[] =
    "power on|off        the board's drive power (reports C01 or C06)\n"
    "position N          the wheel's position, 0-1023 (511 centre)\n"
    "error CODE [sticky] report CODE (E02 ... E20, or any three characters); sticky: answer every command with it\n"
    "clear               stop answering with a sticky code\n"
    "raw TEXT            put TEXT on the line as it stands\n"
    "late MS             answer commands MS milliseconds late (0 on time)\n"
    "silent on|off       stop or resume answering\n"
    "show                what the board holds and the last command\n"
    "quit\n";

bool On(std::istringstream& in) {
    std::string word;
    in >> word;
    return word == "on" || word == "1";
}

}  // namespace

int main() {
    clWheelBoardPty line;
    if (!line.isOpen()) {
        std::fprintf(stderr, "wheel_board: no pseudo-terminal\n");
        return 1;
    }
    std::printf("wheel_board on %s\nGAME_SERIAL_PORT1=%s\n", line.slavePath().c_str(), line.slavePath().c_str());
    std::fflush(stdout);
    line.start();
    clWheelBoard& board = line.board();
    std::string text;
    while (std::getline(std::cin, text)) {
        std::istringstream in(text);
        std::string command;
        in >> command;
        if (command == "power") {
            board.setPower(On(in));
        } else if (command == "position") {
            int position = 511;
            in >> position;
            board.setPosition(position);
        } else if (command == "error") {
            std::string code;
            std::string sticky;
            in >> code >> sticky;
            board.raiseError(code.substr(0, 3), sticky == "sticky");
        } else if (command == "clear") {
            board.clearError();
        } else if (command == "raw") {
            std::string raw;
            std::getline(in >> std::ws, raw);
            board.putRaw(std::vector<std::uint8_t>(raw.begin(), raw.end()));
        } else if (command == "late") {
            int ms = 0;
            in >> ms;
            line.setAnswerDelay(ms);
        } else if (command == "silent") {
            board.setSilent(On(in));
        } else if (command == "show") {
            stWheelCommand const last = board.lastCommand();
            std::printf("power %s, commands %d, discarded bytes %d; last: centre %d spring %u viscosity %u reflect %d\n",
                        board.powered() ? "on" : "off", board.commands(), board.discardedBytes(), last.center,
                        last.spring, last.viscosity, last.reflect);
        } else if (command == "quit") {
            break;
        } else if (!command.empty()) {
            std::printf("%s", HELP);
        }
        std::fflush(stdout);
    }
    line.stop();
    return 0;
}
