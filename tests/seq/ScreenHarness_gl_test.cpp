// The play screens' harness itself, on a probe screen run through a Seq launcher: the scripted
// input reaches the screen in the frame the script names (pedal, wheel step, "VIEW CHANGE",
// ten-key), sound calls and published values carry their frame, a picture shows what the screen
// drew in that frame, and a screen that never ends is killed at the budget.
#include "seq/ScreenHarness.h"

#include "audio/SNDInterface.h"
#include "common/clSpriteManager.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clInputDevicePinKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int PROBE_IMAGE = 54;  // plain white, drawn as a rectangle
// Layer pixels with y downward, as ScreenHarness::At takes them: the rectangle covers x 100 to 399
// and y 200 to 319.
constexpr int RECT_X = 100;
constexpr int RECT_Y = 200;
constexpr int RECT_W = 300;
constexpr int RECT_H = 120;

// What the probe saw, per frame of its own.
struct stSeen {
    int frame;
    bool pedal;
    int cursor;
    bool viewChange;
    uint32_t tenKey;
};
std::vector<stSeen> g_seen;
int g_probe_frames = 0;  // the probe returns after this many turns; 0 never
// Set by a test's watcher in the driver's turn, which comes before the probe's turn of the same
// frame.
bool g_probe_draws = false;

class clHarnessProbe : public clFiber {
public:
    clHarnessProbe() { clImageResourceManager::getInstance()->load(PROBE_IMAGE); }
    ~clHarnessProbe() override { clImageResourceManager::getInstance()->free(PROBE_IMAGE, false); }
    void Draw() override {
        if (!g_probe_draws) return;
        clSpriteRootEntry e = RectEntry(PROBE_IMAGE, RECT_X, RECT_Y, RECT_W, RECT_H);
        clGraphics::getInstance()->getSpriteManager()->entry(e);
    }
    void Run(void*) {
        // The log object lives as long as the body, so its end line appears on a plain return and
        // also when the harness kills the fiber; the budget test looks for it.
        stSeqScreenLog const log("harness probe");
        clInputDevice const* const input = clInputDevice::getInstance();
        for (int frame = 0; g_probe_frames == 0 || frame < g_probe_frames; ++frame) {
            stSeen const seen{frame, input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL),
                              clMenuInput::getInstance()->getMoveCursor(),
                              input->getButton(clInputDevice::BUTTON_VIEW_CHANGE, clInputDevice::DEVICE_ALL),
                              input->getPinKey() != nullptr ? input->getPinKey()->getPinTrigger() : 0u};
            g_seen.push_back(seen);
            if (seen.pedal) nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(3), 0.5f, 12);
            // The state alternates 9, 10, 9 and so on, so that each turn changes the published
            // value and the observer gets one record per turn.
            if (clNet* const net = clNet::getInstance()) net->setJoinState(frame % 2 == 0 ? 9 : 10);
            Yield();
        }
        clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
    }
};

int SeqHarnessProbe() {
    // This is the free launcher template, not ScreenHarness::RunScreen; the harness's own
    // RunScreen calls this function and takes its result as the run's id.
    return RunScreen<clHarnessProbe>("harness probe");
}

class HarnessProbe : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The globals outlive a test, so they are cleared here; a test sets them after SetUp.
        g_seen.clear();
        g_probe_frames = 0;
        g_probe_draws = false;
    }
};

TEST_F(HarnessProbe, ScriptedInputReachesTheScreenInTheFrameTheScriptNames) {
    g_probe_frames = 12;
    clMenuInput::getInstance()->setEnable(true);
    script = [](int frame) {
        stScreenInput in;
        in.pedal = frame == 3;
        // The wheel is centred again in frames 6 and 7, so the step of frame 8 starts from rest
        // like the one of frame 5.
        in.wheel = frame == 5 ? +1 : frame == 8 ? -1 : 0;
        in.viewChange = frame >= 6 && frame <= 7;
        in.tenKey = frame == 9 ? 4 : frame == 10 ? 11 : -1;
        return in;
    };
    stRun const run = RunScreen(&SeqHarnessProbe, 100);
    EXPECT_FALSE(run.overran);
    // Turns 0 to 11 record and yield, and turn 12 leaves the loop; in its turn 13 the driver finds
    // no other fiber alive and stores 13 as the end frame.
    EXPECT_EQ(13, run.frames) << "twelve frames of work and the turn in which the body returns";
    ASSERT_EQ(12u, g_seen.size());
    for (stSeen const& s : g_seen) {
        EXPECT_EQ(s.frame == 3, s.pedal) << s.frame;
        EXPECT_EQ(s.frame == 5 ? 1 : s.frame == 8 ? -1 : 0, s.cursor) << s.frame;
        EXPECT_EQ(s.frame == 6 || s.frame == 7, s.viewChange) << s.frame;
        // Digit 4 shows as bit 4 of the trigger mask, 0x10; ten-key 11 is the enter key and shows
        // as PIN_DECIDE.
        uint32_t const key = s.frame == 9 ? 0x10u : s.frame == 10 ? clInputDevicePinKey::PIN_DECIDE : 0u;
        EXPECT_EQ(key, s.tenKey) << s.frame;
    }
    EXPECT_EQ((std::vector<int>{3}), OneshotFrames(3)) << "the sound call carries its frame";
    ASSERT_EQ(1u, sound.calls().size());
    EXPECT_FLOAT_EQ(0.5f, sound.calls()[0].volume);
    EXPECT_EQ(12, sound.calls()[0].pitch);
    std::vector<std::pair<int, int>> const published = Published("join");
    ASSERT_EQ(12u, published.size()) << "one publication per turn";
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_EQ((std::pair<int, int>{frame % 2 == 0 ? 9 : 10, frame}), published[static_cast<std::size_t>(frame)]);
    }
}

TEST_F(HarnessProbe, APictureShowsWhatTheScreenDrewInThatFrame) {
    g_probe_frames = 6;
    CaptureFrame(1);
    CaptureFrame(4);
    // The watcher runs before the probe's turn, so frames 0 to 2 stay without the rectangle:
    // picture 1 is the empty reference and picture 4 the drawn one.
    watch = [](int frame) { g_probe_draws = frame >= 3; };
    RunScreen(&SeqHarnessProbe, 100);
    // Picture and At index a map and would insert an empty image for a frame that was not
    // captured, so its presence is asserted first.
    ASSERT_TRUE(HasPicture(1));
    ASSERT_TRUE(HasPicture(4));
    SavePicture(4, "harness_probe_drawn");
    RgbaImage const& before = Picture(1);
    RgbaImage const& after = Picture(4);
    EXPECT_EQ(ScreenHarness::LAYER_W, after.width);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < LAYER_H; y += 4) {
        for (int x = 0; x < LAYER_W; x += 4) {
            stRGBA const a = At(1, x, y);
            stRGBA const b = At(4, x, y);
            bool const differs = a.r != b.r || a.g != b.g || a.b != b.b;
            bool const in = x >= RECT_X + 2 && x < RECT_X + RECT_W - 2 && y >= RECT_Y + 2 && y < RECT_Y + RECT_H - 2;
            // The outline is widened by 2 pixels here and narrowed by 2 above; samples in the band
            // between count neither as inside nor as outside, which leaves room for soft edges.
            bool const edge = x >= RECT_X - 2 && x < RECT_X + RECT_W + 2 && y >= RECT_Y - 2 && y < RECT_Y + RECT_H + 2;
            if (in) inside += differs ? 1 : 0;
            if (!edge) outside += differs ? 1 : 0;
        }
    }
    // 74 samples across (x 104 to 396) times 29 down (y 204 to 316) make 2146, so more than 1931
    // of them must differ.
    int const insideSamples = (RECT_W / 4 - 1) * (RECT_H / 4 - 1);
    EXPECT_GT(inside, insideSamples * 9 / 10) << "the rectangle is drawn at its place";
    EXPECT_EQ(0, outside) << "and nothing else changed";
    EXPECT_EQ(before.width, after.width);
}

TEST_F(HarnessProbe, AScreenThatNeverEndsIsKilledAtTheBudget) {
    testing::internal::CaptureStdout();
    stRun const run = RunScreen(&SeqHarnessProbe, 30);
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(run.overran);
    // The driver kills the probe in its turn 30, before the probe would get that turn, so turns 0
    // to 29 are the ones recorded.
    EXPECT_EQ(30, run.frames);
    EXPECT_EQ(30u, g_seen.size()) << "turns 0 to 29";
    EXPECT_NE(std::string::npos, log.find("[SEQ] harness probe\n")) << log;
    EXPECT_NE(std::string::npos, log.find("[SEQ] harness probe end")) << log;
    // RunScreen ends the driver's fiber too before it returns, so not even the first slot is still
    // taken.
    EXPECT_EQ(0, fibers().GetMember()) << "every slot is free again";
}

}  // namespace
