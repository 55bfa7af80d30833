/*
 * Validates each incoming chunk, copies it into the fixed area at its own offset, and publishes
 * the bytes as a vector once the last one is in. m_size doubles as the busy flag, so refusal and
 * completion both go through Reset and leave the object waiting for an offset 0 chunk.
 */
#include "network/clTargetReceiver.h"

#include <cstring>

clTargetReceiver::clTargetReceiver() : m_area(std::make_unique<uint8_t[]>(stNetGhostMerge::SIZE_LIMIT)) {}

void clTargetReceiver::Reset() {
    m_size = 0;
    m_received = 0;
}

clTargetReceiver::enResult clTargetReceiver::Take(clProtocolTargetData const& chunk, std::string& why) {
    int const offset = chunk.getOffset();
    int const size = chunk.getSize();
    int const length = chunk.getLength();
    // In 64 bits, so that no hostile value can wrap a sum.
    int64_t const end = static_cast<int64_t>(offset) + length;
    // The caller builds the reason before this runs, so the text still shows the m_received and
    // m_size that Reset clears.
    auto refuse = [&](std::string reason) {
        why = std::move(reason);
        Reset();
        return enResult::REFUSED;
    };
    if (length < 1 || length > clProtocolTargetData::DATA_SIZE || offset < 0 || size < 1 ||
        size >= stNetGhostMerge::SIZE_LIMIT || end > size) {
        return refuse("offset " + std::to_string(offset) + " length " + std::to_string(length) + " size " +
                      std::to_string(size) + " do not fit");
    }
    if (offset == 0) {
        m_id = chunk.getId();
        m_size = size;
        m_received = 0;
        m_stack = chunk.getStack();
    } else if (m_size == 0) {
        return refuse("offset " + std::to_string(offset) + " with no package started");
    }
    // Passes trivially right after a start. With 1000 of 2500 bytes in, just offset 1000 is
    // accepted, so a repeated or skipped chunk ends the package.
    if (m_received != offset || m_size != size || m_id != chunk.getId()) {
        return refuse("offset " + std::to_string(offset) + " size " + std::to_string(size) +
                      " do not continue the package at " + std::to_string(m_received) + " of " +
                      std::to_string(m_size));
    }
    std::memcpy(m_area.get() + offset, chunk.chunk(), static_cast<size_t>(length));
    m_received += length;
    if (m_received < m_size) {
        return enResult::TAKEN;
    }
    m_package.assign(m_area.get(), m_area.get() + m_size);
    // m_stack survives this, but the next offset 0 chunk overwrites it.
    Reset();
    return enResult::COMPLETE;
}
