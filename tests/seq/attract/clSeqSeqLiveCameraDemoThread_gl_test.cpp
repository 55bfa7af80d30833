// The live camera page with the fake camera device (moving bars): where the picture appears, the
// rectangle it streams, how long it runs alone and linked, and the camera it leaves behind.
#include "seq/attract/clSeqSeqLiveCameraDemoThread.h"

#include "system/clCameraDeviceManager.h"

#include "support/FakeCamera.h"
#include "support/ScopedSaveTrees.h"

#include "AttractPageTest.h"

#include <GL/glew.h>

#include <set>
#include <tuple>

namespace {

// Layout rectangle of the camera picture: x 367-993, y 21-487 from the top.
constexpr float QUAD_LEFT = 680 - 313;
constexpr float QUAD_RIGHT = 680 + 313;
// Subtracting from 768 turns a height measured from the bottom into one measured from the top, as
// in 768 - 747 = 21.
constexpr float QUAD_TOP = 768 - 747;
constexpr float QUAD_BOTTOM = 768 - 281;

// Runs the page against a real camera manager on top of a fake device. The manager is built after
// the fake and destroyed before it, so the device outlives its user.
class LiveCameraPage : public AttractPageTest {
protected:
    void SetUp() override {
        AttractPageTest::SetUp();
        clConfig::getInstance()->USE_CAMERA_DEVICE = true;
        m_fake = std::make_unique<FakeCamera>();
        // The manager is not kept in a member: it is reached through getInstance and freed by
        // destroyInstance in TearDown.
        new clCameraDeviceManager();
    }
    void TearDown() override {
        // The fibers end first, because a page that is still streaming stops the camera on its way
        // out and needs the manager for that.
        EndFibers();
        teSingleton<clCameraDeviceManager>::destroyInstance();
        m_fake.reset();
        AttractPageTest::TearDown();
    }
    static clCameraDeviceManager& Camera() { return *clCameraDeviceManager::getInstance(); }

    // The camera's start-up as the boot runs it, one step a frame.
    static bool InitCamera() {
        // WaitInit is polled up to 700 times. A true result only says that the start-up has
        // finished; IsDevice then tells whether a camera was found. Running out of polls counts as
        // failure.
        Camera().Init();
        for (int frame = 0; frame < 700; ++frame) {
            if (Camera().WaitInit()) return Camera().IsDevice();
        }
        return false;
    }
    // The frame loop refreshes the camera picture before the turns.
    void CameraFrame(clFiber& page) {
        Camera().Update();
        Frame(page);
    }
    // Returns the number of frames run, including the one on which the page died. A page that
    // never ends returns the limit, so callers check IsKilled or the frame count.
    int CameraRunToEnd(clFiber& page, int limit = 20000) {
        int frames = 0;
        while (!page.IsKilled() && frames < limit) {
            CameraFrame(page);
            ++frames;
        }
        return frames;
    }
    // Every pixel of the camera texture is black.
    static bool TextureBlack() {
        // The texture bound to unit 0 is remembered and bound again after the read, so the next
        // frame draws with the binding it had.
        GLint bound = 0;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, Camera().GetTexture());
        // The buffer starts as 0xEE, so a read that writes nothing is not mistaken for black. A
        // row is 640 x 3 = 1920 bytes, a multiple of 4, so OpenGL's default row alignment adds no
        // padding.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(640) * 480 * 3, 0xEE);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        for (std::uint8_t const b : rgb) {
            if (b != 0) return false;
        }
        return true;
    }

    std::unique_ptr<FakeCamera> m_fake;
};

// Values up to 7 in each channel still pass as black, which absorbs small drawing differences;
// alpha is ignored.
bool Black(stRGBA p) {
    return p.r < 8 && p.g < 8 && p.b < 8;
}

TEST_F(LiveCameraPage, TheMovingBarsAppearInsideTheRectangleAndNowhereOutsideIt) {
    ASSERT_TRUE(InitCamera());
    auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
    ASSERT_NE(nullptr, page);
    // The half-second fade-in takes 30 frames at 60 a second, so after 45 the picture is at full
    // brightness.
    for (int i = 0; i < 45; ++i) CameraFrame(*page);
    ASSERT_EQ(1.0f, Fader()->getFade());
    RgbaImage const shot = Shot();
    SavePicture("live_camera_bars.ppm");

    std::set<std::tuple<int, int, int>> colours;
    int lit = 0;
    int inside = 0;
    // The grid keeps 12 units away from the edges, where the picture blends with its surroundings.
    // It has 61 columns and 12 rows, 732 points in all.
    for (float x = QUAD_LEFT + 12; x < QUAD_RIGHT - 12; x += 10) {
        for (float y = QUAD_TOP + 12; y < QUAD_BOTTOM - 12; y += 40) {
            stRGBA const p = AtLayout(shot, x, y);
            // Dividing by 32 leaves 8 steps for each channel, so slightly different shades of one
            // bar, such as 40 and 60, fall together and only clearly different colours are
            // counted.
            colours.insert({p.r / 32, p.g / 32, p.b / 32});
            lit += Black(p) ? 0 : 1;
            ++inside;
        }
    }
    EXPECT_GE(colours.size(), 5u) << "the bars' colours";
    // Only more than half of the points must be lit, because a bar may itself be black.
    EXPECT_GT(lit, inside / 2);
    int outsideLit = 0;
    for (float y = QUAD_TOP + 12; y < QUAD_BOTTOM - 12; y += 20) {
        // Three columns on each side are sampled, the nearest ones 16 units from the picture's
        // edges at x 351 and 1009.
        for (float x : {20.0f, 200.0f, QUAD_LEFT - 16, QUAD_RIGHT + 16, 1160.0f, 1340.0f}) {
            outsideLit += Black(AtLayout(shot, x, y)) ? 0 : 1;
        }
    }
    // The row at y 4 lies above the picture, whose top is at 21.
    for (float x = 20; x < 1360; x += 40) {
        outsideLit += Black(AtLayout(shot, x, 4)) ? 0 : 1;
    }
    EXPECT_EQ(0, outsideLit);
}

// The offsets move only the corner, from a base of 0 across and 6 down: 5 and -3 give 5 and 3,
// while -2 and 7 give -2 and 13. A negative position is kept as it is, and the size stays 640 x
// 467.
TEST_F(LiveCameraPage, StreamingStartsWithTheRectangleMovedByTheTestModesOffsets) {
    struct stCase {
        int offsetX;
        int offsetY;
    };
    ASSERT_TRUE(InitCamera());
    for (stCase const c : {stCase{0, 0}, stCase{5, -3}, stCase{-2, 7}}) {
        clTestMode::getInstance()->m_param[TM_CAMERA_OFFSET_X] = c.offsetX;
        clTestMode::getInstance()->m_param[TM_CAMERA_OFFSET_Y] = c.offsetY;
        auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
        // A single frame is enough for a camera that is ready, so the page must start the stream
        // on its first turn.
        CameraFrame(*page);
        EXPECT_TRUE(page->isStreaming());
        EXPECT_TRUE(m_fake->Streaming());
        int rect[4] = {};
        Camera().GetBufferSize(&rect[0], &rect[1], &rect[2], &rect[3]);
        EXPECT_EQ(c.offsetX, rect[0]);
        EXPECT_EQ(6 + c.offsetY, rect[1]);
        EXPECT_EQ(640, rect[2]);
        EXPECT_EQ(467, rect[3]);
        EndFibers();
        EXPECT_FALSE(m_fake->Streaming()) << "stopped with the page";
    }
}

TEST_F(LiveCameraPage, ASingleCabinetShowsItForTenSecondsBetweenHalfSecondFadesAndRaisesItsStartFlag) {
    struct stCase {
        int rate;
    };
    ASSERT_TRUE(InitCamera());
    for (stCase const c : {stCase{60}, stCase{30}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        // The start flag is lowered before each launch, so that finding it raised at the end is
        // the page's doing.
        net->setJoinAttractStart(false);
        auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
        int clear = 0;
        int frames = 0;
        while (!page->IsKilled() && frames < 2000) {
            CameraFrame(*page);
            ++frames;
            clear += Fader()->getFade() == 1.0f ? 1 : 0;
            if (!page->IsKilled()) {
                EXPECT_EQ(5, net->getOwnGameData().getJoinState());
            }
        }
        ASSERT_TRUE(page->IsKilled());
        // The half-second fade-in runs within the ten seconds; the fade-out follows them.
        EXPECT_NEAR(9.5 * c.rate, clear, 2) << c.rate;
        // At 60 frames a second this means 570 clear frames out of 630, and at 30 it means 285 out
        // of 315. The totals differ from the ten seconds by the fade-out alone.
        EXPECT_NEAR(10.5 * c.rate, frames, 3) << c.rate;
        EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
        EXPECT_TRUE(net->getJoinAttractStart(0));
        EXPECT_FALSE(m_fake->Streaming());
        EndFibers();
    }
}

TEST_F(LiveCameraPage, ACoinThatEndsThePageWhileStreamingLeavesTheCameraStoppedAndBlack) {
    ASSERT_TRUE(InitCamera());
    auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
    // Made before the page is killed, so that it can report the file written while the page ends.
    stScopedSaveTrees const saves;
    for (int i = 0; i < 40; ++i) CameraFrame(*page);
    ASSERT_TRUE(m_fake->Streaming());
    // The texture must hold a picture beforehand, or the black expected at the end would prove
    // nothing.
    ASSERT_FALSE(TextureBlack()) << "the bars reached the texture";
    page->Kill();  // the attract watcher's coin
    Fibers().Run();
    Fibers().Run();
    EXPECT_EQ(0, Fibers().GetMember());
    EXPECT_FALSE(m_fake->Streaming());
    // Stopping the stream is not enough, because the last picture would stay in the texture; it
    // has to be overwritten with black.
    EXPECT_TRUE(TextureBlack());
    EXPECT_TRUE(saves.Saved(clTestMode::POWER_TIME_FILE)) << "the power-on time is saved";
    // The sync and start flags must both be up afterwards, even though the page did not reach its
    // normal end.
    EXPECT_TRUE(net->getJoinAttractSync(0));
    EXPECT_TRUE(net->getJoinAttractStart(0));
}

// InitCamera is left out here, so the manager is still in error when the page is launched. The
// launch itself begins the restart, and streaming has to wait until that is over.
TEST_F(LiveCameraPage, ACameraInErrorIsStartedAgainAndStreamsOnceReady) {
    ASSERT_TRUE(Camera().IsError()) << "never started";
    clTestMode::getInstance()->m_camera_flag = true;
    auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
    EXPECT_TRUE(page->isReinitRunning());
    int frames = 0;
    while (!page->isStreaming() && frames++ < 700) CameraFrame(*page);
    EXPECT_TRUE(page->isStreaming());
    EXPECT_FALSE(page->isReinitRunning());
    EXPECT_TRUE(m_fake->Streaming());
    EXPECT_FALSE(page->IsKilled());
}

TEST_F(LiveCameraPage, ACameraThatNeverComesUpLeavesTheNoticeUpAndThePageRunsItsCourse) {
    constexpr int NOTICE_IMAGE = 753;
    Paint(NOTICE_IMAGE, {255, 0, 255, 255});
    // Four equal frames put the magenta picture at the layout's origin as animation 72, so the
    // shot does not depend on which frame is showing.
    std::vector<nsToolkit::stAnmFrame> notice(4);
    for (auto& f : notice) f.elements.push_back(nsToolkit::AnmPlace(NOTICE_IMAGE, 0, 0));
    WriteAnimation(72, notice);
    // Without its device node the fake never becomes ready, so the restart ends in error again.
    m_fake->SetNodePresent(false);
    auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
    ASSERT_TRUE(page->isReinitRunning());
    for (int i = 0; i < 60; ++i) CameraFrame(*page);
    EXPECT_TRUE(Camera().IsError());
    EXPECT_FALSE(page->isStreaming());
    RgbaImage const shot = Shot();
    SavePicture("live_camera_notice.ppm");
    // The point (100, 40) lies left of the camera rectangle, which begins at x 367, so its colour
    // cannot come from the camera picture.
    EXPECT_TRUE(PixelNear(AtLayout(shot, 100, 40), {255, 0, 255, 0}, 8)) << "the notice";
    // The 60 frames already run are added to the rest: 600 for the ten seconds and 30 for the
    // fade-out make 630. The failed restart neither shortens nor lengthens the page.
    int const frames = 60 + CameraRunToEnd(*page);
    EXPECT_NEAR(630, frames, 3) << "ten seconds and the fade-out";
    EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
}

TEST_F(LiveCameraPage, LinkedCabinetsEndTogetherOnceTheLastHasLoweredItsSyncFlag) {
    ASSERT_TRUE(InitCamera());
    stPeer peer;
    peer.joinState = 5;
    peer.attractSync = true;
    SetPeer(1, peer);
    // The cabinet's own flag is raised first, so that finding it lowered later shows that the page
    // did it.
    net->setJoinAttractSync(true);
    auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
    // These 750 frames go well past the cabinet's own ten seconds, so the page is still alive only
    // because the partner's sync flag is up.
    for (int i = 0; i < 60 + 30 + 600 + 60; ++i) CameraFrame(*page);
    EXPECT_FALSE(page->IsKilled()) << "the partner is still in its ten seconds";
    EXPECT_FALSE(net->getJoinAttractSync(0)) << "its own ten seconds are over";
    peer.attractSync = false;
    // The changed record has to be handed over again, since altering the local copy alone does not
    // reach the link.
    SetPeer(1, peer);
    int const rest = CameraRunToEnd(*page, 200);
    EXPECT_TRUE(page->IsKilled());
    EXPECT_NEAR(31, rest, 2) << "the fade-out";
    EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
}

TEST_F(LiveCameraPage, ACabinetDroppingOutEndsThePageAtTheTenSecondMark) {
    struct stCase {
        int partners;  // linked partners; the last one drops out
    };
    ASSERT_TRUE(InitCamera());
    for (stCase const c : {stCase{1}, stCase{2}}) {
        stPeer peer;
        peer.joinState = 5;
        peer.attractSync = true;
        for (int pcb = 1; pcb <= c.partners; ++pcb) SetPeer(pcb, peer);
        net->setJoinAttractSync(true);
        auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
        // After 200 frames the polling is over and the ten seconds are running, so the partner is
        // lost in the middle of them.
        for (int i = 0; i < 200; ++i) CameraFrame(*page);
        // This comes before the flag is lowered in the local copy, so the lost cabinet's last
        // record keeps it raised. The page must ignore that flag or it would wait for ever.
        SetPeer(c.partners, peer, false);  // gone from the link, its flag still up in its last record
        for (int pcb = 1; pcb < c.partners; ++pcb) {
            peer.attractSync = false;  // the one that stays finishes its ten seconds with this one
            SetPeer(pcb, peer);
        }
        int const rest = CameraRunToEnd(*page, 2000);
        EXPECT_TRUE(page->IsKilled()) << c.partners;
        // 61 polls for a partner's live-camera flag, then ten seconds and the fade-out.
        EXPECT_NEAR(61 + 600 + 31, 200 + rest, 4) << c.partners;
        EndFibers();
        // Every partner is taken off the link again, so the next round begins with only the
        // cabinets it adds.
        for (int pcb = 1; pcb <= c.partners; ++pcb) SetPeer(pcb, peer, false);
    }
}

// The last case shows that the count does not wrap round: 7 becomes 0, whereas a remainder by 4
// would give 3.
TEST_F(LiveCameraPage, TheLeadersLoopCountIsCopiedWithFourAndMoreStoredAsZero) {
    struct stCase {
        int published;
        int stored;
    };
    ASSERT_TRUE(InitCamera());
    // With its own number at 1, this cabinet takes cabinet 0 as the leader whose record it copies.
    net->setPcbId(1);
    for (stCase const c : {stCase{2, 2}, stCase{3, 3}, stCase{4, 0}, stCase{7, 0}}) {
        stPeer leader;
        leader.loopCount = c.published;
        leader.background = 1;
        leader.car = 5;
        SetPeer(0, leader);
        // No case stores 9, so a page that never copies the count fails in every round.
        clApplication::getInstance()->m_attract_count = 9;
        auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
        for (int i = 0; i < 70; ++i) CameraFrame(*page);
        EXPECT_EQ(c.stored, clApplication::getInstance()->m_attract_count) << c.published;
        EXPECT_EQ(1, clAtractGame::getInstance()->m_state);
        EXPECT_EQ(5, clAtractGame::getInstance()->m_car);
        EndFibers();
    }
}

TEST_F(LiveCameraPage, AnotherCabinetRecruitingEndsThePageWith22) {
    ASSERT_TRUE(InitCamera());
    auto* const page = Fibers().Launch<clSeqSeqLiveCameraDemoThread>();
    for (int i = 0; i < 100; ++i) CameraFrame(*page);
    stPeer recruiter;
    recruiter.battleEntry = true;
    SetPeer(2, recruiter);
    int const rest = CameraRunToEnd(*page, 200);
    EXPECT_TRUE(page->IsKilled());
    // The fade-out alone takes about 31 frames, so fewer than 40 means that the page did not wait
    // for the rest of its ten seconds.
    EXPECT_LT(rest, 40) << "at once, with the fade-out";
    EXPECT_EQ(22, clApplication::getInstance()->GetNextSeqId());
    EXPECT_FALSE(m_fake->Streaming());
}

}  // namespace
