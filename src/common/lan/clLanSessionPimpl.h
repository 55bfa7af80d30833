#pragma once

#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanEndPoint.h"
#include "common/lan/clLanFrameReader.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <ostream>

class clLanBasicSessionControler;
class clLanBasicSessionHandler;
class clLanSession;

// The working part of a session. Socket, timer and reader state belong to the controller's I/O
// thread; the public calls of clLanSession reach it only through atomics, m_lock and posted work.
//
// Every start begins a new run. Completions carry the run they were issued in, so that an aborted
// read or send of an earlier run, finishing after a restart, cannot stop the new one.
class clLanSessionPimpl {
public:
    clLanSessionPimpl(clLanSession& owner, clLanBasicSessionControler& controler, int index);
    ~clLanSessionPimpl();
    clLanSessionPimpl(clLanSessionPimpl const&) = delete;
    clLanSessionPimpl& operator=(clLanSessionPimpl const&) = delete;

    int getIndex() const { return m_index; }
    bool isServer() const;
    bool isUdp() const { return m_udp.load(); }
    int getStatus() const { return m_status.load(); }

    bool setHandler(clLanBasicSessionHandler* handler);
    bool setConnectAddress(boost::asio::ip::address const& address, uint16_t port);
    bool setListenAddress(boost::asio::ip::address const& address, uint16_t port);
    bool setJoinAddress(boost::asio::ip::address const& address);
    clLanEndPoint getConnectAddress() const;
    clLanEndPoint getRemoteEndPoint() const;

    bool connectSub();
    bool startAccepted();
    bool startUdpSub();
    void requestStop();

    enum class enDestination { DEFAULT, GIVEN };
    bool write(clLanBuffer const& frame, enDestination destination, clLanEndPoint const& endPoint);
    int getWriteCount() const;
    uint32_t getDroppedCount() const { return m_dropped.load(); }

    void print(std::ostream& stream) const;

    // For the server controller (I/O thread): the socket an accept goes into, and the peer.
    boost::asio::ip::tcp::socket& getTcpSocket() { return m_tcp; }
    void setPeer(boost::asio::ip::tcp::endpoint const& peer);

private:
    using ticket_t = uint32_t;
    using error_code = boost::system::error_code;

    bool ChangeStatus(int from, int to) { return m_status.compare_exchange_strong(from, to); }
    void ResetQueue();  // under m_lock: empties the queue and begins a new run

    void doConnectSub(uint32_t run, boost::asio::ip::tcp::endpoint peer);
    void connectHandlerSub(uint32_t run, error_code const& error);
    void doStartUdpSub(uint32_t run, boost::asio::ip::udp::endpoint local, boost::asio::ip::address join);
    void doStopSub();

    void doSendSub();
    void sendHandlerSub(uint32_t run, error_code const& error);
    void doReceiveSub(bool continueFrame);
    void receiveHandlerSub(uint32_t run, error_code const& error, size_t bytes);
    void Deliver(clLanFrameReader::enResult result, clLanEndPoint const& sender);

    void ArmTimer(boost::asio::steady_timer& timer, ticket_t& ticket, std::chrono::milliseconds length,
                  void (clLanSessionPimpl::*expired)());
    void DisarmTimer(boost::asio::steady_timer& timer, ticket_t& ticket);
    void connectTimeoutHandler();
    void sendTimeoutHandler();
    void receiveTimeoutHandler();

    clLanSession& m_owner;
    clLanBasicSessionControler& m_controler;
    boost::asio::io_context& m_service;
    int const m_index;
    std::atomic<bool> m_udp{false};
    std::atomic<int> m_status{0};
    std::atomic<clLanBasicSessionHandler*> m_handler{nullptr};
    std::atomic<uint32_t> m_run{0};          // run generation, advanced by every start
    std::atomic<uint32_t> m_dropped{0};      // frames received and dropped

    // Guards the addresses, the peer endpoint, the send queue and the frame counter: written by
    // the main thread and both I/O threads.
    mutable std::mutex m_lock;
    boost::asio::ip::address m_connectAddress;
    uint16_t m_connectPort = 0;
    boost::asio::ip::address m_listenAddress;
    uint16_t m_listenPort = 0;
    boost::asio::ip::address m_joinAddress;
    boost::asio::ip::tcp::endpoint m_peer;
    bool m_sendInProgress = false;
    int32_t m_frameCounter = 0;  // every frame ever queued; never reset
    int m_writeIndex = 0;
    int m_readIndex = 0;

    // I/O thread only.
    boost::asio::ip::udp::endpoint m_sender;
    boost::asio::ip::tcp::socket m_tcp;
    boost::asio::ip::udp::socket m_udpSocket;
    boost::asio::steady_timer m_timer;      // connect, then receive time-out
    boost::asio::steady_timer m_sendTimer;
    ticket_t m_timerTicket = 0;             // a wait acts only while its ticket is the latest
    ticket_t m_sendTimerTicket = 0;
    clLanFrameReader m_reader;
    std::string m_udpFailure;               // the last UDP start failure said, empty once one succeeds

    std::array<clLanBuffer, 64> m_slots;
};
