// Frames between sessions of two controllers, and between a server and plain sockets, on
// loopback.
#include "LanTestUtil.h"

#include <gtest/gtest.h>

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanServer.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <memory>
#include <sstream>

namespace {

using namespace nsLanTest;
namespace asio = boost::asio;
using asio::ip::tcp;

// Runs a server and a client controller in one process, talking over loopback. SetUp leaves both
// started with no session connected and the server's event list empty, so a test can wait for
// absolute counts such as the first CONNECT. A test then either calls Connect() for a pair of
// linked sessions or RawPeer() for a bare socket that can send bytes no session would write.
// Callbacks arrive on the controllers' I/O threads, so results are awaited through the handlers.
class LanPair : public ::testing::Test {
protected:
    void SetUp() override {
        // The cabinet's time-outs: a session that only sends for a while must not be timed out
        // under a slow sanitizer build.
        m_port = FreePort();
        // Handlers and listen address are in place before either controller starts, so the first
        // callback already has a receiver. A failed ASSERT in SetUp also keeps the test body from
        // running.
        ASSERT_TRUE(server.setHandler(&serverHandler));
        ASSERT_TRUE(client.setHandler(&clientHandler));
        ASSERT_TRUE(server.setListenAddress(LOOPBACK, m_port));
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.start());
        // The server listens once its I/O thread has opened the acceptor; the probe that finds
        // out is a connection of its own, forgotten before the test begins.
        ASSERT_TRUE(WaitUntil([&] { return listening(); }));
        // The successful probe closes as listening() returns, and the server reports that as a
        // DISCONNECT. Clearing before that event arrived would let it slip into the test's own
        // counts.
        ASSERT_TRUE(serverHandler.waitFor(stEvent::DISCONNECT, 1));
        serverHandler.clear();
    }

    // Connects client session 0 to the server; returns the server session it landed on.
    clLanSession* Connect(int clientSession = 0) {
        // Counts are cumulative, so the server side waits for one more CONNECT than it had before
        // the call.
        int const before = serverHandler.count(stEvent::CONNECT);
        clLanSession* const session = client[clientSession];
        // EXPECT is used because gtest's ASSERT macros need a function returning void, and this
        // one returns the session.
        EXPECT_TRUE(session->setConnectAddress(LOOPBACK, m_port));
        EXPECT_TRUE(session->connect());
        EXPECT_TRUE(clientHandler.waitFor(stEvent::CONNECT, 1));
        EXPECT_TRUE(serverHandler.waitFor(stEvent::CONNECT, before + 1));
        // The newest server event is taken to be this connection's CONNECT, so no other server
        // traffic may be under way during the call. The returned session belongs to the server.
        int const index = serverHandler.events().back().session;
        return server.getControler()[index];
    }

    // Tries a blocking connect. A refused attempt throws and gives false, so the caller can poll;
    // a successful one closes its socket on return.
    bool listening() {
        try {
            tcp::socket probe(m_service);
            probe.connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_port));
            return true;
        } catch (boost::system::system_error const&) {
            return false;
        }
    }

    // The caller owns the socket and must drop it before the fixture goes, since it refers to
    // m_service. Blocking calls are used throughout, so that io_context is not run.
    std::unique_ptr<tcp::socket> RawPeer() {
        auto socket = std::make_unique<tcp::socket>(m_service);
        socket->connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_port));
        return socket;
    }

    // Queues every frame, waiting while the queue is nearly full.
    static void WriteAll(clLanSession& session, std::vector<clLanBuffer> const& frames) {
        for (clLanBuffer const& frame : frames) {
            // A session's queue takes 63 frames and refuses the next, so waiting for fewer than 60
            // leaves room for the write below.
            ASSERT_TRUE(WaitUntil([&] { return session.getWriteCount() < 60; }));
            ASSERT_TRUE(session.write(frame));
        }
    }

    asio::io_context m_service;
    uint16_t m_port = 0;
    RecordingHandler serverHandler;
    RecordingHandler clientHandler;
    // Declared after the handlers: the controllers call them back until they are destroyed.
    clLanServer server{8};
    // Members are destroyed in reverse order: the client first, then the server, then the handlers
    // both of them call.
    clLanClient client{5};
};

// Everything but the sequence, sum, address, port and hop count (which the writer fills) equals
// the frame as sent.
void ExpectSameFrame(clLanBuffer const& sent, std::vector<uint8_t> const& got, char const* direction) {
    // A frame above MAX_SEND_SIZE is compared up to the cut; a shorter one is compared in full.
    size_t const length = std::min<size_t>(sent.getLength(), clLanBuffer::MAX_SEND_SIZE);
    ASSERT_EQ(length, got.size()) << direction;
    for (size_t i = 0; i < length; ++i) {
        // Bytes 2 to 13 hold sequence, sum, complement, address and port, and bytes 16 and 17 the
        // hop count. Bytes 14, 15 and everything from 18 on must match. The length in bytes 0 and
        // 1 is left out here because a cut frame carries a new one; it is checked after the loop.
        bool const writerField = (i >= 2 && i < 14) || i == 16 || i == 17;
        if (!writerField && sent.data()[i] != got[i] && i >= 2) {
            FAIL() << direction << ": frame of " << length << " differs at byte " << i;
        }
    }
    EXPECT_EQ(length, Get16(got, 0)) << direction;
}

TEST_F(LanPair, FramesOfEveryLegalSizeTravelBothWaysIntact) {
    clLanSession* const up = client[0];
    clLanSession* const down = Connect();
    std::vector<clLanBuffer> frames;
    // 20 and 1400 are the edges of what a reader accepts: lengths 19 and 1401 are dropped in the
    // bad-frame test. That makes 1381 frames each way. The fill value wraps at 256, so length 300
    // uses 44.
    for (int length = 20; length <= 1400; ++length) {
        frames.push_back(MakeFrame(static_cast<uint16_t>(length), static_cast<uint8_t>(length)));
    }
    WriteAll(*up, frames);
    WriteAll(*down, frames);
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, static_cast<int>(frames.size()), std::chrono::seconds(20)));
    ASSERT_TRUE(clientHandler.waitFor(stEvent::RECEIVE, static_cast<int>(frames.size()), std::chrono::seconds(20)));
    std::vector<std::vector<uint8_t>> const atServer = serverHandler.received();
    std::vector<std::vector<uint8_t>> const atClient = clientHandler.received();
    // Matching by index also checks the order: frame i must be the i-th one delivered on each
    // side.
    for (size_t i = 0; i < frames.size(); ++i) {
        ExpectSameFrame(frames[i], atServer[i], "client to server");
        ExpectSameFrame(frames[i], atClient[i], "server to client");
    }
    EXPECT_EQ(0u, up->getDroppedCount());
    EXPECT_EQ(0u, down->getDroppedCount());
}

TEST_F(LanPair, AFreshSessionSendsTheTwentyFourByteFrameWithItsChecksum) {
    clLanSession* const up = client[0];
    clLanSession* const down = Connect();
    clLanBuffer frame;
    // A default buffer counts as empty and write() refuses it, so the length has to be set first.
    frame.setLength(24);
    ASSERT_TRUE(up->write(frame));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 1));
    std::vector<uint8_t> const got = serverHandler.received().at(0);
    EXPECT_EQ(24, Get16(got, 0));
    EXPECT_EQ(1, Get16(got, 2));            // sequence
    EXPECT_EQ(0x0218, Get16(got, 4));       // sum
    // The complement is the sum with all 16 bits inverted: 0x0218 gives 0xFDE7. The mask is needed
    // because ~ works on a full int and would set the upper bits too.
    EXPECT_EQ(0xFFFF & ~0x0218, Get16(got, 6));
    EXPECT_EQ(1, Get16(got, 16));           // hop count
    // Bytes 8 to 13 hold the sender as the server sees it.
    clLanEndPoint const peer = down->getRemoteEndPoint();
    EXPECT_EQ(LOOPBACK, peer.getAddress());
    EXPECT_EQ(peer.getAddress(), static_cast<uint32_t>(Get16(got, 8) | (Get16(got, 10) << 16)));
    EXPECT_EQ(peer.getPort(), Get16(got, 12));
}

TEST_F(LanPair, AReceivedFrameWrittenBackGoesOutWithHopCountTwo) {
    serverHandler.onReceive = [](clLanSession& session, clLanBuffer& frame) {
        // The client's frame arrives with hop count 1, and writing the same buffer back raises it
        // to 2. The check limits the echo to frames on their first hop.
        if (frame.getHopCount() == 1) {
            session.write(frame);
        }
    };
    clLanSession* const up = client[0];
    Connect();
    ASSERT_TRUE(up->write(MakeFrame(200, 3)));
    ASSERT_TRUE(clientHandler.waitFor(stEvent::RECEIVE, 1));
    std::vector<uint8_t> const echo = clientHandler.received().at(0);
    EXPECT_EQ(2, Get16(echo, 16));
    EXPECT_EQ(200u, echo.size());
    EXPECT_EQ(0u, up->getDroppedCount());
}

TEST_F(LanPair, TheSequenceRunsOnAcrossARestartOfTheSession) {
    clLanSession* const up = client[0];
    Connect();
    ASSERT_TRUE(up->write(MakeFrame(30)));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 1));
    up->stop();
    // connect() is refused on a running session, so the test waits for the stop to finish before
    // it restarts.
    ASSERT_TRUE(WaitUntil([&] { return up->isStop(); }));
    ASSERT_TRUE(clientHandler.waitFor(stEvent::DISCONNECT, 1));
    // The address set by Connect() survives the stop and needs no second setter call.
    ASSERT_TRUE(up->connect());
    ASSERT_TRUE(clientHandler.waitFor(stEvent::CONNECT, 2));
    ASSERT_TRUE(up->write(MakeFrame(30)));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 2));
    // The first run sent sequence 1. A counter reset by the restart would show 1 again here.
    EXPECT_EQ(2, Get16(serverHandler.received().at(1), 2));
}

TEST_F(LanPair, FramesLongerThan1380BytesAreCutAndStillAccepted) {
    clLanSession* const up = client[0];
    clLanSession* const down = Connect();
    clLanBuffer const frame = MakeFrame(1400, 5);
    ASSERT_TRUE(up->write(frame));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 1));
    ExpectSameFrame(frame, serverHandler.received().at(0), "cut frame");
    // No drop means the length and checksum sent were those of the cut frame, not of the 1400-byte
    // original.
    EXPECT_EQ(0u, down->getDroppedCount());
}

TEST_F(LanPair, AFrameWithAZeroComplementIsSentAndDroppedByTheReader) {
    clLanSession* const up = client[0];
    clLanSession* const down = Connect();
    clLanBuffer wrong = MakeFrame(24);
    wrong.setComplement(0);
    ASSERT_TRUE(up->write(wrong));
    ASSERT_TRUE(up->write(MakeFrame(24, 1)));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 1));
    // A count of 1 shows that the spoiled frame did reach the reader. The good frame behind it
    // arrives on the same connection, so a bad checksum costs one frame and not the session.
    ASSERT_TRUE(WaitUntil([&] { return down->getDroppedCount() == 1; }));
    EXPECT_EQ(1u, serverHandler.received().size());
    EXPECT_TRUE(down->isRun());
}

TEST_F(LanPair, WritesAreRefusedForAnEmptyFrameAFullQueueOrABadEndpointText) {
    clLanSession* const idle = client[1];  // stopped: nothing leaves its queue
    EXPECT_FALSE(idle->write(clLanBuffer()));
    EXPECT_FALSE(idle->write("192.168.1", "50765", MakeFrame(30)));
    EXPECT_FALSE(idle->write("192.168.1.1", "99999999999", MakeFrame(30)));
    // All 63 places are still free, so the three refused writes above left nothing in the queue.
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(idle->write(MakeFrame(30))) << i;
    }
    EXPECT_FALSE(idle->write(MakeFrame(30)));
    EXPECT_EQ(63, idle->getWriteCount());
    // The next start empties the queue.
    ASSERT_TRUE(idle->setConnectAddress(LOOPBACK, m_port));
    ASSERT_TRUE(idle->connect());
    // The count is read straight after connect(), so the queue must already be empty when that
    // call returns.
    EXPECT_EQ(0, idle->getWriteCount());
}

TEST_F(LanPair, FramesQueuedWhileConnectingGoOutOnceTheConnectionStands) {
    clLanSession* const up = client[0];
    ASSERT_TRUE(up->setConnectAddress(LOOPBACK, m_port));
    // Connecting comes first because a start empties the queue: frames written before this line
    // would be lost, while those written after it wait for the connection.
    ASSERT_TRUE(up->connect());
    ASSERT_TRUE(up->write(MakeFrame(50, 1)));
    ASSERT_TRUE(up->write(MakeFrame(60, 2)));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 2));
    EXPECT_EQ(50u, serverHandler.received().at(0).size());
    EXPECT_EQ(60u, serverHandler.received().at(1).size());
}

// ---- a plain socket as the peer ----

TEST_F(LanPair, BadFramesFromAPeerAreDroppedCountedAndNeverDelivered) {
    std::unique_ptr<tcp::socket> peer = RawPeer();
    ASSERT_TRUE(serverHandler.waitFor(stEvent::CONNECT, 1));
    clLanSession* const session = server.getControler()[serverHandler.events().back().session];

    auto good = [](uint8_t fill) {
        // A plain socket has no session to fill in the checksum, so the frame has to be sealed
        // here.
        clLanBuffer const frame = MakeSealedFrame(40, fill);
        return std::vector<uint8_t>(frame.data(), frame.data() + 40);
    };
    std::vector<uint8_t> stream;
    std::vector<uint8_t> badSum = good(1);
    // Flipping a payload bit after sealing makes the sum wrong but leaves the length right, so the
    // reader can skip exactly 40 bytes.
    badSum[25] ^= 1;
    stream.insert(stream.end(), badSum.begin(), badSum.end());
    // Each illegal length is sent as two bare bytes with no body. The reader must drop just those
    // two and take the next two as a new length, or it would lose its place before the good frame.
    // Lengths are low byte first: 0x79, 0x05 is 0x0579, or 1401.
    stream.insert(stream.end(), {5, 0});                 // length 5
    stream.insert(stream.end(), {0x79, 0x05});           // 1401
    stream.insert(stream.end(), {19, 0});                // 19
    std::vector<uint8_t> const ok = good(2);
    stream.insert(stream.end(), ok.begin(), ok.end());
    asio::write(*peer, asio::buffer(stream));

    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 1));
    // One bad sum and three bad lengths make four drops.
    ASSERT_TRUE(WaitUntil([&] { return session->getDroppedCount() == 4; }));
    std::vector<std::vector<uint8_t>> const got = serverHandler.received();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(ok[20], got[0][20]);
    EXPECT_TRUE(session->isRun());
}

TEST(LanTimeouts, APeerThatSendsHalfAFrameAndStallsIsTimedOut) {
    RecordingHandler handler;
    clLanServer server(2);
    clLanBasicSessionControler::stTimeouts timeouts;
    timeouts.receive = std::chrono::milliseconds(300);
    ASSERT_TRUE(server.setTimeouts(timeouts));
    ASSERT_TRUE(server.setHandler(&handler));
    uint16_t const port = FreePort();
    ASSERT_TRUE(server.setListenAddress(LOOPBACK, port));
    ASSERT_TRUE(server.start());
    asio::io_context service;
    tcp::socket peer(service);
    // The port may not be open yet, so the connect is retried, closing the socket first because a
    // failed attempt leaves it open. The connection that succeeds is the peer itself, not a
    // separate probe.
    ASSERT_TRUE(WaitUntil([&] {
        boost::system::error_code error;
        peer.close(error);
        peer.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), error);
        return !error;
    }));
    ASSERT_TRUE(handler.waitFor(stEvent::CONNECT, 1));
    clLanBuffer half = MakeFrame(100);
    // The header announces 100 bytes and 50 are sent, so the server is left waiting for the rest.
    asio::write(peer, asio::buffer(half.data(), 50));
    auto const begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(handler.waitFor(stEvent::DISCONNECT, 1));
    auto const took = std::chrono::steady_clock::now() - begin;
    // The clock starts after the write, when the server's 300 ms may already be running, so the
    // lower bound allows 50 ms of slack.
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(0, handler.count(stEvent::RECEIVE));
    // The connection is closed from the server's side.
    char byte = 0;
    boost::system::error_code error;
    peer.read_some(asio::buffer(&byte, 1), error);
    // Either an end of file or a reset will do; both show the server closed its end.
    EXPECT_TRUE(error);
}

TEST_F(LanPair, APeerThatIsKilledIsNoticedAtOnce) {
    std::unique_ptr<tcp::socket> peer = RawPeer();
    ASSERT_TRUE(serverHandler.waitFor(stEvent::CONNECT, 1));
    // A reset, as when the peer's process dies with data unread.
    peer->set_option(asio::socket_base::linger(true, 0));
    peer->close();
    ASSERT_TRUE(serverHandler.waitFor(stEvent::DISCONNECT, 1, std::chrono::seconds(2)));
}

TEST(LanTimeouts, AConnectThatIsNeverAnsweredEndsWithDisconnectOnly) {
    // A listener whose one-place backlog is taken drops further connection requests unanswered.
    asio::io_context service;
    tcp::acceptor full(service, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    // The acceptor's constructor already listens with a large backlog; this second call shrinks
    // it. Nothing calls accept(), so the filler keeps its place while the vector lives.
    full.listen(0);
    uint16_t const port = full.local_endpoint().port();
    std::vector<std::unique_ptr<tcp::socket>> fillers;
    for (int i = 0; i < 1; ++i) {
        fillers.push_back(std::make_unique<tcp::socket>(service));
        fillers.back()->connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
    }

    RecordingHandler handler;
    clLanClient client(1);
    clLanBasicSessionControler::stTimeouts timeouts;
    timeouts.connect = std::chrono::milliseconds(300);
    ASSERT_TRUE(client.setTimeouts(timeouts));
    ASSERT_TRUE(client.setHandler(&handler));
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(client[0]->setConnectAddress(LOOPBACK, port));
    auto const begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(client[0]->connect());
    ASSERT_TRUE(handler.waitFor(stEvent::DISCONNECT, 1));
    // Time is taken before connect(), so the 300 ms limit lies wholly inside the measured span.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
    EXPECT_EQ(0, handler.count(stEvent::CONNECT));
    // The session must already be stopped once its DISCONNECT has been reported, which is also
    // what lets a disconnect callback reconnect.
    EXPECT_TRUE(client[0]->isStop());
}

TEST_F(LanPair, AConnectToAClosedPortEndsWithDisconnectOnly) {
    clLanSession* const up = client[2];
    // The server is holding m_port, so FreePort() gives another port, where nobody listens and the
    // connect is refused.
    ASSERT_TRUE(up->setConnectAddress(LOOPBACK, FreePort()));
    ASSERT_TRUE(up->connect());
    ASSERT_TRUE(clientHandler.waitFor(stEvent::DISCONNECT, 1));
    EXPECT_EQ(0, clientHandler.count(stEvent::CONNECT));
}

// ---- session states and setters ----

TEST_F(LanPair, SessionCallsAreRefusedInTheWrongStateOrKind) {
    clLanSession* const up = client[0];
    clLanSession* const down = Connect();
    EXPECT_FALSE(down->connect());
    EXPECT_FALSE(down->startUdp());
    EXPECT_FALSE(up->setConnectAddress("127.0.0.2", "1"));
    // A refused setter must leave the earlier address as it was.
    EXPECT_EQ(clLanEndPoint(LOOPBACK, m_port), up->getConnectAddress());
    EXPECT_FALSE(up->connect());
    EXPECT_FALSE(up->setHandler(nullptr));

    clLanSession* const spare = client[3];
    EXPECT_TRUE(spare->stop());  // stopped: nothing happens
    EXPECT_FALSE(spare->setConnectAddress("127.0.0.1.5", "80"));
    // 5000000000 does not fit in 32 bits and is refused. 70000, further down, does fit and is cut
    // to 16 bits, giving port 4464.
    EXPECT_FALSE(spare->setConnectAddress("127.0.0.1", "5000000000"));
    EXPECT_TRUE(spare->setConnectAddress("::1", "80"));
    // The setter takes the IPv6 text, and the error comes when the address is read back as an
    // endpoint.
    EXPECT_THROW(spare->getConnectAddress(), std::exception);
    EXPECT_TRUE(spare->setConnectAddress("10.0.0.9", "70000"));
    EXPECT_EQ(clLanEndPoint(0x0A000009u, 70000 - 65536), spare->getConnectAddress());
    EXPECT_EQ(0, clientHandler.count(stEvent::DISCONNECT));
}

TEST_F(LanPair, StopTwiceGivesOneDisconnect) {
    clLanSession* const up = client[0];
    Connect();
    EXPECT_TRUE(up->stop());
    EXPECT_TRUE(up->stop());
    ASSERT_TRUE(clientHandler.waitFor(stEvent::DISCONNECT, 1));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::DISCONNECT, 1));
    // The pause gives a wrong second DISCONNECT time to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, clientHandler.count(stEvent::DISCONNECT));
    EXPECT_TRUE(up->isStop());
}

TEST_F(LanPair, ACompletionOfAnEarlierRunNeverStopsTheNextRun) {
    // Restarted from its own disconnect callback: the aborted read of the run that just ended is
    // still queued behind it on the I/O thread, and completes during the new connect.
    std::atomic<int> restarts{0};
    clientHandler.onDisconnect = [&](clLanSession& session) {
        // The limit matches the 20 rounds below, so a later disconnect, such as one at teardown,
        // starts no new connect.
        if (restarts.load() < 20) {
            ++restarts;
            EXPECT_TRUE(session.connect());
        }
    };
    clLanSession* const up = client[0];
    Connect();
    for (int round = 1; round <= 20; ++round) {
        up->stop();
        // Connect() accounts for the first CONNECT, so round 1 waits for the second and round 20
        // for the twenty-first.
        ASSERT_TRUE(clientHandler.waitFor(stEvent::CONNECT, round + 1)) << round;
        ASSERT_TRUE(WaitUntil([&] { return up->isRun(); })) << round;
        ASSERT_TRUE(up->write(MakeFrame(40, static_cast<uint8_t>(round))));
        ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, round)) << round;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(up->isRun());
    // One disconnect for each stop() call. A higher count would mean a leftover completion had
    // ended a newer run.
    EXPECT_EQ(20, clientHandler.count(stEvent::DISCONNECT));
    // The callback refers to the local counter, while the fixture's controllers live on after this
    // function, so it is removed before the counter goes out of scope.
    clientHandler.onDisconnect = nullptr;
}

TEST_F(LanPair, SessionDumpsNameTheirKindIndexAndAddress) {
    clLanSession* const down = Connect();
    std::ostringstream clientDump;
    clientDump << *client[0];
    // A client session prints its connect address with a space before the port; a server session
    // prints the remote peer with a colon. Both end in a space, while the controller names below
    // do not.
    EXPECT_EQ("[lan] client session 0 127.0.0.1 " + std::to_string(m_port) + " ", clientDump.str());
    std::ostringstream serverDump;
    serverDump << *down;
    clLanEndPoint const peer = down->getRemoteEndPoint();
    EXPECT_EQ("[lan] server session " + std::to_string(down->getIndex()) + " 127.0.0.1:" +
                  std::to_string(peer.getPort()) + " ",
              serverDump.str());
    std::ostringstream controlerDump;
    controlerDump << server.getControler() << ' ' << client.getControler();
    EXPECT_EQ("[lan] server [lan] client", controlerDump.str());
}

}  // namespace
