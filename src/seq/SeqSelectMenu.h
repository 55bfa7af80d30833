#pragma once

// The entry menus of a play, as far as they exist yet: car select, then stage select, each run
// on its own through its launcher, until the select-menu host with its PIN input, profile and
// background runs them as its children. Returns the next-sequence id (a watcher of the frame loop
// may end the menus early with its own).
int SeqSelectMenu();
