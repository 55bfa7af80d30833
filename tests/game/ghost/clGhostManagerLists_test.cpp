// The store's candidate lists and its built-in default ghosts.
#include "common/clMTRandom.h"
#include "game/clGhost.h"
#include "game/ghost/GhostDefaultTable.h"
#include "game/ghost/clGhostManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks the lists of stored players by class, the table behind the default ghosts, and the life
// counters kept for those ghosts. The fixture pairs a store with a clGhost seeded with 11, because
// the random lists draw from that object's generator; a test can build a second generator with the
// same seed and work out the expected draws itself. The table test needs neither and reads
// g_default_data_list directly. Both singletons' pointers are cleared after each fixture test.
class CandidateLists : public ::testing::Test {
protected:
    CandidateLists() : ghost(std::make_unique<clGhost>()) { ghost->SetRandom(11); }
    ~CandidateLists() override {
        // Destroys the clGhost while the store still exists, and before its pointer is cleared;
        // the store itself goes later, with the other members.
        ghost.reset();
        clGhost::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
    }
    void AddPin(int serial, int chicagoSkill, int month, int day) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 9);
        record.m_trail[0].m_skill = static_cast<int8_t>(chicagoSkill);
        // The day is what the oldest-first order of the lists is checked by; the time is the same
        // for all the records.
        record.m_history.m_date = clDateTime(2026, month, day, 12, 0, 0, 0, 0);
        store.Save(record);
    }
    void AddNonPin(int serial, int skill) {
        stGhostNonPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
        record.m_trail.m_skill = static_cast<int8_t>(skill);
        store.Save(record, 1);  // London
    }
    template <class tRecord>
    static std::vector<unsigned> Serials(std::vector<tRecord> const& list) {
        std::vector<unsigned> serials;
        for (tRecord const& record : list) serials.push_back(record.GetId().m_serial.get());
        return serials;
    }

    clGhostManager store;
    std::unique_ptr<clGhost> ghost;
};

TEST_F(CandidateLists, BaseListsFilterByExactSkillCutToTheCountAndSortOldestFirst) {
    // By date the order is 2, 3, 1, while by id it is 1, 2, 3. Player 4 shares the oldest date but
    // belongs to another class, so it must not appear.
    AddPin(1, 3, 5, 3);
    AddPin(2, 3, 5, 1);
    AddPin(3, 3, 5, 2);
    AddPin(4, 4, 5, 1);
    EXPECT_EQ(Serials(store.getPinPlayerDataList(enGameCourseId_Chicago, 3, 16, false)), (std::vector<unsigned>{1, 2, 3}));
    // The sort comes before the cut: 2 3 1 cut to two gives 2 3. Cutting first would keep players
    // 1 and 2 and lose 3.
    EXPECT_EQ(Serials(store.getPinPlayerDataList(enGameCourseId_Chicago, 3, 2, true)), (std::vector<unsigned>{2, 3}));
    EXPECT_TRUE(store.getPinPlayerDataList(enGameCourseId_Chicago, -1, 16, false).empty()) << "no wildcard";
    EXPECT_TRUE(store.getPinPlayerDataList(static_cast<enGameCourseId>(5), 3, 16, false).empty());
    EXPECT_TRUE(store.getPinPlayerDataList(enGameCourseId_None, 3, 16, false).empty());
    AddNonPin(1, 2);
    AddNonPin(2, 5);
    EXPECT_EQ(Serials(store.getNonPinPlayerDataList(enGameCourseId_London, 5, 16, false)), std::vector<unsigned>{2});
    EXPECT_EQ(store.getNonPinPlayerDataList(enGameCourseId_London, -1, 16, false).size(), 2u) << "the whole course";
    EXPECT_TRUE(store.getNonPinPlayerDataList(enGameCourseId_Chicago, -1, 16, false).empty());
}

TEST_F(CandidateLists, ExactSkillRandomListsKeepSmallPoolsAndDrawFromTheSelectionsGenerator) {
    for (int serial = 1; serial <= 5; ++serial) AddPin(serial, 6, 5, serial);
    EXPECT_EQ(Serials(store.getPinPlayerMatchSkillRandomDataList(enGameCourseId_Chicago, 6, 7)),
              (std::vector<unsigned>{1, 2, 3, 4, 5}));
    // This call and the one before it must not use up a random number, since the sequence compared
    // below starts at the generator's first value.
    EXPECT_TRUE(store.getPinPlayerMatchSkillRandomDataList(enGameCourseId_Chicago, 6, 0).empty());

    // Four draws with ranges 0..4, 0..3, 0..2 and 0..1 from the same generator.
    clMTRandom same(0, clGhost::RANDOM_MAX, 11);
    std::vector<unsigned> pool{1, 2, 3, 4, 5};
    std::vector<unsigned> expected;
    // Repeats the store's draw by hand. The remainder by the pool size gives an index, and erasing
    // the chosen serial keeps the others in order, so the next index refers to the same record in
    // both.
    for (int span = 5; span >= 2; --span) {
        size_t const at = static_cast<size_t>(same() % span);
        expected.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<long>(at));
    }
    EXPECT_EQ(Serials(store.getPinPlayerMatchSkillRandomDataList(enGameCourseId_Chicago, 6, 4)), expected);
}

TEST(DefaultGhostTable, RowsFollowTheLevelCarPartAndTrailRules) {
    struct stCase {
        int course;
        int row;
        int level, trail, car, color, aero, fin, wing, bonnet, wheel;
    };
    // Samples both ends of the table and the places where a rule changes. Row 39 is the last with
    // its own wheel, 2 + 39 % 12 = 5, and has level 4 and colour 9 - 4 = 5; row 40 starts level 5,
    // where the parts and the wheel are 1. Row 12 has wheel 2 because the wheels start over after
    // row 11.
    stCase const cases[] = {
        {1, 0, 1, 1, 1, 8, 2, 2, 3, 5, 2},    {1, 1, 1, 2, 2, 8, 2, 2, 2, 4, 3},
        {1, 8, 1, 1, 1, 8, 2, 1, 1, 1, 10},   {1, 9, 1, 2, 2, 8, 1, 1, 3, 2, 11},
        {1, 18, 2, 5, 4, 7, 2, 1, 1, 3, 8},   {1, 19, 2, 3, 3, 7, 2, 2, 2, 2, 9},
        {1, 39, 4, 9, 3, 5, 1, 1, 1, 1, 5},   {1, 40, 5, 12, 1, 4, 1, 1, 1, 1, 1},
        {1, 79, 8, 20, 3, 1, 1, 1, 1, 1, 1},  {2, 23, 3, 8, 3, 6, 2, 2, 2, 1, 13},
        {2, 15, 2, 4, 8, 7, 2, 2, 3, 2, 5},   {3, 12, 2, 6, 4, 7, 2, 2, 2, 2, 2},
        {4, 33, 4, 11, 3, 5, 1, 1, 1, 2, 11},  {4, 20, 3, 6, 1, 6, 2, 1, 1, 1, 10},
    };
    for (stCase const& c : cases) {
        // Courses count from 1 and the list from 0. Rows run on through the levels, ten to each,
        // so row 23 is the fourth row of level 3.
        stGhostDefaultRow const& row = (*g_default_data_list[static_cast<size_t>(c.course - 1)])[static_cast<size_t>(c.row)];
        SCOPED_TRACE(testing::Message() << "course " << c.course << " row " << c.row);
        EXPECT_EQ(row.m_skill, c.level);
        EXPECT_EQ(row.m_trail, c.trail);
        EXPECT_EQ(row.m_car, c.car);
        EXPECT_EQ(row.m_color, c.color);
        EXPECT_EQ(row.m_aero, c.aero);
        EXPECT_EQ(row.m_fin, c.fin);
        EXPECT_EQ(row.m_wing, c.wing);
        EXPECT_EQ(row.m_bonnet, c.bonnet);
        EXPECT_EQ(row.m_vinyl, 1);
        EXPECT_EQ(row.m_wheel, c.wheel);
    }
}

TEST_F(CandidateLists, DefaultListsByLevelAndTheirLifeCounters) {
    std::vector<stGhostDefaultPlayerData> const chicago1 = store.getDefaultPlayerDataList(enGameCourseId_Chicago, 1, 10);
    ASSERT_EQ(chicago1.size(), 10u);
    std::vector<int> cars;
    std::vector<int> trails;
    for (stGhostDefaultPlayerData const& record : chicago1) {
        cars.push_back(record.GetCar());
        trails.push_back(record.m_trail_number);
        EXPECT_EQ(record.GetId().m_type, clGhostId::TYPE_DEF);
        // The low four bits of the packed parts hold the body colour, 9 minus the level.
        EXPECT_EQ(record.m_custom.m_dress & 0xfu, 8u) << "body colour 8";
    }
    EXPECT_EQ(Serials(chicago1), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(cars, (std::vector<int>{1, 2, 4, 3, 7, 8, 5, 6, 1, 2}));
    EXPECT_EQ(trails, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
    // London's level 2 has a single trail, so all of its rows share number 4.
    for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(enGameCourseId_London, 2, 10)) {
        EXPECT_EQ(record.m_trail_number, 4);
    }
    // A count of 0 still returns the ten rows, so this list does not cut to its count, unlike the
    // lists of stored players.
    EXPECT_EQ(store.getDefaultPlayerDataList(enGameCourseId_SanFrancisco, 5, 0).size(), 10u);
    for (int level : {0, 9, -1}) EXPECT_TRUE(store.getDefaultPlayerDataList(enGameCourseId_Chicago, level, 10).empty());
    // Ten rows for a count of ten: the whole level in row order, with nothing drawn. The count of
    // 7 below does cut this kind of list.
    EXPECT_EQ(Serials(store.getDefaultPlayerMatchSkillRandomDataList(enGameCourseId_Chicago, 3, 10)),
              (std::vector<unsigned>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(store.getDefaultPlayerMatchSkillRandomDataList(enGameCourseId_Chicago, 3, 7).size(), 7u);

    clGhostId const row12(clGhostId::TYPE_DEF, 12);
    EXPECT_EQ(store.getDefaultLife(row12, enGameCourseId_Chicago), 0);
    // Only 8 bits are kept: 300 - 256 = 44.
    store.setDefaultLife(300, row12, enGameCourseId_Chicago);
    EXPECT_EQ(store.getDefaultLife(row12, enGameCourseId_Chicago), 44) << "the low 8 bits";
    EXPECT_EQ(store.getDefaultLife(row12, enGameCourseId_London), 0) << "per course";
    // Rows end at 79, so 80 is the first serial past the table. The player id has a valid row
    // number but the wrong type. Setting either is accepted without an error, and reading it back
    // gives -1, as does a course outside 1 to 4.
    clGhostId const row80(clGhostId::TYPE_DEF, 80);
    clGhostId const player(clGhostId::TYPE_PPL, 12);
    store.setDefaultLife(3, row80, enGameCourseId_Chicago);
    store.setDefaultLife(3, player, enGameCourseId_Chicago);
    EXPECT_EQ(store.getDefaultLife(row80, enGameCourseId_Chicago), -1);
    EXPECT_EQ(store.getDefaultLife(player, enGameCourseId_Chicago), -1);
    EXPECT_EQ(store.getDefaultLife(row12, static_cast<enGameCourseId>(5)), -1);
}

}  // namespace
