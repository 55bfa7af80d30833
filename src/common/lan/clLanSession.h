#pragma once

#include "common/lan/clLanEndPoint.h"

#include <cstdint>
#include <memory>
#include <ostream>

class clLanBasicSessionControler;
class clLanBasicSessionHandler;
class clLanBuffer;
class clLanSessionPimpl;

// One TCP connection or one UDP endpoint of a LAN controller.
//
// Status: 0 stopped, 1 starting, 2 running, 3 stopping. Setters act only while stopped. The
// public calls check states, copy data and post work; every socket and timer operation and
// every handler callback runs on the controller's I/O thread. write() may be called from any
// thread: each session's send queue (63 frames) takes a lock of its own.
class clLanSession {
public:
    enum { STATUS_STOP = 0, STATUS_STARTING = 1, STATUS_RUN = 2, STATUS_STOPPING = 3 };
    static constexpr int QUEUE_SLOTS = 64;

    clLanSession(clLanBasicSessionControler& controler, int index);
    ~clLanSession();
    clLanSession(clLanSession const&) = delete;
    clLanSession& operator=(clLanSession const&) = delete;

    int getIndex() const;
    bool isServer() const;
    bool isClient() const;
    bool isUdp() const;
    int getStatus() const;
    bool isRun() const { return getStatus() == STATUS_RUN; }
    bool isStop() const { return getStatus() == STATUS_STOP; }

    bool setHandler(clLanBasicSessionHandler* handler);
    // Address text is IPv6 (with an optional "%scope") or dotted IPv4; the port text is decimal.
    bool setConnectAddress(char const* address, char const* port);
    bool setConnectAddress(unsigned long address, unsigned short port);
    bool setConnectAddress(clLanEndPoint const& endPoint);
    // Throws when the connect address is not IPv4.
    clLanEndPoint getConnectAddress() const;
    bool setListenAddress(char const* address, char const* port);
    bool setListenAddress(unsigned long address, unsigned short port);
    bool setJoinAddress(char const* address);
    bool setJoinAddress(unsigned long address);
    // The TCP peer (0.0.0.0:0 on a UDP session). Throws when the peer is not IPv4.
    clLanEndPoint getRemoteEndPoint() const;

    // Server session: starts the accepted connection. Client session: as connect().
    bool start();
    bool connect();
    bool startUdp();
    // Requests the stop; always true.
    bool stop();

    // Queue a frame (cut to 1380 bytes). Destination: the connect address on a UDP session and
    // none on a TCP session, or the one given. False when the length field is 0, the queue is full
    // or the text does not convert.
    bool write(clLanBuffer const& frame);
    bool write(clLanEndPoint const& endPoint, clLanBuffer const& frame);
    bool write(unsigned long address, unsigned short port, clLanBuffer const& frame);
    bool write(char const* address, char const* port, clLanBuffer const& frame);
    // Frames waiting in the send queue (0 to 63).
    int getWriteCount() const;
    // Frames received and dropped since construction: bad check, a TCP length outside 20..1400, a
    // size that disagrees with the length field.
    uint32_t getDroppedCount() const;

    // "[lan] client session <index> <address> <port> " or "[lan] server session <index> <peer> ".
    void print(std::ostream& stream) const;

    // For the controller (I/O thread).
    clLanSessionPimpl& getPimpl() { return *m_pimpl; }

private:
    std::unique_ptr<clLanSessionPimpl> m_pimpl;
};

std::ostream& operator<<(std::ostream& stream, clLanSession const& session);
