// The server's pool of accepted sessions, the client's writes, and starting, stopping, failing
// and destroying controllers, on loopback.
#include "LanTestUtil.h"

#include <gtest/gtest.h>

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanServer.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using namespace nsLanTest;
namespace asio = boost::asio;
using asio::ip::tcp;

bool TryConnect(tcp::socket& socket, uint16_t port) {
    boost::system::error_code error;
    socket.close(error);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), error);
    return !error;
}

// Connects and sends a whole frame made from the seed; true when the frame went out.
bool ConnectAndSend(tcp::socket& socket, uint16_t port, uint8_t seed) {
    if (!TryConnect(socket, port)) {
        return false;
    }
    clLanBuffer const frame = MakeSealedFrame(64, seed);
    boost::system::error_code error;
    asio::write(socket, asio::buffer(frame.data(), frame.getLength()), error);
    return !error;
}

// True when a frame with the payload of ConnectAndSend's frame for the seed has arrived (the
// session fills in header fields of its own on the way in).
bool Received(RecordingHandler const& handler, uint8_t seed) {
    clLanBuffer const sent = MakeSealedFrame(64, seed);
    std::vector<uint8_t> const payload(sent.payload(), sent.data() + sent.getLength());
    for (std::vector<uint8_t> const& frame : handler.received()) {
        if (frame.size() == sent.getLength() &&
            std::equal(payload.begin(), payload.end(), frame.begin() + clLanBuffer::HEADER_SIZE)) {
            return true;
        }
    }
    return false;
}

// A connection can complete in the listen backlog and still be dropped: when the sessions fill up
// with peers accepted before it, the port closes (nothing listens while every session is busy) and
// takes the backlog with it. A peer whose frame does not arrive connects and sends again.
bool SendUntilReceived(tcp::socket& socket, uint16_t port, RecordingHandler const& handler, uint8_t seed) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (WaitUntil([&] { return ConnectAndSend(socket, port, seed); }) &&
            WaitUntil([&] { return Received(handler, seed); }, std::chrono::seconds(2))) {
            return true;
        }
    }
    return false;
}

// Starts the server on a free loopback port and waits until it listens (the probe connection
// that finds out is accepted and closed again before this returns).
uint16_t StartListening(clLanServer& server, RecordingHandler& handler) {
    uint16_t const port = FreePort();
    EXPECT_TRUE(server.setHandler(&handler));
    EXPECT_TRUE(server.setListenAddress(LOOPBACK, port));
    EXPECT_TRUE(server.start());
    asio::io_context service;
    tcp::socket probe(service);
    EXPECT_TRUE(WaitUntil([&] { return TryConnect(probe, port); }));
    probe.close();
    EXPECT_TRUE(handler.waitFor(stEvent::DISCONNECT, 1));
    handler.clear();
    return port;
}

TEST(clLanServer, RefusesConnectionsWhileAllSessionsAreBusyAndListensAgainWhenOneCloses) {
    RecordingHandler handler;
    clLanServer server(8);
    uint16_t const port = StartListening(server, handler);
    asio::io_context service;
    std::vector<std::unique_ptr<tcp::socket>> peers;
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<tcp::socket>(service));
        ASSERT_TRUE(TryConnect(*peers.back(), port)) << i;
        ASSERT_TRUE(handler.waitFor(stEvent::CONNECT, i + 1));
    }
    // Every session is busy: nothing listens on the port (it closes right after the last session
    // is told of its peer).
    tcp::socket ninth(service);
    EXPECT_TRUE(WaitUntil([&] { return !TryConnect(ninth, port); }));

    // The peer of the fourth connection leaves; its session comes back and takes the next one.
    int const freed = handler.events().at(3).session;
    peers[3]->close();
    ASSERT_TRUE(handler.waitFor(stEvent::DISCONNECT, 1));
    EXPECT_EQ(freed, handler.events().back().session);
    ASSERT_TRUE(WaitUntil([&] { return TryConnect(ninth, port); }));
    ASSERT_TRUE(handler.waitFor(stEvent::CONNECT, 9));
    EXPECT_EQ(freed, handler.events().back().session);
    EXPECT_TRUE(server.isRun());
}

TEST(clLanServer, APeerThatResetsAtOnceCostsNoSessionAndEndsNothing) {
    RecordingHandler handler;
    clLanServer server(2);
    uint16_t const port = StartListening(server, handler);
    asio::io_context service;
    for (int i = 0; i < 20; ++i) {
        tcp::socket peer(service);
        // The port is closed while both sessions hold peers whose reset the server has not seen yet.
        ASSERT_TRUE(WaitUntil([&] { return TryConnect(peer, port); })) << i;
        peer.set_option(asio::socket_base::linger(true, 0));
        peer.close();
    }
    // Both sessions still serve: two new peers each get a frame through, and once the reset peers
    // are gone exactly these two are connected.
    tcp::socket first(service);
    tcp::socket second(service);
    ASSERT_TRUE(SendUntilReceived(first, port, handler, 1));
    ASSERT_TRUE(SendUntilReceived(second, port, handler, 2));
    ASSERT_TRUE(WaitUntil([&] {
        return handler.count(stEvent::CONNECT) - handler.count(stEvent::DISCONNECT) == 2;
    }));
    EXPECT_TRUE(server.isRun());
}

TEST(clLanBasicSessionControler, SettersAreRefusedUnlessStoppedAndANewHandlerTakesEffectAtTheNextStart) {
    RecordingHandler first;
    RecordingHandler second;
    clLanServer server(1);
    uint16_t const port = StartListening(server, first);
    EXPECT_FALSE(server.setHandler(&second));
    EXPECT_FALSE(server.setListenAddress(LOOPBACK, 1));
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.setTimeouts(clLanBasicSessionControler::stTimeouts()));

    clLanBasicSessionControler& controler = server.getControler();
    EXPECT_TRUE(controler.stop());
    EXPECT_FALSE(controler.stop());
    ASSERT_TRUE(WaitUntil([&] { return controler.isStop(); }));
    EXPECT_FALSE(controler.isRun());

    ASSERT_TRUE(server.setHandler(&second));
    ASSERT_TRUE(server.start());
    asio::io_context service;
    tcp::socket peer(service);
    ASSERT_TRUE(WaitUntil([&] { return TryConnect(peer, port); }));
    ASSERT_TRUE(second.waitFor(stEvent::CONNECT, 1));
    EXPECT_EQ(0, first.count(stEvent::CONNECT));
}

TEST(clLanBasicSessionControler, ConvertsTheListenAddressText) {
    struct Case {
        char const* address;
        char const* port;
        bool result;
        clLanEndPoint stored;
    } const cases[] = {
        {"192.168.0.1", "50765", true, {0xC0A80001u, 50765}},
        {"192.168.0", "50765", false, {0, 50765}},
        {"192.168.0.1", "none", true, {0xC0A80001u, 0}},
        {"192.168.0.1", "116301", true, {0xC0A80001u, 116301 - 65536}},
    };
    for (Case const& c : cases) {
        clLanServer server(1);
        EXPECT_EQ(c.result, server.setListenAddress(c.address, c.port)) << c.address << " " << c.port;
        EXPECT_EQ(c.stored, server.getControler().getListenAddress()) << c.address << " " << c.port;
    }
    clLanServer server(1);
    ASSERT_TRUE(server.setListenAddress(0x01020304u, 9));
    EXPECT_FALSE(server.setListenAddress("10.0.0.1", "9999999999"));
    EXPECT_EQ(clLanEndPoint(0x01020304u, 9), server.getControler().getListenAddress());
}

TEST(clLanBasicSessionControler, AControlerThatCannotListenFailsSaysWhyAndStaysDown) {
    asio::io_context service;
    tcp::acceptor taken(service, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    uint16_t const port = taken.local_endpoint().port();

    clLanServer server(1);
    ASSERT_TRUE(server.setListenAddress(LOOPBACK, port));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(server.start());
    clLanBasicSessionControler& controler = server.getControler();
    ASSERT_TRUE(WaitUntil([&] { return controler.getState() == clLanBasicSessionControler::STATE_FAILED; }));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("[lan] server")) << log;
    EXPECT_NE(std::string::npos, log.find("in use")) << log;
    EXPECT_FALSE(server.isRun());
    EXPECT_FALSE(server.isStop());
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(controler.stop());
    EXPECT_FALSE(server.setListenAddress(LOOPBACK, port + 1));
}

TEST(clLanBasicSessionControler, DestroyingARunningControlerStopsItsSessionsFirst) {
    RecordingHandler serverHandler;
    RecordingHandler clientHandler;
    auto server = std::make_unique<clLanServer>(2);
    uint16_t const port = StartListening(*server, serverHandler);
    auto client = std::make_unique<clLanClient>(2);
    ASSERT_TRUE(client->setHandler(&clientHandler));
    ASSERT_TRUE(client->start());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE((*client)[i]->setConnectAddress(LOOPBACK, port));
        ASSERT_TRUE((*client)[i]->connect());
    }
    ASSERT_TRUE(clientHandler.waitFor(stEvent::CONNECT, 2));
    client.reset();
    EXPECT_EQ(2, clientHandler.count(stEvent::DISCONNECT));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::DISCONNECT, 2));

    auto const begin = std::chrono::steady_clock::now();
    clLanClient never(5);
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

TEST(clLanBasicSessionControler, DestructionEndsTheIoRunWhenTheSessionsDoNotStopInTime) {
    class SlowToLetGo : public RecordingHandler {
    public:
        void disconnect(clLanSession& session, int reason) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            RecordingHandler::disconnect(session, reason);
        }
    };
    RecordingHandler serverHandler;
    clLanServer server(3);
    uint16_t const port = StartListening(server, serverHandler);
    auto client = std::make_unique<clLanClient>(3);
    clLanBasicSessionControler::stTimeouts timeouts;
    timeouts.destroy = std::chrono::milliseconds(100);
    ASSERT_TRUE(client->setTimeouts(timeouts));
    // Each of its three disconnects takes 400 ms.
    SlowToLetGo slowClient;
    ASSERT_TRUE(client->setHandler(&slowClient));
    ASSERT_TRUE(client->start());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE((*client)[i]->setConnectAddress(LOOPBACK, port));
        ASSERT_TRUE((*client)[i]->connect());
    }
    ASSERT_TRUE(slowClient.waitFor(stEvent::CONNECT, 3));
    testing::internal::CaptureStderr();
    auto const begin = std::chrono::steady_clock::now();
    client.reset();
    auto const took = std::chrono::steady_clock::now() - begin;
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("[lan] client: the sessions did not stop within 100 ms")) << log;
    // The disconnect under way when the limit passed finishes; the others are not waited for.
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    EXPECT_LT(slowClient.count(stEvent::DISCONNECT), 3);
}

TEST(clLanClient, WritesToEveryRunningTcpSessionOnly) {
    RecordingHandler serverHandler;
    RecordingHandler clientHandler;
    clLanServer server(4);
    uint16_t const port = StartListening(server, serverHandler);
    clLanClient client(5);
    ASSERT_TRUE(client.setHandler(&clientHandler));
    ASSERT_TRUE(client.start());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(client[i]->setConnectAddress(LOOPBACK, port));
        ASSERT_TRUE(client[i]->connect());
    }
    ASSERT_TRUE(client[4]->setListenAddress(LOOPBACK, 0));
    ASSERT_TRUE(client[4]->setConnectAddress(LOOPBACK, FreePort()));
    ASSERT_TRUE(client[4]->startUdp());
    ASSERT_TRUE(clientHandler.waitFor(stEvent::CONNECT, 2));
    ASSERT_TRUE(WaitUntil([&] { return client[4]->isRun(); }));

    client.write(clLanBuffer());  // length 0: nothing anywhere
    client.write(MakeFrame(64));
    ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(2, serverHandler.count(stEvent::RECEIVE));
    EXPECT_EQ(0, client[2]->getWriteCount());
    EXPECT_EQ(0, client[4]->getWriteCount());
    for (std::vector<uint8_t> const& bytes : serverHandler.received()) {
        EXPECT_EQ(64u, bytes.size());
    }
}

TEST(clLanBasicSessionControler, StartsStopsAndRestartsAHundredTimesInARow) {
    RecordingHandler serverHandler;
    RecordingHandler clientHandler;
    clLanServer server(8);
    uint16_t const port = StartListening(server, serverHandler);
    server.stop();
    ASSERT_TRUE(WaitUntil([&] { return server.isStop(); }));
    clLanClient client(5);
    ASSERT_TRUE(client.setHandler(&clientHandler));
    for (int round = 1; round <= 100; ++round) {
        ASSERT_TRUE(server.start()) << round;
        ASSERT_TRUE(client.start()) << round;
        ASSERT_TRUE(client[0]->setConnectAddress(LOOPBACK, port));
        // The server's thread may not listen yet: try again until the connection stands.
        ASSERT_TRUE(WaitUntil([&] {
            if (clientHandler.count(stEvent::CONNECT) >= round) {
                return true;
            }
            if (client[0]->isStop()) {
                client[0]->connect();
            }
            return false;
        })) << round;
        ASSERT_TRUE(client[0]->write(MakeFrame(100, static_cast<uint8_t>(round))));
        ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, round)) << round;
        server.stop();
        client.stop();
        ASSERT_TRUE(WaitUntil([&] { return server.isStop() && client.isStop(); })) << round;
        ASSERT_TRUE(client[0]->isStop());
    }
    EXPECT_EQ(100, serverHandler.count(stEvent::RECEIVE));
    EXPECT_EQ(serverHandler.count(stEvent::CONNECT), serverHandler.count(stEvent::DISCONNECT));
}

// Every thread that may write does: the main thread and the client's I/O thread write to the same
// client session, the server's I/O thread answers every frame. Nothing is lost or corrupted.
TEST(clLanSession, TheMainThreadAndBothIoThreadsWriteAtOnce) {
    RecordingHandler serverHandler;
    RecordingHandler clientHandler;
    std::atomic<int> echoed{0};
    std::atomic<int> ioWrites{0};
    // Waiting for room here would block the very thread that empties the queue.
    serverHandler.onReceive = [&](clLanSession& session, clLanBuffer& frame) {
        if (session.write(frame)) {
            ++echoed;
        }
    };
    clLanServer server(1);
    uint16_t const port = StartListening(server, serverHandler);
    clLanClient client(1);
    clientHandler.onReceive = [&](clLanSession& session, clLanBuffer& frame) {
        if (frame.getHopCount() == 2 && frame.payload()[0] == 'M' && ioWrites.load() < 300) {
            clLanBuffer reply = MakeFrame(300, 0);
            reply.payload()[0] = 'I';
            if (session.write(reply)) {
                ++ioWrites;
            }
        }
    };
    ASSERT_TRUE(client.setHandler(&clientHandler));
    ASSERT_TRUE(client.start());
    clLanSession* const up = client[0];
    ASSERT_TRUE(up->setConnectAddress(LOOPBACK, port));
    ASSERT_TRUE(up->connect());
    ASSERT_TRUE(clientHandler.waitFor(stEvent::CONNECT, 1));

    int mainWrites = 0;
    while (mainWrites < 600) {
        clLanBuffer frame = MakeFrame(static_cast<uint16_t>(21 + mainWrites % 1300), static_cast<uint8_t>(mainWrites));
        frame.payload()[0] = 'M';
        if (up->write(frame)) {
            ++mainWrites;
        } else {
            std::this_thread::yield();
        }
    }
    ASSERT_TRUE(WaitUntil([&] {
        return serverHandler.count(stEvent::RECEIVE) == mainWrites + ioWrites.load() &&
               clientHandler.count(stEvent::RECEIVE) == echoed.load() && up->getWriteCount() == 0;
    }, std::chrono::seconds(20)));
    EXPECT_GT(ioWrites.load(), 0);
    EXPECT_EQ(0u, up->getDroppedCount());
    EXPECT_EQ(0u, server.getControler()[0]->getDroppedCount());
    // Frames of one writer leave in the order written.
    int expected = 0;
    for (std::vector<uint8_t> const& bytes : serverHandler.received()) {
        if (bytes[20] == 'M') {
            ASSERT_EQ(21 + expected % 1300, static_cast<int>(bytes.size()));
            ++expected;
        }
    }
    EXPECT_EQ(mainWrites, expected);
}

}  // namespace
