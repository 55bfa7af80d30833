#include "game/clGhost.h"

clGhost::clGhost() {
    sm_instance = this;
}

clGhost::~clGhost() = default;
