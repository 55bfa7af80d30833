// The title: its display time at any frame rate and its restart by a coin, the city picture that
// alternates between titles, the linked cabinets' recruiting and leader rules, and the debug
// lines at free play.
#include "AttractTitlePageTest.h"

#include "seq/attract/clSeqTitleThread.h"

#include <array>
#include <string>

namespace {

using clTitle = AttractTitlePageTest;

// Painted on the ten digit images, so that one pixel tells the serial number from the city picture
// behind it.
constexpr SpriteTestImages::Rgba SERIAL = {255, 0, 255, 255};

TEST_F(clTitle, ShowsFourTimesTheFrameRateAfterItsFadeInOnASingleCabinet) {
    for (int const rate : {60, 55, 30}) {
        clAppSystem::getInstance()->setFrameRate(rate);
        int shown = 0;  // frames in which the title stays fully shown
        bool clear = false;
        // The -1 start values cannot pass the checks below, so a page whose callback never runs
        // fails. While it runs, each frame overwrites them and the last frame's values are
        // compared.
        float fade = -1.0f;
        int hold = -1;
        int const id = RunPage<clSeqTitleThread>([&](clSeqTitleThread& page, int) {
            bool const nowClear = Fader()->getTarget() == 1.0f && Fader()->getFade() == 1.0f;
            // A frame counts only when the one before it was fully clear too, so the first clear
            // frame is left out: at rate 60, a run of 241 clear frames gives 240.
            if (clear && nowClear) ++shown;
            clear = nowClear;
            fade = page.getFadeTime();
            hold = page.getHoldFrames();
        });
        EXPECT_EQ(SEQ_ID_NONE, id) << rate;
        EXPECT_EQ(4 * rate, shown) << rate;
        EXPECT_EQ(1.0f, fade) << "the sample sheet's row Title";
        EXPECT_EQ(30, hold);
        EXPECT_EQ(4, net->getOwnGameData().getJoinState());
    }
}

TEST_F(clTitle, ACoinRestartsTheFourSeconds) {
    int shown = 0;
    bool added = false;
    int const id = RunPage<clSeqTitleThread>([&](clSeqTitleThread&, int) {
        // The first clear frame counts here, unlike in the test above.
        if (Fader()->getTarget() == 1.0f && Fader()->getFade() == 1.0f) {
            ++shown;
            if (shown == 100 && !added) {
                clCoin::getInstance()->addCoin(0, 1);
                added = true;
            }
        }
    });
    EXPECT_EQ(SEQ_ID_NONE, id);
    EXPECT_TRUE(added);
    // 100 frames up to the coin and 240 after it make 340. A title that ignored the coin would
    // stop about a hundred frames sooner.
    EXPECT_EQ(100 + 4 * 60, shown) << "the display time runs again from the coin";
}

TEST_F(clTitle, ConsecutiveTitlesShowSanFranciscoThenLondonAndPublishTheNextChoice) {
    struct stCase {
        int background;  // before the title
        SpriteTestImages::Rgba colour;
        int next;        // after it
        char const* picture;
    };
    // Background 1 gives San Francisco and leaves 0, and 0 gives London and leaves 1. The last two
    // rows start outside that pair: 5 acts like 1 and -3 like 0, and both lead back to 0 or 1.
    stCase const cases[] = {
        {1, SAN_FRANCISCO, 0, "title_san_francisco.ppm"},
        {0, LONDON, 1, "title_london.ppm"},
        {5, SAN_FRANCISCO, 0, "title_after_5.ppm"},
        {-3, LONDON, 1, "title_after_minus_3.ppm"},
    };
    // All ten digits get the same colour, so the check does not depend on which digit lies under
    // the sampled point.
    for (int id = clSeqTitleThread::SERIAL_DIGIT_FIRST_IMAGE; id < clSeqTitleThread::SERIAL_DIGIT_FIRST_IMAGE + 10; ++id) {
        Paint(id, SERIAL);
    }
    // The sampled point is 64 image units from the serial number's position on both axes, scaled
    // as the number is drawn.
    float const serialX = clSeqTitleThread::SERIAL_X + 64.0f * clSeqTitleThread::SERIAL_SCALE;
    float const serialY = clSeqTitleThread::SERIAL_Y + 64.0f * clSeqTitleThread::SERIAL_SCALE;
    for (stCase const& c : cases) {
        // Each row sets its own start value, so what the row before left behind does not matter.
        clAtractGame::getInstance()->m_state = c.background;
        bool seen = false;
        bool serial = false;
        RunPage<clSeqTitleThread>([&](clSeqTitleThread&, int) {
            // The picture is judged once, in the first fully faded-in frame with the expected
            // colour. The serial number is read in that same frame, so both are proved to be on
            // screen together.
            if (!seen && Fader()->getFade() == 1.0f && Is(Middle(), c.colour)) {
                seen = true;
                serial = Is(AtLayout(Shot(), serialX, serialY), SERIAL);
                SavePicture(c.picture);
            }
        });
        EXPECT_TRUE(seen) << c.background;
        EXPECT_TRUE(serial) << c.background << ": the serial number is on the picture";
        // The next choice must stand in the game object and also in what the link holds for
        // cabinet 0.
        EXPECT_EQ(c.next, clAtractGame::getInstance()->m_state) << c.background;
        EXPECT_EQ(c.next, net->getJoinAttractBG(0)) << c.background;
    }
}

TEST_F(clTitle, AnotherCabinetRecruitingEndsTheTitleHundredFramesLaterWith22) {
    stPeer recruiting;
    recruiting.battleEntry = true;
    SetPeer(1, recruiting);
    int shown = 0;
    bool recruitSeen = false;
    int const id = RunPage<clSeqTitleThread>([&](clSeqTitleThread& page, int) {
        if (Fader()->getTarget() == 1.0f && Fader()->getFade() == 1.0f) ++shown;
        // Latched, because recruiting seen in a single frame is enough.
        recruitSeen = recruitSeen || page.isRecruiting();
    });
    EXPECT_EQ(nsAttractPage::SEQ_ID_RECRUIT, id);
    EXPECT_TRUE(recruitSeen);
    EXPECT_LE(shown, clSeqTitleThread::RECRUIT_FRAMES + 2);
    // The full display time at 60 frames a second is 240, so staying below it shows that the title
    // was cut short.
    EXPECT_LT(shown, 4 * 60);
}

TEST_F(clTitle, TheLeaderIsTheLowestIdleCabinetAndNeverRises) {
    // The own cabinet is number 3, which leaves 0, 1 and 2 below it as possible leaders. The link
    // and the game object are both given the number.
    net->setPcbId(3);
    clGame::getInstance()->m_own_pcb = 3;
    stPeer one;
    one.background = 0;
    one.car = 4;
    stPeer two;
    two.background = 1;
    two.car = 6;
    stPeer zeroTesting;
    zeroTesting.joinState = nsAttractPage::JOIN_TEST_MODE;
    zeroTesting.car = 2;
    SetPeer(0, zeroTesting);
    SetPeer(1, one);
    SetPeer(2, two);
    bool changed = false;
    int leaderAfterChange = -1;
    RunPage<clSeqTitleThread>([&](clSeqTitleThread& page, int) {
        // The change waits until the page has picked cabinet 1. If it never does, changed stays
        // false and the test fails.
        if (!changed && page.getLeader() == 1) {
            // The leader starts to play: the title keeps following it.
            one.play = true;
            one.car = 7;
            SetPeer(1, one);
            changed = true;
        }
        // Overwritten each frame, so the check sees the leader of the title's last frame.
        if (changed) leaderAfterChange = page.getLeader();
    });
    EXPECT_TRUE(changed) << "cabinet 1 led, cabinet 0 is in the test mode";
    EXPECT_EQ(1, leaderAfterChange);
    // 7 is the car cabinet 1 took after it began to play. A 4 would mean its old data was kept,
    // and a 6 that the lead had passed to cabinet 2.
    EXPECT_EQ(7, clAtractGame::getInstance()->m_car);
}

TEST_F(clTitle, TheBadgeShowsOneToFourLinkedCabinets) {
    struct stCase {
        int found;
        int image;
    };
    // The count is held between 1 and 4 and then picks one of the images 448 to 451: 0 falls in
    // with 1, and 5 with 4.
    for (stCase const c : {stCase{0, 448}, stCase{1, 448}, stCase{2, 449}, stCase{4, 451}, stCase{5, 451}}) {
        EXPECT_EQ(c.image, clSeqTitleThread::LinkImage(c.found)) << c.found;
    }
    for (int const cabinets : {1, 3}) {
        // Peers start at 1 because the own cabinet is counted without one. With 3 cabinets, peers
        // 1 and 2 are set and the index is 2; with 1 the loop does nothing and the index is 0.
        for (int pcb = 1; pcb < cabinets; ++pcb) SetPeer(pcb, stPeer{});
        int index = -1;
        RunPage<clSeqTitleThread>([&](clSeqTitleThread& page, int) { index = page.getLinkIndex(); });
        EXPECT_EQ(cabinets - 1, index) << cabinets;
    }
}

TEST_F(clTitle, FreePlayDrawsTheDebugLinesWithoutADivisionByZero) {
    struct stCase {
        int credits;
        int cost;
        int towardNext;
        int plays;
    };
    // With a cost, credits split into whole plays and a remainder: 9 credits at 4 give 2 plays and
    // 1 toward the next, while 3 at 4 give none and 3. With cost 0 both results are 0, whatever
    // the credits.
    for (stCase const c : {stCase{3, 0, 0, 0}, stCase{0, 0, 0, 0}, stCase{9, 4, 1, 2}, stCase{3, 4, 3, 0}}) {
        std::array<int, 5> const values = clSeqTitleThread::DebugValues(c.credits, 11, c.cost);
        EXPECT_EQ((std::array<int, 5>{c.credits, 11, c.towardNext, c.cost, c.plays}), values) << c.credits << "/" << c.cost;
    }
    clCoin::getInstance()->setFreePlay(true);
    // Cost 0 with credits present is the case in which dividing by the cost would fail, now on the
    // running page and not just in the helper.
    clCoin::getInstance()->setCost(clCoin::COST_PLAY, 0);
    clCoin::getInstance()->addCoin(0, 3);
    EXPECT_EQ(SEQ_ID_NONE, RunPage<clSeqTitleThread>()) << "a whole title at free play";
}

}  // namespace
