#include "audio/SNDRecord.h"

namespace nsAudio {

std::vector<stSNDEvent>& SNDRecord::list() {
    static std::vector<stSNDEvent> events;
    return events;
}

void SNDRecord::add(stSNDEvent::emKind kind, int value) {
    std::vector<stSNDEvent>& events = list();
    if (events.size() >= LIMIT) {
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(LIMIT / 2));
    }
    events.push_back({kind, value});
}

std::vector<int> SNDRecord::oneshots() {
    std::vector<int> ids;
    for (stSNDEvent const& e : list()) {
        if (e.kind == stSNDEvent::ONESHOT) ids.push_back(e.value);
    }
    return ids;
}

}  // namespace nsAudio
