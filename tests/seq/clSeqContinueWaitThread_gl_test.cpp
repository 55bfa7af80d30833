// The wait for the previous battle's partners on the sample tree, over a scripted link: which
// partners hold it, when each of them lets it go, its voice, its fades and its waiting animation.
#include "seq/clSeqContinueWaitThread.h"

#include "common/clFader.h"
#include "network/clProtocolGameData.h"
#include "seq/ScreenHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class ContinueWait : public ScreenHarness {
public:
    // Cabinet pcb as the link shows it: found or not, with its battle entry and its published
    // previous-battle mask.
    void Partner(int pcb, bool found, bool entered, unsigned oldMask) {
        clProtocolGameData record;
        record.setBit(clProtocolGameData::FLAGS, 7, entered);
        record.set8(clProtocolGameData::BATTLE_PCB_BIT_OLD, static_cast<std::uint8_t>(oldMask));
        clNet::getInstance()->setPeerForTest(pcb, found, record);
        clNet::getInstance()->setAllow(pcb);
    }
    // This cabinet (0) on the link, and the screen covered as the play cycle leaves it.
    void SetUp() override {
        ScreenHarness::SetUp();
        clNet::getInstance()->setAllow(0);
        clGraphics::getInstance()->getFader()->setFade(0.0f, 0.0f, 0.0f, true);
    }
    static clFader const& Fader() { return *clGraphics::getInstance()->getFader(); }
};

// The frames of the three phases, as a watcher sees them: the fade-in has ended when the fader
// first stands visible, the fade-out begins when its target first turns to covered after that.
struct stPhases {
    int visibleAt = -1;
    int fadeOutAt = -1;
};

ScreenHarness::Watch WatchPhases(stPhases& phases) {
    return [&phases](int frame) {
        clFader const& fader = *clGraphics::getInstance()->getFader();
        if (phases.visibleAt < 0 && fader.getFade() == 1.0f) phases.visibleAt = frame;
        if (phases.visibleAt >= 0 && phases.fadeOutAt < 0 && fader.getTarget() == 0.0f) phases.fadeOutAt = frame;
    };
}

TEST_F(ContinueWait, WithNothingToWaitForTheScreenOnlyFadesInAndOut) {
    struct stCase {
        char const* name;
        unsigned mask;
        std::function<void(ContinueWait&)> link;
    };
    stCase const cases[] = {
        {"an empty previous mask", 0x0, [](ContinueWait&) {}},
        {"the own cabinet the only member still linked", 0x3,
         [](ContinueWait& t) { t.Partner(1, false, false, 0x3); }},
        {"partners outside the previous mask", 0x1, [](ContinueWait& t) { t.Partner(2, true, false, 0x5); }},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        game()->m_battle_bits_old = static_cast<std::uint8_t>(c.mask);
        c.link(*this);
        stPhases phases;
        watch = WatchPhases(phases);
        stRun const run = RunScreen(&SeqContinueWait, 400);
        EXPECT_FALSE(run.overran) << c.name;
        EXPECT_EQ(run.id, SEQ_ID_NONE) << c.name;
        ASSERT_GE(phases.visibleAt, 55) << c.name << ": a one-second fade-in first";
        // The screen sees the fader stand visible in its next turn and turns it at once.
        EXPECT_EQ(phases.fadeOutAt, phases.visibleAt + 1) << c.name << ": the fade-out follows at once";
        EXPECT_EQ(Fader().getFade(), 0.0f) << c.name << ": it ends covered";
        EXPECT_EQ(OneshotFrames(clSeqContinueWaitThread::VOICE_WAIT).size(), 1u) << c.name;
    }
}

// A partner of the previous battle holds the wait until it decides in frame DECIDE; each way of
// deciding lets it go in the next frame.
TEST_F(ContinueWait, APartnerHoldsTheWaitUntilItDecidesOrDropsOffTheLink) {
    constexpr int DECIDE = 150;
    struct stCase {
        char const* name;
        bool found;
        bool entered;
        unsigned oldMask;
    };
    for (stCase const& c : {stCase{"it entered the new battle", true, true, 0x3},
                            stCase{"it left the last battle", true, false, 0x0},
                            stCase{"it dropped off the link", false, false, 0x3}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        game()->m_battle_bits_old = 0x3;
        Partner(1, true, false, 0x3);
        stPhases phases;
        ScreenHarness::Watch const phaseWatch = WatchPhases(phases);
        watch = [&](int frame) {
            if (frame == DECIDE) Partner(1, c.found, c.entered, c.oldMask);
            phaseWatch(frame);
        };
        stRun const run = RunScreen(&SeqContinueWait, 600);
        EXPECT_FALSE(run.overran) << c.name;
        EXPECT_EQ(phases.fadeOutAt, DECIDE + 1) << c.name;
        EXPECT_GE(run.frames, DECIDE + 55) << c.name << ": then the one-second fade-out";
    }
}

TEST_F(ContinueWait, AnUndecidedPartnerKeepsTheWaitingAnimationUp) {
    game()->m_battle_bits_old = 0xB;
    Partner(1, true, true, 0xB);
    Partner(3, true, false, 0xB);
    CaptureFrame(100);
    CaptureFrame(140);
    stRun const run = RunScreen(&SeqContinueWait, 200);
    EXPECT_TRUE(run.overran) << "cabinet 3 has not decided";
    ASSERT_TRUE(HasPicture(100));
    ASSERT_TRUE(HasPicture(140));
    SavePicture(100, "continue_wait_100");
    SavePicture(140, "continue_wait_140");
    // The sample animation's pictures stand in a band at the top of the layer.
    EXPECT_GT(LitSamples(100, 0, 60, LAYER_W, 220), 200) << "the waiting animation shows";
    EXPECT_EQ(LitSamples(100, 0, 260, LAYER_W, LAYER_H), 0) << "and nothing else";
    EXPECT_EQ(LitSamples(140, 0, 60, LAYER_W, 220), LitSamples(100, 0, 60, LAYER_W, 220)) << "it stays up";
}

// This cabinet is cabinet 0; cabinet 1 has not decided, 2 entered the new battle, 3 dropped off
// the link (still allowed, no longer seen).
TEST_F(ContinueWait, MembersAreTheCabinetsOfTheMaskTheLinkStillSees) {
    Partner(1, true, false, 0x7);
    Partner(2, true, true, 0x7);
    Partner(3, false, false, 0x7);
    struct stCase {
        unsigned mask;
        int members;
        int decided;
        bool settled;
    };
    for (stCase const& c : {stCase{0x0, 0, 0, true}, stCase{0x1, 1, 1, true}, stCase{0x5, 2, 2, true},
                            stCase{0x7, 3, 2, false}, stCase{0x2, 1, 0, true}, stCase{0x8, 0, 0, true},
                            stCase{0xB, 2, 1, false}}) {
        clSeqContinueWaitThread::stDecision const d = clSeqContinueWaitThread::CountDecided(c.mask);
        EXPECT_EQ(d.members, c.members) << c.mask;
        EXPECT_EQ(d.decided, c.decided) << c.mask;
        EXPECT_EQ(d.Settled(), c.settled) << c.mask;
    }
}

}  // namespace
