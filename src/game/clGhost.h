#pragma once

#include "common/teSingleton.h"

// The choice of ghost opponents for a play.
//
// Stand-in until opponent selection exists: it chooses nobody.
class clGhost : public teSingleton<clGhost> {
public:
    clGhost();
    ~clGhost();
};
