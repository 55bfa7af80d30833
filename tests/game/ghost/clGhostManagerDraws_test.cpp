// How the candidate lists draw, least-play and near-class lists, and the default ghosts' lists,
// seen through a generator that records every range asked of it.
#include "game/clGhost.h"
#include "game/ghost/GhostDefaultTable.h"
#include "game/ghost/GhostRandomDraw.h"
#include "game/ghost/clGhostManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace {

using tRange = std::pair<int, int>;
using tRanges = std::vector<tRange>;

// Checks which records the store's lists return, in what order and at the cost of which random
// draws. The fixture puts its own source behind nsGhostRandomDraw, which logs each (low, high)
// request in ranges and answers from the values queue, so a test can script a draw and predict its
// result. Records enter through AddPin and AddNonPin, and the lists come back as bare serial
// numbers through Serials. The source and clGhostManager::sm_instance outlive a single test, so
// the destructor resets both. The last test stands outside the fixture and draws from the seeded
// clGhost generator instead.
class CandidateDraws : public ::testing::Test {
protected:
    CandidateDraws() {
        // The lambda holds this, so it must not stay installed longer than the fixture lives; the
        // destructor takes it out again.
        nsGhostRandomDraw::SetSource([this](int low, int high) {
            // The request is logged before the queue is looked at, so an empty ranges proves that
            // no draw took place, even when no value was scripted.
            ranges.emplace_back(low, high);
            if (values.empty()) return low;
            int const value = values.front();
            values.pop_front();
            return value;
        });
    }
    ~CandidateDraws() override {
        nsGhostRandomDraw::SetSource(nullptr);
        // The body of a destructor runs before the members are destroyed, so the pointer is
        // cleared while the store it may refer to still exists.
        clGhostManager::sm_instance = nullptr;
    }
    // A PIN player whose class on Chicago is chicagoSkill.
    void AddPin(int serial, int chicagoSkill, int life = 0) {
        // The trail array is indexed by course number minus one, so index 0 is Chicago. The first
        // PIN digit is the last digit of the serial, which means serials 1, 11 and 21 carry the
        // same PIN; they count as separate players through their ids.
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 9);
        record.m_trail[0].m_skill = static_cast<int8_t>(chicagoSkill);
        record.m_life_time = static_cast<uint8_t>(life);
        record.m_pin[0] = static_cast<char>(serial % 10);
        store->Save(record);
    }
    // A non-PIN player of London.
    void AddNonPin(int serial, int skill, int life = 0) {
        stGhostNonPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
        record.m_trail.m_skill = static_cast<int8_t>(skill);
        record.m_life_time = static_cast<uint8_t>(life);
        // Save takes a zero-based course here, so 1 is London, while the list getters take an
        // enGameCourseId in which London is 2.
        store->Save(record, 1);
    }
    template <class tRecord>
    static std::vector<unsigned> Serials(std::vector<tRecord> const& list) {
        std::vector<unsigned> serials;
        for (tRecord const& record : list) serials.push_back(record.GetId().m_serial.get());
        return serials;
    }

    std::unique_ptr<clGhostManager> store = std::make_unique<clGhostManager>();
    tRanges ranges;
    std::deque<int> values;  // what the generator returns, low once they run out
};

constexpr enGameCourseId CH = enGameCourseId_Chicago;
constexpr enGameCourseId LO = enGameCourseId_London;

TEST_F(CandidateDraws, ExactClassDrawsOneValuePerRecordFromAShrinkingPool) {
    for (int serial = 1; serial <= 3; ++serial) AddPin(serial, 4);
    // With nothing scripted each answer is the low bound. Three records are in the pool, so the
    // first request is 0..2 and the second 0..1: the high bound is the number of records left
    // minus one.
    EXPECT_EQ(2u, store->getPinPlayerMatchSkillRandomDataList(CH, 4, 2).size());
    EXPECT_EQ((tRanges{{0, 2}, {0, 1}}), ranges);

    // Drops the two requests logged above, so that the comparison below covers the second list
    // alone.
    ranges.clear();
    for (int serial = 4; serial <= 5; ++serial) AddPin(serial, 4);
    // Traced over the pool 1 2 3 4 5: index 1 takes 2, index 0 takes 1, index 2 of the remaining 3
    // 4 5 takes 5, and index 0 takes 3. The rest must keep its order after each removal; moving
    // the last record into the gap would give 2 1 3 4.
    values = {1, 0, 2, 0};
    EXPECT_EQ((std::vector<unsigned>{2, 1, 5, 3}), Serials(store->getPinPlayerMatchSkillRandomDataList(CH, 4, 4)))
        << "1 takes the second record; 0 then chooses among the first, third, fourth and fifth";
    EXPECT_EQ((tRanges{{0, 4}, {0, 3}, {0, 2}, {0, 1}}), ranges);
}

TEST_F(CandidateDraws, APoolNoLargerThanTheCountComesInStoreOrderWithoutDrawing) {
    // The serials are saved from 5 down to 1 and come back from 1 up to 5, so store order is the
    // order of the ids and not that of saving.
    for (int serial = 5; serial >= 1; --serial) AddPin(serial, 4);
    for (int serial = 5; serial >= 1; --serial) AddNonPin(serial, 4);
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4, 5}), Serials(store->getPinPlayerMatchSkillRandomDataList(CH, 4, 7)));
    // The boundary case: a count equal to the pool size takes the whole pool without a draw, where
    // a count of 4 in the test before this one needed four.
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4, 5}), Serials(store->getPinPlayerMatchSkillRandomDataList(CH, 4, 5)));
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4, 5}),
              Serials(store->getNonPinPlayerMatchSkillRandomDataList(LO, 4, 7)));
    // A count of 0 is smaller than the pool, yet it must return an empty list without asking for a
    // number.
    EXPECT_TRUE(store->getPinPlayerMatchSkillRandomDataList(CH, 4, 0).empty());
    EXPECT_TRUE(ranges.empty());
}

TEST_F(CandidateDraws, AnEmptyStoreOrACourseOutsideOneToFourGivesEmptyListsAndNoDraw) {
    // Adds up the sizes of eight lists, so a sum of 0 means that each of them is empty. The
    // non-PIN calls with skill -1 accept the whole course, which leaves the course number as the
    // only reason for them to be empty.
    auto const everyList = [&](enGameCourseId course) {
        size_t sizes = store->getPinPlayerDataList(course, 4, 16, true).size() +
                       store->getNonPinPlayerDataList(course, -1, 16, true).size() +
                       store->getPinPlayerLeastPlayDataList(course, 4, 16).size() +
                       store->getNonPinPlayerLeastPlayDataList(course, -1, 16).size() +
                       store->getPinPlayerMatchSkillRandomDataList(course, 4, 1).size() +
                       store->getNonPinPlayerMatchSkillRandomDataList(course, -1, 1).size() +
                       store->getPinPlayerNearSkillRandomDataList(course, 4, 1).size() +
                       store->getNonPinPlayerNearSkillRandomDataList(course, 4, 1).size();
        return sizes;
    };
    EXPECT_EQ(0u, everyList(CH));
    EXPECT_TRUE(store->getPinCodeList().empty());
    // Fills Chicago and London so that the empty lists below are due to the course number and not
    // to an empty store. Three records against a count of 1 would also need a draw on a valid
    // course, and ranges would show it.
    for (int serial = 1; serial <= 3; ++serial) {
        AddPin(serial, 4);
        AddNonPin(serial, 4);
    }
    for (int course : {0, 5, -1, 200}) EXPECT_EQ(0u, everyList(static_cast<enGameCourseId>(course))) << course;
    for (int course : {0, 5}) {
        enGameCourseId const c = static_cast<enGameCourseId>(course);
        EXPECT_TRUE(store->getDefaultPlayerDataList(c, 1, 10).empty());
        EXPECT_TRUE(store->getDefaultPlayerLeastPlayDataList(c, 1, 10).empty());
        EXPECT_TRUE(store->getDefaultPlayerMatchSkillRandomDataList(c, 1, 3).empty());
        EXPECT_TRUE(store->getDefaultPlayerNearSkillRandomDataList(c, 1, 3).empty());
    }
    EXPECT_TRUE(ranges.empty());
}

// The pool is the asked class and its two neighbours, cut to classes 1 to 8. Class 1 therefore
// leaves out the players stored as 0, class 8 has only 7 below it, and class 0 reaches class 1
// alone. For -1 the neighbour 0 has two players in the store, but it lies outside the range and
// the list stays empty.
TEST_F(CandidateDraws, NearClassPoolsTheNeighbouringClassesInsideOneToEight) {
    // Two players in each stored class 0..8 (serials 10 * class + 1, + 2).
    for (int skill = 0; skill <= 8; ++skill) {
        AddPin(10 * skill + 1, skill);
        AddPin(10 * skill + 2, skill);
        AddNonPin(10 * skill + 1, skill);
        AddNonPin(10 * skill + 2, skill);
    }
    struct stCase {
        int skill;
        std::vector<unsigned> pool;
    };
    stCase const cases[] = {
        {1, {11, 12, 21, 22}},
        {5, {41, 42, 51, 52, 61, 62}},
        {8, {71, 72, 81, 82}},
        {0, {11, 12}},
        {10, {}},
        {-1, {}},
    };
    for (stCase const& c : cases) {
        // A count of 50 exceeds the largest pool of six, so the lists show the whole pool in store
        // order and no draw is made.
        EXPECT_EQ(c.pool, Serials(store->getPinPlayerNearSkillRandomDataList(CH, c.skill, 50))) << c.skill;
        EXPECT_EQ(c.pool, Serials(store->getNonPinPlayerNearSkillRandomDataList(LO, c.skill, 50))) << c.skill;
    }
    EXPECT_TRUE(ranges.empty());
    // The pool for class 5 is 41 42 51 52 61 62. Index 5 takes 62, the last one, and index 0 of
    // the remaining five takes 41.
    values = {5, 0};
    EXPECT_EQ((std::vector<unsigned>{62, 41}), Serials(store->getPinPlayerNearSkillRandomDataList(CH, 5, 2)));
    EXPECT_EQ((tRanges{{0, 5}, {0, 4}}), ranges);
}

TEST_F(CandidateDraws, LeastPlayKeepsTheLowestLifeCountersInStoreOrder) {
    // The lowest counter in class 2 is 3, held by serials 2 and 5, so those two form the list. A
    // count of 1 then keeps the first of them in store order.
    int const lives[] = {5, 3, 5, 5, 3};
    for (int i = 0; i < 5; ++i) {
        AddPin(i + 1, 2, lives[i]);
        AddNonPin(i + 1, 2, lives[i]);
    }
    // Its counter of 0 is the lowest on the course, so it would empty the class 2 list if the
    // minimum were taken before filtering by class. It becomes the sole result once skill -1
    // admits every class.
    AddPin(9, 3, 0);  // another class
    AddNonPin(9, 3, 0);
    EXPECT_EQ((std::vector<unsigned>{2, 5}), Serials(store->getPinPlayerLeastPlayDataList(CH, 2, 16)));
    EXPECT_EQ((std::vector<unsigned>{2, 5}), Serials(store->getNonPinPlayerLeastPlayDataList(LO, 2, 16)));
    EXPECT_EQ((std::vector<unsigned>{2}), Serials(store->getPinPlayerLeastPlayDataList(CH, 2, 1)));
    EXPECT_EQ((std::vector<unsigned>{9}), Serials(store->getNonPinPlayerLeastPlayDataList(LO, -1, 16)))
        << "skill -1 takes the whole course";
    EXPECT_TRUE(store->getPinPlayerLeastPlayDataList(CH, -1, 16).empty());
}

TEST_F(CandidateDraws, ThePinCodeListHoldsEveryPinInStoreOrder) {
    AddPin(3, 1);
    AddPin(1, 1);
    std::vector<tGhostPin> const pins = store->getPinCodeList();
    ASSERT_EQ(2u, pins.size());
    EXPECT_EQ(1, pins[0][0].get());
    EXPECT_EQ(3, pins[1][0].get());
    // AddPin sets only the first digit, and the digits left alone read -1.
    EXPECT_EQ(-1, pins[1][1].get());
}

TEST_F(CandidateDraws, DefaultLeastPlayLeavesOutTheRestingGhosts) {
    // Ids 10 to 19 are the rows of level 2. Raising 12 and 15 to 1 puts them above the lowest
    // counter, 0, and they drop out.
    store->setDefaultLife(1, clGhostId(clGhostId::TYPE_DEF, 12), CH);
    store->setDefaultLife(1, clGhostId(clGhostId::TYPE_DEF, 15), CH);
    EXPECT_EQ((std::vector<unsigned>{10, 11, 13, 14, 16, 17, 18, 19}),
              Serials(store->getDefaultPlayerLeastPlayDataList(CH, 2, 10)));
    EXPECT_EQ(10u, store->getDefaultPlayerLeastPlayDataList(LO, 2, 1).size()) << "other course; count does not cut";
    // Once all ten counters are 1 the lowest is 1 as well, so the full level returns: the list
    // depends on the minimum and not on a counter being 0.
    for (int row = 10; row < 20; ++row) store->setDefaultLife(1, clGhostId(clGhostId::TYPE_DEF, row), CH);
    EXPECT_EQ(10u, store->getDefaultPlayerLeastPlayDataList(CH, 2, 10).size());
    // Kept in 8 bits, -3 has the pattern of 253. An unsigned comparison would make row 19 the
    // highest and leave it out; the signed one makes it the lowest.
    store->setDefaultLife(-3, clGhostId(clGhostId::TYPE_DEF, 19), CH);
    EXPECT_EQ((std::vector<unsigned>{19}), Serials(store->getDefaultPlayerLeastPlayDataList(CH, 2, 10)))
        << "counters compare signed";
}

TEST_F(CandidateDraws, DefaultDrawsOfALevelAndOfNearLevels) {
    EXPECT_EQ(7u, store->getDefaultPlayerMatchSkillRandomDataList(CH, 3, 7).size());
    // Seven draws from the ten rows of a level, with the range shrinking from 0..9 to 0..3.
    EXPECT_EQ((tRanges{{0, 9}, {0, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}}), ranges);
    ranges.clear();
    std::vector<unsigned> levels12;
    for (unsigned row = 0; row < 20; ++row) levels12.push_back(row);
    // Level 1 has no level below it, so the pool is levels 1 and 2, rows 0 to 19, and a count of
    // 30 takes them all.
    EXPECT_EQ(levels12, Serials(store->getDefaultPlayerNearSkillRandomDataList(enGameCourseId_NewYork, 1, 30)));
    // Levels 4 to 6 are rows 30 to 59, exactly the 30 asked for, so this call makes no draw
    // either.
    EXPECT_EQ(30u, store->getDefaultPlayerNearSkillRandomDataList(CH, 5, 30).size());
    EXPECT_TRUE(ranges.empty());
    // Index 29 is the end of that pool, row 30 + 29 = 59.
    values = {29};
    EXPECT_EQ((std::vector<unsigned>{59}), Serials(store->getDefaultPlayerNearSkillRandomDataList(CH, 5, 1)));
    EXPECT_EQ((tRanges{{0, 29}}), ranges);
}

TEST_F(CandidateDraws, EveryDefaultRecordCarriesItsRowsPartsPackedByTheRules) {
    // Aero, fin, wing and bonnet for rows 0 to 39, that is levels 1 to 4, the same on all four
    // courses. From row 40 on each of these parts is 1.
    int const parts[40][4] = {
        {2, 2, 3, 5}, {2, 2, 2, 4}, {2, 1, 1, 3}, {2, 2, 3, 2}, {1, 2, 2, 3}, {2, 1, 1, 2}, {2, 2, 3, 3}, {2, 2, 2, 2},
        {2, 1, 1, 1}, {1, 1, 3, 2}, {2, 1, 1, 3}, {2, 1, 1, 3}, {2, 2, 2, 2}, {1, 1, 1, 3}, {2, 1, 1, 3}, {2, 2, 3, 2},
        {2, 1, 1, 3}, {1, 1, 1, 3}, {2, 1, 1, 3}, {2, 2, 2, 2}, {2, 1, 1, 1}, {1, 1, 3, 1}, {1, 1, 1, 3}, {2, 2, 2, 1},
        {2, 1, 1, 1}, {1, 1, 2, 2}, {2, 1, 1, 1}, {2, 2, 3, 1}, {1, 1, 1, 3}, {2, 1, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1},
        {2, 1, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}, {2, 1, 2, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}, {2, 1, 1, 2}, {1, 1, 1, 1},
    };
    int const cars[8] = {1, 2, 4, 3, 7, 8, 5, 6};
    for (int course = 1; course <= 4; ++course) {
        for (int level = 1; level <= 8; ++level) {
            std::vector<stGhostDefaultPlayerData> const rows =
                store->getDefaultPlayerDataList(static_cast<enGameCourseId>(course), level, 10);
            ASSERT_EQ(10u, rows.size());
            for (int k = 0; k < 10; ++k) {
                int const r = (level - 1) * 10 + k;
                stGhostDefaultPlayerData const& record = rows[static_cast<size_t>(k)];
                SCOPED_TRACE(testing::Message() << "course " << course << " row " << r);
                bool const fancy = r < 40;
                uint32_t const aero = fancy ? parts[r][0] : 1, fin = fancy ? parts[r][1] : 1;
                uint32_t const wing = fancy ? parts[r][2] : 1, bonnet = fancy ? parts[r][3] : 1;
                // The wheel number runs from 2 to 13 and starts over every 12 rows: row 11 has 13
                // and row 12 has 2 again.
                uint32_t const wheel = fancy ? 2 + r % 12 : 1;
                // Shifts bind tighter than |, so each part lands in its own bit field. Row 0 gives
                // 8 | 2 << 4 | 2 << 7 | 3 << 10 | 5 << 13 | 1 << 17 | 2 << 22, which is 0x82AD28.
                uint32_t const dress = static_cast<uint32_t>(9 - level) | aero << 4 | fin << 7 | wing << 10 |
                                       bonnet << 13 | 1u << 17 | wheel << 22;
                EXPECT_EQ(dress, record.m_custom.m_dress);
                // The first eight rows of a level use the eight cars once each; the last two
                // repeat cars 1 and 2 on odd levels and 4 and 3 on even ones.
                int const car = k < 8 ? cars[k] : (level % 2 == 1 ? (k == 8 ? 1 : 2) : (k == 8 ? 4 : 3));
                EXPECT_EQ(car, record.GetCar());
                EXPECT_EQ(level, record.GetLevel());
                EXPECT_EQ(clGhostId(clGhostId::TYPE_DEF, r), record.GetId());
                EXPECT_EQ(0.0f, record.m_trail.m_time);
                EXPECT_FALSE(record.m_trail.m_valid);
            }
        }
    }
}

TEST_F(CandidateDraws, TrailNumbersFollowEachCoursesCycles) {
    // Row k of a level takes element k mod n of the level's cycle; element [course - 1][level - 1].
    std::vector<std::vector<std::vector<int>>> const cycles = {
        {{1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13}, {15, 16}, {17, 18}, {19, 20}},
        {{1, 2, 3}, {4}, {5, 6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {15, 16}, {17, 18}, {19, 20}},
        {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14}, {15, 16}, {17, 18}, {19, 20}},
        {{1, 2}, {3, 4, 5}, {6, 7}, {8, 9, 10, 11}, {12, 13, 14}, {15, 16}, {17, 18}, {19, 20}},
    };
    for (int course = 1; course <= 4; ++course) {
        for (int level = 1; level <= 8; ++level) {
            std::vector<int> const& cycle = cycles[static_cast<size_t>(course - 1)][static_cast<size_t>(level - 1)];
            std::vector<int> expected;
            // Chicago's level 2 cycle of 3 4 5 gives 3 4 5 3 4 5 3 4 5 3 over the ten rows; a
            // level begins its cycle afresh at its first row.
            for (size_t k = 0; k < 10; ++k) expected.push_back(cycle[k % cycle.size()]);
            std::vector<int> trails;
            for (stGhostDefaultPlayerData const& r :
                 store->getDefaultPlayerDataList(static_cast<enGameCourseId>(course), level, 10)) {
                trails.push_back(r.m_trail_number);
            }
            EXPECT_EQ(expected, trails) << "course " << course << " level " << level;
        }
    }
    // Spells out one level by hand, so that the result does not rest on the modulo in the loop
    // above alone.
    std::vector<int> london3;
    for (stGhostDefaultPlayerData const& r : store->getDefaultPlayerDataList(LO, 3, 10)) london3.push_back(r.m_trail_number);
    EXPECT_EQ((std::vector<int>{5, 6, 7, 8, 5, 6, 7, 8, 5, 6}), london3);
}

TEST(CandidateDrawsLinked, StoresWithTheSameRecordsAndSeedsGiveTheSameLists) {
    auto const draw = [](unsigned seed) {
        // The source is left alone here, so the draws depend on the seed given to this clGhost. It
        // is created before the store and outlives it.
        clGhost ghost;
        ghost.SetRandom(seed);
        std::vector<unsigned> serials;
        {
            clGhostManager store;
            for (int serial = 30; serial >= 1; --serial) {
                stGhostPinPlayerData record;
                record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 9);
                // Serials 1, 4, 7 up to 28 fall into class 1, ten players in all. The pool has to
                // be larger than the count of 7, or nothing would be drawn and the seed could not
                // matter.
                record.m_trail[0].m_skill = static_cast<int8_t>(serial % 3);
                store.Save(record);
            }
            for (int i = 0; i < 3; ++i) {
                for (auto const& r : store.getPinPlayerMatchSkillRandomDataList(CH, 1, 7)) {
                    serials.push_back(r.GetId().m_serial.get());
                }
                for (auto const& r : store.getDefaultPlayerMatchSkillRandomDataList(CH, 4, 7)) {
                    serials.push_back(r.GetId().m_serial.get());
                }
            }
            clGhostManager::sm_instance = nullptr;
        }
        // Cleared so that the next call of draw starts with no pointer to the clGhost that dies on
        // return.
        clGhost::sm_instance = nullptr;
        return serials;
    };
    std::vector<unsigned> const first = draw(77);
    // Three rounds of 7 players and 7 default ghosts.
    EXPECT_EQ(42u, first.size());
    EXPECT_EQ(first, draw(77));
    EXPECT_NE(first, draw(78)) << "the draws come from the seeded generator";
}

}  // namespace
