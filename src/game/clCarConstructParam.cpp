/*
 * Holds the description a displayed car is built from and guards its ids. The constructor,
 * SetParts and the single setters all store ids through SetInRange, so an id outside its range
 * leaves the field as it was.
 */
#include "game/clCarConstructParam.h"

namespace {

// Stores value into field only when it lies in first..last.
template <typename E>
void SetInRange(E* field, int value, int first, int last) {
    // The range is tested on the plain int, before the cast, so the enum field never receives a
    // number outside it.
    if (value >= first && value <= last) *field = static_cast<E>(value);
}

}  // namespace

clCarConstructParam::clCarConstructParam(bool screen_env, enGameCarId car, enCarPartsBodyColorId color,
                                         enCarPartsVinylId vinyl, enCarPartsAeroId aero, enCarPartsFinId fin,
                                         enCarPartsWingId wing, enCarPartsBonnetId bonnet, enCarPartsWheelId wheel,
                                         bool nitro)
    : m_screen_env(screen_env), m_nitro(nitro) {
    // The fields already hold their defaults here, so a refused id leaves the default in place.
    // The course is not a parameter and stays at none.
    SetCarId(car);
    SetParts(stCarParts{color, vinyl, aero, fin, wing, bonnet, wheel});
}

void clCarConstructParam::SetCarId(int car) { SetInRange(&m_car, car, 1, 8); }
// The _Max value is itself refused, here and in the other part setters.
void clCarConstructParam::SetColorId(int color) { SetInRange(&m_color, color, 1, enCarPartsBodyColorId_Max - 1); }
void clCarConstructParam::SetVinylId(int vinyl) { SetInRange(&m_vinyl, vinyl, 1, enCarPartsVinylId_Max - 1); }
void clCarConstructParam::SetAeroId(int aero) { SetInRange(&m_aero, aero, 1, enCarPartsAeroId_Max - 1); }
void clCarConstructParam::SetFinId(int fin) { SetInRange(&m_fin, fin, 1, enCarPartsFinId_Max - 1); }
void clCarConstructParam::SetWingId(int wing) { SetInRange(&m_wing, wing, 1, enCarPartsWingId_Max - 1); }
void clCarConstructParam::SetBonnetId(int bonnet) { SetInRange(&m_bonnet, bonnet, 1, enCarPartsBonnetId_Max - 1); }
void clCarConstructParam::SetWheelId(int wheel) { SetInRange(&m_wheel, wheel, 1, enCarPartsWheelId_Max - 1); }
// 0 is refused as well, so a course once set cannot be taken back to none.
void clCarConstructParam::SetStageId(int stage) { SetInRange(&m_stage, stage, 1, 4); }

// Each part is judged alone: a bad wing keeps the old wing while the other six are still taken.
void clCarConstructParam::SetParts(stCarParts const& parts) {
    SetColorId(parts.m_color);
    SetVinylId(parts.m_vinyl);
    SetAeroId(parts.m_aero);
    SetFinId(parts.m_fin);
    SetWingId(parts.m_wing);
    SetBonnetId(parts.m_bonnet);
    SetWheelId(parts.m_wheel);
}

stCarParts clCarConstructParam::GetParts() const {
    // The values follow the member order of stCarParts, as in the constructor.
    return stCarParts{m_color, m_vinyl, m_aero, m_fin, m_wing, m_bonnet, m_wheel};
}
