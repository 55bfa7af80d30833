// The wheel driver against the emulated wheel board on a pseudo-terminal, one board tick at a time.

#include "system/clKickback.h"

#include "ScriptedSerialPort.h"
#include "system/q7jvio/q7jvio.h"

#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The emulated board calls this as its power source, so the board's power follows the output byte
// the driver last wrote and not the driver's internal state.
bool PowerRequested() {
    return (q7jvio[1].gout[0] & 0x80) != 0;
}

// Gives a test a fresh board and a fresh driver joined by a pseudo-terminal. The driver is a
// singleton with static settings and writes to global output bytes, so whatever outlives an
// instance is saved, cleared or put back here.
class Wheel : public ::testing::Test {
protected:
    void SetUp() override {
        // sm_step_ns is a static of the driver and outlives its instances. The value is kept so
        // that TearDown() can put it back, and it is set to 0 before Restart() creates the driver.
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        Restart();
    }
    // A new board on a new line and a new driver, as the boot sequence makes it.
    void Restart() {
        // The old driver goes first, because assigning m_line destroys the board end of the line
        // it was connected to.
        clKickback::destroy();
        m_line = std::make_unique<clWheelBoardPty>();
        ASSERT_TRUE(m_line->isOpen());
        // A new pseudo-terminal may have another path, so the variable is set again before
        // create(). The last argument, 1, overwrites the path left by the previous board when a
        // test restarts in mid-run.
        setenv("GAME_SERIAL_PORT1", m_line->slavePath().c_str(), 1);
        m_line->setPowerSource(&PowerRequested);
        // The output bytes are global and keep their value when a driver goes away. A power bit
        // left over from the previous run would power the new board before the test asked for it.
        q7jvio[1].gout[0] = 0;
        q7jvio[1].gout[1] = 0;
        clKickback::create();
    }
    void TearDown() override {
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
        unsetenv("GAME_SERIAL_PORT1");
    }

    // Looked up on each use because Restart() replaces the instance. A pointer kept across a
    // restart would dangle, and so would a reference kept from board().
    static clKickback* kb() { return clKickback::getInstance(); }
    clWheelBoard& board() { return m_line->board(); }

    // One board tick: the driver's step, then the board answers what it was sent (waiting for the
    // command to cross the pseudo-terminal only when one went out).
    void Tick(int count = 1) {
        // The order matters: exec() runs before the board is serviced, so an answer written in
        // this tick is read by the exec() of the next one. A command and its answer therefore span
        // two ticks.
        for (int i = 0; i < count; ++i) {
            kb()->exec();
            m_line->service(kb()->isWaitingForAnswer() ? 200 : 1);
        }
    }
    // Powers the wheel and lets the torque ramp reach 1.
    void PowerUp() {
        kb()->onPower();
        // Bounded to 20 ticks, so a board that does not come up fails the assertion below instead
        // of hanging the run. Starting with power already requested, as the first test does, works
        // too.
        for (int i = 0; i < 20 && kb()->getStatus() != clKickback::STATUS_READY; ++i) {
            Tick();
        }
        ASSERT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
        // With the ramp at exactly 1 it drops out of the force bytes, and tests can work out the
        // bytes they expect from the torque scale alone. A failed ASSERT in this helper leaves
        // PowerUp() but not the test that called it.
        Tick(62);
        ASSERT_EQ(kb()->getTrqRamp(), 1.0f);
    }

    std::unique_ptr<clWheelBoardPty> m_line;
    long m_step = 0;
};

TEST_F(Wheel, PowerOnReachesReadyAndSendsTheDefaultForces) {
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_OFF);
    kb()->onPower();
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_SWITCHING);
    // This tick puts the power bit into the output byte; the board sees it when it is serviced
    // afterwards, so no command may have gone out yet.
    Tick();
    EXPECT_TRUE(PowerRequested()) << "the power request goes out through the I/O board's output byte 0, bit 7";
    EXPECT_EQ(board().commands(), 0) << "nothing is sent while the board is coming up";
    PowerUp();
    stWheelCommand const last = board().lastCommand();
    // Bytes 2 and 3 are the centre, low byte first: 0xFF + 0x01 x 256 = 511. Byte 4 is the spring,
    // 31 x 0.5 = 15.5 cut to 15. Byte 6 is the viscosity, which the torque scale leaves at 31.
    // Byte 8 is the reflect force, 0 here.
    std::vector<std::uint8_t> const expected{0xFF, 0xFF, 0xFF, 0x01, 15, 0, 31, 0, 0, 0};
    EXPECT_EQ(last.bytes, expected) << "centre 511, spring 31 x 0.5, viscosity 31";
    EXPECT_FALSE(kb()->getPCBError());
    EXPECT_STREQ(kb()->getErrorString(), "");
}

TEST_F(Wheel, SelfCheckPowersOnUntilReadyThenOff) {
    kb()->requestSelfCheck();
    int result = 0;
    int frames = 0;
    // waitSelfCheck() gives 0 while the check runs, 1 when it passed and 2 when it failed. It is
    // polled once after each tick, and the limit of 400 ends the loop if no result comes.
    for (; frames < 400 && result == 0; ++frames) {
        Tick();
        result = kb()->waitSelfCheck();
    }
    EXPECT_EQ(result, 1);
    // The result is there before the wheel is off. These ticks let the cleared power bit reach the
    // board, the board report C06 and the driver read it.
    Tick(3);
    EXPECT_FALSE(PowerRequested());
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_OFF) << "the board reported C06";
}

TEST_F(Wheel, AnOffAnswerToACommandSentBeforeThePowerRequestDoesNotCancelIt) {
    // Off, a command goes out and the unpowered board answers it "C06"; the power request comes
    // before the driver has read that answer.
    kb()->setSpring(20);
    kb()->exec();
    ASSERT_TRUE(kb()->isWaitingForAnswer());
    // Only the board runs here, not the driver, so its C06 is left unread on the line when the
    // power request follows.
    m_line->service(200);
    kb()->onPower();
    for (int i = 0; i < 20 && kb()->getStatus() != clKickback::STATUS_READY; ++i) {
        Tick();
    }
    // READY alone would not prove the point, so the wheel runs on for a while in case the old C06
    // still pulls the power down.
    Tick(5);
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    EXPECT_TRUE(PowerRequested()) << "the power stays on";
    EXPECT_TRUE(board().powered());
}

TEST_F(Wheel, SelfCheckWithASilentBoardFailsOnItsCall3601) {
    board().setSilent(true);
    kb()->requestSelfCheck();
    // The board is not serviced, as it would stay silent anyway. After 3600 rounds of exec() and
    // waitSelfCheck(), the next waitSelfCheck() comes without an exec() before it and still fails,
    // so the limit is on the calls to waitSelfCheck().
    for (int call = 1; call <= 3600; ++call) {
        kb()->exec();
        ASSERT_EQ(kb()->waitSelfCheck(), 0) << call;
    }
    EXPECT_EQ(kb()->waitSelfCheck(), 2);
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

TEST_F(Wheel, ForceBytesFollowTheTorqueScale) {
    struct {
        int powerType;
        int spring, viscosity, reflect;
        // Power type 1 scales by 0.5 and type 2 by 1. Spring and reflect are scaled, viscosity is
        // not: type 1 turns spring 31 into 15 and reflect -100 into -50, which travels as the byte
        // 206, while viscosity 31 stays 31.
        std::uint8_t byte4, byte6, byte8;
    } const cases[] = {
        {1, 31, 31, -100, 15, 31, static_cast<std::uint8_t>(-50)},
        {2, 31, 20, -100, 31, 20, static_cast<std::uint8_t>(-100)},
        {2, 255, 255, 127, 255, 255, 127},
        {5, 10, 10, 10, 10, 10, 10},  // clamped to 2
    };
    PowerUp();
    for (auto const& c : cases) {
        kb()->setTRQPowerType(c.powerType);
        kb()->setSpring(static_cast<unsigned char>(c.spring));
        kb()->setViosity(static_cast<unsigned char>(c.viscosity));
        kb()->setReflect(static_cast<char>(c.reflect));
        // Commands go out every second tick, so two ticks are enough for one that carries the new
        // values.
        Tick(2);
        stWheelCommand const last = board().lastCommand();
        EXPECT_EQ(last.bytes[4], c.byte4) << c.powerType << " " << c.spring;
        EXPECT_EQ(last.bytes[6], c.byte6) << c.powerType << " " << c.viscosity;
        EXPECT_EQ(last.bytes[8], c.byte8) << c.powerType << " " << c.reflect;
        EXPECT_EQ(last.bytes[5] | last.bytes[7] | last.bytes[9], 0);
    }
}

TEST_F(Wheel, PowerTypeZeroNeverPowersTheBoard) {
    // -1 is clamped up to 0, just as 5 is clamped down to 2 in the force byte table. Type 0 has
    // scale 0, and a power request then leaves the output bit clear.
    kb()->setTRQPowerType(-1);
    EXPECT_EQ(kb()->getTRQPowerType(), 0);
    EXPECT_EQ(kb()->getTRQScale(), 0.0f);
    kb()->onPower();
    Tick(5);
    EXPECT_FALSE(PowerRequested());
    EXPECT_TRUE(kb()->waitOnPower()) << "nothing to wait for without force feedback";
}

TEST_F(Wheel, TheCentreMovesTowardItsTargetByAtMost96PerPositionReport) {
    PowerUp();
    // Marks where the history stands, so that commands sent during the power-up stay out of the
    // comparison.
    int const before = board().commands();
    kb()->setCenter(1000);
    kb()->setCenterOffset(100);
    board().setPosition(700);
    Tick(20);
    std::vector<int> centres;
    std::vector<stWheelCommand> const history = board().history();
    // Runs of equal centres are folded into one entry, because the last value is sent again and
    // again once the target is reached.
    for (std::size_t i = static_cast<std::size_t>(before); i < history.size(); ++i) {
        if (centres.empty() || centres.back() != history[i].center) {
            centres.push_back(history[i].center);
        }
    }
    // Starting from 511, each step adds 96: 607, 703, 799, 895, 991. The sixth would be 1087 and
    // stops at the limit 1023, which is 0x03FF and so goes out as 0xFF, 0x03.
    std::vector<int> const expected{607, 703, 799, 895, 991, 1023};
    EXPECT_EQ(centres, expected) << "the target 1100 is clamped to 1023";
    EXPECT_EQ(board().lastCommand().bytes[2], 0xFF);
    EXPECT_EQ(board().lastCommand().bytes[3], 0x03);
    EXPECT_EQ(kb()->getVolume(), 700) << "the wheel's position from the H answers";
}

// A command goes out every second tick: its answer is read on the tick after the send.
TEST_F(Wheel, AVibrationFlipsItsSignEveryHalfPeriodAndEndsAtZero) {
    PowerUp();
    // Type 2 has scale 1, so a vibration of strength 1.0 arrives as the full 127.
    kb()->setTRQPowerType(2);
    struct {
        int count, period;
        std::vector<int> reflect;  // sent on ticks 2, 4, 6, ...
    } const cases[] = {
        // per tick: -127 -127 -127 127 127 127 -127 -127 -127 0
        {10, 3, {-127, 127, 127, -127, 0}},
        // a half-period of 0 counts as 1; per tick: -127 127 -127 0
        {4, 0, {127, 0}},
    };
    for (auto const& c : cases) {
        // Lines the test up with the send rhythm. Right after a send, the next tick only reads, so
        // the vibration is sampled on its ticks 2, 4, 6 and so on. One tick off, the first case
        // would sample ticks 1, 3, 5, 7, 9 and see -127, -127, 127, -127, -127.
        for (int i = 0, sent = board().commands(); i < 4 && board().commands() == sent; ++i) {
            Tick();  // until a tick sent a command: the next one only reads its answer
        }
        kb()->setVibrate(1.0f, c.count, c.period);
        int const before = board().commands();
        Tick(c.count);
        std::vector<stWheelCommand> const history = board().history();
        std::vector<int> sent;
        for (std::size_t i = static_cast<std::size_t>(before); i < history.size(); ++i) {
            sent.push_back(history[i].reflect);
        }
        EXPECT_EQ(sent, c.reflect) << "count " << c.count << " period " << c.period;
    }
}

TEST_F(Wheel, EveryBoardErrorCodeReachesTheErrorString) {
    for (char const* code : {"E02", "E03", "E04", "E05", "E07", "E08", "E10", "E11", "E12", "E13", "E14", "E20"}) {
        // An error stops the commands for good, so each code needs its own board and driver.
        Restart();
        PowerUp();
        board().raiseError(code);
        Tick(3);  // read on the tick after it arrived; the power drops with the next outputs
        EXPECT_STREQ(kb()->getErrorString(), code);
        EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_ERROR) << code;
        EXPECT_TRUE(kb()->getPCBError()) << code;
        EXPECT_FALSE(PowerRequested()) << code << ": the power drops with the error";
        int const sent = board().commands();
        Tick(3);
        EXPECT_EQ(board().commands(), sent) << code << ": nothing is sent after an error";
    }
}

TEST_F(Wheel, AnUnlistedErrorCodeIsRecordedButTheForceFeedbackRunsOn) {
    // The unlisted codes include one whose last character is not a digit. They set getPCBError()
    // but change neither the error string nor the status.
    for (char const* code : {"E15", "E09", "E99", "E1x"}) {
        Restart();
        PowerUp();
        board().raiseError(code);
        Tick(3);
        EXPECT_TRUE(kb()->getPCBError()) << code << ": recorded";
        EXPECT_STREQ(kb()->getErrorString(), "") << code << ": no error until a listed one";
        EXPECT_NE(kb()->getStatus(), clKickback::STATUS_ERROR) << code;
        EXPECT_TRUE(PowerRequested()) << code << ": the power stays on";
        int const sent = board().commands();
        Tick(3);
        EXPECT_GT(board().commands(), sent) << code << ": commands still go out";
    }
}

TEST_F(Wheel, AnErrorAfterAnUnlistedCodeShowsTheListedOneOrTheLinkError) {
    PowerUp();
    board().raiseError("E15");
    Tick(3);
    // The wheel is still running after E15, so a listed code that follows is taken as the first
    // real error and its own text is shown.
    board().raiseError("E11");
    Tick(3);
    EXPECT_STREQ(kb()->getErrorString(), "E11");
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_ERROR);

    Restart();
    PowerUp();
    board().raiseError("E15");
    Tick(3);
    // A power loss has no board code of its own. The string must then be the link error E20 and
    // not the E15 recorded earlier.
    board().putRaw({'C', '0', '6'});
    Tick(2);
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_ERROR);
    EXPECT_STREQ(kb()->getErrorString(), "E20") << "the stored code is not one the error screen can show";
}

TEST_F(Wheel, BoardOffWhileReadyAndPoweredIsTheLinkError) {
    PowerUp();
    // Sent without a command behind it. All commands up to here went to a board asked for power,
    // so the driver cannot take this C06 for a late answer from before the request.
    board().putRaw({'C', '0', '6'});
    Tick(2);
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_ERROR);
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

TEST_F(Wheel, ABoardThatNeverComesUpIsAnErrorOnTick3601) {
    board().setSilent(true);
    kb()->onPower();
    // The limit is inclusive: after 3600 calls of exec() the driver still waits, and the next call
    // raises the error.
    for (int tick = 1; tick <= 3600; ++tick) {
        kb()->exec();
    }
    EXPECT_FALSE(kb()->isErrorSet());
    kb()->exec();
    EXPECT_TRUE(kb()->isErrorSet());
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

TEST_F(Wheel, ABoardThatStopsAnsweringIsAnErrorWithinASecond) {
    PowerUp();
    board().setSilent(true);
    int ticks = 0;
    while (ticks < 200 && !kb()->isErrorSet()) {
        kb()->exec();
        ++ticks;
    }
    // An upper bound, since counting starts at the end of PowerUp() and not at the last command.
    // LateAnswersAreWaitedForUpToTheBound measures the exact distance from the command.
    EXPECT_LE(ticks, clKickback::ANSWER_WAIT_TICKS + 2);
    EXPECT_STREQ(kb()->getErrorString(), "E20");
    kb()->exec();
    EXPECT_FALSE(PowerRequested()) << "the power drops with the next outputs";
}

TEST_F(Wheel, LateAnswersAreWaitedForUpToTheBound) {
    PowerUp();
    m_line->setAnswerDelay(25);
    int const before = board().commands();
    Tick(40);
    EXPECT_FALSE(kb()->isErrorSet());
    EXPECT_GT(board().commands(), before) << "commands go on once each late answer is in";
    // A minute late: nothing comes within these ticks. The bound is counted in the driver's own
    // ticks from the command that went out last (an answer still on its way from the 25 ms
    // delay may come in first and let one more command go).
    m_line->setAnswerDelay(60000);
    int ticks = 0;
    int sinceCommand = 0;
    for (; ticks < 300 && !kb()->isErrorSet(); ++ticks) {
        bool const waited = kb()->isWaitingForAnswer();
        kb()->exec();
        // The count restarts at 0 on the tick that turns "not waiting" into "waiting", which is
        // the tick that sent a command. Any other tick adds one, so the tick that raises the error
        // reads ANSWER_WAIT_TICKS + 1.
        sinceCommand = !waited && kb()->isWaitingForAnswer() ? 0 : sinceCommand + 1;
        m_line->service(0);
    }
    EXPECT_TRUE(kb()->isErrorSet());
    EXPECT_EQ(sinceCommand, clKickback::ANSWER_WAIT_TICKS + 1) << "the tick after the bound raises the error";
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

TEST_F(Wheel, ABoardThatAnswersLateComesUpWithoutAnError) {
    // The board's answers come well after their commands; its power reports come at once.
    m_line->setAnswerDelay(300);
    kb()->setSpring(20);
    kb()->exec();
    ASSERT_TRUE(kb()->isWaitingForAnswer());
    m_line->service(0);  // the unpowered board takes the command; its "C06" is on its way
    kb()->onPower();
    for (int i = 0; i < 200 && kb()->getStatus() != clKickback::STATUS_READY; ++i) {
        Tick();
    }
    ASSERT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    // Until the late answers are in and the first command after the ready report was answered.
    for (int i = 0; i < 200 && !kb()->isErrorSet() && (board().commands() < 2 || kb()->isWaitingForAnswer()); ++i) {
        Tick();
    }
    ASSERT_GE(board().commands(), 2);
    EXPECT_FALSE(kb()->isErrorSet()) << kb()->getErrorString();
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    EXPECT_TRUE(board().powered());
}

TEST_F(Wheel, WaitOffPowerOfASwitchingOrOffWheelReturnsAtOnce) {
    EXPECT_TRUE(kb()->waitOffPower()) << "off";
    kb()->onPower();
    EXPECT_TRUE(kb()->waitOffPower()) << "switching";
}

// Line faults a pseudo-terminal does not produce.
class WheelLine : public ::testing::Test {
protected:
    void SetUp() override {
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        // The driver owns the port, but port and test share the line object. That is how a test
        // can queue answers or change the results of reads and writes after the driver was
        // created.
        clKickback::createWithPort(std::make_unique<clScriptedSerialPort>(m_line));
    }
    void TearDown() override {
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
    }
    static clKickback* kb() { return clKickback::getInstance(); }

    std::shared_ptr<stScriptedLine> m_line = std::make_shared<stScriptedLine>();
    long m_step = 0;
};

TEST_F(WheelLine, AnswersThatAreNotCodesSlideTheWindowAndChangeNothing) {
    kb()->onPower();
    // The driver looks at three bytes at a time. "xC0" is no code, so the x is dropped and "C0"
    // stays; the "1" queued next completes C01.
    m_line->queue("xC0");
    kb()->exec();
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_SWITCHING);
    m_line->queue("1");
    kb()->exec();
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_READY) << "xC0 then 1: C01 is found one byte on";
    m_line->queue("Exy");
    kb()->exec();
    kb()->exec();
    EXPECT_STREQ(kb()->getErrorString(), "") << "an E without two digits is no error";
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
}

TEST_F(WheelLine, AWriteThatTakesNothingIsRetriedThenAnError) {
    kb()->onPower();
    m_line->queue("C01");
    kb()->exec();
    ASSERT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    // A result of 0 means the line took no bytes, which is not yet a failure: the driver tries
    // again on each tick until the answer bound runs out. A result of -1 fails at once.
    m_line->sendResult = 0;
    int ticks = 0;
    while (ticks < 200 && !kb()->isErrorSet()) {
        kb()->exec();
        ++ticks;
    }
    EXPECT_LE(ticks, clKickback::ANSWER_WAIT_TICKS + 2);
    EXPECT_GE(m_line->writes, clKickback::ANSWER_WAIT_TICKS) << "each tick tries again";
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

TEST_F(WheelLine, AFailingLineIsAnErrorAtOnce) {
    kb()->onPower();
    m_line->queue("C01");
    kb()->exec();
    m_line->receiveResult = -1;
    kb()->exec();
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_ERROR);
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

// create() survives a path that cannot be opened, and the fault shows up when the first command is
// due. This test has no fixture, so it destroys the driver and clears the variable itself.
TEST(WheelPort, ADriverWhoseLineDoesNotOpenReportsTheErrorOnItsFirstCommand) {
    setenv("GAME_SERIAL_PORT1", "/nonexistent/wheel", 1);
    clKickback::create();
    clKickback* const kb = clKickback::getInstance();
    kb->onTrq(false);
    kb->exec();
    EXPECT_TRUE(kb->isErrorSet());
    EXPECT_STREQ(kb->getErrorString(), "E20");
    clKickback::destroy();
    unsetenv("GAME_SERIAL_PORT1");
}

}  // namespace

namespace {

// The error screen shows "E20" for every way the wheel link fails; the log says which one it was.
struct stErrorCause {
    // Also becomes the last part of the test's name through ErrorCauseName(), so it must be unique
    // and made of letters and digits, as GoogleTest demands.
    const char* name;
    // Brings a fresh driver into the error, starting from the state WheelLine::SetUp() leaves.
    void (*drive)(clKickback& kb, stScriptedLine& line);
    // The text expected right behind "[WHEEL] device error: "; it has to match the driver's
    // message word for word.
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup. Without it a parameter would be printed as
// raw bytes, pointers included.
void PrintTo(stErrorCause const& c, std::ostream* os) {
    *os << c.name;
}

// Queues the ready report and nothing else, so whatever the driver sends afterwards stays
// unanswered unless the caller queues more.
void DriveReady(clKickback& kb, stScriptedLine& line) {
    kb.onPower();
    line.queue("C01");
    kb.exec();
}

void BoardStopsAnswering(clKickback& kb, stScriptedLine& line) {
    DriveReady(kb, line);
    // The limit of 200 has to stay above the answer bound, or the loop would end before the error
    // is raised.
    for (int tick = 0; tick < 200 && !kb.isErrorSet(); ++tick) {
        kb.exec();
    }
}

void BoardNeverComesUp(clKickback& kb, stScriptedLine&) {
    kb.onPower();
    // With <= the loop makes one call more than READY_WAIT_TICKS, because the last allowed tick is
    // not an error yet.
    for (int tick = 0; tick <= clKickback::READY_WAIT_TICKS; ++tick) {
        kb.exec();
    }
}

void BoardReportsOffWhilePowered(clKickback& kb, stScriptedLine& line) {
    DriveReady(kb, line);
    line.queue("C06");
    kb.exec();
}

void LineFailsToRead(clKickback& kb, stScriptedLine& line) {
    DriveReady(kb, line);
    line.receiveResult = -1;
    kb.exec();
}

std::vector<stErrorCause> ErrorCauses() {
    return {{"StopsAnswering", &BoardStopsAnswering, "no answer to the last command within the answer bound"},
            {"NeverComesUp", &BoardNeverComesUp,
             "no ready report (C01) within the ticks allowed after the power request"},
            {"ReportsOffWhilePowered", &BoardReportsOffWhilePowered,
             "the board reported off (C06) while ready and powered"},
            {"LineFailsToRead", &LineFailsToRead, "the line could not be read"}};
}

// WheelLine already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class WheelErrorCause : public WheelLine, public ::testing::WithParamInterface<stErrorCause> {};

TEST_P(WheelErrorCause, TheLogNamesTheCauseOnceBehindTheLinkErrorCode) {
    stErrorCause const& c = GetParam();
    testing::internal::CaptureStdout();
    c.drive(*kb(), *m_line);
    // The error persists over these extra ticks, which would show a message repeated on every
    // tick.
    for (int tick = 0; tick < 5; ++tick) {
        kb()->exec();
    }
    // Ends the capture before the checks, so that their own failure messages reach the console.
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(kb()->getErrorString(), "E20");
    std::string const line = std::string("[WHEEL] device error: ") + c.logged;
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and the last match are at the same place only if there is a single one; the check
    // above has already ruled out that there is none.
    EXPECT_EQ(log.find("[WHEEL]"), log.rfind("[WHEEL]")) << "one line for the error, however long it lasts:\n" << log;
}

std::string ErrorCauseName(testing::TestParamInfo<stErrorCause> const& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Causes, WheelErrorCause, ::testing::ValuesIn(ErrorCauses()), &ErrorCauseName);

}  // namespace

namespace {

// A board that answers a frame late: the command sent while the wheel was off is answered "C06"
// only after the board has reported ready on the power request.
TEST_F(WheelLine, AnOffAnswerReadAfterTheReadyReportIsALateAnswerNotAPowerLoss) {
    kb()->setSpring(20);
    kb()->exec();
    ASSERT_TRUE(kb()->isWaitingForAnswer()) << "a command went out to the unpowered board";
    kb()->onPower();
    m_line->queue("C01");
    kb()->exec();
    ASSERT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    // One command from before the power request is still unanswered, so this C06 is taken as its
    // answer although the wheel is ready by now.
    m_line->queue("C06");
    kb()->exec();
    EXPECT_FALSE(kb()->isErrorSet());
    EXPECT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    EXPECT_TRUE(PowerRequested());
    // From here every command goes to a powered board: an off answer is the board losing power.
    m_line->queue("C06");
    kb()->exec();
    EXPECT_TRUE(kb()->isErrorSet());
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

TEST_F(WheelLine, AnOffAnswerLongAfterTheLastUnpoweredCommandIsAPowerLoss) {
    kb()->setSpring(20);
    kb()->exec();
    kb()->onPower();
    m_line->queue("C01");
    kb()->exec();
    ASSERT_EQ(kb()->getStatus(), clKickback::STATUS_READY);
    // The powered board answers every command on time for longer than any answer may take.
    for (int tick = 0; tick <= clKickback::ANSWER_WAIT_TICKS + 1; ++tick) {
        m_line->queue("H\x01\xff");
        kb()->exec();
    }
    ASSERT_FALSE(kb()->isErrorSet());
    m_line->queue("C06");
    kb()->exec();
    EXPECT_TRUE(kb()->isErrorSet());
    EXPECT_STREQ(kb()->getErrorString(), "E20");
}

}  // namespace
