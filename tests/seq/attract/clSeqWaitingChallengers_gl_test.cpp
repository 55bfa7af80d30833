// The waiting-challengers screen with recruiting partners scripted on the link: the background it
// chooses, its two voice calls, how it closes when the recruitment ends, and what it leaves for
// the next attract pass.
#include "seq/attract/clSeqWaitingChallengers.h"

#include "audio/SNDInterface.h"
#include "audio/SNDRecord.h"
#include "audio/clAudio.h"
#include "xarnCore/common/xarnCoreDefs.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2.h"

#include "support/OfflineSoundFront.h"
#include "system/clCoin.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"

#include "AttractPageTest.h"

#include <algorithm>

namespace {

// The own cabinet is number 1 and cabinet 0 recruits from the start, so a page launched by a test
// finds a partner. Each of the four backgrounds has its own plain colour, so one pixel tells which
// was drawn.
class WaitingChallengersPage : public AttractPageTest {
protected:
    void SetUp() override {
        AttractPageTest::SetUp();
        Paint(751, {255, 0, 0, 255});
        Paint(324, {0, 255, 0, 255});
        Paint(676, {0, 0, 255, 255});
        Paint(323, {255, 255, 0, 255});
        net->setPcbId(1);
        Recruit(0, true);
    }
    // Replaces the peer's whole data: whatever is not passed here falls back to the stPeer
    // defaults, and an earlier call leaves nothing behind.
    void Recruit(int pcb, bool on, int joinState = 4, bool allowed = true) {
        stPeer peer;
        peer.battleEntry = on;
        peer.joinState = joinState;
        SetPeer(pcb, peer, true, allowed);
    }
    // A frame with the sound front's frame and 1/60 s of mixing.
    void SoundFrame(clFiber& page) {
        Frame(page);
        zvSound2Main(16);
        nsAudio::clAudio::getInstance()->update();
        // Sound is rendered in whole periods only, and m_owed carries the rest to the next call.
        // If a frame owed 800 samples and a period held 256, three periods would be rendered and
        // 32 kept, so the sound does not drift from the picture.
        for (m_owed += XARN_OUTPUT_RATE / 60; m_owed >= XARN_PERIOD_FRAMES; m_owed -= XARN_PERIOD_FRAMES) {
            xarnCoreRenderPeriod();
        }
    }
    // Counts the recorded starts of a call, whether or not it still sounds; Voice tells whether it
    // sounds now. The tests need both to tell a call that was stopped from one that never began.
    int Count(int oneshot) const {
        std::vector<int> const all = m_sounds.oneshots();
        return static_cast<int>(std::count(all.begin(), all.end(), oneshot));
    }
    static bool Voice(int id) { return nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(id)); }

    nsAudio::SNDRecord m_sounds;
    int m_owed = 0;
};

TEST_F(WaitingChallengersPage, TheOwnPublishedChoiceDecidesTheCityAndOutsideZeroToThreeItIsSanFrancisco) {
    struct stCase {
        int choice;
        int image;
        SpriteTestImages::Rgba colour;
    };
    // Choices 0 to 3 each have their own image. The rows -1 and 4 lie just outside and must give
    // image 324, the same as choice 0.
    for (stCase const c : {stCase{0, 324, {0, 255, 0, 255}}, stCase{1, 676, {0, 0, 255, 255}},
                           stCase{2, 751, {255, 0, 0, 255}}, stCase{3, 323, {255, 255, 0, 255}},
                           stCase{-1, 324, {0, 255, 0, 255}}, stCase{4, 324, {0, 255, 0, 255}}}) {
        net->setWaitingChallengers(static_cast<char>(c.choice));
        stPeer other;
        other.battleEntry = true;
        other.waiting = 1;  // another cabinet's choice is not read
        SetPeer(0, other);
        auto* const page = Fibers().Launch<clSeqWaitingChallengers>();
        for (int i = 0; i < 30; ++i) Frame(*page);
        EXPECT_EQ(c.image, page->getBackground()) << c.choice;
        // The point read below, (300, 200), lies 132 to the right of the background's corner and
        // 72 below it, so it is well inside the picture.
        RgbaImage const shot = Shot();
        if (c.choice == 1) SavePicture("waiting_challengers_london.ppm");
        // The background at (168, 128), 1024 x 512.
        EXPECT_TRUE(PixelNear(AtLayout(shot, 300, 200), {c.colour[0], c.colour[1], c.colour[2], 0}, 8)) << c.choice;
        // The page is ended before the next row, so each choice is read by a newly launched page.
        EndFibers();
    }
}

TEST_F(WaitingChallengersPage, ACancelledRecruitmentStopsTheVoicesAtOnceClosesFadesInHalfASecondAndReturns21) {
    OfflineSoundFront front;
    auto* const page = Fibers().Launch<clSeqWaitingChallengers>();
    // The loop below runs until the page has reached frame 60 with the first call sounding. The
    // limit of 200 turns a call that never starts into a failed check and not an endless loop.
    int frames = 0;
    while (!(page->getFrame() >= 60 && Voice(118)) && frames++ < 200) SoundFrame(*page);
    ASSERT_TRUE(Voice(118)) << "the first call still plays in the waiting loop";
    EXPECT_EQ(1, Count(118));
    // Cabinet 0 is the only recruiter, so its withdrawal ends the recruitment.
    Recruit(0, false);
    SoundFrame(*page);
    EXPECT_FALSE(Voice(118)) << "stopped within one frame";
    EXPECT_FALSE(Voice(119));
    EXPECT_EQ(0, Count(119)) << "the second call never follows a recruitment that ended first";
    // The page was near frame 60 a moment ago, so it has jumped ahead to its closing part and not
    // counted its way there.
    EXPECT_GE(page->getFrame(), 240) << "the closing frames";
    // The SoundFrame call above was already the first closing frame, hence the 1. Half a second at
    // 60 frames a second is 30 frames, which with that one makes 31.
    int const rest = 1 + RunToEnd(*page);
    EXPECT_NEAR(31, rest, 2) << "0.5 s fade-out";
    EXPECT_EQ(SEQ_ID_TITLE, clApplication::getInstance()->GetNextSeqId());
    EXPECT_EQ(0, Count(119));
    Fibers().Run();  // the ended screen is reaped
    Fibers().Run();
    EXPECT_TRUE(clAtractGame::getInstance()->m_skip_movies) << "the next pass skips the camera page and replay";
    EXPECT_TRUE(clGame::getInstance()->m_background_merge);
}

TEST_F(WaitingChallengersPage, TheSecondCallFollowsTheFirstOnceHoweverLongItWaits) {
    OfflineSoundFront front;
    auto* const page = Fibers().Launch<clSeqWaitingChallengers>();
    int whileFirst = 0;
    // 1500 frames are 25 seconds, long enough to show a call that repeats.
    for (int i = 0; i < 1500; ++i) {
        SoundFrame(*page);
        // Counts the frames in which the first call sounds and the second has not started. If both
        // started together, this would stay near zero.
        if (Count(119) == 0 && Voice(118)) ++whileFirst;
    }
    EXPECT_FALSE(page->IsKilled());
    EXPECT_EQ(1, Count(118));
    EXPECT_EQ(1, Count(119));
    EXPECT_GT(whileFirst, 10) << "not before the first call has ended";
    EXPECT_TRUE(page->isSecondVoicePlayed());
}

TEST_F(WaitingChallengersPage, TheRecruitmentIsOverWhenNoRecruiterIsLeftOrOneStillEnteringFailsTheConnectionCheck) {
    struct stCase {
        char const* name;
        int state0;
        bool allowed0;
        bool recruits0;
        bool ends;
    };
    // The states apply to cabinet 0, while cabinet 2 goes on recruiting except in the last row,
    // where -1 stands for removing both. Rows three and four differ only in the join state, 10
    // against 4: a lost check ends the screen only in state 10, and does so even though cabinet 2
    // still recruits.
    stCase const cases[] = {
        {"two recruiters", 4, true, true, false},
        {"one recruiter withdrew", 4, true, false, false},
        {"an entering recruiter lost the check", 10, false, true, true},
        {"a recruiter that is not entering lost the check", 4, false, true, false},
        {"everybody gone", -1, true, false, true},
    };
    for (stCase const& c : cases) {
        Recruit(0, true);
        Recruit(2, true);
        auto* const page = Fibers().Launch<clSeqWaitingChallengers>();
        // The page must still be running after 80 frames with both recruiters, so an end seen
        // later comes from the change made below.
        for (int i = 0; i < 80; ++i) Frame(*page);
        ASSERT_FALSE(page->IsKilled()) << c.name;
        if (c.state0 < 0) {
            SetPeer(0, stPeer{}, false);
            SetPeer(2, stPeer{}, false);
        } else {
            Recruit(0, c.recruits0, c.state0, c.allowed0);
        }
        // The fade-out takes about 31 frames, so 45 are enough for a closing page to end, while a
        // page that should stay is still there.
        for (int i = 0; i < 45; ++i) Frame(*page);
        EXPECT_EQ(c.ends, page->IsKilled()) << c.name;
        if (c.ends) {
            EXPECT_EQ(SEQ_ID_TITLE, clApplication::getInstance()->GetNextSeqId()) << c.name;
        }
        EndFibers();
        SetPeer(2, stPeer{}, false);
    }
}

// A helper fiber of the test: it presses the start button on frame 30 of its own.
class clStartPresser : public clFiber {
public:
    // The count reaches 30 only if the loop runs to its end; a screen that closed earlier would
    // leave it lower. The last Yield keeps the fiber alive for one more turn after the press.
    void Run(void*) {
        for (frames = 0; frames < 30; ++frames) Yield();
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_ACCEL);
        Yield();
    }
    int frames = 0;
};

TEST_F(WaitingChallengersPage, APlayerJoiningWithCreditAndStartEndsTheScreenWith23ThroughTheFrameLoop) {
    clAppSystem::getInstance()->setFrameControl(false);
    clInputDevice::create();
    clInputDevice::getInstance()->addDevice(clInputDevice::DEVICE_IO_BOARD);
    new clMenuInput();
    clMenuInput::getInstance()->setEnable(true);
    clCoin* const coin = new clCoin();
    // The credit covers exactly one play, so the count of 0 checked at the end means the cost was
    // taken once and in full.
    coin->setCost(clCoin::COST_PLAY, 2);
    coin->addCoin(0, 2);
    clApplication::getInstance()->m_last_coin = 2;
    clGame::getInstance()->m_scene = 7;  // set by the attract loop before the launch
    // Launched first, because the call below returns only when the screen has ended and nothing
    // could press the button from here meanwhile.
    auto* const presser = Fibers().Launch<clStartPresser>();
    ASSERT_NE(nullptr, presser);

    int const id = SeqWaitingChallengers();

    EXPECT_EQ(SEQ_ID_START, id);
    EXPECT_EQ(30, presser->frames) << "the screen showed until the start";
    EXPECT_EQ(0, coin->getCoin(0)) << "the play's cost was taken";
    EXPECT_TRUE(clAtractGame::getInstance()->m_skip_movies) << "the screen's end ran";
    // Both the screen and the helper fiber have left their slots.
    EXPECT_EQ(0, Fibers().GetMember());
    // Destroyed in the reverse order of their creation.
    clCoin::destroyInstance();
    clMenuInput::destroyInstance();
    clInputDevice::destroyInstance();
}

}  // namespace
