/*
 * Holds the collision outlines as constant tables and finds one by car id. Each table gives its
 * corners, then the corner count, the bounding radius and the weight. Corners run from the front
 * at negative b across to positive b, then back along the car and round the rear, which keeps the
 * interior on the left.
 */
#include "Zevi/vxSHitBoxData.h"

namespace vx {

SHitBoxData const HitBoxDefault = {
    {{390, -240}, {540, -180}, {540, 180}, {390, 240}, {-450, 240}, {-600, 120}, {-600, -120}, {-450, -240}},
    8, 3000.0f, 0.5f};

namespace {

// The radius has to cover the farthest corner: here (2200, 700) lies about 2309 mm out, inside
// 3000.
SHitBoxData const HitBoxCorvette = {
    {{1800, -900}, {2200, -700}, {2200, 700}, {1800, 900}, {-1800, 900}, {-2200, 500}, {-2200, -500}, {-1800, -900}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxViper = {
    {{1700, -900}, {2200, -400}, {2200, 400}, {1700, 900}, {-1700, 900}, {-2200, 400}, {-2200, -400}, {-1700, -900}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxMustang = {
    {{1800, -900}, {2200, -600}, {2200, 600}, {1800, 900}, {-2000, 900}, {-2400, 500}, {-2400, -500}, {-2000, -900}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxFordGT = {
    {{1900, -900}, {2300, -600}, {2300, 600}, {1900, 900}, {-1500, 900}, {-2300, 500}, {-2300, -500}, {-1500, -900}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxZ34 = {
    {{1700, -900}, {2100, -500}, {2100, 500}, {1700, 900}, {-1700, 800}, {-2000, 500}, {-2000, -500}, {-1700, -800}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxR34 = {
    {{2100, -800}, {2200, -600}, {2200, 600}, {2100, 800}, {-1900, 800}, {-2200, 400}, {-2200, -400}, {-1900, -800}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxRX7 = {
    {{1400, -800}, {1900, -600}, {1900, 600}, {1400, 800}, {-1600, 800}, {-2000, 500}, {-2000, -500}, {-1600, -800}},
    8, 3000.0f, 0.5f};
SHitBoxData const HitBoxEvoX = {
    {{1600, -900}, {2200, -500}, {2200, 500}, {1600, 900}, {-1700, 900}, {-2200, 500}, {-2200, -500}, {-1700, -900}},
    8, 3000.0f, 0.5f};

constexpr int HIT_BOX_COUNT = 13;

// The position in this table is the car id, so the order must not change. An entry left out would
// shift the later ids and leave a null pointer at the end.
SHitBoxData const* const pHitBox[HIT_BOX_COUNT] = {
    &HitBoxDefault, &HitBoxCorvette, &HitBoxViper, &HitBoxMustang, &HitBoxFordGT, &HitBoxZ34, &HitBoxR34,
    &HitBoxRX7,     &HitBoxEvoX,     &HitBoxDefault, &HitBoxDefault, &HitBoxDefault, &HitBoxDefault,
};

}  // namespace

SHitBoxData const* GetHitBox(int carId) {
    if (carId < 0 || carId >= HIT_BOX_COUNT) {
        return nullptr;
    }
    return pHitBox[carId];
}

}  // namespace vx
