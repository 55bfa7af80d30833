#pragma once

// Installs what the race engine asks of the cabinet above it: the debug map runner's input read
// from the input devices and the configuration dump of each race step. The game's start-up calls
// it once; tools and tests that run the engine alone leave it out.
void InstallEngineHooks();
