#pragma once

// Helpers shared by the library's files: building a request, walking an answer with bounds
// checks, and bounded text output.

#include "system/q7jvio/q7jvio.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>

namespace nsQ7Jvio {

// Request building into q7jvio_info.tx_packet. Bytes beyond the frame's room are counted but not
// stored, so that an over-long request is refused by Send.
void BeginRequest(std::uint8_t node);
void Put(std::uint8_t value);
void Put16(std::uint16_t value);  // high byte first
// Sets the length and checksum and writes the request: 0 when written (write errors are only
// recorded in tx_errno), Q7JVIO_ERR_OVERFLOW when the request is too long (nothing is sent).
int Send();
// The errno of the last write, 0 when it succeeded: the result of the single-command senders.
int SendResult();

// Reads an answer and walks its data (from the status byte to the byte before the checksum).
// Every read checks the bounds; reading past the end fails with Q7JVIO_ERR_RX_COUNT.
class clAnswer {
public:
    // Runs the receive machine and checks the status byte; 1 or an error code.
    int receive();
    // Uses the answer already in rx_packet (its length was checked by the receive machine).
    int useReceived();
    int report();  // one report byte: 1 or its error code (missing: Q7JVIO_ERR_RX_COUNT)
    bool byte(std::uint8_t& out);
    bool word(std::uint16_t& out);  // big-endian
    int remaining() const { return m_end - m_pos; }
    std::uint8_t const* cursor() const;

private:
    int m_pos = 0;
    int m_end = 0;
};

int StatusError(std::uint8_t status);
int ReportError(std::uint8_t report);

// The node records of the nodes 1 to node_n only.
bool ValidNode(int node);

// Bounded text output like snprintf: a line that does not fit is cut, later ones are skipped.
class clText {
public:
    clText(char* text, int size, int length = 0);
    void add(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void clear();
    int length() const { return m_length; }

private:
    char* m_text;
    int m_size;
    int m_length;
};

// Counter-change steps of the per-frame request and answer (coin slots and hopper channels).
void CoinRequestStep(Q7JVIO_NODE& node, int slot);
void HopperRequestStep(Q7JVIO_NODE& node, int channel);
void CoinAnswerStep(Q7JVIO_COIN& coin);
void HopperAnswerStep(Q7JVIO_HOPPER& hopper);
// True when a counter read after a change shows the change took effect.
void RecomputeAvail(Q7JVIO_COIN& coin);  // avail = coin x mech - rem
bool ChangeConfirmed(bool increase, std::uint32_t counter, std::uint32_t expected, std::uint32_t amount);

// The answers of the start-up already in rx_packet, read into node trx_node: 1 or an error code.
int ParseRevision();
int ParseIoId();
int ParseFunction();

// Bus reset of the node records (no request is sent).
void ClearNodes();

}  // namespace nsQ7Jvio
