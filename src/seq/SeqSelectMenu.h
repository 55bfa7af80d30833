#pragma once

// The entry menus of a play: the select-menu host with the menu background runs car select and
// stage select, and PIN input, the profile and a second pass when the player uses the ten-key
// (see clSeqSelectMenuThread). Returns the next-sequence id (a watcher of the frame loop may end
// the menus early with its own).
int SeqSelectMenu();
