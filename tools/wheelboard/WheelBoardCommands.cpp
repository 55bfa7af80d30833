/*
 * Reads a command word from a line of text and passes its arguments to the board or to the line
 * that carries it. Missing arguments fall back to defaults rather than being refused, and an
 * unknown word prints the command list, while a blank line does nothing.
 */
#include "WheelBoardCommands.h"

#include "clWheelBoardPty.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

char const WHEEL_BOARD_HELP[] =
    "power on|off        the board's drive power (reports C01 or C06)\n"
    "position N          the wheel's position, 0-1023 (511 centre)\n"
    "error CODE [sticky] report CODE (E02 ... E20, or any three characters); sticky: answer every command with it\n"
    "clear               stop answering with a sticky code\n"
    "raw TEXT            put TEXT on the line as it stands\n"
    "late MS             answer commands MS milliseconds late (0 on time)\n"
    "silent on|off       stop or resume answering\n"
    "show                what the board holds and the last command\n"
    "quit\n";

namespace {

// Any other word, or none, counts as off.
bool On(std::istringstream& in) {
    std::string word;
    in >> word;
    return word == "on" || word == "1";
}

}  // namespace

bool RunWheelBoardCommand(clWheelBoardPty& line, std::string const& text) {
    clWheelBoard& board = line.board();
    std::istringstream in(text);
    std::string command;
    in >> command;
    if (command == "power") {
        board.setPower(On(in));
    } else if (command == "position") {
        // 511 stands when the number is missing; a word that is no number makes the extraction
        // store 0.
        int position = 511;
        in >> position;
        board.setPosition(position);
    } else if (command == "error") {
        std::string code;
        std::string sticky;
        in >> code >> sticky;
        // The code is cut to three characters, and a second word other than sticky has the same
        // effect as none.
        board.raiseError(code.substr(0, 3), sticky == "sticky");
    } else if (command == "clear") {
        board.clearError();
    } else if (command == "raw") {
        std::string raw;
        // Skips blanks before the text but keeps those inside and after it.
        std::getline(in >> std::ws, raw);
        board.putRaw(std::vector<std::uint8_t>(raw.begin(), raw.end()));
    } else if (command == "late") {
        int ms = 0;
        in >> ms;
        line.setAnswerDelay(ms);
    } else if (command == "silent") {
        board.setSilent(On(in));
    } else if (command == "show") {
        // One copy serves all the printed fields of the last command, so they belong together.
        stWheelCommand const last = board.lastCommand();
        std::printf("power %s, commands %d, discarded bytes %d; last: centre %d spring %u viscosity %u reflect %d\n",
                    board.powered() ? "on" : "off", board.commands(), board.discardedBytes(), last.center,
                    last.spring, last.viscosity, last.reflect);
    } else if (command == "quit") {
        return false;
    } else if (!command.empty()) {
        std::printf("%s", WHEEL_BOARD_HELP);
    }
    // Pushes the answer out at once even when standard output is a pipe and therefore buffered.
    std::fflush(stdout);
    return true;
}
