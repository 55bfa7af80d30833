#include "audio/SNDInterface.h"

namespace nsAudio {

stSNDRecord& SNDRecord() {
    static stSNDRecord record;
    return record;
}

void SNDStreamStop() {
    ++SNDRecord().streamStops;
}

void SNDOneshotPlay(emOneshotType id) {
    ++SNDRecord().oneshots;
    SNDRecord().lastOneshot = static_cast<int>(id);
}

bool SNDIsPlayCoinZeroVolume() {
    return SNDRecord().zeroVolume;
}

void SNDSetAttractVolume(int level, bool apply) {
    ++SNDRecord().attractVolumeCalls;
    SNDRecord().attractVolume = level;
    SNDRecord().attractApplied = apply;
}

}  // namespace nsAudio
