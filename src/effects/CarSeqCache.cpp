/*
 * Builds the car's display data as a local, then hands it to the data-based overload.
 */
#include "effects/CarSeqCache.h"

#include "common/SeqCache.h"
#include "effects/clCarData.h"

namespace nsSeqCache {

int EntryCarCache(clCarConstructParam const& param, bool menu, int key) {
    clCarData const data(param, menu);
    return EntryCarCache(data, key);
}

}  // namespace nsSeqCache
