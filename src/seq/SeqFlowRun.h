#pragma once

class clFreeRunOption;

// The developers' free run: races back to back without coins, PIN, photo or after-race screens.
// The selection screen chooses the race; Single runs the free run's single race and comes back
// to the screen, Battle gathers the linked cabinets (rival-car display, battle wait) and runs a
// LAN battle race. Returns the first non-zero next-sequence id of the selection screen or the
// rival-car display (5 for the test switch, the quit id).
int SeqFlowRun();

// The developer switch GAME_FREE_RUN's races: the option stands for the selection screen's
// choice, put into the play before each race, and single races follow one another until the
// player quits.
void FreeRun(clFreeRunOption const& option);

// The play filled from the option as the selection screen's close fills it.
void PutFreeRunIntoPlay(clFreeRunOption const& option);

// Runs one race launcher with the wheel powered while it runs (I/O board in use and a wheel
// driver made); returns the launcher's id.
int RunWithWheelPower(int (*race)());
