// The photo shot over the fake camera device: the count and its voices frame by frame, the count
// taken from the 2-D sheet and clamped, "VIEW CHANGE" presses, the photo stored into image 1604
// against the camera's pattern, a camera failing in AUTO, a cabinet without a camera, and the
// play cycle's rule for running the screen at all.
#include "seq/ScreenHarness.h"
#include "seq/SampleDataOverride.h"

#include "common/clConfig.h"
#include "seq/clFotaviCapture.h"
#include "seq/clSeqFotaviShotThread.h"
#include "system/clCameraDeviceManager.h"

#include "support/FakeCamera.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Upper limit on the frames RunScreen gives one run; the tests check that overran stays false. The
// longest count here, 9, takes 540 frames at 60 a second, so the limit leaves ample room for the
// rest of the screen.
constexpr int BUDGET = 1400;

// Gives each test a fresh clConfig with camera use on and the debug switch off. A camera is
// opt-in: a test that doesn't call MakeCamera runs with no camera manager at all, which the screen
// has to cope with as well.
class FotaviShot : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The object registers itself as the singleton on construction, so the pointer isn't kept;
        // TearDown releases it through destroyInstance.
        new clConfig();
        clConfig::getInstance()->USE_CAMERA_DEVICE = true;
        clConfig::getInstance()->CAMERA_DEBUG = false;
    }
    // Takes things down in the reverse order of their creation: the camera first, then the
    // configuration, then the harness.
    void TearDown() override {
        EndCamera();
        clConfig::destroyInstance();
        ScreenHarness::TearDown();
    }
    // The fake device is set up before the manager, so it is in place when Init looks for a
    // camera. With ready false the manager exists but isn't initialised, which lets a test choose
    // the fake's frames first or start from a camera that isn't ready.
    void MakeCamera(bool ready) {
        m_fake = std::make_unique<FakeCamera>();
        new clCameraDeviceManager();
        if (ready) {
            Camera().Init();
            // Initialisation advances by polling: each WaitInit call is one step, and the loop
            // stops as soon as it returns true. The limit of 700 keeps a device that never comes
            // up from hanging the test; the IsDevice check then reports it.
            for (int step = 0; step < 700 && !Camera().WaitInit(); ++step) {
            }
            ASSERT_TRUE(Camera().IsDevice());
        }
    }
    // The manager goes before the fake, so it can't outlive the device it was initialised on. The
    // null check lets TearDown call this for tests that made no camera.
    void EndCamera() {
        if (clCameraDeviceManager::getInstance() != nullptr) {
            teSingleton<clCameraDeviceManager>::destroyInstance();
        }
        m_fake.reset();
    }
    static clCameraDeviceManager& Camera() { return *clCameraDeviceManager::getInstance(); }
    // Replaces the sheet with a minimal one. The value goes into the third column, start_count,
    // with distance left empty: "5" gives the row "FotaviShot,,5". A null value leaves the row
    // out, while RaceReadyCamera stays with an empty start_count. It must be called before
    // RunScreen, as the screen takes its count from this sheet.
    static void StartCount(char const* value) {
        std::string sheet = "<<menu_param>>\r\nName,distance,start_count\r\nRaceReadyCamera,2.5,\r\n";
        if (value != nullptr) sheet += std::string("FotaviShot,,") + value + "\r\n";
        OverrideSampleFile("data/csv/adjust_2d/menu_param.csv", sheet + "<<end_menu_param>>\r\n");
    }
    static clSeqFotaviShotThread* Screen() { return LiveScreen<clSeqFotaviShotThread>(); }
    // The one-shots of the count and the shutter, in order.
    std::vector<int> CountSounds() const {
        std::vector<int> out;
        for (auto const& call : sound.calls()) {
            if (call.kind != nsAudio::SNDRecord::ONESHOT_PLAY) continue;
            // The guide voices 148 to 150 are left out, so the result can be compared with the
            // plain sequence of the count.
            if (call.id == 5 || call.id == 15 || (call.id >= 151 && call.id <= 153)) out.push_back(call.id);
        }
        return out;
    }
    std::vector<std::uint8_t> Photo() const {
        std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        clImageResourceManager::getInstance()->getFotaviBuffer(1604, photo.data(), FOTAVI_BUFFER_SIZE);
        return photo;
    }
    static std::vector<std::uint8_t> NoData() {
        std::uint8_t const* const p = clImageResourceManager::getInstance()->fotavi().NoDataPicture();
        return std::vector<std::uint8_t>(p, p + FOTAVI_BUFFER_SIZE);
    }

    // Kept in the fixture so that a test can still change the frames or unplug the device while
    // the screen is running.
    std::unique_ptr<FakeCamera> m_fake;
};

TEST_F(FotaviShot, FromFiveTheCountSpeaksEachSecondAndTheShutterFallsAfterFiveSeconds) {
    struct stCase {
        int rate;  // frames per second: a second of the count is this many frames
    };
    StartCount("5");
    MakeCamera(true);
    // The same count at two rates shows that the steps follow time and not a fixed number of
    // frames: counted from the first one-shot 5, the shutter falls at 5 * 60 + 1 = 301 frames, and
    // at 5 * 30 + 1 = 151.
    for (stCase const c : {stCase{60}, stCase{30}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        // Both runs share one sound log; without clearing it, the second would also find the first
        // run's one-shots.
        sound.clear();
        stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        // In order: 5 at the start, 5 for the step to 4, then 151, 152 and 153 for 3, 2 and 1, and
        // 15 for the shutter.
        EXPECT_EQ((std::vector<int>{5, 5, 151, 152, 153, 15}), CountSounds()) << c.rate;
        std::vector<int> const five = OneshotFrames(5);
        ASSERT_EQ(2u, five.size());
        // One step per second of frame time; count 0 speaks nothing and the shutter follows in the
        // next frame.
        int const start = five[0];
        int const second = c.rate;
        EXPECT_EQ(start + second, five[1]) << c.rate;
        EXPECT_EQ((std::vector<int>{start + 2 * second}), OneshotFrames(151)) << c.rate;
        EXPECT_EQ((std::vector<int>{start + 3 * second}), OneshotFrames(152)) << c.rate;
        EXPECT_EQ((std::vector<int>{start + 4 * second}), OneshotFrames(153)) << c.rate;
        EXPECT_EQ((std::vector<int>{start + 5 * second + 1}), OneshotFrames(15)) << c.rate;
        EXPECT_EQ((std::vector<int>{0}), OneshotFrames(148)) << "the first guide at the start";
        EXPECT_EQ(1u, OneshotFrames(149).size());
        EXPECT_EQ(1u, OneshotFrames(150).size());
        EXPECT_TRUE(OneshotFrames(149)[0] < OneshotFrames(150)[0]);
        EXPECT_EQ((std::vector<int>{13}), PublishedSequence("join"));
        EXPECT_TRUE(game()->m_photo_taken);
        EXPECT_TRUE(game()->m_attract) << "background updates allowed again";
        // Reset so that the next pass has to set the flag itself to meet the check above.
        game()->m_photo_taken = false;
    }
    // The frame numbers in the other tests assume 60 frames a second, for example 44 + 60 = 104 in
    // the "VIEW CHANGE" test.
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(FotaviShot, TheStartCountComesFromTheSheetClampedToNine) {
    struct stCase {
        char const* cell;  // null: no "FotaviShot" row
        int count;
    };
    for (stCase const c : {stCase{"12", 9}, stCase{"3", 3}, stCase{"0", 0}, stCase{"-4", 0}, stCase{nullptr, 0}}) {
        StartCount(c.cell);
        int seen = -1;
        // Read in frame 1, when the screen is already live but no second of the count has passed,
        // so this is the start value and not a stepped one.
        watch = [&seen](int frame) {
            if (frame == 1 && Screen() != nullptr) seen = Screen()->GetCount();
        };
        sound.clear();
        stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(c.count, seen) << (c.cell ? c.cell : "no row");
        // Steps down to counts above 3 speak one-shot 5 each, to 3..1 their own voices, to 0
        // nothing; one more 5 at the start.
        int const fives = 1 + std::max(c.count - 4, 0);
        // From 9 the steps to 8, 7, 6, 5 and 4 give five one-shots and the start one more, so six;
        // from 3 only the one at the start remains.
        EXPECT_EQ(static_cast<std::size_t>(fives), OneshotFrames(5).size()) << c.count;
        // A voice belongs to the step down to its number, not to the number itself: starting at 3
        // doesn't speak 151, which needs a start of at least 4. In the same way 153 needs at least
        // 2.
        EXPECT_EQ(c.count >= 4 ? 1u : 0u, OneshotFrames(151).size()) << c.count;
        EXPECT_EQ(c.count >= 2 ? 1u : 0u, OneshotFrames(153).size()) << c.count;
        EXPECT_EQ(1u, OneshotFrames(15).size());
    }
}

TEST_F(FotaviShot, EachViewChangePressTakesOneOffTheCount) {
    StartCount("5");
    // Presses in frames 40, 42 and 44 (released in between), well inside the first second.
    script = [](int frame) {
        stScreenInput in;
        // The frames between the presses matter, because a button held down would be a single
        // press. Together the three presses take the count from 5 to 2.
        in.viewChange = frame == 40 || frame == 42 || frame == 44;
        return in;
    };
    stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ((std::vector<int>{5, 5, 151, 152, 153, 15}), CountSounds());
    std::vector<int> const five = OneshotFrames(5);
    ASSERT_EQ(2u, five.size());
    EXPECT_EQ(40, five[1]);
    EXPECT_EQ((std::vector<int>{42}), OneshotFrames(151));
    EXPECT_EQ((std::vector<int>{44}), OneshotFrames(152));
    // The step to 1 comes 60 frames after the last press. Had the second kept running from the
    // start of the count, before frame 40, it would have come before frame 100.
    EXPECT_EQ((std::vector<int>{104}), OneshotFrames(153)) << "a press restarts the second";
}

TEST_F(FotaviShot, ThePhotoIsTheMiddleOfTheCameraPictureMirroredAndScaled) {
    StartCount("1");
    // Left uninitialised so that the quadrant picture is in place before the device starts to
    // deliver frames.
    MakeCamera(false);
    // Quadrants red, green, blue and white as the camera sends them.
    stYUV const red{82, 90, 240};
    stYUV const green{145, 54, 34};
    stYUV const blue{41, 240, 110};
    stYUV const white{235, 128, 128};
    // The frame number is ignored, so the photo is the same whichever frame the shutter catches.
    m_fake->SetFrames([=](int) { return QuadrantFrame(red, green, blue, white); });
    Camera().Init();
    for (int step = 0; step < 700 && !Camera().WaitInit(); ++step) {
    }
    ASSERT_TRUE(Camera().IsDevice());
    stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_TRUE(game()->m_photo_taken);
    std::vector<std::uint8_t> const photo = Photo();
    // Three bytes per pixel, row after row without padding; y counts from the photo's bottom row.
    auto const at = [&photo](int x, int y) {
        std::size_t const i = (static_cast<std::size_t>(y) * FOTAVI_SIZE_W + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{photo[i], photo[i + 1], photo[i + 2]};
    };
    // Names a colour by a clear margin rather than exact values, which leaves room for rounding in
    // the YUV conversion and the scaling. A blend at a border can come out as '?'.
    auto const dominant = [](std::array<int, 3> c) {
        if (c[0] > 150 && c[1] > 150 && c[2] > 150) return 'w';
        if (c[0] > c[1] + 60 && c[0] > c[2] + 60) return 'r';
        if (c[1] > c[0] + 60 && c[1] > c[2] + 60) return 'g';
        if (c[2] > c[0] + 60 && c[2] > c[1] + 60) return 'b';
        return '?';
    };
    // The player sees the picture mirrored, and the photo's rows run from the bottom as OpenGL
    // reads them: the camera's top left lands in the photo's last rows, on the right.
    std::string const quadrants = {dominant(at(30, 40)), dominant(at(90, 40)), dominant(at(30, 120)), dominant(at(90, 120))};
    // Read as bottom left, bottom right, top left, top right. The camera has red and green above
    // blue and white; mirrored, that is green and red above white and blue, so from the bottom up
    // it reads w, b, g, r.
    EXPECT_EQ("wbgr", quadrants);
    // The quadrant borders meet in the middle: the region is centred on the picture.
    EXPECT_NE(dominant(at(57, 80)), dominant(at(63, 80)));
    EXPECT_NE(dominant(at(60, 76)), dominant(at(60, 84)));
}

TEST_F(FotaviShot, PictureTheLiveBarsFillTheQuadUnderTheFrame) {
    StartCount("1");
    MakeCamera(true);
    // Captures have to be requested before the run, since the picture is taken while the frame
    // loop passes that frame.
    CaptureFrame(40);
    RunScreen(&SeqFotaviShot, BUDGET);
    ASSERT_TRUE(HasPicture(40));
    SavePicture(40, "fotavi_shot_count");
    auto const black = [](stRGBA p) { return p.r < 8 && p.g < 8 && p.b < 8; };
    // The quad spans x 367-993 and y 21-487 from the top; the sample animations lie over it from
    // y 88 down, so the bars show clean in the strip above.
    std::set<std::tuple<int, int, int>> colours;
    int lit = 0;
    int samples = 0;
    for (int x = 372; x < 990; x += 8) {
        for (int y = 30; y < 85; y += 25) {
            stRGBA const p = At(40, x, y);
            // Dividing by 32 leaves eight levels per channel, so small differences within one bar
            // don't count as separate colours.
            colours.insert({p.r / 32, p.g / 32, p.b / 32});
            lit += black(p) ? 0 : 1;
            ++samples;
        }
    }
    EXPECT_GE(colours.size(), 5u) << "the bars' colours";
    // The loops take 78 columns by 3 rows, 234 samples, so at least 176 must be lit and up to 58
    // may be black.
    EXPECT_GT(lit, samples * 3 / 4);
    // Beside the quad down to the sample pictures, whose frames start at y 80.
    for (int y = 30; y < 80; y += 10) {
        // The samples at x 360 and 1000 lie seven pixels outside the quad's edges at 367 and 993,
        // as y 14 below lies seven above its top at 21.
        EXPECT_TRUE(black(At(40, 360, y))) << "left of the quad, y " << y;
        EXPECT_TRUE(black(At(40, 1000, y))) << "right of the quad, y " << y;
    }
    for (int x = 372; x < 990; x += 40) EXPECT_TRUE(black(At(40, x, 14))) << "above the quad, x " << x;
}

TEST_F(FotaviShot, ACameraFailingDuringTheCountInAutoLeavesTheNoDataPictureAndNoPhotoTaken) {
    StartCount("2");
    MakeCamera(true);
    clTestMode::getInstance()->m_camera_flag = true;  // AUTO
    watch = [this](int frame) {
        // From a count of 2 the shutter falls 2 * 60 + 1 = 121 frames after the count starts, so
        // the device is lost well before the photo is due.
        if (frame == 60) m_fake->Unplug();
    };
    stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    // The image is filled even though no photo was taken, so code that needs to know whether there
    // is a real photo has to look at m_photo_taken and not at the picture.
    EXPECT_EQ(NoData(), Photo());
    EXPECT_FALSE(game()->m_photo_taken);
    EXPECT_EQ(1u, OneshotFrames(15).size()) << "the shutter still falls";
}

TEST_F(FotaviShot, WithoutCameraUseAndWithoutADeviceTheScreenRunsToItsEnd) {
    StartCount("1");
    clConfig::getInstance()->USE_CAMERA_DEVICE = false;
    // States the precondition: with no manager created, the screen can't reach a camera by any
    // route.
    ASSERT_EQ(nullptr, clCameraDeviceManager::getInstance());
    stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ((std::vector<int>{5, 15}), CountSounds()) << "from 1 the step to 0 is silent";
}

TEST_F(FotaviShot, ThePlayCycleRunsItOnlyWhenTheCameraRuleAllows) {
    struct stCase {
        bool use;
        bool automatic;
        bool manualOn;
        bool cameraReady;
        bool allowed;
    };
    MakeCamera(false);
    // The rows amount to: allowed when camera use is off; otherwise the camera must be ready, and
    // either automatic or manualOn must be set. The fifth row shows a ready camera refused because
    // manual is off, the last a manual-on camera refused because it isn't ready.
    stCase const cases[] = {
        {false, true, false, false, true},  {true, true, false, true, true},   {true, true, false, false, false},
        {true, false, true, true, true},    {true, false, false, true, false}, {true, false, true, false, false},
    };
    for (stCase const& c : cases) {
        // The cases share one manager, so each row moves it only when its state has to change: row
        // four initialises it again after the release in row three, and row five finds it still
        // ready.
        if (c.cameraReady && !Camera().IsDevice()) {
            Camera().Init();
            for (int step = 0; step < 700 && !Camera().WaitInit(); ++step) {
            }
        }
        if (!c.cameraReady) Camera().Release();
        // Confirms that the camera really is in the row's state, so a wrong answer below points to
        // the rule and not to the setup.
        ASSERT_EQ(c.cameraReady, !Camera().IsError());
        clConfig::getInstance()->USE_CAMERA_DEVICE = c.use;
        clTestMode::getInstance()->m_camera_flag = c.automatic;
        clTestMode::getInstance()->m_camera_manual_flag = c.manualOn;
        EXPECT_EQ(c.allowed, FotaviShotAllowed()) << c.use << c.automatic << c.manualOn << c.cameraReady;
    }
}

TEST_F(FotaviShot, TheDeveloperDumpWritesTheRawPhotoOncePerPressWhileItsButtonIsHeld) {
    namespace fs = boost::filesystem;
    struct stCase {
        bool debug;  // CAMERA_DEBUG
        bool hold;   // button bit 0x10 held through the presses
        std::size_t files;
    };
    StartCount("2");
    MakeCamera(true);
    // Each run makes the same two presses; only the debug switch and the held button together
    // produce files, and dropping either one gives none.
    for (stCase const c : {stCase{true, true, 2}, stCase{false, true, 0}, stCase{true, false, 0}}) {
        clConfig::getInstance()->CAMERA_DEBUG = c.debug;
        // Cleared for each case, so the files counted below come from this run alone.
        fs::remove_all("screenshot");
        // Raw button 4 is bit 0x10, raw button 3 bit 0x8: pressed in frames 40 and 50.
        script = [c](int frame) {
            stScreenInput in;
            // Held from frame 30 to 59, which spans both presses of button 3.
            if (c.hold && frame >= 30 && frame < 60) in.joyButtons |= 1u << 4;
            if (frame == 40 || frame == 50) in.joyButtons |= 1u << 3;
            return in;
        };
        stRun const run = RunScreen(&SeqFotaviShot, BUDGET);
        EXPECT_FALSE(run.overran);
        std::vector<std::string> names;
        // A run that dumps nothing may leave no directory, and iterating over a missing one would
        // throw.
        if (fs::is_directory("screenshot")) {
            for (fs::directory_entry const& e : fs::directory_iterator("screenshot")) {
                names.push_back(e.path().filename().string());
            }
        }
        ASSERT_EQ(c.files, names.size()) << c.debug << c.hold;
        std::sort(names.begin(), names.end());
        for (std::string const& name : names) {
            EXPECT_EQ(0u, name.find("fotavi_")) << name;
            EXPECT_EQ(".raw", name.substr(name.size() - 4)) << name;
            std::ifstream in("screenshot/" + name, std::ios::binary);
            std::vector<char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The exact buffer size shows that the file holds the pixels alone, with no header.
            ASSERT_EQ(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), bytes.size()) << name;
            std::set<char> const values(bytes.begin(), bytes.end());
            EXPECT_GT(values.size(), 4u) << "the camera's bars, not a flat picture";
        }
        if (names.size() == 2) {
            // The number starts after the seven characters of "fotavi_", and stoi stops at the dot
            // of ".raw". The names are sorted as text, where 10 comes before 9, hence the absolute
            // difference.
            int const first = std::stoi(names[0].substr(7));
            int const second = std::stoi(names[1].substr(7));
            EXPECT_EQ(1, std::abs(second - first)) << "numbered on from one dump to the next";
        }
    }
}

}  // namespace
