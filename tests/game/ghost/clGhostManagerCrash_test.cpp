// A cabinet killed in the middle of saving players. A child process saves players as the after-race
// save does (photo and trails first, record last, then the store call), either killed by the test
// at a random instant or killing itself at one chosen step of one file's replacement; after each
// kill a new store on the same trees (a restart, with the boot's clean-up) must hold every player
// in its old or its new version, whole, and no file of a player it does not hold. Each file is
// replaced on its own, so a kill within a player's save may leave its photo or trails in the new
// version beside the old record; every copy is still one whole version.
#include "GhostStoreFixture.h"

#include "support/KillAtRandom.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace nsGhostStoreTest {
namespace {

using GhostStoreCrash = GhostStoreTest;

// Slots 0 and 1 are PIN players, slots 2-5 one non-PIN player of each course. A version is a
// generation number from 1 on; 0 stands for a player never saved.
constexpr int kPinSlots = 2;
constexpr int kSlots = kPinSlots + clGhostManager::COURSES;

bool IsPinSlot(int slot) {
    return slot < kPinSlots;
}

int CourseIndexOf(int slot) {
    return slot - kPinSlots;
}

stGhostPinPlayerData PinVersion(int slot, int generation) {
    stGhostPinPlayerData record = PinPlayer(slot, SecondsAgo(60));
    record.m_history.m_count = static_cast<uint16_t>(generation);
    return record;
}

stGhostNonPinPlayerData NonPinVersion(int slot, int generation) {
    stGhostNonPinPlayerData record = NonPinPlayer(slot, SecondsAgo(60));
    record.m_history.m_count = static_cast<uint16_t>(generation);
    return record;
}

// The slot's files, the record last; the same names for every version.
std::vector<std::string> FilesOf(int slot) {
    return IsPinSlot(slot) ? PinFiles(PinVersion(slot, 1)) : NonPinFiles(NonPinVersion(slot, 1), CourseIndexOf(slot));
}

std::vector<uint8_t> RecordImage(int slot, int generation) {
    return IsPinSlot(slot) ? PinVersion(slot, generation).GetImage() : NonPinVersion(slot, generation).GetImage();
}

// A photo or trail body that names its file and version, so that a copy of another file or version shows.
std::vector<uint8_t> FileBody(std::string const& file, int generation) {
    std::string const text = file + "@" + std::to_string(generation) + ";";
    std::vector<uint8_t> body;
    while (body.size() < 96) body.insert(body.end(), text.begin(), text.end());
    return body;
}

std::string ExpectedBody(int slot, std::string const& file, int generation) {
    std::vector<uint8_t> const body = file == FilesOf(slot).back() ? RecordImage(slot, generation) : FileBody(file, generation);
    return std::string(body.begin(), body.end());
}

// One player's save as the after-race save does it; false when a file could not be written.
bool SaveVersion(clGhostManager& store, int slot, int generation) {
    std::vector<std::string> const files = FilesOf(slot);
    for (size_t i = 0; i + 1 < files.size(); ++i) {
        if (!nsGhostRecordFile::Write(files[i], FileBody(files[i], generation))) return false;
    }
    if (IsPinSlot(slot)) {
        stGhostPinPlayerData const record = PinVersion(slot, generation);
        if (!record.Save("")) return false;
        store.Save(record);
    } else {
        stGhostNonPinPlayerData const record = NonPinVersion(slot, generation);
        if (!record.Save(clGame::GetCourseName(Course(CourseIndexOf(slot))))) return false;
        store.Save(record, CourseIndexOf(slot));
    }
    return true;
}

// The version of each copy of each file, keyed by tree and file; 0 for no copy.
using tVersions = std::map<std::pair<int, std::string>, int>;

void SetFinished(tVersions& known, int slot, int version) {
    for (std::string const& file : FilesOf(slot)) {
        for (int tree = 0; tree < 2; ++tree) known[{tree, file}] = version;
    }
}

// The version of the slot's player the store holds, 0 for none, -1 for a record of no version.
int LoadedVersion(clGhostManager const& store, int slot) {
    std::vector<uint8_t> image;
    int count = 0;
    if (IsPinSlot(slot)) {
        stGhostPinPlayerData record;
        if (!store.searchById(PinVersion(slot, 1).GetId(), record)) return 0;
        image = record.GetImage();
        count = record.m_history.m_count.get();
    } else {
        stGhostNonPinPlayerData record;
        if (!store.searchById(NonPinVersion(slot, 1).GetId(), Course(CourseIndexOf(slot)), record)) return 0;
        image = record.GetImage();
        count = record.m_history.m_count.get();
    }
    return count > 0 && image == RecordImage(slot, count) ? count : -1;
}

// The version one copy holds among those it may hold, 0 when there is no copy, -1 when it is none
// of them (a torn, mixed or foreign body).
int CopyVersion(int tree, int slot, std::string const& file, std::set<int> const& allowed) {
    if (!std::filesystem::exists(clFileSaveSystem::TreePath(tree) + file)) return 0;
    std::string body;
    if (!clFileSaveSystem::ReadCopy(tree, file, body)) return -1;
    for (int const version : allowed) {
        if (version > 0 && body == ExpectedBody(slot, file, version)) return version;
    }
    return -1;
}

// Every file under the ghost directories of both trees, and every temporary file anywhere in them.
void ListTrees(std::vector<std::string>& ghostFiles, std::vector<std::string>& temporaries) {
    namespace fs = std::filesystem;
    for (int tree = 0; tree < 2; ++tree) {
        std::string const root = clFileSaveSystem::TreePath(tree);
        for (fs::directory_entry const& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::string const relative = entry.path().string().substr(root.size());
            if (relative.size() >= 4 && relative.compare(relative.size() - 4, 4, ".tmp") == 0) {
                temporaries.push_back(entry.path().string());
            } else if (relative.compare(0, 6, "ghost/") == 0) {
                ghostFiles.push_back(relative);
            }
        }
    }
}

// What a restarted store must show after a kill: every copy of every file in the version it had
// or the one in flight, whole; the store holding each player in the version of its first record
// copy (never a default, never a player lost); a stored player with all its files, a player not
// stored with none; and nothing else on the trees. known is updated to the versions found.
void ExpectRestartHolds(clGhostManager const& store, tVersions& known, int flyingSlot, int flyingVersion,
                        std::string const& where) {
    std::set<std::string> owned;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::vector<std::string> const files = FilesOf(slot);
        for (std::string const& file : files) {
            for (int tree = 0; tree < 2; ++tree) {
                int& version = known[{tree, file}];
                std::set<int> allowed{version};
                if (slot == flyingSlot) allowed.insert(flyingVersion);
                int const found = CopyVersion(tree, slot, file, allowed);
                ASSERT_EQ(allowed.count(found), 1u) << where << ": " << clFileSaveSystem::TreePath(tree) << file
                                                    << " holds " << found << ", neither its old nor its new version";
                version = found;
            }
        }
        std::string const& record = files.back();
        int const first = known[{0, record}] != 0 ? known[{0, record}] : known[{1, record}];
        int const loaded = LoadedVersion(store, slot);
        ASSERT_EQ(loaded, first) << where << ": slot " << slot << " loaded another version than its record file's";
        for (std::string const& file : files) {
            for (int tree = 0; tree < 2; ++tree) {
                bool const hasCopy = known[{tree, file}] != 0;
                EXPECT_EQ(hasCopy, loaded != 0)
                    << where << ": slot " << slot << (loaded != 0 ? " stored without " : " not stored but has ")
                    << clFileSaveSystem::TreePath(tree) << file;
            }
            if (loaded != 0) owned.insert(file);
        }
    }
    std::vector<std::string> ghostFiles;
    std::vector<std::string> temporaries;
    ListTrees(ghostFiles, temporaries);
    for (std::string const& file : ghostFiles) {
        EXPECT_EQ(owned.count(file), 1u) << where << ": orphan left: " << file;
    }
    EXPECT_TRUE(temporaries.empty()) << where << ": temporary left: " << temporaries.front();
}

// Save number n saves slot n % kSlots in its generation n / kSlots + 1.
int SlotOf(int save) {
    return save % kSlots;
}

int VersionOf(int save) {
    return save / kSlots + 1;
}

// Opens a store on the trees, reports -1, then saves from number first on, reporting each
// finished number; never returns.
[[noreturn]] void SaveForever(int first, tReport const& report) {
    clGhostManager::sm_instance = nullptr;
    clGhostManager store;
    store.load();
    report(-1);
    for (int save = first;; ++save) {
        if (!SaveVersion(store, SlotOf(save), VersionOf(save))) ::_exit(2);
        report(save);
    }
}

bool LongRunAsked() {
    return std::getenv("GAME_LONG_TESTS") != nullptr;
}

TEST_F(GhostStoreCrash, AKilledSaveLeavesEveryPlayerInItsOldOrNewVersionAndNoOrphan) {
    int const rounds = LongRunAsked() ? 400 : 40;
    std::mt19937 random(20261212);
    tVersions known;
    int next = 0;
    int finished = 0;
    for (int round = 0; round < rounds; ++round) {
        // After the store is loaded, a random number of finished saves, then a kill a random few
        // microseconds later: the child spends nearly all of its time inside a save.
        int const first = next;
        stKilledRun const run = RunAndKillAtRandom(random, [first](tReport const& report) { SaveForever(first, report); });
        ASSERT_TRUE(run.killed) << "round " << round << ": the saver ended by itself, status " << run.status;
        ASSERT_FALSE(run.reports.empty()) << "round " << round << ": the saver never started";
        for (int const save : run.reports) {
            if (save < 0) continue;
            SetFinished(known, SlotOf(save), VersionOf(save));
            next = save + 1;
            ++finished;
        }
        int const flying = next++;  // the save in flight keeps its number; the next child starts after it

        Restart();
        store->removeUnuseData();
        ExpectRestartHolds(*store, known, SlotOf(flying), VersionOf(flying), "round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(finished, rounds / 2);
    std::cout << "[ NOTE     ] " << rounds << " kills, " << finished << " finished saves\n";
}

// ---- One kill at each step of one save ----

int s_killAtStep = -1;
int s_stepsPassed = 0;

void KillAtStep(clFileSaveSystem::emSaveStep /*step*/, std::string const& /*copy*/) {
    if (s_stepsPassed++ == s_killAtStep) ::raise(SIGKILL);
}

void ResetTrees() {
    std::filesystem::remove_all(clFileSaveSystem::TreePath(0));
    std::filesystem::remove_all(clFileSaveSystem::TreePath(1));
    CreateSaveDirectories();
}

struct stStepCase {
    char const* name;
    int slot;
    int oldVersion;  // 0: the player is new
    int files;       // files of the player's save
    bool longOnly;   // a kill at each step takes some seconds a case: the suite runs one case
};

stStepCase const kStepCases[] = {
    {"a non-PIN player's next play", 5, 1, 3, false},
    {"a new non-PIN player", 2, 0, 3, true},
    {"a new PIN player", 0, 0, 6, true},
    {"a PIN player's next play", 1, 3, 6, true},
};

// Each copy is replaced in six steps, the mirror's before the primary's.
constexpr int kStepsPerFile = 2 * 6;

// The trees as the save about to be killed finds them, kept beside them and put back before each kill.
void SnapshotTrees() {
    namespace fs = std::filesystem;
    for (int tree = 0; tree < 2; ++tree) {
        std::string const root = clFileSaveSystem::TreePath(tree);
        fs::remove_all("before-" + root);
        fs::copy(root, "before-" + root, fs::copy_options::recursive);
    }
}

void RestoreTrees() {
    namespace fs = std::filesystem;
    for (int tree = 0; tree < 2; ++tree) {
        std::string const root = clFileSaveSystem::TreePath(tree);
        fs::remove_all(root);
        fs::copy("before-" + root, root, fs::copy_options::recursive);
    }
}

TEST_F(GhostStoreCrash, AKillAtEachStepOfASaveLeavesTheOldOrTheNewVersion) {
    int kills = 0;
    for (stStepCase const& test : kStepCases) {
        if (test.longOnly && !LongRunAsked()) continue;
        int const newVersion = test.oldVersion + 1;
        ResetTrees();
        Restart();
        if (test.oldVersion > 0) {
            ASSERT_TRUE(SaveVersion(*store, test.slot, test.oldVersion));
        }
        SnapshotTrees();
        int const killsBefore = kills;
        for (int step = 0;; ++step) {
            std::string const where = std::string(test.name) + ", kill at step " + std::to_string(step);
            RestoreTrees();
            pid_t const child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                clGhostManager::sm_instance = nullptr;
                clGhostManager saver;
                saver.load();
                s_killAtStep = step;
                clFileSaveSystem::SetSaveStepHook(&KillAtStep);
                ::_exit(SaveVersion(saver, test.slot, newVersion) ? 0 : 2);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            tVersions known;
            SetFinished(known, test.slot, test.oldVersion);
            Restart();
            store->removeUnuseData();
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << where;
                // The save ran through: only its new version may be left.
                SetFinished(known, test.slot, newVersion);
                ExpectRestartHolds(*store, known, -1, 0, std::string(test.name) + ", not killed");
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where << ": status " << status;
            ++kills;
            ExpectRestartHolds(*store, known, test.slot, newVersion, where);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(kills - killsBefore, test.files * kStepsPerFile) << test.name;
    }
    std::cout << "[ NOTE     ] " << kills << " kills, one at each step\n";
}

}  // namespace
}  // namespace nsGhostStoreTest
