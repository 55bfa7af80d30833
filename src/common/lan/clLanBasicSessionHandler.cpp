/*
 * Empty default callbacks: a handler overrides just the events it needs.
 */
#include "common/lan/clLanBasicSessionHandler.h"

void clLanBasicSessionHandler::connect(clLanSession&) {}

void clLanBasicSessionHandler::disconnect(clLanSession&, int) {}

void clLanBasicSessionHandler::receive(clLanSession&, clLanBuffer&) {}
