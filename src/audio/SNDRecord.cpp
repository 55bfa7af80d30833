#include "audio/SNDRecord.h"

namespace nsAudio {

namespace {
SNDRecord* g_active = nullptr;
}

SNDRecord::SNDRecord() {
    g_active = this;
}

SNDRecord::~SNDRecord() {
    if (g_active == this) {
        g_active = nullptr;
    }
}

SNDRecord* SNDRecord::Active() {
    return g_active;
}

void SNDRecord::Add(emKind const kind, int const id, float const volume, int const pitch) {
    if (g_active != nullptr) {
        g_active->m_calls.push_back(stCall{kind, id, volume, pitch, g_active->m_stamp});
    }
}

std::vector<int> SNDRecord::oneshots() const {
    std::vector<int> ids;
    for (stCall const& call : m_calls) {
        if (call.kind == ONESHOT_PLAY) {
            ids.push_back(call.id);
        }
    }
    return ids;
}

}  // namespace nsAudio
