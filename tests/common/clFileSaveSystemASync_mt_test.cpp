// The asynchronous fronts, with and without the save worker.
#include "common/clFileSaveSystemASync.h"
#include "common/clFileSaveSystemASyncRemove.h"
#include "common/clFileSaveSystemThread.h"

#include "clFileSaveSystemTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace savetest;

namespace {

// Polls until Sync() reports completion and gives up after 10 seconds with false, so a lost job
// fails the test instead of hanging it. It is a template because the save front and the remover
// both offer Sync(). The sleep leaves the processor to the worker between polls.
template <typename Front>
bool SyncUntilDone(Front& front) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!front.Sync()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads the whole content: the position at the end gives the size, then reading starts again from
// the beginning.
std::string Body(clFileSaveSystem& file) {
    file.seek(0, 2);
    std::string body(static_cast<std::size_t>(file.tell()), '\0');
    file.seek(0, 0);
    // With an element size of 1, read() returns a number of bytes, and the string is cut to it, so
    // a short read shows up as a difference. An empty file skips the read.
    body.resize(body.empty() ? 0 : file.read(&body[0], 1, body.size()));
    return body;
}

// Runs each test with a live worker. TearDown() ends the worker before the member m_trees is
// destroyed, so no job is still running when the save trees go away.
class SaveFrontWithWorker : public ::testing::Test {
protected:
    void SetUp() override { new clFileSaveSystemThread(); }
    void TearDown() override { clFileSaveSystemThread::destroyInstance(); }
    SaveTrees m_trees;
};

// Needs the fronts to find no worker, so it first checks that no earlier test left one behind.
class SaveFrontWithoutWorker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(nullptr, clFileSaveSystemThread::getInstance()); }
    SaveTrees m_trees;
};

// Occupies every slot of the worker with reads that are then left unfinished only as long as
// the test needs them: the slots stay in use until erased.
std::vector<int> FillAllSlots() {
    std::vector<int> ids;
    for (int i = 0; i < clFileSaveSystemThreadJobs::SLOT_COUNT; ++i) {
        ids.push_back(clFileSaveSystemThread::getInstance()->EntryRead("filler", std::ios_base::in));
    }
    // The caller has to pass each of these numbers to Erase() to free the slots again.
    return ids;
}

// Holds the first write of one copy made off the test's thread (the worker's) between its finished
// temporary file and its rename, until the test releases it; later writes pass.
class HoldWorkerBeforeReplacing {
public:
    explicit HoldWorkerBeforeReplacing(std::string copy) {
        State& s = state();
        // The state is shared by all uses of this class, so what an earlier test left is reset
        // here under the lock, before the hook is installed and can see it.
        std::lock_guard<std::mutex> const lock(s.mutex);
        s.copy = std::move(copy);
        s.testThread = std::this_thread::get_id();
        s.held = false;
        s.released = false;
        m_previous = clFileSaveSystem::SetBeforeReplaceHook(&Hook);
    }
    ~HoldWorkerBeforeReplacing() {
        // Releasing comes first, so a worker still waiting in the hook can go on even when the
        // test ended early. Only then is the previous hook put back.
        release();
        clFileSaveSystem::SetBeforeReplaceHook(m_previous);
    }
    bool waitUntilHeld() {
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        // The predicate also covers a worker that was held before this call began. False means
        // that no write of the copy got there within 10 seconds.
        return s.changed.wait_for(lock, std::chrono::seconds(10), [&] { return s.held; });
    }
    void release() {
        State& s = state();
        std::lock_guard<std::mutex> const lock(s.mutex);
        s.released = true;
        s.changed.notify_all();
    }

private:
    // Shared between the test's thread and the held thread, with each access made under the mutex.
    // It is static because the hook is a plain function that gets no pointer to the object, and so
    // it also outlives the object for a thread that wakes late.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string copy;
        std::thread::id testThread;
        bool held = false;
        bool released = false;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void Hook(std::string const& /*temporary*/, std::string const& copy) {
        State& s = state();
        std::unique_lock<std::mutex> lock(s.mutex);
        // Lets three kinds of writes through: other copies, such as the one in the second tree,
        // writes made by the test's own thread, and anything after the first held write, since
        // held is not reset until the next object is built.
        if (copy != s.copy || std::this_thread::get_id() == s.testThread || s.held) {
            return;
        }
        s.held = true;
        s.changed.notify_all();
        // Waiting gives up the mutex, which waitUntilHeld() and release() need to take. The
        // predicate guards against waking without a release.
        s.changed.wait(lock, [&] { return s.released; });
    }
    clFileSaveSystem::BeforeReplaceHook m_previous = nullptr;
};

// Queues a write of body to name on the worker and waits until the hook holds it before its rename.
bool QueueHeldWrite(clFileSaveSystemASync& front, HoldWorkerBeforeReplacing& hold, char const* name, char const* body) {
    if (!front.open(name, "wb")) {
        return false;
    }
    // The body goes in as an argument to "%s", so a percent sign in it would not be read as a
    // format.
    front.print("%s", body);
    // Closing hands the write to the worker, so there is nothing to wait for before this point.
    front.close();
    return hold.waitUntilHeld();
}

std::string CopyBody(int tree, std::string const& name) {
    std::string body;
    // Reads one tree's copy directly, without falling back to the other. A missing or damaged copy
    // becomes a text that no test expects, so the failure message names the cause.
    return clFileSaveSystem::ReadCopy(tree, name, body) ? body : std::string("(no valid copy)");
}

}  // namespace

TEST_F(SaveFrontWithoutWorker, ReadIsCompleteWhenOpenReturns) {
    ASSERT_TRUE(Save("r.bin", "body"));
    clFileSaveSystemASync file("r.bin", "rb");
    EXPECT_TRUE(file.isOpen());
    // With no worker there is nothing to collect, and the front reports completion before the
    // first Sync().
    EXPECT_TRUE(file.IsASyncFinish());
    EXPECT_TRUE(file.Sync());
    EXPECT_EQ("body", Body(file));
}

TEST_F(SaveFrontWithoutWorker, WriteIsCompleteWhenCloseReturns) {
    clFileSaveSystemASync file("w.bin", "wb");
    file.print("written now");
    file.close();
    // The write has already happened, so this is its real result, not merely the state of a queued
    // job.
    EXPECT_FALSE(file.isError());
    EXPECT_TRUE(file.Sync());
    std::string body;
    ASSERT_TRUE(Load("w.bin", body));
    EXPECT_EQ("written now", body);
}

TEST_F(SaveFrontWithoutWorker, RemovalIsCompleteWhenSetFileReturns) {
    ASSERT_TRUE(Save("gone.bin", "x"));
    clFileSaveSystemASyncRemove remover;
    remover.SetFile("gone.bin");
    EXPECT_TRUE(remover.IsASyncFinish());
    EXPECT_TRUE(remover.Sync());
    EXPECT_FALSE(Exists("save0/gone.bin"));
    EXPECT_FALSE(Exists("save1/gone.bin"));
}

TEST_F(SaveFrontWithWorker, QueuedReadOpensWhenSyncReportsCompletion) {
    ASSERT_TRUE(Save("r.bin", "queued body"));
    clFileSaveSystemASync file;
    // True here only means that the read was queued. The file counts as open once Sync() has
    // collected the result, so a caller must not read from it on the strength of this value.
    EXPECT_TRUE(file.open("r.bin", "rb"));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.isError());
    ASSERT_TRUE(SyncUntilDone(file));
    EXPECT_TRUE(file.isOpen());
    EXPECT_FALSE(file.isError());
    EXPECT_EQ(0, file.getBackupNo());
    EXPECT_EQ("queued body", Body(file));
    file.close();
    EXPECT_TRUE(file.Sync());
}

TEST_F(SaveFrontWithWorker, QueuedReadOfNoValidCopyEndsClosedWithError) {
    clFileSaveSystemASync file("missing.bin", "rb");
    // A failed read also ends the wait: Sync() returns true for it, so completion alone does not
    // mean success and isError() has to be asked afterwards.
    ASSERT_TRUE(SyncUntilDone(file));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.isError());
}

TEST_F(SaveFrontWithWorker, QueuedWriteIsDoneByTheWorker) {
    clFileSaveSystemASync file("w.bin", "wb");
    // Unlike a queued read, a file opened for writing is usable at once; the worker is involved
    // only from close() on.
    ASSERT_TRUE(file.isOpen());
    file.print("by the worker");
    file.close();
    EXPECT_FALSE(file.isOpen());
    // Right after close() no failure is known yet. The result of the write itself is what the same
    // question returns after Sync().
    EXPECT_FALSE(file.isError());
    ASSERT_TRUE(SyncUntilDone(file));
    EXPECT_FALSE(file.isError());
    // The bytes on disk are the framed form of the body, and both trees must hold the same.
    EXPECT_EQ(clFileSaveSystem::Frame("by the worker"), ReadRaw("save0/w.bin"));
    EXPECT_EQ(clFileSaveSystem::Frame("by the worker"), ReadRaw("save1/w.bin"));
}

TEST_F(SaveFrontWithWorker, FailedQueuedWriteReportsError) {
    // Takes away the second tree, so its copy cannot be written. One failed copy is enough for the
    // front to report an error.
    ASSERT_EQ(0, ::rmdir("save1"));
    clFileSaveSystemASync file("w.bin", "wb");
    file.print("x");
    file.close();
    ASSERT_TRUE(SyncUntilDone(file));
    EXPECT_TRUE(file.isError());
}

TEST_F(SaveFrontWithWorker, DestroyingAFrontWithAQueuedWriteWritesIt) {
    // Each round writes the same name, so a load that came too early would find the version
    // before. Repeating it also varies how far the worker has got when the front is destroyed.
    for (int i = 0; i < 20; ++i) {
        {
            clFileSaveSystemASync file("d.bin", "wb");
            file.print("version %d", i);
            file.close();
        }
        std::string body;
        ASSERT_TRUE(Load("d.bin", body));
        EXPECT_EQ("version " + std::to_string(i), body);
    }
}

TEST_F(SaveFrontWithWorker, FinishWritesAQueuedWriteNow) {
    clFileSaveSystemASync file("f.bin", "wb");
    file.print("finished");
    file.close();
    // Finish() returns only when the write is done, so the file can be loaded below without
    // polling.
    file.Finish();
    EXPECT_TRUE(file.IsASyncFinish());
    EXPECT_TRUE(file.Sync());
    EXPECT_FALSE(file.isError());
    std::string body;
    ASSERT_TRUE(Load("f.bin", body));
    EXPECT_EQ("finished", body);
}

TEST_F(SaveFrontWithWorker, FinishAbandonsAQueuedRead) {
    ASSERT_TRUE(Save("r.bin", "x"));
    clFileSaveSystemASync file("r.bin", "rb");
    // For a read, Finish() gives up the job instead of completing it. Nothing is left to collect,
    // and Sync() returns true at once.
    file.Finish();
    EXPECT_TRUE(file.IsASyncFinish());
    EXPECT_TRUE(file.Sync());
}

TEST_F(SaveFrontWithWorker, FrontsWorkSynchronouslyWhenNoSlotIsFree) {
    // With every slot taken, the fronts cannot queue anything although a worker exists, so open()
    // and SetFile() must do the work themselves before they return.
    std::vector<int> const busy = FillAllSlots();
    ASSERT_TRUE(Save("r.bin", "sync body"));

    clFileSaveSystemASync reader("r.bin", "rb");
    EXPECT_TRUE(reader.isOpen()) << "read at once";
    EXPECT_EQ("sync body", Body(reader));

    clFileSaveSystemASyncRemove remover;
    remover.SetFile("r.bin");
    EXPECT_TRUE(remover.IsASyncFinish());
    EXPECT_FALSE(Exists("save0/r.bin"));

    for (int id : busy) {
        clFileSaveSystemThread::getInstance()->Erase(id);
    }
}

TEST_F(SaveFrontWithWorker, RemoverReportsCompletionOneCallAfterCollecting) {
    ASSERT_TRUE(Save("gone.bin", "x"));
    clFileSaveSystemASyncRemove remover;
    remover.SetFile("gone.bin");
    // This holds however fast the worker is, because the flag changes when Sync() collects the
    // result and not when the file is removed.
    EXPECT_FALSE(remover.IsASyncFinish());
    bool collected = false;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Written out instead of using SyncUntilDone(), which would hide the call under test: the
    // Sync() that collects the result still returns false while IsASyncFinish() turns true, and
    // only the next one returns true.
    while (!collected && std::chrono::steady_clock::now() < deadline) {
        bool const result = remover.Sync();
        if (remover.IsASyncFinish()) {
            EXPECT_FALSE(result) << "the collecting call reports completion only in the next one";
            collected = true;
        } else {
            EXPECT_FALSE(result);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(collected);
    EXPECT_FALSE(Exists("save0/gone.bin"));
    EXPECT_FALSE(Exists("save1/gone.bin"));
    EXPECT_TRUE(remover.Sync());
    // Asking again after completion must not change the answer.
    EXPECT_TRUE(remover.Sync());
}

TEST_F(SaveFrontWithWorker, SettingAnotherFileCompletesThePendingRemovalFirst) {
    ASSERT_TRUE(Save("a.bin", "a"));
    ASSERT_TRUE(Save("b.bin", "b"));
    clFileSaveSystemASyncRemove remover;
    remover.SetFile("a.bin");
    // The remover holds one job at a time, so this call has to wait until the first file is gone
    // before it takes the second.
    remover.SetFile("b.bin");
    EXPECT_FALSE(Exists("save0/a.bin")) << "a is removed before SetFile(b) returns";
    EXPECT_FALSE(Exists("save1/a.bin"));
    ASSERT_TRUE(SyncUntilDone(remover));
    EXPECT_FALSE(Exists("save0/b.bin"));
}

TEST_F(SaveFrontWithWorker, FrontsThatOutliveTheWorkerStillCollectTheirJobs) {
    ASSERT_TRUE(Save("r.bin", "outlived"));
    ASSERT_TRUE(Save("gone.bin", "x"));
    {
        clFileSaveSystemASync reader("r.bin", "rb");
        clFileSaveSystemASync writer("w.bin", "wb");
        writer.print("written at shutdown");
        writer.close();
        clFileSaveSystemASyncRemove remover;
        remover.SetFile("gone.bin");
        // Opened but not closed, so unlike the other three it has no job queued when the worker
        // goes away.
        clFileSaveSystemASync unfinished("u.bin", "wb");
        unfinished.print("never closed");

        // Ends the worker while a read, a write and a removal may still be waiting. Their results
        // must remain reachable for the fronts, which collect them below without a worker.
        clFileSaveSystemThread::destroyInstance();

        ASSERT_TRUE(SyncUntilDone(reader));
        EXPECT_TRUE(reader.isOpen());
        EXPECT_EQ("outlived", Body(reader));
        ASSERT_TRUE(SyncUntilDone(writer));
        EXPECT_FALSE(writer.isError());
        ASSERT_TRUE(SyncUntilDone(remover));
        EXPECT_FALSE(Exists("save0/gone.bin"));
        unfinished.close();
        EXPECT_TRUE(unfinished.Sync()) << "no worker: written at close";
    }
    std::string body;
    ASSERT_TRUE(Load("w.bin", body));
    EXPECT_EQ("written at shutdown", body);
    ASSERT_TRUE(Load("u.bin", body));
    EXPECT_EQ("never closed", body);
    new clFileSaveSystemThread();  // for TearDown
}

TEST_F(SaveFrontWithWorker, ManyFrontsPolledFromTheCallerSide) {
    // All 30 fronts stay alive together, so their jobs overlap. A front that finds no free slot
    // works at once, and SyncUntilDone() covers both cases.
    std::vector<std::unique_ptr<clFileSaveSystemASync>> writers;
    for (int i = 0; i < 30; ++i) {
        auto file = std::make_unique<clFileSaveSystemASync>("m" + std::to_string(i), "wb");
        file->print("m%d", i);
        file->close();
        writers.push_back(std::move(file));
    }
    for (auto& file : writers) {
        ASSERT_TRUE(SyncUntilDone(*file));
        EXPECT_FALSE(file->isError());
    }
    std::vector<std::unique_ptr<clFileSaveSystemASync>> readers;
    for (int i = 0; i < 30; ++i) {
        // The readers start only after every write has been collected, so each name already has
        // its content.
        readers.push_back(std::make_unique<clFileSaveSystemASync>("m" + std::to_string(i), "rb"));
    }
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(SyncUntilDone(*readers[static_cast<std::size_t>(i)]));
        EXPECT_EQ("m" + std::to_string(i), Body(*readers[static_cast<std::size_t>(i)]));
    }
}

TEST_F(SaveFrontWithWorker, OpeningANameForWritingWhileTheWorkerIsAboutToRenameItLeavesTheWorkersCopyWhole) {
    ASSERT_TRUE(Save("race.bin", "old"));
    // Stops the worker when its temporary file for the first tree is complete but the old copy is
    // still in place.
    HoldWorkerBeforeReplacing hold("save0/race.bin");
    clFileSaveSystemASync first;
    ASSERT_TRUE(QueueHeldWrite(first, hold, "race.bin", "first version"));

    // Opens the same name while that temporary file waits for its rename. Opening must neither
    // remove nor overwrite it, or the worker's rename would fail or put a damaged copy in place.
    clFileSaveSystem second("race.bin", "wb");
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(0, second.getBackupNo());
    hold.release();
    ASSERT_TRUE(SyncUntilDone(first));
    EXPECT_FALSE(first.isError());
    // The second front has written nothing to the trees yet, so both copies must show the worker's
    // version and not "old".
    EXPECT_EQ("first version", CopyBody(0, "race.bin"));
    EXPECT_EQ("first version", CopyBody(1, "race.bin"));

    second.print("second version");
    // This file is not an asynchronous front, so the write is complete when close() returns and
    // replaces both copies.
    second.close();
    EXPECT_FALSE(second.isError());
    EXPECT_EQ("second version", CopyBody(0, "race.bin"));
    EXPECT_EQ("second version", CopyBody(1, "race.bin"));
    EXPECT_FALSE(AnyTemporaryFile("race.bin"));
}

TEST_F(SaveFrontWithWorker, ASynchronousWriteBesideAWorkerWriteOfTheSameNameEndsWithTheLaterVersionInBothCopies) {
    HoldWorkerBeforeReplacing hold("save0/race.bin");
    clFileSaveSystemASync first;
    ASSERT_TRUE(QueueHeldWrite(first, hold, "race.bin", "first version"));

    clFileSaveSystem second("race.bin", "wb");
    ASSERT_TRUE(second.isOpen());
    second.print("second version");
    // The synchronous write starts while the worker's write of the same name is unfinished.
    std::thread writer([&] { second.close(); });
    // The release has to come before join(): if close() waits for the worker's write of the same
    // name, joining first would never end. The new thread is not the one recorded as the test's,
    // but its write still passes the hook because held is already set.
    hold.release();
    writer.join();
    ASSERT_TRUE(SyncUntilDone(first));
    EXPECT_FALSE(first.isError());
    EXPECT_FALSE(second.isError());
    // Two matching copies show that the writes did not interleave, which could leave a different
    // version in each tree.
    EXPECT_EQ("second version", CopyBody(0, "race.bin"));
    EXPECT_EQ("second version", CopyBody(1, "race.bin"));
    EXPECT_FALSE(AnyTemporaryFile("race.bin"));
}
