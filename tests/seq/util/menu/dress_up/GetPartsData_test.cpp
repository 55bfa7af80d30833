// The award table shared by the award screen and its title.
#include "seq/util/menu/dress_up/GetPartsData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

TEST(GetPartsData, RowsGiveTheNameKindAndPictureOfTheirAward) {
    struct stCase {
        int row;
        char const* name;
        enGetPartsType kind;
        int picture;
    };
    // The name is compared as the table spells it, so "vinal" is the text that goes with
    // GET_PARTS_VINYL.
    for (stCase const c : {stCase{0, "wing", GET_PARTS_WING, 984}, stCase{4, "aero", GET_PARTS_AERO, 748},
                           stCase{9, "fin", GET_PARTS_FIN, 749}, stCase{14, "wing", GET_PARTS_WING, 985},
                           stCase{16, "wheel", GET_PARTS_WHEEL, 1083}, stCase{18, "vinal", GET_PARTS_VINYL, 1078},
                           stCase{24, "bonnet", GET_PARTS_BONNET, 1155}, stCase{35, "vinal", GET_PARTS_VINYL, 1075}}) {
        stGetPartsData const* const part = GetPartsData(c.row);
        // Stops the test on a null row, because the lines below read through the pointer.
        ASSERT_NE(nullptr, part) << c.row;
        EXPECT_STREQ(c.name, part->name) << c.row;
        EXPECT_EQ(c.kind, part->kind) << c.row;
        EXPECT_EQ(c.picture, part->picture) << c.row;
    }
}

TEST(GetPartsData, EveryRowsKindAgreesWithItsNameAndEveryPictureIsItsOwn) {
    // States the pairing of name and kind independently of the table, so a row with the right name
    // but another kind is caught.
    std::map<std::string, enGetPartsType> const kinds = {{"wheel", GET_PARTS_WHEEL}, {"vinal", GET_PARTS_VINYL},
                                                         {"aero", GET_PARTS_AERO},   {"bonnet", GET_PARTS_BONNET},
                                                         {"fin", GET_PARTS_FIN},     {"wing", GET_PARTS_WING}};
    std::map<int, int> pictures;
    for (int row = 0; row < GET_PARTS_COUNT; ++row) {
        stGetPartsData const* const part = GetPartsData(row);
        ASSERT_NE(nullptr, part) << row;
        // Must come before kinds.at, which throws for a name that is not in the map.
        ASSERT_EQ(1u, kinds.count(part->name)) << row << " " << part->name;
        EXPECT_EQ(kinds.at(part->name), part->kind) << row;
        // strlen leaves out the terminating zero, so GET_PARTS_NAME_MAX limits the visible
        // characters alone.
        EXPECT_LE(std::strlen(part->name), static_cast<std::size_t>(GET_PARTS_NAME_MAX)) << row;
        // emplace refuses a key that is already there and keeps the first row, so on a duplicate
        // the message can name both rows.
        EXPECT_TRUE(pictures.emplace(part->picture, row).second) << "picture " << part->picture << " of rows "
                                                                 << pictures[part->picture] << " and " << row;
    }
}

TEST(GetPartsData, RowsGiveThePartIdTheAwardFitsAndNoKindAwardsTheSamePartTwice) {
    struct stCase {
        int row;
        int part;
    };
    // Part ids are not unique across the table: rows 1 and 33 both give 4, rows 5 and 35 both give
    // 10.
    for (stCase const c : {stCase{0, 2}, stCase{1, 4}, stCase{5, 10}, stCase{13, 16}, stCase{24, 5}, stCase{27, 17},
                           stCase{33, 4}, stCase{35, 10}}) {
        EXPECT_EQ(c.part, GetPartsData(c.row)->part) << c.row;
    }
    // Keyed by kind and part together, so the same part id may occur under different kinds but
    // only once within one.
    std::map<std::pair<int, int>, int> awards;
    for (int row = 0; row < GET_PARTS_COUNT; ++row) {
        stGetPartsData const* const part = GetPartsData(row);
        EXPECT_GE(part->part, 2) << "part 1 is the stock part; row " << row;
        EXPECT_TRUE(awards.emplace(std::make_pair(static_cast<int>(part->kind), part->part), row).second) << row;
    }
}

TEST(GetPartsData, ARowOutsideTheTableHasNoData) {
    // The row just below the table, the first one past its end and one far beyond.
    for (int const row : {-1, GET_PARTS_COUNT, 1000}) {
        EXPECT_EQ(nullptr, GetPartsData(row)) << row;
    }
}

}  // namespace
