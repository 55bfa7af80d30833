#pragma once

#include <cstddef>
#include <vector>

// What the game asked of the sound interface, in order, whether or not a sound front runs: the
// one-shots played and the music readied and started. Kept for tests; the game never reads it.
// Main thread only, like the sound calls themselves.
namespace nsAudio {

struct stSNDEvent {
    enum emKind { ONESHOT, STREAM_READY, STREAM_GO };
    emKind kind;
    int value;  // one-shot id, music tone, or fade time in ms
    bool operator==(stSNDEvent const& other) const { return kind == other.kind && value == other.value; }
};

class SNDRecord {
public:
    static std::vector<stSNDEvent> const& events() { return list(); }
    static void clear() { list().clear(); }
    // The game plays one-shots all race long: past LIMIT events the older half goes.
    static void add(stSNDEvent::emKind kind, int value);
    static constexpr std::size_t LIMIT = 4096;
    // The one-shot ids played, in order.
    static std::vector<int> oneshots();

private:
    static std::vector<stSNDEvent>& list();
};

}  // namespace nsAudio
