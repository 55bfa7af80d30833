// The logo pages: the notice and the maker's logos faded in, held and out at any frame rate, cut
// short by a recruiting cabinet, and the maker-logo page following the lowest idle cabinet.
#include "AttractTitlePageTest.h"

#include "seq/attract/clSeqAttractCarMakerLogoThread.h"
#include "seq/attract/clSeqAttractLogoThread.h"
#include "seq/attract/clSeqAttractOrvexLogoThread.h"

namespace {

using clLogoPages = AttractTitlePageTest;

// The held frames are those whose count lies from 1 up to, but not including, the hold value. At
// 55 frames a second the hold is 2 x 55 = 110, so counts 1 to 109 give 109 frames, and the count
// then stays at 110 until the page ends.
TEST_F(clLogoPages, TheNoticeIsHeldTwiceTheFrameRateLessOneFrameThenTheLogoShows) {
    struct stCase {
        int rate;
        int hold;         // the page's hold value
        int noticeFrames; // frames of the notice hold
    };
    for (stCase const c : {stCase{60, 120, 119}, stCase{30, 60, 59}, stCase{55, 110, 109}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        int held = 0;
        int lastCount = 0;
        int logoClear = 0;
        bool noticeSeen = false;
        bool logoSeen = false;
        int const id = RunPage<clSeqAttractLogoThread>([&](clSeqAttractLogoThread& page, int) {
            int const count = page.getFrameCount();
            if (count >= 1 && count < c.hold) ++held;
            lastCount = count;
            bool const clear = Fader()->getFade() == 1.0f;
            // The colour is compared only while the fader is at 1.0, since a partly faded picture
            // would not match. The test repeats on each clear frame until it matches once, so a
            // first clear frame without the notice does no harm.
            if (clear && page.getMode() == clSeqAttractLogoThread::MODE_NOTICE && !noticeSeen) {
                noticeSeen = Is(Middle(), NOTICE);
                if (noticeSeen) SavePicture(("logo_page_notice_" + std::to_string(c.rate) + ".ppm").c_str());
            }
            if (clear && page.getMode() == clSeqAttractLogoThread::MODE_LOGO) {
                // Every clear logo frame is counted, even after the picture has been recognised,
                // because the total is compared with the hold length below.
                ++logoClear;
                if (!logoSeen) {
                    logoSeen = Is(Middle(), SHORT_LOGO);
                    if (logoSeen) SavePicture(("logo_page_logo_" + std::to_string(c.rate) + ".ppm").c_str());
                }
            }
        });
        EXPECT_EQ(SEQ_ID_NONE, id) << c.rate;
        EXPECT_EQ(c.noticeFrames, held) << c.rate;
        EXPECT_EQ(c.hold, lastCount) << c.rate;
        EXPECT_TRUE(noticeSeen) << c.rate;
        EXPECT_TRUE(logoSeen) << c.rate;
        // This is only a lower bound, as frames next to the fades can be clear too. The same
        // LOGO_HOLD_FRAMES applies at all three rates, unlike the notice's hold, which grows with
        // the rate.
        EXPECT_GE(logoClear, clSeqAttractLogoThread::LOGO_HOLD_FRAMES) << c.rate;
        EXPECT_EQ(1, net->getOwnGameData().getJoinState()) << c.rate;
    }
}

// At 30 frames a second an undisturbed notice would count to 60, as the test above shows, so a
// last count of 1 proves that the hold was cut.
TEST_F(clLogoPages, ACabinetAlreadyRecruitingEndsTheNoticeAtOnceAndTheLogoWithoutAHold) {
    clAppSystem::getInstance()->setFrameRate(30);
    stPeer recruiting;
    recruiting.battleEntry = true;
    SetPeer(1, recruiting);
    // The peer has to count as a found cabinet first; otherwise the page would run as if alone and
    // the checks below would say nothing about a recruiter.
    ASSERT_GT(net->getFoundCount(), 1);
    int lastCount = 0;
    int logoClear = 0;
    int const id = RunPage<clSeqAttractLogoThread>([&](clSeqAttractLogoThread& page, int) {
        lastCount = page.getFrameCount();
        if (page.getMode() == clSeqAttractLogoThread::MODE_LOGO && Fader()->getFade() == 1.0f) ++logoClear;
    });
    EXPECT_EQ(nsAttractPage::SEQ_ID_RECRUIT, id);
    EXPECT_EQ(1, lastCount) << "the first count of the hold sees the challenger";
    // The one clear frame allowed is the one on which the fade-in completes.
    EXPECT_LE(logoClear, 1) << "no hold: the fade-out starts as soon as the fade-in is done";
}

TEST_F(clLogoPages, TheMakerLogoShowsOnlyInTheFirstPass) {
    struct stCase {
        bool firstCycle;
        bool logoShown;
        int maxFrames;
    };
    for (stCase const c : {stCase{true, true, 400}, stCase{false, false, 4}}) {
        // The flag is set before the page is launched, and hasLogo must agree with it on every
        // frame.
        clGame::getInstance()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO] = c.firstCycle;
        bool seen = false;
        int frames = 0;
        int const id = RunPage<clSeqAttractOrvexLogoThread>([&](clSeqAttractOrvexLogoThread& page, int frame) {
            // The frame index starts at 0, so one is added to get the number of frames run.
            frames = frame + 1;
            EXPECT_EQ(c.firstCycle, page.hasLogo());
            if (!seen && Is(Middle(), FULL_LOGO)) {
                seen = true;
                SavePicture("maker_logo_page.ppm");
            }
        });
        EXPECT_EQ(SEQ_ID_NONE, id) << c.firstCycle;
        EXPECT_EQ(c.logoShown, seen) << c.firstCycle;
        // The limit of 400 leaves room for the fades and the hold, while 4 shows that a page
        // without its logo ends almost at once.
        EXPECT_LE(frames, c.maxFrames) << c.firstCycle;
        // Join state 2 and the merge flag are expected in both passes, so a page that skips its
        // picture must still set them.
        EXPECT_EQ(2, net->getOwnGameData().getJoinState()) << c.firstCycle;
        EXPECT_TRUE(clGame::getInstance()->m_background_merge) << c.firstCycle;
    }
}

TEST_F(clLogoPages, TheMakerLogoFollowsTheLowestIdleCabinetButNeverOneInTheTestMode) {
    struct stCase {
        char const* name;
        int cabinet0State;
        int expectedBackground;
        int expectedCar;
    };
    stCase const cases[] = {
        {"cabinet 0 in the attract", 4, 0, 5},
        {"cabinet 0 in the test mode", nsAttractPage::JOIN_TEST_MODE, 1, 6},
    };
    for (stCase const& c : cases) {
        // With its own number at 2, both cabinets 0 and 1 are lower and can be followed. Cabinet 0
        // wins with background 0 and car 5 unless it is in the test mode; then cabinet 1 gives 1
        // and 6.
        net->setPcbId(2);
        clGame::getInstance()->m_own_pcb = 2;
        clGame::getInstance()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO] = true;
        stPeer zero;
        zero.joinState = c.cabinet0State;
        zero.background = 0;
        zero.car = 5;
        stPeer one;
        one.background = 1;
        one.car = 6;
        SetPeer(0, zero);
        SetPeer(1, one);
        // The starting values 7 and 0 match neither expected pair, so a page that copies nothing
        // fails both cases.
        clAtractGame::getInstance()->m_state = 7;
        clAtractGame::getInstance()->m_car = 0;
        EXPECT_EQ(SEQ_ID_NONE, RunPage<clSeqAttractOrvexLogoThread>()) << c.name;
        EXPECT_EQ(c.expectedBackground, clAtractGame::getInstance()->m_state) << c.name;
        EXPECT_EQ(c.expectedCar, clAtractGame::getInstance()->m_car) << c.name;
    }
}

TEST_F(clLogoPages, TheCarMakerLogoEndsWith22WhenAnotherCabinetRecruits) {
    for (bool const recruiting : {false, true}) {
        // Cabinet 1 is linked in both rounds and only its battle entry differs, so the recruiting
        // and not the mere presence of a partner changes the next sequence.
        stPeer peer;
        peer.battleEntry = recruiting;
        SetPeer(1, peer);
        int const id = RunPage<clSeqAttractCarMakerLogoThread>();
        EXPECT_EQ(recruiting ? nsAttractPage::SEQ_ID_RECRUIT : SEQ_ID_NONE, id) << recruiting;
        EXPECT_EQ(3, net->getOwnGameData().getJoinState());
    }
}

}  // namespace
