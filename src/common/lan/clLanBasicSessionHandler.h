#pragma once

#include "common/clMutex.h"

class clLanBuffer;
class clLanSession;

// What a LAN controller's sessions report to. Every callback runs on the I/O thread of the
// session's controller; a handler shared by two controllers is called from both threads at once
// and guards its own state with getMutex(), which the LAN layer itself never locks.
class clLanBasicSessionHandler {
public:
    clLanBasicSessionHandler() = default;
    virtual ~clLanBasicSessionHandler() = default;
    clLanBasicSessionHandler(clLanBasicSessionHandler const&) = delete;
    clLanBasicSessionHandler& operator=(clLanBasicSessionHandler const&) = delete;

    // A TCP connection stands (outgoing connect succeeded or a server session was started).
    virtual void connect(clLanSession& session);
    // A stop of the session has completed, whatever caused it; reason is always 0.
    virtual void disconnect(clLanSession& session, int reason);
    // A frame passed the check. The frame is the session's receive buffer; its bytes 8 to 13 hold
    // the sender. It stays valid until the callback returns and may be changed or written back.
    virtual void receive(clLanSession& session, clLanBuffer& frame);

    clMutex& getMutex() { return m_mutex; }

private:
    clMutex m_mutex;
};
