#pragma once

// The X display going away under the running game (its server ended, the connection broke).
// Xlib then calls the I/O error handler and ends the process through exit() when the handler
// returns, which runs the static destructors while the mixer and the other worker threads still
// use what they free. The handler installed here silences the sound output, prints one line and
// ends the process at once with status 1: the worker threads end with it, and nothing is freed
// under them.
class clDisplayLoss {
public:
    static constexpr char const LINE[] = "[MAIN] the display went away: the game ends";

    // After SDL's video has started: SDL installs a handler of its own when it opens the display.
    static void Install();
};
