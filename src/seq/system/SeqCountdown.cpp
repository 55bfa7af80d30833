#include "seq/system/SeqCountdown.h"

#include "audio/SNDInterface.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clAppSystem.h"

namespace {

constexpr float SECONDS_PER_60TH = 0.016667f;
constexpr int TICK_ONESHOT = 34;
constexpr int TICK_FROM = 5;

}  // namespace

float SeqCountdownSecondsPerFrame() {
    clAppSystem const* const system = clAppSystem::getInstance();
    float const per = system != nullptr ? system->getFramePer() : 1.0f;
    return per * SECONDS_PER_60TH;
}

bool StepSeqCountdown(float& accumulator, int& count, clTimeCount& widget) {
    accumulator += SeqCountdownSecondsPerFrame();
    if (static_cast<int>(accumulator) <= 0) {
        return false;
    }
    count -= 1;
    if (count >= 0 && count <= TICK_FROM) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(TICK_ONESHOT));
    }
    widget.Change(count);
    accumulator = 0.0f;
    return true;
}
