#pragma once

// The car parts a dress-up award can give: one row per award, read by the award screen (name)
// and by the award title (picture).
enum enGetPartsType : int {
    GET_PARTS_WHEEL = 0,
    GET_PARTS_VINYL = 1,
    GET_PARTS_AERO = 2,
    GET_PARTS_BONNET = 3,
    GET_PARTS_FIN = 4,
    GET_PARTS_WING = 5,
};

constexpr int GET_PARTS_TYPE_COUNT = 6;
constexpr int GET_PARTS_COUNT = 36;
constexpr int GET_PARTS_NAME_MAX = 128;  // characters of a name, at most

struct stGetPartsData {
    char const* name;      // at most GET_PARTS_NAME_MAX characters
    enGetPartsType kind;
    int picture;           // image id of the part's picture
    int part;              // the part id within its kind, as the car's parts hold it
};

// Row `row` of the award table; null for a row outside 0..GET_PARTS_COUNT - 1.
stGetPartsData const* GetPartsData(int row);
