/*
 * Runs a stop-and-wait transfer in which one record carries both the outgoing chunk and the
 * acknowledgements for incoming ones. Start loads the first chunk, Publish makes the record
 * visible, and each Pass then compares the partners' records with it, advances, receives and
 * publishes again. The table must hold the photos to send before Start, since chunks are copied
 * straight from its slots.
 */
#include "seq/util/clBattlePhotoExchange.h"

#include "network/clNet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int PCB_COUNT = 4;
}

// The targets are the low four participant bits without the own one: participants 0x17 and own
// index 1 give 0x07, then 0x05. An own index outside 0-3 removes no bit.
clBattlePhotoExchange::clBattlePhotoExchange(clBattlePhotoTable& table, clNet& net, int ownPcb, uint8_t participants,
                                             emPartners partners)
    : m_table(table),
      m_net(net),
      m_own(ownPcb),
      m_targets(static_cast<uint8_t>(participants & 0x0f & ~(ownPcb >= 0 && ownPcb < PCB_COUNT ? 1 << ownPcb : 0))),
      m_partners(partners),
      m_face(ResetRecord()) {}

stNetFaceData clBattlePhotoExchange::ResetRecord() {
    stNetFaceData face;
    face.clear();
    // Slot 0 is a real slot, so "nothing to send" needs its own value, which the table's Check
    // recognises.
    face.set8(0, clBattlePhotoTable::NO_SLOT);
    return face;
}

// In the record, byte 0 is the slot, the word at 4 the offset and the word at 8 the length. The
// own slot goes first, whatever its send flag says.
void clBattlePhotoExchange::Start() {
    m_face.clear();
    m_slot = m_own;
    m_face.set8(0, static_cast<uint8_t>(m_own));
    m_face.setSequence(1);
    m_face.setSent(1);
    m_face.setMask(m_targets);
    m_face.set32(4, 0);
    m_face.set32(8, CHUNK);
    LoadChunk();
}

void clBattlePhotoExchange::Publish() {
    m_net.setFaceData(m_face);
}

void clBattlePhotoExchange::LoadChunk() {
    if (m_slot < 0 || m_slot >= clBattlePhotoTable::SLOTS) {
        std::memset(m_face.chunk(), 0, CHUNK);
        return;
    }
    uint32_t const offset = m_face.get32(4);
    uint32_t const length = m_face.get32(8);
    std::memcpy(m_face.chunk(), m_table.Slot(m_slot).m_pixels.data() + offset, length);
}

// The next chunk once every target has taken the current one; false when all is sent.
bool clBattlePhotoExchange::Advance() {
    // At 1300 bytes a chunk, a photo of 57600 takes 44 full chunks up to offset 57200 and a last
    // one of 400.
    uint32_t offset = m_face.get32(4) + m_face.get32(8);
    if (offset >= static_cast<uint32_t>(clBattlePhotoTable::PHOTO_BYTES)) {
        int next = m_slot + 1;
        while (next < clBattlePhotoTable::SLOTS && !m_table.Slot(next).m_send) {
            ++next;
        }
        if (next >= clBattlePhotoTable::SLOTS) {
            m_face.setSequence(ALL_SENT);
            return false;
        }
        m_slot = next;
        m_face.set8(0, static_cast<uint8_t>(next));
        offset = 0;
    }
    uint32_t const left = static_cast<uint32_t>(clBattlePhotoTable::PHOTO_BYTES) - offset;
    m_face.set32(4, offset);
    m_face.set32(8, std::min<uint32_t>(left, CHUNK));
    uint8_t const sequence = m_face.getSequence();
    // After 100 the number returns to 1, so a running transfer never takes the value of ALL_SENT.
    m_face.setSequence(sequence >= LAST_SEQUENCE ? 1 : static_cast<uint8_t>(sequence + 1));
    LoadChunk();
    return true;
}

void clBattlePhotoExchange::Receive() {
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb == m_own) {
            continue;
        }
        bool const reachable = m_partners == FOUND_PARTNERS ? m_net.CheckFound(pcb) : m_net.isAllow(pcb);
        if (!reachable) {
            continue;
        }
        stNetFaceData const partner = m_net.getFaceData(pcb);
        // Skips records not addressed to this cabinet and those already acknowledged; a record
        // stays published over several passes, and its chunk must be taken once.
        if ((partner.getMask() >> m_own & 1) == 0 || partner.getSequence() == m_face.getAck(pcb)) {
            continue;
        }
        clBattlePhotoTable::emCheck const check = m_table.Take(partner, m_own);
        if (check != clBattlePhotoTable::ACCEPT && check != clBattlePhotoTable::NOTHING_SENT) {
            // Acknowledged all the same, so that the sender goes on; nothing of it is kept.
            ++m_refused;
            std::printf("[SEQ] photo chunk %d of cabinet %d refused: %s (slot %u, offset %u, length %u)\n",
                        partner.getSequence(), pcb, clBattlePhotoTable::CheckName(check), partner.get8(0),
                        partner.get32(4), partner.get32(8));
            std::fflush(stdout);
        }
        m_face.setAck(pcb, partner.getSequence());
    }
}

bool clBattlePhotoExchange::Pass() {
    m_face.setSent(static_cast<uint8_t>(m_face.getSent() + 1));
    ++m_passes;
    int targets = 0;
    int acknowledged = 0;
    int finished = 0;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if ((m_targets >> pcb & 1) == 0) {
            continue;
        }
        ++targets;
        stNetFaceData const partner = m_net.getFaceData(pcb);
        if (partner.getAck(m_own) == m_face.getSequence()) {
            ++acknowledged;
        }
        if (partner.getSequence() == ALL_SENT) {
            ++finished;
        }
    }
    // Having sent everything, this side keeps receiving and publishing until the targets have
    // finished too. A target finishes only after its last chunk was acknowledged, so returning
    // before Receive loses nothing.
    if (m_face.getSequence() == ALL_SENT) {
        if (finished == targets) {
            return true;
        }
    } else if (acknowledged == targets) {
        Advance();
    }
    // Receiving before publishing lets the new acknowledgements go out in the same pass.
    Receive();
    Publish();
    return false;
}
