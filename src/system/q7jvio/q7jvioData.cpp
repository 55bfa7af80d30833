// The library's three objects and the copy between the node records and the public block.

#include "system/q7jvio/q7jvioInternal.h"

// Keeps the library's state and moves it between the internal records in q7jvio_data and the
// public block q7jvio. One call of q7JvioService2 carries inputs, coin and service state outwards
// and the analogue and general outputs inwards, for all nodes. ClearNodes resets the records
// alone, so the public block shows its old inputs until the next q7JvioService2, which also writes
// the public outputs back into the cleared records.
Q7JVIO_PUB q7jvio[Q7JVIO_NODE_COUNT];
Q7JVIO_NODE q7jvio_data[Q7JVIO_NODE_COUNT];
Q7JVIO_INFO q7jvio_info = [] {
    Q7JVIO_INFO info{};
    // The frame layer takes fd >= 0 as an open line, and a zeroed fd would be descriptor 0,
    // standard input.
    info.fd = -1;
    return info;
}();

void q7JvioService2() {
    if (q7JvioGetTestSwitchLatch()) {
        // Set before the copy loop so that the public block shows bit 7 in the same call; the OR
        // keeps the other switch bits.
        q7jvio_data[1].testsw = static_cast<std::uint8_t>(q7jvio_data[1].testsw | 0x80);
    }
    for (int n = 0; n < Q7JVIO_NODE_COUNT; ++n) {
        Q7JVIO_NODE& node = q7jvio_data[n];
        Q7JVIO_PUB& pub = q7jvio[n];
        pub.flag = node.flag;
        pub.status = node.status;
        pub.ct = node.ct;
        pub.testsw = node.testsw;
        pub.dipsw = node.dipsw;
        pub.key = node.key;
        for (int p = 0; p < Q7JVIO_PLAYERS; ++p) {
            for (int w = 0; w < Q7JVIO_SW_WORDS; ++w) {
                pub.sw[p][w] = node.sw[p][w];
            }
        }
        for (int c = 0; c < Q7JVIO_COIN_SLOTS; ++c) {
            Q7JVIO_COIN const& from = node.coin[c];
            Q7JVIO_PUB_COIN& to = pub.coin[c];
            to.coin = from.coin;
            to.inc = from.inc;
            to.dec = from.dec;
            to.status = from.status;
            to.sinfo = from.sinfo;
            to.mode = from.mode;
            to.retry = from.retry;
            to.cid = from.cid;
            to.avail = from.avail;
            to.mech = from.mech;
            to.rem = from.rem;
            to.take = from.take;
        }
        for (int s = 0; s < Q7JVIO_SERVICES; ++s) {
            Q7JVIO_SERVICE const& from = node.service[s];
            Q7JVIO_PUB_SERVICE& to = pub.service[s];
            to.service = from.service;
            to.inc = from.inc;
            to.dec = from.dec;
            to.timer = from.timer;
            to.mode = from.mode;
        }
        for (int a = 0; a < Q7JVIO_ANALOG_IN; ++a) {
            pub.analogue_in[a] = node.analogue_in[a];
        }
        for (int g = 0; g < Q7JVIO_GSW_WORDS; ++g) {
            pub.gsw[g] = node.gsw[g];
        }
        // Outputs run the other way: a value written straight into node.adout or node.gout is
        // replaced here by the public one.
        for (int a = 0; a < Q7JVIO_ADOUT; ++a) {
            node.adout[a] = pub.adout[a];
        }
        for (int g = 0; g < Q7JVIO_GOUT_BYTES; ++g) {
            node.gout[g] = pub.gout[g];
        }
    }
}

void q7JvioSetMechCoin(int node, int channel, std::uint16_t units) {
    if (node < 0 || node >= Q7JVIO_NODE_COUNT || channel < 0 || channel >= Q7JVIO_COIN_SLOTS) {
        return;
    }
    q7jvio_data[node].coin[channel].mech = units;
}

namespace nsQ7Jvio {

void ClearNodes() {
    for (Q7JVIO_NODE& node : q7jvio_data) {
        node = Q7JVIO_NODE{};
        for (Q7JVIO_COIN& coin : node.coin) {
            coin.mode = 0;
            // With a factor of 1, avail is coin - rem. A factor set earlier through
            // q7JvioSetMechCoin is lost here.
            coin.mech = 1;
        }
        node.char_count = 0;
        node.char_repeat = 0;
        node.pl_param = 64;
    }
}

}  // namespace nsQ7Jvio
