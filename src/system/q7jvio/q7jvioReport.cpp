// Texts for the operator and for developers: monitor lines, reports, hex dumps, the packet
// decoder and the error recorder. Everything here only reads the library's records, except the
// error recorder.

#include "system/q7jvio/q7jvioInternal.h"

#include <cstring>

using namespace nsQ7Jvio;

namespace {

// The library's version as shown on the master monitor line: 1.00.
char const VERSION[] = "100";

// Each text holds at most two conversions, because SetErrReport hands over two integers whatever
// the code; printf ignores the ones a text does not use. The texts for -1 to -5 expect a value and
// an errno in that order. A code without a text gives null, which the caller must test before
// formatting.
char const* ErrorFormat(int code) {
    switch (code) {
    case -1: return " open err %d, errno %d\n";
    case -2: return " tcgetattr err %d, errno %d\n";
    case -3: return " tcsetattr err %d, errno %d\n";
    case -4: return " ioctl get err %d, errno %d\n";
    case -5: return " ioctl set err %d, errno %d\n";
    case -11: return " I/O Board is not connected\n";
    case -12: return " Node err %x\n";
    case -13: return " Function err %x\n";
    case -14: return " I/O Board dose not have this function %x\n";
    case -15: return " Undefined function %x\n";
    case -16: return " Overflow of send buffer %x\n";
    case -17: return " JV revision mismatch %x %x\n";
    case -21: return " Receive err %x\n";
    case -22: return " Acknowledge time out %x\n";
    case -23: return " Node err of received packet %x\n";
    case -24: return " Byte count err of received packet %x\n";
    case -25: return " Sum err of received packet %x\n";
    case -26: return " Step err %x\n";
    case -27: return " Acknowledge status is command unknown %x\n";
    case -28: return " Acknowledge status is sum err %x\n";
    case -29: return " Acknowledge status is overflow %x\n";
    case -30: return " Acknowledge status is err %x\n";
    case -31: return " Acknowledge parameter err2 %x\n";
    case -32: return " Acknowledge parameter err3 %x\n";
    case -33: return " Acknowledge parameter err %x\n";
    case -34: return " Node mismatch: Send=%x, Receive=%x\n";
    case -40:
    case -41: return " Dec coin err %x\n";
    case -50: return " Acknowledge parameter busy %x\n";
    default: return nullptr;
    }
}

// Accepts the whole array, with the master at 0 and nodes that were never found, so their records
// can be reported too. ValidNode is narrower: it takes 1 to node_n.
bool NodeInRange(int node) {
    return node >= 0 && node < Q7JVIO_NODE_COUNT;
}

// Returns the number of nodes, not the index asked for: with node_n = 2, a working node 1 gives 2.
// A record passes with flag set, status exactly 2 and ct below 64, the same limit at which the
// monitor line changes to "Link Error". The index is not checked here, so the caller must have
// done it.
int NodeCheck(int node) {
    Q7JVIO_NODE const& record = q7jvio_data[node];
    if (record.flag == 0 || record.status != 2 || record.ct >= 64) {
        return Q7JVIO_ERR_NODE_FAILING;
    }
    return q7jvio_info.node_n;
}

// Takes an unescaped frame whose length byte is already set. That byte counts the data and the
// checksum, so sync, node and the length byte itself add 3: a length of 4 prints 7 bytes.
void HexDump(clText& text, std::uint8_t const* frame) {
    int const count = frame[2] + 3;
    for (int i = 0; i < count; ++i) {
        text.add("%02X ", frame[i]);
        // One condition covers a full row and the end of the frame, so a frame of exactly 16 bytes
        // gets one line break, not two. 20 bytes give a row of 16 and a row of 4.
        if ((i + 1) % 16 == 0 || i + 1 == count) {
            text.add("\n");
        }
    }
}

// A bounded reader over the data bytes of one frame (after sync, node and length, before the
// checksum).
class clFrameBytes {
public:
    // m_end is the index of the checksum. With a length of 3 the data sits at 3 and 4 and the
    // checksum at 5. A length of 1 or 0 puts m_end at or below the start, which reads as empty.
    explicit clFrameBytes(std::uint8_t const* frame) : m_frame(frame), m_pos(3), m_end(frame[2] + 2) {}
    // On failure neither the position nor out changes, so callers set out to a known value first.
    bool byte(std::uint8_t& out) {
        if (m_pos >= m_end) {
            return false;
        }
        out = m_frame[m_pos++];
        return true;
    }
    bool empty() const { return m_pos >= m_end; }

private:
    std::uint8_t const* m_frame;
    int m_pos;
    int m_end;
};

// Decodes the request's commands one after another against the answer; false ends the text.
class clDecoder {
public:
    // The frames are not copied and the text is held by reference, so all three must outlive the
    // decoder. The request reader starts at the first command, the answer reader at the status
    // byte.
    clDecoder(clText& text, std::uint8_t const* request, std::uint8_t const* answer)
        : m_text(text), m_request(request), m_answer(answer) {}

    // One frame can hold several commands, and the answer holds their results in the same order
    // with no separators. Each decode call must therefore take exactly its own bytes from both
    // readers; one byte too many or too few would shift everything after it. That is why the loop
    // stops at the first command that fails.
    void run() {
        std::uint8_t status = 0;
        // Steps over the status byte, which q7JvioAnalyzePacket has already found to be 1, so that
        // the next byte is the first command's report.
        m_answer.byte(status);
        while (!m_request.empty()) {
            std::uint8_t command = 0;
            m_request.byte(command);
            if (!decode(command)) {
                return;
            }
        }
    }

private:
    // Takes the report byte that stands before a command's answer data. A 1 prints nothing and
    // lets the command go on; every other value, or a missing byte, prints its reason and ends the
    // whole text, because the false result passes up through decode to run.
    bool report() {
        std::uint8_t value = 0;
        if (!m_answer.byte(value)) {
            m_text.add("  Rx ?\n");
            return false;
        }
        char const* const what = value == 1   ? nullptr
                                 : value == 2 ? "Parameter Err 2"
                                 : value == 3 ? "Parameter Err 3"
                                 : value == 4 ? "Busy"
                                              : "?";
        if (what != nullptr) {
            m_text.add("  %s\n", what);
            return false;
        }
        return true;
    }
    // Reads from the request. A short request prints "?", a short answer prints "Rx ?" in data, so
    // the text tells which of the two frames ended early.
    bool arg(std::uint8_t& out) {
        if (!m_request.byte(out)) {
            m_text.add("  ?\n");
            return false;
        }
        return true;
    }
    bool data(std::uint8_t& out) {
        if (!m_answer.byte(out)) {
            m_text.add("  Rx ?\n");
            return false;
        }
        return true;
    }
    // Joins two answer bytes, high byte first: 12 34 becomes 0x1234. When one is missing, out
    // keeps its old value and data has already printed the reason.
    bool word(unsigned& out) {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!data(high) || !data(low)) {
            return false;
        }
        out = static_cast<unsigned>(high << 8 | low);
        return true;
    }

    // Request and answer have separate positions, so only the order of reads within each one
    // matters: arguments as the request lists them, and the report before the data. Most headings
    // are written before the report is checked, so that a refused command is still named. A new
    // case must consume its complete layout before it returns true.
    bool decode(std::uint8_t command) {
        switch (command) {
        case 0x10: {
            m_text.add(" Get I/O ID\n");
            if (!report()) {
                return false;
            }
            m_text.add("  ");
            std::uint8_t c = 0;
            // The text ends at a zero byte or at the end of the answer. The zero is consumed with
            // it, which leaves the reader on the next command's report.
            while (m_answer.byte(c) && c != 0) {
                m_text.add("%c", c);
            }
            m_text.add("\n");
            return true;
        }
        case 0x11:
        case 0x12:
        case 0x13: {
            char const* const names[] = {"Command Revision", "Jv Revision", "Communication Revision"};
            // The three case labels keep the index within 0 to 2; 0x12, for example, picks "Jv
            // Revision".
            m_text.add(" %s\n", names[command - 0x11]);
            std::uint8_t bcd = 0;
            if (!report() || !data(bcd)) {
                return false;
            }
            // The revision holds one decimal digit in each half of the byte: 0x30 is printed as
            // 3.0.
            m_text.add("  %d.%d\n", bcd >> 4, bcd & 0x0F);
            return true;
        }
        case 0x14: return function();
        case 0x15: {
            m_text.add(" MasterID ");
            std::uint8_t c = 0;
            // The terminating zero belongs to this command and must be consumed, or run would take
            // it for the next command code.
            while (m_request.byte(c) && c != 0) {
                m_text.add("%c", c);
            }
            m_text.add("\n");
            return ok();
        }
        case 0x20: {
            std::uint8_t players = 0;
            std::uint8_t bytes = 0;
            if (!arg(players) || !arg(bytes)) {
                return false;
            }
            m_text.add(" Sw %dplayer, %dbyte\n", players, bytes);
            std::uint8_t test = 0;
            if (!report() || !data(test)) {
                return false;
            }
            m_text.add("  TestSw=%02X\n", test);
            // The test switch byte comes once, before the players. The number of player bytes
            // follows from the request's arguments, as the answer does not repeat them: 2 players
            // with 2 bytes each means 4 bytes here after the test byte.
            for (int p = 1; p <= players; ++p) {
                m_text.add("  %dP ", p);
                for (int b = 0; b < bytes; ++b) {
                    std::uint8_t value = 0;
                    if (!data(value)) {
                        return false;
                    }
                    m_text.add("%02X ", value);
                }
                m_text.add("\n");
            }
            return true;
        }
        case 0x21: {
            std::uint8_t slots = 0;
            if (!arg(slots)) {
                return false;
            }
            m_text.add(" Coin %dchannel\n", slots);
            if (!report()) {
                return false;
            }
            m_text.add("  ");
            for (int s = 0; s < slots; ++s) {
                unsigned value = 0;
                if (!word(value)) {
                    return false;
                }
                // The top two bits are the slot's condition and the low 14 bits its counter:
                // 0x4005 prints "1 0005".
                m_text.add("%01X %04X ", value >> 14, value & 0x3FFF);
            }
            m_text.add("\n");
            return true;
        }
        // Both commands have the same layout, one 16-bit word for each channel, and differ only in
        // the name printed.
        case 0x22:
        case 0x23: {
            std::uint8_t channels = 0;
            if (!arg(channels)) {
                return false;
            }
            m_text.add(" %s %dchannel\n", command == 0x22 ? "AnalogueInput" : "RotaryEncoder", channels);
            if (!report()) {
                return false;
            }
            m_text.add("  ");
            for (int c = 0; c < channels; ++c) {
                unsigned value = 0;
                if (!word(value)) {
                    return false;
                }
                m_text.add("%04X ", value);
            }
            m_text.add("\n");
            return true;
        }
        case 0x24: {
            std::uint8_t key = 0;
            if (!report() || !data(key)) {
                return false;
            }
            // The heading carries the value itself, so it can be written only after the answer has
            // been read.
            m_text.add(" KeyCode=%02X\n", key);
            return true;
        }
        case 0x25: {
            std::uint8_t channel = 0;
            if (!arg(channel)) {
                return false;
            }
            // No line break yet: the coordinates, or the reason for a failure, continue this line.
            m_text.add(" ScreenPositionInput%d ", channel);
            unsigned x = 0;
            unsigned y = 0;
            if (!report() || !word(x) || !word(y)) {
                return false;
            }
            m_text.add("X=%04X, Y=%04X\n", x, y);
            return true;
        }
        case 0x26: {
            std::uint8_t bytes = 0;
            if (!arg(bytes)) {
                return false;
            }
            m_text.add(" GeneralSw %dbyte\n", bytes);
            if (!report()) {
                return false;
            }
            m_text.add("  ");
            for (int b = 0; b < bytes; ++b) {
                std::uint8_t value = 0;
                if (!data(value)) {
                    return false;
                }
                m_text.add("%02X ", value);
            }
            m_text.add("\n");
            return true;
        }
        case 0x2E: {
            std::uint8_t channel = 0;
            if (!arg(channel)) {
                return false;
            }
            m_text.add(" Hopper%d ", channel);
            std::uint8_t bytes[4] = {};
            if (!report() || !data(bytes[0]) || !data(bytes[1]) || !data(bytes[2]) || !data(bytes[3])) {
                return false;
            }
            // The first byte is the status and the other three form a 24-bit counter, high byte
            // first. The answer 80 00 01 2C prints "0000012C, Status=80".
            m_text.add("%08X, Status=%02X\n", static_cast<unsigned>(bytes[1] << 16 | bytes[2] << 8 | bytes[3]),
                       bytes[0]);
            return true;
        }
        // Ends the decoding, so anything after this command in the request is left out of the
        // text.
        case 0x2F: m_text.add("  Repeat\n"); return false;
        // Four counter changes with one layout: a slot and a 16-bit amount in the request, and
        // nothing but the report byte in the answer.
        case 0x30:
        case 0x31:
        case 0x35:
        case 0x36: {
            char const* const name = command == 0x30   ? "DecCoin"
                                     : command == 0x31 ? "IncHopper"
                                     : command == 0x35 ? "IncCoin"
                                                       : "DecHopper";
            std::uint8_t slot = 0;
            std::uint8_t high = 0;
            std::uint8_t low = 0;
            if (!arg(slot) || !arg(high) || !arg(low)) {
                return false;
            }
            m_text.add(" %s channel%d %04X\n", name, slot, high << 8 | low);
            return ok();
        }
        // Both commands send a byte count followed by that many bytes. They differ in how the
        // bytes are shown: outputs in hex, character codes as text where they can be printed.
        case 0x32:
        case 0x34: {
            std::uint8_t bytes = 0;
            if (!arg(bytes)) {
                return false;
            }
            m_text.add(command == 0x32 ? " GeneralOutput %dbyte " : " CharacterOutputCode %dbyte ", bytes);
            for (int b = 0; b < bytes; ++b) {
                std::uint8_t value = 0;
                if (!arg(value)) {
                    return false;
                }
                if (command == 0x32) {
                    m_text.add("%02X ", value);
                } else if (value >= 0x20 && value <= 0x7E) {
                    m_text.add("%c", value);
                } else {
                    // Control codes and bytes above 0x7E appear as quoted hex, 0x0D as '0D', so
                    // that a line break sent to the panel does not break up the report.
                    m_text.add("'%02X'", value);
                }
            }
            m_text.add("\n");
            return ok();
        }
        case 0x33: {
            std::uint8_t channels = 0;
            if (!arg(channels)) {
                return false;
            }
            m_text.add(" AnalogueOutput %dchannel ", channels);
            // The count is in channels, not bytes: each takes two request bytes, high byte first,
            // so 3 channels consume 6 bytes.
            for (int c = 0; c < channels; ++c) {
                std::uint8_t high = 0;
                std::uint8_t low = 0;
                if (!arg(high) || !arg(low)) {
                    return false;
                }
                m_text.add("%04X ", high << 8 | low);
            }
            m_text.add("\n");
            return ok();
        }
        case 0xF1: {
            std::uint8_t address = 0;
            if (!arg(address)) {
                return false;
            }
            m_text.add(" Set Address %02X\n", address);
            return ok();
        }
        case 0x70: return maker();
        case 0x74: return uniqueHopper();
        // The length of an unknown command is not known, so the start of the next one cannot be
        // found and the text has to end.
        default: m_text.add("  Undefined\n"); return false;
        }
    }

    // For commands whose answer has no data after the report byte. Used on a command that does
    // return data, it would leave those bytes to be taken for the next report.
    bool ok() {
        if (!report()) {
            return false;
        }
        m_text.add("  OK\n");
        return true;
    }

    // The answer is a list of four-byte entries, a code and three parameters, closed by a single
    // zero code. For example 01 02 0C 00 02 02 00 00 00 prints "2Player, 12Button" and "2Coin",
    // and the last 00 ends the list.
    bool function() {
        m_text.add(" Function\n");
        if (!report()) {
            return false;
        }
        for (;;) {
            std::uint8_t code = 0;
            if (!data(code)) {
                return false;
            }
            // Tested before the parameters are read, because the closing zero has none; reading
            // three more bytes would eat into the next command's answer.
            if (code == 0) {
                return true;
            }
            std::uint8_t p[3] = {};
            // All three are read even where an entry uses one or none, to stay on the four-byte
            // grid.
            if (!data(p[0]) || !data(p[1]) || !data(p[2])) {
                return false;
            }
            switch (code) {
            case 0x01: m_text.add("  %dPlayer, %dButton\n", p[0], p[1]); break;
            case 0x02: m_text.add("  %dCoin\n", p[0]); break;
            case 0x03: m_text.add("  %dAnalogueInput, %dBit\n", p[0], p[1]); break;
            case 0x04: m_text.add("  %dRotaryEncoder\n", p[0]); break;
            case 0x05: m_text.add("  KeyCode\n"); break;
            // Here the number of channels is the third parameter, after the two bit widths.
            case 0x06: m_text.add("  %dScreenPositionInput, X%dbit, Y%dbit\n", p[2], p[0], p[1]); break;
            // The count spans two bytes, high byte first: 01 04 means 260 switches.
            case 0x07: m_text.add("  %dGeneralSw\n", p[0] * 256 + p[1]); break;
            case 0x10: m_text.add("  %dCardSystem\n", p[0]); break;
            case 0x11: m_text.add("  %dHopper\n", p[0]); break;
            case 0x12: m_text.add("  %dGeneralOutput\n", p[0]); break;
            case 0x13: m_text.add("  %dAnalogueOutput\n", p[0]); break;
            case 0x14: m_text.add("  Panel %dCharacter, %dLine, Code%d\n", p[0], p[1], p[2]); break;
            case 0x15: m_text.add("  Backup\n"); break;
            // A code not listed here ends the whole text, not just this entry, since the false
            // result goes up to run.
            default: m_text.add("  ?\n"); return false;
            }
        }
    }

    // The byte after the command code selects the actual command, and each one has its own layout
    // in the request and the answer.
    bool maker() {
        std::uint8_t sub = 0;
        if (!arg(sub)) {
            return false;
        }
        if (sub == 0x03) {
            m_text.add(" Unique DipSw\n");
            std::uint8_t value = 0;
            if (!report() || !data(value)) {
                return false;
            }
            m_text.add("  %02X\n", value);
            return true;
        }
        if (sub == 0x18) {
            std::uint8_t p = 0;
            // The four argument bytes are not shown, but they must be consumed so that the next
            // command is read from its own first byte.
            for (int i = 0; i < 4; ++i) {
                if (!arg(p)) {
                    return false;
                }
            }
            m_text.add(" Unique PL\n");
            std::uint8_t value = 0;
            if (!report() || !data(value)) {
                return false;
            }
            m_text.add(value != 0 ? "  Start\n" : "  Stop\n");
            return true;
        }
        m_text.add("  ?\n");
        return false;
    }

    // Like maker, this picks the command by a second byte. An unknown second byte ends the text,
    // because its argument count is not known.
    bool uniqueHopper() {
        std::uint8_t sub = 0;
        if (!arg(sub)) {
            return false;
        }
        switch (sub) {
        case 0x10: {
            std::uint8_t code = 0;
            std::uint8_t spare = 0;
            // The second argument is read only to move past it; it does not appear in the text.
            if (!arg(code) || !arg(spare)) {
                return false;
            }
            char const* const requests[] = {" -> OFF\n", " -> ON\n", " -> ON/OFF?\n", " -> ERR Cancel\n"};
            m_text.add(" Unique Hopper Enable\n");
            // The mask keeps the index inside the four texts for whatever byte was sent; a code of
            // 5 is shown as 1, " -> ON".
            m_text.add("%s", requests[code & 3]);
            m_text.add(" <- ");
            std::uint8_t answer = 0;
            if (!report() || !data(answer)) {
                return false;
            }
            // Bit 1 marks an error and bit 0 the on state, independently of each other: 0x03
            // prints "ERR ON" and 0x02 prints "ERR OFF".
            if ((answer & 0x02) != 0) {
                m_text.add("ERR ");
            }
            m_text.add("%s\n", (answer & 0x01) != 0 ? "ON" : "OFF");
            return true;
        }
        case 0x11: {
            std::uint8_t slot = 0;
            if (!arg(slot)) {
                return false;
            }
            m_text.add(" Unique Hopper Progress\n");
            std::uint8_t b[4] = {};
            if (!report() || !data(b[0]) || !data(b[1]) || !data(b[2]) || !data(b[3])) {
                return false;
            }
            // The slot number comes from the request, as the answer holds only the two 16-bit
            // values, each high byte first.
            m_text.add("  Slot%d: Status %02X%02X, Progress %02X%02X\n", slot, b[0], b[1], b[2], b[3]);
            return true;
        }
        case 0x12: {
            std::uint8_t slot = 0;
            std::uint8_t high = 0;
            std::uint8_t low = 0;
            if (!arg(slot) || !arg(high) || !arg(low)) {
                return false;
            }
            m_text.add(" Unique Hopper Payout\n");
            if (!report()) {
                return false;
            }
            // Slot and amount are those of the request. They are printed once the report byte is
            // 1, so a refused payout shows the heading and the reason without an amount.
            m_text.add("  Slot%d: Payout %02X%02X\n", slot, high, low);
            return true;
        }
        default: m_text.add("  ?\n"); return false;
        }
    }

    clText& m_text;
    clFrameBytes m_request;
    clFrameBytes m_answer;
};

}  // namespace

// Hands back the caller's buffer so that the call can be used directly as a print argument. Item 0
// is the state line, item 1 the id and any other item the function counts; for the master, every
// item except 0 gives the id. What does not apply, such as a node outside the array, leaves an
// empty string, for which size must be at least 1.
char* q7JvioGetIoMonitor(int node, int item, char* text, int size) {
    clText out(text, size);
    out.clear();
    if (!NodeInRange(node)) {
        return text;
    }
    Q7JVIO_NODE const& record = q7jvio_data[node];
    if (node == 0) {
        if (item == 0) {
            q7JvioGetSense();
            if (record.status != 0) {
                // The three digits of "100" are spread around the dot to give 1.00.
                out.add("Master (%c.%c%c):  %d", VERSION[0], VERSION[1], VERSION[2], record.ct);
            } else {
                out.add("Master (%c.%c%c):  Reset %d", VERSION[0], VERSION[1], VERSION[2], record.ct);
            }
        } else {
            out.add(" %s", record.id);
        }
        return text;
    }
    switch (item) {
    case 0:
        if (record.status == 0) {
            out.add("I/O Board %d:  Nothing", node);
        } else if (record.status == 1) {
            out.add("I/O Board %d:  Address", node);
        } else if (record.ct < 64) {
            out.add("I/O Board %d:  Link OK", node);
        } else {
            out.add("I/O Board %d:  Link Error %d", node, record.ct);
        }
        break;
    case 1:
        if (record.status >= 2) {
            out.add(" %s", record.id);
        }
        break;
    default:
        if (record.status >= 2) {
            out.add(" %dP-%dSw,%dCoin,%dAdin,%dGout,%dAdout,%dSpi", record.player, record.button, record.coin_slots,
                    record.analog_channels, record.gout_count, record.adout_count, record.screen_channels);
        }
        break;
    }
    return text;
}

int q7JvioGetConnectionInfo(int node) {
    Q7JVIO_INFO const& info = q7jvio_info;
    if (info.reconnection_mode != 0) {
        return Q7JVIO_ERR_RECONNECTING;
    }
    if (q7jvio_data[0].status == 0) {
        return 0;
    }
    if (info.node_n == 0) {
        return Q7JVIO_ERR_NOT_CONNECTED;
    }
    if (node != 0) {
        if (node < 0 || node > info.node_n || node >= Q7JVIO_NODE_COUNT) {
            return Q7JVIO_ERR_NODE;
        }
        return NodeCheck(node);
    }
    for (int n = 1; n <= info.node_n; ++n) {
        int const result = NodeCheck(n);
        if (result < 0) {
            return result;
        }
    }
    return info.node_n;
}

int q7JvioReport(char* text, int size, int node, char item) {
    clText out(text, size);
    if (!NodeInRange(node)) {
        return 0;
    }
    Q7JVIO_NODE const& r = q7jvio_data[node];
    if (node == 0) {
        out.add("Master\n");
        out.add(" flag=%d, status=%d, ct=%d\n", r.flag, r.status, r.ct);
        out.add(" id=\"%s\"\n", r.id);
        if (q7jvio_info.node_n == 0) {
            out.add("I/O Board is not connected.\n");
        }
        return out.length();
    }
    switch (item) {
    case 'V':
        out.add("I/O Board %d\n", node);
        out.add(" flag=%d, status=%d, ct=%d\n", r.flag, r.status, r.ct);
        out.add(" revision: command=%x, jv=%x, comm=%x\n", r.command_rev, r.jv_rev, r.comm_rev);
        out.add(" id=\"%s\"\n", r.id);
        break;
    case 'F':
        out.add(" function:\n");
        out.add("   player=%d, button=%d, coin=%d, rotary=%d, key=%d\n", r.player, r.button, r.coin_slots,
                r.rotary_channels, r.keycode);
        out.add("   analogue in: channel=%d, bit=%d\n", r.analog_channels, r.analog_bits);
        out.add("   screen posion: channed=%d, xbit=%d, ybit=%d\n", r.screen_channels, r.screen_xbit, r.screen_ybit);
        out.add("   card=%d, hopper=%d, backup=%d\n", r.card_slots, r.hoppers, r.backup);
        out.add("   g out=%d, analogue out=%d, general sw=%d\n", r.gout_count, r.adout_count, r.gsw_bits);
        out.add("   character out: code=%x, x=%d, y=%d\n", r.char_code, r.char_x, r.char_y);
        out.add("   unique: orvex=%d, sys=%d, pl=%d, led=%d, memory card=%d\n", r.unique_maker, r.unique_sys,
                r.unique_pl, r.unique_led, r.unique_memory_card);
        break;
    case 'P':
        out.add(" pck:\n");
        out.add("   player=%d, button=%d, coin=%d, rotary=%d, key=%d\n", r.use_player, r.use_button, r.use_coin,
                r.use_rotary, r.use_key);
        out.add("   analogue in=%d, screen position=%d\n", r.use_analog, r.use_screen);
        out.add("   hopper=%d, character out=%d\n", r.use_hopper, r.use_char);
        out.add("   g out=%d, analogue out=%d, general sw=%d\n", r.use_gout, r.use_adout, r.use_gsw);
        out.add("   unique: sys=%d\n", r.use_dipsw);
        break;
    case 'C':
        out.add("coin ");
        for (int c = 0; c < Q7JVIO_COIN_SLOTS; ++c) {
            Q7JVIO_COIN const& coin = r.coin[c];
            out.add(" channel %d: coin=%x, inc=%x, dec=%x, status=%x, sinfo=%x, mode=%d, retry=%d, cid=%x\n", c + 1,
                    coin.coin, coin.inc, coin.dec, coin.status, coin.sinfo, coin.mode, coin.retry, coin.cid);
        }
        out.add("service ");
        for (int s = 0; s < Q7JVIO_SERVICES; ++s) {
            Q7JVIO_SERVICE const& service = r.service[s];
            out.add(" channel %d: service=%x, inc=%x, dec=%x, timer=%x, mode=%d\n", s + 1, service.service,
                    service.inc, service.dec, service.timer, service.mode);
        }
        break;
    case 'H':
        out.add("hopper ");
        for (int h = 0; h < Q7JVIO_HOPPERS; ++h) {
            Q7JVIO_HOPPER const& hopper = r.hopper[h];
            out.add(" channel %d: hopper=%x, inc=%x, dec=%x, status=%x, mode=%d, retry=%d, cid=%x\n", h + 1,
                    hopper.hopper, hopper.inc, hopper.dec, hopper.status, hopper.mode, hopper.retry, hopper.cid);
        }
        break;
    case 'I':
        out.add("testsw=%02X, dipsw=%02X, key=%02X\n", r.testsw, r.dipsw, r.key);
        for (int p = 0; p < Q7JVIO_PLAYERS; ++p) {
            out.add("sw%dp ", p + 1);
            for (std::uint16_t const word : r.sw[p]) {
                out.add("%04X ", word);
            }
            out.add("\n");
        }
        out.add("analogue in ");
        for (std::uint16_t const word : r.analogue_in) {
            out.add("%04X ", word);
        }
        out.add("\n");
        out.add("rotary encoder ");
        for (std::uint16_t const word : r.rotary) {
            out.add("%04X ", word);
        }
        out.add("\n");
        out.add("screen position\n");
        for (int c = 0; c < Q7JVIO_SCREEN; ++c) {
            out.add(" %d X=%04X Y=%04X\n", c + 1, r.screen_x[c], r.screen_y[c]);
        }
        out.add("gsw ");
        for (std::uint16_t const word : r.gsw) {
            out.add("%04X ", word);
        }
        out.add("\n");
        break;
    case 'O':
        out.add("gout ");
        for (std::uint8_t const value : r.gout) {
            out.add("%02X ", value);
        }
        out.add("\n");
        out.add("adout ");
        for (std::uint16_t const word : r.adout) {
            out.add("%04X ", word);
        }
        out.add("\n");
        out.add("led ");
        out.add("master_id_get=%x\n", static_cast<unsigned>(r.master_id_gate));
        break;
    default: return 0;
    }
    return out.length();
}

int q7JvioJvioInfoReport(char* text, int size) {
    Q7JVIO_INFO const& i = q7jvio_info;
    clText out(text, size);
    out.add("node_n=%d, node_ix=%d, ack_time=%d, trx_node=%d, trx_channel=%d\n", i.node_n, i.node_ix, i.ack_time,
            i.trx_node, i.trx_channel);
    out.add("receive_ct=%d, rx_packet_ct=%d, rx_step=%d, rx_byte=%d, rx_code=%02X\n", i.receive_ct, i.rx_packet_ct,
            i.rx_step, i.rx_byte, i.rx_code);
    out.add("tx_ix=%d, txed_ix=%d, rx_ix=%d, rxed_ix=%d\n", i.tx_ix, i.txed_ix, i.rx_ix, i.rxed_ix);
    out.add("con_mode=%d\n", i.con_mode);
    return out.length();
}

int q7JvioComReport(char* text, int size) {
    Q7JVIO_INFO const& i = q7jvio_info;
    clText out(text, size);
    auto flags = [&](char const* label, termios const& t) {
        out.add("%s c_iflag=%x, c_oflag=%x, c_cflag=%x, c_lflag=%x\n", label, static_cast<unsigned>(t.c_iflag),
                static_cast<unsigned>(t.c_oflag), static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag));
    };
    flags("term", i.term);
    flags("term keep", i.term_keep);
    out.add(" c_i IGNBRK=%x, BRKINT=%x, IGNPAR=%x, PARMRK=%x, INPCK=%x, ISTRIP=%x, INLCR=%x,\n    IGNCR=%x, "
            "ICRNL=%x, IUCLC=%x, IXON=%x, IXANY=%x, IXOFF=%x,\n    IMAXBEL=%x\n",
            IGNBRK, BRKINT, IGNPAR, PARMRK, INPCK, ISTRIP, INLCR, IGNCR, ICRNL, IUCLC, IXON, IXANY, IXOFF, IMAXBEL);
    out.add(" c_o OPOST=%x, OLCUC=%x, ONLCR=%x, OCRNL=%x, ONOCR=%x, ONLRET=%x, OFILL=%x,\n    OFDEL=%x, NLDLY=%x, "
            "CR0,1,2,3=%x,%x,%x,%x, TABDLY=%x, BSDLY=%x,\n    VTDLY=%x, FFDLY=%x\n",
            OPOST, OLCUC, ONLCR, OCRNL, ONOCR, ONLRET, OFILL, OFDEL, NLDLY, CR0, CR1, CR2, CR3, TABDLY, BSDLY, VTDLY,
            FFDLY);
    out.add(" c_c CS5,6,7,8=%x,%x,%x,%x, CSTOPB=%x, CREAD=%x, PARENB=%x,\n    PARODD=%x, HUPCL=%x, CLOCAL=%x, "
            "CIBAUD=%x, CRTSCTS=%x\n",
            CS5, CS6, CS7, CS8, CSTOPB, CREAD, PARENB, PARODD, HUPCL, CLOCAL, CIBAUD, CRTSCTS);
    out.add(" c_l ISIG=%x, ICANON=%x, XCASE=%x, ECHO=%x, ECHOE=%x, ECHOK=%x, ECHONL=%x,\n    ECHOCTL=%x, "
            "ECHOPRT=%x, ECHOKE=%x, NOFLSH=%x, TOSTOP=%x, PENDIN=%x,\n    IEXTEN=%x\n",
            ISIG, ICANON, XCASE, ECHO, ECHOE, ECHOK, ECHONL, ECHOCTL, ECHOPRT, ECHOKE, NOFLSH, TOSTOP, PENDIN, IEXTEN);
    out.add("in speed=%x, out speed=%x\n", i.in_speed, i.out_speed);
    out.add("in speed keep=%x, out speed keep=%x\n", i.in_speed_keep, i.out_speed_keep);
    out.add(" B9600=%X, B115200=%X\n", B9600, B115200);
    return out.length();
}

int q7JvioTxReport(char* text, int size) {
    clText out(text, size);
    out.add("txbuf\n");
    HexDump(out, q7jvio_info.tx_packet);
    return out.length();
}

int q7JvioRxReport(char* text, int size) {
    clText out(text, size);
    out.add("rxbuf\n");
    HexDump(out, q7jvio_info.rx_packet);
    return out.length();
}

int q7JvioAnalyzePacket(std::uint8_t const* request, std::uint8_t const* answer, char* text, int size) {
    clText out(text, size);
    out.add("?\n");
    if (request == nullptr || request[0] != Q7JVIO_SYNC) {
        return out.length();
    }
    out.clear();
    std::uint8_t const node = request[1];
    if ((node >= 1 && node <= 31) || node == Q7JVIO_BROADCAST) {
        out.add("-> %02X\n", node);
    } else {
        out.add("Node Err\n");
    }
    std::uint8_t const first = request[2] > 1 ? request[3] : 0;
    if (first == 0xF0) {
        out.add(" %s\n", request[2] > 2 && request[4] == 0xD9 ? "Reset ->" : "?");
        return out.length();
    }
    if (first == 0xF2) {
        out.add(" Change Communication ->\n");
        return out.length();
    }
    if (answer == nullptr || answer[0] != Q7JVIO_SYNC) {
        out.add("  Rx ?\n");
        return out.length();
    }
    if (answer[1] != 0) {
        out.add("  Rx Node Err\n");
        return out.length();
    }
    if (answer[2] < 2 || answer[3] != 1) {
        out.add("  Rx Status Err\n");
        return out.length();
    }
    clDecoder(out, request, answer).run();
    return out.length();
}

int SetErrReport(char* text, int size, int length, int code, int value, int err, std::uint8_t, std::uint8_t) {
    Q7JVIO_INFO& info = q7jvio_info;
    info.err_code = code;
    info.err_errno = err;
    info.err_value = value;
    info.err_send_node = 0;
    info.err_receive_node = 0;
    if (text == nullptr || length < 0 || length >= size) {
        return 0;
    }
    clText out(text + length, size - length);
    char const* const format = ErrorFormat(code);
    if (format == nullptr) {
        out.add(" ? %d\n", code);
    } else if (code >= -5) {
        out.add(format, value, err);
    } else {
        // The numbers of these lines are always printed as 0.
        out.add(format, 0, 0);
    }
    return out.length();
}
