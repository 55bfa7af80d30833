#pragma once

// The game's entry point: reads the options, starts the cabinet, runs the game flow and shuts
// everything down again. Returns the process exit status.
int GameMain(int argc, char** argv);
