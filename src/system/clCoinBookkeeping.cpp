/*
 * Keeps one pointer to the bookkeeping in use; Install swaps it and returns the previous one.
 */
#include "system/clCoinBookkeeping.h"

#include <utility>

namespace {

clCoinBookkeeping* s_installed = nullptr;

}  // namespace

clCoinBookkeeping* clCoinBookkeeping::Current() {
    return s_installed;
}

clCoinBookkeeping* clCoinBookkeeping::Install(clCoinBookkeeping* bookkeeping) {
    return std::exchange(s_installed, bookkeeping);
}
