#include "system/clCoinBookkeeping.h"

namespace {

clCoinBookkeeping* s_installed = nullptr;

}  // namespace

clCoinBookkeeping* clCoinBookkeeping::Current() {
    return s_installed;
}

clCoinBookkeeping* clCoinBookkeeping::Install(clCoinBookkeeping* bookkeeping) {
    clCoinBookkeeping* const previous = s_installed;
    s_installed = bookkeeping;
    return previous;
}
