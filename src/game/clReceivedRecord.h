#pragma once

#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostPhoto.h"
#include "common/clDateTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

class clGhostManager;

// The record of a player package that a linked cabinet sent, read before any file of the package
// is written: whether the store already holds the same id at least as new (then nothing of the
// package may land on disk) and whether the player declined the photo service (then this
// cabinet's copy of the photo has to go).
class clReceivedRecord {
public:
    // bytes: the package's record file; courseIndex: 0-3 for a non-PIN player, negative for a PIN
    // player.
    clReceivedRecord(std::uint8_t const* bytes, std::size_t size, int courseIndex);

    // The bytes hold a whole record of the package's kind.
    bool IsValid() const { return m_valid; }
    // The store holds this id (of the same course for a non-PIN player) with the same date or a
    // newer one.
    bool IsNotNewerThan(clGhostManager const& store) const;
    bool DeclinesPhoto() const { return m_valid && !m_photo.m_active; }
    // This cabinet's name of the player's photo file.
    std::string PhotoPath() const;
    clGhostId const& GetId() const { return m_id; }

private:
    bool m_valid = false;
    int m_course_index = -1;
    clGhostId m_id;
    clDateTime m_date;
    stGhostPhoto m_photo;
};
