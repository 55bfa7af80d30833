/*
 * Holds one constant row of wheel placement per car id and looks rows up by position, with row 0
 * standing in for ids outside the table.
 */
#include "game/CarTypeList.h"

namespace {

constexpr SConfigCarType Row(int car, float fx, float fy, float fz, float rx, float ry, float rz, int spork) {
    SConfigCarType type;
    type.eCarId = static_cast<enGameCarId>(car);
    type.fFront[0] = fx;
    type.fFront[1] = fy;
    type.fFront[2] = fz;
    type.fRear[0] = rx;
    type.fRear[1] = ry;
    type.fRear[2] = rz;
    type.nSpork = spork;
    return type;
}

}  // namespace

// The lookup indexes by position and never reads eCarId, so row n must carry car n. A new row also
// needs the array length and CAR_TYPE_ROWS raised together.
SConfigCarType const car_type_list[9] = {
    Row(0, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(1, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(2, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(3, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(4, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(5, 7.32f, 3.14f, 12.2f, 7.7f, 3.14f, -12.98f, 5),
    Row(6, 7.256f, 3.14f, 13.395f, 7.256f, 3.14f, -13.202f, 6),
    Row(7, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
    Row(8, 6.9f, 3.14f, 12.85f, 6.9f, 3.14f, -10.652f, 5),
};

SConfigCarType const& CarTypeRow(int car) {
    return car_type_list[car >= 0 && car < CAR_TYPE_ROWS ? car : 0];
}
