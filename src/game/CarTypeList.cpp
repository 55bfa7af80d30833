#include "game/CarTypeList.h"

#include <cstddef>

namespace {

constexpr SConfigCarType Row(int car, float frontX, float frontY, float frontZ, float rearX, float rearY, float rearZ,
                             int spork) {
    SConfigCarType type{};
    type.eCarId = static_cast<enGameCarId>(car);
    type.fFront[0] = frontX, type.fFront[1] = frontY, type.fFront[2] = frontZ;
    type.fRear[0] = rearX, type.fRear[1] = rearY, type.fRear[2] = rearZ;
    type.nSpork = spork;
    return type;
}

}  // namespace

std::array<SConfigCarType, CAR_TYPE_ROWS> const car_type_list{{
    Row(0, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(1, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(2, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(3, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(4, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(5, 7.32f, 3.14f, 12.2f, 7.7f, 3.14f, -12.98f, 5),
    Row(6, 7.256f, 3.14f, 13.395f, 7.256f, 3.14f, -13.202f, 6),
    Row(7, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(8, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
}};

SConfigCarType const& CarTypeRow(int car) {
    return car_type_list[static_cast<std::size_t>(car >= 0 && car < CAR_TYPE_ROWS ? car : 0)];
}
