// CAMERA SETTING through its launcher under the real frame loop, over the fake camera device: the
// live picture and where it lies on the screen, the offsets and their limits, the still that SET
// stores, CANCEL and SAVE SETTING, and a camera that has to start up while the page runs.
#include "seq/ScreenHarness.h"

#include "common/clConfig.h"
#include "common/clImageResourceManager.h"
#include "seq/clFotaviCapture.h"
#include "support/FakeCamera.h"
#include "system/clDrawError.h"
#include "system/clCameraDeviceManager.h"
#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeCamSetThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Page = clSeqTestModeCamSetThread;

// Key() turns these into scripted input: UP is select -1, DOWN is select +1 and ENTER sets the
// enter flag.
enum emKey { UP, DOWN, ENTER };

// Camera colours as the camera sends them.
constexpr stYUV RED{82, 90, 240};
constexpr stYUV GREEN{145, 54, 34};
constexpr stYUV BLUE{41, 240, 110};
constexpr stYUV WHITE{235, 128, 128};

// White is tested first, so a pale tint such as (255, 160, 160) counts as 'w' although red leads
// by more than 60. A colour is named when its channel leads both others by more than 60: (200,
// 150, 100) leads green by only 50 and gives '?', as blended pixels at a seam may.
char Dominant(int r, int g, int b) {
    if (r > 150 && g > 150 && b > 150) return 'w';
    if (r > g + 60 && r > b + 60) return 'r';
    if (g > r + 60 && g > b + 60) return 'g';
    if (b > r + 60 && b > g + 60) return 'b';
    if (r < 24 && g < 24 && b < 24) return 'k';
    return '?';
}

// The picture on the layer: 626 x 466 pixels centred on (680, 334), y downward.
constexpr int QUAD_LEFT = 680 - 313;
// The edges work out to x 367 to 993 and y 101 to 567; probes a few pixels inside must show the
// picture, probes 4 pixels outside must be black.
constexpr int QUAD_RIGHT = 680 + 313;
constexpr int QUAD_TOP = 334 - 233;
constexpr int QUAD_BOTTOM = 334 + 233;

// The fixture works in two phases: a test first scripts its key presses into m_inputs with Key(),
// Keys() or Repeat(), then RunScreen plays them, asking the script for the input of a frame by its
// number. Results come from captured frames, from the watch callback or from the store and its
// file after the run.
class CamSetPage : public ScreenHarness {
public:
    // One test calls this a second time from its body, so the scripted keys and the frame cursor
    // are reset here and do not rely on the member initialisers.
    void SetUp() override {
        ScreenHarness::SetUp();
        new clConfig();
        clConfig::getInstance()->USE_CAMERA_DEVICE = true;
        m_inputs.clear();
        m_next = 2;
        // A frame without an entry gets a neutral input, which is what releases a switch after its
        // press.
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
        app()->m_test_mode = true;
    }
    // The manager is destroyed before the fake device it works on. It is checked for null because
    // this can run before MakeCamera has made one, as in the test that rebuilds the fixture per
    // case.
    void TearDown() override {
        if (clCameraDeviceManager::getInstance() != nullptr) {
            teSingleton<clCameraDeviceManager>::destroyInstance();
        }
        m_fake.reset();
        clConfig::destroyInstance();
        ScreenHarness::TearDown();
    }
    // With ready set, the start-up is run to its end before the page opens; without it, Init is
    // not called here and starting the camera is left to the page. The fake device has to exist
    // before the manager is constructed.
    void MakeCamera(bool ready, FakeCamera::stSetup setup = FakeCamera::stSetup{}) {
        m_fake = std::make_unique<FakeCamera>(setup);
        new clCameraDeviceManager();
        if (ready) {
            Camera().Init();
            // The body is empty because the WaitInit call in the condition is the work. The limit
            // of 700 calls turns a start-up that does not end into a failed assertion below
            // instead of a hang.
            for (int step = 0; step < 700 && !Camera().WaitInit(); ++step) {
            }
            // A failed ASSERT returns from this helper only; the calling test goes on with its
            // next statement.
            ASSERT_TRUE(Camera().IsDevice());
        }
    }
    static clCameraDeviceManager& Camera() { return *clCameraDeviceManager::getInstance(); }
    static clTestMode* store() { return clTestMode::getInstance(); }

    // Scripts a press in frame m_next and returns that frame, so a test can look up what the press
    // caused. Advancing by two leaves a released frame between presses, so two ENTERs from frame 2
    // land in 2 and 4 and count as separate presses.
    int Key(emKey key) {
        int const frame = m_next;
        if (key == ENTER) m_inputs[frame].enter = true;
        if (key == UP) m_inputs[frame].select = -1;
        if (key == DOWN) m_inputs[frame].select = +1;
        m_next += 2;
        return frame;
    }
    // Returns the frame of the last press. With an empty list nothing is scripted and the result
    // is simply the next free frame.
    int Keys(std::vector<emKey> const& keys) {
        int last = m_next;
        for (emKey const key : keys) last = Key(key);
        return last;
    }
    int Repeat(emKey key, int times) {
        int last = m_next;
        for (int i = 0; i < times; ++i) last = Key(key);
        return last;
    }
    char ScreenColour(int frame, int x, int y) {
        stRGBA const p = At(frame, x, y);
        return Dominant(p.r, p.g, p.b);
    }
    // Copies the still out of the image manager, so a copy taken before a run can be compared with
    // one taken after it.
    std::vector<std::uint8_t> Photo() const {
        std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        clImageResourceManager::getInstance()->getFotaviBuffer(Page::PHOTO_IMAGE, photo.data(), FOTAVI_BUFFER_SIZE);
        return photo;
    }
    // Reads the two saved words, the vertical offset first and then the horizontal one. An empty
    // result means the file could not be loaded, which the tests use as the sign that nothing was
    // saved.
    static std::vector<int> CamSetWords() {
        std::string body;
        std::vector<int> words;
        if (!nsTestModeFile::Load(clTestMode::CAMSET_FILE, 8, body)) return words;
        nsTestModeFile::clBodyReader reader(body);
        for (int i = 0; i < 2; ++i) words.push_back(reader.Word());
        return words;
    }

    std::map<int, stScreenInput> m_inputs;
    // The frame the next Key() call will use. Tests move it forward by hand to leave idle time
    // between presses.
    int m_next = 2;
    std::unique_ptr<FakeCamera> m_fake;
};

TEST_F(CamSetPage, TheLivePictureFillsItsRectangleMirroredAsThePlayerSeesThemselves) {
    MakeCamera(true);
    m_fake->SetFrames([](int) { return QuadrantFrame(RED, GREEN, BLUE, WHITE); });
    // Frames to be captured are requested before RunScreen. No key is scripted here, so the page
    // stays open until the budget of 24 frames ends it, hence the expected overrun.
    CaptureFrame(20);
    stRun const run = RunScreen(&SeqTestModeCamSet, 24);
    EXPECT_TRUE(run.overran);
    ASSERT_TRUE(HasPicture(20));
    SavePicture(20, "testmode_camera_setting");
    int const cx = (QUAD_LEFT + QUAD_RIGHT) / 2;
    int const cy = (QUAD_TOP + QUAD_BOTTOM) / 2;
    // The camera's left appears on the right; its top stays at the top.
    EXPECT_EQ('g', ScreenColour(20, QUAD_LEFT + 20, QUAD_TOP + 20));
    EXPECT_EQ('r', ScreenColour(20, QUAD_RIGHT - 20, QUAD_TOP + 20));
    EXPECT_EQ('w', ScreenColour(20, QUAD_LEFT + 20, QUAD_BOTTOM - 20));
    EXPECT_EQ('b', ScreenColour(20, QUAD_RIGHT - 20, QUAD_BOTTOM - 20));
    // These probes lie 10 pixels across and 12 pixels down from the centre (680, 334), so a seam
    // displaced by more than that puts a probe into the wrong quadrant.
    EXPECT_EQ('g', ScreenColour(20, cx - 10, cy - 12)) << "the quadrants meet in the middle";
    EXPECT_EQ('r', ScreenColour(20, cx + 10, cy - 12));
    EXPECT_EQ('b', ScreenColour(20, cx + 10, cy + 12));
    for (int y = QUAD_TOP + 10; y < QUAD_BOTTOM; y += 40) {
        EXPECT_EQ('k', ScreenColour(20, QUAD_LEFT - 4, y)) << "left of the picture, y " << y;
        EXPECT_EQ('k', ScreenColour(20, QUAD_RIGHT + 4, y)) << "right of the picture, y " << y;
    }
    for (int x = QUAD_LEFT + 10; x < QUAD_RIGHT; x += 40) {
        EXPECT_EQ('k', ScreenColour(20, x, QUAD_TOP - 4)) << "above, x " << x;
        EXPECT_EQ('k', ScreenColour(20, x, QUAD_BOTTOM + 4)) << "below, x " << x;
    }
}

TEST_F(CamSetPage, EnterOnTheArrowsMovesTheCaptureWindowAPixelAtATimeUpToTen) {
    struct stCase {
        char const* name;
        int ups;  // UP presses from EXIT to the row
        int presses;
        int offsetX;
        int offsetY;
    };
    // The camera and the store are shared by the four cases. Each run must therefore start from
    // offset 0 again, which holds because leaving without SAVE SETTING does not store the changed
    // offsets.
    MakeCamera(true);
    for (stCase const& c : {stCase{"UP raises the vertical number", 5, 3, 0, 3},
                            stCase{"DOWN lowers it and stops at -10", 4, 12, 0, -10},
                            stCase{"LEFT lowers the horizontal number", 3, 4, -4, 0},
                            stCase{"RIGHT raises it and stops at 10", 2, 13, 10, 0}}) {
        SCOPED_TRACE(c.name);
        m_inputs.clear();
        m_next = 2;
        // The page opens on EXIT and UP walks backwards through the rows. In the second case 4 UPs
        // fill frames 2 to 8 and 12 ENTERs fill frames 10 to 32; the tenth reaches -10 and the
        // last two must change nothing. Four DOWNs then return to EXIT, and ENTER leaves in frame
        // 42.
        Repeat(UP, c.ups);
        int const last = Repeat(ENTER, c.presses);
        Repeat(DOWN, c.ups);
        int const leave = Key(ENTER);
        std::map<int, std::array<int, 4>> seen;
        nsTestMode::DrawnLines().clear();
        // The callback sees the state the previous frame left behind, so it is filed under frame -
        // 1. That way seen[last] is the state right after the press in frame last.
        watch = [&seen](int frame) {
            Page const* const page = LiveScreen<Page>();
            int x = 0;
            int y = 0;
            Camera().GetBufferSize(&x, &y, nullptr, nullptr);
            // 99 marks a frame without a live page; it lies outside the offset range of -10 to 10
            // and cannot pass for a real value.
            seen[frame - 1] = {page != nullptr ? page->OffsetX() : 99, page != nullptr ? page->OffsetY() : 99, x, y};
        };
        stRun const run = RunScreen(&SeqTestModeCamSet, m_next + 10);
        EXPECT_FALSE(run.overran);
        // The capture window starts at y 6 when the offset is 0, so an offset of 3 gives 9 and the
        // limit of -10 gives -4. The window is read from the camera itself, which shows that the
        // offset reaches it while the page runs.
        EXPECT_EQ((std::array<int, 4>{c.offsetX, c.offsetY, c.offsetX, 6 + c.offsetY}), seen[last]);
        // Walking the cursor back to EXIT must not alter the offset, so the same values are
        // expected just before the page is left.
        EXPECT_EQ((std::array<int, 4>{c.offsetX, c.offsetY, c.offsetX, 6 + c.offsetY}), seen[leave - 1]);
        EXPECT_EQ(0, store()->m_param[TM_CAMERA_OFFSET_X]) << "EXIT without SAVE SETTING keeps the old offsets";
        EXPECT_EQ(0, store()->m_param[TM_CAMERA_OFFSET_Y]);
    }
}

TEST_F(CamSetPage, SetFreezesThePictureAndStoresTheStillCancelRunsItAgainAndStoresNothing) {
    MakeCamera(true);
    // Starting at frame 30 leaves room for two captures of the running picture before any key. SET
    // then falls in frame 38, so set - 20 and set - 10 are frames 18 and 28, CANCEL is confirmed
    // in frame 80 and EXIT follows in 110.
    m_next = 30;
    Keys({UP, UP});  // RIGHT
    Key(ENTER);      // x 1
    Key(DOWN);       // SET
    int const set = Key(ENTER);
    m_next = set + 40;
    // After SET the cursor stands on SAVE SETTING, and one UP moves it to CANCEL.
    int const cancel = Key(UP);  // CANCEL
    int const confirm = Key(ENTER);
    m_next = confirm + 30;
    Key(ENTER);  // EXIT
    for (int frame : {set - 20, set - 10, set + 20, set + 30, confirm + 10, confirm + 20}) CaptureFrame(frame);
    std::map<int, std::tuple<bool, int>> seen;
    watch = [&seen](int frame) {
        Page const* const page = LiveScreen<Page>();
        seen[frame - 1] = {page != nullptr && page->SetMode(), page != nullptr ? page->Cursor() : -1};
    };
    std::vector<std::uint8_t> const before = Photo();
    stRun const run = RunScreen(&SeqTestModeCamSet, m_next + 10);
    EXPECT_FALSE(run.overran);
    SavePicture(set + 20, "testmode_camera_setting_set");
    // Reduces a frame to a string of colour letters sampled every 16 pixels along the line y =
    // 200. Comparing two strings tells whether the picture moved between the frames without
    // comparing whole images.
    auto const picture = [this](int frame) {
        std::vector<char> colours;
        for (int x = QUAD_LEFT + 8; x < QUAD_RIGHT; x += 16) colours.push_back(ScreenColour(frame, x, 200));
        return std::string(colours.begin(), colours.end());
    };
    EXPECT_NE(picture(set - 20), picture(set - 10)) << "the bars move";
    EXPECT_EQ(picture(set + 20), picture(set + 30)) << "frozen after SET";
    EXPECT_NE(picture(confirm + 10), picture(confirm + 20)) << "running again after CANCEL";
    EXPECT_EQ((std::tuple<bool, int>{true, Page::CONFIRM_SAVE}), seen[set]);
    EXPECT_EQ((std::tuple<bool, int>{true, Page::CONFIRM_CANCEL}), seen[cancel]);
    // CANCEL puts the cursor back on EXIT, which is why a single ENTER is enough to leave the page
    // afterwards.
    EXPECT_EQ((std::tuple<bool, int>{false, Page::ROW_EXIT}), seen[confirm]);
    // The photo is read after the page has ended, so the still remains in image memory even though
    // CANCEL was chosen; what CANCEL holds back is the file and the stored offsets.
    EXPECT_NE(before, Photo()) << "the still went into image 1604";
    EXPECT_TRUE(CamSetWords().empty()) << "CANCEL saves nothing";
    EXPECT_EQ(0, store()->m_param[TM_CAMERA_OFFSET_X]);
}

TEST_F(CamSetPage, TheStillIsTheMiddleOfTheCaptureWindowScaledToThePhoto) {
    MakeCamera(true);
    m_fake->SetFrames([](int) { return QuadrantFrame(RED, GREEN, BLUE, WHITE); });
    // SET is the row directly above EXIT. The page is not left afterwards, so the run ends on its
    // budget.
    Key(UP);  // SET
    Key(ENTER);
    stRun const run = RunScreen(&SeqTestModeCamSet, m_next + 10);
    EXPECT_TRUE(run.overran);
    std::vector<std::uint8_t> const photo = Photo();
    // The photo is packed as three bytes per pixel, row after row, so a pixel starts at (y * width
    // + x) * 3.
    auto const at = [&photo](int x, int y) {
        std::size_t const i = (static_cast<std::size_t>(y) * FOTAVI_SIZE_W + static_cast<std::size_t>(x)) * 3;
        return Dominant(photo[i], photo[i + 1], photo[i + 2]);
    };
    // Rows from the bottom as OpenGL reads them, mirrored as the player sees themselves.
    std::string const quadrants = {at(30, 40), at(90, 40), at(30, 120), at(90, 120)};
    // The first two letters are the low rows, which hold the bottom of the picture: white left and
    // blue right, then green and red from the top. This is the same mirrored arrangement the live
    // picture shows on the screen.
    EXPECT_EQ("wbgr", quadrants);
    // The probes straddle x 60 by 3 pixels and y 80 by 4, so the seams between the quadrants must
    // lie within those few pixels of the middle.
    EXPECT_NE(at(57, 80), at(63, 80)) << "centred across";
    EXPECT_NE(at(60, 76), at(60, 84)) << "centred up and down";
}

TEST_F(CamSetPage, SaveSettingStoresTheOffsetsForTheNextPhotoShot) {
    MakeCamera(true);
    Repeat(UP, 5);  // UP: y + 2
    Repeat(ENTER, 2);
    Repeat(DOWN, 3);  // RIGHT: x + 3
    Repeat(ENTER, 3);
    Key(DOWN);  // SET
    Key(ENTER);
    // The cursor already stands on SAVE SETTING after SET, so ENTER alone confirms. With 5, 2, 3
    // and 3 presses, then DOWN and ENTER before it, this press lands in frame 32.
    int const save = Key(ENTER);  // SAVE SETTING
    Key(ENTER);                   // EXIT
    std::map<int, std::vector<int>> file;
    // The file is read back in each watched frame, so the test can tell that it was written by the
    // confirming press and not later at EXIT.
    watch = [&file](int frame) { file[frame - 1] = CamSetWords(); };
    stRun const run = RunScreen(&SeqTestModeCamSet, m_next + 10);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ((std::vector<int>{2, 3}), file[save]) << "y then x, at once";
    EXPECT_EQ(2, store()->m_param[TM_CAMERA_OFFSET_Y]);
    EXPECT_EQ(3, store()->m_param[TM_CAMERA_OFFSET_X]);
    EXPECT_FALSE(m_fake->Streaming()) << "the page stops what it started";
    // The photo shot frames with the saved offsets, also after a restart.
    clTestMode::destroyInstance();
    // A new store has to take its offsets from the file, so the capture below cannot be using
    // values left in memory.
    new clTestMode();
    clFotaviCapture capture;
    capture.Begin();
    int x = 0;
    int y = 0;
    Camera().GetBufferSize(&x, &y, nullptr, nullptr);
    EXPECT_EQ(3, x);
    EXPECT_EQ(6 + 2, y);
}

TEST_F(CamSetPage, ACameraInErrorStartsUpWhileThePageRunsAndIsShutDownWhenThePageGoesFirst) {
    struct stCase {
        char const* name;
        int nodeAppears;  // frame in which the device node appears
        int leave;        // frame of EXIT
        bool streams;     // the picture starts before the page ends
    };
    for (stCase const& c : {stCase{"the start-up ends while the page runs", 10, 40, true},
                            stCase{"the page is left first", 30, 6, false}}) {
        SCOPED_TRACE(c.name);
        FakeCamera::stSetup setup;
        setup.node = false;
        // The framework has already run SetUp once, so the fixture is torn down before it is built
        // again. Each case thus starts with a fresh camera, and the framework's closing TearDown
        // still finds one fixture to take down.
        TearDown();
        SetUp();
        MakeCamera(false, setup);
        ASSERT_TRUE(Camera().IsError());
        // The input is set directly because the exit frame is fixed by the case. The page opens on
        // EXIT, so a single ENTER leaves it.
        m_inputs[c.leave].enter = true;
        int streaming = -1;
        // Makes the device node appear in the middle of the run and keeps the first frame in which
        // streaming is seen; -1 means it did not start.
        watch = [&](int frame) {
            if (frame == c.nodeAppears) m_fake->SetNodePresent(true);
            if (streaming < 0 && m_fake->Streaming()) streaming = frame;
        };
        CaptureFrame(c.leave - 2);
        stRun const run = RunScreen(&SeqTestModeCamSet, 60);
        EXPECT_FALSE(run.overran);
        if (c.streams) {
            // With the node appearing in frame 10, streaming has to begin between frames 10 and
            // 13.
            EXPECT_GE(streaming, c.nodeAppears);
            EXPECT_LE(streaming, c.nodeAppears + 3);
            EXPECT_GT(LitSamples(c.leave - 2, QUAD_LEFT, QUAD_TOP, QUAD_RIGHT, QUAD_BOTTOM), 1000) << "the picture";
        } else {
            EXPECT_EQ(-1, streaming);
            EXPECT_FALSE(m_fake->Open()) << "the driver was shut down";
            // In this case the page ended long before frame 30, so the node is made present by
            // hand. A start-up still under way would now find a device, yet WaitInit must report
            // that it is finished and no device may be open.
            m_fake->SetNodePresent(true);
            EXPECT_TRUE(Camera().WaitInit()) << "no start-up runs on";
            EXPECT_FALSE(Camera().IsDevice());
        }
        EXPECT_FALSE(m_fake->Streaming());
    }
}

TEST_F(CamSetPage, ACameraThatFailsItsStartUpIsNamedOnTheWarningLine) {
    clDrawError::create();
    MakeCamera(false);
    // The node is present but the capability query fails, so this start-up ends in an error
    // instead of waiting for a device to appear.
    m_fake->Fail(VIDIOC_QUERYCAP, ENODEV);
    store()->m_in_test = 1;
    m_inputs[70].enter = true;
    bool warned = false;
    // The recorded lines are searched and then cleared in each watched frame, which keeps the list
    // short; warned stays true once the text has been seen.
    watch = [&warned](int) {
        for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
            warned = warned || line.text == "STOP CAMERA";
        }
        nsTestMode::DrawnLines().clear();
    };
    stRun const run = RunScreen(&SeqTestModeCamSet, 90);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(1, store()->m_camera_error);
    EXPECT_TRUE(warned);
    EXPECT_FALSE(m_fake->Streaming());
    // Created by this test and not by the fixture, so it has to be destroyed here as well.
    clDrawError::destroyInstance();
}

TEST_F(CamSetPage, ACameraSwitchedOffByHandIsNotStartedUp) {
    MakeCamera(false);
    store()->m_camera_flag = 0;
    store()->m_camera_manual_flag = 0;
    m_inputs[10].enter = true;
    stRun const run = RunScreen(&SeqTestModeCamSet, 30);
    EXPECT_FALSE(run.overran);
    // MakeCamera(false) does not start the camera, so an empty log shows that the page made no
    // driver call of its own with both flags at 0.
    EXPECT_TRUE(m_fake->Log().empty());
}

}  // namespace

// A cabinet without a camera: the boot's start-up found no device, so the camera has been in error
// since before the test mode opened, and the page's own start-up keeps looking for the device for
// hundreds of frames. The warning line must name the camera from the page's first frames, in red
// at the top right.
TEST_F(CamSetPage, ACameraMissingSinceBootIsNamedOnTheWarningLineAsThePageOpens) {
    clDrawError::create();
    FakeCamera::stSetup setup;
    setup.node = false;
    MakeCamera(false, setup);
    ASSERT_TRUE(Camera().IsError());
    store()->m_camera_flag = 1;
    store()->m_camera_manual_flag = 1;
    store()->m_in_test = 1;
    game()->m_scene = 30;  // the test mode, as the main menu publishes it
    int const shot = 10;
    int firstWarned = -1;
    watch = [&firstWarned](int frame) {
        for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
            if (firstWarned < 0 && line.text == "STOP CAMERA") firstWarned = frame;
        }
        nsTestMode::DrawnLines().clear();
    };
    CaptureFrame(shot);
    // No ENTER is scripted and the budget is 14 frames, so the run must overrun. It stays short
    // because the warning has to appear early.
    stRun const run = RunScreen(&SeqTestModeCamSet, shot + 4);
    EXPECT_TRUE(run.overran);
    ASSERT_TRUE(HasPicture(shot));
    SavePicture(shot, "testmode_camera_setting_no_camera");
    EXPECT_GE(firstWarned, 0) << "no STOP CAMERA line";
    EXPECT_LE(firstWarned, shot);
    int red = 0;
    // The box covers 161 by 31 pixels, 4991 in total. The text fills just part of it, so more than
    // 100 clearly red pixels are enough.
    for (int y = 125; y < 156; ++y) {
        for (int x = 1150; x < 1311; ++x) {
            red += ScreenColour(shot, x, y) == 'r' ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100) << "the red line at the top right";
    // The flag is still 0 here, while a start-up that has failed sets it to 1. The warning must
    // therefore appear without waiting for that failure.
    EXPECT_EQ(0, store()->m_camera_error) << "the page's start-up is still looking for the device";
    clDrawError::destroyInstance();
}
