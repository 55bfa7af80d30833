// The wheel driver inside board support: its blocking waits, its re-creation while the board thread
// ticks, and the lamps on the I/O board's outputs. Both boards are emulated on pseudo-terminals
// and answer from threads of their own; the wheel board's power is the I/O board's output.

#include "system/clKickback.h"

#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include "clJvsBoardPty.h"
#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs `body` on a thread of its own; a body that does not finish in time is a deadlock, which
// would hang every later test, so the program ends there.
template <typename F>
void FinishesWithin(std::chrono::milliseconds limit, F body) {
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "deadlock: the body did not finish within %lld ms\n",
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
}

class WheelInBoardSupport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_jvs.isOpen());
        ASSERT_TRUE(m_wheel.isOpen());
        setenv("GAME_JVS_DEVICE", m_jvs.slavePath().c_str(), 1);
        setenv("GAME_SERIAL_PORT1", m_wheel.slavePath().c_str(), 1);
        clSystemQ7::setError(false);
        // The wheel board's power follows the I/O board's output as the I/O board takes it, not
        // when the wheel's line thread next runs.
        m_jvs.board().setOutputListener([this](int byte, std::uint8_t value) {
            if (byte == 0) {
                m_wheel.board().setPower((value & 0x80) != 0);
            }
        });
        m_jvs.start();
        m_wheel.start();
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 1000000;  // only the start-up settling; the waits step at 1/60 s below
        ASSERT_TRUE(clSystemQ7::init(true, false));
        clKickback::create();
        clKickback::sm_step_ns = m_step;
    }
    void TearDown() override {
        StopBoardThread();
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        clSystemQ7::setError(false);
        m_wheel.stop();
        m_jvs.stop();
        unsetenv("GAME_JVS_DEVICE");
        unsetenv("GAME_SERIAL_PORT1");
    }

    void StartBoardThread() {
        ASSERT_TRUE(clSignalService::create());
        m_holder = std::make_unique<clSignalSystemQ7>(true);
        clSystemQ7::execFirstStep();
        clSignalService::getInstance()->add(&clSignalSystemQ7::signalFunction, &m_holder->m_record,
                                            &m_holder->m_record.key);
    }
    void StopBoardThread() {
        clSignalService* const service = clSignalService::getInstance();
        if (service == nullptr) {
            return;
        }
        service->del(m_holder->m_record.key);
        clSignalService::destroyInstance();
        m_holder.reset();
        clSignalSystemQ7::sm_instance = nullptr;
    }
    // Waits until the emulated I/O board's outputs satisfy `check`, for up to `ms`.
    template <typename F>
    bool OutputsReach(F check, int ms = 2000) {
        auto const end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (check(m_jvs.board())) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    clJvsBoardPty m_jvs;
    clWheelBoardPty m_wheel;
    std::unique_ptr<clSignalSystemQ7> m_holder;
    long m_step = 0;
};

bool WheelPowered(clJvsBoard const& board) {
    return (board.generalOutput(0) & 0x80) != 0;
}

TEST_F(WheelInBoardSupport, BlockingWaitsStepTheBoardThemselves) {
    clKickback* const kb = clKickback::getInstance();
    ASSERT_TRUE(kb->waitOnPower());
    EXPECT_EQ(kb->getStatus(), clKickback::STATUS_READY);
    EXPECT_TRUE(m_wheel.board().powered()) << "the request went out on the I/O board's output";
    for (int i = 0; i < 120 && kb->getTrqRamp() < 1.0f; ++i) {  // the torque ramps up with the ticks
        clSystemQ7::exec();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_EQ(kb->getTrqRamp(), 1.0f);
    auto const start = Clock::now();
    ASSERT_TRUE(kb->waitOffPower());
    double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_NE(kb->getStatus(), clKickback::STATUS_READY);
    EXPECT_GT(seconds, 0.9) << "the ramp-down takes 61 steps of 1/60 s";
    EXPECT_TRUE(OutputsReach([](clJvsBoard const& b) { return !WheelPowered(b); }));
    EXPECT_TRUE(kb->chkSelf()) << "power on until ready, then off";
    EXPECT_STREQ(kb->getErrorString(), "");
}

// The wheel board's line thread may not run while the power is off (a loaded machine): the drop
// happened all the same, so the board reports it and the power coming back once it runs, and the
// self check that powered the wheel on again finds it ready.
TEST_F(WheelInBoardSupport, APowerDropWhileTheWheelsLineIsIdleIsStillReportedAndTheWheelComesUpAgain) {
    clKickback* const kb = clKickback::getInstance();
    ASSERT_TRUE(kb->waitOnPower());
    m_wheel.stop();
    ASSERT_TRUE(kb->waitOffPower());
    ASSERT_TRUE(OutputsReach([](clJvsBoard const& b) { return !WheelPowered(b); }));
    std::future<bool> checked = std::async(std::launch::async, [kb] { return kb->chkSelf(); });
    EXPECT_TRUE(OutputsReach(WheelPowered)) << "the self check switched the power on again";
    m_wheel.start();
    EXPECT_TRUE(checked.get()) << "power on until ready, then off";
    EXPECT_STREQ(kb->getErrorString(), "");
}

TEST_F(WheelInBoardSupport, DestroyingAReadyWheelWhileTheBoardThreadTicksCannotDeadlock) {
    StartBoardThread();
    clKickback* const kb = clKickback::getInstance();
    ASSERT_TRUE(kb->waitOnPower()) << "the waits share the tick with the board thread";
    ASSERT_TRUE(OutputsReach(WheelPowered));
    FinishesWithin(std::chrono::milliseconds(5000), [] {
        clSignalService::getInstance()->lock();
        clKickback::destroy();
        clKickback::create();
        clSignalService::getInstance()->unlock();
    });
    EXPECT_TRUE(OutputsReach([](clJvsBoard const& b) { return !WheelPowered(b); }))
        << "the wheel's power dropped with the old driver";
    // The boot sequence's re-creation, again and again, while the ticks run the driver.
    FinishesWithin(std::chrono::milliseconds(10000), [] {
        long const step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        for (int i = 0; i < 20; ++i) {
            clSignalService::getInstance()->lock();
            clKickback::destroy();
            clKickback::create();
            clSignalService::getInstance()->unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        clKickback::sm_step_ns = step;
    });
    EXPECT_TRUE(clKickback::getInstance()->waitOnPower());
    EXPECT_STREQ(clKickback::getInstance()->getErrorString(), "");
}

TEST_F(WheelInBoardSupport, LampRequestsReachTheIoBoardsOutputs) {
    StartBoardThread();
    clKickback* const kb = clKickback::getInstance();
    kb->setLampInt(clKickback::LAMP_RING_TOP, 20, false);
    kb->setLampFloat(0xE0 & ~clKickback::LAMP_RING_TOP, 0.5f, false);
    kb->setLamp(clKickback::LAMP_SHEET_KEY, false);
    kb->setLampRange(clKickback::LAMP_SHEET_KEY, 5);
    kb->setLamp(clKickback::LAMP_NITRO, false);
    EXPECT_TRUE(OutputsReach([](clJvsBoard const& b) {
        return b.analogOutput(1) == 0xFFFF && b.analogOutput(2) == 0x7705 && (b.generalOutput(0) & 0x7F) == 0x04 &&
               (b.generalOutput(1) & 0x1F) == 0x1D;
    })) << std::hex << m_jvs.board().analogOutput(1) << " " << m_jvs.board().analogOutput(2) << " "
        << int(m_jvs.board().generalOutput(0)) << " " << int(m_jvs.board().generalOutput(1));
    kb->clrLamp(0xFF);
    EXPECT_TRUE(OutputsReach([](clJvsBoard const& b) {
        return b.analogOutput(1) == 0xFFF0 && b.analogOutput(2) == 0 && (b.generalOutput(0) & 0x7F) == 0 &&
               (b.generalOutput(1) & 0x1F) == 0;
    }));
}

}  // namespace
