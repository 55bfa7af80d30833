// The race engine's steering reaction handed by the race input to the force-feedback wheel,
// through the wheel driver to the emulated wheel board on a pseudo-terminal, one board tick at a
// time on the test's thread.
#include "game/clGameInput.h"

#include "Wraps/vxCSoundSE.h"
#include "Zevi/vxCSeq.h"
#include "system/clKickback.h"
#include "system/q7jvio/q7jvio.h"

#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int WHEEL_CENTRE = 511;

bool PowerRequested() {
    return (q7jvio[1].gout[0] & 0x80) != 0;
}

class GameInputWheel : public ::testing::Test {
protected:
    void SetUp() override {
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        ASSERT_TRUE(m_line.isOpen());
        setenv("GAME_SERIAL_PORT1", m_line.slavePath().c_str(), 1);
        m_line.setPowerSource(&PowerRequested);
        q7jvio[1].gout[0] = 0;
        clKickback::create();
        wheel()->setTRQPowerType(2);  // full torque: the board receives the forces unscaled
        wheel()->onPower();
        for (int i = 0; i < 20 && wheel()->getStatus() != clKickback::STATUS_READY; ++i) Tick();
        ASSERT_EQ(wheel()->getStatus(), clKickback::STATUS_READY);
        Tick(62);
        ASSERT_EQ(wheel()->getTrqRamp(), 1.0f);
        // The engine's reaction record, as a running race leaves it.
        vx::CSeq::pReactive = std::make_unique<vx::CReactive>();
        vx::CSeq::bIsInitialized = true;
    }
    void TearDown() override {
        vx::CSeq::bIsInitialized = false;
        vx::CSeq::pReactive.reset();
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
        unsetenv("GAME_SERIAL_PORT1");
    }

    static clKickback* wheel() { return clKickback::getInstance(); }
    clWheelBoard& board() { return m_line.board(); }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            wheel()->exec();
            m_line.service(wheel()->isWaitingForAnswer() ? 200 : 1);
        }
    }
    // One race frame with the engine's reaction, then board ticks until the wheel's centre, which
    // moves a bounded step per tick, has had time to arrive.
    stWheelCommand Frame(float centre, float spring, float viscosity, float reflect) {
        vx::CSeq::pReactive->fCenter = centre;
        vx::CSeq::pReactive->fSpring = spring;
        vx::CSeq::pReactive->fViscosity = viscosity;
        vx::CSeq::pReactive->fReflect = reflect;
        m_input.update();
        Tick(30);
        return board().lastCommand();
    }

    clWheelBoardPty m_line;
    clGameInput m_input;
    long m_step = 0;
};

// The command's centre relative to the wheel's centre, spring (byte 4), viscosity (byte 6) and
// reflect (byte 8, signed) as the board received them.
struct stForces {
    int centre, spring, viscosity, reflect;
};

stForces Received(stWheelCommand const& c) {
    return stForces{c.center - WHEEL_CENTRE, c.bytes.at(4), c.bytes.at(6), static_cast<int8_t>(c.bytes.at(8))};
}

void ExpectForces(stWheelCommand const& c, stForces want, char const* what) {
    stForces const got = Received(c);
    EXPECT_EQ(got.centre, want.centre) << what;
    EXPECT_EQ(got.spring, want.spring) << what;
    EXPECT_EQ(got.viscosity, want.viscosity) << what;
    EXPECT_EQ(got.reflect, want.reflect) << what;
}

TEST_F(GameInputWheel, TheReactionArrivesScaledAtTheBoard) {
    ExpectForces(Frame(0.5f, 0.4f, 0.2f, -0.3f), {255, 50, 25, -38}, "0.5, 0.4, 0.2, -0.3");
}

TEST_F(GameInputWheel, AReactionOfNothingLeavesTheWheelWithItsLastForces) {
    ExpectForces(Frame(0.5f, 0.4f, 0.2f, -0.3f), {255, 50, 25, -38}, "before");
    ExpectForces(Frame(0.0f, 0.0f, 0.0f, 0.0f), {255, 50, 25, -38}, "all zero");
    ExpectForces(Frame(0.001f, 0.0f, 0.0f, 0.0f), {255, 50, 25, -38}, "zero once truncated");
}

TEST_F(GameInputWheel, ValuesOutsideTheirRangesArriveClamped) {
    ExpectForces(Frame(2.0f, 2.0f, -1.0f, -3.0f), {511, 127, 0, -127}, "2, 2, -1, -3");
}

TEST_F(GameInputWheel, WithoutTheEnginesReactionNothingIsSent) {
    ExpectForces(Frame(0.5f, 0.4f, 0.2f, -0.3f), {255, 50, 25, -38}, "before");
    vx::CSeq::bIsInitialized = false;
    ExpectForces(Frame(-0.5f, 1.0f, 1.0f, 1.0f), {255, 50, 25, -38}, "no race running");
}

TEST_F(GameInputWheel, NegativeCentresAndNotANumberArriveAsTheyShould) {
    ExpectForces(Frame(-0.25f, 0.0f, 0.0f, 0.5f), {-127, 0, 0, 63}, "-0.25, 0, 0, 0.5");
    float const nan = std::nanf("");
    ExpectForces(Frame(nan, 0.5f, nan, nan), {0, 63, 0, 0}, "not a number reads as 0");
}

}  // namespace
