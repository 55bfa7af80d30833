// SOUND TEST through its launcher under the real frame loop, the operator's switches scripted
// frame by frame: the rows the cursor stops on, the levels and what is saved, and the test sounds
// SERVICE starts, as the sound record sees them.
#include "seq/ScreenHarness.h"

#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeSoundTestThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Page = clSeqTestModeSoundTestThread;

// Reads the sound file back from disk, so a case compares what was saved and not what the store
// holds in memory. A load that does not succeed gives an empty vector, which cannot equal six
// expected levels, so a file that was not written fails the comparison.
std::vector<int> SoundFileLevels() {
    std::string body;
    std::vector<int> words;
    if (nsTestModeFile::LoadBody(clTestMode::SOUND_FILE, 24, body) != nsTestModeFile::emLoad::LOADED) return words;
    nsTestModeFile::clBodyReader reader(body);
    for (int i = 0; i < 6; ++i) words.push_back(reader.Word());
    return words;
}

// Looks through the lines collected since the last clear. The coordinates are compared exactly, so
// a caller must build them from the same values the page draws with.
bool Drawn(std::string const& text, float x, float y) {
    for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
        if (line.text == text && line.pos.x == x && line.pos.y == y) return true;
    }
    return false;
}

// Runs the page on switches keyed by frame number. The helpers below fill m_inputs before the run,
// and the script hands each frame its entry, or an idle input where there is none.
class SoundTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_inputs.clear();
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
        // Relies on the six level parameters lying one after another from TM_VOL_GAME.
        for (int i = 0; i < 6; ++i) store()->m_param[static_cast<std::size_t>(TM_VOL_GAME + i)] = LEVELS[i];
    }
    static clTestMode* store() { return clTestMode::getInstance(); }
    void Enter(int frame) { m_inputs[frame].enter = true; }
    void Select(int frame, int direction) { m_inputs[frame].select = direction; }
    void Service(int frame) { m_inputs[frame].service = true; }

    // GAME starts at the top and ATTRACT at the bottom, so a single press tests each end stop. The
    // other four differ from one another, so swapped or overwritten levels show up in the saved
    // file.
    static constexpr int LEVELS[6] = {15, 0, 3, 4, 5, 6};
    std::map<int, stScreenInput> m_inputs;
};

TEST_F(SoundTest, TheCursorStopsOnGameAttractRequestAndExitOnly) {
    // Each pair is a direction and the row expected after it. The page opens on row 7, so the
    // first +1 wraps to 0, and +1 from row 1 lands on 6 because rows 2 to 5 are passed over. The
    // last -1 wraps from 0 back to 7, where ENTER at frame 30 leaves the page.
    std::vector<std::pair<int, int>> const steps = {{+1, 0}, {+1, 1}, {+1, 6}, {+1, 7}, {-1, 6}, {-1, 1}, {-1, 0}, {-1, 7}};
    for (std::size_t i = 0; i < steps.size(); ++i) Select(2 + 2 * static_cast<int>(i), steps[i].first);
    Enter(30);
    std::map<int, int> row;
    watch = [&](int frame) {
        Page const* const page = LiveScreen<Page>();
        // The watch runs before its frame, so what it sees is the result of the frame before. The
        // press at frame 6 is therefore found in row[6], stored when the watch is called with 7.
        row[frame - 1] = page != nullptr ? page->Cursor() : -1;
    };
    stRun const run = RunScreen(&SeqTestModeSoundTest, 50);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(7, row[1]) << "opens on EXIT";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].second, row[2 + 2 * static_cast<int>(i)]) << "step " << i;
    }
}

TEST_F(SoundTest, LevelsStopAtTheirEndsAndEveryStepIsSavedWithTheOtherLevelsUnchanged) {
    // The same switch moves the cursor outside the editor and changes the level inside it, with -1
    // as UP. Each ENTER here changes between the two, so the order of the presses matters.
    Select(2, +1);  // GAME, 15
    Enter(4);
    Select(6, -1);  // UP at 15: stays 15, saved
    std::vector<int> savedAfterUp;
    Enter(8);
    Select(10, +1);  // ATTRACT, 0
    Enter(12);
    Select(14, +1);  // DOWN at 0: stays 0
    Select(16, -1);  // 1
    Enter(18);
    Select(20, -1);  // GAME
    Select(22, -1);  // EXIT
    Enter(24);
    // The file is overwritten just before UP at 15, so that what follows shows that UP saved.
    watch = [&](int frame) {
        // The zeros go in before frame 6 handles its press, and the file is read back before frame
        // 7. Had UP at the limit skipped the save, six zeros would come back.
        if (frame == 6) {
            nsTestModeFile::clBodyWriter zeros;
            for (int i = 0; i < 6; ++i) zeros.Word(0);
            nsTestModeFile::Save(clTestMode::SOUND_FILE, zeros.bytes());
        }
        if (frame == 7) savedAfterUp = SoundFileLevels();
    };
    stRun const run = RunScreen(&SeqTestModeSoundTest, 40);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ((std::vector<int>{15, 0, 3, 4, 5, 6}), savedAfterUp) << "UP at 15 stays 15 and still saves";
    EXPECT_EQ(15, store()->m_param[TM_VOL_GAME]);
    EXPECT_EQ(1, store()->m_param[TM_VOL_ATTRACT]);
    EXPECT_EQ((std::vector<int>{15, 1, 3, 4, 5, 6}), SoundFileLevels()) << "BGM, SE, VOICE and ENGINE as stored";
}

TEST_F(SoundTest, ServiceStartsTheSpeakerCheckInOrderAndTheRequestedTracks) {
    Select(2, -1);  // REQUEST SONG NO.
    Enter(4);
    Select(6, -1);  // 01
    Service(8);     // left, right, both
    Select(20, -1);  // 02
    Service(22);     // track 5
    Select(24, -1);  // 03
    Service(26);     // track 3
    Select(28, -1);  // 00
    Service(30);     // stop, and out of the editor
    Select(32, +1);  // EXIT: the cursor moves again
    Enter(34);
    std::map<int, int> request;
    std::map<int, bool> editing;
    watch = [&](int frame) {
        Page const* const page = LiveScreen<Page>();
        request[frame - 1] = page != nullptr ? page->Request() : -1;
        editing[frame - 1] = page != nullptr && page->Editing();
        // Dropping the older lines means the text checks after the run see only what was drawn
        // from frame 23 on. The 02 looked for there has to be drawn before the press at frame 24
        // turns it into 03.
        if (frame == 7 || frame == 23) nsTestMode::DrawnLines().clear();
    };
    CaptureFrame(12);
    stRun const run = RunScreen(&SeqTestModeSoundTest, 50);
    SavePicture(12, "sound_test");
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(1, request[6]);
    EXPECT_EQ(2, request[20]);

    std::vector<int> kinds;
    std::vector<int> oneshots;
    for (auto const& call : sound.calls()) {
        if (call.kind == nsAudio::SNDRecord::ONESHOT_PLAY) oneshots.push_back(call.id);
    }
    EXPECT_EQ((std::vector<int>{29, 30, 28}), oneshots) << "left, then right, then both";
    ASSERT_EQ(1u, OneshotFrames(29).size());
    EXPECT_EQ(8, OneshotFrames(29)[0]);
    // Without a sound output nothing is left playing, so each sound follows at once.
    EXPECT_LE(OneshotFrames(29)[0], OneshotFrames(30)[0]);
    EXPECT_LE(OneshotFrames(30)[0], OneshotFrames(28)[0]);

    std::vector<std::pair<int, int>> stream;  // kind, id after frame 20
    for (auto const& call : sound.calls()) {
        // Stops of one-shot sounds are left out, as only the order of the stream calls matters
        // from here on.
        if (call.stamp >= 20 && call.kind != nsAudio::SNDRecord::ONESHOT_STOP) stream.push_back({call.kind, call.id});
    }
    std::vector<std::pair<int, int>> const expected = {
        {nsAudio::SNDRecord::STREAM_READY, 5}, {nsAudio::SNDRecord::STREAM_GO, 0},
        {nsAudio::SNDRecord::STREAM_READY, 3}, {nsAudio::SNDRecord::STREAM_GO, 0},
        {nsAudio::SNDRecord::STREAM_STOP, 0}};
    // The comparison below reads as many entries as expected holds, so a shorter record must end
    // the case first. Later calls beyond those five are allowed.
    ASSERT_GE(stream.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.begin()));
    EXPECT_TRUE(editing[29]);
    EXPECT_FALSE(editing[30]) << "SERVICE with 00 leaves the editor";
    EXPECT_FALSE(run.overran) << "and the cursor reached EXIT";

    float const row6x = 240.0f + Page::VALUE_DX;
    EXPECT_TRUE(Drawn("02", row6x, 370.0f));
    EXPECT_TRUE(Drawn("SOUND TEST", LAYER_W / 2, 40.0f));
    EXPECT_TRUE(Drawn("15", row6x, 160.0f));
    EXPECT_TRUE(Drawn("0", row6x, 190.0f));
    EXPECT_TRUE(Drawn("EXIT", 240.0f, 450.0f));
    EXPECT_GT(LitSamples(12, 600, 360, 680, 382), 2) << "the request number";
}

TEST_F(SoundTest, TheMainMenusFifthRowOpensThePage) {
    store()->m_main_cursor = clSeqTestModeThread::ROW_SOUND_TEST;
    Enter(2);
    Enter(12);
    bool opened = false;
    // The page is gone again by the end of the run, so the flag keeps the fact that it was once
    // live. The first ENTER opens it, and the second, with the cursor on EXIT, closes it.
    watch = [&](int) { opened = opened || LiveScreen<Page>() != nullptr; };
    RunScreen(&SeqTestMode, 24);
    EXPECT_TRUE(opened);
    EXPECT_EQ(nullptr, LiveScreen<Page>());
}

}  // namespace
