#pragma once

#include "system/clFiber.h"
#include "testmode/teStateMachine.h"

#include <cstdint>
#include <memory>

// SOUND TEST: the GAME and ATTRACT volume levels (0..15, saved and heard at once: the output
// follows the level of the row under the cursor) and the test sounds SERVICE starts by REQUEST
// SONG NO.: 01 the speaker check (left, right, both, one after the other), 02 and 03 a music
// track that stops by itself after STREAM_SECONDS, 00 stops the track. The BGM, SE, VOICE and
// ENGINE levels travel with the others unchanged.
class clSeqTestModeSoundTestThread : public clFiber {
public:
    static constexpr int ROW_COUNT = 8;
    static constexpr int ROW_GAME = 0;
    static constexpr int ROW_ATTRACT = 1;
    static constexpr int ROW_REQUEST = 6;
    static constexpr int ROW_EXIT = 7;
    static constexpr int LEVEL_COUNT = 6;
    static constexpr int MAX_LEVEL = 15;
    static constexpr int STREAM_SECONDS = 10;
    static constexpr int ONESHOT_LEFT = 29;
    static constexpr int ONESHOT_RIGHT = 30;
    static constexpr int ONESHOT_BOTH = 28;
    static constexpr float VALUE_DX = 380.0f;
    static constexpr char const* TITLE = "SOUND TEST";

    clSeqTestModeSoundTestThread();
    ~clSeqTestModeSoundTestThread() override;

    void Run(void* argument);
    void Draw() override;
    void selectMain();
    void selectNum();
    void selectSound();
    // Pushes the six stored levels into the sound layer.
    static void SetConf();
    void Yield() { clFiber::Yield(); }

    int Cursor() const;
    bool Editing() const;
    int Level(int row) const;
    int Request() const;
    int SpeakerStep() const;
    int StreamFrames() const;

private:
    struct stPimpl;
    void StoreLevels();
    void Service();
    void ColourFrame();
    void SpeakerCheck();

    nsTestMode::teStateMachine<clSeqTestModeSoundTestThread> m_state;
    std::unique_ptr<stPimpl> m_pimpl;
};

int SeqTestModeSoundTest();
