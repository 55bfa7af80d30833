#pragma once

#include "seq/attract/clAttractLogo2D.h"

// The maker's full logo: the logo animation with its picture shown as the full logo.
class clAttractOrvexLogo2D : public clAttractLogoWidget2D {
public:
    static constexpr int ANIME = 88;
    static constexpr int SHOWN_IMAGE = 245;

    clAttractOrvexLogo2D() : clAttractLogoWidget2D(ANIME, clAttractLogo2D::SHOWN_IMAGE, SHOWN_IMAGE) {}
};
