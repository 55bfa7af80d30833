#pragma once

#include "common/lan/clLanBasicSessionControler.h"

#include <memory>

class clLanBasicSessionHandler;

// A server controller: listens on one address and port and starts one session per accepted
// connection, closing the listening socket while every session is busy.
class clLanServer {
public:
    // count at least 1.
    explicit clLanServer(int count);
    ~clLanServer();
    clLanServer(clLanServer const&) = delete;
    clLanServer& operator=(clLanServer const&) = delete;

    bool setHandler(clLanBasicSessionHandler* handler) { return m_controler->setHandler(handler); }
    bool setListenAddress(unsigned long address, unsigned short port) {
        return m_controler->setListenAddress(address, port);
    }
    bool setListenAddress(char const* address, char const* port) {
        return m_controler->setListenAddress(address, port);
    }
    bool setTimeouts(clLanBasicSessionControler::stTimeouts const& timeouts) {
        return m_controler->setTimeouts(timeouts);
    }
    bool start() { return m_controler->start(); }
    void stop() { m_controler->stop(); }
    bool isRun() const { return m_controler->isRun(); }
    bool isStop() const { return m_controler->isStop(); }
    // Its I/O thread failed (a port taken, say) and it stays down.
    bool isFailed() const { return m_controler->getState() == clLanBasicSessionControler::STATE_FAILED; }

    clLanBasicSessionControler& getControler() { return *m_controler; }

private:
    std::unique_ptr<clLanBasicSessionControler> m_controler;
};
