// A cabinet switched off in the middle of saving a play: a child process saves plays one after the
// other and is killed with SIGKILL at varying points; after each kill the store loads without
// error and every record, photo and trail file holds a valid copy of a complete version.
#include "GhostSaveFixture.h"

#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace nsGhostSaveTest {
namespace {

constexpr int SAVES = 200;

// The child: saves plays in turn (a returning PIN player, a new PIN player, a non-PIN player),
// writing one byte to `progress` after each. Never returns.
[[noreturn]] void SavePlays(int progress, int first) {
    clGame game;
    clTestMode testMode;
    testMode.m_cabinet_serial = 77;
    clGhostManager store;
    store.load();
    clGhostSave::sm_send_for_test = [](stGhostPinPlayerData const&, int, int) {};
    std::vector<std::uint8_t> photo(FOTAVI_BUFFER_SIZE);
    for (int play = first;; ++play) {
        game.ClearAll(enGameMode_Single, 1 + play % 4);
        game.m_own_pcb = 0;
        game.m_photo_consent = true;
        game.m_photo_taken = true;
        game.m_play_result.fGoalTime = 60.0f + static_cast<float>(play);
        game.m_play_result.nPlayerSkill = 1 + play % 8;
        std::uint8_t const pin[12] = {1, 2, 3, 4, 255, 255, 255, 255, 255, 255, 255, 255};
        clGame::SetStGamePlayerPinCode(&game.m_entry[0], reinterpret_cast<char const*>(pin));
        game.m_use_pin = play % 3 != 2;
        game.m_pin_registered = play % 3 == 1 || !store.has(reinterpret_cast<char const*>(pin));
        std::string const trail(3000 + play % 700, static_cast<char>(play));
        std::ofstream("save0/tmp/trail.bin", std::ios::binary | std::ios::trunc) << trail;
        std::snprintf(game.m_trail_path.data(), game.m_trail_path.size(), "save0/tmp/trail.bin");
        std::fill(photo.begin(), photo.end(), static_cast<std::uint8_t>(play));
        stGhostPinPlayerData work;
        clGhostSave::stScreen screen;
        screen.photo = photo;
        clGhostSave(game, work, screen).Save();
        char const done = 1;
        if (::write(progress, &done, 1) != 1) ::_exit(2);
    }
}

// Every stored file of one kind checks: some copy is valid and its body is a whole version.
void ExpectReadable(std::string const& dir, std::function<bool(std::string const&)> const& whole) {
    std::error_code error;
    for (int tree = 0; tree < 2; ++tree) {
        for (auto const& entry : std::filesystem::directory_iterator(clFileSaveSystem::TreePath(tree) + dir, error)) {
            std::string const name = entry.path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) continue;  // a write cut short
            std::string const path = dir + "/" + name;
            std::string body;
            bool const valid = clFileSaveSystem::ReadCopy(0, path, body) || clFileSaveSystem::ReadCopy(1, path, body);
            EXPECT_TRUE(valid) << path << " has no valid copy";
            if (valid) {
                EXPECT_TRUE(whole(body)) << path << " holds no whole version";
            }
        }
    }
}

TEST_F(GhostSaveTest, KilledWhileSavingLeavesEveryFileReadableAndTheStoreLoading) {
    std::mt19937 random(20261213);
    int saved = 0;
    int kills = 0;
    while (saved < SAVES) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SavePlays(pipeEnds[1], saved);
        }
        ::close(pipeEnds[1]);
        // Kill it once it has finished a few saves: it is then somewhere in the next one.
        int const wanted = std::uniform_int_distribution<int>(1, 9)(random);
        int done = 0;
        char byte = 0;
        while (done < wanted && ::read(pipeEnds[0], &byte, 1) == 1) ++done;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        ASSERT_EQ(done, wanted) << "the saving child ended by itself";
        saved += done;
        ++kills;

        // The next start: the store loads from what the kill left.
        store.reset();
        clGhostManager::sm_instance = nullptr;
        store = std::make_unique<clGhostManager>();
        store->load();
        ASSERT_GT(store->playerCount(), 0);
        ExpectReadable("ghost/player/pinplayer", [](std::string const& b) { return b.size() == nsPin::SIZE; });
        ExpectReadable("ghost/player/nonpinplayer", [](std::string const& b) { return b.size() == nsNonPin::SIZE; });
        ExpectReadable("ghost/player/last", [](std::string const& b) { return b.size() == nsLast::SIZE; });
        ExpectReadable("ghost/camera", [](std::string const& b) {
            return b.size() == static_cast<std::size_t>(FOTAVI_BUFFER_SIZE) &&
                   b.find_first_not_of(b.front()) == std::string::npos;
        });
        ExpectReadable("ghost/trail", [](std::string const& b) {
            std::string const plain = Gunzip(b);
            return plain.size() >= 3000 && plain.find_first_not_of(plain.front()) == std::string::npos;
        });
        if (HasFailure()) break;
    }
    EXPECT_GE(saved, SAVES);
    EXPECT_GT(kills, 1);
}

}  // namespace
}  // namespace nsGhostSaveTest
