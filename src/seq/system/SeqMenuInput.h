#pragma once

// The entry screens' input and sounds: a new press of the accelerator on any device decides, the
// wheel steps the cursor (-1, 0, +1) through the menu input, "VIEW CHANGE" held chooses; one-shots
// by their index in the one-shot table.
bool SeqAccelPressed();
bool SeqViewChangeHeld();
int SeqCursorStep();
void SeqEnableMenuInput(bool on);
void SeqPlayOneshot(int id);
