/*
 * Checks a fixed-size table that owns the objects it creates and hands out handles made of an
 * object pointer, a slot and a generation. A release ends the object and makes every copy of its
 * handle dead, even when the slot is filled again, because the new occupant has another
 * generation. The objects raise a counter when they are destroyed, so the tests can see both that
 * a release works and that a dead handle destroys nothing.
 */
#include "effects/clEffectSlotTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts its own ends, so that a test sees what a release destroyed.
struct stCounted {
    explicit stCounted(int* ends_) : ends(ends_) {}
    ~stCounted() { ++*ends; }
    // Belongs to the test, which declares it before the table so that it outlives the objects
    // writing to it.
    int* ends;
    int value = 0;
};

using Table = clEffectSlotTable<stCounted, 2>;

TEST(EffectHandles, TheTableFillsItsSlotsAndThenGivesTheEmptyHandle) {
    int ends = 0;
    Table table;
    Table::Handle const a = table.Create(&ends);
    Table::Handle const b = table.Create(&ends);
    Table::Handle const c = table.Create(&ends);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(b.slot, 1);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.slot, -1);
    EXPECT_FALSE(table.IsLive(c));
    EXPECT_FALSE(table.IsLive(Table::Handle()));
    table.Release(&c);
    EXPECT_EQ(ends, 0) << "releasing the empty handle destroys nothing";
}

TEST(EffectHandles, AfterAReleaseEveryCopyIsDeadWhetherTheSlotIsEmptyOrRefilled) {
    for (bool refill : {false, true}) {
        int ends = 0;
        Table table;
        Table::Handle const handle = table.Create(&ends);
        Table::Handle const copy = handle;
        ASSERT_TRUE(table.IsLive(copy));
        table.Release(&handle);
        EXPECT_EQ(ends, 1);
        Table::Handle fresh;
        if (refill) {
            fresh = table.Create(&ends);
            ASSERT_EQ(fresh.slot, handle.slot) << "the freed slot is reused";
        }
        EXPECT_FALSE(table.IsLive(handle)) << refill;
        EXPECT_FALSE(table.IsLive(copy)) << refill;
        EXPECT_EQ(table.Get(copy), nullptr) << refill;
        table.Release(&copy);
        EXPECT_EQ(ends, 1) << "a stale handle destroys nothing, refill " << refill;
        if (refill) {
            EXPECT_TRUE(table.IsLive(fresh));
            EXPECT_EQ(table.Get(fresh), fresh.object);
        }
    }
}

TEST(EffectHandles, AStaleHandleIsDeadEvenWhenTheNewObjectHasTheOldAddress) {
    int ends = 0;
    Table table;
    Table::Handle const old = table.Create(&ends);
    table.Release(&old);
    Table::Handle forged = table.Create(&ends);
    forged.object = old.object;  // the allocator may well hand out the same address
    // Should the address be reused, the generation is all that tells the two objects apart; a
    // check of slot and pointer alone would bring the old handle back to life.
    forged.generation = old.generation;
    EXPECT_FALSE(table.IsLive(forged));
    EXPECT_FALSE(table.IsLive(old));
}

TEST(EffectHandles, ReleaseAllEndsEveryObjectAndKillsTheirHandles) {
    int ends = 0;
    Table table;
    Table::Handle const a = table.Create(&ends);
    Table::Handle const b = table.Create(&ends);
    table.ReleaseAll();
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(table.IsLive(a));
    EXPECT_FALSE(table.IsLive(b));
    EXPECT_EQ(table.GetSlot(0), nullptr);
    // Slot 5 is outside this table of two and gives null, just like an emptied slot.
    EXPECT_EQ(table.GetSlot(5), nullptr);
}

}  // namespace
