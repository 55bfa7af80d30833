/*
 * Keeps one installed record behind a file-level pointer; the static add calls append to that
 * record and do nothing when there is none.
 */
#include "audio/SNDRecord.h"

namespace nsAudio {

namespace {
SNDRecord* g_active = nullptr;
}

SNDRecord::SNDRecord() {
    g_active = this;
}

SNDRecord::~SNDRecord() {
    // With records A then B made, B is the installed one. Destroying A must leave B in place, so a
    // record clears the pointer only if it is its own.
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

void SNDRecord::AddPos(int const id, float const x, float const y, float const z) {
    if (g_active != nullptr) {
        stCall call{ONESHOT_POS, id, 1.0f, 0, g_active->m_stamp};
        call.pos[0] = x;
        call.pos[1] = y;
        call.pos[2] = z;
        g_active->m_calls.push_back(call);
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
