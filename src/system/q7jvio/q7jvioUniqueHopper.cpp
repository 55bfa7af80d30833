// The maker's unique-hopper commands and the enable, close and error-cancel sequences, one step
// per call.

#include "system/q7jvio/q7jvioInternal.h"

using namespace nsQ7Jvio;

namespace {

// The three base codes use separate high bits, so detail can be added without disturbing the kind
// of failure: the payout code takes a hopper status in its low byte, and the switch code takes
// flags from the answer.
constexpr int ERR_COMMUNICATION = 0x20000;
constexpr int ERR_PAYOUT = 0x40000;
constexpr int ERR_SWITCH = 0x10000;

// Bits 2 and 3 of the answer turn into separate flags on top of the base code. An answer of 0x0C
// gives 0x10000 + 0x400000 + 0x40 = 0x410040, while 0x00 leaves the plain 0x10000.
int SwitchError(std::uint8_t answer) {
    int code = ERR_SWITCH;
    if ((answer & 0x04) != 0) {
        code += 0x400000;
    }
    if ((answer & 0x08) != 0) {
        code += 0x40;
    }
    return code;
}

// Ends a sequence: the code and the node at work are kept for the caller, and mode -1 matches no
// step. A further call therefore lands in the default branch and returns -1 again, leaving the
// stored code and node alone until one of the Init functions resets them.
int Fail(int code) {
    Q7JVIO_INFO& info = q7jvio_info;
    info.uh_err_code = code;
    info.uh_err_node = info.uh_node;
    info.uniquehopper_mode = -1;
    return -1;
}

// Node numbers start at 1, so index 0 of q7jvio_data is not a valid node and the highest one is
// Q7JVIO_NODE_COUNT - 1.
bool NodeValid(int node) {
    return node >= 1 && node < Q7JVIO_NODE_COUNT;
}

// Falls back to entry 0 for a bad node number, so that the sequences can bind a reference before
// they know the number is good. The steps that begin work on a node test NodeValid themselves
// before they act on the record.
Q7JVIO_NODE& UhNode() {
    int const node = q7jvio_info.uh_node;
    return q7jvio_data[NodeValid(node) ? node : 0];
}

// Shared by the three Init functions, because the sequences keep their place in the same fields of
// q7jvio_info. The slot index is left alone here; step 0 of each sequence sets it.
int Reset() {
    Q7JVIO_INFO& info = q7jvio_info;
    info.uh_err_node = 0;
    info.uh_err_code = 0;
    info.uniquehopper_mode = 0;
    info.uh_node = 1;
    info.uh_retry = 0;
    return 0;
}

// Moves to the next node: 0 and back to node 1 past node_n, else `again`.
int NextNode(int again) {
    // With node_n = 2, leaving node 1 gives node 2 and returns `again`; leaving node 2 gives 3,
    // which is past the end, so the result is 0. That 0 tells the caller the whole sequence is
    // done, and since the mode is 0 as well, another call would start it over.
    Q7JVIO_INFO& info = q7jvio_info;
    info.uh_retry = 0;
    ++info.uh_node;
    if (info.uh_node > info.node_n) {
        info.uh_node = 1;
        info.uniquehopper_mode = 0;
        return 0;
    }
    info.uh_slot_ix = 1;
    info.uniquehopper_mode = again;
    return again;
}

// Changes bit 7 of the stored output byte and sends the whole byte, so the other seven outputs
// keep their state: 0x35 becomes 0xB5 for on and 0x35 again for off. The stored byte changes
// before the send, and a retry repeats the same value.
int SendPower(int node, bool on) {
    Q7JVIO_NODE& record = q7jvio_data[node];
    record.gout[0] = static_cast<std::uint8_t>(on ? (record.gout[0] | 0x80) : (record.gout[0] & 0x7F));
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(0x32);
    Put(0x01);
    Put(record.gout[0]);
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    return Send();
}

// The answer's own report is looked at only when receive gives 1; any other result goes back
// unchanged, so callers need to test for 1 alone.
int AckPlain() {
    clAnswer answer;
    int const result = answer.receive();
    return result == 1 ? answer.report() : result;
}

// Outlives the call because a request and its answer are handled in two separate calls: the
// sending step fills it, and the answering step reads the slot from it and stores the answer in
// it. The three sequences share it, so they must not be interleaved.
Q7JVIO_Q7JVIO_UH_PARA sm_para{};

}  // namespace

// Builds and sends one 0x74 request. A return of -1 means it was refused and nothing was sent; 0
// says only that it was handed to Send, and the outcome comes from q7JvioAckTxUniqueHopper, called
// with the same code and para.
int q7JvioTxUniqueHopper(int node, int code, Q7JVIO_Q7JVIO_UH_PARA* para) {
    if (!NodeValid(node) || para == nullptr) {
        return -1;
    }
    Q7JVIO_NODE const& record = q7jvio_data[node];
    if (record.unique_hopper == 0) {
        return -1;
    }
    // A board may claim up to 255 hoppers; the library keeps the state of the first slots only.
    if ((code == 0x11 || code == 0x12) &&
        (para->slot == 0 || para->slot > record.hoppers || para->slot > Q7JVIO_UH_SLOTS)) {
        return -1;
    }
    BeginRequest(static_cast<std::uint8_t>(node));
    Put(0x74);
    switch (code) {
    case 0x10:
        Put(0x10);
        Put(para->code);
        Put(0x00);
        break;
    case 0x11:
        Put(0x11);
        Put(para->slot);
        break;
    case 0x12:
        Put(0x12);
        Put(para->slot);
        // The amount comes from the node record and not from para, so payout must be set there
        // before this request is made.
        Put16(record.uh_slot[para->slot - 1].payout);
        break;
    default: return -1;
    }
    q7jvio_info.trx_node = static_cast<std::uint8_t>(node);
    Send();
    return 0;
}

// Takes the answer to the request sent with the same code and para. It returns 1 on success;
// otherwise the result of receive or report, Q7JVIO_ERR_RX_COUNT for an answer that is too short,
// or -1 for bad arguments.
int q7JvioAckTxUniqueHopper(int node, int code, Q7JVIO_Q7JVIO_UH_PARA* para) {
    if (!NodeValid(node) || para == nullptr) {
        return -1;
    }
    clAnswer answer;
    int result = answer.receive();
    if (result == 1) {
        result = answer.report();
    }
    if (result != 1) {
        return result;
    }
    Q7JVIO_NODE& record = q7jvio_data[node];
    switch (code) {
    case 0x10:
        if (!answer.byte(para->answer)) {
            return Q7JVIO_ERR_RX_COUNT;
        }
        return 1;
    case 0x11: {
        if (para->slot == 0 || para->slot > record.hoppers || para->slot > Q7JVIO_UH_SLOTS) {
            return -1;
        }
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        std::uint16_t progress = 0;
        // The whole answer is read before anything is stored, so a short one leaves the slot's
        // earlier status and progress untouched.
        if (!answer.byte(first) || !answer.byte(second) || !answer.word(progress)) {
            return Q7JVIO_ERR_RX_COUNT;
        }
        // The low byte comes first: 0x34 followed by 0x12 gives a status of 0x1234.
        record.uh_slot[para->slot - 1].status = static_cast<std::uint16_t>(second << 8 | first);
        record.uh_slot[para->slot - 1].progress = progress;
        return 1;
    }
    case 0x12: return 1;
    default: return -1;
    }
}

int q7JvioUniqueHopperInit() {
    return Reset();
}

int q7JvioUniqueHopperCloseInit() {
    return Reset();
}

int q7JvioUniqueHopperErrorCancelInit() {
    return Reset();
}

// Call repeatedly after q7JvioUniqueHopperInit: a positive return is the next step, 0 means every
// node is done, -1 means failure with the code in uh_err_code. Each node goes through enable (1,
// 2), then output power (3, 4), then step 5 to the next node. The report is cleared on each call,
// so it holds just the current step's text.
int q7JvioUniqueHopper(char* report, int size) {
    Q7JVIO_INFO& info = q7jvio_info;
    clText text(report, size);
    text.clear();
    int const node = info.uh_node;
    switch (info.uniquehopper_mode) {
    case 0:
        info.uh_node = 1;
        info.uh_slot_ix = 0;
        info.uh_retry = 0;
        info.uniquehopper_mode = 1;
        break;
    case 1: {
        Q7JVIO_NODE const& record = UhNode();
        if (NodeValid(node) && record.hoppers != 0 && record.unique_hopper != 0) {
            text.add("Tx UniqueHopper Enable %d\n", node);
            sm_para = Q7JVIO_Q7JVIO_UH_PARA{1, 0, 0};
            q7JvioTxUniqueHopper(node, 0x10, &sm_para);
            info.uniquehopper_mode = 2;
        } else {
            // A node without hoppers, or without the unique-hopper feature, skips its power step
            // as well.
            info.uniquehopper_mode = 5;
        }
        break;
    }
    case 2: {
        int const result = q7JvioAckTxUniqueHopper(node, 0x10, &sm_para);
        // A good transmission is not enough: bit 0 of the answer must also show that the hoppers
        // are on.
        if (result == 1 && (sm_para.answer & 0x01) != 0) {
            text.add("Rx UniqueHopper Enable %d: OK %d\n", node, result);
            info.uh_retry = 0;
            info.uniquehopper_mode = 3;
            break;
        }
        text.add("Rx UniqueHopper Enable %d: NG %d (retry=%d)\n", node, result, info.uh_retry);
        // The counter goes up before the test, so four failures lead to a resend and the fifth
        // ends the sequence. The last result picks the code: a lost or bad answer is a
        // communication error, while a good answer with bit 0 clear is a switch error.
        if (++info.uh_retry > 4) {
            return Fail(result != 1 ? ERR_COMMUNICATION : SwitchError(sm_para.answer));
        }
        info.uniquehopper_mode = 1;
        break;
    }
    case 3: {
        Q7JVIO_NODE const& record = UhNode();
        if (NodeValid(node) && record.gout_count != 0 && record.unique_hopper != 0) {
            text.add("Tx UniqueHopper G-OUT %d\n", node);
            SendPower(node, true);
            info.uniquehopper_mode = 4;
        } else {
            info.uniquehopper_mode = 5;
        }
        break;
    }
    case 4: {
        int const result = AckPlain();
        if (result == 1) {
            text.add("Rx UniqueHopper G-OUT %d: OK %d\n", node, result);
            info.uniquehopper_mode = 5;
            break;
        }
        text.add("Rx UniqueHopper G-OUT %d: NG %d (retry=%d)\n", node, result, info.uh_retry);
        if (++info.uh_retry > 4) {
            return Fail(ERR_COMMUNICATION);
        }
        info.uniquehopper_mode = 3;
        break;
    }
    case 5:
        // The next node starts again with its hoppers' enable.
        return NextNode(1);
    default:
        text.add("uniquehopper_mode err %d\n", info.uniquehopper_mode);
        info.uniquehopper_mode = -1;
        return -1;
    }
    return info.uniquehopper_mode;
}

// Waits for each slot of a node to finish, then switches the node off. Unique hoppers are polled
// through steps 1 and 2, others through 3 and 4; step 5 moves to the next slot, 6 to 10 cut power
// and disable, and 11 goes to the next node. The step numbers mean different things in the other
// sequences, so q7JvioUniqueHopperCloseInit must come first.
int q7JvioUniqueHopperClose(char* report, int size) {
    Q7JVIO_INFO& info = q7jvio_info;
    clText text(report, size);
    text.clear();
    int const node = info.uh_node;
    int const slot = info.uh_slot_ix;
    Q7JVIO_NODE& record = UhNode();
    switch (info.uniquehopper_mode) {
    case 0:
        info.uh_node = 1;
        info.uh_slot_ix = 1;
        info.uh_retry = 0;
        info.uniquehopper_mode = 1;
        break;
    case 1:
        if (!NodeValid(node) || record.hoppers == 0) {
            info.uniquehopper_mode = 11;
        } else if (record.unique_hopper != 0) {
            text.add("Tx UniqueHopper Compare %d %d\n", node, slot);
            sm_para = Q7JVIO_Q7JVIO_UH_PARA{0, static_cast<std::uint8_t>(slot), 0};
            q7JvioTxUniqueHopper(node, 0x11, &sm_para);
            info.uniquehopper_mode = 2;
        } else {
            info.uniquehopper_mode = 3;
        }
        break;
    case 2: {
        int const result = q7JvioAckTxUniqueHopper(node, 0x11, &sm_para);
        if (result != 1) {
            text.add("Rx UniqueHopper Compare %d %d: NG %d (retry=%d)\n", node, slot, result, info.uh_retry);
            if (++info.uh_retry > 256) {
                return Fail(ERR_COMMUNICATION);
            }
            info.uniquehopper_mode = 1;
            break;
        }
        text.add("Rx UniqueHopper Hopper %d %d: OK %d\n", node, slot, result);
        // The index is in range here, because a result of 1 for code 0x11 means the slot passed
        // the bounds test in q7JvioAckTxUniqueHopper.
        Q7JVIO_UH_SLOT const& state = record.uh_slot[slot - 1];
        // A slot is finished when it has paid the full amount and shows no status bits. With
        // payout 10 and progress 7 it is polled again. Waiting and failed answers count in the
        // same uh_retry, and the 257th ends the sequence.
        if (state.progress == state.payout && state.status == 0) {
            info.uh_retry = 0;
            info.uniquehopper_mode = 5;
        } else if (++info.uh_retry > 256) {
            return Fail(ERR_PAYOUT);
        } else {
            info.uniquehopper_mode = 1;
        }
        break;
    }
    case 3:
        text.add("Tx Hopper Busy %d %d\n", node, slot);
        BeginRequest(static_cast<std::uint8_t>(node));
        Put(0x2E);
        Put(static_cast<std::uint8_t>(slot));
        info.trx_node = static_cast<std::uint8_t>(node);
        info.trx_channel = static_cast<std::uint8_t>(slot);
        Send();
        info.uniquehopper_mode = 4;
        break;
    case 4: {
        clAnswer answer;
        int result = answer.receive();
        if (result == 1) {
            result = answer.report();
        }
        std::uint8_t bytes[4] = {};
        // Once a byte is missing, result is no longer 1 and the remaining reads are skipped.
        for (std::uint8_t& value : bytes) {
            if (result == 1 && !answer.byte(value)) {
                result = Q7JVIO_ERR_RX_COUNT;
            }
        }
        if (result != 1) {
            text.add("Rx Hopper Busy %d %d: NG %d (retry=%d)\n", node, slot, result, info.uh_retry);
            if (++info.uh_retry > 256) {
                return Fail(ERR_COMMUNICATION);
            }
            info.uniquehopper_mode = 1;
            break;
        }
        // A slot beyond the hopper array is still polled and waited for, but its answer is not
        // stored.
        if (slot >= 1 && slot <= Q7JVIO_HOPPERS) {
            record.hopper[slot - 1].status = bytes[0];
            // The count is 24 bits with the high byte first: 0x01, 0x02, 0x03 gives 0x010203, or
            // 66051.
            record.hopper[slot - 1].hopper =
                static_cast<std::uint32_t>(bytes[1]) << 16 | static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        }
        text.add("Rx Hopper Busy %d %d: OK %d\n", node, slot, result);
        // A nonzero status means the hopper is still at work, so the request is repeated. When the
        // tries run out, the status goes into the low byte of the code: 0x05 gives 0x40005.
        if (bytes[0] != 0) {
            if (++info.uh_retry > 256) {
                return Fail(ERR_PAYOUT + bytes[0]);
            }
            info.uniquehopper_mode = 3;
        } else {
            info.uniquehopper_mode = 5;
        }
        break;
    }
    case 5:
        info.uh_retry = 0;
        ++info.uh_slot_ix;
        // With two hoppers, slot 2 follows slot 1, and index 3 ends the node. Only then is a
        // unique-hopper node powered down, so no slot loses power while another is still being
        // waited for.
        if (info.uh_slot_ix > record.hoppers) {
            info.uniquehopper_mode = record.unique_hopper != 0 ? 6 : 11;
        } else {
            info.uniquehopper_mode = 1;
        }
        break;
    case 6:
        text.add("Tx UniqueHopper G-OUT OFF%d\n", node);
        SendPower(node, false);
        info.uniquehopper_mode = 7;
        break;
    case 7: {
        int const result = AckPlain();
        if (result == 1) {
            text.add("Rx UniqueHopper G-OUT OFF %d: OK %d\n", node, result);
            // The retry count is not cleared here, so power-off and disable share one allowance:
            // after two failures in the first, the third failure in the second ends the sequence.
            info.uniquehopper_mode = 9;
            break;
        }
        text.add("Rx UniqueHopper G-OUT OFF %d: NG %d (retry=%d)\n", node, result, info.uh_retry);
        // As every other step: fails only after more than four attempts.
        if (++info.uh_retry > 4) {
            return Fail(ERR_COMMUNICATION);
        }
        info.uniquehopper_mode = 6;
        break;
    }
    case 9:
        text.add("Tx UniqueHopper Disable %d\n", node);
        sm_para = Q7JVIO_Q7JVIO_UH_PARA{0, 0, 0};
        q7JvioTxUniqueHopper(node, 0x10, &sm_para);
        info.uniquehopper_mode = 10;
        break;
    case 10: {
        int const result = q7JvioAckTxUniqueHopper(node, 0x10, &sm_para);
        if (result != 1) {
            text.add("Rx UniqueHopper Disable %d: NG %d (retry=%d)\n", node, result, info.uh_retry);
            if (++info.uh_retry > 4) {
                return Fail(ERR_COMMUNICATION);
            }
            info.uniquehopper_mode = 9;
        } else if ((sm_para.answer & 0x01) == 0) {
            text.add("Rx UniqueHopper Disable %d: OK %d\n", node, result);
            info.uniquehopper_mode = 11;
        } else if (++info.uh_retry > 4) {
            return Fail(SwitchError(sm_para.answer));
        } else {
            info.uniquehopper_mode = 9;
        }
        break;
    }
    case 11: return NextNode(1);
    default:
        text.add("uniquehopper_mode err %d\n", info.uniquehopper_mode);
        info.uniquehopper_mode = -1;
        return -1;
    }
    return info.uniquehopper_mode;
}

// For each slot of a unique-hopper node, asks whether it is on (1, 2), reads its status (3, 4) and
// sends a cancel if that is nonzero (5, 6). Step 7 moves to the next slot and 8 to the next node.
// A slot that is off or has no status goes straight to 7.
int q7JvioUniqueHopperErrorCancel(char* report, int size) {
    Q7JVIO_INFO& info = q7jvio_info;
    clText text(report, size);
    text.clear();
    int const node = info.uh_node;
    int const slot = info.uh_slot_ix;
    Q7JVIO_NODE& record = UhNode();
    // Goes back to the step that sends the request, so the question is asked again and not just
    // the answer awaited. Sixteen failures are allowed and the 17th ends the sequence; either way
    // the returned value is the new mode.
    auto retry = [&](int again) {
        if (++info.uh_retry > 16) {
            return Fail(ERR_COMMUNICATION);
        }
        info.uniquehopper_mode = again;
        return again;
    };
    switch (info.uniquehopper_mode) {
    case 0:
        info.uh_node = 1;
        info.uh_slot_ix = 1;
        info.uh_retry = 0;
        info.uniquehopper_mode = 1;
        break;
    case 1:
        if (NodeValid(node) && record.hoppers != 0 && record.unique_hopper != 0) {
            text.add("Tx UniqueHopper ON/OFF %d %d\n", node, slot);
            sm_para = Q7JVIO_Q7JVIO_UH_PARA{2, static_cast<std::uint8_t>(slot), 0};
            q7JvioTxUniqueHopper(node, 0x10, &sm_para);
            info.uniquehopper_mode = 2;
        } else {
            info.uniquehopper_mode = 8;
        }
        break;
    case 2: {
        int const result = q7JvioAckTxUniqueHopper(node, 0x10, &sm_para);
        if (result != 1) {
            text.add("Rx UniqueHopper ON/OFF %d: NG %d (retry=%d)\n", node, result, info.uh_retry);
            return retry(1);
        }
        info.uh_retry = 0;
        if ((sm_para.answer & 0x01) != 0) {
            text.add("Rx UniqueHopper Hopper ON/OFF %d %d: OK %d ON\n", node, slot, result);
            info.uniquehopper_mode = 3;
        } else {
            text.add("Rx UniqueHopper Hopper ON/OFF %d %d: OK %d OFF\n", node, slot, result);
            info.uniquehopper_mode = 7;
        }
        break;
    }
    case 3:
        text.add("Tx UniqueHopper Status %d %d\n", node, slot);
        sm_para = Q7JVIO_Q7JVIO_UH_PARA{0, static_cast<std::uint8_t>(slot), 0};
        q7JvioTxUniqueHopper(node, 0x11, &sm_para);
        info.uniquehopper_mode = 4;
        break;
    case 4: {
        int const result = q7JvioAckTxUniqueHopper(node, 0x11, &sm_para);
        if (result != 1) {
            text.add("Rx Hopper Busy %d %d: NG %d (retry=%d)\n", node, slot, result, info.uh_retry);
            return retry(3);
        }
        std::uint16_t const status = slot >= 1 && slot <= Q7JVIO_UH_SLOTS ? record.uh_slot[slot - 1].status : 0;
        text.add("Rx UniqueHopper Status %d %d: OK %d Status=%04x\n", node, slot, result, status);
        if (status != 0) {
            info.uh_retry = 0;
            info.uniquehopper_mode = 5;
        } else {
            info.uniquehopper_mode = 7;
        }
        break;
    }
    case 5:
        text.add("Tx UniqueHopper Cancel %d %d\n", node, slot);
        sm_para = Q7JVIO_Q7JVIO_UH_PARA{3, static_cast<std::uint8_t>(slot), 0};
        q7JvioTxUniqueHopper(node, 0x10, &sm_para);
        info.uniquehopper_mode = 6;
        break;
    case 6: {
        int const result = q7JvioAckTxUniqueHopper(node, 0x10, &sm_para);
        if (result != 1) {
            text.add("Rx UniqueHopper Cancel %d: NG %d (retry=%d)\n", node, result, info.uh_retry);
            return retry(5);
        }
        // The on or off state after the cancel is only reported; the sequence goes on to the next
        // slot in both cases.
        text.add((sm_para.answer & 0x01) != 0 ? "Rx UniqueHopper Hopper Cancel %d %d: OK %d ON\n"
                                               : "Rx UniqueHopper Hopper Cancel %d %d: OK %d OFF\n",
                 node, slot, result);
        info.uh_retry = 0;
        info.uniquehopper_mode = 7;
        break;
    }
    case 7:
        info.uh_retry = 0;
        ++info.uh_slot_ix;
        info.uniquehopper_mode = info.uh_slot_ix > record.hoppers ? 8 : 1;
        break;
    case 8: return NextNode(1);
    default:
        text.add("uniquehopper_mode err %d\n", info.uniquehopper_mode);
        info.uniquehopper_mode = -1;
        return -1;
    }
    return info.uniquehopper_mode;
}
