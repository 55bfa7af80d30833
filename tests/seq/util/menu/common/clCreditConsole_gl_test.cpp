// The credit console: which coin and link message plays after coins, costs, free play and
// linked cabinets, the digits each widget shows, and the notice overlay's camera condition.
#include "seq/util/menu/common/clCreditConsole.h"

#include "common/clConfig.h"
#include "common/clSpriteAnime.h"
#include "network/NetCabinet.h"
#include "network/clProtocolGameData.h"
#include "support/RecordingCommandRunner.h"
#include "seq/util/menu/common/clCoin2D.h"
#include "seq/util/menu/common/clCredit2D.h"
#include "seq/util/menu/common/clEmergency2d.h"
#include "seq/util/menu/common/clLink2D.h"
#include "system/clCoin.h"

#include "MenuWidgetTest.h"

#include <functional>
#include <string>

namespace {

using nsToolkit::AnmPlace;
using nsToolkit::stAnmElement;
using nsToolkit::stAnmFrame;

// Where the test's animations put their placeholders: one row per widget, 20 pixels a slot.
constexpr int CREDIT_Y = 0;
constexpr int COIN_Y = 40;
constexpr int LINK_Y = 80;
// The marker stands right of the two digit slots at 0 and 20, each 16 wide, so that it never
// covers a digit.
constexpr int MARKER_X = 40;
constexpr int SLOT = 16;  // digit pictures are SLOT x SLOT

// Images that only say which frame or segment is showing.
constexpr int FREE_MARK = 905;
// The first three mark segments of the coin animation and the last two those of the link
// animation; Segment turns the index into the letter.
constexpr int SEGMENT_MARK[5] = {910, 911, 912, 913, 914};  // A, B, C, D, E

// The console's input comes from a coin counter and a net that are built anew for each test. The
// members are public because the table's lambdas reach them through a CreditConsoleTest reference,
// which C++ does not allow for protected members from inside a derived test class.
class CreditConsoleTest : public MenuWidgetTest {
public:
    void SetUp() override {
        MenuWidgetTest::SetUp();
        for (int d = 0; d < 10; ++d) {
            images->solid(clCredit2D::DIGIT_FIRST + d, SLOT, SLOT, DigitColour(d));
            images->solid(clCoin2D::DIGIT_FIRST + d, SLOT, SLOT, DigitColour(d));
        }
        // The three count pictures stand for 2, 3 and 4 cabinets, in that order; View adds the 2
        // back when it reads them.
        for (int id = clLink2D::COUNT_PICTURE; id < clLink2D::COUNT_PICTURE + 3; ++id) {
            images->solid(id, SLOT, SLOT, {255, 255, 255, 255});
        }
        images->solid(FREE_MARK, SLOT, SLOT, {255, 255, 0, 255});
        for (int id : SEGMENT_MARK) {
            images->solid(id, SLOT, SLOT, {0, 255, 255, 255});
        }
        // The animations are written after the base SetUp has changed into the run directory and
        // before a test constructs its console.
        WriteCreditAnimation();
        WriteMessageAnimations();
        nsNetTest::MakeSaveTree(m_dir.path());
        net = std::make_unique<clNet>(nsNetTest::TestConfig(m_dir.path()));
        net->setPcbId(0);
        net->setTotalMachine(1);
        // The counter is not deleted through this pointer; TearDown releases it with
        // destroyInstance.
        coin = new clCoin();
        // Both costs start at 2. The table sets the play cost again for each case, and the
        // continue test sets its own continue cost.
        coin->setCost(clCoin::COST_PLAY, 2);
        coin->setCost(clCoin::COST_CONTINUE, 2);
    }
    void TearDown() override {
        clCoin::destroyInstance();
        net.reset();
        // The net belongs to the unique_ptr, so the static pointer is cleared by hand once the
        // object is gone and no later code can reach it that way.
        clNet::sm_instance = nullptr;
        clConfig::destroyInstance();
        MenuWidgetTest::TearDown();
    }

    static void WriteCreditAnimation() {
        // The frame tells the layout: 0 has four slots for a cost of one digit, 1 only the free
        // play mark, 2 two more slots for the tens of partial credit and cost.
        std::vector<stAnmFrame> frames(3);
        for (int slot = 0; slot < 4; ++slot) {
            frames[0].elements.push_back(AnmPlace(clCredit2D::PLAYS_TENS + slot, 20.0f * slot, CREDIT_Y));
        }
        frames[1].elements.push_back(AnmPlace(FREE_MARK, 0, CREDIT_Y));
        // Slots 4 and 5 lie at x 80 and 100. Nothing is placed at 100 on the other frames, which
        // is how View recognises this one.
        for (int slot = 0; slot < 6; ++slot) {
            frames[2].elements.push_back(AnmPlace(clCredit2D::PLAYS_TENS + slot, 20.0f * slot, CREDIT_Y));
        }
        WriteAnimation(clCredit2D::ANIME, frames);
    }
    static void WriteMessageAnimations() {
        std::vector<stAnmFrame> coinFrames(360);
        for (int f = 0; f < 360; ++f) {
            // 360 frames make three segments of 120: A from 0, B from 120, C from 240. Frame 130,
            // for example, gives 1, which is B.
            int const segment = f / 120;
            auto& e = coinFrames[static_cast<std::size_t>(f)].elements;
            e.push_back(AnmPlace(SEGMENT_MARK[segment], MARKER_X, COIN_Y));
            // Only A and B tell how many coins are needed, so C gets no digit placeholders.
            if (segment < 2) {
                e.push_back(AnmPlace(clCoin2D::TENS, 0, COIN_Y));
                e.push_back(AnmPlace(clCoin2D::UNITS, 20, COIN_Y));
            }
        }
        WriteAnimation(clCoin2D::ANIME, coinFrames);
        std::vector<stAnmFrame> linkFrames(240);
        for (int f = 0; f < 240; ++f) {
            // The link segments follow the coin's in SEGMENT_MARK, hence the 3: frame 150 gives 4,
            // which is E.
            int const segment = 3 + f / 120;
            auto& e = linkFrames[static_cast<std::size_t>(f)].elements;
            e.push_back(AnmPlace(SEGMENT_MARK[segment], MARKER_X, LINK_Y));
            if (segment == 3) {
                e.push_back(AnmPlace(clLink2D::COUNT_PICTURE, 0, LINK_Y));
            }
        }
        WriteAnimation(clLink2D::ANIME, linkFrames);
    }

    // A cabinet of the link whose join state is state (1 to 7 counts as joining).
    void Peer(int pcb, int state, bool found = true) {
        // The record is built anew on each call and only its join state is set, so nothing carries
        // over from an earlier state of the same cabinet.
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, static_cast<std::uint16_t>(state));
        net->setPeerForTest(pcb, found, record);
    }
    static void Frames(clCreditConsole& console, int n) {
        for (int i = 0; i < n; ++i) {
            console.Update();
        }
    }

    // ImageAt gives 0 for an empty place, which becomes "_". That keeps a hidden leading zero
    // apart from a drawn 0.
    static std::string Digit(int image, int first) { return image == 0 ? "_" : std::to_string(image - first); }
    // A message is known by its marker alone. One that is hidden or not drawn leaves no marker in
    // its row and gives '-'.
    static char Segment(std::vector<stPlaced> const& placed, int y) {
        for (int s = 0; s < 5; ++s) {
            if (ImageAt(placed, MARKER_X, y) == SEGMENT_MARK[s]) {
                return static_cast<char>('A' + s);
            }
        }
        return '-';
    }

    // What the console shows, as "coin A02 link - credit 0 _0 0/2": the coin segment with the
    // needed digits (tens, units), the link segment with its count picture, and the credit
    // display's frame, plays (tens, units), partial credit / cost (tens, units on frame 2).
    static std::string View(clCreditConsole& console) {
        // The draw and the read-out belong together: Queued empties the layer, so each view
        // describes a single draw.
        console.Draw();
        std::vector<stPlaced> const q = Queued();
        std::string coinPart(1, Segment(q, COIN_Y));
        if (coinPart == "A" || coinPart == "B") {
            coinPart += Digit(ImageAt(q, 0, COIN_Y), clCoin2D::DIGIT_FIRST) +
                        Digit(ImageAt(q, 20, COIN_Y), clCoin2D::DIGIT_FIRST);
        }
        std::string linkPart(1, Segment(q, LINK_Y));
        if (linkPart == "D") {
            // COUNT_PICTURE itself reads as 2 and the picture after it as 3.
            linkPart += std::to_string(ImageAt(q, 0, LINK_Y) - clLink2D::COUNT_PICTURE + 2);
        }
        std::string creditPart;
        auto credit = [&q](int slot) { return Digit(ImageAt(q, 20 * slot, CREDIT_Y), clCredit2D::DIGIT_FIRST); };
        if (ImageAt(q, 0, CREDIT_Y) == FREE_MARK) {
            creditPart = "free";
        } else if (Shows(q, FREE_MARK) || q.empty()) {
            creditPart = "?";
        } else {
            // A picture at x 100 is the tens digit of the cost, so its presence means the frame
            // with six slots.
            bool const twoDigits = ImageAt(q, 100, CREDIT_Y) != 0;
            // The tens slots were added last in the animation but are printed before their units.
            // 5 credits at cost 12 are read from slots 0, 1, 4, 2, 5, 3 as "_0 05/12".
            creditPart = std::string(twoDigits ? "2 " : "0 ") + credit(0) + credit(1) + " " +
                         (twoDigits ? credit(4) : "") + credit(2) + "/" + (twoDigits ? credit(5) : "") + credit(3);
        }
        return "coin " + coinPart + " link " + linkPart + " credit " + creditPart;
    }
    // The frame the coin message shows, counted from its segment's start.
    static int CoinFrame(clCreditConsole const& console) {
        // The remainder drops the segment's start: 30 frames into C the animation stands at 270,
        // and 270 % 120 is 30.
        return console.getCoin()->getAnime()->getDispFrame() % clCoin2D::SEGMENT_FRAMES;
    }

    ScopedCommandRecorder recorder;
    std::unique_ptr<clNet> net;
    clCoin* coin = nullptr;
};

// The digits follow from credit and cost. At cost 12, 1 credit leaves 11 to insert and plays B, 5
// credits leave 7 and play A, and 29 credits are two plays with 5 over, which plays C. 300 credits
// at cost 2 would be 150 plays, but the two slots stop at 99.
TEST_F(CreditConsoleTest, TheMessagesAndDigitsFollowCoinsCostsFreePlayAndLinkedCabinets) {
    struct stCase {
        char const* name;
        int cost;
        bool free_play;
        int credit;
        std::function<void(CreditConsoleTest&, clCreditConsole&)> act;
        char const* view;
        int coin_frame;  // of the coin message's segment (0 on the update that starts it); -1: not looked at
    };
    auto frames = [](int n) { return [n](CreditConsoleTest&, clCreditConsole& c) { Frames(c, n); }; };
    // A message that is not restarted counts on through both runs: 30 updates before the coin and
    // 1 after show frame 30, as the first update shows frame 0. A restart shows 0 instead. With
    // 130 updates before the coin, the coin message's 120 frames are over and the link message has
    // its turn.
    auto coinsAfter = [](int before, int coins, int after) {
        return [=](CreditConsoleTest& t, clCreditConsole& c) {
            Frames(c, before);
            t.coin->addCoin(0, coins);
            Frames(c, after);
        };
    };
    // Two cabinets found, then a third 60 frames later, and after that frames more.
    auto thirdCabinet = [](int frames) {
        // The third cabinet starts D's 120 frames again, so D still shows 119 updates later and is
        // gone after 121. Counted from the first two cabinets it would have ended 60 updates after
        // the third.
        return [frames](CreditConsoleTest& t, clCreditConsole& c) {
            t.net->setTotalMachine(4);
            t.Peer(1, 1);
            t.Peer(2, 1);
            Frames(c, 60);
            t.Peer(3, 2);
            Frames(c, frames);
        };
    };
    stCase const cases[] = {
        {"cost 2, no credit", 2, false, 0, frames(1), "coin A02 link - credit 0 _0 0/2", -1},
        {"one coin restarts A with 1 needed", 2, false, 0, coinsAfter(30, 1, 1), "coin A01 link - credit 0 _0 1/2", 0},
        {"the second coin starts C at once", 2, false, 1, coinsAfter(30, 1, 1), "coin C link - credit 0 _1 0/2", 0},
        {"the second coin hides the link message", 2, false, 1, coinsAfter(130, 1, 1), "coin C link - credit 0 _1 0/2", 0},
        {"a third coin restarts nothing", 2, false, 2, coinsAfter(30, 1, 1), "coin C link - credit 0 _1 1/2", 30},
        {"cost 12 with 1 credit", 12, false, 1, frames(1), "coin B11 link - credit 2 _0 01/12", -1},
        {"cost 12 with 5 credits", 12, false, 5, frames(1), "coin A07 link - credit 2 _0 05/12", -1},
        {"cost 12 with 29 credits", 12, false, 29, frames(1), "coin C link - credit 2 _2 05/12", -1},
        {"free play", 2, true, 0, frames(1), "coin C link - credit free", -1},
        {"free play ignores coins", 2, true, 0, coinsAfter(30, 3, 1), "coin C link - credit free", 30},
        {"150 plays show 99", 2, false, 300, frames(1), "coin C link - credit 0 99 0/2", -1},
        {"cost 0 is taken as 1", 0, false, 3, frames(1), "coin C link - credit 0 _3 0/0", -1},
        {"cost 0 without credit", 0, false, 0, frames(1), "coin A01 link - credit 0 _0 0/0", -1},
        {"one machine gives E at once", 2, false, 0,
         [](CreditConsoleTest& t, clCreditConsole& c) {
             Frames(c, 10);
             t.Peer(1, 3);
             Frames(c, 1);
         },
         "coin - link E credit 0 _0 0/2", -1},
        {"two found cabinets start D at once", 2, false, 0,
         [](CreditConsoleTest& t, clCreditConsole& c) {
             t.net->setTotalMachine(4);
             Frames(c, 10);
             t.Peer(1, 1);
             t.Peer(2, 7);
             Frames(c, 1);
         },
         "coin - link D2 credit 0 _0 0/2", -1},
        {"a third found cabinet restarts D and keeps the coin message hidden", 2, false, 0, thirdCabinet(119),
         "coin - link D3 credit 0 _0 0/2", -1},
        {"the coin message returns when D ends", 2, false, 0, thirdCabinet(121), "coin A02 link - credit 0 _0 0/2",
         -1},
        {"a slot out of the join states does not count", 2, false, 0,
         [](CreditConsoleTest& t, clCreditConsole& c) {
             // States 8 and 0 lie just outside the joining range of 1 to 7, so two found cabinets
             // still start no link message.
             t.net->setTotalMachine(4);
             t.Peer(1, 8);
             t.Peer(2, 0);
             Frames(c, 1);
         },
         "coin A02 link - credit 0 _0 0/2", -1},
    };
    // Coin counter and net are shared by all cases, so credit, costs and cabinets are set again
    // before each console is built.
    for (stCase const& c : cases) {
        coin->setCost(clCoin::COST_PLAY, c.cost);
        coin->setFreePlay(c.free_play);
        coin->clear();
        coin->update();
        // The case's starting credit goes in before the console exists, so the console does not
        // see it as a coin inserted while it runs. An amount of 0 must be accepted too.
        ASSERT_TRUE(coin->addCoin(0, c.credit)) << c.name;
        net->setTotalMachine(1);
        for (int pcb = 1; pcb < 4; ++pcb) {
            Peer(pcb, 0, false);
        }
        // The result is dropped on purpose: this empties the layer of anything an earlier case
        // left.
        Queued();
        {
            // The inner block ends the console's life before the next case changes the counter and
            // the cabinets.
            clCreditConsole console(0);
            c.act(*this, console);
            EXPECT_EQ(c.view, View(console)) << c.name;
            // A negative value means the case makes no claim about the frame, as with those that
            // show no coin message.
            if (c.coin_frame >= 0) {
                EXPECT_EQ(c.coin_frame, CoinFrame(console)) << c.name;
            }
        }
    }
}

// The drawn segments are collected as runs of letter and length. 480 frames are four turns of 120,
// and with a single machine the link message's turn is E.
TEST_F(CreditConsoleTest, TheCoinAndLinkMessagesTakeTurnsEvery120Frames) {
    clCreditConsole console(0);
    std::string runs;
    char last = 0;
    int length = 0;
    for (int frame = 0; frame < 480; ++frame) {
        console.Update();
        console.Draw();
        std::vector<stPlaced> const q = Queued();
        char const shown[2] = {Segment(q, COIN_Y), Segment(q, LINK_Y)};
        ASSERT_TRUE(shown[0] == '-' || shown[1] == '-') << "both messages at frame " << frame;
        // If neither message were drawn, this would be '-' and the gap would appear as a run of
        // its own in the result.
        char const now = shown[0] != '-' ? shown[0] : shown[1];
        // The length check skips the very first frame, where last does not hold a segment yet.
        if (now != last && length > 0) {
            runs += std::string(1, last) + std::to_string(length) + " ";
            length = 0;
        }
        last = now;
        ++length;
    }
    // No change follows the last run, so it is added after the loop.
    runs += std::string(1, last) + std::to_string(length);
    EXPECT_EQ("A120 E120 A120 E120", runs);
}

// The console built with 1 reckons with the continue cost: 4 credits at 3 make one play with 1
// over. The play cost of 2 would have shown two plays and none over.
TEST_F(CreditConsoleTest, OnTheContinueScreenOnlyTheCreditDisplayIsDrawnWithTheContinueCost) {
    coin->setCost(clCoin::COST_CONTINUE, 3);
    coin->addCoin(0, 4);
    clCreditConsole console(1);
    console.SetShowCoinAndLink(false);
    // 200 updates reach past the coin message's 120 frames into the link message's turn, and
    // neither may appear.
    for (int i = 0; i < 200; ++i) {
        console.Update();
    }
    EXPECT_EQ("coin - link - credit 0 _1 1/3", View(console));
}

TEST_F(CreditConsoleTest, APictureOfOnePlayAndOneOfTwoCreditsShowsTheDigitPicturesInTheirPlaces) {
    // 3 credits at cost 2 are one play and 1 of 2 towards the next, so plays, credits and cost
    // read 1, 1 and 2.
    coin->addCoin(0, 3);
    clCredit2D credit(0);
    credit.Update();
    credit.Draw();
    // The check goes by colour in the window, where the other credit checks read image numbers
    // from the queue.
    RgbaImage const shot = Picture("credit_console_1_play_1_of_2");
    int const mid = SLOT / 2;
    EXPECT_TRUE(PixelNear(At(shot, 0 + mid, CREDIT_Y + mid), {0, 0, 0, 255}, 2)) << "no leading zero";
    EXPECT_TRUE(PixelNear(At(shot, 20 + mid, CREDIT_Y + mid), AsPixel(DigitColour(1)), 2)) << "plays";
    EXPECT_TRUE(PixelNear(At(shot, 40 + mid, CREDIT_Y + mid), AsPixel(DigitColour(1)), 2)) << "credits";
    EXPECT_TRUE(PixelNear(At(shot, 60 + mid, CREDIT_Y + mid), AsPixel(DigitColour(2)), 2)) << "cost";
}

// Both notices are driven alike for ten rounds, with and without a camera, so a difference in
// their frames can only come from the setting.
TEST_F(CreditConsoleTest, WithoutACameraTheLocalNoticeStandsStillAndTheNetworkNoticeGoesOn) {
    WriteStill(clEmergency2d::LOCAL_ANIME, 30, {AnmPlace(FREE_MARK, 0, 0)});
    // The network notice is placed 20 pixels lower than the local one. Both use the same image,
    // and only the position tells them apart in the queue.
    WriteStill(clEmergency2d::NETWORK_ANIME, 30, {AnmPlace(FREE_MARK, 0, 20)});
    for (bool const camera : {true, false}) {
        // Each round has its own configuration object, set before the notice is built and
        // destroyed at the end of the round.
        new clConfig();
        clConfig::getInstance()->USE_CAMERA_DEVICE = camera;
        clEmergency2d notice;
        for (int i = 0; i < 10; ++i) {
            notice.Update();
            notice.Draw();
            notice.NetUpdate();
            notice.NetDraw();
        }
        std::vector<stPlaced> const q = Queued();
        // Without a camera the local notice stays at frame 0 and queues nothing, while the network
        // notice counts to 10 either way.
        EXPECT_EQ(camera ? 10 : 0, notice.getLocal().getFrame()) << camera;
        EXPECT_EQ(10, notice.getNetwork().getFrame()) << camera;
        EXPECT_EQ(camera ? FREE_MARK : 0, ImageAt(q, 0, 0)) << camera;
        EXPECT_EQ(FREE_MARK, ImageAt(q, 0, 20)) << camera;
        clConfig::destroyInstance();
    }
}

}  // namespace
