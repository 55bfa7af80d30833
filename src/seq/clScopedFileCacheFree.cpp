/*
 * Passes the key held since construction to FreeFileCacheKey on destruction.
 */
#include "seq/clScopedFileCacheFree.h"

#include "seq/SeqFlowFunctions.h"

clScopedFileCacheFree::~clScopedFileCacheFree() {
    FreeFileCacheKey(m_key);
}
