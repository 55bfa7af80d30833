// The save worker thread running jobs while the caller side enters and polls them.
#include "common/clFileSaveSystemThread.h"

#include "clFileSaveSystemTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace savetest;

namespace {

// The worker's entries take the same open modes as the job table: a read needs the in flag and a
// write the out flag.
std::ios_base::openmode const kRead = std::ios_base::in | std::ios_base::binary;
std::ios_base::openmode const kWrite = std::ios_base::out | std::ios_base::binary;

// Gives each test a running worker over empty save trees. m_trees is built with the fixture before
// SetUp and destroyed after TearDown, so the working directory exists for as long as the worker
// may touch files.
class SaveWorker : public ::testing::Test {
protected:
    // The pointer is not kept because the constructor registers the object as the instance. From
    // then on it is reached through getInstance and ended by destroyInstance.
    void SetUp() override { new clFileSaveSystemThread(); }
    void TearDown() override { clFileSaveSystemThread::destroyInstance(); }

    static clFileSaveSystemThread& worker() { return *clFileSaveSystemThread::getInstance(); }

    // Polls once a millisecond until the job is finished. The ten second deadline turns a stuck
    // worker into a failed assertion instead of a test that hangs.
    static bool WaitFinish(int id) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!worker().IsFinish(id)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    SaveTrees m_trees;
};

std::stringstream Buffer(std::string const& text) {
    std::stringstream buffer;
    buffer << text;
    return buffer;
}

}  // namespace

TEST_F(SaveWorker, ConstructionRegistersTheInstance) {
    EXPECT_NE(nullptr, clFileSaveSystemThread::getInstance());
}

TEST_F(SaveWorker, WriteReadAndRemoveRunInTheBackground) {
    int const write = worker().EntryWrite("w.bin", kWrite, Buffer("background body"));
    ASSERT_GE(write, 0);
    ASSERT_TRUE(WaitFinish(write));
    EXPECT_FALSE(worker().IsError(write));
    worker().Erase(write);
    // The mirror is compared as raw bytes, because Load would be satisfied by a valid primary
    // alone.
    EXPECT_EQ(clFileSaveSystem::Frame("background body"), ReadRaw("save1/w.bin"));

    int const read = worker().EntryRead("w.bin", kRead);
    ASSERT_TRUE(WaitFinish(read));
    std::stringstream body;
    int backup = -1;
    EXPECT_EQ(0, worker().GetBuffer(&body, &backup, read));
    EXPECT_EQ("background body", body.str());
    EXPECT_EQ(0, backup);
    worker().Erase(read);

    int const remove = worker().EntryRemove("w.bin");
    ASSERT_TRUE(WaitFinish(remove));
    EXPECT_FALSE(worker().IsError(remove));
    worker().Erase(remove);
    EXPECT_FALSE(Exists("save0/w.bin"));
    EXPECT_FALSE(Exists("save1/w.bin"));
}

// No id is erased until all are entered, so finished jobs keep their slots and the table really
// fills up. Each entry must still get an id, since there are exactly as many writes as slots.
TEST_F(SaveWorker, FullTableOfJobsIsDrainedWhileTheCallerPolls) {
    std::vector<int> ids;
    for (int i = 0; i < clFileSaveSystemThreadJobs::SLOT_COUNT; ++i) {
        int const id = worker().EntryWrite("f" + std::to_string(i), kWrite, Buffer("body " + std::to_string(i)));
        ASSERT_GE(id, 0);
        ids.push_back(id);
    }
    for (int id : ids) {
        ASSERT_TRUE(WaitFinish(id));
        EXPECT_FALSE(worker().IsError(id));
        worker().Erase(id);
    }
    for (int i = 0; i < clFileSaveSystemThreadJobs::SLOT_COUNT; ++i) {
        std::string body;
        ASSERT_TRUE(Load("f" + std::to_string(i), body));
        EXPECT_EQ("body " + std::to_string(i), body);
    }
}

TEST_F(SaveWorker, ErasingWhileTheWorkerRunsKeepsTheTableConsistent) {
    for (int round = 0; round < 200; ++round) {
        int const id = worker().EntryWrite("race.bin", kWrite, Buffer("round " + std::to_string(round)));
        ASSERT_GE(id, 0);
        // Every third round waits a little longer than the one before, from 0 up to 1980
        // microseconds in round 198, and the others erase at once. Erase thus has a chance to meet
        // the write while it is pending, running or already finished.
        if (round % 3 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(round * 10));
        }
        // Either answer is right at this point, so the result is ignored. The call only adds a
        // poll that competes with the worker.
        worker().IsFinish(id);
        EXPECT_TRUE(worker().Erase(id));
        EXPECT_TRUE(worker().IsFinish(id));
    }
    std::string body;
    ASSERT_TRUE(Load("race.bin", body));
    EXPECT_EQ("round 199", body) << "an erased write is done by the time Erase returns";
}

TEST_F(SaveWorker, DestroyingTheWorkerCompletesQueuedWrites) {
    // Nothing waits for these jobs or erases them, so whatever the worker has not reached by the
    // time it is destroyed must be written during destruction.
    for (int i = 0; i < 10; ++i) {
        ASSERT_GE(worker().EntryWrite("q" + std::to_string(i), kWrite, Buffer("queued")), 0);
    }
    clFileSaveSystemThread::destroyInstance();
    for (int i = 0; i < 10; ++i) {
        std::string body;
        ASSERT_TRUE(Load("q" + std::to_string(i), body)) << i;
        EXPECT_EQ("queued", body);
    }
    new clFileSaveSystemThread();  // for TearDown
}

TEST_F(SaveWorker, IdleWorkerStopsPromptly) {
    // The worker has no job when it is told to stop, so the time measured is what it takes to
    // notice the request and end.
    auto const start = std::chrono::steady_clock::now();
    clFileSaveSystemThread::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    new clFileSaveSystemThread();
}

// The job slots run in slot order; the write queue runs its writes in the order they were handed
// over, on the worker, each reporting its own result.
TEST_F(SaveWorker, QueuedWritesRunOnTheWorkerInTheOrderTheyWereHandedOver) {
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<std::future<bool>> results;
    for (int i = 0; i < 50; ++i) {
        // The task refers to the vectors and the mutex of this function, so WaitForWrites has to
        // return before they go out of scope. The index is captured by value because the loop
        // variable changes while tasks are still queued.
        results.push_back(worker().QueueWrite([&, i] {
            std::lock_guard<std::mutex> const guard(lock);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            // Tasks 3, 10, 17 and so on up to 45 report failure. The mixed pattern shows that each
            // future carries the result of its own task.
            return i % 7 != 3;
        }));
    }
    // The exception must not escape on the worker thread. The future yields false instead of
    // rethrowing it, so callers have one failure path to handle.
    results.push_back(worker().QueueWrite([]() -> bool { throw std::runtime_error("disk gone"); }));
    worker().WaitForWrites();
    std::lock_guard<std::mutex> const guard(lock);
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(expected, order);
    // Had any task run directly inside QueueWrite or WaitForWrites, the caller's own thread id
    // would appear here.
    for (std::thread::id const id : threads) EXPECT_NE(std::this_thread::get_id(), id);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(i % 7 != 3, results[static_cast<std::size_t>(i)].get()) << i;
    EXPECT_FALSE(results.back().get()) << "a write that throws is a failed write";
}
