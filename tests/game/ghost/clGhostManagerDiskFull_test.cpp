// Saving on a full or read-only tree: the save system tells the causes apart, eviction frees space
// only when it ran out, and a read-only tree loses no player. Runs in a mount namespace of its own
// with a small tmpfs over the save trees (needs root; skipped otherwise).
#include "GhostStoreFixture.h"
#include "support/ClearsGameAfter.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nsGhostStoreTest {
namespace {

constexpr int PHOTO_BYTES = 57600;
constexpr int NOT_POSSIBLE = 77;

// A 57,600-byte photo written as the after-race save writes it; the save system's verdict.
struct stWrite {
    bool ok;
    bool noSpace;
};
stWrite WritePhoto(clGhostId const& id, enGameCourseId course) {
    clFileSaveSystem file(nsGhostData::GetPhotoFileName(id, course), std::ios_base::out | std::ios_base::binary, true);
    if (!file.isOpen()) return {false, file.isNoSpace()};
    std::vector<uint8_t> const pixels(PHOTO_BYTES, 0x42);
    file.write(pixels.data(), 1, pixels.size());
    bool const ok = file.close();
    return {ok, file.isNoSpace()};
}

// The steps of the child, each a distinct exit code so the parent can say which failed.
int RunOnSmallTree(std::string const& dir) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0 || ::chdir(dir.c_str()) != 0) {
        return NOT_POSSIBLE;
    }
    CreateSaveDirectories();
    stClearsGameAfter const clearsGame;
    clGame game;
    clGhostManager store;
    // Players until a photo no longer fits.
    int serial = 0;
    stWrite last{true, false};
    for (; serial < 100 && last.ok; ++serial) {
        stGhostNonPinPlayerData const nonPin = NonPinPlayer(serial, SecondsAgo(1000 - serial));
        last = WritePhoto(nonPin.GetId(), enGameCourseId_Chicago);
        if (last.ok && nonPin.Save("Chicago")) store.addNonPinPlayerData(0, nonPin);
        stGhostPinPlayerData const pin = PinPlayer(serial, SecondsAgo(1000 - serial));
        if (last.ok && pin.Save("")) store.addPinPlayerData(pin);
    }
    if (last.ok) return 10;        // the tree never filled
    if (!last.noSpace) return 11;  // a full tree reported as another failure
    if (store.getNonPinPlayerSize(0) < 2) return 12;
    // The after-race save's rule: evict only for space, a bounded number of times.
    clGhostId const wanted = NonPinPlayer(500, SecondsAgo(0)).GetId();
    bool saved = false;
    for (int attempt = 0; attempt < 8 && !saved; ++attempt) {
        stWrite const again = WritePhoto(wanted, enGameCourseId_Chicago);
        saved = again.ok;
        if (!saved && (!again.noSpace || (!store.removeOldOneNonPinPlayerData() && !store.removeOldOnePinPlayerData()))) {
            return 13;
        }
    }
    if (!saved) return 14;
    int const players = store.playerCount();
    // A read-only tree fails for another cause and must not evict.
    if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return NOT_POSSIBLE;
    stWrite const readOnly = WritePhoto(NonPinPlayer(501, SecondsAgo(0)).GetId(), enGameCourseId_Chicago);
    if (readOnly.ok) return 15;
    if (readOnly.noSpace) return 16;
    clGhostManager::sm_instance = nullptr;
    clGhostManager reloaded;
    reloaded.load();
    if (reloaded.playerCount() != players) return 17;
    clGhostManager::sm_instance = nullptr;
    return 0;
}

TEST(GhostDiskFull, AFullTreeFailsAsNoSpaceEvictionFreesItAndAReadOnlyTreeLosesNoPlayer) {
    TempDir saves;
    auto const previous = clLocale::SetSystemSecondsSource(&ClockSeconds);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(RunOnSmallTree(saves.path()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    clLocale::SetSystemSecondsSource(previous);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    int const code = WEXITSTATUS(status);
    if (code == NOT_POSSIBLE) {
        std::printf("NOT TESTED: no mount namespace with a tmpfs can be made here (needs root)\n");
        GTEST_SKIP();
    }
    char const* const steps[] = {"", "", "", "", "", "", "", "", "", "",
                                 "the tree never filled",
                                 "a full tree was reported as another failure",
                                 "fewer than two non-PIN players stored before the tree filled",
                                 "eviction was not possible or the failure was not for space",
                                 "no save succeeded after eviction",
                                 "a write on a read-only tree succeeded",
                                 "a read-only tree was reported as full",
                                 "a reloaded store lost players"};
    EXPECT_EQ(code, 0) << (code >= 10 && code <= 17 ? steps[code] : "unexpected exit");
}

}  // namespace
}  // namespace nsGhostStoreTest
