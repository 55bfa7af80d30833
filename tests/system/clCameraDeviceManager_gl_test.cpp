/*
 * Runs the camera manager against a FakeCamera and a real OpenGL window, and checks pixels,
 * delivered frames and error states. A YUYV frame from the fake is converted to RGB, uploaded,
 * rendered mirrored into the view texture and read back for photos; the manager spreads this over
 * three Update calls. Tests first finish the start-up through Init and WaitInit, then call Start,
 * then step the cycle. View reads the texture itself, while Photo goes through GetBuffer, so both
 * ends of the path are covered.
 */
#include "system/clCameraDeviceManager.h"

#include "system/UVC/kxUVCCamera.h"

#include "support/FakeCamera.h"
#include "support/GLTestWindow.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 640;
constexpr int H = 480;
// Slack for colours that went through conversion and rendering; checks of a cleared or never
// filled view pass 0 instead.
constexpr int TOLERANCE = 2;

// Expected colours of the YUV test colours, by the camera's conversion.
stRGBA const kRed{238, 14, 13, 0};
stRGBA const kGreen{13, 237, 14, 0};
stRGBA const kBlue{15, 15, 239, 0};
stRGBA const kYellow{235, 235, 11, 0};
stRGBA const kBlack{0, 0, 0, 0};
// Components are y, u, v. The pairs fit the usual full-range conversion: for red, 81 + 1.402 x
// (240 - 128) is about 238, the red byte of kRed.
stYUV const kRedYUV{81, 90, 240};
stYUV const kGreenYUV{145, 54, 34};
stYUV const kBlueYUV{41, 240, 110};
stYUV const kYellowYUV{210, 16, 146};

// An RGB image with rows from the bottom, as OpenGL reads them.
struct stRgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    stRGBA at(int x, int y) const {
        // Three bytes a pixel with no padding between rows: in a 640 wide image, (1, 2) starts at
        // byte (2 x 640 + 1) x 3 = 3843. The caller keeps x and y inside the image.
        std::uint8_t const* const p = bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        // The image has no fourth channel; 0 matches the fourth value of the expected colours.
        return stRGBA{p[0], p[1], p[2], 0};
    }
};

// The texture's pixels; the binding of unit 0 is put back, so the render-state cache stays right.
stRgbImage ReadTexture(GLuint texture) {
    GLint unit = 0;
    GLint bound = 0;
    // The active unit is saved before switching to unit 0, because the binding queried next
    // belongs to whichever unit is active.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    stRgbImage image;
    image.width = W;
    image.height = H;
    // Sized for a W x H texture, which the caller must pass, since glGetTexImage writes the whole
    // level. A row is 640 x 3 = 1920 bytes, a multiple of 4, so OpenGL's default pack alignment
    // adds no padding.
    image.bytes.resize(static_cast<std::size_t>(W) * H * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.bytes.data());
    // Rebinds while unit 0 is still active; switching the unit first would put the old texture on
    // the wrong one.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glActiveTexture(static_cast<GLenum>(unit));
    return image;
}

class CameraDeviceManagerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The fake exists before the manager is made, and TearDown goes the other way: the manager
        // is destroyed while the fake and the OpenGL window are still there.
        m_fake = std::make_unique<FakeCamera>();
        new clCameraDeviceManager();
    }
    void TearDown() override {
        teSingleton<clCameraDeviceManager>::destroyInstance();
        m_fake.reset();
        GLTest::TearDown();
    }

    clCameraDeviceManager& Camera() { return *clCameraDeviceManager::getInstance(); }

    // Runs the start-up as the boot sequence does, one step a frame; false when it never ends.
    bool InitCamera() {
        Camera().Init();
        for (int frame = 0; frame < 700; ++frame) {
            // True means the start-up has ended, not that a camera was found; tests ask IsDevice
            // for that. The bound of 700 turns a start-up that never ends into a failure instead
            // of a hang.
            if (Camera().WaitInit()) {
                return true;
            }
        }
        return false;
    }

    void StartFullView() {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line.
        ASSERT_TRUE(InitCamera());
        ASSERT_TRUE(Camera().IsDevice());
        ASSERT_TRUE(Camera().Start(0, 0, W, H));
    }

    // One whole cycle: capture and upload, render, read back.
    void RunCycle() {
        // The three calls match capture, render and read-back just when the cycle stands at its
        // beginning; a test that calls Update by itself shifts that.
        for (int frame = 0; frame < 3; ++frame) {
            Camera().Update();
        }
    }

    // The whole view as a photo: 640 x 480 RGB, rows from the bottom.
    stRgbImage Photo() {
        stRgbImage photo;
        photo.width = W;
        photo.height = H;
        // The 0xEE filling exposes bytes that GetBuffer leaves unwritten, which zeros would hide
        // in a black picture.
        photo.bytes.assign(static_cast<std::size_t>(W) * H * 3, 0xEE);
        Camera().GetBuffer(reinterpret_cast<char*>(photo.bytes.data()), static_cast<int>(photo.bytes.size()), W,
                           H, 0, 0, W, H);
        return photo;
    }

    stRgbImage View() { return ReadTexture(Camera().GetTexture()); }

    std::unique_ptr<FakeCamera> m_fake;
};

// The camera's quadrants as the view shows them: mirrored left to right, top still on top.
void ExpectMirroredQuadrants(stRgbImage const& image) {
    // The samples are the quadrant centres, columns 160 and 480 and rows 120 and 360, far from the
    // edges where colours meet. View column 160 shows camera column 639 - 160 = 479, which is in
    // the camera's right half.
    int const left = W / 4;
    int const right = 3 * W / 4;
    int const top = 3 * H / 4;  // rows from the bottom
    int const bottom = H / 4;
    EXPECT_TRUE(PixelNear(image.at(left, top), kGreen, TOLERANCE)) << "camera top right";
    EXPECT_TRUE(PixelNear(image.at(right, top), kRed, TOLERANCE)) << "camera top left";
    EXPECT_TRUE(PixelNear(image.at(left, bottom), kYellow, TOLERANCE)) << "camera bottom right";
    EXPECT_TRUE(PixelNear(image.at(right, bottom), kBlue, TOLERANCE)) << "camera bottom left";
}

TEST_F(CameraDeviceManagerTest, AFrameReachesTheTextureMirroredLeftToRight) {
    m_fake->SetFrames([](int) { return QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV); });
    StartFullView();

    RunCycle();

    ExpectMirroredQuadrants(View());
    EXPECT_FALSE(Camera().IsError());
}

TEST_F(CameraDeviceManagerTest, TheMovingPatternIsCapturedAgainEveryThirdFrame) {
    StartFullView();
    for (int cycle = 0; cycle < 3; ++cycle) {
        RunCycle();
        // One frame is delivered per cycle, so the cycle number is also the number of the frame in
        // view, and MovingBarAt can be asked with it below.
        ASSERT_EQ(m_fake->FramesDelivered(), cycle + 1);
        stRgbImage const view = View();
        for (int x = 8; x < W; x += 80) {  // one sample in each bar's width, off the edges
            // Undoes the mirroring: view column 8 shows camera column 631.
            int const cameraX = W - 1 - x;
            int const bar = MovingBarAt(cycle, cameraX);
            std::uint8_t expected[3];
            stYUV const yuv = MovingBarColour(bar);
            // The expected colour comes from the camera code's own converter. A YUYV pair is
            // stored as y, u, y, v with u and v shared by two pixels; just the first pixel is
            // converted, which fills the three bytes of expected.
            YuyvFrame pair(kxUVCCameraFrameBytes, 0);
            pair[0] = pair[2] = yuv.y;
            pair[1] = yuv.u;
            pair[3] = yuv.v;
            kxUVCCameraConvertYUYV(pair.data(), 0, 0, 1, 1, expected);
            // Pixels in a pair share their colour components, so a column within 2 of a bar's edge
            // may show a mixture and is left out.
            if (MovingBarAt(cycle, cameraX - 2) != bar || MovingBarAt(cycle, cameraX + 2) != bar) {
                continue;  // next to an edge between bars
            }
            EXPECT_TRUE(PixelNear(view.at(x, H / 2), stRGBA{expected[0], expected[1], expected[2], 0}, TOLERANCE))
                << "cycle " << cycle << ", column " << x;
        }
    }
}

TEST_F(CameraDeviceManagerTest, APhotoHoldsTheWholePresentPictureUpperAndLowerHalves) {
    // The first frame is yellow so that a leftover half shows: an old upper half would put yellow
    // where green and red belong, an old lower half where blue belongs.
    m_fake->SetFrames([](int n) {
        return n == 0 ? SolidFrame(kYellowYUV) : QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV);
    });
    StartFullView();
    RunCycle();  // yellow everywhere
    RunCycle();  // the quadrants

    ExpectMirroredQuadrants(Photo());
}

TEST_F(CameraDeviceManagerTest, APhotoRightAfterTheRenderStepReadsTheFrameBufferFirst) {
    m_fake->SetFrames([](int) { return QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV); });
    StartFullView();
    Camera().Update();  // capture
    Camera().Update();  // render; the read-back would be next

    ExpectMirroredQuadrants(Photo());
    // One frame has been delivered so far. If the cycle still owed its read-back, the next Update
    // would leave the count at 1 instead of raising it to 2.
    int const capturedBefore = m_fake->FramesDelivered();
    Camera().Update();
    EXPECT_EQ(m_fake->FramesDelivered(), capturedBefore + 1) << "the photo took the read-back's place in the cycle";
}

TEST_F(CameraDeviceManagerTest, APhotoScalesItsRegionOfTheView) {
    m_fake->SetFrames([](int) { return QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV); });
    StartFullView();
    RunCycle();

    // Rows are packed tightly here as well: 2 pixels x 3 bytes x 2 rows = 12 bytes, with the upper
    // row starting at byte 6.
    std::vector<std::uint8_t> photo(2 * 2 * 3, 0xEE);
    Camera().GetBuffer(reinterpret_cast<char*>(photo.data()), static_cast<int>(photo.size()), 2, 2, 0, 0, W, H);
    stRgbImage image{2, 2, photo};
    // Row 0 is the bottom; every quadrant shrinks to one pixel.
    EXPECT_TRUE(PixelNear(image.at(0, 0), kYellow, TOLERANCE));
    EXPECT_TRUE(PixelNear(image.at(1, 0), kBlue, TOLERANCE));
    EXPECT_TRUE(PixelNear(image.at(0, 1), kGreen, TOLERANCE));
    EXPECT_TRUE(PixelNear(image.at(1, 1), kRed, TOLERANCE));

    // One byte less than the 12 needed. The request is refused as a whole, not filled as far as it
    // fits.
    std::vector<std::uint8_t> small(11, 0xEE);
    Camera().GetBuffer(reinterpret_cast<char*>(small.data()), static_cast<int>(small.size()), 2, 2, 0, 0, W, H);
    EXPECT_EQ(small, std::vector<std::uint8_t>(11, 0xEE)) << "a buffer too small for 2 x 2 pixels stays untouched";
}

TEST_F(CameraDeviceManagerTest, AViewReachingLeftOfThePictureLeavesThatPartBlack) {
    m_fake->SetFrames([](int) { return QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV); });
    ASSERT_TRUE(InitCamera());
    // View column x shows picture column -100 + 639 - x. So x = 600 gives -61, outside the
    // picture, while 10 gives 529 in the right half and 400 gives 139 in the left half.
    ASSERT_TRUE(Camera().Start(-100, 0, W, H));
    RunCycle();

    stRgbImage const view = View();
    // The picture's columns 0 to 539 fill the view's columns 539 to 0; the view's last 100 are
    // left of the picture (mirrored to the right).
    EXPECT_TRUE(PixelNear(view.at(600, 3 * H / 4), kBlack, TOLERANCE));
    EXPECT_TRUE(PixelNear(view.at(10, 3 * H / 4), kGreen, TOLERANCE)) << "camera column 529";
    EXPECT_TRUE(PixelNear(view.at(400, 3 * H / 4), kRed, TOLERANCE)) << "camera column 139";
    int x = 0;
    int w = 0;
    // The size comes back as it was requested, negative x included, not clipped to the picture.
    // Null is passed for the two values this test does not need.
    Camera().GetBufferSize(&x, nullptr, &w, nullptr);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(w, W);
}

TEST_F(CameraDeviceManagerTest, StartingAgainWithTheSameViewKeepsTheCycleAndANewViewCapturesAtOnce) {
    StartFullView();
    Camera().Update();  // capture 1
    Camera().Update();  // render
    ASSERT_TRUE(Camera().Start(0, 0, W, H));
    Camera().Update();  // read back
    // Had the second Start begun the cycle again, this Update would have been a capture and the
    // count would be 2.
    EXPECT_EQ(m_fake->FramesDelivered(), 1);

    Camera().Update();  // capture 2
    ASSERT_TRUE(Camera().Start(10, 10, 320, 240));
    Camera().Update();
    EXPECT_EQ(m_fake->FramesDelivered(), 3) << "a changed view starts the cycle over with a capture";
}

TEST_F(CameraDeviceManagerTest, WithoutAWorkingCameraNothingStartsAndTheFrameLoopGoesOn) {
    struct stCase {
        char const* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*breakCamera)(FakeCamera&);
    };
    stCase const cases[] = {
        {"no device node", [](FakeCamera& c) { c.SetNodePresent(false); }},
        {"open refused", [](FakeCamera& c) { c.FailOpen(EACCES); }},
        {"short buffers", [](FakeCamera& c) { c.Fail(VIDIOC_QUERYBUF, EIO); }},
        {"format refused", [](FakeCamera& c) { c.Fail(VIDIOC_S_FMT, EINVAL); }},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the pair SetUp made, for each case anew: the old manager goes before its fake,
        // and the new fake is broken before a manager can meet it.
        teSingleton<clCameraDeviceManager>::destroyInstance();
        m_fake.reset();
        m_fake = std::make_unique<FakeCamera>();
        c.breakCamera(*m_fake);
        new clCameraDeviceManager();
        EXPECT_FALSE(Camera().Start(0, 0, W, H)) << "before the start-up";

        // The start-up ends even with a broken camera; the failure shows in IsDevice and IsError,
        // not in WaitInit.
        ASSERT_TRUE(InitCamera());

        EXPECT_FALSE(Camera().IsDevice());
        EXPECT_TRUE(Camera().IsError());
        EXPECT_FALSE(Camera().Start(0, 0, W, H));
        RunCycle();
        EXPECT_EQ(m_fake->FramesDelivered(), 0);
        // The view texture exists and can be read without a camera, and it is exactly black.
        EXPECT_TRUE(PixelNear(View().at(W / 2, H / 2), kBlack, 0));
    }
}

TEST_F(CameraDeviceManagerTest, TheStartUpTakesOneStepAFrameAndStartsOverOnlyWhenFinished) {
    m_fake->SetNodePresent(false);
    Camera().Init();
    // With no device node the start-up keeps trying, one attempt a call, and is not finished after
    // two.
    EXPECT_FALSE(Camera().WaitInit());
    EXPECT_FALSE(Camera().WaitInit());
    EXPECT_FALSE(Camera().Start(0, 0, W, H)) << "still starting";

    Camera().Init();  // ignored while it runs
    m_fake->SetNodePresent(true);
    EXPECT_FALSE(Camera().WaitInit()) << "this step finds the camera";
    EXPECT_TRUE(Camera().WaitInit()) << "this one sees the start-up complete";
    EXPECT_TRUE(Camera().IsDevice());
    // A single open shows that neither the attempts without a node nor the ignored Init opened the
    // camera.
    EXPECT_EQ(std::count(m_fake->Log().begin(), m_fake->Log().end(), "open"), 1);

    // The start-up is complete now, so this Init does begin anew, and the second open is counted
    // once WaitInit has run.
    Camera().Init();
    EXPECT_FALSE(m_fake->Open()) << "a new start-up closes the camera first";
    EXPECT_FALSE(Camera().IsDevice());
    EXPECT_FALSE(Camera().WaitInit());
    EXPECT_TRUE(Camera().WaitInit());
    EXPECT_EQ(std::count(m_fake->Log().begin(), m_fake->Log().end(), "open"), 2);

    Camera().Release();
    EXPECT_FALSE(m_fake->Open());
    EXPECT_FALSE(Camera().IsDevice());
    EXPECT_TRUE(Camera().WaitInit()) << "nothing runs";
}

TEST_F(CameraDeviceManagerTest, ACameraThatStopsDeliveringKeepsTheLastPicture) {
    m_fake->SetFrames([](int) { return QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV); });
    StartFullView();
    RunCycle();
    // A light grey frame is queued before delivery stops; were it captured after all, the
    // quadrants checked below would be gone.
    m_fake->SetFrames([](int) { return SolidFrame({235, 128, 128}); });
    m_fake->StopDelivering();

    for (int cycle = 0; cycle < 5; ++cycle) {
        RunCycle();
    }

    ExpectMirroredQuadrants(View());
    // Missing frames alone are no error, unlike the unplugged camera in the next test.
    EXPECT_FALSE(Camera().IsError());
}

TEST_F(CameraDeviceManagerTest, ACameraLostWhileStreamingReportsAnErrorAndKeepsThePicture) {
    m_fake->SetFrames([](int) { return QuadrantFrame(kRedYUV, kGreenYUV, kBlueYUV, kYellowYUV); });
    StartFullView();
    RunCycle();
    m_fake->Unplug();

    for (int cycle = 0; cycle < 3; ++cycle) {
        RunCycle();
    }

    // Losing the device sets the error and closes the camera, and a later Start is refused, yet
    // the last picture stays in the texture.
    EXPECT_TRUE(Camera().IsError());
    EXPECT_FALSE(m_fake->Open());
    ExpectMirroredQuadrants(View());
    EXPECT_FALSE(Camera().Start(0, 0, W, H));
}

TEST_F(CameraDeviceManagerTest, StopAndStartResumeTheStream) {
    StartFullView();
    RunCycle();
    Camera().Stop();
    EXPECT_FALSE(m_fake->Streaming());
    // Update may still be called while stopped; the count stays at the 1 from before the stop.
    RunCycle();
    EXPECT_EQ(m_fake->FramesDelivered(), 1) << "stopped: nothing captured";

    ASSERT_TRUE(Camera().Start(0, 0, W, H));
    RunCycle();
    EXPECT_TRUE(m_fake->Streaming());
    EXPECT_EQ(m_fake->FramesDelivered(), 2);
}

TEST_F(CameraDeviceManagerTest, ClearMakesTheViewAndThePhotoBlack) {
    m_fake->SetFrames([](int) { return SolidFrame(kRedYUV); });
    StartFullView();
    RunCycle();
    ASSERT_TRUE(PixelNear(View().at(W / 2, H / 2), kRed, TOLERANCE));
    // Stopped before clearing, so no later capture can fill the view again while it is checked.
    Camera().Stop();

    Camera().Clear();

    EXPECT_TRUE(PixelNear(View().at(W / 2, H / 2), kBlack, 0));
    stRgbImage const photo = Photo();
    // Photo fills its buffer with 0xEE first, so 921600 zero bytes mean GetBuffer wrote black over
    // all of it.
    EXPECT_EQ(std::count(photo.bytes.begin(), photo.bytes.end(), 0), static_cast<long>(photo.bytes.size()));
    // The converted RGB image on the camera side must be zero too, not just the texture and the
    // photo made from it.
    std::uint8_t const* const picture = kxUVCCameraGetRGBImage();
    EXPECT_TRUE(std::all_of(picture, picture + kxUVCCameraRGBBytes, [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
