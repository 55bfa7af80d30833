#pragma once

#include <vector>

// A record of the game's sound requests, for tests: while a record is installed (it installs
// itself on construction and leaves on destruction), the requests below are appended to it in
// call order, whether or not the sound front runs. One record at a time; main thread only.
namespace nsAudio {

class SNDRecord {
public:
    // The music's ready (id: the tone) and start (id: the fade time in ms) follow the one-shots;
    // then a one-shot's stop (id: the one-shot), the music's fade (id: ms, volume: the target),
    // fade-out (id: ms) and stop (id 0); last the 3-D place given to a one-shot (id: the one-shot).
    enum emKind {
        ONESHOT_PLAY, STREAM_READY, STREAM_GO, ONESHOT_STOP, STREAM_FADE, STREAM_FADE_OUT, STREAM_STOP, ONESHOT_POS
    };
    struct stCall {
        emKind kind;
        int id;
        float volume = 1.0f;  // a one-shot's volume factor, or the fade's target volume
        int pitch = 0;        // a one-shot's pitch offset, Hz
        int stamp = 0;        // the record's stamp when the call came (a test's frame number)
        float pos[3] = {0.0f, 0.0f, 0.0f};  // a one-shot's 3-D place
    };

    SNDRecord();
    ~SNDRecord();
    SNDRecord(SNDRecord const&) = delete;
    SNDRecord& operator=(SNDRecord const&) = delete;

    // The installed record, or null.
    static SNDRecord* Active();
    // Appends to the installed record, if any.
    static void Add(emKind kind, int id, float volume = 1.0f, int pitch = 0);
    static void AddPos(int id, float x, float y, float z);
    // The stamp given to the calls that follow (a test counts its frames here).
    void setStamp(int stamp) { m_stamp = stamp; }

    std::vector<stCall> const& calls() const { return m_calls; }
    // The ids of the one-shots played, in order.
    std::vector<int> oneshots() const;
    void clear() { m_calls.clear(); }

private:
    std::vector<stCall> m_calls;
    int m_stamp = 0;
};

}  // namespace nsAudio
