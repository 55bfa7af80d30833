/*
 * Checks that a car's construction record takes in valid ids and leaves a field as it was when
 * given an invalid one, and that the part tables translate between ids and names. The setter cases
 * run from a table: each builds a new record, applies a change and compares the whole result, the
 * parts through SameParts. The setters refuse 0, while the name tables have an answer for it. An
 * id outside a table is named "unknown", and a text that matches no entry gives 0.
 */
#include "game/clCarConstructParam.h"

#include "game/CarParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Gives one bool for seven fields, so a failure names the case but not the part that differs. A
// field added to stCarParts has to be added here too, or a change to it goes unseen.
bool SameParts(stCarParts const& a, stCarParts const& b) {
    return a.m_color == b.m_color && a.m_vinyl == b.m_vinyl && a.m_aero == b.m_aero && a.m_fin == b.m_fin &&
           a.m_wing == b.m_wing && a.m_bonnet == b.m_bonnet && a.m_wheel == b.m_wheel;
}

// Casts plain numbers without a check, so that a case can hold an id outside its table, such as
// wing 9.
stCarParts Parts(int color, int vinyl, int aero, int fin, int wing, int bonnet, int wheel) {
    return stCarParts{static_cast<enCarPartsBodyColorId>(color), static_cast<enCarPartsVinylId>(vinyl),
                      static_cast<enCarPartsAeroId>(aero),        static_cast<enCarPartsFinId>(fin),
                      static_cast<enCarPartsWingId>(wing),        static_cast<enCarPartsBonnetId>(bonnet),
                      static_cast<enCarPartsWheelId>(wheel)};
}

// Each case starts from a default record, applies one change and states the whole record after it.
TEST(CarConstructParam, SettersTakeOnlyValuesInTheirRange) {
    // The expected values cover the full record, so a setter that touched a neighbouring field
    // fails too. Untouched, a record holds car 7, 1 for each part and course 0.
    struct Case {
        char const* what;
        std::function<void(clCarConstructParam&)> change;
        int car;
        stCarParts parts;
        int stage;
    };
    Case const cases[] = {
        {"default record", [](clCarConstructParam&) {}, 7, Parts(1, 1, 1, 1, 1, 1, 1), 0},
        {"vinyl 17 stored", [](clCarConstructParam& p) { p.SetVinylId(17); }, 7, Parts(1, 17, 1, 1, 1, 1, 1), 0},
        {"vinyl 18 kept",
         [](clCarConstructParam& p) {
             // Stores 5 first: a refused 18 must leave 5, whereas falling back to the default
             // would leave 1.
             p.SetVinylId(5);
             p.SetVinylId(18);
         },
         7, Parts(1, 5, 1, 1, 1, 1, 1), 0},
        {"vinyl 0 kept",
         [](clCarConstructParam& p) {
             p.SetVinylId(5);
             p.SetVinylId(0);
         },
         7, Parts(1, 5, 1, 1, 1, 1, 1), 0},
        {"wheel 13 stored", [](clCarConstructParam& p) { p.SetWheelId(13); }, 7, Parts(1, 1, 1, 1, 1, 1, 13), 0},
        {"wheel 14 kept", [](clCarConstructParam& p) { p.SetWheelId(14); }, 7, Parts(1, 1, 1, 1, 1, 1, 1), 0},
        {"parts with wing 9 change the colour only",
         [](clCarConstructParam& p) { p.SetParts(Parts(3, 1, 1, 1, 9, 1, 1)); }, 7, Parts(3, 1, 1, 1, 1, 1, 1), 0},
        {"parts of zeros change nothing", [](clCarConstructParam& p) { p.SetParts(Parts(0, 0, 0, 0, 0, 0, 0)); }, 7,
         Parts(1, 1, 1, 1, 1, 1, 1), 0},
        {"every last valid part", [](clCarConstructParam& p) { p.SetParts(Parts(8, 17, 2, 2, 3, 5, 13)); }, 7,
         Parts(8, 17, 2, 2, 3, 5, 13), 0},
        {"one past every part", [](clCarConstructParam& p) { p.SetParts(Parts(9, 18, 3, 3, 4, 6, 14)); }, 7,
         Parts(1, 1, 1, 1, 1, 1, 1), 0},
        {"car 8 stored, 9 kept",
         [](clCarConstructParam& p) {
             // 8 is the last car id; the refused 9 must leave it there and not bring back the
             // default 7.
             p.SetCarId(8);
             p.SetCarId(9);
         },
         8, Parts(1, 1, 1, 1, 1, 1, 1), 0},
        {"car 0 kept", [](clCarConstructParam& p) { p.SetCarId(0); }, 7, Parts(1, 1, 1, 1, 1, 1, 1), 0},
        {"course 4 stored, 5 kept",
         [](clCarConstructParam& p) {
             p.SetStageId(4);
             p.SetStageId(5);
         },
         7, Parts(1, 1, 1, 1, 1, 1, 1), 4},
        {"course 0 kept once set",
         [](clCarConstructParam& p) {
             // A new record starts with course 0, but the setter cannot bring it back: after 2 the
             // course stays 2.
             p.SetStageId(2);
             p.SetStageId(0);
         },
         7, Parts(1, 1, 1, 1, 1, 1, 1), 2},
        {"negative ids kept",
         [](clCarConstructParam& p) {
             p.SetColorId(-1);
             p.SetBonnetId(-3);
             p.SetStageId(-1);
         },
         7, Parts(1, 1, 1, 1, 1, 1, 1), 0},
    };
    for (Case const& c : cases) {
        clCarConstructParam param;
        c.change(param);
        EXPECT_EQ(param.GetCarId(), c.car) << c.what;
        EXPECT_TRUE(SameParts(param.GetParts(), c.parts)) << c.what;
        EXPECT_EQ(param.GetStageId(), c.stage) << c.what;
        // No case touches the two flags, so both have to keep their default of false.
        EXPECT_FALSE(param.GetScreenEnv()) << c.what;
        EXPECT_FALSE(param.GetNitro()) << c.what;
    }
}

TEST(CarConstructParam, TheFullConstructorKeepsTheFlagsAndOnlyValidIds) {
    // enCarPartsVinylId_Max is one past the last vinyl, so vinyl stays at 1 while the valid ids
    // round it are stored. No course is passed, hence enGameCourseId_None below.
    clCarConstructParam const param(true, enGameCarId_FordGT, enCarPartsBodyColorId_05, enCarPartsVinylId_Max,
                                    enCarPartsAeroId_Set, enCarPartsFinId_None, enCarPartsWingId_GTWing3D,
                                    enCarPartsBonnetId_Carbon, enCarPartsWheelId_X401DeepBlack, true);
    EXPECT_TRUE(param.GetScreenEnv());
    EXPECT_TRUE(param.GetNitro());
    EXPECT_EQ(param.GetCarId(), enGameCarId_FordGT);
    EXPECT_EQ(param.GetStageId(), enGameCourseId_None);
    EXPECT_TRUE(SameParts(param.GetParts(), Parts(5, 1, 2, 1, 3, 3, 13)));
}

TEST(CarParts, NamesAndIdsOfTheTables) {
    struct Case {
        std::function<char const*(int)> name;
        int id;
        char const* text;
    };
    Case const names[] = {
        {CarParts::GetWingIdName, 3, "GT-Wing 3D"},
        {CarParts::GetWingIdName, 4, "unknown"},
        {CarParts::GetWingIdName, -1, "unknown"},
        {CarParts::GetWingIdName, 0, "None"},
        {CarParts::GetBodyColorIdName, 8, "Color 08"},
        {CarParts::GetBodyColorIdName, 9, "unknown"},
        {CarParts::GetVinylIdName, 17, "Graffiti 02"},
        {CarParts::GetVinylIdName, 18, "unknown"},
        {CarParts::GetAeroIdName, 2, "Set"},
        {CarParts::GetFinIdName, 1, "NotUse"},
        {CarParts::GetBonnetIdName, 4, "Engine(Body Color)"},
        {CarParts::GetBonnetIdName, 6, "unknown"},
        {CarParts::GetWheelIdName, 8, "Sebring Superior EX - Diamond Cut/Side Diamond Black"},
        {CarParts::GetWheelIdName, 13, "X401 - Deep Black"},
        {CarParts::GetWheelIdName, 14, "unknown"},
    };
    for (Case const& c : names) EXPECT_STREQ(c.name(c.id), c.text) << c.id;

    struct Lookup {
        std::function<int(char const*)> id;
        char const* text;
        int expected;
    };
    // The match is exact: other capitals or a trailing space find nothing. 0 is the answer for no
    // match, for null and for the wing entry "None" alike, so a caller cannot tell them apart.
    Lookup const lookups[] = {
        {CarParts::GetWingId, "GT-Wing 3D", 3},
        {CarParts::GetWingId, "gt-wing 3d", 0},
        {CarParts::GetWingId, "GT-Wing 3D ", 0},
        {CarParts::GetWingId, nullptr, 0},
        {CarParts::GetWingId, "None", 0},
        {CarParts::GetBodyColorId, "Color 03", 3},
        {CarParts::GetVinylId, "Fire Paint", 7},
        {CarParts::GetAeroId, "Set", 2},
        {CarParts::GetFinId, "Set", 2},
        {CarParts::GetBonnetId, "Engine(Carbon)", 5},
        {CarParts::GetWheelId, "TE37 - White", 5},
        {CarParts::GetWheelId, "unknown", 0},
    };
    for (Lookup const& l : lookups) EXPECT_EQ(l.id(l.text), l.expected) << (l.text != nullptr ? l.text : "null");
}

// Goes from id to name and back over the whole wheel and vinyl tables. Two ids sharing a name
// would fail, since one text can lead back to only one of them.
TEST(CarParts, EveryNameFindsItsOwnId) {
    for (int id = 0; id < enCarPartsWheelId_Max; ++id) {
        EXPECT_EQ(CarParts::GetWheelId(CarParts::GetWheelIdName(id)), id);
    }
    for (int id = 0; id < enCarPartsVinylId_Max; ++id) {
        EXPECT_EQ(CarParts::GetVinylId(CarParts::GetVinylIdName(id)), id);
    }
}

}  // namespace
