#pragma once

// The game flow: creates the application and the menu input, loads the files kept for the whole
// run, sets the configured frame rate and runs the sequences until one of them ends with the quit
// id.
void SeqFlowMain();
