/*
 * Makes the calling fiber yield in batches sized by the load queue until it is empty.
 */
#include "seq/util/FileCacheWait.h"

#include "common/clFileCacheManager.h"
#include "system/clFiber.h"

#include <algorithm>

int WaitFileCacheLoad(clFiber& self) {
    int frames = 0;
    for (;;) {
        clFileCacheManager const* const cache = clFileCacheManager::getInstance();
        int const queued = cache ? cache->getLoadWaitCount() : 0;
        if (queued < 1) {
            return frames;
        }
        // With 7 files queued it yields 3 frames before counting again; with 1 it still yields
        // once.
        for (int i = std::max(queued / 2, 1); i > 0; --i) {
            self.Yield();
            ++frames;
        }
    }
}
