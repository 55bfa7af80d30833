/*
 * Holds the fixed table of dress-up awards and hands out its rows by index after a range check.
 * The rows are constant and live as long as the program, so callers may keep the pointer and must
 * not free it.
 */
#include "seq/util/menu/dress_up/GetPartsData.h"

#include <array>

namespace {

// The position in the table is the award number, so moving a row changes what an award gives. Row
// 3, for example, is a vinyl with picture 1071 and part id 6. Too many rows fail to compile, but
// too few would leave rows at the end with a null name.
std::array<stGetPartsData, GET_PARTS_COUNT> const PARTS = {{
    {"wing", GET_PARTS_WING, 984, 2},      {"wheel", GET_PARTS_WHEEL, 1087, 4},   {"bonnet", GET_PARTS_BONNET, 1152, 2},
    {"vinal", GET_PARTS_VINYL, 1071, 6},   {"aero", GET_PARTS_AERO, 748, 2},      {"wheel", GET_PARTS_WHEEL, 1090, 10},
    {"vinal", GET_PARTS_VINYL, 1068, 3},   {"vinal", GET_PARTS_VINYL, 1077, 12},   {"wheel", GET_PARTS_WHEEL, 1089, 6},
    {"fin", GET_PARTS_FIN, 749, 2},        {"vinal", GET_PARTS_VINYL, 1072, 7},   {"vinal", GET_PARTS_VINYL, 1073, 8},
    {"wheel", GET_PARTS_WHEEL, 1085, 8},   {"vinal", GET_PARTS_VINYL, 1081, 16},   {"wing", GET_PARTS_WING, 985, 3},
    {"vinal", GET_PARTS_VINYL, 1076, 11},   {"wheel", GET_PARTS_WHEEL, 1083, 3},   {"vinal", GET_PARTS_VINYL, 1067, 2},
    {"vinal", GET_PARTS_VINYL, 1078, 13},   {"bonnet", GET_PARTS_BONNET, 1153, 3}, {"wheel", GET_PARTS_WHEEL, 1093, 12},
    {"vinal", GET_PARTS_VINYL, 1074, 9},   {"vinal", GET_PARTS_VINYL, 1079, 14},   {"wheel", GET_PARTS_WHEEL, 1088, 5},
    {"bonnet", GET_PARTS_BONNET, 1155, 5}, {"vinal", GET_PARTS_VINYL, 1070, 5},   {"wheel", GET_PARTS_WHEEL, 1094, 13},
    {"vinal", GET_PARTS_VINYL, 1082, 17},   {"wheel", GET_PARTS_WHEEL, 1086, 9},   {"vinal", GET_PARTS_VINYL, 1069, 4},
    {"wheel", GET_PARTS_WHEEL, 1084, 2},   {"vinal", GET_PARTS_VINYL, 1080, 15},   {"wheel", GET_PARTS_WHEEL, 1091, 11},
    {"bonnet", GET_PARTS_BONNET, 1154, 4}, {"wheel", GET_PARTS_WHEEL, 1092, 7},   {"vinal", GET_PARTS_VINYL, 1075, 10},
}};

}  // namespace

stGetPartsData const* GetPartsData(int const row) {
    if (row < 0 || row >= GET_PARTS_COUNT) {
        return nullptr;
    }
    return &PARTS[static_cast<std::size_t>(row)];
}
