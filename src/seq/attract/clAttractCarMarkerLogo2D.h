#pragma once

#include "seq/attract/clAttractLogo2D.h"

// The car makers' logo: the logo animation with its picture shown as the car makers' logo.
class clAttractCarMarkerLogo2D : public clAttractLogoWidget2D {
public:
    static constexpr int ANIME = 88;
    static constexpr int SHOWN_IMAGE = 565;

    clAttractCarMarkerLogo2D() : clAttractLogoWidget2D(ANIME, clAttractLogo2D::SHOWN_IMAGE, SHOWN_IMAGE) {}
};
