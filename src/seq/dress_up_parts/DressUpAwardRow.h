#pragma once

#include "seq/util/menu/dress_up/GetPartsData.h"

struct stCarParts;
class clGame;

// Which award of the award table a PIN player's car gets: from the dress-up progress (held within
// 1..GET_PARTS_COUNT) onward, the first row that the car does not wear yet. Aero and fin rows are
// always taken; a vinyl, wheel, wing or bonnet row whose part the car already wears is passed over,
// and after the last row the search goes on at row 1. The award screen and the list of its files
// both choose through this, so that they agree.
struct stDressUpAwardRow {
    int row = 1;    // the chosen row number, 1..GET_PARTS_COUNT
    int looks = 1;  // rows looked at, 1..GET_PARTS_COUNT
};

stDressUpAwardRow ChooseDressUpAwardRow(int progress, stCarParts const& worn);

// The same for the play state: its dress-up progress and the parts of the own race entry (entry 0
// when the own entry index lies outside 0..10). The play state is not changed.
stDressUpAwardRow ChooseDressUpAwardRow(clGame const& game);

// Whether a car wearing `worn` already wears the award of `part` (never for aero and fin rows).
bool WearsDressUpAward(stGetPartsData const& part, stCarParts const& worn);
