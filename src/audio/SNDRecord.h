#pragma once

#include <vector>

// A record of the game's sound requests, for tests: while a record is installed (it installs
// itself on construction and leaves on destruction), the requests below are appended to it in
// call order, whether or not the sound front runs. One record at a time; main thread only.
namespace nsAudio {

class SNDRecord {
public:
    // The music's ready (id: the tone) and start (id: the fade time in ms) follow the one-shots.
    enum emKind { ONESHOT_PLAY, STREAM_READY, STREAM_GO };
    struct stCall {
        emKind kind;
        int id;
    };

    SNDRecord();
    ~SNDRecord();
    SNDRecord(SNDRecord const&) = delete;
    SNDRecord& operator=(SNDRecord const&) = delete;

    // The installed record, or null.
    static SNDRecord* Active();
    // Appends to the installed record, if any.
    static void Add(emKind kind, int id);

    std::vector<stCall> const& calls() const { return m_calls; }
    // The ids of the one-shots played, in order.
    std::vector<int> oneshots() const;
    void clear() { m_calls.clear(); }

private:
    std::vector<stCall> m_calls;
};

}  // namespace nsAudio
