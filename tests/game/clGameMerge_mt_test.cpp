// Player packages handed in from several LAN I/O threads while the main thread writes them.
#include "game/clGame.h"

#include "MergePackage.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace nsMergeTest;

// Four worker threads hand in packages while the test thread alone runs Update, so SetMerge and
// Update meet on the same slots.
TEST(MergeThreads, FiveHundredPackagesFromFourThreadsAreEachRegisteredOnce) {
    TempDir saves;
    ScopedWorkingDirectory work(saves.path());
    CreateSaveDirectories();
    clTestMode settings;
    settings.m_param[TM_PCB_ID] = 1;
    clGhostManager store;
    auto game = std::make_unique<clGame>();
    game->m_regist_fast = true;

    constexpr int THREADS = 4;
    constexpr int PACKAGES = 500;
    // The list is complete before the first thread starts and does not change afterwards, so the
    // workers read it without a lock.
    std::vector<stPackage> packages;
    for (int serial = 1; serial <= PACKAGES; ++serial) {
        packages.push_back(MakePackage(-1, {static_cast<int>(stGhostPinPlayerData::IMAGE_SIZE), 0, 0, 0, 0, 0}, serial));
    }
    std::atomic<int> handed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Thread t takes every fourth package from index t on: thread 1 hands in 1, 5, 9 up to
            // 497. No index belongs to two threads, so a player found twice cannot come from the
            // test itself.
            for (int i = t; i < PACKAGES; i += THREADS) {
                std::vector<uint8_t> const& bytes = packages[static_cast<size_t>(i)].bytes;
                while (!game->SetMerge(true, reinterpret_cast<char const*>(bytes.data()), static_cast<int>(bytes.size()))) {
                    std::this_thread::yield();  // all slots busy: the main thread frees them
                }
                ++handed;
            }
        });
    }
    // Every package takes at least eight frames; the bound only stops a broken writer.
    for (long frame = 0; frame < 50000000L; ++frame) {
        game->Update();
        // Handing in the last package is not the end: it still has to leave its slot and then the
        // registration queue.
        if (handed == PACKAGES && game->m_merge_busy == 0 && game->m_regist_count == 0) break;
    }
    for (std::thread& thread : threads) thread.join();
    game->Update();
    EXPECT_EQ(handed.load(), PACKAGES);
    EXPECT_EQ(game->m_merge_busy, 0);
    EXPECT_EQ(store.getPinPlayerSize(), PACKAGES);
    // The size alone would also be right if one player were lost and another added twice; looking
    // up each serial rules that out.
    for (int serial = 1; serial <= PACKAGES; ++serial) {
        stGhostPinPlayerData found;
        EXPECT_TRUE(store.searchById(clGhostId(clGhostId::TYPE_PPL, serial, 1), found)) << serial;
    }
    // The game goes while the store and settings still exist, then the static pointers are cleared
    // so that a later test in this process does not find this test's objects.
    game.reset();
    clGame::sm_instance = nullptr;
    clTestMode::sm_instance = nullptr;
    clGhostManager::sm_instance = nullptr;
}

}  // namespace
