// The award display's rules that need no picture: the three part sets, the order of the cars in
// the places, the camera glide and the billboard's fade.
#include "seq/dress_up_parts/cl2DMenuForCarDisp.h"

#include "game/stCarParts.h"

#include <gtest/gtest.h>

namespace {

using nsDressUpParts::cl2DMenuForCarDisp;

// Checks the static rules of cl2DMenuForCarDisp by calling them with plain values, without
// creating a display. PartSets turns the worn parts into three cars, and the tests compare these
// field by field with sets built by hand. The glide and fade rules are step functions: each takes
// the present value and returns the next, so single steps around their limits are enough. Worn
// gives every part an id that differs from both the stock part 1 and the awarded ids, so a field
// that was wrongly kept or replaced shows up.
stCarParts Worn() {
    stCarParts parts;
    parts.m_color = static_cast<enCarPartsBodyColorId>(4);
    parts.m_vinyl = static_cast<enCarPartsVinylId>(5);
    parts.m_aero = static_cast<enCarPartsAeroId>(2);
    parts.m_fin = static_cast<enCarPartsFinId>(3);
    parts.m_wing = static_cast<enCarPartsWingId>(2);
    parts.m_bonnet = static_cast<enCarPartsBonnetId>(4);
    parts.m_wheel = static_cast<enCarPartsWheelId>(7);
    return parts;
}

// Covers just the seven fields that Worn fills; a field added to stCarParts must be added here
// too, or a difference in it goes unnoticed.
bool Same(stCarParts const& a, stCarParts const& b) {
    return a.m_color == b.m_color && a.m_vinyl == b.m_vinyl && a.m_aero == b.m_aero && a.m_fin == b.m_fin &&
           a.m_wing == b.m_wing && a.m_bonnet == b.m_bonnet && a.m_wheel == b.m_wheel;
}

TEST(DressUpDisplayRules, TheAwardedCarWearsTheRowsPartAndTheStockCarPartOne) {
    struct stExpect {
        char const* name;
        enGetPartsType kind;
        int part;
    };
    // The vinyl goes by the name "vinal" here; the next test shows that "vinyl" is not recognised.
    for (stExpect const c : {stExpect{"vinal", GET_PARTS_VINYL, 17}, stExpect{"wheel", GET_PARTS_WHEEL, 12},
                             stExpect{"aero", GET_PARTS_AERO, 3}, stExpect{"fin", GET_PARTS_FIN, 2},
                             stExpect{"wing", GET_PARTS_WING, 3}, stExpect{"bonnet", GET_PARTS_BONNET, 5}}) {
        stCarParts const current = Worn();
        auto const sets = cl2DMenuForCarDisp::PartSets(current, 6, c.kind, c.name, c.part);
        EXPECT_TRUE(Same(current, sets[0])) << c.name;
        // Both expected cars start from the worn parts, so each kind's case also proves that the
        // other parts are left alone.
        stCarParts awarded = current;
        stCarParts stock = current;
        // Only the stock car takes the colour passed in, 6; the awarded car keeps the worn colour
        // 4.
        stock.m_color = static_cast<enCarPartsBodyColorId>(6);
        switch (c.kind) {
            case GET_PARTS_VINYL:
                awarded.m_vinyl = static_cast<enCarPartsVinylId>(c.part);
                stock.m_vinyl = static_cast<enCarPartsVinylId>(1);
                break;
            case GET_PARTS_WHEEL:
                awarded.m_wheel = static_cast<enCarPartsWheelId>(c.part);
                stock.m_wheel = static_cast<enCarPartsWheelId>(1);
                break;
            case GET_PARTS_AERO:
                awarded.m_aero = static_cast<enCarPartsAeroId>(c.part);
                stock.m_aero = static_cast<enCarPartsAeroId>(1);
                break;
            case GET_PARTS_FIN:
                awarded.m_fin = static_cast<enCarPartsFinId>(c.part);
                stock.m_fin = static_cast<enCarPartsFinId>(1);
                break;
            case GET_PARTS_WING:
                awarded.m_wing = static_cast<enCarPartsWingId>(c.part);
                stock.m_wing = static_cast<enCarPartsWingId>(1);
                break;
            case GET_PARTS_BONNET:
                awarded.m_bonnet = static_cast<enCarPartsBonnetId>(c.part);
                stock.m_bonnet = static_cast<enCarPartsBonnetId>(1);
                break;
        }
        EXPECT_TRUE(Same(awarded, sets[1])) << c.name;
        EXPECT_TRUE(Same(stock, sets[2])) << c.name;
    }
}

// The name decides the awarded car's part and the kind decides the stock car's, so a caller has to
// pass a matching pair to change both.
TEST(DressUpDisplayRules, AnUnknownKindNameLeavesTheAwardedCarAsTheCurrentOne) {
    // The cast gives the null the same type as the other entries; a bare nullptr would stop the
    // list's type from being deduced.
    for (char const* const name : {"vinyl", "spoiler", "", static_cast<char const*>(nullptr)}) {
        auto const sets = cl2DMenuForCarDisp::PartSets(Worn(), 4, GET_PARTS_VINYL, name, 17);
        EXPECT_TRUE(Same(Worn(), sets[1])) << (name != nullptr ? name : "null");
        EXPECT_EQ(1, static_cast<int>(sets[2].m_vinyl)) << "the stock car still shows the kind's stock part";
    }
}

TEST(DressUpDisplayRules, EachSelectionPutsEveryCarInExactlyOnePlace) {
    for (std::size_t s = 0; s < 3; ++s) {
        int seen[3] = {0, 0, 0};
        // Each entry serves as an index into seen and so must be 0 to 2. A car placed twice would
        // count 2 and leave another at 0.
        for (int const record : cl2DMenuForCarDisp::car_index_arr[s]) ++seen[record];
        EXPECT_EQ(1, seen[0]);
        EXPECT_EQ(1, seen[1]);
        EXPECT_EQ(1, seen[2]);
    }
}

TEST(DressUpDisplayRules, AGlideStepsTowardsItsTargetAndNeverPassesIt) {
    struct stCase {
        float value;
        float target;
        float step;
        float expected;
    };
    // One step adds step * 0.05: 0 + 40 * 0.05 = 2, while 39 + 2 = 41 is held at 40. The sign of
    // step gives the direction, so -19.5 - 1 stops at -20, and a step of 0 stays at 5 although the
    // target is 7.
    for (stCase const c : {stCase{0.0f, 40.0f, 40.0f, 2.0f}, stCase{39.0f, 40.0f, 40.0f, 40.0f},
                           stCase{0.0f, -20.0f, -20.0f, -1.0f}, stCase{-19.5f, -20.0f, -20.0f, -20.0f},
                           stCase{5.0f, 7.0f, 0.0f, 5.0f}}) {
        EXPECT_FLOAT_EQ(c.expected, cl2DMenuForCarDisp::Glide(c.value, c.target, c.step, 0.05f))
            << c.value << " " << c.step;
    }
}

TEST(DressUpDisplayRules, TheBillboardFadesInThenOutEarlierForTheWing) {
    struct stCase {
        enGetPartsType kind;
        float alpha;
        int frames;
        float expected;
    };
    // The wing still rises or holds at frame 15 and loses 0.05 from frame 16; the vinyl holds
    // through frame 25 and loses 0.028 from frame 26. Both ends are clamped: 0.95 + 0.1 gives 1,
    // and 0.03 - 0.05 gives 0.
    for (stCase const c : {stCase{GET_PARTS_WING, 0.0f, 1, 0.1f}, stCase{GET_PARTS_WING, 0.95f, 10, 1.0f},
                           stCase{GET_PARTS_WING, 1.0f, 15, 1.0f}, stCase{GET_PARTS_WING, 1.0f, 16, 0.95f},
                           stCase{GET_PARTS_WING, 0.03f, 40, 0.0f}, stCase{GET_PARTS_VINYL, 1.0f, 16, 1.0f},
                           stCase{GET_PARTS_VINYL, 1.0f, 25, 1.0f}, stCase{GET_PARTS_VINYL, 1.0f, 26, 0.972f},
                           stCase{GET_PARTS_WHEEL, 0.01f, 60, 0.0f}}) {
        EXPECT_NEAR(c.expected, cl2DMenuForCarDisp::NextBillboardAlpha(c.alpha, c.frames, c.kind), 1e-6f)
            << c.kind << " " << c.frames;
    }
}

// These words are separate from the names PartSets takes: the vinyl is "Vinyl" here but "vinal"
// there.
TEST(DressUpDisplayRules, TheSheetsNameEachKindWithItsCapitalisedWord) {
    EXPECT_STREQ("Wheel", DressUpKindWord(GET_PARTS_WHEEL));
    EXPECT_STREQ("Vinyl", DressUpKindWord(GET_PARTS_VINYL));
    EXPECT_STREQ("Aero", DressUpKindWord(GET_PARTS_AERO));
    EXPECT_STREQ("Bonnet", DressUpKindWord(GET_PARTS_BONNET));
    EXPECT_STREQ("Fin", DressUpKindWord(GET_PARTS_FIN));
    EXPECT_STREQ("Wing", DressUpKindWord(GET_PARTS_WING));
}

}  // namespace
