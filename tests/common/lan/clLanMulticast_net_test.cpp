// The UDP multicast session, in a network namespace of the test's own: only its loopback
// interface exists there, so nothing leaves this machine or meets another test.
#include "LanTestUtil.h"

#include <gtest/gtest.h>

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanServer.h"

#include <boost/asio/ip/udp.hpp>

#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using namespace nsLanTest;
namespace asio = boost::asio;

constexpr uint32_t GROUP = 0xE1000001u;  // 225.0.0.1
// The cabinet's own address, on lo beside 127.0.0.1: a group datagram leaves from it.
constexpr uint32_t OWN_ADDRESS = 0xC0A80A01u;  // 192.168.10.1

sockaddr_in Ipv4(uint32_t address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address);
    return in;
}

// Routes 224.0.0.0/4 to lo in the calling thread's namespace: without it, joining a group fails.
std::string AddMulticastRoute(int fd) {
    rtentry route{};
    sockaddr_in const destination = Ipv4(0xE0000000u);
    sockaddr_in const mask = Ipv4(0xF0000000u);
    std::memcpy(&route.rt_dst, &destination, sizeof destination);
    std::memcpy(&route.rt_genmask, &mask, sizeof mask);
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    if (::ioctl(fd, SIOCADDRT, &route) != 0) {
        return std::string("adding the multicast route: ") + std::strerror(errno);
    }
    return std::string();
}

std::string AddMulticastRoute() {
    int const fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return std::string("socket: ") + std::strerror(errno);
    }
    std::string const error = AddMulticastRoute(fd);
    ::close(fd);
    return error;
}

// Brings lo up with multicast, gives it the cabinet's address and, when asked, routes
// 224.0.0.0/4 to it, in the calling thread's namespace.
std::string SetUpLoopback(bool multicastRoute) {
    int const fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return std::string("socket: ") + std::strerror(errno);
    }
    std::string error;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        error = std::string("reading the flags of lo: ") + std::strerror(errno);
    } else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_MULTICAST);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) {
            error = std::string("bringing lo up: ") + std::strerror(errno);
        }
    }
    if (error.empty()) {
        ifreq alias{};
        std::strncpy(alias.ifr_name, "lo:1", IFNAMSIZ - 1);
        sockaddr_in const own = Ipv4(OWN_ADDRESS);
        std::memcpy(&alias.ifr_addr, &own, sizeof own);
        if (::ioctl(fd, SIOCSIFADDR, &alias) != 0) {
            error = std::string("adding the cabinet's address: ") + std::strerror(errno);
        }
    }
    if (error.empty() && multicastRoute) {
        error = AddMulticastRoute(fd);
    }
    ::close(fd);
    return error;
}

// Runs body on a thread of its own that first moves into a new network namespace. The threads it
// starts (the controllers' I/O threads) live there too. Returns why the namespace could not be
// made, or an empty text.
std::string InOwnNetworkNamespace(std::function<void()> const& body, bool multicastRoute = true) {
    std::string failure;
    std::thread runner([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            failure = std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
            return;
        }
        failure = SetUpLoopback(multicastRoute);
        if (failure.empty()) {
            body();
        }
    });
    runner.join();
    return failure;
}

// A cabinet's multicast endpoint: client session 4 on the group, as the cabinet link sets it up.
struct Cabinet {
    RecordingHandler handler;
    clLanClient client{5};

    bool Start(uint16_t port, uint32_t join = GROUP) {
        clLanSession* const udp = client[4];
        return client.setHandler(&handler) && client.start() && udp->setConnectAddress(GROUP, port) &&
               udp->setListenAddress(0u, port) && udp->setJoinAddress(join) && udp->startUdp() &&
               WaitUntil([&] { return udp->isRun(); });
    }
};

TEST(clLanSession, StatusDatagramsReachEveryCabinetOnTheGroupIncludingTheSender) {
    constexpr uint16_t PORT = LAN_PORT;
    std::string const failure = InOwnNetworkNamespace([&] {
        Cabinet a;
        Cabinet b;
        ASSERT_TRUE(a.Start(PORT));
        ASSERT_TRUE(b.Start(PORT));
        clLanSession* const sender = a.client[4];
        clLanBuffer status = MakeFrame(120, 42);
        ASSERT_TRUE(sender->write(status));
        ASSERT_TRUE(a.handler.waitFor(stEvent::RECEIVE, 1));
        ASSERT_TRUE(b.handler.waitFor(stEvent::RECEIVE, 1));
        for (RecordingHandler const* handler : {&a.handler, &b.handler}) {
            std::vector<uint8_t> const got = handler->received().at(0);
            ASSERT_EQ(120u, got.size());
            EXPECT_TRUE(std::equal(status.payload(), status.payload() + 100, got.begin() + 20));
            // Bytes 8 to 13: the sending cabinet's own address and port.
            EXPECT_EQ(OWN_ADDRESS, static_cast<uint32_t>(Get16(got, 8) | (Get16(got, 10) << 16)));
            EXPECT_EQ(PORT, Get16(got, 12));
            EXPECT_EQ(1, Get16(got, 16));
        }
        EXPECT_TRUE(a.handler.events().at(0).udp);
    });
    if (!failure.empty()) {
        GTEST_SKIP() << "NOT TESTED: this machine cannot make a network namespace (" << failure
                     << "); run the tests as root";
    }
}

TEST(clLanSession, BadDatagramsOnTheGroupAreDroppedAndTheSessionReadsOn) {
    constexpr uint16_t PORT = LAN_PORT;
    std::string const failure = InOwnNetworkNamespace([&] {
        Cabinet cabinet;
        ASSERT_TRUE(cabinet.Start(PORT));
        asio::io_context service;
        asio::ip::udp::socket raw(service, asio::ip::udp::v4());
        asio::ip::udp::endpoint const group(asio::ip::address_v4(GROUP), PORT);
        clLanBuffer const ok = MakeSealedFrame(80, 1);
        raw.send_to(asio::buffer(ok.data(), 60), group);  // shorter than its length field
        raw.send_to(asio::buffer(ok.data(), 0), group);   // empty: ignored
        clLanBuffer wrongSum = ok;
        wrongSum.data()[50] ^= 4;
        raw.send_to(asio::buffer(wrongSum.data(), 80), group);
        raw.send_to(asio::buffer(ok.data(), 10), group);  // shorter than the header
        raw.send_to(asio::buffer(ok.data(), 80), group);
        ASSERT_TRUE(cabinet.handler.waitFor(stEvent::RECEIVE, 1));
        clLanSession* const udp = cabinet.client[4];
        ASSERT_TRUE(WaitUntil([&] { return udp->getDroppedCount() == 3; }));
        EXPECT_EQ(1, cabinet.handler.count(stEvent::RECEIVE));
        EXPECT_EQ(80u, cabinet.handler.received().at(0).size());
        EXPECT_TRUE(udp->isRun());
        EXPECT_EQ(0, cabinet.handler.count(stEvent::CONNECT));
    });
    if (!failure.empty()) {
        GTEST_SKIP() << "NOT TESTED: this machine cannot make a network namespace (" << failure
                     << "); run the tests as root";
    }
}

TEST(clLanSession, AUdpSessionWithoutAGroupReceivesOnlyWhatIsSentToItsPort) {
    constexpr uint16_t PORT = LAN_PORT;
    std::string const failure = InOwnNetworkNamespace([&] {
        Cabinet plain;
        ASSERT_TRUE(plain.Start(PORT, 0));
        Cabinet sender;
        ASSERT_TRUE(sender.Start(PORT + 1, 0));
        // To the group that nobody joined: nothing arrives.
        ASSERT_TRUE(sender.client[4]->write(GROUP, PORT, MakeFrame(40)));
        ASSERT_TRUE(sender.client[4]->write(LOOPBACK, PORT, MakeFrame(50)));
        ASSERT_TRUE(plain.handler.waitFor(stEvent::RECEIVE, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(1, plain.handler.count(stEvent::RECEIVE));
        EXPECT_EQ(50u, plain.handler.received().at(0).size());
    });
    if (!failure.empty()) {
        GTEST_SKIP() << "NOT TESTED: this machine cannot make a network namespace (" << failure
                     << "); run the tests as root";
    }
}

TEST(clLanSession, AGroupThatCannotBeJoinedStopsOnlyTheUdpSessionWhichComesUpOnceTheRouteExists) {
    constexpr uint16_t PORT = LAN_PORT;
    std::string const failure = InOwnNetworkNamespace(
        [&] {
            RecordingHandler serverHandler;
            clLanServer server(4);
            ASSERT_TRUE(server.setHandler(&serverHandler));
            ASSERT_TRUE(server.setListenAddress(LOOPBACK, PORT + 2));
            ASSERT_TRUE(server.start());

            Cabinet cabinet;
            clLanSession* const udp = cabinet.client[4];
            auto const udpStops = [&] {
                int n = 0;
                for (stEvent const& event : cabinet.handler.events()) {
                    n += event.kind == stEvent::DISCONNECT && event.udp ? 1 : 0;
                }
                return n;
            };
            ASSERT_TRUE(cabinet.client.setHandler(&cabinet.handler));
            ASSERT_TRUE(cabinet.client.start());
            ASSERT_TRUE(udp->setConnectAddress(GROUP, PORT) && udp->setListenAddress(0u, PORT) &&
                        udp->setJoinAddress(GROUP));
            ASSERT_TRUE(udp->startUdp());
            // No route to the group: the join fails and stops this session alone.
            ASSERT_TRUE(WaitUntil([&] { return udpStops() == 1 && udp->isStop(); }));
            EXPECT_TRUE(cabinet.client.isRun()) << "the controller runs on";

            // The TCP links of the same controller connect and carry frames.
            clLanSession* const link = cabinet.client[0];
            ASSERT_TRUE(link->setConnectAddress(LOOPBACK, PORT + 2));
            ASSERT_TRUE(WaitUntil([&] {
                if (link->isStop()) {
                    link->start();
                }
                return link->isRun();
            }));
            ASSERT_TRUE(serverHandler.waitFor(stEvent::CONNECT, 1));
            ASSERT_TRUE(link->write(MakeFrame(64, 3)));
            ASSERT_TRUE(serverHandler.waitFor(stEvent::RECEIVE, 1));
            EXPECT_EQ(64u, serverHandler.received().at(0).size());

            // A retry without the route fails again; with the route the session comes up and
            // receives its own group datagram.
            ASSERT_TRUE(udp->startUdp());
            ASSERT_TRUE(WaitUntil([&] { return udpStops() == 2 && udp->isStop(); }));
            ASSERT_EQ("", AddMulticastRoute());
            ASSERT_TRUE(udp->startUdp());
            ASSERT_TRUE(WaitUntil([&] { return udp->isRun(); }));
            ASSERT_TRUE(udp->write(MakeFrame(90, 5)));
            ASSERT_TRUE(WaitUntil([&] {
                for (stEvent const& event : cabinet.handler.events()) {
                    if (event.kind == stEvent::RECEIVE && event.udp) {
                        return true;
                    }
                }
                return false;
            }));
            EXPECT_TRUE(link->isRun()) << "the TCP link was never touched";
            EXPECT_TRUE(cabinet.client.isRun());
            server.stop();
        },
        false);
    if (!failure.empty()) {
        GTEST_SKIP() << "NOT TESTED: this machine cannot make a network namespace (" << failure
                     << "); run the tests as root";
    }
}

}  // namespace
