#pragma once

#include "game/clCarConstructParam.h"

// Registration of one configured car's texture files with the file cache, for callers that hold
// its construction parameters rather than its display data.
namespace nsSeqCache {

// Reads the car's display data for the parameters and the menu flag, registers its textures under
// key (as the template of common/SeqCache.h does) and drops the data.
int EntryCarCache(clCarConstructParam const& param, bool menu, int key);

}  // namespace nsSeqCache
