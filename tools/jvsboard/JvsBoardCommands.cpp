/*
 * Turns one line of typed text into a call on a simulated JVS board. The first word picks the
 * command and the rest are read from the same stream, word by word, in the order the help text
 * gives. Commands about switches, coins and faulty answers go to the board behind the line, while
 * those about the timing of answers go to the line object itself. The return value tells the
 * caller whether to go on reading commands.
 */
#include "JvsBoardCommands.h"

#include "clJvsBoardPty.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

// Printed for an unknown command or ten-key label. It is the only description a user gets, so it
// has to follow the branches of RunJvsBoardCommand.
char const JVS_BOARD_HELP[] =
    "press P W MASK      hold switches of player P (1-4), word W (0-3), bits MASK (0x4000 service)\n"
    "release P W MASK    let them go\n"
    "test on|off         the test switch\n"
    "analog CH VALUE     analog channel CH (1-16), 0-65535\n"
    "tenkey K on|off     ten-key K (0-9, * or #)\n"
    "gsw BYTE VALUE      general switch byte\n"
    "coin SLOT N         insert N coins into SLOT (1-4)\n"
    "jam SLOT on|off     coin jam on SLOT\n"
    "silent on|off       stop or resume answering\n"
    "drop N              lose the next N answers\n"
    "garbage N           the next N answers carry a wrong checksum\n"
    "status S            status byte of every answer (1 normal)\n"
    "split MS            send answers in two parts MS milliseconds apart (0 off)\n"
    "late MS             answer requests MS milliseconds late (0 on time)\n"
    "show                what the board holds\n"
    "quit\n";

namespace {

// Takes one word off the stream. A missing word or one without digits gives 0. Base 0 accepts
// hexadecimal and octal too: 0x10 is 16, and 010 is 8.
long Number(std::istringstream& in) {
    std::string word;
    in >> word;
    return std::strtol(word.c_str(), nullptr, 0);
}

// The ten-key matrix: rows 0 to 2 (row lines 0x0800, 0x0400, 0x0200), columns 0x8000 to 0x1000.
struct stTenKey {
    // The label as it is typed after "tenkey".
    char label;
    int row;
    // One bit from the top four of the row's 16-bit word.
    std::uint16_t column;
};
// Each line is one matrix row, which is a vertical column of the keypad. Key 5, for example, is
// row 1 with bit 0x4000.
constexpr stTenKey TEN_KEYS[] = {
    {'1', 0, 0x8000}, {'4', 0, 0x4000}, {'7', 0, 0x2000}, {'*', 0, 0x1000},
    {'2', 1, 0x8000}, {'5', 1, 0x4000}, {'8', 1, 0x2000}, {'0', 1, 0x1000},
    {'3', 2, 0x8000}, {'6', 2, 0x4000}, {'9', 2, 0x2000}, {'#', 2, 0x1000},
};

// Any word other than "on" or "1" means off, and so does a missing word.
bool On(std::istringstream& in) {
    std::string word;
    in >> word;
    return word == "on" || word == "1";
}

}  // namespace

// Returns false for quit alone. A blank line does nothing, and an unknown command prints the help
// and goes on.
bool RunJvsBoardCommand(clJvsBoardPty& line, std::string const& text) {
    clJvsBoard& board = line.board();
    std::istringstream in(text);
    std::string command;
    in >> command;
    if (command == "press" || command == "release") {
        // Each number gets its own statement because C++ does not fix the order in which arguments
        // are evaluated. Two Number(in) calls in one argument list could swap their words.
        int const player = static_cast<int>(Number(in));
        int const word = static_cast<int>(Number(in));
        board.setSwitch(player, word, static_cast<std::uint16_t>(Number(in)), command == "press");
    } else if (command == "test") {
        board.setTestSwitch(On(in));
    } else if (command == "analog") {
        int const channel = static_cast<int>(Number(in));
        board.setAnalog(channel, static_cast<std::uint16_t>(Number(in)));
    } else if (command == "tenkey") {
        std::string label;
        in >> label;
        bool const pressed = On(in);
        bool known = false;
        for (stTenKey const& key : TEN_KEYS) {
            // The length test keeps "12" from matching key 1 by its first character.
            if (label.size() == 1 && label[0] == key.label) {
                board.setTenKey(key.row, key.column, pressed);
                known = true;
            }
        }
        if (!known) {
            std::printf("%s", JVS_BOARD_HELP);
        }
    } else if (command == "gsw") {
        int const byte = static_cast<int>(Number(in));
        board.setGeneralSwitch(byte, static_cast<std::uint8_t>(Number(in)));
    } else if (command == "coin") {
        int const slot = static_cast<int>(Number(in));
        board.insertCoins(slot, static_cast<int>(Number(in)));
    } else if (command == "jam") {
        int const slot = static_cast<int>(Number(in));
        board.setCoinCondition(slot, On(in) ? 1 : 0);
    } else if (command == "silent") {
        board.setSilent(On(in));
    } else if (command == "drop") {
        board.dropAnswers(static_cast<int>(Number(in)));
    } else if (command == "garbage") {
        board.garbleAnswers(static_cast<int>(Number(in)));
    } else if (command == "status") {
        board.setStatus(static_cast<std::uint8_t>(Number(in)));
    } else if (command == "split") {
        line.setSplitAnswers(static_cast<int>(Number(in)));
    } else if (command == "late") {
        line.setAnswerDelay(static_cast<int>(Number(in)));
    } else if (command == "show") {
        // Each getter takes the board's lock by itself, so values may come from slightly different
        // moments if requests arrive meanwhile. Coins and payout are shown for the first two
        // slots.
        std::printf("address %d, requests %d, resets %d, coins %u %u, payout %u %u, gout %02X %02X %02X %02X, "
                    "master id \"%s\"\n",
                    board.address(), board.requests(), board.resets(), board.coins(1), board.coins(2),
                    board.payout(1), board.payout(2), board.generalOutput(0), board.generalOutput(1),
                    board.generalOutput(2), board.generalOutput(3), board.masterId().c_str());
    } else if (command == "quit") {
        return false;
    } else if (!command.empty()) {
        std::printf("%s", JVS_BOARD_HELP);
    }
    // Flushed after each command, so that a reader on a pipe sees the reply at once and not when
    // the buffer fills.
    std::fflush(stdout);
    return true;
}
