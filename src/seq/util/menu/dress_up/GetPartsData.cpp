#include "seq/util/menu/dress_up/GetPartsData.h"

#include <array>

namespace {

std::array<stGetPartsData, GET_PARTS_COUNT> const PARTS = {{
    {"wing", GET_PARTS_WING, 984},      {"wheel", GET_PARTS_WHEEL, 1087},   {"bonnet", GET_PARTS_BONNET, 1152},
    {"vinal", GET_PARTS_VINYL, 1071},   {"aero", GET_PARTS_AERO, 748},      {"wheel", GET_PARTS_WHEEL, 1090},
    {"vinal", GET_PARTS_VINYL, 1068},   {"vinal", GET_PARTS_VINYL, 1077},   {"wheel", GET_PARTS_WHEEL, 1089},
    {"fin", GET_PARTS_FIN, 749},        {"vinal", GET_PARTS_VINYL, 1072},   {"vinal", GET_PARTS_VINYL, 1073},
    {"wheel", GET_PARTS_WHEEL, 1085},   {"vinal", GET_PARTS_VINYL, 1081},   {"wing", GET_PARTS_WING, 985},
    {"vinal", GET_PARTS_VINYL, 1076},   {"wheel", GET_PARTS_WHEEL, 1083},   {"vinal", GET_PARTS_VINYL, 1067},
    {"vinal", GET_PARTS_VINYL, 1078},   {"bonnet", GET_PARTS_BONNET, 1153}, {"wheel", GET_PARTS_WHEEL, 1093},
    {"vinal", GET_PARTS_VINYL, 1074},   {"vinal", GET_PARTS_VINYL, 1079},   {"wheel", GET_PARTS_WHEEL, 1088},
    {"bonnet", GET_PARTS_BONNET, 1155}, {"vinal", GET_PARTS_VINYL, 1070},   {"wheel", GET_PARTS_WHEEL, 1094},
    {"vinal", GET_PARTS_VINYL, 1082},   {"wheel", GET_PARTS_WHEEL, 1086},   {"vinal", GET_PARTS_VINYL, 1069},
    {"wheel", GET_PARTS_WHEEL, 1084},   {"vinal", GET_PARTS_VINYL, 1080},   {"wheel", GET_PARTS_WHEEL, 1091},
    {"bonnet", GET_PARTS_BONNET, 1154}, {"wheel", GET_PARTS_WHEEL, 1092},   {"vinal", GET_PARTS_VINYL, 1075},
}};

}  // namespace

stGetPartsData const* GetPartsData(int const row) {
    if (row < 0 || row >= GET_PARTS_COUNT) {
        return nullptr;
    }
    return &PARTS[static_cast<std::size_t>(row)];
}
