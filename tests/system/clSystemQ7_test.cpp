// Board support over the JVS library, against the emulated board on a pseudo-terminal.

#include "system/clSystemQ7.h"

#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/q7jvio/JvsTestLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <poll.h>

namespace {

class BoardSupport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_line.isOpen());
        setenv("GAME_JVS_DEVICE", m_line.slavePath().c_str(), 1);
        clSystemQ7::setError(false);
    }
    void TearDown() override {
        m_line.stop();
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        clSystemQ7::setError(false);
        unsetenv("GAME_JVS_DEVICE");
    }

    // Start-up with the board answering from its own thread, then the board answers tick by tick.
    bool Start() {
        m_line.start();
        bool const started = clSystemQ7::init(true, false);
        m_line.stop();
        Deliver();
        return started;
    }
    void Deliver() {
        if (m_line.service(200) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
    }
    void Tick() {
        q7jvio_info.txed_ix = 0;
        clSystemQ7::execSystemQ7();
        if (q7jvio_info.txed_ix != 0) {
            Deliver();
        }
    }

    clJvsBoardPty m_line;
};

TEST_F(BoardSupport, StartUpEnumeratesTheBoardAndKeepsItsReports) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(clSystemQ7::sm_init_flag);
    EXPECT_TRUE(clSystemQ7::sm_jamma_flag);
    EXPECT_FALSE(clSystemQ7::isError());
    EXPECT_EQ(m_line.board().address(), 1);
    EXPECT_EQ(m_line.board().masterId(), "orvex ltd.;Q7;Ver0.50;JPN");
    EXPECT_EQ(m_line.board().plParameter(), 254);
    EXPECT_EQ(q7jvio_data[1].use_coin, 2);
    EXPECT_EQ(q7jvio_data[1].use_gsw, 16);
    EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_MONITOR_NODE), "I/O Board 1:  Link OK");
    EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_NODE_ID), "orvex ltd.;JVIO-07;Ver1.00;JVS I/O board emulator");
    EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_MONITOR_NODE_FUNCTION), " 2P-24Sw,2Coin,8Adin,32Gout,4Adout,0Spi");
    EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_MASTER).rfind("Master\n", 0), 0u);
    EXPECT_TRUE(clSystemQ7::init(false, false)) << "already initialised: nothing changes";
    EXPECT_TRUE(clSystemQ7::sm_jamma_flag);
    clSystemQ7::final();
    EXPECT_FALSE(clSystemQ7::sm_init_flag);
    EXPECT_LT(q7jvio_info.fd, 0);
}

TEST_F(BoardSupport, TicksBringTheBoardsInputsAndScanTheTenKeyRows) {
    ASSERT_TRUE(Start());
    m_line.board().setSwitch(1, 0, 0x0080, true);
    m_line.board().setTenKey(1, 0x4000, true);  // "5"
    m_line.board().setTenKey(2, 0x1000, true);  // "#"
    Tick();
    EXPECT_EQ(q7jvio[1].gout[1] & 0xE0, 0x40) << "row 1 after the first tick";
    for (int tick = 0; tick < 8; ++tick) {
        Tick();
    }
    EXPECT_EQ(q7jvio[1].sw[0][0], 0x0080);
    // Each row's word carries that row's own keys, whichever request it came with.
    EXPECT_EQ(clSystemQ7::getTenKeySW(0), 0x0800);
    EXPECT_EQ(clSystemQ7::getTenKeySW(1), 0x0400 | 0x4000);
    EXPECT_EQ(clSystemQ7::getTenKeySW(2), 0x0200 | 0x1000);
    EXPECT_EQ(clSystemQ7::getTenKeySW(3), 0);
    EXPECT_EQ(clSystemQ7::getTenKeySW(-1), 0);
}

TEST_F(BoardSupport, ABoardThatNeverAnswersFailsStartUp) {
    m_line.board().setSilent(true);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(clSystemQ7::isError());
    EXPECT_FALSE(clSystemQ7::sm_jamma_flag);
    EXPECT_FALSE(clSystemQ7::sm_init_flag);
    EXPECT_LT(q7jvio_info.fd, 0) << "the line is closed again";
    q7jvio_info.txed_ix = 0;
    EXPECT_TRUE(clSystemQ7::execSystemQ7());
    EXPECT_EQ(q7jvio_info.txed_ix, 0) << "no tick runs";
}

// A board that is slow at power-on is still found: answers that come after the next board period,
// or first answers that are lost and send the connection through its long reset.
TEST_F(BoardSupport, StartUpFindsABoardWhoseFirstAnswersComeLateOrAreLost) {
    struct stCase {
        char const* name;
        int delayMs;
        int lost;
        int addressFailures;
    };
    stCase const cases[] = {
        {"every answer 30 ms late", 30, 0, 0},
        {"the first three answers lost", 0, 3, 3},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        m_line.setAnswerDelay(c.delayMs);
        m_line.board().dropAnswers(c.lost);
        ASSERT_TRUE(Start());
        EXPECT_FALSE(clSystemQ7::isError());
        EXPECT_EQ(q7jvio_info.address_ng, c.addressFailures);
        EXPECT_EQ(m_line.board().masterId(), "orvex ltd.;Q7;Ver0.50;JPN");
        EXPECT_EQ(clSystemQ7::getPCBReport(clSystemQ7::REPORT_NODE_ID),
                  "orvex ltd.;JVIO-07;Ver1.00;JVS I/O board emulator");
        clSystemQ7::final();
    }
}

TEST_F(BoardSupport, AMissingLineFailsStartUpAtOnce) {
    setenv("GAME_JVS_DEVICE", "/nonexistent/jvs-line", 1);
    EXPECT_FALSE(clSystemQ7::init(true, false));
    EXPECT_TRUE(clSystemQ7::isError());
}

TEST_F(BoardSupport, WithoutTheBoardInUseNothingIsOpened) {
    EXPECT_TRUE(clSystemQ7::init(false, false));
    EXPECT_FALSE(clSystemQ7::isError());
    EXPECT_FALSE(clSystemQ7::sm_init_flag);
    EXPECT_LT(q7jvio_info.fd, 0);
    EXPECT_TRUE(clSystemQ7::execSystemQ7());
    EXPECT_EQ(clSystemQ7::getTenKeySW(0), 0);
}

// The library's reconnection runs while the board is away; board support gives the link up after
// 600 requests it could not send.
TEST_F(BoardSupport, ALinkThatStaysLostBecomesTheBoardError) {
    ASSERT_TRUE(Start());
    m_line.board().setSilent(true);
    int ticks = 0;
    while (!clSystemQ7::isError() && ticks < 3000) {
        Tick();
        ++ticks;
    }
    EXPECT_TRUE(clSystemQ7::isError());
    EXPECT_EQ(ticks, 600 + 601) << "600 failed answers start the reconnection, 601 refused sends end the link";
    EXPECT_FALSE(clSystemQ7::exec()) << "the wheel driver's tick does nothing now";
    EXPECT_TRUE(clSystemQ7::sm_jamma_flag);
}

// A board that falls silent and later answers again is linked again by the ticks alone, whether
// the reconnection found it at once or only after the link had become the board error; the log
// says when the link was lost and when it came back.
TEST_F(BoardSupport, ABoardThatAnswersAgainAfterALostLinkIsLinkedAgainAndItsInputsAreRead) {
    struct stCase {
        char const* name;
        int silentTicks;  // ticks of silence after those that start the reconnection
        bool boardError;
        char const* lostLine;
    };
    stCase const cases[] = {
        {"back during the reconnection", 100, false, "[JVS] link lost: the I/O board did not answer 600 requests"},
        {"back after the board error", 900, true, "[JVS] link lost: 601 requests could not be sent"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start());
        Tick();  // the start-up's link reaches the block
        std::uint32_t const links = clSystemQ7::getLinkCount();
        testing::internal::CaptureStdout();
        m_line.board().setSilent(true);
        for (int tick = 0; tick < 600 + c.silentTicks; ++tick) {
            Tick();
        }
        EXPECT_EQ(clSystemQ7::isError(), c.boardError);
        m_line.board().setSwitch(1, 0, 0x2000, true);
        m_line.board().setSilent(false);
        int ticks = 0;
        while ((clSystemQ7::isError() || q7jvio[1].sw[0][0] != 0x2000) && ticks < 3000) {
            Tick();
            ++ticks;
        }
        std::fflush(stdout);
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(clSystemQ7::isError());
        EXPECT_EQ(q7jvio[1].sw[0][0], 0x2000) << "the board's switch is read again";
        EXPECT_TRUE(clSystemQ7::exec()) << "the wheel driver's tick runs again";
        EXPECT_EQ(clSystemQ7::getLinkCount(), links + 1) << "one new link";
        EXPECT_EQ(m_line.board().address(), 1);
        EXPECT_NE(log.find("[JVS] no good answer from the I/O board for 60 ticks"), std::string::npos) << log;
        EXPECT_NE(log.find(c.lostLine), std::string::npos) << log;
        EXPECT_NE(log.find("[JVS] link back: the I/O board is reconnected"), std::string::npos) << log;
        EXPECT_EQ(log.find("[JVS] link back: the I/O board answers again, its error is cleared") != std::string::npos,
                  c.boardError)
            << log;
        m_line.board().setSwitch(1, 0, 0x2000, false);
        clSystemQ7::final();
    }
}

TEST_F(BoardSupport, ReinitialisationOnRequestKeepsWhatTheGameReads) {
    ASSERT_TRUE(Start());
    m_line.board().setSwitch(1, 0, 0x2000, true);
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
    }
    ASSERT_EQ(q7jvio[1].sw[0][0], 0x2000);
    ASSERT_TRUE(clSignalService::create());
    clSignalSystemQ7 holder(true);
    holder.m_record.flag = true;
    m_line.start();
    clSignalSystemQ7::signalFunction(&holder.m_record);
    m_line.stop();
    EXPECT_FALSE(holder.m_record.flag);
    EXPECT_TRUE(clSystemQ7::sm_init_flag);
    EXPECT_EQ(q7jvio[1].sw[0][0], 0x2000) << "kept across the re-initialisation";
    // Whether the first tick reads a good answer or one of the start-up's late ones, the switch
    // stays; from the next good answer on the board's word is read again.
    Deliver();
    clSignalSystemQ7::signalFunction(&holder.m_record);
    EXPECT_EQ(q7jvio[1].sw[0][0], 0x2000);
    m_line.board().setSwitch(1, 0, 0x2000, false);
    for (int tick = 0; tick < 4; ++tick) {
        Deliver();
        clSignalSystemQ7::signalFunction(&holder.m_record);
    }
    EXPECT_EQ(q7jvio[1].sw[0][0], 0);
    clSignalSystemQ7::sm_instance = nullptr;
    clSignalService::destroyInstance();
}

}  // namespace
