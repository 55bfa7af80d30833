// The cabinet lamps of the wheel driver and the lamp patterns. Lamp records are read back from the
// outputs the driver writes each tick; the patterns are checked on the emulated I/O board's
// outputs, one frame and one board tick at a time.

#include "system/clLampPack.h"

#include "ScriptedSerialPort.h"
#include "common/Rand.h"
#include "system/clKickback.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include "clJvsBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <string>
#include <vector>

namespace {

// A wheel driver on a line that takes every command and never answers: the lamps do not care.
class LampFixture : public ::testing::Test {
protected:
    // The line object is not kept, since the lamp tests script nothing on it. The static step
    // value is saved and put back as in the wheel tests.
    void SetUp() override {
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        clKickback::createWithPort(std::make_unique<clScriptedSerialPort>(std::make_shared<stScriptedLine>()));
    }
    void TearDown() override {
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
    }
    static clKickback* kb() { return clKickback::getInstance(); }
    long m_step = 0;
};

using Lamps = LampFixture;

TEST_F(Lamps, BlinkingLampsAreDarkTwoTicksThenLitAndDark32Each) {
    kb()->setLamp(clKickback::LAMP_VIEW | clKickback::LAMP_NITRO, true);
    std::string seen;
    for (int tick = 0; tick < 100; ++tick) {
        // Setting a lamp to the state it already has is no change and must not restart the blink.
        // Otherwise these calls would hold both lamps in the dark ticks at the start.
        kb()->setLamp(clKickback::LAMP_NITRO, true);  // every frame, as the race scene does
        kb()->exec();
        // Bit 1 is the View lamp and bit 2 the Nitro lamp.
        int const out = q7jvio[1].gout[0] & 0x06;
        ASSERT_TRUE(out == 0 || out == 0x06) << "they blink in phase";
        seen += out != 0 ? '#' : '.';
    }
    // 2 + 32 + 32 + 32 + 2 = 100 ticks: the last two are the beginning of the next dark half.
    std::string const expected =
        std::string(2, '.') + std::string(32, '#') + std::string(32, '.') + std::string(32, '#') + std::string(2, '.');
    EXPECT_EQ(seen, expected) << "setting a lamp that already blinks keeps the phase";
}

TEST_F(Lamps, LevelsRangesAndMasksReachTheOutputWords) {
    kb()->setLampInt(clKickback::LAMP_RING_TOP, 20, false);
    // 0xE0 selects the three rings, so this level of 7 replaces the 20 just given to the ring top.
    kb()->setLampFloat(0xE0, 0.5f, false);
    kb()->setLamp(clKickback::LAMP_SHEET_KEY, false);
    // A range scales the level out of 15: the seat at 15 becomes 15 x 5 / 15 = 5, and at 7 it
    // becomes 2.33, cut to 2 further down.
    kb()->setLampRange(clKickback::LAMP_SHEET_KEY, 5);
    kb()->setLampInt(clKickback::LAMP_PIN_KEY, 3, false);
    kb()->exec();
    EXPECT_EQ(q7jvio[1].adout[0], 0xFFF7) << "ring top 7 (0.5 x 15 truncated); bits 4-15 always set";
    // The word holds four lamps of four bits each, from the top: ring centre 7, ring bottom 7,
    // ten-key 3, seat 5.
    EXPECT_EQ(q7jvio[1].adout[1], 0x7735) << "seat 15 at range 5 dims to 5, ten-key 3, rings 7";
    EXPECT_EQ(q7jvio[1].gout[1] & 0x1F, 0x1F);
    kb()->setLampInt(clKickback::LAMP_SHEET_KEY, 7, false);
    kb()->setLampInt(clKickback::LAMP_RING_TOP, 20, false);
    kb()->exec();
    EXPECT_EQ(q7jvio[1].adout[0], 0xFFFF) << "a level above 15 is 15";
    EXPECT_EQ(q7jvio[1].adout[1] & 0x0F, 2) << "seat 7 at range 5";

    // The getters return one value even for a mask that names several lamps. Here 0x22 gives the
    // ring's 7 of 15, and 0x0A below gives the range set for the seat.
    EXPECT_FLOAT_EQ(kb()->getLampFloat(0x22), 7.0f / 15.0f) << "the ring bottom answers for View and it";
    EXPECT_EQ(kb()->getLampFloat(0x01), 0.0f);
    EXPECT_EQ(kb()->getLampRange(0x0A), 5);
    EXPECT_EQ(kb()->getLampRange(0x00), 0);
    // A range above 15 is cut to 15, the same limit as for levels.
    kb()->setLampRange(0x08, 200);
    EXPECT_EQ(kb()->getLampRange(0x08), 15);
}

TEST_F(Lamps, MaskZeroOrOneSelectsNoLamp) {
    kb()->exec();
    // The comparison values are read after one tick, because the analog words have bits that are
    // set even with the lamps dark.
    std::uint16_t const analog[2] = {q7jvio[1].adout[0], q7jvio[1].adout[1]};
    for (unsigned char mask : {0x00, 0x01}) {
        kb()->setLamp(mask, false);
        kb()->setLampInt(mask, 9, true);
        kb()->setLampFloat(mask, 1.0f, false);
        kb()->setLampRange(mask, 3);
        kb()->exec();
        // 0x7F leaves out bit 7, which is the wheel's power request and no lamp.
        EXPECT_EQ(q7jvio[1].gout[0] & 0x7F, 0);
        EXPECT_EQ(q7jvio[1].gout[1] & 0x1F, 0);
        EXPECT_EQ(q7jvio[1].adout[0], analog[0]);
        EXPECT_EQ(q7jvio[1].adout[1], analog[1]);
    }
}

// A lamp's blink flag shows through the shared blink counter: a setter that changes a lamp and asks
// for blinking restarts the phase of every blinking lamp.
TEST_F(Lamps, ClearingALampAtLevelZeroClearsItsBlinkFlagButNotThePhase) {
    // Advances the driver by one tick and tells whether View is lit, so each call also moves the
    // blink counter on.
    auto viewLit = [] {
        clKickback::getInstance()->exec();
        return (q7jvio[1].gout[0] & 0x02) != 0;
    };
    kb()->setLamp(clKickback::LAMP_VIEW, true);
    // Two dark ticks and three lit ones: the counter now stands inside the lit stretch, where a
    // restart would show as darkness.
    for (int i = 0; i < 5; ++i) {
        viewLit();
    }
    kb()->setLampNitro(0, true);
    EXPECT_TRUE(viewLit()) << "no change: every lamp starts at level 0 with the blink flag";
    kb()->clrLamp(clKickback::LAMP_NITRO);
    EXPECT_TRUE(viewLit()) << "clearing never restarts the phase";
    // The same call as before, but clrLamp() has removed the blink flag in between. Now it is a
    // change that asks for blinking, so View goes dark for two ticks although the call named
    // Nitro.
    kb()->setLampNitro(0, true);
    EXPECT_FALSE(viewLit()) << "the flag was cleared, so this is a change with blinking";
    EXPECT_FALSE(viewLit());
    EXPECT_TRUE(viewLit());
}

TEST_F(Lamps, LampsKeepWorkingWhileTheWheelIsInError) {
    // Replaces the fixture's driver by one whose line fails on each write. The spring set next
    // causes a command, and sending it puts the driver into the error state.
    clKickback::createWithPort(std::make_unique<clScriptedSerialPort>([] {
        auto line = std::make_shared<stScriptedLine>();
        line->sendResult = -1;
        return line;
    }()));
    kb()->setSpring(10);
    kb()->exec();
    ASSERT_EQ(kb()->getStatus(), clKickback::STATUS_ERROR);
    kb()->setLamp(clKickback::LAMP_PIN_KEY, false);
    kb()->exec();
    EXPECT_EQ(q7jvio[1].gout[1] & 0x1F, 0x02);
    EXPECT_EQ(q7jvio[1].gout[0] & 0x80, 0) << "no power request in the error state";
}

// --- patterns on the emulated I/O board ------------------------------------------------------------

class LampPatterns : public LampFixture {
protected:
    // One board start-up for the suite: it takes the connection's own time.
    static void SetUpTestSuite() {
        sm_line = new clJvsBoardPty();
        setenv("GAME_JVS_DEVICE", sm_line->slavePath().c_str(), 1);
        clSystemQ7::setError(false);
        // init() needs answers from the board, so the board runs between start() and stop().
        // Afterwards it moves on only when Deliver() services it, which keeps the tests in step
        // with the ticks.
        sm_line->start();
        // The result is stored and not asserted here; SetUp() checks it, so a failed start is
        // reported by each test of the suite.
        sm_started = clSystemQ7::init(true, false);
        sm_line->stop();
    }
    static void TearDownTestSuite() {
        // The system is shut down before its board is deleted, as the connection ends on that
        // line.
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        unsetenv("GAME_JVS_DEVICE");
        delete sm_line;
        sm_line = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sm_started);
        LampFixture::SetUp();
        // The suite shares one board, and its outputs keep what the last test left. The tick
        // carries the dark state over to the board before the test begins.
        clLampPack::OffAllLamp();
        Tick();
    }
    void Deliver() {
        // If the board answered, poll() waits up to a second until the answer can be read on the
        // driver's side. The next tick then finds it there and does not depend on timing.
        if (sm_line->service(200) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
    }
    // One board tick: the wheel driver writes the outputs, the request carries them to the board.
    void Tick() {
        // Cleared first, so that a value other than 0 after the step means a request went out in
        // this very tick. Without a request there is nothing to deliver and nothing to wait for.
        q7jvio_info.txed_ix = 0;
        clSystemQ7::execSystemQ7();
        if (q7jvio_info.txed_ix != 0) {
            Deliver();
        }
    }
    // One frame of the pack and one board tick; what the board's outputs then show.
    struct stOut {
        int top, centre, bottom, seatLevel;
        std::uint8_t on0, on1;
        // Takes one lamp at a time: a mask that combines lamps ends in the default case and reads
        // as dark.
        bool lit(unsigned char mask) const {
            switch (mask) {
                case clKickback::LAMP_VIEW: return (on0 & 0x02) != 0;
                case clKickback::LAMP_NITRO: return (on0 & 0x04) != 0;
                case clKickback::LAMP_SHEET_KEY: return (on1 & 0x01) != 0;
                case clKickback::LAMP_PIN_KEY: return (on1 & 0x02) != 0;
                default: return false;
            }
        }
    };
    // The pack is updated before the tick, so the result shows this frame and not the one before.
    // With nullptr only the tick runs, which shows the state as it stands.
    stOut Frame(clLampPack* pack) {
        if (pack != nullptr) {
            pack->Update();
        }
        Tick();
        clJvsBoard const& board = sm_line->board();
        // The first word carries the ring top in its low four bits. The second carries centre,
        // bottom, ten-key and seat from the top down, and the ten-key level is not returned.
        std::uint16_t const word0 = board.analogOutput(1);
        std::uint16_t const word1 = board.analogOutput(2);
        return {word0 & 0x0F, (word1 >> 12) & 0x0F, (word1 >> 8) & 0x0F, word1 & 0x0F, board.generalOutput(0),
                board.generalOutput(1)};
    }

    static inline clJvsBoardPty* sm_line = nullptr;
    static inline bool sm_started = false;
};

TEST_F(LampPatterns, TheMenuPatternFadesTheRingsDownToItsLevel) {
    kb()->setLamp(0xE0, false);
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_GAME_MENU);
    // No Update() has run yet, so SetType() itself already applies the first fade step: 0.95 +
    // 0.015 = 0.965, and times 15 that is 14.475, cut to 14.
    stOut out = Frame(nullptr);
    EXPECT_EQ(out.top, 14) << "0.95 x 1 + 0.05 x 0.3, times 15";
    std::vector<int> levels;
    for (int update = 1; update <= 20; ++update) {
        out = Frame(&pack);
        levels.push_back(out.top);
        EXPECT_EQ(out.centre, out.top);
        EXPECT_EQ(out.bottom, out.top);
    }
    // The share of the target grows by 0.05 per step, and SetType() made the first. Update 18
    // stands at 0.05 x 1 + 0.95 x 0.3 = 0.335, which gives 5; update 19 reaches 0.3, which gives
    // 4.5, cut to 4.
    for (int update = 1; update < 19; ++update) {
        EXPECT_GT(levels[update - 1], 4) << update;
        if (update > 1) {
            EXPECT_LE(levels[update - 1], levels[update - 2]) << update;
        }
    }
    EXPECT_EQ(levels[18], 4) << "0.3 x 15 from the 19th update on";
    EXPECT_EQ(levels[19], 4);
}

TEST_F(LampPatterns, TheMenuPatternBlinksTheButtonsInUseAndTheSeatEveryTwoSeconds) {
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_GAME_MENU);
    pack.m_view_on = true;
    pack.m_pin_key_on = true;
    std::string view, seat, nitro;
    for (int frame = 0; frame < 240; ++frame) {
        stOut const out = Frame(&pack);
        view += out.lit(clKickback::LAMP_VIEW) ? '#' : '.';
        seat += out.lit(clKickback::LAMP_SHEET_KEY) ? '#' : '.';
        nitro += out.lit(clKickback::LAMP_NITRO) ? '#' : '.';
        EXPECT_EQ(out.lit(clKickback::LAMP_PIN_KEY), out.lit(clKickback::LAMP_VIEW)) << "in phase";
    }
    EXPECT_EQ(view.substr(0, 98), std::string(2, '.') + std::string(32, '#') + std::string(32, '.') +
                                      std::string(32, '#'));
    // One second on, one off (the phase is a float sum of 1/120 steps: the edge may move by a frame).
    EXPECT_EQ(seat.substr(0, 60), std::string(60, '#'));
    // The slices leave out the frames next to each edge, here 60, 61 and 119 to 121, so an edge
    // that moves by a frame does not fail the test.
    EXPECT_EQ(seat.substr(62, 57), std::string(57, '.'));
    EXPECT_EQ(seat.substr(122, 57), std::string(57, '#'));
    EXPECT_EQ(nitro, std::string(240, '.'));
}

TEST_F(LampPatterns, LampsSwitchedOffForThePackAreLeftAsTheRaceSceneSetThem) {
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_GAME_RACE);
    pack.m_view_off = true;
    pack.m_nitro_off = true;
    pack.m_nitro_on = true;  // ignored: the pack never touches the Nitro lamp
    // Set after SetType(), which can already apply a step of its pattern while the off flags are
    // not yet in place.
    kb()->setLamp(clKickback::LAMP_VIEW, false);  // the race scene's own
    kb()->clrLamp(clKickback::LAMP_NITRO);
    for (int frame = 0; frame < 60; ++frame) {
        stOut const out = Frame(&pack);
        ASSERT_TRUE(out.lit(clKickback::LAMP_VIEW)) << frame;
        ASSERT_FALSE(out.lit(clKickback::LAMP_NITRO)) << frame;
    }
}

// The on-times the pattern will draw, taken from the same seed.
std::vector<int> Draws(unsigned seed, int count) {
    // Seeds, draws ahead and seeds again, so the pattern gets the same numbers. Nothing else may
    // draw from Rand between this call and the pattern, or the sequences drift apart.
    Rand::SetSeed(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(Rand::Get(1, 20));
    }
    Rand::SetSeed(seed);
    return draws;
}

TEST_F(LampPatterns, TheRacePatternFlickersTheSeatForARandomTimeEvery20Frames) {
    std::vector<int> const onTimes = Draws(1234, 3);
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_GAME_RACE);
    for (int window = 0; window < 3; ++window) {
        std::string seen;
        for (int frame = 0; frame < 20; ++frame) {
            seen += Frame(&pack).lit(clKickback::LAMP_SHEET_KEY) ? '#' : '.';
        }
        // The seat is lit from the start of the window for as many frames as were drawn: a draw of
        // 7 gives 7 lit frames and 13 dark ones. The windows use up the draws in order.
        EXPECT_EQ(seen, std::string(onTimes[window], '#') + std::string(20 - onTimes[window], '.')) << window;
    }
}

TEST_F(LampPatterns, AttractCFlickersFourLampsFromFourDrawsInOrder) {
    std::vector<int> const onTimes = Draws(99, 4);
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_ATTRACT_C);
    // This is the order in which the pattern draws for its lamps. Swapping two entries would
    // compare a lamp with another lamp's time.
    unsigned char const order[4] = {clKickback::LAMP_NITRO, clKickback::LAMP_VIEW, clKickback::LAMP_PIN_KEY,
                                    clKickback::LAMP_SHEET_KEY};
    int litFrames[4] = {};
    std::vector<int> tops;
    for (int frame = 0; frame < 20; ++frame) {
        stOut const out = Frame(&pack);
        for (int i = 0; i < 4; ++i) {
            litFrames[i] += out.lit(order[i]) ? 1 : 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(litFrames[i], onTimes[i]) << "lamp " << i;
    }
}

TEST_F(LampPatterns, AttractBMovesTheLitButtonEverySecondAndBreathesTheRings) {
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_ATTRACT_B);
    std::string chase;
    int lowest = 15;
    int full = 0;
    for (int frame = 0; frame < 180; ++frame) {
        stOut const out = Frame(&pack);
        ASSERT_TRUE(out.lit(clKickback::LAMP_SHEET_KEY));
        // Samples at frames 30, 90 and 150, the middle of each second, far from the moment the
        // light moves on. 'K' stands for neither Nitro nor View being lit.
        if (frame % 60 == 30) {
            chase += out.lit(clKickback::LAMP_NITRO) ? 'N' : out.lit(clKickback::LAMP_VIEW) ? 'V' : 'K';
        }
        // Frames 40 to 159 are 120 frames, one full breath of two seconds. The low point is 0.2 x
        // 15 = 3, and a third of the frames at full level makes 40.
        if (frame >= 40 && frame < 160) {  // one breath after the fade-in
            lowest = std::min(lowest, out.top);
            full += out.top == 15 ? 1 : 0;
        }
    }
    EXPECT_EQ(chase, "NVK");
    EXPECT_EQ(lowest, 3) << "0.2 at the bottom of the dip";
    EXPECT_GE(full, 40) << "full for a third of every two seconds";
}

TEST_F(LampPatterns, AttractALightsEverySwitchedLampSteadilyExceptThoseSwitchedOff) {
    clLampPack pack;
    pack.SetType(clLampPack::TYPE_ATTRACT_A);
    pack.m_pin_key_off = true;
    // The pack leaves a lamp with its off flag alone, so the lamp must be put out by hand after
    // SetType() for the test to see it stay dark.
    kb()->clrLamp(clKickback::LAMP_PIN_KEY);
    stOut out{};
    for (int frame = 0; frame < 40; ++frame) {
        out = Frame(&pack);
        ASSERT_TRUE(out.lit(clKickback::LAMP_VIEW) && out.lit(clKickback::LAMP_NITRO) &&
                    out.lit(clKickback::LAMP_SHEET_KEY))
            << frame;
        ASSERT_FALSE(out.lit(clKickback::LAMP_PIN_KEY)) << frame;
    }
    EXPECT_EQ(out.top, 15);
    EXPECT_EQ(out.bottom, 15);
}

TEST_F(LampPatterns, PatternZeroChangesNoLampAndDestroyingAPackReappliesItsStartState) {
    kb()->setLamp(clKickback::LAMP_NITRO, false);
    {
        // Without SetType() the pack has pattern 0, and its updates leave the Nitro lamp as it was
        // set.
        clLampPack idle;
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_TRUE(Frame(&idle).lit(clKickback::LAMP_NITRO));
        }
    }
    {
        clLampPack pack;
        pack.SetType(clLampPack::TYPE_ATTRACT_A);
        Frame(&pack);
        EXPECT_TRUE(Frame(&pack).lit(clKickback::LAMP_PIN_KEY));
    }
    // The inner pack was destroyed at the end of its block. Its destructor set the lamps, and this
    // frame without a pack carries them to the board.
    stOut const out = Frame(nullptr);
    EXPECT_FALSE(out.lit(clKickback::LAMP_PIN_KEY)) << "the start state: only the seat is switched on";
    EXPECT_FALSE(out.lit(clKickback::LAMP_NITRO));
    EXPECT_TRUE(out.lit(clKickback::LAMP_SHEET_KEY));
    clLampPack::OffAllLamp();
    EXPECT_FALSE(Frame(nullptr).lit(clKickback::LAMP_SHEET_KEY));
}

}  // namespace
