// The job table of the save worker, driven step by step without the worker thread.
#include "common/clFileSaveSystemThreadJobs.h"

#include "clFileSaveSystemTestUtil.h"

#include <gtest/gtest.h>

using namespace savetest;

namespace {

using Jobs = clFileSaveSystemThreadJobs;
std::ios_base::openmode const kRead = std::ios_base::in | std::ios_base::binary;
std::ios_base::openmode const kWrite = std::ios_base::out | std::ios_base::binary;

// A stringstream cannot be copied, so the local is moved out to the caller along with its text,
// still unread.
std::stringstream Buffer(std::string const& text) {
    std::stringstream buffer;
    buffer << text;
    return buffer;
}

}  // namespace

// Ids are slot indexes handed out from the lowest free slot, so entry i into an empty table
// returns i. Once every slot is taken, all three kinds of entry are refused with the same code.
// Erasing job 7 opens the only gap, which is why the next entry must return 7.
TEST(SaveJobTable, TwentyFirstEntryFindsNoSlot) {
    SaveTrees trees;
    Jobs jobs;
    for (int i = 0; i < Jobs::SLOT_COUNT; ++i) {
        EXPECT_EQ(i, jobs.EntryRead("r" + std::to_string(i), kRead));
    }
    EXPECT_EQ(Jobs::ENTRY_FULL, jobs.EntryRead("one more", kRead));
    EXPECT_EQ(Jobs::ENTRY_FULL, jobs.EntryWrite("one more", kWrite, Buffer("x")));
    EXPECT_EQ(Jobs::ENTRY_FULL, jobs.EntryRemove("one more"));
    jobs.Erase(7);
    EXPECT_EQ(7, jobs.EntryRemove("reuses the first free slot"));
}

TEST(SaveJobTable, EntriesRefuseWrongModesAndOverLongPaths) {
    SaveTrees trees;
    Jobs jobs;
    EXPECT_EQ(Jobs::ENTRY_BAD_MODE, jobs.EntryRead("a", kWrite));
    EXPECT_EQ(Jobs::ENTRY_BAD_MODE, jobs.EntryWrite("a", kRead, Buffer("x")));
    // 300 characters are over the limit for every kind of entry, while 255 are accepted. That last
    // entry also shows that a refused one takes no slot: after five refusals it still gets slot 0.
    std::string const longPath(300, 'p');
    EXPECT_EQ(Jobs::ENTRY_PATH_TOO_LONG, jobs.EntryRead(longPath, kRead));
    EXPECT_EQ(Jobs::ENTRY_PATH_TOO_LONG, jobs.EntryWrite(longPath, kWrite, Buffer("x")));
    EXPECT_EQ(Jobs::ENTRY_PATH_TOO_LONG, jobs.EntryRemove(longPath));
    EXPECT_EQ(0, jobs.EntryRemove(std::string(255, 'p'))) << "255 characters still fit";
}

TEST(SaveJobTable, PollsOfNoJobFreeSlotsAndUnknownIds) {
    Jobs jobs;
    EXPECT_TRUE(jobs.IsFinish(-1));
    EXPECT_FALSE(jobs.IsError(-1));
    EXPECT_TRUE(jobs.IsFinish(3)) << "free slot";
    EXPECT_FALSE(jobs.IsError(3));
    // Id 20 lies past the last slot. It polls as finished, so a caller waiting for it does not
    // wait forever, but unlike -1 or a free slot it also polls as an error.
    EXPECT_TRUE(jobs.IsFinish(20));
    EXPECT_TRUE(jobs.IsError(20)) << "an id no entry returned";
    EXPECT_TRUE(jobs.Erase(20));
    EXPECT_TRUE(jobs.Erase(-1));
    std::stringstream buffer;
    EXPECT_EQ(Jobs::BUFFER_NOTHING, jobs.GetBuffer(&buffer, nullptr, 20));
    EXPECT_EQ(Jobs::BUFFER_NOTHING, jobs.GetBuffer(&buffer, nullptr, 3));
    EXPECT_EQ(Jobs::BUFFER_NOTHING, jobs.GetBuffer(nullptr, nullptr, 0));
}

TEST(SaveJobTable, ReadIsFetchedWithItsBodyAndCopyNumber) {
    SaveTrees trees;
    ASSERT_TRUE(Save("r.bin", "record body"));
    // The primary is damaged after the save, so the job has to fall back to the mirror and report
    // copy number 1.
    WriteRaw("save0/r.bin", "broken");
    Jobs jobs;
    int const id = jobs.EntryRead("r.bin", kRead);
    std::stringstream buffer;
    // The caller's stream already holds text. The exact comparison below fails if the fetched body
    // is appended to it instead of replacing it.
    buffer << "stale";
    int backup = -1;
    EXPECT_FALSE(jobs.IsFinish(id));
    EXPECT_EQ(Jobs::BUFFER_PENDING, jobs.GetBuffer(&buffer, &backup, id));
    ASSERT_TRUE(jobs.RunNextJob());
    EXPECT_TRUE(jobs.IsFinish(id));
    EXPECT_FALSE(jobs.IsError(id));
    EXPECT_EQ(Jobs::BUFFER_OK, jobs.GetBuffer(&buffer, &backup, id));
    EXPECT_EQ("record body", buffer.str());
    EXPECT_EQ(1, backup);
    jobs.Erase(id);
    EXPECT_EQ(Jobs::BUFFER_NOTHING, jobs.GetBuffer(&buffer, &backup, id));
}

// The two jobs separate a failed read, which has its own code, from a job that has no body to hand
// out. The write succeeds and still answers BUFFER_NOTHING.
TEST(SaveJobTable, ReadWithoutValidCopyAndWriteJobHaveNoBuffer) {
    SaveTrees trees;
    Jobs jobs;
    int const read = jobs.EntryRead("missing.bin", kRead);
    int const write = jobs.EntryWrite("w.bin", kWrite, Buffer("w"));
    jobs.RunAllPending();
    std::stringstream buffer;
    EXPECT_TRUE(jobs.IsError(read));
    EXPECT_EQ(Jobs::BUFFER_NO_VALID_COPY, jobs.GetBuffer(&buffer, nullptr, read));
    EXPECT_FALSE(jobs.IsError(write));
    EXPECT_EQ(Jobs::BUFFER_NOTHING, jobs.GetBuffer(&buffer, nullptr, write));
    std::string body;
    ASSERT_TRUE(Load("w.bin", body));
    EXPECT_EQ("w", body);
}

TEST(SaveJobTable, LowestPendingSlotGoesFirst) {
    SaveTrees trees;
    Jobs jobs;
    for (int i = 0; i < 6; ++i) {
        jobs.EntryRemove("filler");
    }
    // Of the slots 0 to 5 filled above, only two stay occupied. The first run must finish slot 2
    // and leave 5 pending, the second finishes 5, and the third finds nothing and returns false.
    for (int i : {0, 1, 3, 4}) {
        jobs.Erase(i);
    }
    // Slots 2 and 5 are pending.
    ASSERT_TRUE(jobs.RunNextJob());
    EXPECT_TRUE(jobs.IsFinish(2));
    EXPECT_FALSE(jobs.IsFinish(5));
    ASSERT_TRUE(jobs.RunNextJob());
    EXPECT_TRUE(jobs.IsFinish(5));
    EXPECT_FALSE(jobs.RunNextJob());
}

TEST(SaveJobTable, ErasingAPendingWriteWritesItAndAPendingReadLeavesNoTrace) {
    SaveTrees trees;
    Jobs jobs;
    int const write = jobs.EntryWrite("w.bin", kWrite, Buffer("written by erase"));
    int const read = jobs.EntryRead("w.bin", kRead);
    // Erase carries out a write that has not run yet before it gives up the slot, so the data is
    // on disk without any RunNextJob. A pending read is simply dropped.
    EXPECT_TRUE(jobs.Erase(write));
    std::string body;
    ASSERT_TRUE(Load("w.bin", body));
    EXPECT_EQ("written by erase", body);
    EXPECT_TRUE(jobs.Erase(read));
    EXPECT_TRUE(jobs.IsFinish(read));
    EXPECT_FALSE(jobs.RunNextJob()) << "nothing is left to run";
}

TEST(SaveJobTable, FailuresOfWritesAndRemovalsAreTheJobsErrors) {
    SaveTrees trees;
    ::mkdir("save0/busy.bin", 0777);
    // A file inside makes busy.bin a directory that is not empty, so removing it fails.
    WriteRaw("save0/busy.bin/inside", "x");
    ASSERT_EQ(0, ::rmdir("save1"));
    Jobs jobs;
    int const remove = jobs.EntryRemove("busy.bin");
    int const write = jobs.EntryWrite("w.bin", kWrite, Buffer("w"));
    int const pendingWrite = jobs.EntryWrite("w2.bin", kWrite, Buffer("w"));
    // Two runs finish slots 0 and 1. The write in slot 2 stays pending, so its failure can only
    // come from Erase.
    ASSERT_TRUE(jobs.RunNextJob());
    ASSERT_TRUE(jobs.RunNextJob());
    EXPECT_TRUE(jobs.IsError(remove));
    EXPECT_TRUE(jobs.IsError(write)) << "the mirror tree is missing";
    EXPECT_FALSE(jobs.Erase(write));
    EXPECT_FALSE(jobs.Erase(pendingWrite)) << "the write done by erase failed as well";
}

TEST(SaveJobTable, DestroyingTheTableWritesAWriteThatNeverRan) {
    SaveTrees trees;
    {
        // The inner block ends the table's life before the file is loaded, and no job is run in
        // it, so only the destructor can have written the body. The save trees outlive the table
        // because they are declared outside the block.
        Jobs jobs;
        jobs.EntryWrite("late.bin", kWrite, Buffer("late"));
    }
    std::string body;
    ASSERT_TRUE(Load("late.bin", body));
    EXPECT_EQ("late", body);
}
