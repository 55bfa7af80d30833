/*
 * Steps a countdown by frame time; the caller keeps the accumulator and the count between frames.
 */
#include "seq/system/SeqCountdown.h"

#include "seq/system/ScreenSteps.h"
#include "seq/util/menu/common/clTimeCount.h"

bool StepSeqCountdown(float& accumulator, int& count, clTimeCount& widget) {
    accumulator += nsScreenSteps::SecondsPerFrame();
    if (static_cast<int>(accumulator) <= 0) {
        return false;
    }
    // Even a frame of 2.5 seconds takes off just one.
    count -= 1;
    if (nsScreenSteps::TicksAt(count)) {
        nsScreenSteps::Play(nsScreenSteps::LAST_SECONDS_TICK);
    }
    widget.Change(count);
    accumulator = 0.0f;
    return true;
}
