#pragma once

#include "common/clFotaviImageResourceManager.h"
#include "network/clProtocolRecords.h"

#include <array>
#include <cstdint>
#include <string>

class clGhost;
class clImageResourceManager;

// The photos a battle's cabinets swap before the race: slot 0-3 the player of cabinet 0-3, slot
// 4-10 ghost opponent 0-6. A slot holds the photo this cabinet sends (send flag) or one that
// arrived whole from a partner (received flag). Filled and emptied on the main thread; the
// exchange on the screen's fiber writes it in between, never at the same time.
class clBattlePhotoTable {
public:
    static constexpr int SLOTS = 11;
    static constexpr int PLAYER_SLOTS = 4;
    static constexpr uint8_t NO_SLOT = 255;
    static constexpr int PHOTO_BYTES = FOTAVI_BUFFER_SIZE;
    static constexpr int OWN_PHOTO_IMAGE = 1604;
    static constexpr int FIRST_SLOT_IMAGE = 1605;  // slot s is image 1605 + s
    static_assert(PHOTO_BYTES == 57600, "a photo is 120 x 160 pixels of 3 bytes");

    struct stSlot {
        bool m_send = false;
        bool m_received = false;
        std::array<uint8_t, PHOTO_BYTES> m_pixels{};
    };

    // Why a received chunk was refused; ACCEPT when it may be taken.
    enum emCheck { ACCEPT, NOTHING_SENT, BAD_SLOT, OWN_SLOT, SENT_SLOT, BAD_LENGTH, BAD_OFFSET };

    // Both flags of every slot cleared; the pixels stay.
    void ClearFlags();
    // This cabinet's photos to send: its player's photo (image 1604) into its own slot and the
    // photos of the opponents it contributed from its own store (not the built-in defaults, which
    // every cabinet holds) from their images. Every other slot's flags are cleared.
    void Prepare(int ownPcb, clGhost const& ghost, clImageResourceManager& images);
    // Every photo that arrived whole into image 1605 + slot; returns how many.
    int Keep(clImageResourceManager& images) const;

    // Whether a partner's record may be written into this table: a slot 0-10 (255: nothing is
    // sent), never the own cabinet's slot nor a slot this cabinet sends, a length of 1-1300 and
    // the chunk wholly inside a photo.
    emCheck Check(stNetFaceData const& record, int ownPcb) const;
    static char const* CheckName(emCheck check);
    // Copies an accepted record's chunk into its slot; the last chunk of a photo sets the
    // slot's received flag. Returns the check; nothing is written unless it is ACCEPT.
    emCheck Take(stNetFaceData const& record, int ownPcb);

    stSlot& Slot(int slot) { return m_slots.at(static_cast<std::size_t>(slot)); }
    stSlot const& Slot(int slot) const { return m_slots.at(static_cast<std::size_t>(slot)); }

private:
    std::array<stSlot, SLOTS> m_slots{};
};
