#pragma once

#include "system/q7jvio/q7jvio.h"
#include "system/q7jvio/q7jvioInternal.h"

#include <cstddef>
#include <cstdint>

// Drives the I/O-board library's receive machine and answer parsers with one input, the way the
// fuzz target and the corpus regression test do. The first byte chooses what the answer is read
// as (the per-frame answer of one of several request profiles, or a start-up answer); the rest is
// the line's bytes, fed in pieces. Returns whether an answer was accepted.
namespace nsJvsWalk {

inline void Reset() {
    q7jvio_info = Q7JVIO_INFO{};
    q7jvio_info.fd = -1;
    nsQ7Jvio::ClearNodes();
    q7JvioClearTestSwitch();
    q7jvio_info.node_n = 1;
    q7jvio_info.trx_node = 1;
    q7jvio_data[0].status = 1;
    q7jvio_data[1].flag = 1;
    q7jvio_data[1].status = 2;
}

// Request profiles: what the node polls and which counter changes are pending.
inline void Profile(int profile) {
    Q7JVIO_NODE& node = q7jvio_data[1];
    switch (profile % 4) {
    case 0:  // the game's
        node.use_player = 2;
        node.use_button = 13;
        node.use_coin = 2;
        node.use_analog = 8;
        node.use_gout = 32;
        node.use_adout = 4;
        node.use_gsw = 16;
        break;
    case 1:  // counters with changes pending
        node.use_coin = 2;
        node.use_hopper = 2;
        node.coin[0].inc = 3;
        node.coin[1].dec = 1;
        node.coin[1].coin = 4;
        node.hopper[0].inc = 2;
        break;
    case 2:  // everything else the request can carry
        node.use_player = 4;
        node.use_button = 64;
        node.use_rotary = 2;
        node.use_key = 1;
        node.use_screen = 2;
        node.use_char = 1;
        node.char_count = 3;
        node.use_dipsw = 1;
        node.use_unique_hopper = 2;
        node.unique_pl = 1;
        node.pl_count = 1;
        break;
    default: break;  // an empty request
    }
    q7JvioTxVsync(1);
}

inline bool Walk(uint8_t const* data, size_t size, uint32_t* hashOut = nullptr) {
    Reset();
    if (size == 0) {
        return false;
    }
    int const mode = data[0];
    if (mode < 8) {
        Profile(mode);
    }
    bool accepted = false;
    uint32_t hash = 0;
    size_t pos = 1;
    q7JvioRxBegin();
    while (pos < size) {
        // Pieces of up to 7 bytes, as reads of a slow line would deliver them.
        int const piece = static_cast<int>(size - pos < 7 ? size - pos : 7);
        int used = 0;
        int const received = q7JvioRxFeed(data + pos, piece, &used);
        pos += static_cast<size_t>(used > 0 ? used : piece);
        if (received == 0) {
            continue;
        }
        if (received > 0) {
            int result = 0;
            switch (mode >= 8 ? mode % 3 : 3) {
            case 0: result = nsQ7Jvio::ParseRevision(); break;
            case 1: result = nsQ7Jvio::ParseIoId(); break;
            case 2: result = nsQ7Jvio::ParseFunction(); break;
            default: result = q7JvioParseVsyncAnswer(1); break;
            }
            accepted = accepted || result == 1;
            Q7JVIO_NODE const& node = q7jvio_data[1];
            hash = hash * 31u + node.sw[0][0] + node.coin[0].coin + node.analogue_in[7] + node.hopper[1].hopper +
                   node.uh_slot[1].progress + node.player + node.gsw_bits + static_cast<uint8_t>(node.id[99]);
        }
        q7JvioRxBegin();
    }
    if (hashOut != nullptr) {
        *hashOut = hash;
    }
    return accepted;
}

}  // namespace nsJvsWalk
