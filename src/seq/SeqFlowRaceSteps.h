#pragma once

#include <functional>
#include <memory>

class clCarConstructParam;
class clFiber;
class clGame;

// The steps the single and the battle race flows share.
namespace nsSeqFlowRace {

// The car display parameters of a race entry as the play holds it.
clCarConstructParam CarParamOf(clGame const& game, int entry);
// The own entry's index, clamped to 0-10.
int OwnEntryIndex(clGame const& game);
// Registers the after-race award screen under key: for a PIN player the dress-up screen and the
// files of the PIN play count, otherwise the nitro-award screen, each for the own car.
void EntryAwardScreen(clGame const& game, int key);
// Creates the car resources when none exist and builds the display of every present entry, with
// the sequence layer's buffer off while they are built.
void BuildCarDisplays(clGame const& game);
// Switches every built car display to its menu (true) or race appearance.
void SetMenuAppearance(bool menu);
// Cancels and stops the loader, frees every converted object and every entry.
void ResetFileCache();
// After the race fiber and the entry list are built: the continue and game-over screens and the
// own car's textures are registered and read ahead.
void EntryAfterRaceScreens(clGame const& game);
// With the race built and held: every car display in its menu appearance, the entry list built,
// the file cache emptied for the after-race screens, then the entry list run until it ends and
// its key (8) freed. Returns its id (0 as well when no slot was free for it).
int RunEntryList(clGame const& game);
// After a race: the car-select files, and the PIN-input files for a player without PIN, are
// queued again.
void EntryMenusAgain(clGame const& game);
// Puts a built fiber on the draw list, resumes it and runs frames until it ends; its id.
int RunBuiltFiber(clFiber* fiber);
// Ends a built fiber that is not to run (it gets no turn of its body) and gives its slot back
// before the flow goes on, so that no way out of a play leaves a slot taken.
void EndBuiltFiber(clFiber* fiber);
// The sequence layer's frame buffer on or off (the graphics front's flag).
void SetSequenceLayer(bool on);

// A built, suspended race that, until it runs, ends with any way out of the flow (also an
// exception) and gives its slot back.
using HeldRace = std::unique_ptr<clFiber, void (*)(clFiber*)>;
// With the sequence layer's buffer off: every present entry's car display, then the race from
// create, suspended. Empty when the race could not be built.
HeldRace BuildHeldRace(clGame const& game, std::function<clFiber*()> const& create);
// Runs the held race to its end. A race that ends without an id gives the car resources back and
// queues the menus' files again. The race's id.
int RunHeldRace(clGame const& game, HeldRace race);

}  // namespace nsSeqFlowRace
