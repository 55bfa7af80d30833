// The profile's line-up of the ring from the player's record, without drawing.
#include "seq/clSeqCheckProfileThread.h"

#include "game/ghost/stGhostPinPlayerData.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using tRing = std::array<int, 8>;
constexpr tRing ALL_CARS{1, 2, 3, 4, 5, 6, 7, 8};

// Cars absent from plays keep the count a fresh record starts with, so a case lists just the cars
// that were driven.
stGhostPinPlayerData Record(std::map<int, unsigned> const& plays, int lastCar) {
    stGhostPinPlayerData record;
    // Car ids count from 1 and the record's slots from 0, so car 7 fills slot 6; a key of 0 would
    // wrap to a huge index.
    for (auto const& [car, count] : plays) record.m_custom[static_cast<std::size_t>(car - 1)].m_count = count;
    record.m_history.m_car = static_cast<int8_t>(lastCar);
    return record;
}

TEST(ProfileLineUp, LastCarFirstThenByPlaysThenByCarId) {
    struct stCase {
        char const* name;
        // A 0 marks a place without a display: with cars 2, 4, 5, 7, 8 shown, last car 5 leads, 7
        // follows on its 4 plays, then 2, 4, 8, and three zeros fill the end.
        tRing shown;
        std::map<int, unsigned> plays;
        int lastCar;
        tRing expected;
    } const cases[] = {
        {"plays {5: 3, 2: 3, 7: 9}, last car 2", ALL_CARS, {{5, 3}, {2, 3}, {7, 9}}, 2, {2, 7, 5, 1, 3, 4, 6, 8}},
        {"the last car leads whatever its plays", ALL_CARS, {{3, 1}, {6, 5}}, 3, {3, 6, 1, 2, 4, 5, 7, 8}},
        {"never driven: car id order", ALL_CARS, {}, 0, ALL_CARS},
        {"equal plays stand by car id", ALL_CARS, {{8, 2}, {4, 2}, {6, 2}}, 1, {1, 4, 6, 8, 2, 3, 5, 7}},
        {"a last car outside 1-8 leads nothing", ALL_CARS, {{5, 1}}, 11, {1, 5, 2, 3, 4, 6, 7, 8}},
        {"records without a display are compacted away", {0, 2, 0, 4, 5, 0, 7, 8}, {{7, 4}}, 5, {5, 7, 2, 4, 8, 0, 0, 0}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.expected, clSeqCheckProfileThread::LineUp(c.shown, Record(c.plays, c.lastCar))) << c.name;
    }
}

}  // namespace
