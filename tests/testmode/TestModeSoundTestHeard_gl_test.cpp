// SOUND TEST as the operator hears it: the page runs through its launcher over the sample sounds
// and the offline mixer, each frame's sound is mixed after the frame loop's sound update, and the
// six speakers of the output are measured frame by frame, next to what the page draws.
#include "seq/ScreenHarness.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "support/OfflineSoundFront.h"
#include "testmode/TestModeFont.h"
#include "testmode/clSeqTestModeSoundTestThread.h"
#include "testmode/clTestMode.h"

#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/CzvSound2Stream.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Page = clSeqTestModeSoundTestThread;

constexpr double OUTPUT_RATE = 48000.0;
constexpr int FRAME_RATE = 60;
// The device's output slots: front left, front right, surround left, surround right, centre, LFE.
enum emSlot { FRONT_LEFT, FRONT_RIGHT, SURROUND_LEFT, SURROUND_RIGHT, CENTRE, LFE, SLOTS };

// What one frame left behind: the page's speaker step, the speaker text it drew, whether it drew
// the playing mark, and the root-mean-square level of each output slot over the frame's sound.
struct stHeardFrame {
    int step = 0;
    std::string speakers;
    bool mark = false;
    std::array<double, SLOTS> rms{};
    double Left() const { return std::max(rms[FRONT_LEFT], rms[SURROUND_LEFT]); }
    double Right() const { return std::max(rms[FRONT_RIGHT], rms[SURROUND_RIGHT]); }
    double Any() const { return std::max({Left(), Right(), rms[CENTRE]}); }
};

class SoundTestHeard : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        _zvSound2SetOfflineMixing(true);
        OfflineSoundFront::ClearVoiceRecords();
        // The whole sample tree: the music tracks are there too.
        new nsAudio::clAudio(SampleTreeRoot());
        ASSERT_TRUE(nsAudio::clAudio::getInstance()->isStarted());
        // The operator levels' decibels, as the boot loads them.
        ASSERT_TRUE(nsAudio::SNDLoadVolumeCSVData());
        m_inputs.clear();
        m_frames.clear();
        m_mixed = 0;
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        watch = [this](int frame) { Record(frame); };
        nsTestMode::DrawnLines().clear();
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        nsAudio::clAudio::destroyInstance();
        OfflineSoundFront::ClearVoiceRecords();
        _zvSound2SetOfflineMixing(false);
    }

    // Stores the two levels and pushes the six into the sound layer, as the start-up does.
    static void SetLevels(int game, int attract) {
        clTestMode* const store = clTestMode::getInstance();
        store->m_param[TM_VOL_GAME] = game;
        store->m_param[TM_VOL_ATTRACT] = attract;
        Page::SetConf();
    }
    void Enter(int frame) { m_inputs[frame].enter = true; }
    void Select(int frame, int direction) { m_inputs[frame].select = direction; }
    void Service(int frame) { m_inputs[frame].service = true; }

    // The frames [from, to) of the record whose step is `step`.
    std::vector<int> FramesOfStep(int step, int from = 0, int to = 1 << 30) const {
        std::vector<int> frames;
        for (auto const& [frame, heard] : m_frames) {
            if (frame >= from && frame < to && heard.step == step) frames.push_back(frame);
        }
        return frames;
    }
    // The largest level of `level` over frames [from, to).
    template <typename Level>
    double Loudest(int from, int to, Level level) const {
        double loudest = 0.0;
        for (int f = from; f < to; ++f) {
            auto const found = m_frames.find(f);
            if (found != m_frames.end()) loudest = std::max(loudest, level(found->second));
        }
        return loudest;
    }

    std::map<int, stScreenInput> m_inputs;
    std::map<int, stHeardFrame> m_frames;  // by frame

private:
    // Called before frame `frame`: what frame - 1 drew and sounded.
    void Record(int frame) {
        if (frame == 0) return;
        stHeardFrame& heard = m_frames[frame - 1];
        Page const* const page = LiveScreen<Page>();
        heard.step = page != nullptr ? page->SpeakerStep() : -1;
        for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
            if (line.text == "LEFT" || line.text == "RIGHT" || line.text == "LEFT+RIGHT") heard.speakers = line.text;
            heard.mark = heard.mark || line.text == "*";
        }
        nsTestMode::DrawnLines().clear();
        std::array<double, SLOTS> sum{};
        std::size_t count = 0;
        std::size_t const end = static_cast<std::size_t>(frame * OUTPUT_RATE / FRAME_RATE);
        std::vector<int32_t> out(static_cast<std::size_t>(XARN_PERIOD_FRAMES) * XARN_OUTPUT_SPEAKERS);
        while (m_mixed < end) {
            xarnCoreRenderPeriod();
            CxarnCoreDevice::ConvertPeriod(out.data(), xarnCoreGetMasterBuffer());
            for (int i = 0; i < XARN_PERIOD_FRAMES; ++i, ++count) {
                for (int slot = 0; slot < SLOTS; ++slot) {
                    double const v = out[static_cast<std::size_t>(i * XARN_OUTPUT_SPEAKERS + slot)] / 2147483648.0;
                    sum[static_cast<std::size_t>(slot)] += v * v;
                }
            }
            m_mixed += XARN_PERIOD_FRAMES;
        }
        for (int slot = 0; slot < SLOTS; ++slot) {
            std::size_t const at = static_cast<std::size_t>(slot);
            heard.rms[at] = count == 0 ? 0.0 : std::sqrt(sum[at] / static_cast<double>(count));
        }
    }

    std::size_t m_mixed = 0;
};

constexpr double HEARD = 1e-3;   // a spoken word or the track at 0 dB
constexpr double SILENT = 1e-5;  // nothing of it on that side

TEST_F(SoundTestHeard, TheSpeakerCheckSoundsLeftThenRightThenBothEachWithItsTextAndASecondServiceDoesNothing) {
    SetLevels(12, 0);
    Select(2, -1);  // REQUEST SONG NO.
    Enter(4);
    Select(6, -1);  // 01
    Service(8);
    Service(30);  // during the check
    // Once the check is over the cursor goes to EXIT and the page is left.
    int finished = -1;
    watch = [&, record = watch](int frame) {
        record(frame);
        if (finished < 0 && frame > 12 && m_frames[frame - 1].step == 0) {
            finished = frame - 1;
            Enter(frame + 2);    // out of the editor
            Select(frame + 4, +1);  // EXIT
            Enter(frame + 6);
        }
    };
    stRun const run = RunScreen(&SeqTestModeSoundTest, 900);
    ASSERT_FALSE(run.overran);
    ASSERT_GT(finished, 30);
    ASSERT_EQ(1, m_frames[30].step) << "the second SERVICE came while the left sound played";

    std::vector<int> played;
    for (auto const& call : sound.calls()) {
        if (call.kind == nsAudio::SNDRecord::ONESHOT_PLAY) played.push_back(call.id);
    }
    EXPECT_EQ((std::vector<int>{29, 30, 28}), played) << "the second SERVICE started nothing over";

    struct stStep {
        int step;
        char const* text;
        bool left;
        bool right;
    };
    stStep const steps[] = {{1, "LEFT", true, false}, {2, "RIGHT", false, true}, {3, "LEFT+RIGHT", true, true}};
    for (stStep const& s : steps) {
        std::vector<int> const frames = FramesOfStep(s.step, 0, finished);
        ASSERT_GT(frames.size(), 20u) << s.text << ": a spoken word lasts a good part of a second";
        int shown = 0;
        for (int f : frames) {
            EXPECT_TRUE(m_frames[f].speakers.empty() || m_frames[f].speakers == s.text) << s.text << " frame " << f;
            shown += m_frames[f].speakers == s.text ? 1 : 0;
        }
        EXPECT_GE(shown, static_cast<int>(frames.size()) - 2) << s.text << " is shown while its sound plays";
        // The first and last frames of a step share the mixer's periods with its neighbours.
        int const from = frames.front() + 2;
        int const to = frames.back() - 1;
        double const left = Loudest(from, to, [](stHeardFrame const& h) { return h.Left(); });
        double const right = Loudest(from, to, [](stHeardFrame const& h) { return h.Right(); });
        double const centre = Loudest(from, to, [](stHeardFrame const& h) { return h.rms[CENTRE]; });
        EXPECT_EQ(s.left, left > HEARD) << s.text << " left " << left;
        EXPECT_EQ(s.right, right > HEARD) << s.text << " right " << right;
        if (!s.left) {
            EXPECT_LT(left, SILENT) << s.text;
        }
        if (!s.right) {
            EXPECT_LT(right, SILENT) << s.text;
        }
        EXPECT_LT(centre, SILENT) << s.text << ": the centre speaker takes no part";
        if (s.left && s.right) {
            EXPECT_NEAR(1.0, left / right, 0.1) << "both sides alike";
        }
    }
    EXPECT_LT(Loudest(finished + 2, finished + 6, [](stHeardFrame const& h) { return h.Any(); }), SILENT)
        << "nothing plays after the check";
    EXPECT_TRUE(m_frames[finished].speakers.empty());
}

// The music stream starts and stops on its reader thread: on a loaded machine, frames stepped
// unpaced can run ahead of it, so the cases below follow the stream's own state frame by frame
// (never waiting on it: the offline mix it may need runs between the frames) and place what
// comes next from the frame where it started or stopped.
bool StreamPlays() { return zvSound2StreamGetStatus(0) == CzvSound2Stream::STATUS_PLAYING; }
constexpr int STREAM_LAG = 300;  // frames the reader may take to follow; bounds a hang only

TEST_F(SoundTestHeard, Request02CutsTheCheckAndStartsTrack5WhichStopsByItselfAfterTenSecondsOfFrames) {
    SetLevels(12, 12);
    Select(2, -1);  // REQUEST SONG NO.
    Enter(4);
    Select(6, -1);  // 01
    Service(8);     // the speaker check
    Select(20, -1);  // 02
    Service(22);     // cuts the check, track 5
    int const stop = 22 + Page::STREAM_SECONDS * FRAME_RATE;
    std::map<int, bool> oneshotPlaying;
    int heardFrom = -1;  // the first frame mixed with the track playing
    int markGone = -1;   // the first frame after the stop drawn without the mark
    watch = [&, record = watch](int frame) {
        record(frame);
        oneshotPlaying[frame - 1] = nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(Page::ONESHOT_LEFT));
        if (heardFrom < 0 && frame > 22 && StreamPlays()) heardFrom = frame;
        if (markGone < 0 && frame - 1 >= stop && !m_frames[frame - 1].mark) {
            markGone = frame - 1;
            Enter(frame + 10);      // out of the editor
            Select(frame + 12, +1);  // EXIT
            Enter(frame + 14);
        }
    };
    stRun const run = RunScreen(&SeqTestModeSoundTest, stop + STREAM_LAG + 40);
    ASSERT_FALSE(run.overran);

    ASSERT_EQ(1, m_frames[20].step) << "the check was on when 02 came";
    EXPECT_TRUE(oneshotPlaying[20]);
    EXPECT_EQ(0, m_frames[22].step);
    EXPECT_FALSE(oneshotPlaying[22]) << "02 stops the check's sound";
    EXPECT_TRUE(m_frames[22].speakers.empty());
    std::vector<std::pair<int, int>> started;  // stamp, track
    std::vector<int> stops;
    for (auto const& call : sound.calls()) {
        if (call.kind == nsAudio::SNDRecord::STREAM_READY) started.push_back({call.stamp, call.id});
        if (call.kind == nsAudio::SNDRecord::STREAM_STOP && call.stamp > 22 && call.stamp < stop + 10) {
            stops.push_back(call.stamp);
        }
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{22, 5}}), started);
    ASSERT_GT(heardFrom, 22) << "the track started";
    ASSERT_LT(heardFrom, stop - 40) << "the track started";
    EXPECT_TRUE(m_frames[heardFrom + 5].mark) << "the playing mark";
    EXPECT_GT(Loudest(heardFrom, heardFrom + 30, [](stHeardFrame const& h) { return std::min(h.Left(), h.Right()); }),
              HEARD)
        << "the track on both sides";

    EXPECT_EQ((std::vector<int>{stop - 1}), stops) << "ten seconds of frames after the start";
    EXPECT_TRUE(m_frames[stop - 3].mark);
    EXPECT_GT(Loudest(stop - 10, stop - 3, [](stHeardFrame const& h) { return h.Any(); }), HEARD);
    ASSERT_GE(markGone, stop) << "the mark goes with the track";
    for (int f = markGone; f < markGone + 10; ++f) EXPECT_FALSE(m_frames[f].mark) << "frame " << f;
    EXPECT_LT(Loudest(markGone + 3, markGone + 9, [](stHeardFrame const& h) { return h.Any(); }), SILENT);
}

// A track played with the cursor on REQUEST SONG NO. (the GAME level drives the output), then on
// ATTRACT (the ATTRACT level does). The GAME level also sets the master bus, under both.
struct stLevelCase {
    char const* name;
    int game;
    int attract;
    bool requestHeard;
    bool attractHeard;
    double attractOverRequest;  // level ratio, when both are heard
};

TEST_F(SoundTestHeard, TheTrackFollowsTheGameLevelOnRequestAndTheAttractLevelOnAttract) {
    stLevelCase const cases[] = {
        {"GAME 0 silences the output, ATTRACT 15 cannot lift it", 0, 15, false, false, 0.0},
        {"ATTRACT 15 is 18 dB over GAME 6", 6, 15, true, true, std::pow(10.0, 18.0 / 20.0)},
        {"ATTRACT 0 silences the output on its row", 12, 0, true, false, 0.0},
    };
    for (stLevelCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetLevels(c.game, c.attract);
        Select(2, -1);  // REQUEST SONG NO.
        Enter(4);
        Select(6, -1);  // 01
        Select(8, -1);  // 02
        Service(10);    // track 5
        int playing = -1;  // the frame the track started
        watch = [&, record = watch](int frame) {
            record(frame);
            if (playing < 0 && frame > 10 && StreamPlays()) {
                playing = frame;
                Enter(frame + 30);       // out of the editor
                Select(frame + 32, -1);  // ATTRACT
                Select(frame + 80, +1);  // REQUEST SONG NO.
                Select(frame + 82, +1);  // EXIT
                Enter(frame + 84);
            }
        };
        stRun const run = RunScreen(&SeqTestModeSoundTest, 140 + STREAM_LAG);
        ASSERT_FALSE(run.overran);
        ASSERT_GT(playing, 10) << "the track started";
        ASSERT_TRUE(m_frames[playing + 10].mark) << "the track plays";
        auto const both = [](stHeardFrame const& h) { return std::min(h.Left(), h.Right()); };
        double const request = Loudest(playing + 2, playing + 28, both);
        double const attract = Loudest(playing + 40, playing + 78, both);
        EXPECT_EQ(c.requestHeard, request > HEARD) << request;
        EXPECT_EQ(c.attractHeard, attract > HEARD) << attract;
        if (!c.requestHeard) {
            EXPECT_LT(request, SILENT);
        }
        if (!c.attractHeard) {
            EXPECT_LT(attract, SILENT);
        }
        if (c.requestHeard && c.attractHeard) {
            EXPECT_NEAR(c.attractOverRequest, attract / request, 1.0);
        }
    }
}

}  // namespace
