/*
 * Runs a fixed pool of LAN sessions on one I/O thread, as a server that accepts connections or as
 * a client. start launches the thread, which runs the asio service until doStop, posted by stop or
 * the destructor, has ended its work. Sessions wait in m_idle and move to m_active while in use; a
 * server accepts into the front idle session and stops listening when the pool is full. m_mutex
 * guards the state and the settings, which can change only in STATE_STOP. A failed run ends in
 * STATE_FAILED, from which start refuses to run again.
 */
#include "common/lan/clLanBasicSessionControler.h"

#include "common/lan/clLanEndPoint.h"
#include "common/lan/clLanSession.h"
#include "common/lan/clLanSessionPimpl.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>
#include <system_error>

namespace asio = boost::asio;
using asio::ip::tcp;

clLanBasicSessionControler::clLanBasicSessionControler(TYPE type, int count)
    : m_type(type),
      m_count(count),
      m_listen(asio::ip::address_v4::any(), 0),
      m_beat(m_service),
      m_acceptor(m_service) {
    // A negative count must not reach reserve as a huge unsigned size; it simply gives an empty
    // pool.
    m_sessions.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        m_sessions.push_back(std::make_unique<clLanSession>(*this, i));
        m_idle.push_back(m_sessions.back().get());
    }
}

clLanBasicSessionControler::~clLanBasicSessionControler() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_state == STATE_RUN) {
        m_state = STATE_STOPPING;
        asio::post(m_service, [this] { doStop(); });
    }
    // STATE_FAILED counts as stopped too, so a thread that died on an exception does not hold up
    // the destructor.
    auto const stopped = [this] { return m_state != STATE_RUN && m_state != STATE_STOPPING; };
    // Waiting releases m_mutex, which the I/O thread needs for isRun and for setting its final
    // state.
    if (!m_stopCondition.wait_for(lock, m_timeouts.destroy, stopped)) {
        std::fprintf(stderr, "%s: the sessions did not stop within %d ms; ending the I/O run\n",
                     isServer() ? "[lan] server" : "[lan] client", static_cast<int>(m_timeouts.destroy.count()));
        // Makes run return without waiting for outstanding operations. The second wait has no
        // limit, since a handler already executing must still finish.
        m_service.stop();
        m_stopCondition.wait(lock, stopped);
    }
    lock.unlock();
    // The thread touches nothing after it signals, but it must have ended before we free.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // The queues hold plain pointers to sessions that m_sessions owns, so they are emptied first.
    m_idle.clear();
    m_active.clear();
    m_sessions.clear();
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_beat.cancel(ignored);
}

bool clLanBasicSessionControler::setHandler(clLanBasicSessionHandler* handler) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    // Also refused while stopping and after a failure. The I/O thread reads these settings, so
    // they stay fixed for a whole run.
    if (m_state != STATE_STOP) {
        return false;
    }
    m_handler = handler;
    return true;
}

bool clLanBasicSessionControler::setListenAddress(unsigned long address, unsigned short port) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (m_state != STATE_STOP) {
        return false;
    }
    m_listen = tcp::endpoint(asio::ip::address_v4(static_cast<uint32_t>(address)), port);
    return true;
}

// A bad port changes nothing. A bad address still stores the port, together with address 0 (every
// interface), and returns false.
bool clLanBasicSessionControler::setListenAddress(char const* address, char const* port) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    uint16_t number = 0;
    if (m_state != STATE_STOP || !clLanEndPoint::PortFromText(port, number)) {
        return false;
    }
    uint32_t host = 0;
    bool const converted = clLanEndPoint::AddressFromText(address, host);
    m_listen = tcp::endpoint(asio::ip::address_v4(converted ? host : 0u), number);
    return converted;
}

clLanEndPoint clLanBasicSessionControler::getListenAddress() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    // The constructor and both setters store IPv4 addresses, so to_v4 does not throw here.
    return clLanEndPoint(m_listen.address().to_v4().to_uint(), m_listen.port());
}

bool clLanBasicSessionControler::setTimeouts(stTimeouts const& timeouts) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (m_state != STATE_STOP) {
        return false;
    }
    m_timeouts = timeouts;
    return true;
}

bool clLanBasicSessionControler::start() {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (m_state != STATE_STOP) {
        return false;
    }
    for (std::unique_ptr<clLanSession> const& session : m_sessions) {
        if (session->isStop()) {
            session->setHandler(m_handler);
        }
    }
    // The previous run's thread set the state to stopped as its last act.
    if (m_thread.joinable()) {
        // Joining under m_mutex cannot deadlock: STATE_STOP becomes visible only once the old
        // thread has released the mutex, and it does not lock it again.
        m_thread.join();
    }
    m_state = STATE_RUN;
    try {
        m_thread = std::thread([this] { doRun(); });
    } catch (std::system_error const& error) {
        m_state = STATE_STOP;
        std::fprintf(stderr, "%s: no I/O thread: %s\n", isServer() ? "[lan] server" : "[lan] client", error.what());
        return false;
    }
    return true;
}

// Only requests the stop and returns at once; isStop turns true when the I/O thread has finished.
bool clLanBasicSessionControler::stop() {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (m_state != STATE_RUN) {
        return false;
    }
    m_state = STATE_STOPPING;
    // Posted so that the acceptor, the timer and the sessions are shut down on the I/O thread that
    // uses them.
    asio::post(m_service, [this] { doStop(); });
    return true;
}

// Locks m_mutex, which is not recursive, so it must not be called by code that already holds it.
bool clLanBasicSessionControler::isRun() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_state == STATE_RUN;
}

bool clLanBasicSessionControler::isStop() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_state == STATE_STOP;
}

int clLanBasicSessionControler::getState() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_state;
}

// An exception leaving a std::thread function would end the process, so each one is turned into
// STATE_FAILED here.
void clLanBasicSessionControler::doRun() {
    try {
        doRunSub();
    } catch (std::exception const& error) {
        Fail(error.what());
    } catch (...) {
        Fail("unknown exception");
    }
}

void clLanBasicSessionControler::Fail(char const* why) {
    std::fprintf(stderr, "%s: the I/O thread failed and the controller stays down: %s\n",
                 isServer() ? "[lan] server" : "[lan] client", why);
    // When OpenAcceptor throws, unwinding has already released the caller's lock, so it can be
    // taken again here. The signal wakes a destructor waiting for the run to end.
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_state = STATE_FAILED;
    m_stopCondition.notify_all();
}

void clLanBasicSessionControler::doRunSub() {
    if (isServer()) {
        std::lock_guard<std::mutex> const lock(m_mutex);
        OpenAcceptor();
        AcceptNext();
    }
    // Armed before run, which returns at once when the service has no work, as for a client that
    // has no session connecting.
    ArmBeat();
    m_service.run();
    // A service that ran out of work stays stopped, and the next start could not run it without
    // this.
    m_service.restart();
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_state = STATE_STOP;
    m_stopCondition.notify_all();
}

// Under m_mutex (it reads the listen endpoint).
void clLanBasicSessionControler::OpenAcceptor() {
    // These calls throw on failure, for example when the port is taken; during start-up that
    // reaches doRun and ends in STATE_FAILED.
    m_acceptor.open(m_listen.protocol());
    // Lets a restarted server bind while connections of the previous run are still in TIME_WAIT.
    m_acceptor.set_option(asio::socket_base::reuse_address(true));
    m_acceptor.bind(m_listen);
    m_acceptor.listen(LISTEN_BACKLOG);
}

void clLanBasicSessionControler::AcceptNext() {
    if (m_idle.empty()) {
        return;
    }
    // The connection goes straight into the socket of the front idle session, and acceptHandler
    // takes the front again. Returning sessions are appended at the back, so they do not displace
    // it.
    m_acceptor.async_accept(m_idle.front()->getPimpl().getTcpSocket(),
                            [this](boost::system::error_code const& error) { acceptHandler(error); });
}

void clLanBasicSessionControler::acceptHandler(boost::system::error_code const& error) {
    if (error) {
        // A peer that gave up before being accepted does not end the chain. Other errors do,
        // including the one a pending accept gets when doStop closes the acceptor.
        if (error == asio::error::connection_aborted) {
            AcceptNext();
        }
        return;
    }
    clLanSession* const session = m_idle.front();
    Move(m_idle, m_active, session);
    clLanSessionPimpl& pimpl = session->getPimpl();
    boost::system::error_code peerError;
    tcp::endpoint const peer = pimpl.getTcpSocket().remote_endpoint(peerError);
    bool started = false;
    if (!peerError) {
        pimpl.setPeer(peer);
        if (session->isStop()) {
            std::lock_guard<std::mutex> const lock(m_mutex);
            session->setHandler(m_handler);
        }
        started = session->start();
    }
    if (!started) {
        // A peer gone before we could read its address, or a controller on its way down: the
        // connection is dropped and the session is idle again, not lost to the pool.
        boost::system::error_code ignored;
        pimpl.getTcpSocket().close(ignored);
        Move(m_active, m_idle, session);
    }
    // With a pool of 2, the second connection closes the listener, so further peers do not wait in
    // its backlog. close opens it again when a session comes back.
    if (static_cast<int>(m_active.size()) >= m_count) {
        m_acceptor.close();
    } else if (isRun()) {
        AcceptNext();
    }
}

// A session taken by acceptHandler is already active and is left where it is.
void clLanBasicSessionControler::start(clLanSession* session) {
    if (std::find(m_idle.begin(), m_idle.end(), session) != m_idle.end()) {
        Move(m_idle, m_active, session);
    }
}

void clLanBasicSessionControler::close(clLanSession* session) {
    // Read before the move, which would make it at least 1. Zero means the pool was exhausted and
    // no accept was pending, so the listener has to be opened again.
    size_t const idleBefore = m_idle.size();
    if (std::find(m_active.begin(), m_active.end(), session) != m_active.end()) {
        Move(m_active, m_idle, session);
    }
    if (!isServer()) {
        return;
    }
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (m_state != STATE_RUN || idleBefore != 0) {
        return;  // not listening, or an accept is already pending
    }
    OpenAcceptor();
    AcceptNext();
}

// Ends everything that keeps the service busy: the pending accept, the beat and the sessions. Once
// their last handlers have run, run returns in doRunSub.
void clLanBasicSessionControler::doStop() {
    m_acceptor.close();
    m_beat.cancel();
    for (std::unique_ptr<clLanSession> const& session : m_sessions) {
        // A session still connecting stops too: its connect could otherwise hold the run for the
        // whole connect time-out.
        int const status = session->getStatus();
        if (status == clLanSession::STATUS_RUN || status == clLanSession::STATUS_STARTING) {
            session->stop();
        }
    }
}

void clLanBasicSessionControler::ArmBeat() {
    m_beat.expires_after(std::chrono::seconds(1));
    m_beat.async_wait([this](boost::system::error_code const& error) { beatTimeoutHandler(error); });
}

void clLanBasicSessionControler::beatTimeoutHandler(boost::system::error_code const& error) {
    // The beat only keeps the service from running out of work while the controller runs. An
    // expiry already queued when doStop cancelled the timer must not arm it again.
    if (!error && isRun()) {
        ArmBeat();
    }
}

// Appends the session even if it was not in the first queue, so callers make sure of that
// beforehand; otherwise it could stand in the second queue twice.
void clLanBasicSessionControler::Move(std::deque<clLanSession*>& from, std::deque<clLanSession*>& to,
                                      clLanSession* session) {
    from.erase(std::remove(from.begin(), from.end(), session), from.end());
    to.push_back(session);
}

void clLanBasicSessionControler::print(std::ostream& stream) const {
    stream << (isServer() ? "[lan] server" : "[lan] client");
}

// Goes through print, so the stream shows the same tag that the messages on stderr begin with.
std::ostream& operator<<(std::ostream& stream, clLanBasicSessionControler const& controler) {
    controler.print(stream);
    return stream;
}
