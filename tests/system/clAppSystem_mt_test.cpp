/*
 * Checks that only the thread that called create counts as the main thread; the worker is joined
 * before its answer is read.
 */
#include "system/clAppSystem.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AppSystemThreads, OnlyTheCreatingThreadIsTheMainThread) {
    clAppSystem::create();
    clAppSystem const* const app = clAppSystem::getInstance();
    bool fromWorker = true;
    std::thread worker([&] { fromWorker = app->isMainThread(); });
    worker.join();
    EXPECT_FALSE(fromWorker);
    EXPECT_TRUE(app->isMainThread());
    clAppSystem::destroy();
}
