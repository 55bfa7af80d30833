#pragma once

#include "common/lan/clLanEndPoint.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

class clLanBasicSessionHandler;
class clLanSession;

// The LAN TCP port of the cabinets.
constexpr unsigned short LAN_PORT = 50765;

// Owns a fixed pool of sessions, one I/O service and the I/O thread that runs it, a one-second
// beat and, for a server, the acceptor that hands incoming connections to idle sessions.
//
// State: 0 stopped, 2 running, 3 stopping, 4 failed. A failed controller (its I/O thread met a
// system error) logs why and refuses everything until it is destroyed.
class clLanBasicSessionControler {
public:
    enum TYPE : int32_t { TYPE_CLIENT = 0, TYPE_SERVER = 1 };
    enum { STATE_STOP = 0, STATE_RUN = 2, STATE_STOPPING = 3, STATE_FAILED = 4 };

    // Session time-outs; shorter ones for tests.
    struct stTimeouts {
        std::chrono::milliseconds connect{30000};
        std::chrono::milliseconds send{30000};
        std::chrono::milliseconds receive{20000};
        // How long destruction waits for the sessions to stop before it ends the I/O run by force.
        std::chrono::milliseconds destroy{10000};
    };
    static constexpr int LISTEN_BACKLOG = 128;

    clLanBasicSessionControler(TYPE type, int count);
    // Stops a running controller, waits for its sessions' disconnect callbacks and joins the
    // I/O thread before anything is freed.
    ~clLanBasicSessionControler();
    clLanBasicSessionControler(clLanBasicSessionControler const&) = delete;
    clLanBasicSessionControler& operator=(clLanBasicSessionControler const&) = delete;

    bool setHandler(clLanBasicSessionHandler* handler);
    // Address as a host-order IPv4 value (0 = any).
    bool setListenAddress(unsigned long address, unsigned short port);
    // False when the address text is not dotted IPv4 (0.0.0.0 and the port are stored anyway), or,
    // changing nothing, when the port text is out of range.
    bool setListenAddress(char const* address, char const* port);
    clLanEndPoint getListenAddress() const;
    bool setTimeouts(stTimeouts const& timeouts);
    stTimeouts const& getTimeouts() const { return m_timeouts; }

    bool start();
    bool stop();
    bool isRun() const;
    bool isStop() const;
    int getState() const;

    boost::asio::io_context& getService() { return m_service; }
    int getCount() const { return m_count; }
    bool isServer() const { return m_type == TYPE_SERVER; }
    // index 0 to count-1.
    clLanSession* operator[](int index) { return m_sessions[static_cast<size_t>(index)].get(); }

    // Called by sessions on the I/O thread: an outgoing connection stands, a stop has completed.
    void start(clLanSession* session);
    void close(clLanSession* session);

    void print(std::ostream& stream) const;

private:
    void doRun();
    void doRunSub();
    void doStop();
    void Fail(char const* why);
    void OpenAcceptor();
    void AcceptNext();
    void acceptHandler(boost::system::error_code const& error);
    void ArmBeat();
    void beatTimeoutHandler(boost::system::error_code const& error);
    static void Move(std::deque<clLanSession*>& from, std::deque<clLanSession*>& to, clLanSession* session);

    TYPE const m_type;
    int const m_count;
    std::thread m_thread;
    mutable std::mutex m_mutex;  // guards state, handler and listen endpoint
    std::condition_variable m_stopCondition;
    int m_state = STATE_STOP;
    boost::asio::ip::tcp::endpoint m_listen;
    clLanBasicSessionHandler* m_handler = nullptr;
    stTimeouts m_timeouts;  // changed only while stopped
    // The service outlives everything that uses it.
    boost::asio::io_context m_service;
    boost::asio::steady_timer m_beat;
    boost::asio::ip::tcp::acceptor m_acceptor;
    std::vector<std::unique_ptr<clLanSession>> m_sessions;
    std::deque<clLanSession*> m_idle;    // I/O thread only
    std::deque<clLanSession*> m_active;  // I/O thread only
};

std::ostream& operator<<(std::ostream& stream, clLanBasicSessionControler const& controler);
