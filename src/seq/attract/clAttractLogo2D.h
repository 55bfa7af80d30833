#pragma once

#include "seq/attract/clAttractLogoWidget2D.h"

// The maker's short-form logo of the logo page: the logo animation with its own picture.
class clAttractLogo2D : public clAttractLogoWidget2D {
public:
    static constexpr int ANIME = 88;
    static constexpr int SHOWN_IMAGE = 161;  // the animation's own picture

    clAttractLogo2D() : clAttractLogoWidget2D(ANIME, NO_REPLACE, NO_REPLACE) {}
};
