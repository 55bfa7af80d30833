#pragma once

#include <cstdint>

// The next-sequence id: what a sequence run ends with and what the game flow branches on. The
// sequences define more values of their own; these are the ones the frame loop and its watchers
// set.
enum emSeqId : int32_t {
    SEQ_ID_NONE = 0,            // normal end
    SEQ_ID_QUIT = 1,            // leave the game
    SEQ_ID_RESTART = 2,         // developer restart
    SEQ_ID_TEST_MODE = 5,       // enter the operator test mode
    SEQ_ID_TITLE = 21,          // a coin arrived in the attract loop
    SEQ_ID_START = 23,          // credit and start: begin a play
    SEQ_ID_LEAVE_TEST = 24,     // leave the operator test mode
    SEQ_ID_BATTLE_ABORTED = 25, // the battle link broke
    SEQ_ID_COIN_ERROR_CLEARED = 52  // a coin or service error cleared: restart the flow
};
