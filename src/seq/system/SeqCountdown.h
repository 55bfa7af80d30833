#pragma once

class clTimeCount;

// The entry screens' countdown in whole seconds of frame time: each frame adds the frame's seconds
// (60 / frame rate x 0.016667) to the accumulator; once its integer part is above 0 the count drops
// by one, one-shot 34 ticks at counts 5 to 0, the widget shows the count, and the accumulator
// restarts at 0 (its fraction is dropped). Returns whether the count dropped in this frame.
bool StepSeqCountdown(float& accumulator, int& count, clTimeCount& widget);
