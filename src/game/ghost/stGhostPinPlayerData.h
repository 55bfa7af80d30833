#pragma once

#include "game/ghost/stGhostPlayerRecord.h"

// A stored PIN player: its record (photo and trails of up to four courses are files of their own).
struct stGhostPinPlayerData : stGhostPlayerRecord {
    using stGhostPlayerRecord::stGhostPlayerRecord;
};
