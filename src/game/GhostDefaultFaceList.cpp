/*
 * Holds four fixed tables of photo paths and exposes them as pointer and length pairs through one
 * array. The strings and tables are static, so the pointers stay valid for the whole run and
 * nobody has to free them.
 */
#include "game/GhostDefaultFaceList.h"

namespace {

// Adjacent literals are joined at compile time: FACE("w_00") becomes
// "data/ghost/default/camera/fotavi_w_00.bin". The key must therefore be a string literal, not a
// variable.
#define FACE(key) "data/ghost/default/camera/fotavi_" key ".bin"

// Holds all entries of the other three lists plus the nine "a_" photos, which appear nowhere else.
// The keys b_01 to b_14 and h_01 to h_12 occur twice, so 105 entries name only 79 different files,
// and an index cannot be recovered from a path.
char const* const MIXED[] = {
    FACE("w_00"), FACE("b_00"), FACE("h_00"), FACE("b_01"), FACE("h_01"), FACE("w_01"), FACE("w_02"), FACE("b_02"),
    FACE("h_02"), FACE("b_03"), FACE("h_03"), FACE("w_03"), FACE("a_02"), FACE("w_04"), FACE("b_04"), FACE("h_04"),
    FACE("b_05"), FACE("h_05"), FACE("w_05"), FACE("w_06"), FACE("b_06"), FACE("h_06"), FACE("b_07"), FACE("h_07"),
    FACE("w_07"), FACE("a_06"), FACE("w_08"), FACE("b_08"), FACE("h_08"), FACE("b_09"), FACE("h_09"), FACE("w_09"),
    FACE("w_10"), FACE("b_10"), FACE("h_10"), FACE("b_11"), FACE("h_11"), FACE("w_11"), FACE("w_12"), FACE("b_12"),
    FACE("h_12"), FACE("b_13"), FACE("h_13"), FACE("w_13"), FACE("a_03"), FACE("w_14"), FACE("b_14"), FACE("h_14"),
    FACE("b_15"), FACE("h_15"), FACE("w_15"), FACE("a_05"), FACE("w_16"), FACE("b_16"), FACE("h_16"), FACE("b_17"),
    FACE("h_17"), FACE("w_17"), FACE("a_07"), FACE("w_18"), FACE("b_01"), FACE("h_18"), FACE("b_02"), FACE("h_19"),
    FACE("w_19"), FACE("w_20"), FACE("b_03"), FACE("h_01"), FACE("b_04"), FACE("h_02"), FACE("w_21"), FACE("a_08"),
    FACE("w_22"), FACE("b_05"), FACE("h_03"), FACE("b_06"), FACE("h_04"), FACE("w_23"), FACE("a_04"), FACE("w_24"),
    FACE("b_07"), FACE("h_05"), FACE("b_08"), FACE("h_06"), FACE("w_25"), FACE("w_26"), FACE("b_09"), FACE("h_07"),
    FACE("b_10"), FACE("h_08"), FACE("w_27"), FACE("w_28"), FACE("b_11"), FACE("h_09"), FACE("b_12"), FACE("h_10"),
    FACE("w_29"), FACE("a_00"), FACE("w_30"), FACE("b_13"), FACE("h_11"), FACE("b_14"), FACE("h_12"), FACE("w_31"),
    FACE("a_01"),
};

char const* const BLACK[] = {
    FACE("b_00"), FACE("b_01"), FACE("b_02"), FACE("b_03"), FACE("b_04"), FACE("b_05"), FACE("b_06"), FACE("b_07"),
    FACE("b_08"), FACE("b_09"), FACE("b_10"), FACE("b_11"), FACE("b_12"), FACE("b_13"), FACE("b_14"), FACE("b_15"),
    FACE("b_16"), FACE("b_17"),
};

char const* const HAIR[] = {
    FACE("h_00"), FACE("h_01"), FACE("h_02"), FACE("h_03"), FACE("h_04"), FACE("h_05"), FACE("h_06"), FACE("h_07"),
    FACE("h_08"), FACE("h_09"), FACE("h_10"), FACE("h_11"), FACE("h_12"), FACE("h_13"), FACE("h_14"), FACE("h_15"),
    FACE("h_16"), FACE("h_17"), FACE("h_18"), FACE("h_19"),
};

char const* const WHITE[] = {
    FACE("w_00"), FACE("w_01"), FACE("w_02"), FACE("w_03"), FACE("w_04"), FACE("w_05"), FACE("w_06"), FACE("w_07"),
    FACE("w_08"), FACE("w_09"), FACE("w_10"), FACE("w_11"), FACE("w_12"), FACE("w_13"), FACE("w_14"), FACE("w_15"),
    FACE("w_16"), FACE("w_17"), FACE("w_18"), FACE("w_19"), FACE("w_20"), FACE("w_21"), FACE("w_22"), FACE("w_23"),
    FACE("w_24"), FACE("w_25"), FACE("w_26"), FACE("w_27"), FACE("w_28"), FACE("w_29"), FACE("w_30"), FACE("w_31"),
};

#undef FACE

// The lengths are repeated by hand in the table below. These checks stop the build when a list
// gains or loses an entry without its number being changed too.
static_assert(sizeof MIXED / sizeof MIXED[0] == 105, "the list's length");
static_assert(sizeof BLACK / sizeof BLACK[0] == 18, "the list's length");
static_assert(sizeof HAIR / sizeof HAIR[0] == 20, "the list's length");
static_assert(sizeof WHITE / sizeof WHITE[0] == 32, "the list's length");

}  // namespace

// The position is the setting's value, so reordering the rows changes which list a stored setting
// selects. The header's extern declaration gives this const array external linkage; without that
// include it would be private to this unit.
stGhostFaceList const ghost_defalut_face_list[GHOST_DEFAULT_FACE_LISTS] = {
    {MIXED, 105}, {BLACK, 18}, {HAIR, 20}, {WHITE, 32}};
