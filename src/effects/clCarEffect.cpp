#include "effects/clCarEffect.h"

clCarEffect::clCarEffect(clCarConstructParam const& /*param*/, clCarDispInterface const* /*display*/, bool ownCar)
    : m_own_car(ownCar) {}
