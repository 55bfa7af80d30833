/*
 * Runs compression and decompression jobs on the background worker and checks its states from
 * accepted job to reset. GZip or Ungzip hands over a pair of streams and returns at once, IsEnd is
 * polled until the job is over, IsError tells how it went, and Reset makes the worker free for the
 * next job. The worker uses the caller's streams while it runs, so a test waits for the end before
 * it reads the output or lets the streams go.
 */
#include "common/clGzipASync.h"

#include "common/clGzip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

class GzipWorker : public ::testing::Test {
protected:
    // The pointer is not kept: the constructor registers the object as the singleton that worker()
    // fetches and destroyInstance deletes.
    void SetUp() override { new clGzipASync(); }
    void TearDown() override { clGzipASync::destroyInstance(); }
    static clGzipASync& worker() { return *clGzipASync::getInstance(); }

    // Polls for at most ten seconds, so a worker that hangs gives a failed check and not a test
    // run that never ends. The steady clock keeps the deadline right when the system time is
    // changed.
    static bool WaitEnd() {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!worker().IsEnd()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

std::string Data(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The term i / 255 shifts the pattern by one after every 255 bytes, so bytes lost or
        // swapped between blocks show up in the comparison.
        data[i] = static_cast<char>(i * 13 + i / 255);
    }
    return data;
}

}  // namespace

TEST_F(GzipWorker, CompressesAndDecompressesInTheBackground) {
    std::string const data = Data(200000);
    std::istringstream raw(data);
    std::ostringstream packed;
    EXPECT_TRUE(worker().IsFree());
    ASSERT_TRUE(worker().GZip(raw, packed));
    EXPECT_FALSE(worker().IsFree());
    ASSERT_TRUE(WaitEnd());
    EXPECT_FALSE(worker().IsError());
    worker().Reset();

    std::istringstream packedIn(packed.str());
    std::ostringstream unpacked;
    ASSERT_TRUE(worker().Ungzip(packedIn, unpacked));
    ASSERT_TRUE(WaitEnd());
    EXPECT_FALSE(worker().IsError());
    // Compared inside EXPECT_TRUE so that a failure does not print both 200000-byte strings.
    EXPECT_TRUE(data == unpacked.str()) << "the round trip changed the data";
    worker().Reset();
    EXPECT_TRUE(worker().IsFree());
}

TEST_F(GzipWorker, SecondJobIsRefusedUntilReset) {
    std::istringstream in1("one"), in2("two");
    std::ostringstream out1, out2;
    ASSERT_TRUE(worker().GZip(in1, out1));
    EXPECT_FALSE(worker().GZip(in2, out2));
    EXPECT_FALSE(worker().Ungzip(in2, out2));
    ASSERT_TRUE(WaitEnd());
    // A finished job still occupies the worker, which gives the caller time to read the result and
    // the error state before Reset.
    EXPECT_FALSE(worker().GZip(in2, out2)) << "finished but not reset";
    worker().Reset();
    // The refused calls must not have read in2 or written to out2, or the text unpacked below
    // would not be exactly "two".
    EXPECT_TRUE(worker().GZip(in2, out2));
    ASSERT_TRUE(WaitEnd());
    std::istringstream check(out2.str());
    std::ostringstream plain;
    ASSERT_TRUE(Ungzip(check, plain));
    EXPECT_EQ("two", plain.str());
}

TEST_F(GzipWorker, DamagedInputEndsTheJobAsAnObservableFailure) {
    std::istringstream garbage("this is not gzip data at all");
    std::ostringstream out;
    ASSERT_TRUE(worker().Ungzip(garbage, out));
    // The job is accepted and also ends normally; the damage shows only in IsError, so waiting for
    // the end alone does not tell success.
    ASSERT_TRUE(WaitEnd());
    EXPECT_TRUE(worker().IsError());
    EXPECT_EQ("", out.str());
    worker().Reset();
    EXPECT_FALSE(worker().IsError());
    EXPECT_TRUE(worker().IsFree());
}

TEST_F(GzipWorker, ResetWhileAJobIsQueuedDoesNotLoseIt) {
    std::istringstream in(Data(100000));
    std::ostringstream out;
    ASSERT_TRUE(worker().GZip(in, out));
    worker().Reset();  // before or while the worker runs the job, or after it finished
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Either state is accepted because it depends on when Reset came: after the job was done it
    // leaves a free worker, earlier the job still runs to its end. In both cases the output must
    // be there.
    while (!worker().IsEnd() && !worker().IsFree() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(worker().IsEnd() || worker().IsFree());
    EXPECT_FALSE(out.str().empty()) << "the job was dropped";
}

TEST_F(GzipWorker, ManyJobsInARow) {
    for (int i = 0; i < 50; ++i) {
        // The first round has size 0, so an empty input is covered too; the last has 49000 bytes.
        std::string const data = Data(static_cast<std::size_t>(1000 * i));
        std::istringstream in(data);
        std::ostringstream packed;
        ASSERT_TRUE(worker().GZip(in, packed));
        ASSERT_TRUE(WaitEnd());
        worker().Reset();
        std::istringstream back(packed.str());
        std::ostringstream plain;
        ASSERT_TRUE(Ungzip(back, plain));
        EXPECT_TRUE(data == plain.str()) << "job " << i << " changed the data";
    }
}

TEST_F(GzipWorker, IdleWorkerStopsWithinOneSleepPeriod) {
    // Gives the worker time to run out of work, so that the stop is timed from its idle state.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto const start = std::chrono::steady_clock::now();
    clGzipASync::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    // Puts an instance back so that TearDown finds one, as after the other tests.
    new clGzipASync();
}
