#pragma once

#include <cstdint>

// The I/O board's data block: one record per node, filled by the board thread and read without a
// lock. The steering-device log reads node 1: in use (non-zero), its status (2 while it reports)
// and its level (0 when idle).
//
// Stand-in until the I/O-board library exists: no board thread fills it, so it stays zero unless
// a test writes it.
struct stQ7JvioNode {
    std::int32_t inUse;
    std::int32_t status;
    std::int32_t level;
};

constexpr int Q7JVIO_NODE_COUNT = 32;
extern stQ7JvioNode q7jvio[Q7JVIO_NODE_COUNT];
