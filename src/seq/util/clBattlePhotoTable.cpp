/*
 * Moves photos between the image manager's buffers and a fixed set of slots, and guards what
 * partners may write there. Prepare fills the slots to send, Take copies partners' chunks into the
 * others, and Keep stores the completed ones as images. The send flags set by Prepare also protect
 * those slots, so it has to run before the first Take.
 */
#include "seq/util/clBattlePhotoTable.h"

#include "common/clImageResourceManager.h"
#include "game/clGhost.h"

#include <cstring>

void clBattlePhotoTable::ClearFlags() {
    for (stSlot& slot : m_slots) {
        slot.m_send = false;
        slot.m_received = false;
    }
}

void clBattlePhotoTable::Prepare(int ownPcb, clGhost const& ghost, clImageResourceManager& images) {
    ClearFlags();
    if (ownPcb >= 0 && ownPcb < PLAYER_SLOTS) {
        stSlot& own = Slot(ownPcb);
        own.m_send = true;
        images.getFotaviBuffer(OWN_PHOTO_IMAGE, own.m_pixels.data(), PHOTO_BYTES);
    }
    for (int s = PLAYER_SLOTS; s < SLOTS; ++s) {
        stGhostExtract const* const opponent = ghost.GetExtract(s - PLAYER_SLOTS);
        // Only filled extracts contributed by this cabinet and not from the default store are
        // sent; slot 6, for example, is extract 2 and image 1611.
        if (opponent == nullptr || !opponent->IsFilled() || opponent->m_owner_pcb != ownPcb ||
            opponent->m_ghost_db == enGhostDB_Default) {
            continue;
        }
        stSlot& slot = Slot(s);
        slot.m_send = true;
        images.getFotaviBuffer(FIRST_SLOT_IMAGE + s, slot.m_pixels.data(), PHOTO_BYTES);
    }
}

int clBattlePhotoTable::Keep(clImageResourceManager& images) const {
    int kept = 0;
    for (int s = 0; s < SLOTS; ++s) {
        stSlot const& slot = Slot(s);
        // A photo that arrived only in part lacks the flag and is not stored. The flags stay set,
        // so another call would store the same photos again.
        if (slot.m_received) {
            images.setFotaviBuffer(FIRST_SLOT_IMAGE + s, slot.m_pixels.data(), PHOTO_BYTES);
            ++kept;
        }
    }
    return kept;
}

clBattlePhotoTable::emCheck clBattlePhotoTable::Check(stNetFaceData const& record, int ownPcb) const {
    uint8_t const slot = record.get8(0);
    // This test must precede the range check, because 255 would otherwise count as a bad slot. The
    // range check in turn must precede Slot(), whose at() throws on an index past the end.
    if (slot == NO_SLOT) {
        return NOTHING_SENT;
    }
    if (slot >= SLOTS) {
        return BAD_SLOT;
    }
    // Image 1605 + the own index is the slot of the own photo: a partner never writes it.
    if (slot == ownPcb) {
        return OWN_SLOT;
    }
    if (Slot(slot).m_send) {
        return SENT_SLOT;
    }
    uint32_t const length = record.get32(8);
    if (length < 1 || length > static_cast<uint32_t>(stNetFaceData::CHUNK_SIZE)) {
        return BAD_LENGTH;
    }
    // The sum is made in 64 bits because it could wrap in 32: offset 4294967295 plus length 1
    // would become 0 and pass as inside the photo.
    uint64_t const end = static_cast<uint64_t>(record.get32(4)) + length;
    if (end > static_cast<uint64_t>(PHOTO_BYTES)) {
        return BAD_OFFSET;
    }
    return ACCEPT;
}

char const* clBattlePhotoTable::CheckName(emCheck check) {
    switch (check) {
        case ACCEPT: return "accepted";
        case NOTHING_SENT: return "nothing sent";
        case BAD_SLOT: return "slot outside 0-10";
        case OWN_SLOT: return "the own cabinet's slot";
        case SENT_SLOT: return "a slot this cabinet sends";
        case BAD_LENGTH: return "length outside 1-1300";
        case BAD_OFFSET: return "chunk beyond the photo's end";
    }
    // Reached only for a value that is none of the enumerators.
    return "unknown";
}

clBattlePhotoTable::emCheck clBattlePhotoTable::Take(stNetFaceData const& record, int ownPcb) {
    emCheck const check = Check(record, ownPcb);
    if (check != ACCEPT) {
        return check;
    }
    stSlot& slot = Slot(record.get8(0));
    uint32_t const offset = record.get32(4);
    uint32_t const length = record.get32(8);
    // Check has already bounded offset and length, so the copy stays inside the slot's pixels.
    std::memcpy(slot.m_pixels.data() + offset, record.chunk(), length);
    // The flag follows from the chunk that ends the photo, such as 57200 + 400, not from a count
    // of bytes. It therefore relies on the sender going through the offsets in order.
    if (offset + length == static_cast<uint32_t>(PHOTO_BYTES)) {
        slot.m_received = true;
    }
    return check;
}
