#pragma once

#include "common/lan/clLanBasicSessionControler.h"

#include <memory>

class clLanBuffer;
class clLanBasicSessionHandler;
class clLanSession;

// A client controller: its sessions connect out (TCP) or run a UDP endpoint.
class clLanClient {
public:
    explicit clLanClient(int count);
    ~clLanClient();
    clLanClient(clLanClient const&) = delete;
    clLanClient& operator=(clLanClient const&) = delete;

    bool setHandler(clLanBasicSessionHandler* handler) { return m_controler->setHandler(handler); }
    bool setTimeouts(clLanBasicSessionControler::stTimeouts const& timeouts) {
        return m_controler->setTimeouts(timeouts);
    }
    bool start() { return m_controler->start(); }
    bool stop() { return m_controler->stop(); }
    bool isRun() const { return m_controler->isRun(); }
    bool isStop() const { return m_controler->isStop(); }
    // Its I/O thread failed (a port taken, say) and it stays down.
    bool isFailed() const { return m_controler->getState() == clLanBasicSessionControler::STATE_FAILED; }

    // Queues the frame on every running TCP session, as a TCP session's write does; a session
    // whose queue is full is skipped.
    void write(clLanBuffer const& frame);

    // index 0 to count-1.
    clLanSession* operator[](int index) { return (*m_controler)[index]; }
    clLanBasicSessionControler& getControler() { return *m_controler; }

private:
    std::unique_ptr<clLanBasicSessionControler> m_controler;
    int const m_count;
};
