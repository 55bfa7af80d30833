/*
 * Plays the I/O board's side of a JVS line. Bytes given to receive() are unescaped and gathered
 * into frames, a complete frame is checked and its commands are carried out one after another, and
 * the encoded answer is returned to the caller. The setters change the inputs that later requests
 * read, or make coming answers late in the chain go missing or wrong. All this state is shared
 * under m_mutex: methods with a small first letter lock it, while those with a capital run inside
 * receive() and must not lock it again.
 */
#include "clJvsBoard.h"

#include <algorithm>

namespace {

// Starts a frame and appears nowhere else on the wire, since the same value inside a frame is
// escaped.
constexpr std::uint8_t SYNC = 0xE0;
// Escape byte: the byte after it was sent as its value minus one.
constexpr std::uint8_t MARK = 0xD0;
// Sync, node and length, then at most the 255 bytes that the one-byte length can count.
constexpr std::size_t FRAME_ROOM = 3 + 255;

enum class enCommand { DONE, STOP, UNKNOWN };

}  // namespace

// The counts are clamped to the limits that the setters use as well. Command() compares a
// request's count with the configuration alone before it indexes the state arrays, so a larger
// value here would let it read past them.
clJvsBoard::clJvsBoard(stJvsBoardConfig config) : m_config(std::move(config)) {
    m_config.players = std::clamp(m_config.players, 0, 4);
    m_config.coinSlots = std::clamp(m_config.coinSlots, 0, 4);
    m_config.analogChannels = std::clamp(m_config.analogChannels, 0, 16);
    m_config.hoppers = std::clamp(m_config.hoppers, 0, 8);
    m_config.generalOutputs = std::clamp(m_config.generalOutputs, 0, 256);
    m_config.analogOutputs = std::clamp(m_config.analogOutputs, 0, 8);
    m_config.generalSwitches = std::clamp(m_config.generalSwitches, 0, 64);
}

// Accepts a stream cut at any point, because an unfinished frame stays in m_frame until the next
// call. The result can be empty or hold several answers in a row.
std::vector<std::uint8_t> clJvsBoard::receive(std::uint8_t const* bytes, std::size_t count) {
    std::vector<std::uint8_t> out;
    std::vector<std::pair<int, std::uint8_t>> changes;
    OutputListener listener;
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        Take(bytes, count);
        // Swapping empties the members and hands their content to this call, so no answer or
        // change is delivered twice. Changes made while no listener is set are dropped.
        out.swap(m_pending);
        changes.swap(m_output_changes);
        if (!changes.empty()) {
            listener = m_output_listener;
        }
    }
    // The listener runs after the lock is released, so it may call the board's own methods without
    // a deadlock. It gets the changes in the order they happened.
    if (listener) {
        for (auto const& change : changes) {
            listener(change.first, change.second);
        }
    }
    return out;
}

void clJvsBoard::Take(std::uint8_t const* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t const byte = bytes[i];
        // A sync byte starts afresh even in the middle of a frame. After a lost byte the board is
        // thereby in step again at the next request.
        if (byte == SYNC) {
            m_in_frame = true;
            m_mark = false;
            m_frame.assign(1, SYNC);
            continue;
        }
        // Bytes between frames are ignored until the next sync byte.
        if (!m_in_frame) {
            continue;
        }
        if (byte == MARK) {
            m_mark = true;
            continue;
        }
        // Undoes the escape: D0 DF becomes E0, and D0 CF becomes D0. The frame therefore holds
        // plain values, and lengths and checksums count those.
        m_frame.push_back(m_mark ? static_cast<std::uint8_t>(byte + 1) : byte);
        m_mark = false;
        // The length byte counts everything after itself, checksum included. E0 01 02 10 13 has
        // length 2 and is complete at 2 + 3 = 5 bytes. Length 0 leaves no room even for a
        // checksum, so such a frame is dropped.
        if (m_frame.size() >= 3 && (m_frame[2] == 0 || m_frame.size() == m_frame[2] + 3u)) {
            m_in_frame = false;
            if (m_frame[2] != 0) {
                HandleFrame();
            }
        } else if (m_frame.size() >= FRAME_ROOM) {
            m_in_frame = false;
        }
    }
}

// Checks one complete frame, has its commands carried out and queues the answer in m_pending. The
// fault settings are applied last, so a request takes effect even when its answer is suppressed.
void clJvsBoard::HandleFrame() {
    std::uint8_t const node = m_frame[1];
    bool const broadcast = node == 0xFF;
    // Address 0 means none has been given yet. Until then only broadcasts are heeded.
    if (!broadcast && (m_address == 0 || node != m_address)) {
        return;
    }
    std::size_t const checksumAt = m_frame.size() - 1;
    unsigned sum = 0;
    // The sum covers node, length and data. The sync byte is left out, and so is the checksum
    // itself.
    for (std::size_t i = 1; i < checksumAt; ++i) {
        sum += m_frame[i];
    }
    // Counted before the checksum is compared, so damaged requests show up in requests() and
    // lastRequest() too.
    ++m_requests;
    m_last_request = m_frame;
    // Payout progress is driven by requests, not by a clock: while the hopper is on, each request
    // moves every unfinished slot on by one. An amount of 3 is thus reached after three requests.
    for (int s = 0; s < 8; ++s) {
        if (m_hopper_on && m_uh_progress[s] < m_uh_payout[s]) {
            ++m_uh_progress[s];
        }
    }
    std::vector<std::uint8_t> data;
    if (static_cast<std::uint8_t>(sum) != m_frame[checksumAt]) {
        // A damaged broadcast gets no answer, whereas a damaged request to this board is answered
        // with status 3 alone.
        if (broadcast) {
            return;
        }
        data.push_back(3);
    } else if (broadcast) {
        // Six bytes are sync, node, length, command, one parameter and checksum, so index 4 is a
        // parameter here and not the checksum.
        if (m_frame.size() >= 6 && m_frame[3] == 0xF0 && m_frame[4] == 0xD9) {
            Reset();
            return;
        }
        if (m_frame.size() >= 6 && m_frame[3] == 0xF1) {
            // Taking the address is the one broadcast that is answered, with a status and a report
            // of 1.
            m_address = m_frame[4];
            data = {1, 1};
        } else {
            return;
        }
    } else {
        Answer(data);
    }
    // Any status but 1 replaces the whole answer, reports included, although the commands have
    // been carried out by now.
    if (m_status != 1) {
        data.assign(1, m_status);
    }
    // Tested before the counters below, so neither drops nor garbled answers are used up while the
    // board is silent.
    if (m_silent) {
        return;
    }
    if (m_drop > 0) {
        --m_drop;
        return;
    }
    if (m_replace) {
        m_replace = false;
        // The replacement goes out as it is, without escaping or checksum, and serves for one
        // answer.
        m_pending.insert(m_pending.end(), m_replacement.begin(), m_replacement.end());
        return;
    }
    bool const garble = m_garble > 0;
    if (garble) {
        --m_garble;
    }
    std::vector<std::uint8_t> const wire = Encode(data, garble);
    m_pending.insert(m_pending.end(), wire.begin(), wire.end());
}

// Runs the commands of one frame in turn. The answer starts with status 1, and each command adds
// its report and data behind it.
void clJvsBoard::Answer(std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> data{1};
    std::size_t pos = 3;
    // The last byte of the frame is the checksum and must not be run as a command. Command() moves
    // pos on by at least one byte, so the loop ends.
    while (pos < m_frame.size() - 1) {
        bool const goOn = Command(pos, data);
        if (data.empty()) {  // an unknown command: the whole answer says so
            out.assign(1, 2);
            return;
        }
        // The command stopped the request, but the reports gathered so far, its own among them,
        // are still sent.
        if (!goOn) {
            break;
        }
    }
    out = data;
}

// Carries out the command at pos and leaves pos behind its parameters. True means go on with the
// next command. False with data left means stop after the report just added: 2 for too few
// parameters, 3 for a value out of range. Empty data marks the command as unknown. A new command
// has to consume all its parameters, or the rest would be run as commands.
bool clJvsBoard::Command(std::size_t& pos, std::vector<std::uint8_t>& data) {
    std::size_t const end = m_frame.size() - 1;
    auto need = [&](std::size_t n) {
        if (pos + n > end) {
            data.push_back(2);  // too few parameters: nothing after this is done
            return false;
        }
        return true;
    };
    // Does not check the end of the frame, so need() has to come first. The command byte itself is
    // covered by the loop in Answer().
    auto byte = [&]() { return m_frame[pos++]; };
    auto word = [&]() {
        // The high byte is read in a statement of its own, because the operands of | may be
        // evaluated in either order.
        std::uint16_t const high = byte();
        return static_cast<std::uint16_t>(high << 8 | byte());
    };
    auto put16 = [&](unsigned value) {
        data.push_back(static_cast<std::uint8_t>(value >> 8));
        data.push_back(static_cast<std::uint8_t>(value & 0xFF));
    };
    std::uint8_t const command = byte();
    switch (command) {
    case 0x10:
        data.push_back(1);
        // The text is cut at 100 characters, and the zero after it marks its end for the host.
        data.insert(data.end(), m_config.id.begin(), m_config.id.begin() + std::min<std::size_t>(m_config.id.size(), 100));
        data.push_back(0);
        return true;
    case 0x11: data.insert(data.end(), {1, m_config.commandRevision}); return true;
    case 0x12: data.insert(data.end(), {1, m_config.jvsRevision}); return true;
    case 0x13: data.insert(data.end(), {1, m_config.commRevision}); return true;
    case 0x14: {
        data.push_back(1);
        // An entry is a function code with three parameters, four bytes in all. Functions with a
        // count of zero are not listed, and a single 0 closes the list.
        auto entry = [&](std::uint8_t code, int p1, int p2, int p3) {
            data.insert(data.end(), {code, static_cast<std::uint8_t>(p1), static_cast<std::uint8_t>(p2),
                                     static_cast<std::uint8_t>(p3)});
        };
        if (m_config.players > 0) {
            entry(0x01, m_config.players, m_config.switchesPerPlayer, 0);
        }
        if (m_config.coinSlots > 0) {
            entry(0x02, m_config.coinSlots, 0, 0);
        }
        if (m_config.analogChannels > 0) {
            entry(0x03, m_config.analogChannels, m_config.analogBits, 0);
        }
        if (m_config.rotaryChannels > 0) {
            entry(0x04, m_config.rotaryChannels, 0, 0);
        }
        if (m_config.generalSwitches > 0) {
            entry(0x07, m_config.generalSwitches >> 8, m_config.generalSwitches & 0xFF, 0);
        }
        if (m_config.hoppers > 0) {
            entry(0x11, m_config.hoppers, 0, 0);
        }
        if (m_config.generalOutputs > 0) {
            // The count has one byte here. The configuration allows 256 outputs, which would be
            // cut to 0, so 255 is reported instead.
            entry(0x12, std::min(m_config.generalOutputs, 255), 0, 0);
        }
        if (m_config.analogOutputs > 0) {
            entry(0x13, m_config.analogOutputs, 0, 0);
        }
        data.push_back(0);
        return true;
    }
    case 0x15: {
        std::string text;
        // Stops before the checksum even if the closing zero is missing. need(1) then finds
        // nothing left and reports 2, and the old id is kept.
        while (pos < end && m_frame[pos] != 0) {
            text.push_back(static_cast<char>(m_frame[pos++]));
        }
        if (!need(1)) {
            return false;
        }
        ++pos;
        m_master_id = text;
        data.push_back(1);
        return true;
    }
    case 0x20: {
        if (!need(2)) {
            return false;
        }
        int const players = byte();
        int const bytes = byte();
        // Eight bytes, or four 16-bit words, are held for each player, so a request for more is
        // refused.
        if (players > m_config.players || bytes > 8) {
            data.push_back(3);
            return false;
        }
        data.push_back(1);
        data.push_back(m_system);
        // The matrix is read with the row that the outputs select when the switches are read.
        std::uint8_t player1[8];
        // Works on a copy, so the ten-key bits appear in this answer without changing the switches
        // that setSwitch() holds.
        std::copy(m_switches[0], m_switches[0] + 8, player1);
        for (int row = 0; row < 3; ++row) {
            // Bits 0x80, 0x40 and 0x20 of output byte 1 select rows 0, 1 and 2. If several are
            // set, the lowest row wins.
            if ((m_gout[1] & (0x80 >> row)) != 0) {
                // The selected row's line is returned together with its pressed columns. With row
                // 1 selected and key 5 held, 0x0400 | 0x4000 gives 0x4400, which takes the place
                // of player 1's word 1 as bytes 44 00.
                std::uint16_t const word = static_cast<std::uint16_t>((0x0800 >> row) | m_tenkey[row]);
                player1[2] = static_cast<std::uint8_t>(word >> 8);
                player1[3] = static_cast<std::uint8_t>(word & 0xFF);
                break;
            }
        }
        for (int p = 0; p < players; ++p) {
            std::uint8_t const* const from = p == 0 ? player1 : m_switches[p];
            data.insert(data.end(), from, from + bytes);
        }
        return true;
    }
    case 0x21: {
        if (!need(1)) {
            return false;
        }
        int const slots = byte();
        if (slots > m_config.coinSlots) {
            data.push_back(3);
            return false;
        }
        data.push_back(1);
        for (int s = 0; s < slots; ++s) {
            // The condition fills the top two bits and the count the lower 14: condition 1 with 5
            // coins is sent as 0x4005.
            put16(static_cast<unsigned>(m_coin_condition[s]) << 14 | m_coins[s]);
        }
        return true;
    }
    case 0x22: {
        if (!need(1)) {
            return false;
        }
        int const channels = byte();
        if (channels > m_config.analogChannels) {
            data.push_back(3);
            return false;
        }
        data.push_back(1);
        for (int c = 0; c < channels; ++c) {
            put16(m_analog[c]);
        }
        return true;
    }
    case 0x23: {
        if (!need(1)) {
            return false;
        }
        int const channels = byte();
        if (channels > m_config.rotaryChannels) {
            data.push_back(3);
            return false;
        }
        data.push_back(1);
        for (int c = 0; c < channels; ++c) {
            // No rotary position is kept, so each channel reads as 0.
            put16(0);
        }
        return true;
    }
    case 0x26: {
        if (!need(1)) {
            return false;
        }
        int const bytes = byte();
        // Rounded up to whole bytes: 9 switches take (9 + 7) / 8 = 2 bytes.
        if (bytes > (m_config.generalSwitches + 7) / 8) {
            data.push_back(3);
            return false;
        }
        data.push_back(1);
        data.insert(data.end(), m_gsw, m_gsw + bytes);
        return true;
    }
    case 0x2E: {
        if (!need(1)) {
            return false;
        }
        int const channel = byte();
        if (channel < 1 || channel > m_config.hoppers) {
            data.push_back(3);
            return false;
        }
        // Channels count from 1 on the wire and from 0 in the arrays. The counter is sent as 24
        // bits, high byte first.
        std::uint32_t const value = m_payout[channel - 1];
        data.insert(data.end(), {1, m_hopper_status[channel - 1], static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
        return true;
    }
    // Four counter commands share one form, a slot and a 16-bit amount. They do not pair up as
    // their numbers suggest: 0x35 adds coins and 0x30 takes them away, but 0x31 adds to the payout
    // and 0x36 takes away.
    case 0x30:
    case 0x35:
    case 0x31:
    case 0x36: {
        if (!need(3)) {
            return false;
        }
        int const slot = byte();
        std::uint16_t const amount = word();
        bool const coin = command == 0x30 || command == 0x35;
        if (slot < 1 || slot > (coin ? m_config.coinSlots : m_config.hoppers)) {
            data.push_back(3);
            return false;
        }
        // Applying the change and reporting it are set apart by setChangeReport(), so a counter
        // may change under a failure report or stay put under a success.
        if (m_change_apply) {
            if (coin) {
                std::uint16_t& counter = m_coins[slot - 1];
                // Counters stop at their limits and never wrap: taking 5 from 3 leaves 0, and
                // adding past COIN_LIMIT leaves COIN_LIMIT. The sum is formed in a wider type
                // before it is compared.
                counter = command == 0x35 ? static_cast<std::uint16_t>(std::min<unsigned>(counter + amount, COIN_LIMIT))
                                          : static_cast<std::uint16_t>(counter > amount ? counter - amount : 0);
            } else {
                std::uint32_t& counter = m_payout[slot - 1];
                counter = command == 0x31 ? std::min<std::uint32_t>(counter + amount, PAYOUT_LIMIT)
                                          : (counter > amount ? counter - amount : 0);
            }
        }
        data.push_back(m_change_report);
        // Reports 1 and 4 let the rest of the request run, and any other ends it here.
        return m_change_report == 1 || m_change_report == 4;
    }
    case 0x32: {
        if (!need(1)) {
            return false;
        }
        int const bytes = byte();
        // All the values must be there before the first one is set, so a cut-off command changes
        // no output.
        if (!need(static_cast<std::size_t>(bytes))) {
            return false;
        }
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t const value = byte();
            // Bytes past the 32 that are kept are still read, since pos has to reach the next
            // command.
            if (i < 32) {
                SetGeneralOutput(i, value);
            }
        }
        data.push_back(1);
        return true;
    }
    case 0x33: {
        if (!need(1)) {
            return false;
        }
        int const channels = byte();
        // Two bytes for each channel. As above, values past the eighth are read and dropped.
        if (!need(static_cast<std::size_t>(2 * channels))) {
            return false;
        }
        for (int c = 0; c < channels; ++c) {
            std::uint16_t const value = word();
            if (c < 8) {
                m_adout[c] = value;
            }
        }
        data.push_back(1);
        return true;
    }
    case 0x34: {
        if (!need(1)) {
            return false;
        }
        int const bytes = byte();
        if (!need(static_cast<std::size_t>(bytes))) {
            return false;
        }
        // The values are skipped and acknowledged, but not stored.
        pos += static_cast<std::size_t>(bytes);
        data.push_back(1);
        return true;
    }
    case 0x70: {
        // A board without these extra commands treats them as unknown. A missing sub-command ends
        // the same way, as clear() also removes the report that need() has just added.
        if (!m_config.uniqueCommands || !need(1)) {
            data.clear();
            return false;
        }
        std::uint8_t const sub = byte();
        if (sub == 0x03) {
            data.insert(data.end(), {1, m_dipsw});
            return true;
        }
        if (sub == 0x18) {
            if (!need(4)) {
                return false;
            }
            pos += 2;  // "PL"
            std::uint8_t const param = byte();
            std::uint8_t const value = byte();
            // Only parameter 20 is stored. The answer tells whether the stored value is nonzero,
            // whichever parameter was sent.
            if (param == 20) {
                m_pl_param = value;
            }
            data.insert(data.end(), {1, static_cast<std::uint8_t>(m_pl_param != 0 ? 1 : 0)});
            return true;
        }
        data.clear();
        return false;
    }
    case 0x74: {
        if (!m_config.uniqueCommands || !need(1)) {
            data.clear();
            return false;
        }
        std::uint8_t const sub = byte();
        switch (sub) {
        case 0x10: {
            if (!need(2)) {
                return false;
            }
            // Code 0 turns the hopper off, 1 turns it on, and 3 clears the error with all slot
            // statuses. Another code changes nothing and so just asks for the state. The second
            // parameter is skipped.
            std::uint8_t const code = byte();
            ++pos;
            if (code == 0) {
                m_hopper_on = false;
            } else if (code == 1) {
                m_hopper_on = true;
            } else if (code == 3) {
                m_hopper_error = false;
                std::fill(std::begin(m_uh_status), std::end(m_uh_status), 0);
            }
            // Bit 0 says that the hopper is on, bit 1 that there is an error.
            std::uint8_t const answer =
                static_cast<std::uint8_t>((m_hopper_on ? 0x01 : 0x00) | (m_hopper_error ? 0x02 : 0x00));
            data.insert(data.end(), {1, answer});
            return true;
        }
        case 0x11: {
            if (!need(1)) {
                return false;
            }
            int const slot = byte();
            if (slot < 1 || slot > m_config.hoppers) {
                data.push_back(3);
                return false;
            }
            data.push_back(1);
            // The status goes low byte first, unlike the progress after it, which put16 sends high
            // byte first.
            data.push_back(static_cast<std::uint8_t>(m_uh_status[slot - 1] & 0xFF));
            data.push_back(static_cast<std::uint8_t>(m_uh_status[slot - 1] >> 8));
            put16(m_uh_progress[slot - 1]);
            return true;
        }
        case 0x12: {
            if (!need(3)) {
                return false;
            }
            int const slot = byte();
            std::uint16_t const amount = word();
            if (slot < 1 || slot > m_config.hoppers) {
                data.push_back(3);
                return false;
            }
            // This is the target that HandleFrame() counts the slot's progress up to, request by
            // request.
            m_uh_payout[slot - 1] = amount;
            data.push_back(1);
            return true;
        }
        default: data.clear(); return false;
        }
    }
    default:
        data.clear();
        return false;
    }
}

// Wraps answer data for the wire. Data 01 01 becomes E0 00 03 01 01 05: sync, node 0, a length
// that counts the data and the checksum, the data, and the sum of all but the sync byte. A wrong
// sum is simply one too high.
std::vector<std::uint8_t> clJvsBoard::Encode(std::vector<std::uint8_t> const& data, bool wrongSum) const {
    std::vector<std::uint8_t> plain;
    plain.push_back(0x00);
    plain.push_back(static_cast<std::uint8_t>(data.size() + 1));
    plain.insert(plain.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t const value : plain) {
        sum += value;
    }
    plain.push_back(static_cast<std::uint8_t>(sum + (wrongSum ? 1 : 0)));
    std::vector<std::uint8_t> wire{SYNC};
    for (std::uint8_t const value : plain) {
        // Escaping comes after the sum is taken and covers length and checksum too: E0 is sent as
        // D0 DF. The leading sync byte is already in place and stays bare.
        if (value == SYNC || value == MARK) {
            wire.push_back(MARK);
            wire.push_back(static_cast<std::uint8_t>(value - 1));
        } else {
            wire.push_back(value);
        }
    }
    return wire;
}

void clJvsBoard::Reset() {
    // A reset returns the board to its state at power-on: no address, counters cleared, outputs off.
    m_address = 0;
    std::fill(std::begin(m_coins), std::end(m_coins), 0);
    std::fill(std::begin(m_payout), std::end(m_payout), 0);
    // Goes through SetGeneralOutput() so that the listener hears of each output that was on.
    for (int i = 0; i < 32; ++i) {
        SetGeneralOutput(i, 0);
    }
    std::fill(std::begin(m_adout), std::end(m_adout), 0);
    m_hopper_on = false;
    std::fill(std::begin(m_uh_payout), std::end(m_uh_payout), 0);
    std::fill(std::begin(m_uh_progress), std::end(m_uh_progress), 0);
    // Counts resets over the board's whole life, so it is not cleared itself.
    ++m_resets;
}

// Records a change only when the value differs, so a host that repeats its outputs does not flood
// the listener. The index must be from 0 to 31, which both callers make sure of.
void clJvsBoard::SetGeneralOutput(int byte, std::uint8_t value) {
    if (m_gout[byte] != value) {
        m_gout[byte] = value;
        m_output_changes.emplace_back(byte, value);
    }
}

// A receive() that has already copied the old listener may still call it once this returns.
void clJvsBoard::setOutputListener(OutputListener listener) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_output_listener = std::move(listener);
}

// Words are stored high byte first, as they are sent: mask 0x4000 in word 0 is bit 0x40 of the
// player's first byte. Bits outside the mask keep their state, and a player or word out of range
// is ignored.
void clJvsBoard::setSwitch(int player, int word, std::uint16_t mask, bool pressed) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (player < 1 || player > 4 || word < 0 || word > 3) {
        return;
    }
    std::uint8_t* const bytes = m_switches[player - 1] + 2 * word;
    std::uint8_t const high = static_cast<std::uint8_t>(mask >> 8);
    std::uint8_t const low = static_cast<std::uint8_t>(mask & 0xFF);
    bytes[0] = static_cast<std::uint8_t>(pressed ? bytes[0] | high : bytes[0] & ~high);
    bytes[1] = static_cast<std::uint8_t>(pressed ? bytes[1] | low : bytes[1] & ~low);
}

void clJvsBoard::setTestSwitch(bool pressed) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    // The test switch is the top bit of the system byte that leads each switch answer.
    m_system = static_cast<std::uint8_t>(pressed ? m_system | 0x80 : m_system & 0x7F);
}

void clJvsBoard::setTenKey(int row, std::uint16_t columns, bool pressed) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (row >= 0 && row < 3) {
        // Only the four column bits are let in. A lower bit would mix with the row line that the
        // switch answer adds.
        columns &= 0xF000;
        m_tenkey[row] = static_cast<std::uint16_t>(pressed ? m_tenkey[row] | columns : m_tenkey[row] & ~columns);
    }
}

void clJvsBoard::setAnalog(int channel, std::uint16_t value) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (channel >= 1 && channel <= 16) {
        m_analog[channel - 1] = value;
    }
}

void clJvsBoard::setGeneralSwitch(int byte, std::uint8_t value) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (byte >= 0 && byte < 8) {
        m_gsw[byte] = value;
    }
}

void clJvsBoard::insertCoins(int slot, int count) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (slot >= 1 && slot <= 4 && count > 0) {
        // Added as int, so the sum cannot wrap at 16 bits before it is limited. Zero and negative
        // counts are ignored.
        m_coins[slot - 1] = static_cast<std::uint16_t>(std::min<int>(m_coins[slot - 1] + count, COIN_LIMIT));
    }
}

void clJvsBoard::setCoinCondition(int slot, int condition) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (slot >= 1 && slot <= 4) {
        // Two bits are all that the coin answer has room for.
        m_coin_condition[slot - 1] = condition & 3;
    }
}

void clJvsBoard::setDipSwitch(std::uint8_t value) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_dipsw = value;
}

void clJvsBoard::setHopperStatus(int channel, std::uint8_t status) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (channel >= 1 && channel <= 8) {
        m_hopper_status[channel - 1] = status;
    }
}

void clJvsBoard::setUniqueSlotStatus(int slot, std::uint16_t status) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    if (slot >= 1 && slot <= 8) {
        m_uh_status[slot - 1] = status;
        m_hopper_error = status != 0;
    }
}

void clJvsBoard::setSilent(bool silent) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_silent = silent;
}

// Sets the number still to be lost and does not add to it, so 0 cancels earlier drops.
// garbleAnswers() works the same way.
void clJvsBoard::dropAnswers(int count) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_drop = count;
}

void clJvsBoard::garbleAnswers(int count) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_garble = count;
}

void clJvsBoard::setStatus(std::uint8_t status) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_status = status;
}

// Waits for the next answer that is neither silenced nor dropped. A second call before then
// replaces the first.
void clJvsBoard::replaceNextAnswer(std::vector<std::uint8_t> wire) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_replacement = std::move(wire);
    m_replace = true;
}

void clJvsBoard::setChangeReport(std::uint8_t report, bool apply) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_change_report = report;
    m_change_apply = apply;
}

int clJvsBoard::address() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_address;
}

// A slot out of range reads as 0, which cannot be told from an empty counter. The other indexed
// getters do the same.
std::uint16_t clJvsBoard::coins(int slot) const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return slot >= 1 && slot <= 4 ? m_coins[slot - 1] : 0;
}

std::uint32_t clJvsBoard::payout(int channel) const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return channel >= 1 && channel <= 8 ? m_payout[channel - 1] : 0;
}

std::uint8_t clJvsBoard::generalOutput(int byte) const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return byte >= 0 && byte < 32 ? m_gout[byte] : 0;
}

std::uint16_t clJvsBoard::analogOutput(int channel) const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return channel >= 1 && channel <= 8 ? m_adout[channel - 1] : 0;
}

std::string clJvsBoard::masterId() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_master_id;
}

std::uint8_t clJvsBoard::plParameter() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_pl_param;
}

bool clJvsBoard::hopperEnabled() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_hopper_on;
}

int clJvsBoard::resets() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_resets;
}

int clJvsBoard::requests() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_requests;
}

// Returns a copy, made under the lock, of the unescaped frame with its sync byte and checksum.
std::vector<std::uint8_t> clJvsBoard::lastRequest() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_last_request;
}
