#pragma once

#include "game/car_interface/carConfigCarType.h"

#include <cstdint>

// The parts of the race configuration that say who races: the game mode and course, the linked
// cabinets and the target slots.

enum enGameMode : int32_t {
    enGameMode_None = 0,
    enGameMode_Single = 1,
    enGameMode_Battle = 2,
    enGameMode_TimeAttack = 3,
    enGameMode_Debug = 4,
};

// Indexes the race engine's course rows 0..8; 1..4 are the four cities.
enum enGameCourseId : int32_t {
    enGameCourseId_None = 0,
    enGameCourseId_Chicago = 1,
    enGameCourseId_London = 2,
    enGameCourseId_SanFrancisco = 3,
    enGameCourseId_NewYork = 4,
};

// A race entry, 0..10: entries 0..3 are the linked cabinets' cars, 4..10 the target slots 0..6.
enum enGameEntry : int32_t {
    enGameEntry_First = 0,
    enGameEntry_Last = 10,
    enGameEntry_Count = 11,
};

constexpr int CONFIG_PCBS = 4;          // cabinets of a link group, pcb ids 0..3
constexpr int CONFIG_TARGET_SLOTS = 7;  // target slots 0..6

// The linked cabinets of a race.
struct SConfigFriend {
    uint8_t bNoBoost = 0;
    int32_t nOwnPcbId = 0;
    int32_t nFriendNum = 0;
    uint8_t bPresent[CONFIG_PCBS] = {};
    SConfigCarType CarType[CONFIG_PCBS];
};

// The target slots: the pcb that drives each (a value outside 0..3 leaves the slot empty) and
// its car.
struct SConfigTarget {
    int32_t nPcbId[CONFIG_TARGET_SLOTS] = {-1, -1, -1, -1, -1, -1, -1};
    SConfigCarType CarType[CONFIG_TARGET_SLOTS];
};
