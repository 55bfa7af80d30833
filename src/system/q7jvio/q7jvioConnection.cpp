// Opening the line, bringing the bus from reset to an identified board, restricting what the
// per-frame request polls, the master identification and the automatic reconnection.

#include "system/q7jvio/q7jvioInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace nsQ7Jvio;

namespace {

// A failed answer during start-up or reconnection first repeats its request this many times
// before the bus is reset: a single lost answer then costs two calls instead of the long reset.
constexpr int RESENDS = 2;

// When the master text goes to several nodes in one call, a node gets this many tries. Each try
// costs one q7JvioWaitVsync, so a silent node holds the caller for eight of them before the next
// node has its turn.
constexpr int BLOCKING_ATTEMPTS = 8;

// Start-up reads each answer one call (a board period) after its request. An answer that has not
// begun to arrive by then, from a board or line that is late, is waited for this long within the
// step before it counts as missing.
constexpr int LATE_ANSWER_WAIT_MS = 50;

// The name is compared whole with the second field of a board's identification text. The three
// marks beside it are copied into the node's unique_sys, unique_pl and unique_hopper by Classify.
struct stMakerModel {
    char const* name;
    std::uint8_t sys;
    std::uint8_t pl;
    std::uint8_t hopper;
};

// The maker's boards and what each can do beyond the standard commands; ended by ";".
stMakerModel const MAKER_MODELS[] = {
    {"JVIO-01", 1, 0, 0},   {"JVIO-02", 1, 1, 0},   {"JVIO-03", 1, 1, 1},  {"JVIO-04", 0, 0, 1},
    {"JVIO-05", 1, 0, 1},   {"JVIO-06", 0, 1, 0},   {"JVIO-07", 1, 1, 1},  {"JVIO-LED", 1, 1, 0},
    {"Q7 I/O", 1, 1, 0},    {"Q7 I/O HP", 1, 1, 1}, {"DRIVE I/O", 1, 1, 0}, {"DRIVE I/O 2", 1, 1, 1},
    {"MEDAL I/O", 1, 0, 1}, {"CARD I/O", 1, 0, 0},  {";", 0, 0, 0},
};
// Ten characters long, which is where both tens in Classify's maker test come from. Changing this
// text means changing them too.
char const MAKER[] = "orvex ltd.";
char const LED_MODEL[] = "JVIO-LED";
// Looked for anywhere inside the fourth identification field, not compared with the whole of it.
char const MEMORY_CARD_WORD[] = "MEMCARD";

// The text a node gave before the current reconnection step asked again. It is kept apart because
// reading the answer overwrites the id in the node's own record.
char sm_reconnection_id[Q7JVIO_ID_SIZE];
// Repeats used up by the request in progress. A good answer clears it, so one node's trouble does
// not use up the repeats of the next request.
int sm_connection_resends = 0;
int sm_reconnection_resends = 0;

// Record 0 belongs to the master, not to a board. Its ct is the wait counter of both step machines
// and its id holds the master text, so code that clears all records also touches these.
Q7JVIO_NODE& Master() {
    return q7jvio_data[0];
}

// To wait n calls: count this call and stay until the counter reaches n, then go on with it cleared.
bool Waited(int calls) {
    // The count is raised before the test: Waited(3) returns false twice and true on the third
    // call.
    if (++Master().ct < calls) {
        return false;
    }
    // Both step machines share this counter, so it has to be back at zero before another wait
    // begins.
    Master().ct = 0;
    return true;
}

// Only waits and reads nothing. poll returns at once when bytes are already there, and its result
// is not needed because the receive that follows decides whether an answer came.
void AwaitLateAnswer() {
    if (q7jvio_info.fd >= 0) {
        pollfd ready{q7jvio_info.fd, POLLIN, 0};
        poll(&ready, 1, LATE_ANSWER_WAIT_MS);
    }
}

// Sends the reset but leaves the node records alone. Reconnection depends on that: it still needs
// node_n, the ids and pl_param after the boards have lost their addresses.
void SendReset() {
    BeginRequest(Q7JVIO_BROADCAST);
    Put(0xF0);
    Put(0xD9);
    Send();
}

// Field `index` of an identification text: the text between the index-th and the next ';'.
void IdField(char const* id, int index, char* out, int room) {
    char const* start = id;
    for (int i = 0; i < index; ++i) {
        // With "a;b;c" and index 2, the loop steps past two separators and start ends up at "c".
        start = std::strchr(start, ';');
        if (start == nullptr) {
            // Fewer separators than index means the field does not exist, and the caller gets an
            // empty text rather than a neighbouring field.
            out[0] = '\0';
            return;
        }
        ++start;
    }
    // The last field need not be closed by ';'. In that case it runs to the end of the text.
    char const* const end = std::strchr(start, ';');
    int length = end != nullptr ? static_cast<int>(end - start) : static_cast<int>(std::strlen(start));
    // One place of room is kept for the terminator, so a long field is cut instead of running over
    // out.
    length = std::min(length, room - 1);
    std::memcpy(out, start, static_cast<size_t>(length));
    out[length] = '\0';
}

// Both revisions must be new enough. The answer decides whether card slots count as coin slots and
// whether ParseFunction takes over some parameters, so a node's revisions have to be read before
// its function list.
bool NewRevisions(Q7JVIO_NODE const& node) {
    return node.command_rev >= 0x13 && node.jv_rev >= 0x30;
}

// Derives the unique marks from the id alone. They are cleared first, so a board that now gives
// another text keeps nothing of the old one. For example "orvex ltd.;JVIO-05;" gives sys 1, pl 0
// and hopper 1, while another maker leaves every mark at 0.
void Classify(Q7JVIO_NODE& node) {
    node.unique_maker = node.unique_sys = node.unique_pl = node.unique_led = 0;
    node.unique_memory_card = node.unique_hopper = 0;
    char maker[Q7JVIO_ID_SIZE];
    IdField(node.id, 0, maker, 100);
    // The comparison is case-sensitive and covers the first ten characters only, so a longer maker
    // field that begins with them is accepted as well.
    if (std::strlen(maker) < 10 || std::strncmp(maker, MAKER, 10) != 0) {
        return;
    }
    node.unique_maker = 1;
    char model[Q7JVIO_ID_SIZE];
    IdField(node.id, 1, model, sizeof model);
    // The row named ";" ends the search. No model can be mistaken for it, since a field never
    // contains the separator. A model that is not in the table keeps the maker mark but gets no
    // sys, pl or hopper.
    for (stMakerModel const* row = MAKER_MODELS; std::strcmp(row->name, ";") != 0; ++row) {
        if (std::strcmp(row->name, model) == 0) {
            node.unique_sys = row->sys;
            node.unique_pl = row->pl;
            node.unique_hopper = row->hopper;
            break;
        }
    }
    if (std::strcmp(model, LED_MODEL) == 0) {
        node.unique_led = 1;
    }
    char description[Q7JVIO_ID_SIZE];
    IdField(node.id, 3, description, sizeof description);
    if (std::strstr(description, MEMORY_CARD_WORD) != nullptr) {
        node.unique_memory_card = 2;
    }
}

// For requests that are a single command byte. trx_node remembers who was asked, because the
// parsing functions use it to choose the record that the answer fills.
int SendSimple(int node, std::uint8_t command) {
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(command);
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    return SendResult();
}

// A node may receive the master text if Classify recognised its maker or if
// q7JvioTxMasterIdOpenGate marked it beforehand.
bool MasterIdEligible(Q7JVIO_NODE const& node) {
    return node.unique_maker != 0 || node.master_id_gate == Q7JVIO_GATE_OPEN_MARKER;
}

// The text is taken from record 0, so it must be stored there before this is called. It goes out
// with a closing zero byte, which is added even when the text is empty.
int SendMasterId(int node) {
    char const* const text = Master().id;
    int const length = static_cast<int>(strnlen(text, Q7JVIO_ID_MAX));
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(0x15);
    for (int i = 0; i < length; ++i) {
        Put(static_cast<std::uint8_t>(text[i]));
    }
    Put(0);
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    return Send();
}

// Raises the addressed nodes, those whose flag is set, to status 2. Step 0 of the reconnection
// counts only nodes with that status as good, so this must come at the very end of a connection.
void MarkConnected() {
    Master().status = 1;
    for (int n = 1; n < Q7JVIO_NODE_COUNT; ++n) {
        if (q7jvio_data[n].flag != 0) {
            q7jvio_data[n].status = 2;
        }
    }
}

// Sets how many channels of a function are used. A negative result is an error; otherwise it is
// the number granted, which may be smaller than the number asked for.
int SetUse(Q7JVIO_NODE& node, char code, int count) {
    auto limit = [count](int board, int maximum, std::uint8_t& field) {
        // A board with 12 channels and a maximum of 16 grants 12 when asked for 16, but asking for
        // 17 is an error. A missing function is reported first, whatever the count is.
        if (board == 0) {
            return static_cast<int>(Q7JVIO_ERR_NO_FUNCTION);
        }
        if (count > maximum) {
            return static_cast<int>(Q7JVIO_ERR_FUNCTION);
        }
        field = static_cast<std::uint8_t>(std::min(board, count));
        return static_cast<int>(field);
    };
    switch (code) {
    case 'A': return limit(node.analog_channels, 16, node.use_analog);
    case 'B': return limit(node.button, 64, node.use_button);
    case 'C': {
        if (node.coin_slots == 0) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        // Card slots follow the coin slots and share their limit of 4. Two coin slots and one card
        // slot grant 3 when 4 are asked for, or 2 if the revisions are older. A board without coin
        // slots is refused even if it has card slots.
        int const slots = node.coin_slots + (NewRevisions(node) ? node.card_slots : 0);
        return limit(slots, 4, node.use_coin);
    }
    case 'G': return limit(node.gout_count, 240, node.use_gout);
    case 'H': return limit(node.hoppers, 8, node.use_hopper);
    case 'K':
        if (node.keycode == 0) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        // A function that is only on or off: any count above zero switches it on and zero switches
        // it off.
        node.use_key = count > 0 ? 1 : 0;
        return node.use_key;
    case 'O': return limit(node.adout_count, 8, node.use_adout);
    case 'P': return limit(node.player, 4, node.use_player);
    case 'R': return limit(node.rotary_channels, 8, node.use_rotary);
    case 'S': return limit(node.screen_channels, 2, node.use_screen);
    case 'T':
        if (node.char_x == 0 || node.char_y == 0) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        node.use_char = count > 0 ? 1 : 0;
        return node.use_char;
    case 'W':
        if (node.gsw_bits == 0) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        if (count > 64) {
            return Q7JVIO_ERR_FUNCTION;
        }
        // Handled outside limit because this field is 16 bits wide, while limit writes to an 8-bit
        // one.
        node.use_gsw = static_cast<std::uint16_t>(std::min<int>(node.gsw_bits, count));
        return node.use_gsw;
    default: return Q7JVIO_ERR_UNDEFINED;
    }
}

// The same contract as SetUse, for functions that exist only on the maker's boards. It relies on
// the marks set by Classify, so nothing can be granted here before the identification text has
// been read.
int SetUseUnique(Q7JVIO_NODE& node, char code, int count) {
    switch (code) {
    case 'D':
        if (node.unique_sys == 0) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        node.use_dipsw = count > 0 ? 1 : 0;
        return node.use_dipsw;
    case 'H':
        // Two sources have to agree: the model table must grant the hopper, and the function list
        // must have reported at least one.
        if (node.unique_hopper == 0 || node.hoppers == 0) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        if (count > 8) {
            return Q7JVIO_ERR_FUNCTION;
        }
        node.use_unique_hopper = static_cast<std::uint8_t>(std::min<int>(node.hoppers, count));
        return node.use_unique_hopper;
    default: return Q7JVIO_ERR_UNDEFINED;
    }
}

// Runs a setter on one node, or on every node 1 to node_n for node 0.
int ForNodes(std::uint8_t node, int count, int (*set)(Q7JVIO_NODE&, char, int), char code) {
    // node_n stays 0 until addressing has finished, so settings made too early are refused here
    // and not lost in records that the bus reset clears.
    if (q7jvio_info.node_n == 0) {
        return Q7JVIO_ERR_NOT_CONNECTED;
    }
    if (node != 0 && !ValidNode(node)) {
        return Q7JVIO_ERR_NODE;
    }
    if (count < 0) {
        return Q7JVIO_ERR_NO_FUNCTION;
    }
    if (node != 0) {
        return set(q7jvio_data[node], code, count);
    }
    int result = 0;
    for (int n = 1; n <= q7jvio_info.node_n; ++n) {
        result = set(q7jvio_data[n], code, count);
        // The first refusal ends the loop. Nodes before it keep their new setting and those after
        // it are not touched. Without a refusal the caller gets the value granted to the last
        // node.
        if (result < 0) {
            return result;
        }
    }
    return result;
}

}  // namespace

// Prepares the line and the records but exchanges nothing with a board. After it returns 1,
// q7JvioConnection has to be called repeatedly to bring the bus up. Calling it again closes the
// earlier descriptor and starts from cleared state.
int q7JvioInit(char const* options, char* report, int size) {
    Q7JVIO_INFO& info = q7jvio_info;
    if (info.fd >= 0) {
        close(info.fd);
    }
    info = Q7JVIO_INFO{};
    // Zero is a valid descriptor, so a closed line is marked with -1, which the "fd >= 0" tests
    // rely on.
    info.fd = -1;
    clText text(report, size);
    char const* const path = q7JvioDevicePath();
    // O_NOCTTY keeps the line from becoming the controlling terminal of the process, and
    // O_NONBLOCK keeps open and later reads from waiting for the other side.
    int const fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    // errno is copied at once, because formatting the report may change it before the error report
    // is written.
    int const openErrno = errno;
    if (size != 0) {
        text.add("open \"%s\" fp=%x\n", path, static_cast<unsigned>(fd));
    }
    if (fd < 0) {
        SetErrReport(report, size, text.length(), Q7JVIO_ERR_OPEN, fd, openErrno, 0, 0);
        return Q7JVIO_ERR_OPEN;
    }
    info.fd = fd;
    int const got = tcgetattr(fd, &info.term);
    int const getErrno = errno;
    text.add("tcgetattr %d\n", got);
    if (got != 0) {
        SetErrReport(report, size, text.length(), Q7JVIO_ERR_TCGETATTR, got, getErrno, 0, 0);
        return Q7JVIO_ERR_TCGETATTR;
    }
    // The settings as they were found are kept so that q7JvioEnd can put them back.
    info.term_keep = info.term;
    info.in_speed_keep = cfgetispeed(&info.term);
    info.out_speed_keep = cfgetospeed(&info.term);
    // With the input, output and local flags at zero the terminal layer neither translates, echoes
    // nor interprets a byte. The packets are binary and would be damaged otherwise.
    info.term.c_iflag = 0;
    info.term.c_oflag = 0;
    info.term.c_lflag = 0;
    // Eight data bits, no parity and one stop bit. CLOCAL makes the driver ignore the modem
    // control lines, so a board that does not drive them can still be used.
    info.term.c_cflag = CS8 | CREAD | HUPCL | CLOCAL;
    cfsetispeed(&info.term, B115200);
    cfsetospeed(&info.term, B115200);
    info.in_speed = B115200;
    info.out_speed = B115200;
    // TCSAFLUSH also throws away input that has not been read, so bytes received under the old
    // settings cannot be taken for an answer.
    int const set = tcsetattr(fd, TCSAFLUSH, &info.term);
    int const setErrno = errno;
    text.add("tcsetattr %d\n", set);
    if (set != 0) {
        SetErrReport(report, size, text.length(), Q7JVIO_ERR_TCSETATTR, set, setErrno, 0, 0);
        return Q7JVIO_ERR_TCSETATTR;
    }
    // Low latency when the driver offers it; a pseudo-terminal has no such settings.
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
    serial_icounter_struct icount{};
    // The driver's counts are running totals, so their present values are kept as the starting
    // point. Where the driver has no counts, the base stays as the cleared info left it.
    if (ioctl(fd, TIOCGICOUNT, &icount) == 0) {
        info.line_counts_base[0] = icount.rx;
        info.line_counts_base[1] = icount.frame;
        info.line_counts_base[2] = icount.overrun;
        info.line_counts_base[3] = icount.parity;
    }
    for (Q7JVIO_NODE& node : q7jvio_data) {
        node = Q7JVIO_NODE{};
    }
    for (Q7JVIO_PUB& pub : q7jvio) {
        pub = Q7JVIO_PUB();
    }
    q7JvioClearTestSwitch();
    q7JvioConnectionInit();
    // options may be null. At most eight characters are looked at, and characters other than 'R'
    // have no effect. Without 'R' the reconnection steps do nothing.
    for (int i = 0; options != nullptr && i < 8 && options[i] != '\0'; ++i) {
        if (options[i] == 'R') {
            info.reconnection = Q7JVIO_RECONNECTION_MARKER;
            text.add("reconnection ON\n");
        }
    }
    return 1;
}

// The terminal settings are restored while the descriptor is still open. It is then set to -1, so
// a second call does nothing.
void q7JvioEnd() {
    Q7JVIO_INFO& info = q7jvio_info;
    if (info.fd >= 0) {
        tcsetattr(info.fd, TCSAFLUSH, &info.term_keep);
        close(info.fd);
        info.fd = -1;
    }
}

// Only rewinds the step machine. Nothing is sent and the node records stay until the first reset
// of step 1 clears them.
int q7JvioConnectionInit() {
    q7jvio_info.con_mode = 0;
    q7jvio_info.node_ix = 1;
    q7jvio_info.address_ng = 0;
    sm_connection_resends = 0;
    return 0;
}

void q7JvioBusReset() {
    ClearNodes();
    SendReset();
}

// With clear at 0 the boards are reset while the records survive. The result is tx_errno from the
// info, not the value that Send returned.
int q7JvioTxReset(int clear) {
    if (clear != 0) {
        ClearNodes();
    }
    SendReset();
    return q7jvio_info.tx_errno;
}

// After a reset the boards have no address of their own, so the request goes to the broadcast
// address and carries the new address as data. Keeping that address in trx_node lets the
// acknowledgement mark the right record.
int q7JvioTxAddress(int address) {
    BeginRequest(Q7JVIO_BROADCAST);
    Put(0xF1);
    Put(static_cast<std::uint8_t>(address));
    q7jvio_info.trx_node = static_cast<std::uint8_t>(address);
    return SendResult();
}

// Results other than 1 are handed on unchanged: the step machines keep waiting on 0 and treat a
// negative one as a failure. A good answer sets status to 1 only; status 2 follows once the whole
// connection is done.
int q7JvioAckTxAddress() {
    clAnswer answer;
    int result = answer.receive();
    if (result == 1) {
        result = answer.report();
    }
    if (result != 1) {
        return result;
    }
    int const node = q7jvio_info.trx_node;
    if (node >= 1 && node < Q7JVIO_NODE_COUNT) {
        q7jvio_data[node].flag = 1;
        q7jvio_data[node].status = 1;
    }
    return 1;
}

// Three commands travel in one request. The answer carries a report and a value for each in the
// same order, which ParseRevision depends on.
int q7JvioTxRevision(int node) {
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(0x11);
    Put(0x12);
    Put(0x13);
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    return SendResult();
}

int q7JvioTxIoId(int node) {
    return SendSimple(node, 0x10);
}

int q7JvioTxFunction(int node) {
    return SendSimple(node, 0x14);
}

int q7JvioAckTxRevision() {
    int const received = q7JvioRx();
    return received < 0 ? received : nsQ7Jvio::ParseRevision();
}

// Works on a packet that has already been received. The three values are gathered locally and
// stored together, so an answer that breaks off after the second one leaves the record as it was.
int nsQ7Jvio::ParseRevision() {
    clAnswer answer;
    int result = answer.useReceived();
    if (result != 1) {
        return result;
    }
    std::uint8_t revisions[3] = {};
    for (std::uint8_t& revision : revisions) {
        result = answer.report();
        if (result != 1) {
            return result;
        }
        if (!answer.byte(revision)) {
            return Q7JVIO_ERR_RX_COUNT;
        }
    }
    int const node = q7jvio_info.trx_node;
    // trx_node is whatever the last request stored, so it is checked before it is used as an
    // index.
    if (node < 1 || node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    q7jvio_data[node].command_rev = revisions[0];
    q7jvio_data[node].jv_rev = revisions[1];
    q7jvio_data[node].comm_rev = revisions[2];
    return 1;
}

int q7JvioAckTxIoId() {
    int const received = q7JvioRx();
    return received < 0 ? received : nsQ7Jvio::ParseIoId();
}

int nsQ7Jvio::ParseIoId() {
    clAnswer answer;
    int result = answer.useReceived();
    if (result == 1) {
        result = answer.report();
    }
    if (result != 1) {
        return result;
    }
    int const node = q7jvio_info.trx_node;
    if (node < 1 || node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    Q7JVIO_NODE& record = q7jvio_data[node];
    int length = 0;
    std::uint8_t value = 0;
    while (answer.byte(value) && value != 0) {
        // Characters beyond the limit are read but not stored, so the record holds the beginning
        // of a text that is too long. The loop ends at the zero byte or where the answer runs out.
        if (length < Q7JVIO_ID_MAX) {
            record.id[length++] = static_cast<char>(value);
        }
    }
    record.id[length] = '\0';
    // Done right after the text is stored, so the unique marks always match the id they were
    // derived from.
    Classify(record);
    return 1;
}

int q7JvioAckTxFunction() {
    int const received = q7JvioRx();
    return received < 0 ? received : nsQ7Jvio::ParseFunction();
}

// The answer is a list of four-byte entries, a code and three parameters, closed by a zero code.
// Entries only overwrite the fields they concern; a function that is absent from the list keeps
// the value it had.
int nsQ7Jvio::ParseFunction() {
    clAnswer answer;
    int result = answer.useReceived();
    if (result == 1) {
        result = answer.report();
    }
    if (result != 1) {
        return result;
    }
    int const node = q7jvio_info.trx_node;
    if (node < 1 || node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    // Parsed into a copy: a list that is cut short changes nothing.
    Q7JVIO_NODE record = q7jvio_data[node];
    // Uses the revisions stored by the earlier request. If they have not been read yet, the
    // parameters that need newer ones are not taken over.
    bool const revisions = NewRevisions(record);
    for (;;) {
        std::uint8_t code = 0;
        if (!answer.byte(code)) {
            return Q7JVIO_ERR_RX_COUNT;
        }
        if (code == 0x00) {
            break;
        }
        std::uint8_t p[3] = {};
        if (!answer.byte(p[0]) || !answer.byte(p[1]) || !answer.byte(p[2])) {
            return Q7JVIO_ERR_RX_COUNT;
        }
        switch (code) {
        case 0x01: record.player = p[0]; record.button = p[1]; break;
        case 0x02: record.coin_slots = p[0]; break;
        case 0x03:
            record.analog_channels = p[0];
            record.analog_bits = revisions ? p[1] : 0;
            break;
        case 0x04: record.rotary_channels = p[0]; break;
        case 0x05: record.keycode = 1; break;
        case 0x06:
            record.screen_xbit = p[0];
            record.screen_ybit = p[1];
            record.screen_channels = p[2];
            break;
        case 0x07:
            if (revisions) {
                // The first parameter is the high byte: 1 and 4 give 260.
                record.gsw_bits = static_cast<std::uint16_t>(p[0] * 256 + p[1]);
            }
            break;
        case 0x10: record.card_slots = p[0]; break;
        case 0x11: record.hoppers = p[0]; break;
        case 0x12: record.gout_count = p[0]; break;
        case 0x13: record.adout_count = p[0]; break;
        case 0x14:
            record.char_x = p[0];
            record.char_y = p[1];
            record.char_code = revisions ? p[2] : 0;
            break;
        case 0x15: record.backup = 1; break;
        // An unknown code can be passed over because its three parameters have already been read,
        // so the next byte is again a code.
        default: break;
        }
    }
    // Coin slots come first and card slots fill the places after them: two coin slots and one card
    // slot give 1, 1, 2 and zeros for the rest. The slot limit guards the array against larger
    // counts from the board.
    int slot = 0;
    for (Q7JVIO_COIN& coin : record.coin) {
        coin.sinfo = 0;
    }
    for (int i = 0; i < record.coin_slots && slot < Q7JVIO_COIN_SLOTS; ++i) {
        record.coin[slot++].sinfo = 1;
    }
    for (int i = 0; i < record.card_slots && slot < Q7JVIO_COIN_SLOTS; ++i) {
        record.coin[slot++].sinfo = 2;
    }
    q7jvio_data[node] = record;
    return 1;
}

int q7JvioSetFuncIo(std::uint8_t node, char code, int count) {
    return ForNodes(node, count, SetUse, code);
}

int q7JvioSetFuncIoUnique(std::uint8_t node, char code, int count) {
    return ForNodes(node, count, SetUseUnique, code);
}

// text needs room for Q7JVIO_ID_SIZE characters. A bad node or an unknown code gives an empty
// text. Node 0 is allowed and reads the master's own text.
void q7JvioGetIoId(int node, char code, char* text) {
    text[0] = '\0';
    if (node < 0 || node >= Q7JVIO_NODE_COUNT) {
        return;
    }
    char const* const id = q7jvio_data[node].id;
    switch (code) {
    case 'A':
    case 'a':
        std::memcpy(text, id, strnlen(id, Q7JVIO_ID_SIZE - 1));
        text[strnlen(id, Q7JVIO_ID_SIZE - 1)] = '\0';
        break;
    case 'M': case 'm': IdField(id, 0, text, Q7JVIO_ID_SIZE); break;
    case 'I': case 'i': IdField(id, 1, text, Q7JVIO_ID_SIZE); break;
    case 'V': case 'v': IdField(id, 2, text, Q7JVIO_ID_SIZE); break;
    case 'D': case 'd': IdField(id, 3, text, Q7JVIO_ID_SIZE); break;
    default: break;
    }
}

// One node with both revisions at 0x10 is enough for the error. The result means something only
// after the revisions have been read.
int q7JvioCheckRevisionError() {
    for (int n = 1; n <= q7jvio_info.node_n && n < Q7JVIO_NODE_COUNT; ++n) {
        if (q7jvio_data[n].jv_rev == 0x10 && q7jvio_data[n].command_rev == 0x10) {
            return Q7JVIO_ERR_REVISION;
        }
    }
    return 1;
}

// For a single node this sends the request and returns; the answer must be fetched later with
// q7JvioAckTxMasterId. For node 0 it blocks, handling each eligible node in turn and collecting
// the answers itself.
int q7JvioTxMasterId(int node, char const* text) {
    std::size_t const length = strnlen(text, Q7JVIO_ID_MAX);
    // The text is stored before the node is checked, so even a refused call replaces the text that
    // a reconnection will send. text must not point into this record, because memcpy does not
    // allow overlap.
    std::memcpy(Master().id, text, length);
    Master().id[length] = '\0';
    if (node < 0 || node >= Q7JVIO_NODE_COUNT) {
        return Q7JVIO_ERR_NODE;
    }
    if (node != 0) {
        if (node > q7jvio_info.node_n) {
            return Q7JVIO_ERR_NODE;
        }
        if (!MasterIdEligible(q7jvio_data[node])) {
            return Q7JVIO_ERR_NO_FUNCTION;
        }
        SendMasterId(node);
        return 1;
    }
    for (int n = 1; n <= q7jvio_info.node_n; ++n) {
        if (!MasterIdEligible(q7jvio_data[n])) {
            continue;
        }
        // A node that fails all its tries is passed over, and the call still returns 1.
        for (int attempt = 0; attempt < BLOCKING_ATTEMPTS; ++attempt) {
            SendMasterId(n);
            q7JvioWaitVsync();
            if (q7JvioAckTxMasterId() == 1) {
                break;
            }
        }
    }
    return 1;
}

int q7JvioAckTxMasterId() {
    clAnswer answer;
    int const result = answer.receive();
    return result == 1 ? answer.report() : result;
}

// Node 0 marks only the nodes known at this moment, so it has an effect only once node_n has been
// set by a connection.
int q7JvioTxMasterIdOpenGate(int node) {
    if (node == 0) {
        for (int n = 1; n <= q7jvio_info.node_n; ++n) {
            q7jvio_data[n].master_id_gate = Q7JVIO_GATE_OPEN_MARKER;
        }
        return 1;
    }
    if (!ValidNode(node)) {
        return Q7JVIO_ERR_NODE;
    }
    q7jvio_data[node].master_id_gate = Q7JVIO_GATE_OPEN_MARKER;
    return 1;
}

// Performs one step per call and returns the next step, or 0 once finished. Steps 0 to 3 reset the
// bus, 4 to 6 give addresses, 7 to 9 are the long reset after repeated failures, and 10 to 16
// identify the nodes. The caller must stop at 0, because another call would start over.
int q7JvioConnection(char* report, int size) {
    Q7JVIO_INFO& info = q7jvio_info;
    clText text(report, size);
    text.clear();
    // A failed answer: repeat the request (step `again`) a few times, then take the long reset.
    auto failed = [&](char const* what, int code, int again) {
        text.add("Rx %s command %d: NG %d\n", what, info.node_ix, code);
        Master().ct = 0;
        if (sm_connection_resends < RESENDS) {
            ++sm_connection_resends;
            info.con_mode = again;
        } else {
            sm_connection_resends = 0;
            // A reset takes the addresses away, so addressing has to begin again at 1 whichever
            // node failed.
            info.node_ix = 1;
            info.con_mode = 7;
        }
    };
    // Shared by the three identification answers. Zero leaves the step as it is, so the next call
    // looks again. After a good answer it returns to the request for the next node: with node_n at
    // 2, node_ix goes from 1 to 2 and, on reaching 3, back to 1 with step `next`.
    auto identified = [&](char const* what, int result, int again, int next) {
        if (result == 0) {
            return;
        }
        if (result < 0) {
            failed(what, result, again);
            return;
        }
        text.add("Rx %s command %d: OK %d\n", what, info.node_ix, result);
        sm_connection_resends = 0;
        ++info.node_ix;
        if (info.node_ix > info.node_n) {
            info.node_ix = 1;
            info.con_mode = next;
        } else {
            info.con_mode = again;
        }
    };
    switch (info.con_mode) {
    case 0:
        text.add("Init\n");
        // Until addressing is done no node counts as connected, which makes the setters refuse
        // calls in the meantime.
        info.node_n = 0;
        info.node_ix = 1;
        Master().ct = 0;
        sm_connection_resends = 0;
        info.con_mode = 1;
        break;
    case 1:
        if (Waited(30)) {
            text.add("Tx Reset command 1s\n");
            q7JvioBusReset();
            info.con_mode = 2;
        }
        break;
    // The reset is sent a second time after a wait. SendReset is enough here because the first one
    // already cleared the records.
    case 2:
        if (Waited(30)) {
            text.add("Tx Reset command 2s\n");
            SendReset();
            info.con_mode = 3;
        }
        break;
    case 3:
        if (Waited(40)) {
            info.con_mode = 4;
        }
        break;
    case 4:
        text.add("Tx Address command %d\n", info.node_ix);
        q7JvioTxAddress(info.node_ix);
        info.con_mode = 5;
        break;
    case 5: {
        AwaitLateAnswer();
        int const result = q7JvioAckTxAddress();
        if (result > 0) {
            text.add("Rx Address command %d: OK %d\n", info.trx_node, 1);
            sm_connection_resends = 0;
            ++info.node_ix;
            Master().ct = 0;
            info.con_mode = 6;
        } else if (result < 0) {
            // Counts every failed address answer, including those that are simply repeated. The
            // long reset does not clear it.
            ++info.address_ng;
            text.add("Rx Address command %d: NG %d\n", info.trx_node, result);
            Master().ct = 0;
            if (sm_connection_resends < RESENDS) {
                ++sm_connection_resends;
                info.con_mode = 4;
            } else {
                sm_connection_resends = 0;
                info.node_ix = 1;
                info.con_mode = 7;
            }
        }
        break;
    }
    case 6:
        if (Waited(3)) {
            q7JvioGetSense();
            // node_ix already points past the address that was accepted, so one less is the number
            // of nodes: 2 gives 1.
            info.node_n = static_cast<std::uint8_t>(info.node_ix - 1);
            info.con_mode = 10;
        }
        break;
    case 7:
        if (Waited(120)) {
            text.add("Tx Reset command 1\n");
            q7JvioBusReset();
            info.con_mode = 8;
        }
        break;
    case 8:
        if (Waited(120)) {
            text.add("Tx Reset command 2\n");
            SendReset();
            info.con_mode = 9;
        }
        break;
    case 9:
        // After the long reset the machine rejoins at the address request, not at step 0, so
        // address_ng and the step history in the report carry on.
        if (Waited(120)) {
            info.con_mode = 4;
        }
        break;
    case 10:
        if (info.node_n != 0) {
            info.node_ix = 1;
            info.con_mode = 11;
        } else {
            info.con_mode = 17;
        }
        break;
    // Revisions are asked for before the function list on purpose, because ParseFunction needs
    // them to interpret some of the parameters.
    case 11:
        text.add("Tx Revision command %d\n", info.node_ix);
        q7JvioTxRevision(info.node_ix);
        info.con_mode = 12;
        break;
    case 12:
        AwaitLateAnswer();
        identified("Revision", q7JvioAckTxRevision(), 11, 13);
        break;
    case 13:
        text.add("Tx I/O ID command %d\n", info.node_ix);
        q7JvioTxIoId(info.node_ix);
        info.con_mode = 14;
        break;
    case 14:
        AwaitLateAnswer();
        identified("I/O ID", q7JvioAckTxIoId(), 13, 15);
        break;
    case 15:
        text.add("Tx Function command %d\n", info.node_ix);
        q7JvioTxFunction(info.node_ix);
        info.con_mode = 16;
        break;
    case 16:
        AwaitLateAnswer();
        identified("Function", q7JvioAckTxFunction(), 15, 17);
        break;
    case 17:
        text.add("End NodeN=%d\n", info.node_n);
        // Reached only when each node has answered all its identification requests.
        MarkConnected();
        info.con_mode = 0;
        return 0;
    default: text.add("con_mode err %d\n", info.con_mode); break;
    }
    return info.con_mode;
}

// The counterpart of q7JvioConnection for a bus that was already up, also one step per call. It
// keeps node_n, the ids and pl_param from before, checks the returning boards against them and
// gives the boards their settings back. Without the 'R' option it does nothing.
int q7JvioReconnection() {
    Q7JVIO_INFO& info = q7jvio_info;
    if (info.reconnection != Q7JVIO_RECONNECTION_MARKER) {
        return info.reconnection_mode;
    }
    // Starts over with the waits and resets of step 2, from whichever step calls it. The shared
    // counter is cleared so that the first wait has its full length.
    auto errorExit = [&] {
        Master().ct = 0;
        info.node_ix = 1;
        info.reconnection_mode = 2;
    };
    // A failed read repeats its request (step `again`) a few times before the bus is reset again.
    auto readFailed = [&](int again) {
        if (sm_reconnection_resends < RESENDS) {
            ++sm_reconnection_resends;
            info.reconnection_mode = again;
        } else {
            sm_reconnection_resends = 0;
            errorExit();
        }
    };
    switch (info.reconnection_mode) {
    case 0: {
        if (info.node_n == 0) {
            break;
        }
        int good = 0;
        for (int n = 1; n <= info.node_n; ++n) {
            Q7JVIO_NODE const& node = q7jvio_data[n];
            // A node is good when it has an address, was fully connected and its ct is below 600.
            // With two nodes and one ct at 600, good is 1 instead of 2 and the reconnection
            // starts.
            if (node.flag != 0 && node.status == 2 && node.ct < 600) {
                ++good;
            }
        }
        if (good != info.node_n) {
            info.reconnecting = Q7JVIO_RECONNECTION_MARKER;
            info.reconnection_mode = 1;
            return 1;
        }
        break;
    }
    case 1:
        // Record 0 is included, which also clears the wait counter. Ids, pl_param and node_n are
        // left alone because later steps need them.
        for (Q7JVIO_NODE& node : q7jvio_data) {
            node.flag = 0;
            node.status = 0;
            node.ct = 0;
            for (Q7JVIO_UH_SLOT& slot : node.uh_slot) {
                slot.payout = 0;
                slot.progress = 0;
            }
        }
        info.node_ix = 1;
        sm_reconnection_resends = 0;
        SendReset();
        info.reconnection_mode = 3;
        break;
    case 2:
        if (Waited(120)) {
            SendReset();
            info.reconnection_mode = 3;
        }
        break;
    case 3:
        if (Waited(120)) {
            SendReset();
            info.reconnection_mode = 4;
        }
        break;
    case 4:
        if (Waited(120)) {
            info.node_ix = 1;
            info.reconnection_mode = 5;
        }
        break;
    case 5:
        q7JvioTxAddress(info.node_ix);
        info.reconnection_mode = 6;
        break;
    case 6: {
        int const result = q7JvioAckTxAddress();
        if (result > 0) {
            sm_reconnection_resends = 0;
            ++info.node_ix;
            Master().ct = 0;
            info.reconnection_mode = 7;
        } else if (result < 0) {
            readFailed(5);
        }
        break;
    }
    case 7:
        if (Waited(3)) {
            q7JvioGetSense();
            // The number of addressed nodes has to match the number from before the loss. With
            // node_n at 1, node_ix must be 2 here; otherwise the bus is reset again.
            if (info.node_ix != info.node_n + 1) {
                errorExit();
            } else {
                info.node_ix = 1;
                info.reconnection_mode = 8;
            }
        }
        break;
    case 8:
        // Must happen before the answer is read, since ParseIoId writes the new text over the old
        // one. A repeat of this step saves the same text again, because a failed read changes
        // nothing.
        std::memcpy(sm_reconnection_id, q7jvio_data[info.node_ix].id, Q7JVIO_ID_SIZE);
        q7JvioTxIoId(info.node_ix);
        info.reconnection_mode = 9;
        break;
    case 9: {
        int const result = q7JvioAckTxIoId();
        if (result < 0) {
            readFailed(8);
            break;
        }
        if (result == 0) {
            break;
        }
        sm_reconnection_resends = 0;
        // A different text means that another board answered at this address, so its settings are
        // not sent and the resets begin again.
        if (std::strncmp(sm_reconnection_id, q7jvio_data[info.node_ix].id, Q7JVIO_ID_SIZE) != 0) {
            errorExit();
            break;
        }
        ++info.node_ix;
        info.reconnection_mode = info.node_ix > info.node_n ? 10 : 8;
        break;
    }
    case 10:
        // Without a master text there is nothing to send, and the steps for it are skipped.
        if (Master().id[0] != '\0') {
            info.node_ix = 1;
            info.reconnection_mode = 11;
        } else {
            info.reconnection_mode = 14;
        }
        break;
    case 11: {
        char master[Q7JVIO_ID_SIZE];
        // q7JvioTxMasterId copies its argument into record 0, so passing that record's own text
        // would make source and target overlap.
        std::memcpy(master, Master().id, Q7JVIO_ID_SIZE);
        // A negative result means that the request was not sent, for instance to a node that is
        // not eligible. Step 13 then moves on without waiting for an answer that cannot come.
        info.reconnection_mode = q7JvioTxMasterId(info.node_ix, master) < 0 ? 13 : 12;
        break;
    }
    case 12: {
        int const result = q7JvioAckTxMasterId();
        if (result > 0) {
            sm_reconnection_resends = 0;
            info.reconnection_mode = 13;
        } else if (result < 0) {
            readFailed(11);
        }
        break;
    }
    case 13:
        ++info.node_ix;
        info.reconnection_mode = info.node_ix > info.node_n ? 14 : 11;
        break;
    case 14:
        info.node_ix = 1;
        info.reconnection_mode = 15;
        break;
    case 15:
        // Sends the stored pl_param back to the node. As with the master text, a refused request
        // skips the answer step, so such a node does not hold up the others.
        info.reconnection_mode =
            q7JvioTxPl(info.node_ix, 20, q7jvio_data[info.node_ix].pl_param, 0) < 0 ? 17 : 16;
        break;
    case 16: {
        int const result = q7JvioAckTxPl();
        if (result > 0) {
            sm_reconnection_resends = 0;
            info.reconnection_mode = 17;
        } else if (result < 0) {
            readFailed(15);
        }
        break;
    }
    case 17:
        ++info.node_ix;
        info.reconnection_mode = info.node_ix > info.node_n ? 18 : 15;
        break;
    case 18:
        q7JvioUniqueHopperInit();
        info.reconnection_mode = 19;
        break;
    case 19:
        // Called once per step until it returns 0 or less. Errors end it too, so a hopper that
        // cannot be prepared does not block the reconnection.
        if (q7JvioUniqueHopper(nullptr, 0) <= 0) {
            info.reconnection_mode = 20;
        }
        break;
    case 20:
        // Step 1 took the status away, so it has to be restored before the mode returns to 0; the
        // check there would otherwise start another reconnection at once.
        MarkConnected();
        info.reconnection_mode = 0;
        info.reconnecting = 0;
        return 0;
    default:
        errorExit();
        break;
    }
    return info.reconnection_mode;
}
