// Coin and payout counters: the counter changes carried by the per-frame exchange, taking units
// from a coin slot, and the stand-alone counter commands.

#include "system/q7jvio/q7jvioInternal.h"

#include <algorithm>

using namespace nsQ7Jvio;

namespace {

// Fourteen bits, the part of a coin answer left for the counter after its two status bits.
constexpr std::uint32_t COIN_LIMIT = 0x3FFF;
// Twenty-four bits, matching the three counter bytes of a hopper answer.
constexpr std::uint32_t HOPPER_LIMIT = 0xFFFFFF;
// Failed checks after which a change is dropped, so that a board that never carries it out cannot
// block the slot for good.
constexpr int GIVE_UP = 8;

// Units per coin. A ratio of zero counts as one, which also keeps the division in Take away from
// zero.
std::uint16_t Mech(Q7JVIO_COIN const& coin) {
    return coin.mech == 0 ? 1 : coin.mech;
}

void UpdateAvail(Q7JVIO_COIN& coin) {
    // Three coins at 2 units each with 1 unit already used leave 5 available. The clamp covers a
    // remainder larger than the counter's worth as well as products beyond 16 bits.
    long const units = static_cast<long>(coin.coin) * Mech(coin) - coin.rem;
    coin.avail = static_cast<std::uint16_t>(std::clamp(units, 0L, 0xFFFFL));
}

// A caller's `take`: whole coins used up become a pending decrease.
void Take(Q7JVIO_COIN& coin) {
    if (coin.take == 0) {
        return;
    }
    std::uint16_t const mech = Mech(coin);
    // No more than the available units can be taken; the units already used from an opened coin
    // are then added.
    std::uint32_t const t = std::min(coin.take, coin.avail);
    std::uint32_t const s = coin.rem + t;
    // Too few units to use up a coin: with mech 4, rem 1 and take 2 the remainder becomes 3. The
    // board is not involved, so the take is finished here.
    if (s < mech) {
        coin.rem = static_cast<std::uint16_t>(s);
        long const units = static_cast<long>(coin.coin) * mech - static_cast<long>(s);
        coin.avail = static_cast<std::uint16_t>(std::clamp(units, 0L, 0xFFFFL));
        coin.take = 0;
        return;
    }
    // With mech 2, rem 1 and take 2, s is 3: one coin goes into dec and rem stays 1. take is left
    // set to the amount really taken until CoinAnswerStep ends the decrease.
    coin.take = static_cast<std::uint16_t>(t);
    coin.dec = static_cast<std::uint16_t>(std::min<std::uint32_t>(coin.dec + s / mech, 0xFFFF));
    coin.rem = static_cast<std::uint16_t>(s % mech);
}

// Appends to the request being built and sends nothing itself. Slots are numbered from 1 on the
// line.
void PutChange(std::uint8_t command, int slot, std::uint16_t amount) {
    Put(command);
    Put(static_cast<std::uint8_t>(slot));
    Put16(amount);
}

// Builds and sends a request of its own, with an amount only for changes. It returns tx_ix when
// the sending worked and the negative error otherwise.
int SendCounter(int node, std::uint8_t command, int channel, bool withAmount, std::uint16_t amount) {
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(command);
    Put(static_cast<std::uint8_t>(channel));
    if (withAmount) {
        Put16(amount);
    }
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    int const sent = Send();
    return sent < 0 ? sent : q7jvio_info.tx_ix;
}

// The limit is the number of slots taken into use through q7JvioSetFuncIo, not the number the
// board has.
int CheckCoinSlot(int node, int slot) {
    if (!ValidNode(node)) {
        return Q7JVIO_ERR_NODE;
    }
    int const slots = q7jvio_data[node].use_coin;
    return (slots == 0 || slot < 1 || slot > slots) ? Q7JVIO_ERR_FUNCTION : 1;
}

int CheckHopper(int node, int channel) {
    if (!ValidNode(node)) {
        return Q7JVIO_ERR_NODE;
    }
    int const channels = q7jvio_data[node].use_hopper;
    return (channels == 0 || channel < 1 || channel > channels) ? Q7JVIO_ERR_FUNCTION : 1;
}

// Reads only the report on a change. The counter in the record stays as it was until it is read
// again.
int AckChange() {
    clAnswer answer;
    int const result = answer.receive();
    return result == 1 ? answer.report() : result;
}

int ReadCounter(bool hopper, int node, int channel) {
    return hopper ? q7JvioTxHopper(node, channel) : q7JvioTxCoin(node);
}

int AckCounter(bool hopper) {
    return hopper ? q7JvioAckTxHopper() : q7JvioAckTxCoin();
}

}  // namespace

namespace nsQ7Jvio {

// With a counter of 10 and a decrease of 3, expected is 7. A reading of 9, after two new coins,
// still confirms it, while 10 does not.
bool ChangeConfirmed(bool increase, std::uint32_t counter, std::uint32_t expected, std::uint32_t amount) {
    // Coins only ever raise a counter between two reads: an increase shows as the counter having
    // reached its expected value, a decrease as the counter lying below where it stood when the
    // change was sent. A coin arriving meanwhile therefore does not make the change go out again.
    if (increase) {
        return counter >= expected;
    }
    return counter < expected + amount;
}

// Adds one slot's part to the per-frame request. Mode 0 looks for new work, 1 and 2 send a change
// again, and 3 and 4 mark one just sent. A change still in 3 or 4 at the next request moves to 7
// or 8, where CoinAnswerStep checks it against the counter.
void CoinRequestStep(Q7JVIO_NODE& node, int index) {
    Q7JVIO_COIN& coin = node.coin[index];
    int const slot = index + 1;
    switch (coin.mode) {
    case 3: coin.mode = 7; break;
    case 4: coin.mode = 8; break;
    case 1:
        // A repeat leaves cid unchanged. It still describes the counter as it should be after the
        // first sending, which may have been carried out.
        PutChange(0x35, slot, coin.inc);
        coin.mode = 3;
        break;
    case 2:
        PutChange(0x30, slot, coin.dec);
        coin.mode = 4;
        break;
    case 0:
        coin.retry = 0;
        // Takes are looked at only while no change is under way, so an amount still being
        // confirmed is not taken twice.
        Take(coin);
        if (coin.inc != 0) {
            std::uint32_t const cid = coin.coin + static_cast<std::uint32_t>(coin.inc);
            // An increase that would pass the limit is dropped whole, not cut: 0x3FFE plus 2 is
            // refused.
            if (cid > COIN_LIMIT) {
                coin.inc = 0;
            } else {
                coin.cid = static_cast<std::uint16_t>(cid);
                PutChange(0x35, slot, coin.inc);
                coin.mode = 3;
            }
        } else if (coin.dec != 0) {
            // Cut to the coins present, so cid cannot fall below zero. An increase has priority,
            // and a decrease waits for it to finish.
            coin.dec = std::min(coin.dec, coin.coin);
            if (coin.dec != 0) {
                coin.cid = static_cast<std::uint16_t>(coin.coin - coin.dec);
                PutChange(0x30, slot, coin.dec);
                coin.mode = 4;
            }
        }
        break;
    default: break;
    }
}

// The same modes as for coins, with a wider counter and no take. The command bytes for increase
// and decrease differ from those of the coin slots.
void HopperRequestStep(Q7JVIO_NODE& node, int index) {
    Q7JVIO_HOPPER& hopper = node.hopper[index];
    int const channel = index + 1;
    switch (hopper.mode) {
    case 3: hopper.mode = 7; break;
    case 4: hopper.mode = 8; break;
    case 1:
        PutChange(0x31, channel, hopper.inc);
        hopper.mode = 3;
        break;
    case 2:
        PutChange(0x36, channel, hopper.dec);
        hopper.mode = 4;
        break;
    case 0:
        hopper.retry = 0;
        if (hopper.inc != 0) {
            std::uint32_t const cid = hopper.hopper + hopper.inc;
            if (cid > HOPPER_LIMIT) {
                hopper.inc = 0;
            } else {
                hopper.cid = cid;
                PutChange(0x31, channel, hopper.inc);
                hopper.mode = 3;
            }
        } else if (hopper.dec != 0) {
            hopper.dec = static_cast<std::uint16_t>(std::min<std::uint32_t>(hopper.dec, hopper.hopper));
            if (hopper.dec != 0) {
                hopper.cid = hopper.hopper - hopper.dec;
                PutChange(0x36, channel, hopper.dec);
                hopper.mode = 4;
            }
        }
        break;
    default: break;
    }
}

void CoinAnswerStep(Q7JVIO_COIN& coin) {
    auto doneIncrease = [&] { coin.inc = 0; coin.mode = 0; };
    // Clearing take here tells the caller that the units have been dealt with and a new amount may
    // be set.
    auto doneDecrease = [&] { coin.dec = 0; coin.take = 0; coin.mode = 0; };
    switch (coin.mode) {
    case 5: doneIncrease(); break;
    case 6: doneDecrease(); break;
    case 7:
    case 8: {
        bool const increase = coin.mode == 7;
        // A retry is counted only when the check fails. The eighth failure ends the change just
        // like a success, with the amount cleared; earlier ones choose mode 1 or 2 so that the
        // next request sends it again.
        if (ChangeConfirmed(increase, coin.coin, coin.cid, increase ? coin.inc : coin.dec) ||
            ++coin.retry >= GIVE_UP) {
            increase ? doneIncrease() : doneDecrease();
        } else {
            coin.mode = increase ? 1 : 2;
        }
        break;
    }
    default: break;
    }
}

void HopperAnswerStep(Q7JVIO_HOPPER& hopper) {
    auto doneIncrease = [&] { hopper.inc = 0; hopper.mode = 0; };
    auto doneDecrease = [&] { hopper.dec = 0; hopper.mode = 0; };
    switch (hopper.mode) {
    case 5: doneIncrease(); break;
    case 6: doneDecrease(); break;
    case 7:
    case 8: {
        bool const increase = hopper.mode == 7;
        if (ChangeConfirmed(increase, hopper.hopper, hopper.cid, increase ? hopper.inc : hopper.dec) ||
            ++hopper.retry >= GIVE_UP) {
            increase ? doneIncrease() : doneDecrease();
        } else {
            hopper.mode = increase ? 1 : 2;
        }
        break;
    }
    default: break;
    }
}

// Makes the calculation available outside this unnamed namespace. avail does not follow by itself
// when coin, mech or rem changes.
void RecomputeAvail(Q7JVIO_COIN& coin) {
    UpdateAvail(coin);
}

}  // namespace nsQ7Jvio

int q7JvioTxCoin(int node) {
    if (!ValidNode(node)) {
        return Q7JVIO_ERR_NODE;
    }
    if (q7jvio_data[node].use_coin == 0) {
        return Q7JVIO_ERR_FUNCTION;
    }
    return SendCounter(node, 0x21, q7jvio_data[node].use_coin, false, 0);
}

int q7JvioAckTxCoin() {
    clAnswer answer;
    int result = answer.receive();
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
    // Two bytes per slot in use are required before anything is stored, so a short answer changes
    // no slot.
    if (answer.remaining() < 2 * record.use_coin) {
        return Q7JVIO_ERR_RX_COUNT;
    }
    for (int s = 0; s < record.use_coin && s < Q7JVIO_COIN_SLOTS; ++s) {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        answer.byte(high);
        answer.byte(low);
        // The top two bits are the slot's status and the other fourteen its counter: 0x41 0x02
        // gives status 1 and 258 coins. avail is not recalculated here.
        record.coin[s].status = static_cast<std::uint8_t>(high >> 6);
        record.coin[s].coin = static_cast<std::uint16_t>((high & 0x3F) * 256 + low);
    }
    return 1;
}

int q7JvioTxIncCoin(int node, int slot, std::uint16_t amount) {
    int const check = CheckCoinSlot(node, slot);
    return check < 0 ? check : SendCounter(node, 0x35, slot, true, amount);
}

int q7JvioTxDecCoin(int node, int slot, std::uint16_t amount) {
    int const check = CheckCoinSlot(node, slot);
    return check < 0 ? check : SendCounter(node, 0x30, slot, true, amount);
}

int q7JvioAckTxIncCoin() {
    return AckChange();
}

int q7JvioAckTxDecCoin() {
    return AckChange();
}

int q7JvioTxHopper(int node, int channel) {
    int const check = CheckHopper(node, channel);
    if (check < 0) {
        return check;
    }
    // The answer does not say which channel it belongs to as far as this code reads it, so the
    // channel is remembered for q7JvioAckTxHopper.
    q7jvio_info.trx_channel = static_cast<std::uint8_t>(channel);
    return SendCounter(node, 0x2E, channel, false, 0);
}

int q7JvioAckTxHopper() {
    clAnswer answer;
    int result = answer.receive();
    if (result == 1) {
        result = answer.report();
    }
    if (result != 1) {
        return result;
    }
    int const node = q7jvio_info.trx_node;
    int const channel = q7jvio_info.trx_channel;
    if (node < 1 || node >= Q7JVIO_NODE_COUNT || channel < 1 || channel > Q7JVIO_HOPPERS) {
        return Q7JVIO_ERR_NODE;
    }
    // All four bytes are read before the record is touched, so status and counter change together
    // or not at all.
    std::uint8_t bytes[4] = {};
    for (std::uint8_t& value : bytes) {
        if (!answer.byte(value)) {
            return Q7JVIO_ERR_RX_COUNT;
        }
    }
    Q7JVIO_HOPPER& hopper = q7jvio_data[node].hopper[channel - 1];
    hopper.status = bytes[0];
    // High byte first: 1, 2, 3 gives 0x010203, which is 66051.
    hopper.hopper = static_cast<std::uint32_t>(bytes[1]) << 16 | static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    return 1;
}

int q7JvioTxIncHopper(int node, int channel, std::uint16_t amount) {
    int const check = CheckHopper(node, channel);
    if (check < 0) {
        return check;
    }
    q7jvio_info.trx_channel = static_cast<std::uint8_t>(channel);
    return SendCounter(node, 0x31, channel, true, amount);
}

int q7JvioTxDecHopper(int node, int channel, std::uint16_t amount) {
    int const check = CheckHopper(node, channel);
    if (check < 0) {
        return check;
    }
    q7jvio_info.trx_channel = static_cast<std::uint8_t>(channel);
    return SendCounter(node, 0x36, channel, true, amount);
}

int q7JvioAckTxIncHopper() {
    return AckChange();
}

int q7JvioAckTxDecHopper() {
    return AckChange();
}

// Changes a counter and blocks until the board has confirmed it or the tries are used up. A
// direction above zero increases, anything else decreases. The target is worked out from the
// counter in the record, so that should have been read shortly before.
int q7JvioDecCoin(int node, char kind, int channel, int direction, std::uint16_t amount) {
    bool const hopper = kind == 'H';
    bool const increase = direction > 0;
    if (!ValidNode(node) || channel < 1 || channel > (hopper ? Q7JVIO_HOPPERS : Q7JVIO_COIN_SLOTS)) {
        return Q7JVIO_ERR_DEC_COIN;
    }
    Q7JVIO_NODE const& record = q7jvio_data[node];
    std::uint32_t const counter = hopper ? record.hopper[channel - 1].hopper : record.coin[channel - 1].coin;
    std::uint32_t expected = 0;
    if (increase) {
        expected = counter + amount;
        if (hopper ? expected >= 0x1000000 : expected > COIN_LIMIT) {
            return Q7JVIO_ERR_DEC_COIN;
        }
    } else {
        if (counter < amount) {
            return Q7JVIO_ERR_DEC_COIN;
        }
        expected = counter - amount;
    }
    auto sendChange = [&] {
        if (hopper) {
            return increase ? q7JvioTxIncHopper(node, channel, amount) : q7JvioTxDecHopper(node, channel, amount);
        }
        return increase ? q7JvioTxIncCoin(node, channel, amount) : q7JvioTxDecCoin(node, channel, amount);
    };
    // Looks the counter up afresh on each call, because AckCounter has replaced the value that was
    // read at the start.
    auto current = [&]() -> std::uint32_t {
        return hopper ? q7jvio_data[node].hopper[channel - 1].hopper : q7jvio_data[node].coin[channel - 1].coin;
    };
    int attempts = 0;
    int step = 1;
    for (;;) {
        switch (step) {
        case 1: {
            int const sent = sendChange();
            if (sent < 0) {
                return sent;
            }
            step = 2;
            break;
        }
        case 2: {
            q7JvioWaitVsync();
            int const result = AckChange();
            if (result == 1) {
                // The board accepted the change, so steps 3 and 4 only refresh the record and
                // compare nothing.
                step = 3;
            } else if (attempts > 2) {
                return result;
            } else {
                // Without a good answer it is unknown whether the change took effect. The counter
                // is read first, since sending it again blindly could apply it twice.
                step = 11;
            }
            break;
        }
        case 3:
        case 11: {
            int const sent = ReadCounter(hopper, node, channel);
            if (sent < 0) {
                return sent;
            }
            step = step == 3 ? 4 : 12;
            break;
        }
        case 4: {
            q7JvioWaitVsync();
            int const result = AckCounter(hopper);
            if (result == 1) {
                return 1;
            }
            // Only the reading is repeated here; the accepted change itself is not sent again.
            if (++attempts > 2) {
                return result;
            }
            step = 3;
            break;
        }
        default: {  // 12
            q7JvioWaitVsync();
            int const result = AckCounter(hopper);
            if (result == 1) {
                // The counter shows that the change arrived and only its answer was lost, so
                // nothing more is sent.
                if (ChangeConfirmed(increase, current(), expected, amount)) {
                    return 1;
                }
                // The change did not take effect and goes out again. The limit is applied in step
                // 2: after three such rounds, the fourth unanswered change ends the call.
                ++attempts;
                step = 1;
            } else {
                if (++attempts > 2) {
                    return result;
                }
                step = 11;
            }
            break;
        }
        }
    }
}
