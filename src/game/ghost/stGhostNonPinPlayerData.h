#pragma once

#include "game/ghost/stGhostPlayerRecord.h"

// A stored run of a player without PIN on one course: its record (with a photo and a trail of
// that course as files of their own).
struct stGhostNonPinPlayerData : stGhostPlayerRecord {
    using stGhostPlayerRecord::stGhostPlayerRecord;
};
