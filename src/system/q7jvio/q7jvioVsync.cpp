// The per-frame request and answer, the service-switch debounce, the latched test switch and the
// maker's PL command.

#include "system/q7jvio/q7jvioInternal.h"

#include <atomic>

using namespace nsQ7Jvio;

namespace {

constexpr std::uint16_t SERVICE_SWITCH = 0x4000;
constexpr std::uint16_t SERVICE_LIMIT = 0x3FFF;
// Attempts per board when q7JvioTxPl is called for node 0. Each attempt costs one q7JvioWaitVsync,
// so three boards that never answer can hold the caller for 3 * 8 = 24 waits.
constexpr int BLOCKING_ATTEMPTS = 8;

// Written by the board thread, read by the main thread and the sequences without a lock.
std::atomic<bool> sm_test_sw{false};
std::atomic<bool> sm_service_error{false};

// Both fields must hold the marker: q7JvioTxVsync looks at reconnection alone to decide whether to
// run a step, and then at this pair to see whether that step left the work unfinished.
bool Reconnecting() {
    return q7jvio_info.reconnection == Q7JVIO_RECONNECTION_MARKER &&
           q7jvio_info.reconnecting == Q7JVIO_RECONNECTION_MARKER;
}

// Appends one command for each feature the node has enabled. The answer carries no section names,
// so WalkAnswer finds its place only by testing the same fields in the same order; a command
// added, moved or made conditional here needs the same change there.
void BuildRequest(Q7JVIO_NODE& node) {
    if (node.use_player != 0 && node.use_button != 0) {
        Put(0x20);
        Put(node.use_player);
        // Rounds the button count up to whole bytes: 13 buttons give (13 + 7) / 8 = 2 bytes for
        // each player.
        Put(static_cast<std::uint8_t>((node.use_button + 7) / 8));
    }
    if (node.use_coin != 0) {
        Put(0x21);
        Put(node.use_coin);
        for (int s = 0; s < node.use_coin && s < Q7JVIO_COIN_SLOTS; ++s) {
            CoinRequestStep(node, s);
        }
    }
    if (node.use_analog != 0) {
        Put(0x22);
        Put(node.use_analog);
    }
    if (node.use_rotary != 0) {
        Put(0x23);
        Put(node.use_rotary);
    }
    if (node.use_key != 0) {
        Put(0x24);
    }
    for (int c = 1; c <= node.use_screen; ++c) {
        Put(0x25);
        Put(static_cast<std::uint8_t>(c));
    }
    if (node.use_gsw != 0) {
        Put(0x26);
        Put(static_cast<std::uint8_t>((node.use_gsw + 7) / 8));
    }
    for (int c = 1; c <= node.use_hopper; ++c) {
        Put(0x2E);
        Put(static_cast<std::uint8_t>(c));
    }
    // The change commands come after the reads of all hoppers, not beside each one, which is why
    // WalkAnswer also goes over the hoppers twice.
    for (int c = 0; c < node.use_hopper && c < Q7JVIO_HOPPERS; ++c) {
        HopperRequestStep(node, c);
    }
    if (node.use_gout != 0) {
        // The length sent and the loop below share this clamped value, so the announced byte count
        // matches the data that follows.
        int const bytes = std::min((node.use_gout + 7) / 8, Q7JVIO_GOUT_BYTES);
        Put(0x32);
        Put(static_cast<std::uint8_t>(bytes));
        for (int i = 0; i < bytes; ++i) {
            Put(node.gout[i]);
        }
    }
    if (node.use_adout != 0) {
        Put(0x33);
        Put(node.use_adout);
        for (int i = 0; i < node.use_adout && i < Q7JVIO_ADOUT; ++i) {
            Put16(node.adout[i]);
        }
    }
    // WalkAnswer repeats this test to decide whether a report is due for the text, so the two
    // conditions have to change together.
    if (node.use_char != 0 && node.char_count >= 1 && node.char_count <= 127) {
        Put(0x34);
        Put(node.char_count);
        for (int i = 0; i < node.char_count; ++i) {
            Put(node.char_data[i]);
        }
    }
    if (node.use_dipsw != 0) {
        Put(0x70);
        Put(0x03);
    }
    for (int s = 1; s <= node.use_unique_hopper; ++s) {
        Put(0x74);
        Put(0x11);
        Put(static_cast<std::uint8_t>(s));
    }
    for (int s = 1; s <= node.use_unique_hopper; ++s) {
        Put(0x74);
        Put(0x12);
        Put(static_cast<std::uint8_t>(s));
        Put16(node.uh_slot[s - 1].payout);
    }
    // Repeats the PL command in each request until pl_count has run down; WalkAnswer lowers it
    // once per good answer. The 0x14 below is parameter 20, whose value SendPl keeps in pl_param.
    if (node.unique_pl != 0 && node.pl_count != 0) {
        Put(0x70);
        Put(0x18);
        Put(0x50);
        Put(0x4C);
        Put(0x14);
        Put(node.pl_param);
    }
}

// Packs a player's (or the general switches') bytes pairwise into words, first byte high.
bool ReadSwitchWords(clAnswer& answer, int bytes, std::uint16_t* words, int wordCount) {
    // Bytes 0x12, 0x34 become the word 0x1234. With an odd count the last word has a zero low
    // byte, so 0x12, 0x34, 0x56 give 0x1234 and 0x5600.
    for (int i = 0; i < bytes; i += 2) {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!answer.byte(high) || (i + 1 < bytes && !answer.byte(low))) {
            return false;
        }
        // Bytes beyond the room in words are still read, only not stored; otherwise the next
        // section would start at the wrong byte.
        if (i / 2 < wordCount) {
            words[i / 2] = static_cast<std::uint16_t>(high << 8 | low);
        }
    }
    return true;
}

enum class enWalk { DONE, SHORT, REPORT };

// Walks the sections of the answer in the order of the request. A report error stops the walk
// with what was read so far; a short answer stops it with nothing to keep.
enWalk WalkAnswer(clAnswer& answer, Q7JVIO_NODE& node, int& error) {
    // Takes the next report from the answer and leaves its code in error, where 1 means good. The
    // lambdas below and the caller rely on that side effect.
    auto report = [&]() {
        error = answer.report();
        return error == 1;
    };
    // Valid only straight after a failed report(), since it sorts by the code left in error:
    // running out of bytes is SHORT and discards the walk, while another code is REPORT and keeps
    // it.
    auto fail = [&]() {
        if (error == Q7JVIO_ERR_RX_COUNT) {
            return enWalk::SHORT;
        }
        return enWalk::REPORT;
    };
    if (node.use_player != 0 && node.use_button != 0) {
        if (!report()) {
            return fail();
        }
        int const bytes = (node.use_button + 7) / 8;
        // One testsw byte precedes the switch bytes and is shared by all players, so it is read
        // once, outside the loop.
        if (!answer.byte(node.testsw)) {
            return enWalk::SHORT;
        }
        for (int p = 0; p < node.use_player; ++p) {
            std::uint16_t spare[32];
            // A player past Q7JVIO_PLAYERS has no place in the record. The zero word count makes
            // ReadSwitchWords consume that player's bytes without storing them.
            std::uint16_t* const words = p < Q7JVIO_PLAYERS ? node.sw[p] : spare;
            if (!ReadSwitchWords(answer, bytes, words, p < Q7JVIO_PLAYERS ? Q7JVIO_SW_WORDS : 0)) {
                return enWalk::SHORT;
            }
        }
    }
    if (node.use_coin != 0) {
        if (!report()) {
            return fail();
        }
        // Checks the length of the whole section first, two bytes per slot, which is why the
        // byte() results in the loop can go untested.
        if (answer.remaining() < 2 * node.use_coin) {
            error = Q7JVIO_ERR_RX_COUNT;
            return enWalk::SHORT;
        }
        for (int s = 0; s < node.use_coin && s < Q7JVIO_COIN_SLOTS; ++s) {
            std::uint8_t high = 0;
            std::uint8_t low = 0;
            answer.byte(high);
            answer.byte(low);
            Q7JVIO_COIN& coin = node.coin[s];
            // The top two bits are the status and the other 14 the count: 0x41, 0x05 gives status
            // 1 and 1 * 256 + 5 = 261 coins.
            coin.status = static_cast<std::uint8_t>(high >> 6);
            coin.coin = static_cast<std::uint16_t>((high & 0x3F) * 256 + low);
            RecomputeAvail(coin);
            CoinAnswerStep(coin);
        }
        // The reports on counter changes follow the counts of all slots, hence a second pass. A
        // slot in mode 3 or 4 has such a report due: a good one moves it to 5 or 6, a bad one to 7
        // or 8.
        for (int s = 0; s < node.use_coin && s < Q7JVIO_COIN_SLOTS; ++s) {
            Q7JVIO_COIN& coin = node.coin[s];
            if (coin.mode == 3 || coin.mode == 4) {
                bool const increase = coin.mode == 3;
                if (report()) {
                    coin.mode = increase ? 5 : 6;
                } else if (error == Q7JVIO_ERR_RX_COUNT) {
                    return enWalk::SHORT;
                } else {
                    coin.mode = increase ? 7 : 8;
                    // The mode is set before leaving because the caller stores the copy on REPORT,
                    // so the refusal is remembered although the later sections stay unread.
                    return enWalk::REPORT;
                }
            }
        }
    }
    // Reads count words but stores only the first room of them. The surplus has to be consumed so
    // that the next section starts at its own report.
    auto words = [&](int count, std::uint16_t* into, int room) {
        if (!report()) {
            return fail();
        }
        for (int i = 0; i < count; ++i) {
            std::uint16_t value = 0;
            if (!answer.word(value)) {
                error = Q7JVIO_ERR_RX_COUNT;
                return enWalk::SHORT;
            }
            if (i < room) {
                into[i] = value;
            }
        }
        return enWalk::DONE;
    };
    if (node.use_analog != 0) {
        enWalk const walked = words(node.use_analog, node.analogue_in, Q7JVIO_ANALOG_IN);
        if (walked != enWalk::DONE) {
            return walked;
        }
    }
    if (node.use_rotary != 0) {
        enWalk const walked = words(node.use_rotary, node.rotary, Q7JVIO_ROTARY);
        if (walked != enWalk::DONE) {
            return walked;
        }
    }
    if (node.use_key != 0) {
        if (!report()) {
            return fail();
        }
        if (!answer.byte(node.key)) {
            return enWalk::SHORT;
        }
    }
    for (int c = 0; c < node.use_screen; ++c) {
        if (!report()) {
            return fail();
        }
        // Read into locals first, so that a channel past Q7JVIO_SCREEN is consumed without
        // touching the record.
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        if (!answer.word(x) || !answer.word(y)) {
            return enWalk::SHORT;
        }
        if (c < Q7JVIO_SCREEN) {
            node.screen_x[c] = x;
            node.screen_y[c] = y;
        }
    }
    if (node.use_gsw != 0) {
        if (!report()) {
            return fail();
        }
        if (!ReadSwitchWords(answer, (node.use_gsw + 7) / 8, node.gsw, Q7JVIO_GSW_WORDS)) {
            return enWalk::SHORT;
        }
    }
    if (node.use_hopper != 0) {
        for (int c = 0; c < node.use_hopper && c < Q7JVIO_HOPPERS; ++c) {
            if (!report()) {
                return fail();
            }
            std::uint8_t bytes[4] = {};
            for (std::uint8_t& value : bytes) {
                if (!answer.byte(value)) {
                    return enWalk::SHORT;
                }
            }
            Q7JVIO_HOPPER& hopper = node.hopper[c];
            hopper.status = bytes[0];
            // The count is 24 bits, highest byte first: 0x01, 0x02, 0x03 gives 0x010203 = 66051.
            hopper.hopper = static_cast<std::uint32_t>(bytes[1]) << 16 | static_cast<std::uint32_t>(bytes[2]) << 8 |
                            bytes[3];
            HopperAnswerStep(hopper);
        }
        // Second pass for the change reports, with the same modes as the coins: 3 becomes 5 or 7,
        // and 4 becomes 6 or 8.
        for (int c = 0; c < node.use_hopper && c < Q7JVIO_HOPPERS; ++c) {
            Q7JVIO_HOPPER& hopper = node.hopper[c];
            if (hopper.mode == 3 || hopper.mode == 4) {
                bool const increase = hopper.mode == 3;
                if (report()) {
                    hopper.mode = increase ? 5 : 6;
                } else if (error == Q7JVIO_ERR_RX_COUNT) {
                    return enWalk::SHORT;
                } else {
                    hopper.mode = increase ? 7 : 8;
                    return enWalk::REPORT;
                }
            }
        }
    }
    // The two output commands return a report and no data, so there is nothing to read after it.
    if (node.use_gout != 0 && !report()) {
        return fail();
    }
    if (node.use_adout != 0 && !report()) {
        return fail();
    }
    if (node.use_char != 0 && node.char_count >= 1 && node.char_count <= 127) {
        if (!report()) {
            return fail();
        }
        // Unless char_repeat is 1 the text is sent until one answer is accepted. The count is
        // cleared in the copy, so if a later section turns out short the copy is dropped and the
        // text goes out again.
        if (node.char_repeat != 1) {
            node.char_count = 0;
        }
    }
    if (node.use_dipsw != 0) {
        if (!report()) {
            return fail();
        }
        if (!answer.byte(node.dipsw)) {
            return enWalk::SHORT;
        }
    }
    for (int s = 0; s < node.use_unique_hopper && s < Q7JVIO_UH_SLOTS; ++s) {
        if (!report()) {
            return fail();
        }
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        std::uint16_t progress = 0;
        if (!answer.byte(first) || !answer.byte(second) || !answer.word(progress)) {
            return enWalk::SHORT;
        }
        // Here the first byte is the low one, the reverse of the switch words: 0x34, 0x12 gives
        // 0x1234.
        node.uh_slot[s].status = static_cast<std::uint16_t>(second << 8 | first);
        node.uh_slot[s].progress = progress;
    }
    // The payout commands were sent after all the status commands and bring back only a report
    // each.
    for (int s = 0; s < node.use_unique_hopper; ++s) {
        if (!report()) {
            return fail();
        }
    }
    if (node.unique_pl != 0 && node.pl_count != 0) {
        if (!report()) {
            return fail();
        }
        if (!answer.byte(node.pl_answer)) {
            return enWalk::SHORT;
        }
        // Counts answers, not requests, so a frame whose answer is lost or too short does not use
        // up a repeat.
        --node.pl_count;
    }
    error = 1;
    return enWalk::DONE;
}

}  // namespace

// Sends one node's request and returns info.tx_ix, or an error code. The answer is collected later
// by q7JvioAckTxVsync.
int q7JvioTxVsync(std::uint8_t node) {
    Q7JVIO_INFO& info = q7jvio_info;
    if (info.node_n == 0) {
        return Q7JVIO_ERR_NOT_CONNECTED;
    }
    if (!ValidNode(node)) {
        return Q7JVIO_ERR_NODE;
    }
    // Each call runs one q7JvioReconnection. While that leaves the work unfinished no request goes
    // out; once it is over, the normal request follows in the same call.
    if (info.reconnection == Q7JVIO_RECONNECTION_MARKER) {
        q7JvioReconnection();
        if (Reconnecting()) {
            return Q7JVIO_ERR_RECONNECTING;
        }
    }
    // q7JvioAckTxVsync takes the node from here, so it has to be called before another request
    // changes it.
    info.trx_node = node;
    Q7JVIO_NODE& record = q7jvio_data[node];
    // The counter-change steps move their state machines while the request is built; a request
    // that is too long to send must leave them as they were.
    Q7JVIO_NODE const before = record;
    BeginRequest(node);
    BuildRequest(record);
    if (Send() < 0) {
        record = before;
        return Q7JVIO_ERR_OVERFLOW;
    }
    // The ct of entry 0 counts requests sent, while the ct of a board's own entry counts its
    // failed answers in a row.
    ++q7jvio_data[0].ct;
    return info.tx_ix;
}

int q7JvioParseVsyncAnswer(int node) {
    if (node < 1 || node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    clAnswer answer;
    int const status = answer.useReceived();
    if (status != 1) {
        return status;
    }
    // Walked on a copy: an answer too short or too long for its request changes nothing.
    Q7JVIO_NODE walked = q7jvio_data[node];
    int error = 1;
    switch (WalkAnswer(answer, walked, error)) {
    case enWalk::SHORT: return Q7JVIO_ERR_RX_COUNT;
    // The error is returned, but the sections read before it are kept, together with any counter
    // mode the walk has just changed.
    case enWalk::REPORT: q7jvio_data[node] = walked; return error;
    case enWalk::DONE: break;
    }
    // The walk notices missing bytes only. Left-over ones mean that the answer does not fit the
    // request, so the copy is dropped here as well.
    if (answer.remaining() != 0) {
        return Q7JVIO_ERR_RX_COUNT;
    }
    q7jvio_data[node] = walked;
    return 1;
}

// Second half of the frame: receives and parses the answer to the request last sent, keeps the
// node's failure count and applies the test switch latch.
int q7JvioAckTxVsync() {
    Q7JVIO_INFO& info = q7jvio_info;
    if (info.node_n == 0) {
        return Q7JVIO_ERR_NOT_CONNECTED;
    }
    if (Reconnecting()) {
        return Q7JVIO_ERR_RECONNECTING;
    }
    int const node = info.trx_node;
    if (node < 1 || node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    int result = q7JvioRx();
    // A negative receive result skips the parse and is itself the failure returned below.
    if (result >= 0) {
        result = q7JvioParseVsyncAnswer(node);
    }
    // Only an answer that was whole and good clears the failure count: a board that answers with
    // an error status every time is a lost board too.
    if (result != 1) {
        ++q7jvio_data[node].ct;
        return result;
    }
    q7jvio_data[node].ct = 0;
    if ((q7jvio_data[1].testsw & 0x80) != 0) {
        sm_test_sw = true;
    }
    // The parse overwrites testsw with what the board reports now, so the latched bit is put back
    // after each good answer until q7JvioClearTestSwitch drops the latch.
    if (sm_test_sw) {
        q7jvio_data[1].testsw = static_cast<std::uint8_t>(q7jvio_data[1].testsw | 0x80);
    }
    return 1;
}

// Moves each node's service switch on by one step, so the timers count calls. Mode 0 is idle, 1
// pressed, 2 waits for a steady release and 3 is a switch held too long.
void q7JvioService() {
    sm_service_error = false;
    for (int n = 1; n <= q7jvio_info.node_n && n < Q7JVIO_NODE_COUNT; ++n) {
        Q7JVIO_NODE& node = q7jvio_data[n];
        Q7JVIO_SERVICE& service = node.service[0];
        bool const pressed = (node.sw[0][0] & SERVICE_SWITCH) != 0;
        switch (service.mode) {
        case 0:
            if (pressed) {
                service.timer = 1;
                service.mode = 1;
            }
            break;
        case 1:
            if (pressed) {
                ++service.timer;
                // The first pressed call set the timer to 1, so the sixth in a row reaches 6 and
                // counts one service. Testing for equality keeps a long press from counting again.
                if (service.timer == 6) {
                    service.service = static_cast<std::uint16_t>(std::min<int>(service.service + 1, SERVICE_LIMIT));
                }
                // The 601st pressed call in a row gives up on the press and goes to mode 3, which
                // raises the service error from the next call on.
                if (service.timer > 600) {
                    service.timer = 0;
                    service.mode = 3;
                }
            } else if (service.timer >= 6) {
                service.timer = 0;
                service.mode = 2;
            } else {
                // Released before the sixth call: treated as bounce, and nothing was counted.
                service.mode = 0;
            }
            break;
        case 2:
            if (pressed) {
                service.timer = 0;
            } else if (++service.timer >= 4) {
                service.mode = 0;
            }
            break;
        case 3:
            sm_service_error = true;
            if (pressed) {
                service.timer = 0;
            } else if (++service.timer >= 60) {
                service.mode = 0;
            }
            break;
        default: service.mode = 0; break;
        }
        // inc and dec are one-time requests, cleared once applied. The increase goes first and
        // both results stay within 0 and SERVICE_LIMIT: 5 with inc 2 and dec 10 becomes 7, then 0.
        if (service.inc != 0) {
            service.service = static_cast<std::uint16_t>(std::min<int>(service.service + service.inc, SERVICE_LIMIT));
            service.inc = 0;
        }
        if (service.dec != 0) {
            service.service = service.service < service.dec ? 0 : static_cast<std::uint16_t>(service.service - service.dec);
            service.dec = 0;
        }
    }
}

bool q7JvioGetServiceError() {
    return sm_service_error;
}

// If node 1's stored testsw still has bit 0x80 at the next good answer, q7JvioAckTxVsync sets the
// latch again.
void q7JvioClearTestSwitch() {
    sm_test_sw = false;
}

bool q7JvioGetTestSwitchLatch() {
    return sm_test_sw;
}

namespace {

int SendPl(int node, std::uint8_t param, std::uint8_t value) {
    // Parameter 20 is the 0x14 that BuildRequest sends, so its value is kept for the per-frame
    // repeats.
    if (param == 20) {
        q7jvio_data[node].pl_param = value;
    }
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(0x70);
    Put(0x18);
    Put(0x50);
    Put(0x4C);
    Put(param);
    Put(value);
    // Tells q7JvioAckTxPl which node's pl_answer the coming byte belongs to.
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    Send();
    return q7jvio_info.tx_errno == 0 ? 1 : -1;
}

}  // namespace

// With a node number it sends once and returns, leaving the caller to fetch the answer with
// q7JvioAckTxPl. With node 0 it serves the boards one after another, waiting for each, and returns
// 1 whatever they answered.
int q7JvioTxPl(std::uint8_t node, std::uint8_t param, std::uint8_t value, int override) {
    bool const forced = override == Q7JVIO_PL_OVERRIDE_MARKER;
    if (node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    if (node != 0) {
        if (node > q7jvio_info.node_n) {
            return Q7JVIO_ERR_NODE;
        }
        // The override marker lets the command go to a board that has not been marked as having
        // the PL function.
        if (q7jvio_data[node].unique_pl == 0 && !forced) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        SendPl(node, param, value);
        return 1;
    }
    for (int n = 1; n <= q7jvio_info.node_n; ++n) {
        if (q7jvio_data[n].unique_pl == 0 && !forced) {
            continue;
        }
        for (int attempt = 0; attempt < BLOCKING_ATTEMPTS; ++attempt) {
            // A failed send ends the attempts for this board and the loop goes on with the next
            // one; only a missing or bad answer is tried again.
            if (SendPl(n, param, value) < 0) {
                break;
            }
            q7JvioWaitVsync();
            if (q7JvioAckTxPl() == 1) {
                break;
            }
        }
    }
    return 1;
}

// Expects a good report and then one value byte. pl_answer stays as it was unless both arrive.
int q7JvioAckTxPl() {
    clAnswer answer;
    int result = answer.receive();
    if (result == 1) {
        result = answer.report();
    }
    if (result != 1) {
        return result;
    }
    std::uint8_t value = 0;
    if (!answer.byte(value)) {
        return Q7JVIO_ERR_RX_COUNT;
    }
    int const node = q7jvio_info.trx_node;
    if (node >= 1 && node < Q7JVIO_NODE_COUNT) {
        q7jvio_data[node].pl_answer = value;
    }
    return 1;
}

// Sets how many good answers the per-frame PL command is repeated for: a count of 3 keeps it in
// the requests until three have come back.
int q7JvioRestartPl(int node, int count) {
    if (node < 1 || node >= Q7JVIO_NODE_COUNT || q7jvio_data[node].unique_pl == 0) {
        return -1;
    }
    q7jvio_data[node].pl_count = count;
    return count;
}
