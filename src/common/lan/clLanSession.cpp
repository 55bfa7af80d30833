/*
 * The public face of a session: it converts text and host-order numbers into Boost.Asio addresses
 * or a clLanEndPoint and passes them to the clLanSessionPimpl object it owns, which holds the
 * session's state. The overloads of each setter and of write() meet in one pimpl call, so its
 * rules apply to them alike. Text is converted before that call, and a failed conversion returns
 * false without reaching the pimpl. Addresses must be set before connect(), start() or startUdp(),
 * because setters act only on a stopped session.
 */
#include "common/lan/clLanSession.h"

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanSessionPimpl.h"

namespace {

// IPv6 text (with an optional "%scope") first, then dotted IPv4.
bool AddressFromText(char const* text, boost::asio::ip::address& address) {
    if (text == nullptr) {
        return false;
    }
    boost::system::error_code error;
    boost::asio::ip::address const parsed = boost::asio::ip::make_address(text, error);
    if (error) {
        return false;
    }
    // Assigned on success only; on failure the caller's address stays as it was.
    address = parsed;
    return true;
}

boost::asio::ip::address FromHostOrder(unsigned long address) {
    // address_v4 takes its number in host order, so 0x7F000001 is 127.0.0.1. The cast drops the
    // upper half where unsigned long has 64 bits.
    return boost::asio::ip::address_v4(static_cast<uint32_t>(address));
}

}  // namespace

clLanSession::clLanSession(clLanBasicSessionControler& controler, int index)
    : m_pimpl(std::make_unique<clLanSessionPimpl>(*this, controler, index)) {}

// Defined here because the header only forward-declares clLanSessionPimpl, and unique_ptr needs
// the complete type to delete it.
clLanSession::~clLanSession() = default;

int clLanSession::getIndex() const {
    return m_pimpl->getIndex();
}

bool clLanSession::isServer() const {
    return m_pimpl->isServer();
}

bool clLanSession::isClient() const {
    return !m_pimpl->isServer();
}

bool clLanSession::isUdp() const {
    return m_pimpl->isUdp();
}

int clLanSession::getStatus() const {
    return m_pimpl->getStatus();
}

bool clLanSession::setHandler(clLanBasicSessionHandler* handler) {
    return m_pimpl->setHandler(handler);
}

bool clLanSession::setConnectAddress(char const* address, char const* port) {
    boost::asio::ip::address parsed;
    uint16_t number = 0;
    // The state is tested first, so a session that is not stopped refuses before any text is
    // parsed. Port and address must both convert; a good port with a bad address changes nothing.
    if (!isStop() || !clLanEndPoint::PortFromText(port, number) || !AddressFromText(address, parsed)) {
        return false;
    }
    return m_pimpl->setConnectAddress(parsed, number);
}

bool clLanSession::setConnectAddress(unsigned long address, unsigned short port) {
    return m_pimpl->setConnectAddress(FromHostOrder(address), port);
}

bool clLanSession::setConnectAddress(clLanEndPoint const& endPoint) {
    return setConnectAddress(endPoint.getAddress(), endPoint.getPort());
}

clLanEndPoint clLanSession::getConnectAddress() const {
    return m_pimpl->getConnectAddress();
}

bool clLanSession::setListenAddress(char const* address, char const* port) {
    boost::asio::ip::address parsed;
    uint16_t number = 0;
    if (!isStop() || !clLanEndPoint::PortFromText(port, number) || !AddressFromText(address, parsed)) {
        return false;
    }
    return m_pimpl->setListenAddress(parsed, number);
}

bool clLanSession::setListenAddress(unsigned long address, unsigned short port) {
    return m_pimpl->setListenAddress(FromHostOrder(address), port);
}

bool clLanSession::setJoinAddress(char const* address) {
    boost::asio::ip::address parsed;
    if (!isStop() || !AddressFromText(address, parsed)) {
        return false;
    }
    return m_pimpl->setJoinAddress(parsed);
}

bool clLanSession::setJoinAddress(unsigned long address) {
    return m_pimpl->setJoinAddress(FromHostOrder(address));
}

clLanEndPoint clLanSession::getRemoteEndPoint() const {
    return m_pimpl->getRemoteEndPoint();
}

bool clLanSession::start() {
    // A server session takes up a connection that was already accepted, while a client session
    // opens its own.
    return isServer() ? m_pimpl->startAccepted() : m_pimpl->connectSub();
}

bool clLanSession::connect() {
    return m_pimpl->connectSub();
}

bool clLanSession::startUdp() {
    return m_pimpl->startUdpSub();
}

bool clLanSession::stop() {
    // Only the request is made here, so true does not mean stopped. Completion shows in isStop()
    // and in the handler's disconnect callback.
    m_pimpl->requestStop();
    return true;
}

bool clLanSession::write(clLanBuffer const& frame) {
    // DEFAULT leaves the destination to the session, so the empty endpoint only fills the
    // parameter.
    return m_pimpl->write(frame, clLanSessionPimpl::enDestination::DEFAULT, clLanEndPoint());
}

bool clLanSession::write(clLanEndPoint const& endPoint, clLanBuffer const& frame) {
    return m_pimpl->write(frame, clLanSessionPimpl::enDestination::GIVEN, endPoint);
}

bool clLanSession::write(unsigned long address, unsigned short port, clLanBuffer const& frame) {
    return write(clLanEndPoint(static_cast<uint32_t>(address), port), frame);
}

bool clLanSession::write(char const* address, char const* port, clLanBuffer const& frame) {
    uint16_t number = 0;
    uint32_t host = 0;
    // This is the IPv4-only parser of clLanEndPoint, not the one at the top: an endpoint holds 32
    // address bits, so IPv6 text that setConnectAddress() accepts returns false here.
    if (!clLanEndPoint::PortFromText(port, number) || !clLanEndPoint::AddressFromText(address, host)) {
        return false;
    }
    return write(clLanEndPoint(host, number), frame);
}

int clLanSession::getWriteCount() const {
    return m_pimpl->getWriteCount();
}

uint32_t clLanSession::getDroppedCount() const {
    return m_pimpl->getDroppedCount();
}

void clLanSession::print(std::ostream& stream) const {
    m_pimpl->print(stream);
}

std::ostream& operator<<(std::ostream& stream, clLanSession const& session) {
    session.print(stream);
    return stream;
}
