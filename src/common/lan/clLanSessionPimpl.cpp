/*
 * Runs one network session over TCP or UDP. A start begins a new run, moves the status on and
 * posts the socket work to the I/O thread, where a receive completion hands good frames to the
 * handler and issues the next receive. write() copies frames into a ring, which doSendSub()
 * empties one send at a time. Failed starts, broken connections and time-outs end in
 * requestStop(), which posts a single doStopSub() to close the sockets before the status allows
 * another start.
 */
#include "common/lan/clLanSessionPimpl.h"

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanBasicSessionHandler.h"
#include "common/lan/clLanSession.h"

#include <boost/asio/ip/multicast.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

namespace {

int NextIndex(int index) {
    return (index + 1) % clLanSession::QUEUE_SLOTS;
}

clLanEndPoint ToEndPoint(asio::ip::address const& address, uint16_t port) {
    // Throws boost::asio::ip::bad_address_cast for an IPv6 address.
    return clLanEndPoint(address.to_v4().to_uint(), port);
}

// Stamps either end of a frame's way: write() stores the target with it, Deliver() the address the
// frame came from.
void WriteSender(clLanBuffer& frame, clLanEndPoint const& sender) {
    frame.setAddress(sender.getAddress());
    frame.setPort(sender.getPort());
}

}  // namespace

clLanSessionPimpl::clLanSessionPimpl(clLanSession& owner, clLanBasicSessionControler& controler, int index)
    : m_owner(owner),
      m_controler(controler),
      m_service(controler.getService()),
      m_index(index),
      m_connectAddress(asio::ip::address_v4::any()),
      m_listenAddress(asio::ip::address_v4::any()),
      m_joinAddress(asio::ip::address_v4::any()),
      m_peer(asio::ip::address_v4::any(), 0),
      m_sender(asio::ip::address_v4::any(), 0),
      m_tcp(m_service),
      m_udpSocket(m_service),
      m_timer(m_service),
      m_sendTimer(m_service) {}

clLanSessionPimpl::~clLanSessionPimpl() {
    // The sockets and timers close and cancel themselves; their handlers are never called, as
    // the controller has ended its I/O run before it deletes its sessions.
    boost::system::error_code ignored;
    m_timer.cancel(ignored);
    m_sendTimer.cancel(ignored);
    m_tcp.close(ignored);
    m_udpSocket.close(ignored);
}

bool clLanSessionPimpl::isServer() const {
    return m_controler.isServer();
}

bool clLanSessionPimpl::setHandler(clLanBasicSessionHandler* handler) {
    if (getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    m_handler.store(handler);
    return true;
}

bool clLanSessionPimpl::setConnectAddress(asio::ip::address const& address, uint16_t port) {
    if (getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(m_lock);
    m_connectAddress = address;
    m_connectPort = port;
    return true;
}

bool clLanSessionPimpl::setListenAddress(asio::ip::address const& address, uint16_t port) {
    if (getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(m_lock);
    m_listenAddress = address;
    m_listenPort = port;
    return true;
}

bool clLanSessionPimpl::setJoinAddress(asio::ip::address const& address) {
    if (getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(m_lock);
    m_joinAddress = address;
    return true;
}

clLanEndPoint clLanSessionPimpl::getConnectAddress() const {
    std::lock_guard<std::mutex> const lock(m_lock);
    return ToEndPoint(m_connectAddress, m_connectPort);
}

clLanEndPoint clLanSessionPimpl::getRemoteEndPoint() const {
    std::lock_guard<std::mutex> const lock(m_lock);
    return ToEndPoint(m_peer.address(), m_peer.port());
}

void clLanSessionPimpl::setPeer(tcp::endpoint const& peer) {
    std::lock_guard<std::mutex> const lock(m_lock);
    m_peer = peer;
}

// m_sendInProgress is left alone: a send of the earlier run may still be pending, and its
// completion clears the flag before the new run's first frame goes out.
void clLanSessionPimpl::ResetQueue() {
    m_writeIndex = 0;
    m_readIndex = 0;
    m_run.fetch_add(1);
}

// ---- start and stop ----

bool clLanSessionPimpl::connectSub() {
    if (isServer() || !m_controler.isRun() || getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    tcp::endpoint peer;
    uint32_t run = 0;
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        m_udp.store(false);
        ResetQueue();
        run = m_run.load();
        m_peer = tcp::endpoint(m_connectAddress, m_connectPort);
        peer = m_peer;
    }
    if (!ChangeStatus(clLanSession::STATUS_STOP, clLanSession::STATUS_STARTING)) {
        return false;
    }
    asio::post(m_service, [this, run, peer] { doConnectSub(run, peer); });
    return true;
}

void clLanSessionPimpl::doConnectSub(uint32_t run, tcp::endpoint peer) {
    // Between the post and this call a stop may have been requested, or a stop and a new start may
    // both have gone by. The status shows the first, the run number the second.
    if (run != m_run.load() || getStatus() != clLanSession::STATUS_STARTING) {
        return;
    }
    if (!m_tcp.is_open()) {
        error_code error;
        m_tcp.open(peer.protocol(), error);
        if (error) {
            // Out of sockets: this connect fails like any other, the controller runs on.
            requestStop();
            return;
        }
    }
    m_tcp.async_connect(peer, [this, run](error_code const& error) { connectHandlerSub(run, error); });
    // On expiry the timer closes the socket, which makes async_connect complete with an error, so
    // connectHandlerSub() does the stopping for a time-out as well.
    ArmTimer(m_timer, m_timerTicket, m_controler.getTimeouts().connect, &clLanSessionPimpl::connectTimeoutHandler);
}

void clLanSessionPimpl::connectHandlerSub(uint32_t run, error_code const& error) {
    // Tested before DisarmTimer() because m_timer may already be guarding a newer run, whose
    // time-out would otherwise be lost.
    if (run != m_run.load()) {
        return;
    }
    DisarmTimer(m_timer, m_timerTicket);
    if (error) {
        requestStop();
        return;
    }
    // A stop requested while the connect ran is already on its way.
    if (getStatus() != clLanSession::STATUS_STARTING) {
        return;
    }
    // A peer that resets at once must not end the whole controller: the session just stops.
    error_code peerError;
    tcp::endpoint const peer = m_tcp.remote_endpoint(peerError);
    if (peerError) {
        requestStop();
        return;
    }
    m_controler.start(&m_owner);
    if (!ChangeStatus(clLanSession::STATUS_STARTING, clLanSession::STATUS_RUN)) {
        return;
    }
    setPeer(peer);
    // The first receive is issued before connect() is called, but its completion runs on this same
    // thread, so no frame reaches the handler until connect() has returned.
    doReceiveSub(false);
    if (clLanBasicSessionHandler* const handler = m_handler.load()) {
        handler->connect(m_owner);
    }
    doSendSub();
}

// Starts a session whose m_tcp already holds an accepted connection, hence straight from STOP to
// RUN. m_peer is not touched, as setPeer() supplies it.
bool clLanSessionPimpl::startAccepted() {
    if (!m_controler.isRun() || getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        m_udp.store(false);
        ResetQueue();
    }
    m_sender = udp::endpoint(asio::ip::address_v4::any(), 0);
    if (!ChangeStatus(clLanSession::STATUS_STOP, clLanSession::STATUS_RUN)) {
        return false;
    }
    asio::post(m_service, [this] { doReceiveSub(false); });
    if (clLanBasicSessionHandler* const handler = m_handler.load()) {
        handler->connect(m_owner);
    }
    return true;
}

// A UDP start calls neither connect() of the handler nor start() of the controller, yet
// doStopSub() still calls disconnect() and close() when the session ends.
bool clLanSessionPimpl::startUdpSub() {
    if (isServer() || !m_controler.isRun() || getStatus() != clLanSession::STATUS_STOP) {
        return false;
    }
    udp::endpoint local;
    asio::ip::address join;
    uint32_t run = 0;
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        m_udp.store(true);
        ResetQueue();
        run = m_run.load();
        m_peer = tcp::endpoint(asio::ip::address_v4::any(), 0);
        local = udp::endpoint(m_listenAddress, m_listenPort);
        join = m_joinAddress;
    }
    if (!ChangeStatus(clLanSession::STATUS_STOP, clLanSession::STATUS_STARTING)) {
        return false;
    }
    asio::post(m_service, [this, run, local, join] { doStartUdpSub(run, local, join); });
    return true;
}

void clLanSessionPimpl::doStartUdpSub(uint32_t run, udp::endpoint local, asio::ip::address join) {
    if (run != m_run.load() || getStatus() != clLanSession::STATUS_STARTING) {
        return;
    }
    m_sender = udp::endpoint(asio::ip::address_v4::any(), 0);
    // An interface without a route to the group, or a cable out at power-on, fails this session
    // only: the TCP sessions of the controller run on, and the owner starts it again later.
    error_code error;
    char const* step = "open";
    m_udpSocket.open(local.protocol(), error);
    if (!error) {
        step = "address reuse";
        // Has to precede bind() to take effect. After a failed step the later ones are skipped, so
        // step still names the one that failed.
        m_udpSocket.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        step = "bind";
        m_udpSocket.bind(local, error);
    }
    if (!error && join.is_v4() && join.is_multicast()) {
        step = "join";
        m_udpSocket.set_option(asio::ip::multicast::join_group(join.to_v4(), asio::ip::address_v4::any()), error);
    }
    if (error) {
        // Said once for as long as the same step keeps failing the same way, not at every retry.
        std::string const failure = std::string(step) + ": " + error.message();
        if (failure != m_udpFailure) {
            m_udpFailure = failure;
            std::fprintf(stderr, "[lan] client session %d: UDP %s for group %s port %u failed: %s\n", m_index, step,
                         join.to_string().c_str(), static_cast<unsigned>(local.port()), error.message().c_str());
        }
        // The socket may be open at this point. doStopSub() closes it, which the open() of the
        // next start relies on.
        requestStop();
        return;
    }
    m_udpFailure.clear();
    // Running once bound and joined, so that a caller who sees it running knows that datagrams to
    // the group arrive. A stop requested meanwhile closes the socket again.
    if (!ChangeStatus(clLanSession::STATUS_STARTING, clLanSession::STATUS_RUN)) {
        return;
    }
    asio::post(m_service, [this] { doReceiveSub(false); });
}

// May be called from several threads and repeatedly. Only the caller whose exchange to STOPPING
// succeeds posts doStopSub(); a failed exchange reloads status, and the loop ends once that reads
// STOPPING or STOP.
void clLanSessionPimpl::requestStop() {
    int status = getStatus();
    while (status == clLanSession::STATUS_STARTING || status == clLanSession::STATUS_RUN) {
        if (m_status.compare_exchange_weak(status, clLanSession::STATUS_STOPPING)) {
            asio::post(m_service, [this] { doStopSub(); });
            return;
        }
    }
}

// Closing aborts the pending operations, whose handlers run later with an error. They cannot stop
// the session a second time: they find either a newer run number or a status in which
// requestStop() does nothing.
void clLanSessionPimpl::doStopSub() {
    DisarmTimer(m_timer, m_timerTicket);
    DisarmTimer(m_sendTimer, m_sendTimerTicket);
    m_tcp.close();
    m_udpSocket.close();
    // Stopped only once the sockets are closed, so that a restart from another thread never meets
    // them still open.
    m_status.store(clLanSession::STATUS_STOP);
    m_controler.close(&m_owner);
    // The status reads STOP by now, so a start made from disconnect() passes its status check. The
    // call also follows a failed start, for which connect() was never called.
    if (clLanBasicSessionHandler* const handler = m_handler.load()) {
        handler->disconnect(m_owner, 0);
    }
}

// ---- send queue and send path ----

bool clLanSessionPimpl::write(clLanBuffer const& frame, enDestination destination, clLanEndPoint const& endPoint) {
    uint16_t const length = frame.getLength();
    if (length == 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        int const next = NextIndex(m_writeIndex);
        // One slot stays free to tell a full ring from an empty one, where both indexes are equal:
        // 64 slots hold at most 63 frames.
        if (next == m_readIndex) {
            return false;
        }
        clLanBuffer& slot = m_slots[static_cast<size_t>(m_writeIndex)];
        size_t const count = std::min<size_t>(length, clLanBuffer::MAX_SEND_SIZE);
        std::memcpy(slot.data(), frame.data(), count);
        slot.setLength(static_cast<uint16_t>(count));

        clLanEndPoint target = endPoint;
        // DEFAULT means the configured connect address for UDP. A TCP frame goes to the connected
        // peer whatever the target says, as doSendSub() reads the target only for UDP.
        if (destination == enDestination::DEFAULT) {
            target = clLanEndPoint();
            if (m_udp.load() && m_connectAddress.is_v4()) {
                target = ToEndPoint(m_connectAddress, m_connectPort);
            }
        }
        WriteSender(slot, target);

        ++m_frameCounter;
        slot.setHopCount(static_cast<uint16_t>(slot.getHopCount() + 1));
        // Only the low 16 bits are kept: frame 1 carries 1, frame 65536 carries 0 and frame 65537
        // carries 1 again.
        slot.setSequence(static_cast<uint16_t>(m_frameCounter));
        // The caller's sum and complement take part: they add up to 510 before and after.
        uint16_t const sum = clLanBuffer::ByteSum(slot.data(), count);
        // Taken after the fields above are set, so that it covers them. For a sum of 0x1234 the
        // complement is 0xEDCB, and 18 + 52 + 237 + 203 makes the 510.
        slot.setSum(sum);
        slot.setComplement(static_cast<uint16_t>(~sum));
        m_writeIndex = next;
    }
    asio::post(m_service, [this] { doSendSub(); });
    return true;
}

// Includes the frame being sent, as m_readIndex moves only on completion. Adding QUEUE_SLOTS keeps
// the difference positive after a wrap: write 2 and read 62 of 64 give 4.
int clLanSessionPimpl::getWriteCount() const {
    std::lock_guard<std::mutex> const lock(m_lock);
    return (m_writeIndex - m_readIndex + clLanSession::QUEUE_SLOTS) % clLanSession::QUEUE_SLOTS;
}

// Starts at most one send. It is called after a write, a completed send or a finished connect, and
// m_sendInProgress turns surplus calls away, so frames leave in queue order and two async_write
// operations never interleave on the stream.
void clLanSessionPimpl::doSendSub() {
    bool const udp = m_udp.load();
    clLanBuffer const* slot = nullptr;
    uint32_t run = 0;
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        if (m_sendInProgress || m_readIndex == m_writeIndex) {
            return;
        }
        // Frames queued while a TCP connect runs wait for the connection.
        if (!udp && getStatus() != clLanSession::STATUS_RUN) {
            return;
        }
        m_sendInProgress = true;
        slot = &m_slots[static_cast<size_t>(m_readIndex)];
        run = m_run.load();
    }
    // The slot is not written again before its send completes: writers fill only free slots.
    asio::const_buffer const bytes(slot->data(), slot->getLength());
    if (udp) {
        udp::endpoint const target(asio::ip::address_v4(slot->getAddress()), slot->getPort());
        m_udpSocket.async_send_to(asio::buffer(bytes), target,
                                  [this, run](error_code const& error, size_t) { sendHandlerSub(run, error); });
    } else {
        asio::async_write(m_tcp, asio::buffer(bytes),
                          [this, run](error_code const& error, size_t) { sendHandlerSub(run, error); });
        ArmTimer(m_sendTimer, m_sendTimerTicket, m_controler.getTimeouts().send,
                 &clLanSessionPimpl::sendTimeoutHandler);
    }
}

void clLanSessionPimpl::sendHandlerSub(uint32_t run, error_code const& error) {
    bool const udp = m_udp.load();
    if (!udp) {
        // Right even for a send of an earlier run: no newer send, and so no newer timer, can start
        // before m_sendInProgress is cleared below.
        DisarmTimer(m_sendTimer, m_sendTimerTicket);
    }
    bool stop = false;
    {
        std::lock_guard<std::mutex> const lock(m_lock);
        m_sendInProgress = false;
        if (run != m_run.load()) {
            // A send of an earlier run: the queue it took its frame from has been emptied since.
        } else if (!error || udp) {
            // A datagram that failed is given up and the next one tried, so one unreachable target
            // does not end a UDP session. A failed TCP write leaves a broken stream and stops it.
            m_readIndex = NextIndex(m_readIndex);
        } else {
            stop = true;  // the frame stays for the next start to empty
        }
    }
    if (stop) {
        requestStop();
        return;
    }
    doSendSub();
}

// ---- read path ----

void clLanSessionPimpl::doReceiveSub(bool continueFrame) {
    uint32_t const run = m_run.load();
    // A datagram is a whole frame, so UDP begins the reader afresh each time and ignores
    // continueFrame. It also has no receive time-out.
    if (m_udp.load()) {
        m_reader.begin();
        m_udpSocket.async_receive_from(asio::buffer(m_reader.buffer().data(), clLanBuffer::SIZE), m_sender,
                                       [this, run](error_code const& error, size_t bytes) {
                                           receiveHandlerSub(run, error, bytes);
                                       });
        return;
    }
    if (!continueFrame) {
        m_reader.begin();
    }
    // Armed again for a partial read too, so the time-out limits the silence between two reads,
    // not the time a whole frame takes.
    ArmTimer(m_timer, m_timerTicket, m_controler.getTimeouts().receive, &clLanSessionPimpl::receiveTimeoutHandler);
    m_tcp.async_read_some(asio::buffer(m_reader.tcpReadPointer(), m_reader.tcpReadWanted()),
                          [this, run](error_code const& error, size_t bytes) { receiveHandlerSub(run, error, bytes); });
}

void clLanSessionPimpl::receiveHandlerSub(uint32_t run, error_code const& error, size_t bytes) {
    if (run != m_run.load()) {
        return;
    }
    bool const udp = m_udp.load();
    if (!udp) {
        DisarmTimer(m_timer, m_timerTicket);
    }
    // A read of zero bytes means a closed connection on TCP, whereas an empty datagram is legal
    // and is just skipped below.
    if (error || (bytes == 0 && !udp)) {
        requestStop();
        return;
    }
    if (getStatus() != clLanSession::STATUS_RUN) {
        return;  // a stop is on its way
    }
    if (udp) {
        if (bytes > 0) {
            Deliver(m_reader.datagramReceived(bytes), ToEndPoint(m_sender.address(), m_sender.port()));
        }
        if (getStatus() == clLanSession::STATUS_RUN) {
            doReceiveSub(false);
        }
        return;
    }
    clLanFrameReader::enResult const result = m_reader.tcpReceived(bytes);
    if (result == clLanFrameReader::enResult::MORE) {
        doReceiveSub(true);
        return;
    }
    if (result == clLanFrameReader::enResult::DROPPED_LENGTH) {
        m_dropped.fetch_add(1);
    } else {
        Deliver(result, getRemoteEndPoint());
    }
    if (getStatus() == clLanSession::STATUS_RUN) {
        doReceiveSub(false);
    }
}

// Runs without m_lock held, so that the handler may call write(), which takes that non-recursive
// mutex. The frame is the reader's own buffer, which later receives fill again, so a handler must
// copy what it keeps.
void clLanSessionPimpl::Deliver(clLanFrameReader::enResult result, clLanEndPoint const& sender) {
    clLanBuffer& frame = m_reader.buffer();
    WriteSender(frame, sender);
    if (result != clLanFrameReader::enResult::GOOD) {
        m_dropped.fetch_add(1);
        return;
    }
    if (clLanBasicSessionHandler* const handler = m_handler.load()) {
        handler->receive(m_owner, frame);
    }
}

// ---- time-outs ----

void clLanSessionPimpl::ArmTimer(asio::steady_timer& timer, ticket_t& ticket, std::chrono::milliseconds length,
                                 void (clLanSessionPimpl::*expired)()) {
    // With the ticket at 5, arming makes it 6 and the wait remembers 6. A disarm makes it 7, and
    // an expiry already queued then does nothing. The lambda holds a reference, so the ticket must
    // live as long as the session.
    ticket_t const mine = ++ticket;
    timer.expires_after(length);
    timer.async_wait([this, &ticket, mine, expired](error_code const& error) {
        // A wait that was cancelled or replaced, even after its expiry was already queued, does
        // nothing.
        if (!error && ticket == mine) {
            (this->*expired)();
        }
    });
}

// cancel() cannot recall an expiry that is already queued, which would then close a working
// connection. Advancing the ticket covers that case.
void clLanSessionPimpl::DisarmTimer(asio::steady_timer& timer, ticket_t& ticket) {
    ++ticket;
    timer.cancel();
}

void clLanSessionPimpl::connectTimeoutHandler() {
    m_tcp.close();
    m_udpSocket.close();
}

// Closing the socket is enough: the pending write completes with an error and sendHandlerSub()
// requests the stop. The receive time-out works the same way through receiveHandlerSub().
void clLanSessionPimpl::sendTimeoutHandler() {
    if (!m_udp.load()) {
        m_tcp.close();
    }
}

void clLanSessionPimpl::receiveTimeoutHandler() {
    if (!m_udp.load()) {
        m_tcp.close();
    }
}

void clLanSessionPimpl::print(std::ostream& stream) const {
    std::lock_guard<std::mutex> const lock(m_lock);
    if (isServer()) {
        stream << "[lan] server session " << m_index << ' ' << m_peer.address().to_string() << ':' << m_peer.port()
               << ' ';
    } else {
        stream << "[lan] client session " << m_index << ' ' << m_connectAddress.to_string() << ' ' << m_connectPort
               << ' ';
    }
}
