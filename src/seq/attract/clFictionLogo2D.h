#pragma once

#include "seq/attract/clAttractLogoWidget2D.h"

// The notice that opens the logo page.
class clFictionLogo2D : public clAttractLogoWidget2D {
public:
    static constexpr int ANIME = 76;

    clFictionLogo2D() : clAttractLogoWidget2D(ANIME, NO_REPLACE, NO_REPLACE) {}
};
