/*
 * Builds a server-type controller, raising a count below 1 to 1.
 */
#include "common/lan/clLanServer.h"

#include <algorithm>

clLanServer::clLanServer(int count)
    : m_controler(std::make_unique<clLanBasicSessionControler>(clLanBasicSessionControler::TYPE_SERVER,
                                                               std::max(count, 1))) {}

clLanServer::~clLanServer() = default;
