// A cabinet killed in the middle of saving players: a child process saves players in a loop as the
// after-race save does (photo and trail first, record last, then the store call) and reports each
// finished player; the test kills it with SIGKILL at a random instant and checks what a new store
// loads and cleans.
#include "GhostStoreFixture.h"

#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace nsGhostStoreTest {
namespace {

using GhostStoreCrash = GhostStoreTest;

// Saves non-PIN players of course index serial % 4 from serial on, writing each finished serial to
// the pipe; never returns.
[[noreturn]] void SaveForever(int serial, int pipe) {
    clGhostManager::sm_instance = nullptr;
    clGhostManager store;
    store.load();
    for (;; ++serial) {
        stGhostNonPinPlayerData const record = NonPinPlayer(serial, SecondsAgo(60));
        int const index = serial % 4;
        WriteNonPinFiles(record, index);
        store.addNonPinPlayerData(index, record);
        if (::write(pipe, &serial, sizeof serial) != static_cast<ssize_t>(sizeof serial)) ::_exit(1);
    }
}

bool SameInBothTrees(std::string const& path) {
    std::string body0;
    std::string body1;
    return clFileSaveSystem::ReadCopy(0, path, body0) && clFileSaveSystem::ReadCopy(1, path, body1) && body0 == body1;
}

TEST_F(GhostStoreCrash, AKilledSaveLeavesEveryFinishedPlayerWholeAndNoOrphan) {
    std::mt19937 random(20261212);
    std::set<int> finished;
    int next = 0;
    for (int round = 0; round < 40; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        int const first = next;
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(first, fds[1]);
        }
        ::close(fds[1]);
        // Wait for a random number of finished players, then kill a random few microseconds later.
        int const wanted = std::uniform_int_distribution<int>(0, 2)(random);
        for (int got = 0; got < wanted; ++got) {
            int serial = 0;
            ASSERT_EQ(::read(fds[0], &serial, sizeof serial), static_cast<ssize_t>(sizeof serial));
            finished.insert(serial);
            next = serial + 1;
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int serial = 0;
        while (::read(fds[0], &serial, sizeof serial) == static_cast<ssize_t>(sizeof serial)) {
            finished.insert(serial);
            next = serial + 1;
        }
        ::close(fds[0]);
        next += 1;  // the player in flight keeps its serial; the next child starts after it

        Restart();
        store->removeUnuseData();
        for (int done : finished) {
            int const index = done % 4;
            stGhostNonPinPlayerData const record = NonPinPlayer(done, SecondsAgo(60));
            ASSERT_TRUE(store->has(record.GetId(), Course(index))) << "round " << round << " player " << done;
            for (std::string const& file : NonPinFiles(record, index)) {
                EXPECT_TRUE(SameInBothTrees(file)) << "round " << round << " " << file;
            }
        }
        int const inFlight = next - 1;
        stGhostNonPinPlayerData const flying = NonPinPlayer(inFlight, SecondsAgo(60));
        if (finished.count(inFlight) == 0 && store->has(flying.GetId(), Course(inFlight % 4))) {
            for (std::string const& file : NonPinFiles(flying, inFlight % 4)) {
                EXPECT_TRUE(Exists(file)) << "a loaded player in flight is complete: " << file;
            }
        }
        // No file of a player the store does not hold.
        std::vector<std::string> files = clFileSaveSystem::getFileLists(nsGhostData::TRAIL_DIRECTORY, "bin$");
        std::vector<std::string> const photos = clFileSaveSystem::getFileLists(nsGhostData::PHOTO_DIRECTORY, "bin$");
        files.insert(files.end(), photos.begin(), photos.end());
        for (std::string const& file : files) {
            bool owned = false;
            for (int index = 0; index < 4 && !owned; ++index) {
                for (stGhostNonPinPlayerData const* record : store->getNonPinPlayerDataNoSortList(Course(index))) {
                    for (std::string const& name : NonPinFiles(*record, index)) owned = owned || file.find(name) != std::string::npos;
                }
            }
            EXPECT_TRUE(owned) << "orphan left: " << file;
        }
    }
    EXPECT_GT(finished.size(), 10u);
}

}  // namespace
}  // namespace nsGhostStoreTest
