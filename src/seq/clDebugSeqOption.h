#pragma once

#include <string>

// The developer switch GAME_DEBUG_SEQ=NAME: names a developer flow that the game runs in place of
// its own. "flow" is the free run with its selection screen; "quiber" the Quiber debug menu (sound,
// link and ghost-store tests); "tovrik" the Tovrik menu with the engine test drive; "pelnor" the
// Pelnor menu of single game screens; "benchmark" the benchmark page; "malsen" and "dastof" the
// two empty developer entries.
class clDebugSeqOption {
public:
    static constexpr char const* VARIABLE = "GAME_DEBUG_SEQ";
    static constexpr int NOT_SET = 0;
    static constexpr int FLOW = 1;
    static constexpr int QUIBER = 2;
    static constexpr int TOVRIK = 3;
    static constexpr int PELNOR = 4;
    static constexpr int BENCHMARK = 5;
    static constexpr int MALSEN = 6;
    static constexpr int DASTOF = 7;
    static constexpr int MALFORMED = -1;

    // The flow a value names; MALFORMED, with the one line that names what is accepted in *error.
    static int Parse(char const* value, std::string* error);
    // The environment's value: NOT_SET when the variable is not set, else as Parse.
    static int FromEnvironment(std::string* error);
};
