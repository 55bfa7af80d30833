#pragma once

// A serial port whose writes report what the test says and whose reads return bytes the test
// queued: for the line faults a pseudo-terminal cannot produce (a write that takes nothing).

#include "system/clSerialInterface.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

struct stScriptedLine {
    int sendResult = -2;  // -2: every write takes all bytes; otherwise what every write reports
    int receiveResult = 0;  // a negative value makes every read fail
    std::deque<unsigned char> incoming;
    int writes = 0;
    void queue(std::string const& bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
};

class clScriptedSerialPort : public clSerialInterface {
public:
    explicit clScriptedSerialPort(std::shared_ptr<stScriptedLine> line) : m_line(std::move(line)) {}
    bool open() override { return true; }
    bool close() override { return true; }
    int send(unsigned char*, int length) override {
        ++m_line->writes;
        return m_line->sendResult == -2 ? length : m_line->sendResult;
    }
    int receive(unsigned char* buffer, int capacity) override {
        if (m_line->receiveResult < 0) {
            return m_line->receiveResult;
        }
        int const n = std::min<int>(capacity, static_cast<int>(m_line->incoming.size()));
        for (int i = 0; i < n; ++i) {
            buffer[i] = m_line->incoming.front();
            m_line->incoming.pop_front();
        }
        return n;
    }

private:
    std::shared_ptr<stScriptedLine> m_line;
};
