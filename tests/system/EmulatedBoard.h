#pragma once

// The cabinet's I/O board for tests of what the game makes of it: the emulated board on a
// pseudo-terminal that board support opens through GAME_JVS_DEVICE, started up and then
// exchanged with tick by tick on the test's own thread (no board thread).

#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include "clJvsBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>

class EmulatedBoard {
public:
    EmulatedBoard() {
        setenv("GAME_JVS_DEVICE", m_line.slavePath().c_str(), 1);
        clSystemQ7::setError(false);
    }
    ~EmulatedBoard() {
        m_line.stop();
        clSystemQ7::final();
        clSystemQ7::sm_jamma_flag = false;
        clSystemQ7::setError(false);
        unsetenv("GAME_JVS_DEVICE");
    }
    EmulatedBoard(EmulatedBoard const&) = delete;
    EmulatedBoard& operator=(EmulatedBoard const&) = delete;

    clJvsBoard& board() { return m_line.board(); }

    // Start-up with the board answering from its own thread; then one tick's answer is delivered.
    bool Start() {
        if (!m_line.isOpen()) {
            return false;
        }
        m_line.start();
        bool const started = clSystemQ7::init(true, false);
        m_line.stop();
        Deliver();
        return started;
    }

    // One board tick: the answer to the last request is read, the next request goes out and the
    // board answers it.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            q7jvio_info.txed_ix = 0;
            clSystemQ7::execSystemQ7();
            if (q7jvio_info.txed_ix != 0) {
                Deliver();
            }
        }
    }

    // A re-initialisation as the test mode requests it: board support opens the line again,
    // keeping node 1's public record, and the board is reset to its power-on state.
    void Reinitialise() {
        bool const ownService = clSignalService::getInstance() == nullptr;
        if (ownService) {
            clSignalService::create();
        }
        {
            clSignalSystemQ7 holder(true);
            holder.m_record.flag = true;
            m_line.start();
            clSignalSystemQ7::signalFunction(&holder.m_record);
            m_line.stop();
            Deliver();
            clSignalSystemQ7::sm_instance = nullptr;
        }
        if (ownService) {
            clSignalService::destroyInstance();
        }
    }

private:
    void Deliver() {
        if (m_line.service(200) > 0) {
            pollfd ready{q7jvio_info.fd, POLLIN, 0};
            poll(&ready, 1, 1000);
        }
    }

    clJvsBoardPty m_line;
};
