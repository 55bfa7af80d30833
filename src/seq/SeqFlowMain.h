#pragma once

// The game flow: creates the application and the menu input and runs the sequences until one
// of them ends with the quit id.
void SeqFlowMain();
