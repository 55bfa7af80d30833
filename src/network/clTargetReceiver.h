#pragma once

#include "game/ghost/clGhostId.h"
#include "network/clProtocolTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reassembles the player packages one source pcb sends, chunk by chunk, into an area allocated
// once. Chunks must come in order: offset 0 starts a package, every further chunk continues exactly
// where the last ended, with the same id and size. Every offset, length and size is checked before
// a byte is copied; a chunk that does not fit discards the partial package. A complete package is
// handed out as it came (maybe gzipped, not yet checked): clTargetPackage::Unpack takes it from
// there, away from the link's receive path.
class clTargetReceiver {
public:
    enum class enResult {
        TAKEN,     // part of a package, more to come
        REFUSED,   // the chunk was dropped and the partial package discarded
        COMPLETE,  // the last chunk: package() holds the package as sent
    };

    clTargetReceiver();

    // Takes one chunk; why says what was wrong for REFUSED.
    enResult Take(clProtocolTargetData const& chunk, std::string& why);
    // A package is being filled.
    bool isFilling() const { return m_size > 0; }
    // Drops the package being filled.
    void Reset();
    // The last completed package: its bytes as sent and whether it was sent stacked.
    std::vector<uint8_t>& package() { return m_package; }
    bool isStack() const { return m_stack; }

private:
    std::unique_ptr<uint8_t[]> m_area;  // SIZE_LIMIT bytes
    clGhostId m_id;
    int m_size = 0;      // size of the package being filled, 0 while idle
    int m_received = 0;  // bytes of it so far
    bool m_stack = false;
    std::vector<uint8_t> m_package;
};
