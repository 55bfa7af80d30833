/*
 * Builds a client-type controller and copies one frame to the queues of its running TCP sessions.
 */
#include "common/lan/clLanClient.h"

#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanSession.h"

clLanClient::clLanClient(int count)
    : m_controler(std::make_unique<clLanBasicSessionControler>(clLanBasicSessionControler::TYPE_CLIENT, count)),
      m_count(count) {}

clLanClient::~clLanClient() = default;

void clLanClient::write(clLanBuffer const& frame) {
    if (frame.getLength() == 0) {
        return;
    }
    for (int i = 0; i < m_count; ++i) {
        clLanSession* const session = (*m_controler)[i];
        // The result of write() is ignored, so one full queue does not keep the frame from later
        // sessions.
        if (session->isRun() && !session->isUdp()) {
            session->write(frame);
        }
    }
}
