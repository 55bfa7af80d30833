/*
 * Runs the camera module against a scripted driver and checks the requests it makes, the pictures
 * it yields and what it releases. The module is a set of free functions over one shared state, so
 * a FakeCamera has to exist before start-up begins. Start-up is called repeatedly until it stops
 * returning 0; after that streaming can start and frames can be captured. Giving up and leaving
 * both end in one state, which ExpectGivenUp checks.
 */
#include "system/UVC/kxUVCCamera.h"

#include "support/FakeCamera.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::string>;

std::vector<std::uint8_t> Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {r, g, b};
}

// The picture is packed to the width of the captured rectangle, so rowWidth must be the trim's
// width when one is set. With a width of 4, pixel (3, 3) starts at byte (3 x 4 + 3) x 3 = 45.
// Coordinates are not checked.
std::vector<std::uint8_t> PictureAt(int x, int y, int rowWidth = 640) {
    std::uint8_t const* const p = kxUVCCameraGetRGBImage() + (static_cast<std::size_t>(y) * rowWidth + x) * 3;
    return {p[0], p[1], p[2]};
}

// Starts the module and runs its start-up until it stops asking to be called again.
void StartUp() {
    kxUVCCameraInit();
    // The limit lies above the 600 calls spent waiting for a missing device node, so that wait can
    // run out, yet a start-up that never finishes cannot hang the tests.
    for (int call = 0; call < 1000 && kxUVCCameraInitProgress() == 0; ++call) {
    }
}

// Start-up counts as complete after a failure too, so completion alone does not mean that there is
// a camera; the error flag has to be read with it.
void ExpectGivenUp(FakeCamera const& camera) {
    EXPECT_TRUE(kxUVCCameraGetInitComplete());
    EXPECT_TRUE(kxUVCCameraGetError());
    EXPECT_FALSE(kxUVCCameraGetStreaming());
    EXPECT_FALSE(camera.Open()) << "the device is closed";
    EXPECT_EQ(camera.Mapped(), 0) << "no buffer stays mapped";
}

TEST(kxUVCCameraStartUp, RunsEveryStepInOneCallWhenNothingMustBeWaitedFor) {
    FakeCamera camera;
    kxUVCCameraInit();
    EXPECT_FALSE(kxUVCCameraGetInitComplete());

    EXPECT_EQ(kxUVCCameraInitProgress(), 1);

    EXPECT_TRUE(kxUVCCameraGetInitComplete());
    EXPECT_FALSE(kxUVCCameraGetError());
    // The order is part of the check: the format is set before buffers are requested, and each of
    // the two buffers is queried before it is mapped.
    EXPECT_EQ(camera.Steps(), (Steps{"stat", "open", "QUERYCAP", "CROPCAP", "S_CROP", "S_FMT", "REQBUFS",
                                     "QUERYBUF", "mmap", "QUERYBUF", "mmap"}));
    EXPECT_EQ(camera.LastPath(), "/dev/video0");
    EXPECT_EQ(camera.RequestedWidth(), 640u);
    EXPECT_EQ(camera.RequestedHeight(), 480u);
    EXPECT_EQ(camera.RequestedPixelFormat(), static_cast<std::uint32_t>(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(camera.Mapped(), 2);
}

TEST(kxUVCCameraStartUp, TheDeviceNodeCanBeChosenThroughTheEnvironment) {
    FakeCamera camera;
    setenv("GAME_CAMERA_DEVICE", "/dev/video7", 1);
    StartUp();
    // Removed straight after start-up, since the variable belongs to the process and would
    // redirect the tests that follow.
    unsetenv("GAME_CAMERA_DEVICE");
    EXPECT_EQ(camera.LastPath(), "/dev/video7");
    EXPECT_FALSE(kxUVCCameraGetError());
}

TEST(kxUVCCameraStartUp, WaitsSixHundredCallsForAMissingDeviceNodeAndThenGivesUp) {
    FakeCamera::stSetup setup;
    setup.node = false;
    FakeCamera camera(setup);
    kxUVCCameraInit();
    // Calls 1 to 599 must ask to be called again and the 600th gives up. The node is looked for
    // once a call, hence the 600 stat calls.
    for (int call = 1; call < 600; ++call) {
        ASSERT_EQ(kxUVCCameraInitProgress(), 0) << "call " << call;
        ASSERT_FALSE(kxUVCCameraGetInitComplete());
    }
    EXPECT_EQ(kxUVCCameraInitProgress(), 1);
    ExpectGivenUp(camera);
    EXPECT_EQ(camera.StatCalls(), 600);
}

TEST(kxUVCCameraStartUp, ACameraPluggedInWhileWaitingIsTaken) {
    FakeCamera::stSetup setup;
    setup.node = false;
    FakeCamera camera(setup);
    kxUVCCameraInit();
    for (int call = 0; call < 10; ++call) {
        ASSERT_EQ(kxUVCCameraInitProgress(), 0);
    }
    camera.SetNodePresent(true);
    // A single call is enough once the node exists: the remaining steps follow without another
    // wait.
    EXPECT_EQ(kxUVCCameraInitProgress(), 1);
    EXPECT_FALSE(kxUVCCameraGetError());
}

TEST(kxUVCCameraStartUp, AnInterruptedRequestIsTriedAgainOnTheNextCall) {
    FakeCamera camera;
    // Of the 4099 interruptions the first call uses up 4096 and returns 0 without an error; the
    // second meets the other three and finishes.
    camera.Interrupt(VIDIOC_QUERYBUF, 4096 + 3);  // one call's worth of interruptions, and some
    kxUVCCameraInit();
    EXPECT_EQ(kxUVCCameraInitProgress(), 0);
    EXPECT_FALSE(kxUVCCameraGetInitComplete());
    EXPECT_EQ(kxUVCCameraInitProgress(), 1);
    EXPECT_FALSE(kxUVCCameraGetError());
    EXPECT_EQ(camera.Mapped(), 2);
}

// One row of the start-up table: the driver request that fails, the errno it fails with, how many
// such requests succeed first, the camera's properties, and whether start-up must end with a
// usable camera.
struct stStartUpCase {
    char const* name;
    unsigned long request;  // 0: none fails
    int err;
    int after;
    FakeCamera::stSetup setup;
    bool ready;
};

// Begins with the default setup, so a table row names only the property that differs. The plain
// function pointer accepts lambdas without captures.
FakeCamera::stSetup With(void (*change)(FakeCamera::stSetup&)) {
    FakeCamera::stSetup setup;
    change(setup);
    return setup;
}

TEST(kxUVCCameraStartUp, EndsReadyOrInErrorAsTheDriverAnswers) {
    // ENOTTY on the crop requests means the driver lacks them and is tolerated, while another
    // error there ends the start-up. A YUYV frame takes 640 x 480 x 2 = 614400 bytes, so a buffer
    // of 614399 is refused and a larger one accepted. Fewer than two buffers are refused as well.
    stStartUpCase const cases[] = {
        {"capabilities cannot be read", VIDIOC_QUERYCAP, EIO, 0, {}, false},
        {"no streaming", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.capabilities = V4L2_CAP_VIDEO_CAPTURE; }), false},
        {"no capture", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.capabilities = V4L2_CAP_STREAMING; }), false},
        {"crop bounds cannot be read", VIDIOC_CROPCAP, EIO, 0, {}, false},
        {"cropping not supported", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.crop = false; }), true},
        {"cropping not implemented", VIDIOC_S_CROP, ENOTTY, 0, {}, true},
        {"no crop bounds implemented", VIDIOC_CROPCAP, ENOTTY, 0, {}, true},
        {"cropping refused otherwise", VIDIOC_S_CROP, EBUSY, 0, {}, false},
        {"format refused", VIDIOC_S_FMT, EBUSY, 0, {}, false},
        {"buffers refused", VIDIOC_REQBUFS, ENOMEM, 0, {}, false},
        {"one buffer granted", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.buffersGranted = 1; }), false},
        {"four buffers granted", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.buffersGranted = 4; }), true},
        {"buffers one byte short", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.bufferLength = 614399; }), false},
        {"buffers of exactly one frame", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.bufferLength = 614400; }), true},
        {"buffers larger than a frame", 0, 0, 0, With([](FakeCamera::stSetup& s) { s.bufferLength = 1 << 20; }), true},
        {"second buffer cannot be queried", VIDIOC_QUERYBUF, EIO, 1, {}, false},
    };
    for (stStartUpCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so failures and open devices of one case do not reach the next.
        FakeCamera camera(c.setup);
        if (c.request != 0) {
            camera.Fail(c.request, c.err, c.after);
        }
        StartUp();
        EXPECT_TRUE(kxUVCCameraGetInitComplete());
        if (c.ready) {
            EXPECT_FALSE(kxUVCCameraGetError());
            EXPECT_TRUE(camera.Open());
        } else {
            ExpectGivenUp(camera);
        }
    }
}

TEST(kxUVCCameraStartUp, ADriverWithoutCropBoundsIsNotAskedToCrop) {
    FakeCamera camera;
    camera.Fail(VIDIOC_CROPCAP, ENOTTY);
    StartUp();
    EXPECT_FALSE(kxUVCCameraGetError());
    // S_CROP is missing between CROPCAP and S_FMT: without bounds there is no rectangle to ask
    // for.
    EXPECT_EQ(camera.Steps(), (Steps{"stat", "open", "QUERYCAP", "CROPCAP", "S_FMT", "REQBUFS", "QUERYBUF", "mmap",
                                     "QUERYBUF", "mmap"}));
}

TEST(kxUVCCameraStartUp, AFailedOpenOrMappingLeavesNothingBehind) {
    {
        // Each block owns its camera, so the first is gone before the second is made.
        FakeCamera camera;
        camera.FailOpen(EACCES);
        StartUp();
        ExpectGivenUp(camera);
    }
    {
        FakeCamera camera;
        camera.FailMapping(1);
        StartUp();
        ExpectGivenUp(camera);
    }
}

TEST(kxUVCCameraConvert, UsesEachPixelsOwnLumaWithThePairsColour) {
    struct stCase {
        std::uint8_t y0, u, y1, v;
        std::vector<std::uint8_t> first, second;
    };
    // U and V are centred on 128, so the first row must give two greys equal to the two luma
    // values. In the last row both pixels share one colour, which adds 92 to green: 145 becomes
    // 237 and 41 becomes 133, while red and blue of the darker pixel fall below 0 and are clamped.
    stCase const cases[] = {
        {16, 128, 235, 128, Rgb(16, 16, 16), Rgb(235, 235, 235)},
        {255, 128, 255, 255, Rgb(255, 164, 255), Rgb(255, 164, 255)},  // red clamped from 433
        {0, 0, 0, 0, Rgb(0, 135, 0), Rgb(0, 135, 0)},                   // red and blue clamped below 0
        {81, 90, 81, 240, Rgb(238, 14, 13), Rgb(238, 14, 13)},
        {145, 54, 41, 34, Rgb(13, 237, 14), Rgb(0, 133, 0)},
    };
    for (stCase const& c : cases) {
        // The converter is given a whole frame even for a rectangle of two pixels; the four bytes
        // set here are the first pair, stored as Y, U, Y, V.
        YuyvFrame frame(kxUVCCameraFrameBytes, 0);
        frame[0] = c.y0;
        frame[1] = c.u;
        frame[2] = c.y1;
        frame[3] = c.v;
        std::vector<std::uint8_t> rgb(6);
        kxUVCCameraConvertYUYV(frame.data(), 0, 0, 2, 1, rgb.data());
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 3), c.first);
        EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin() + 3, rgb.end()), c.second);
    }
}

TEST(kxUVCCameraConvert, ATrimStartingOnTheSecondPixelOfAPairConvertsOnlyThatPixel) {
    // Row 0: pairs (Y 10, 20) and (Y 30, 40), grey; row 1 differs so a wrong row shows.
    YuyvFrame frame(kxUVCCameraFrameBytes, 128);
    std::uint8_t const row0[] = {10, 128, 20, 128, 30, 128, 40, 128};
    std::copy(std::begin(row0), std::end(row0), frame.begin());
    std::vector<std::uint8_t> rgb(9, 0xEE);
    // Starting at x = 1 skips luma 10 but still needs the first pair's colour. Three pixels
    // follow, and the output begins at the buffer's start, not at column 1.
    kxUVCCameraConvertYUYV(frame.data(), 1, 0, 3, 1, rgb.data());
    EXPECT_EQ(rgb, (std::vector<std::uint8_t>{20, 20, 20, 30, 30, 30, 40, 40, 40}));
}

// The camera is a member, so it is built before SetUp runs the start-up and outlives the test
// body.
class kxUVCCameraStreaming : public ::testing::Test {
protected:
    void SetUp() override {
        StartUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on a camera that is ready.
        ASSERT_FALSE(kxUVCCameraGetError());
    }
    FakeCamera m_camera;
};

TEST_F(kxUVCCameraStreaming, CapturesTheNextFrameAsAnRGBPicture) {
    // The triples are Y, U, V for the top left, top right, bottom left and bottom right quadrants.
    // The four corner pixels checked below thus reveal a flipped or shifted picture.
    m_camera.SetFrames([](int) {
        return QuadrantFrame({81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {210, 16, 146});
    });
    kxUVCCameraStartStreaming();
    ASSERT_TRUE(kxUVCCameraGetStreaming());
    EXPECT_TRUE(m_camera.Streaming());

    kxUVCCameraCapture();

    EXPECT_EQ(m_camera.FramesDelivered(), 1);
    EXPECT_EQ(PictureAt(0, 0), Rgb(238, 14, 13));
    EXPECT_EQ(PictureAt(639, 0), Rgb(13, 237, 14));
    EXPECT_EQ(PictureAt(0, 479), Rgb(15, 15, 239));
    EXPECT_EQ(PictureAt(639, 479), Rgb(235, 235, 11));
    EXPECT_FALSE(kxUVCCameraGetError());
}

TEST_F(kxUVCCameraStreaming, KeepsThePictureWhileNoNewFrameIsReady) {
    m_camera.SetFrames([](int) { return SolidFrame({200, 128, 128}); });
    kxUVCCameraStartStreaming();
    kxUVCCameraCapture();
    // The new grey of 60 is set before delivery stops, so a capture that took a frame anyway would
    // change the picture from 200.
    m_camera.SetFrames([](int) { return SolidFrame({60, 128, 128}); });
    m_camera.StopDelivering();

    // Repeated captures without a frame must neither fail nor stop the stream.
    for (int frame = 0; frame < 10; ++frame) {
        kxUVCCameraCapture();
    }

    EXPECT_EQ(PictureAt(320, 240), Rgb(200, 200, 200));
    EXPECT_FALSE(kxUVCCameraGetError());
    EXPECT_TRUE(kxUVCCameraGetStreaming());
}

TEST_F(kxUVCCameraStreaming, ACameraLostWhileStreamingClosesTheDevice) {
    kxUVCCameraStartStreaming();
    kxUVCCameraCapture();
    m_camera.Unplug();

    kxUVCCameraCapture();

    ExpectGivenUp(m_camera);
    kxUVCCameraCapture();  // and stays quiet
    // Starting after the loss must have no effect; a new start-up would be needed first.
    kxUVCCameraStartStreaming();
    EXPECT_FALSE(kxUVCCameraGetStreaming());
}

TEST_F(kxUVCCameraStreaming, StopsAndStartsAgainWithEveryBuffer) {
    kxUVCCameraStartStreaming();
    kxUVCCameraCapture();
    kxUVCCameraStopStreaming();
    EXPECT_FALSE(kxUVCCameraGetStreaming());
    EXPECT_FALSE(m_camera.Streaming());
    EXPECT_FALSE(kxUVCCameraGetError()) << "stopping keeps the device";
    EXPECT_EQ(m_camera.Mapped(), 2);

    kxUVCCameraStartStreaming();
    // Three captures with only two buffers: the third succeeds only if used buffers are queued
    // again. With the one before the stop, four frames are delivered.
    kxUVCCameraCapture();
    kxUVCCameraCapture();
    kxUVCCameraCapture();

    EXPECT_TRUE(kxUVCCameraGetStreaming());
    EXPECT_EQ(m_camera.FramesDelivered(), 4);
    EXPECT_FALSE(kxUVCCameraGetError());
}

TEST_F(kxUVCCameraStreaming, AFailedStartClosesTheDeviceUnlessTheDriverIsOnlyBusy) {
    // EAGAIN when the stream is switched on still counts as started, whereas the EIO on queueing a
    // buffer further down closes the device.
    m_camera.Fail(VIDIOC_STREAMON, EAGAIN);
    kxUVCCameraStartStreaming();
    EXPECT_TRUE(kxUVCCameraGetStreaming());
    kxUVCCameraStopStreaming();

    m_camera.Fail(VIDIOC_QBUF, EIO);
    kxUVCCameraStartStreaming();
    ExpectGivenUp(m_camera);
}

TEST_F(kxUVCCameraStreaming, ATrimConvertsOnlyItsRectangleAndOneOutsideThePictureIsRefused) {
    m_camera.SetFrames([](int) {
        return QuadrantFrame({81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {210, 16, 146});
    });
    // 600 + 80 = 680 exceeds the width of 640, while 470 + 10 = 480 just fits the height, so only
    // the right edge is at fault.
    kxUVCCameraSetCaptureTrim(600, 470, 80, 10);  // reaches past the right edge: refused
    // Covers columns 318 to 321 and rows 238 to 241, two pixels to either side of the centre at
    // (320, 240), so its corners fall in four different quadrants.
    kxUVCCameraSetCaptureTrim(318, 238, 4, 4);
    kxUVCCameraStartStreaming();
    kxUVCCameraCapture();

    // Four rows of four pixels, packed: the quadrants meet in the middle.
    EXPECT_EQ(PictureAt(0, 0, 4), Rgb(238, 14, 13));
    EXPECT_EQ(PictureAt(3, 0, 4), Rgb(13, 237, 14));
    EXPECT_EQ(PictureAt(0, 3, 4), Rgb(15, 15, 239));
    EXPECT_EQ(PictureAt(3, 3, 4), Rgb(235, 235, 11));
}

TEST_F(kxUVCCameraStreaming, ExitClosesEverythingAndMarksTheStartUpFinished) {
    kxUVCCameraStartStreaming();
    // Leaving sets the error flag as a failure does, so code that polls the module finds it
    // finished and without a camera.
    kxUVCCameraExit();
    ExpectGivenUp(m_camera);
    EXPECT_FALSE(m_camera.Streaming());
}

}  // namespace
