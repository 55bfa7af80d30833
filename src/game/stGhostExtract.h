#pragma once

#include "game/ghost/clGhostId.h"
#include "game/stCarParts.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The store an opponent comes from.
enum enGhostDB : int32_t {
    enGhostDB_None = 0,
    enGhostDB_PinPlayer = 1,
    enGhostDB_NonPinPlayer = 2,
    enGhostDB_NearestPin = 3,
    enGhostDB_NearestNonPin = 4,
    enGhostDB_Default = 5,
};

// The pool that chose an opponent; 0 when no pool did.
enum enGhostType : int32_t {
    enGhostType_None = 0,
    enGhostType_Vip = 1,
    enGhostType_Mate = 2,
    enGhostType_NearestPin = 3,
    enGhostType_NearestNonPin = 4,
    enGhostType_PinPlayer = 5,
    enGhostType_NonPinPlayer = 6,
    enGhostType_Default = 7,
};

// One opponent slot. Linked cabinets exchange the slots byte for byte, so the image is fixed:
//   0 owner cabinet (u8, 255 empty)  1 skill (i8)  2 life (i8)  3 pad  4 car (i32)  8 store (i32)
//   12 pool (i32)  16 id (12 bytes)  28 play count (u32)  32 parts word (u32)  36 progress (u8)
//   37 pad[3]  40 trail path (char[60])  100 photo path (char[60])  160 PIN digits (u8[12]).
// Padding is written as 0 and never read.
struct stGhostExtract {
    static constexpr size_t IMAGE_SIZE = 172;
    static constexpr size_t PATH_SIZE = 60;
    static constexpr uint8_t EMPTY_PCB = 255;
    static constexpr uint8_t NO_DIGIT = 255;

    uint8_t m_owner_pcb = EMPTY_PCB;   // cabinet 0-3 whose choice filled the slot
    int8_t m_skill = -1;               // skill on the race's course, 1-8
    int8_t m_life_time = -1;           // life value to write back, -1 for none
    int32_t m_car = 0;                 // enGameCarId, 0 when empty
    int32_t m_ghost_db = enGhostDB_None;
    int32_t m_ghost_type = enGhostType_None;
    clGhostId m_id;
    uint32_t m_count = 0;
    uint32_t m_dress = 0;              // packed parts, see UnpackDress
    uint8_t m_progress = 0;
    std::array<char, PATH_SIZE> m_trail_file{};  // always terminated
    std::array<char, PATH_SIZE> m_photo_file{};  // always terminated
    std::array<uint8_t, 12> m_pin{};

    stGhostExtract() { Clear(); }

    // The empty-slot values: only the first character of each path is cleared.
    void Clear();
    bool IsFilled() const { return m_owner_pcb != EMPTY_PCB; }

    // The seven part ids packed in m_dress.
    stCarParts UnpackDress() const;

    void Write(uint8_t* image) const;
    // Reads a slot that came from outside: false, leaving *slot as it was, for a short image, a
    // car outside 0-8 or a skill outside -1 to 8; each path is cut at 59 characters.
    static bool Read(uint8_t const* image, size_t size, stGhostExtract* slot);
    // The same checks on a slot already in memory; mends the paths' termination.
    static bool Accept(stGhostExtract const& from, stGhostExtract* slot);
};
