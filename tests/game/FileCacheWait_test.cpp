// A sequence waiting for its scene's files while the frame loop goes on.
#include "seq/util/FileCacheWait.h"

#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "system/clFiberManager.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// At 200000 bytes each, the files come to 4.8 million bytes, enough work for the wait to span
// several frames, as the test expects.
constexpr int FILE_COUNT = 24;

// The path is relative, so the file written under the temporary directory is found only while that
// is the working directory.
std::string FileName(int i) {
    return "data/wait/" + std::to_string(i) + ".dds";
}

// Registers its files, queues and starts them, waits and notes what it saw when the wait ended.
class clLoadingSequence : public clFiber {
public:
    void Run(void*) {
        clFileCacheManager& cache = *clFileCacheManager::getInstance();
        for (int i = 0; i < FILE_COUNT; ++i) {
            cache.entry(FileName(i).c_str(), 7);
        }
        cache.loadWait(7);
        cache.startLoad(clFileCacheManager::SPLIT_128K);
        framesWaited = WaitFileCacheLoad(*this);
        // Failed files count as finished too: 23 loaded and 1 failed also make 24. The figure
        // shows that nothing was still pending when the wait ended.
        loadedWhenDone = cache.getLoadCount() + cache.getFailedCount();
        // Set last, because the test's loop stops on it and then reads the other two fields.
        done = true;
    }
    // The -1 tells a wait that never returned from one that gave up 0 frames.
    int framesWaited = -1;
    int loadedWhenDone = -1;
    bool done = false;
};

class clNoCacheSequence : public clFiber {
public:
    void Run(void*) {
        framesWaited = WaitFileCacheLoad(*this);
        done = true;
    }
    int framesWaited = -1;
    bool done = false;
};

TEST(FileCacheWait, TheFrameLoopRunsWhileASequenceWaitsForItsFiles) {
    TempDir dir;
    for (int i = 0; i < FILE_COUNT; ++i) {
        boost::filesystem::create_directories(dir.file("data/wait"));
        std::ofstream(dir.file(FileName(i)), std::ios::binary) << std::string(200000, static_cast<char>(i));
    }
    ScopedWorkingDirectory const cwd(dir.path());
    // The pointers are not kept; both managers are reached through their instances and removed by
    // destroyInstance below, in reverse order of creation.
    new clFileSizeManager();
    new clFileCacheManager();
    {
        // The inner scope ends the fibers before the file cache they use is destroyed.
        clFiberManager fibers;
        clLoadingSequence* const sequence = fibers.Launch<clLoadingSequence>();
        ASSERT_NE(sequence, nullptr);
        int frames = 0;
        // A wait that never ends becomes a failed assertion after 20 seconds instead of a hung
        // test.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!sequence->done && std::chrono::steady_clock::now() < deadline) {
            fibers.Run();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(sequence->done);
        EXPECT_EQ(sequence->loadedWhenDone, FILE_COUNT);
        EXPECT_GT(sequence->framesWaited, 1);
        EXPECT_GE(frames, sequence->framesWaited) << "every frame given up was a frame of the loop";
        fibers.KillAll();
        fibers.Run();
        fibers.Run();
    }
    clFileCacheManager::destroyInstance();
    clFileSizeManager::destroyInstance();
}

TEST(FileCacheWait, WithoutAFileCacheThereIsNothingToWaitFor) {
    clFiberManager fibers;
    clNoCacheSequence* const sequence = fibers.Launch<clNoCacheSequence>();
    // A single frame must be enough: had the wait given up even one, done would still be false
    // here.
    fibers.Run();
    EXPECT_TRUE(sequence->done);
    EXPECT_EQ(sequence->framesWaited, 0);
    fibers.Run();
    fibers.Run();
}

}  // namespace
