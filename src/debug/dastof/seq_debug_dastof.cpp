/*
 * Supplies a developer entry that reports 0 without opening a page.
 */
#include "debug/dastof/seq_debug_dastof.h"

int SeqDebugDastof() {
    return 0;
}
