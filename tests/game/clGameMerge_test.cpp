// Received player packages: written into the save trees one file step per frame through the merge
// slots, queued, and registered with the store only while registration is allowed.
#include "game/clGame.h"

#include "MergePackage.h"
#include "common/clDateTime.h"
#include "common/clFileSaveSystem.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nsMergeTest;

// The name whose writes fail, read on the save worker's thread.
std::atomic<char const*> s_failing{nullptr};

// Gives the save worker an errno value to fail a write with, or 0 to let it go on. The pointer is
// loaded once, so the null test and the search see the same value even if the test thread changes
// it in between. The match is by substring: a save path also hits a longer path that contains it,
// such as one with a tree in front.
int FailNamedWrite(std::string const& copy) {
    char const* const failing = s_failing.load();
    return failing != nullptr && copy.find(failing) != std::string::npos ? EIO : 0;
}

// Makes the writes of one named file fail for as long as the object lives. There is a single
// global name, so two of these must not overlap.
class ScopedWriteFault {
public:
    // The name is copied because s_failing keeps only a raw pointer into it. It is set before the
    // hook is installed, so the first hooked write already finds it.
    explicit ScopedWriteFault(std::string const& name) : m_name(name) {
        s_failing = m_name.c_str();
        clFileSaveSystem::SetWriteFaultHook(&FailNamedWrite);
    }
    // Undone in reverse order: the hook goes first, then the pointer, and only after this body is
    // m_name destroyed.
    ~ScopedWriteFault() {
        clFileSaveSystem::SetWriteFaultHook(nullptr);
        s_failing = nullptr;
    }
    // A copy's destructor would remove the hook while the first object is still in scope, and the
    // rest of that scope would run without the fault.
    ScopedWriteFault(ScopedWriteFault const&) = delete;
    ScopedWriteFault& operator=(ScopedWriteFault const&) = delete;

private:
    std::string const m_name;
};

// Gives each test an empty save directory, a store and a game. A test hands packages in with Hand,
// which only takes a slot, and then calls Update once per frame to move them through writing,
// queueing and registration. The frame is thus the test's clock, and nothing advances between two
// calls of Update.
class MergeWriter : public ::testing::Test {
protected:
    // The game is built last, once the working directory, the save directories and the cabinet id
    // are in place.
    MergeWriter() : work(saves.path()) {
        CreateSaveDirectories();
        settings.m_param[TM_PCB_ID] = 1;
        game = std::make_unique<clGame>();
    }
    // The game is destroyed by hand while the store and settings members are still alive. The
    // static pointers are cleared because the next test builds its own objects in the same
    // process.
    ~MergeWriter() override {
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
    }
    // The PIN flag is read from the package's own kind byte at offset 5, so the flag and the
    // contents cannot disagree.
    bool Hand(stPackage const& package) {
        return game->SetMerge(package.bytes[5] == stNetGhostMerge::KIND_PIN,
                              reinterpret_cast<char const*>(package.bytes.data()), static_cast<int>(package.bytes.size()));
    }
    // Asks only whether a readable copy exists in that one tree; the contents are dropped.
    static bool InTree(int tree, std::string const& path) {
        std::string body;
        return clFileSaveSystem::ReadCopy(tree, path, body);
    }

    // Members are destroyed in reverse order, so the working directory scope ends before the
    // temporary directory it points into.
    TempDir saves;
    ScopedWorkingDirectory work;
    clTestMode settings;
    clGhostManager store;
    std::unique_ptr<clGame> game;
};

// All four cases run on one game and one store, so their order matters: the expected player counts
// add up from case to case.
TEST_F(MergeWriter, EachPackageIsWrittenFileByFileQueuedInItsFrameAndRegisteredOnlyWhenAllowed) {
    struct Case {
        char const* what;
        int course;  // -1: PIN player
        std::array<int, 6> sizes;
        bool attract;
        bool fast;
        // Seven frames plus one for each file that is not empty: a lone record is queued in frame
        // 8, record and trail in frame 9, record, photo and trail in frame 10.
        int queuedInFrame;
        // The second case adds no player even after its registration is forced below, because its
        // 72-byte record is not a full PIN record of 3704 bytes. The count therefore stays at 1
        // until the fourth case.
        int pinPlayers;     // in the store afterwards, all cases so far
        int nonPinPlayers;  // of course index 2 afterwards
    };
    std::vector<Case> const cases{
        {"a PIN record alone, between plays", -1, {3704, 0, 0, 0, 0, 0}, true, false, 8, 1, 0},
        {"record, photo and the last trail, no registration", -1, {72, 5000, 0, 0, 0, 9000}, false, false, 10, 1, 0},
        {"a non-PIN record of course index 2, between plays", 2, {72, 0, 300, 0, 0, 0}, true, false, 9, 1, 1},
        {"a PIN record with fast registration", -1, {3704, 10, 0, 0, 0, 0}, false, true, 9, 2, 1},
    };
    int serial = 100;
    for (Case const& c : cases) {
        ++serial;
        game->m_attract = c.attract;
        game->m_regist_fast = c.fast;
        stPackage const package = MakePackage(c.course, c.sizes, serial);
        ASSERT_TRUE(Hand(package)) << c.what;
        int frame = 0;
        // Both counts are needed. A package handed in shows in busyMergeSlots at once, while
        // m_merge_busy is brought up to date by Update. The limit of 20 ends the loop if a package
        // gets stuck.
        while (frame < 20 && game->m_merge_busy + game->busyMergeSlots() > 0) {
            ++frame;
            game->Update();
            bool const queued = game->busyMergeSlots() == 0;
            // Compared in every frame, so a package queued too early fails as well as one queued
            // too late.
            EXPECT_EQ(queued, frame >= c.queuedInFrame) << c.what << " frame " << frame;
        }
        EXPECT_EQ(frame, c.queuedInFrame) << c.what;
        // Where registration is allowed, the Update that queues the package also registers it, so
        // the count is already back at 0. Only the second case leaves one waiting.
        EXPECT_EQ(game->m_regist_count, c.attract || c.fast ? 0 : 1) << c.what;
        EXPECT_EQ(store.getPinPlayerSize(), c.pinPlayers) << c.what;
        EXPECT_EQ(store.getNonPinPlayerSize(2), c.nonPinPlayers) << c.what;
        for (size_t file = 0; file < 6; ++file) {
            std::string body;
            bool const present = clFileSaveSystem::ReadCopy(0, package.paths[file], body);
            EXPECT_EQ(present, c.sizes[file] > 0) << c.what << " file " << file;
            if (present) {
                // The copy in tree 0 is compared byte for byte; for tree 1 it is enough that a
                // readable copy exists.
                EXPECT_EQ(body, std::string(package.files[file].begin(), package.files[file].end()))
                    << c.what << " file " << file;
                EXPECT_TRUE(InTree(1, package.paths[file])) << c.what << " file " << file;
            }
        }
        // Registers whatever the flags held back, so the next case starts with an empty queue.
        game->UpdateMergeGhostManager(true);
        EXPECT_EQ(game->m_regist_count, c.attract || c.fast ? 0 : 1) << "counted by the next Update only";
        game->Update();
        EXPECT_EQ(game->m_regist_count, 0) << c.what;
    }
}

TEST_F(MergeWriter, DuringTheAttractLoopAReceivedPlayerIsRegisteredBetweenThePagesOnly) {
    // The attract loop clears the play's flags (between plays included) whenever it starts and at
    // every title; its pages allow background player data only between themselves.
    struct Case {
        char const* what;
        bool betweenPages;
        int queued;      // registrations still waiting afterwards
        int registered;  // players the store gained
    };
    Case const cases[] = {
        {"while a page shows", false, 1, 0},
        {"between two pages", true, 0, 1},
    };
    int serial = 200;
    for (Case const& c : cases) {
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        // Set after ClearAll, which resets the play's flags; set before it, the value might not
        // last until the frames below.
        game->m_background_merge = c.betweenPages;
        // The store keeps its players from case to case, so only the gain is compared.
        int const before = store.getPinPlayerSize();
        ASSERT_TRUE(Hand(MakePackage(-1, {3704, 0, 0, 0, 0, 0}, ++serial))) << c.what;
        for (int frame = 0; frame < 20; ++frame) game->Update();
        EXPECT_EQ(game->busyMergeSlots(), 0) << c.what << ": written whatever shows";
        EXPECT_EQ(game->m_regist_count, c.queued) << c.what;
        EXPECT_EQ(store.getPinPlayerSize() - before, c.registered) << c.what;
        // Takes the first case's waiting player off the queue before the second case reads its
        // starting count; otherwise that player would look like a gain of the second case.
        game->UpdateMergeGhostManager(true);
    }
}

TEST_F(MergeWriter, TheLastTrailIsTakenFromTheFilesOffsetPlusTheSizesBeforeIt) {
    stPackage const package = MakePackage(-1, {72, 5000, 0, 0, 0, 9000}, 5);
    ASSERT_TRUE(Hand(package));
    // Ten frames are exactly enough for a package of three files.
    for (int frame = 0; frame < 10; ++frame) game->Update();
    std::string body;
    ASSERT_TRUE(clFileSaveSystem::ReadCopy(0, package.paths[5], body));
    // The header is followed by the files without gaps: 72 bytes of record and 5000 of photo put
    // the last trail at 5072 behind the header. The three empty files between them add nothing,
    // and the trail runs to the end of the package.
    size_t const offset = stNetGhostMerge::SIZE + 5072;
    EXPECT_EQ(body, std::string(package.bytes.begin() + static_cast<long>(offset), package.bytes.end()));
}

TEST_F(MergeWriter, ASixtyFirstPackageIsRefusedWhileSixtyAreBusy) {
    // Each package has a serial of its own, so all the slots are taken by different players.
    for (int i = 0; i < clGame::MERGE_SLOTS; ++i) {
        ASSERT_TRUE(Hand(MakePackage(-1, {100, 0, 0, 0, 0, 0}, i))) << i;
    }
    EXPECT_FALSE(Hand(MakePackage(-1, {100, 0, 0, 0, 0, 0}, 60)));
    EXPECT_EQ(game->busyMergeSlots(), 60);
    // One frame is far too short to finish a package, since even a single file needs eight, so all
    // sixty are still busy afterwards.
    game->Update();
    EXPECT_EQ(game->m_merge_busy, 60);
    EXPECT_FALSE(Hand(MakePackage(-1, {100, 0, 0, 0, 0, 0}, 61))) << "no slot frees before a package is queued";
}

TEST_F(MergeWriter, APackageThatDoesNotCheckTakesNoSlot) {
    stPackage package = MakePackage(-1, {100, 0, 0, 0, 0, 0}, 1);
    std::vector<uint8_t> climbing = package.bytes;
    // The path starts in the PIN player directory, so a check of the beginning alone would accept
    // it, but its two parent steps lead to ghost/P-1.gst outside that directory.
    std::string const bad = "ghost/player/pinplayer/../../P-1.gst";
    std::copy(bad.begin(), bad.end() + 1, climbing.begin() + static_cast<long>(stNetGhostMerge::PATH));
    EXPECT_FALSE(game->SetMerge(true, reinterpret_cast<char const*>(climbing.data()), static_cast<int>(climbing.size())));
    // The unaltered package is refused too when the length handed in with it is not its own.
    EXPECT_FALSE(game->SetMerge(true, reinterpret_cast<char const*>(package.bytes.data()), 1000));
    EXPECT_FALSE(game->SetMerge(true, nullptr, 100));
    // A refusal must come before a slot is taken, or each bad package would use up one of the
    // sixty.
    EXPECT_EQ(game->busyMergeSlots(), 0);
}

// Neither attract nor fast registration is set, so the queue can only fill. One package more than
// it holds is handed in, and that one has to keep its slot until there is room.
TEST_F(MergeWriter, WithoutRegistrationTheQueueHolds160AndTheNextPackageWaitsAtItsLastStep) {
    int handed = 0;
    // The packages outnumber the slots, so handing in is tried again before each frame as slots
    // become free. The loop ends when the queue is full, or after 3000 frames if it never fills.
    for (int frame = 0; frame < 3000 && game->m_regist_count < clGame::REGIST_ENTRIES; ++frame) {
        while (handed < clGame::REGIST_ENTRIES + 1 && Hand(MakePackage(-1, {64, 0, 0, 0, 0, 0}, handed))) ++handed;
        game->Update();
    }
    ASSERT_EQ(game->m_regist_count, clGame::REGIST_ENTRIES);
    // More frames change nothing while registration is off: the full queue neither grows nor drops
    // an entry, and the package left over is not lost.
    for (int frame = 0; frame < 20; ++frame) game->Update();
    EXPECT_EQ(game->m_regist_count, clGame::REGIST_ENTRIES);
    EXPECT_EQ(game->m_merge_busy, 1);
    int waiting = 0;
    // Counts the slots that stand at the last step, where a package has its files written and
    // lacks only a place in the queue.
    for (int slot = 0; slot < clGame::MERGE_SLOTS; ++slot) waiting += game->GetMergeStep(slot) == clGame::MERGE_LAST_STEP;
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(store.getPinPlayerSize(), 0);

    game->m_attract = true;  // 64-byte records are no valid records: the store refuses them
    game->Update();
    // 160 less 25 leaves 135. The writer found the queue still full in this frame, so the waiting
    // package keeps its slot for one more.
    EXPECT_EQ(game->m_regist_count, clGame::REGIST_ENTRIES - 25) << "the writer ran before the 25 were registered";
    EXPECT_EQ(game->m_merge_busy, 1);
    game->Update();
    // The waiting package now finds room and makes it 136, and 25 registrations bring it to 111.
    EXPECT_EQ(game->m_regist_count, clGame::REGIST_ENTRIES - 25 + 1 - 25) << "the waiting one queued, 25 more registered";
    EXPECT_EQ(game->m_merge_busy, 0);
}

TEST_F(MergeWriter, AFailedWriteLeavesNoneOfThePackagesFiles) {
    // Tests run as root: a directory replaced by a plain file is what makes a write fail.
    for (int tree = 0; tree < 2; ++tree) {
        // The directory name is used without its last character, so that the plain file takes the
        // place of the directory itself. Both trees are changed, so neither can take a trail.
        std::string const trails = clFileSaveSystem::TreePath(tree) + nsGhostData::TRAIL_DIRECTORY;
        boost::filesystem::remove_all(trails.substr(0, trails.size() - 1));
        std::ofstream(trails.substr(0, trails.size() - 1)) << "not a directory";
    }
    game->m_attract = true;
    // Record and photo have directories that still work; only the trail cannot be written. Finding
    // neither of them afterwards shows that one failed file takes back the whole package.
    stPackage const package = MakePackage(-1, {3704, 500, 300, 0, 0, 0}, 9);
    ASSERT_TRUE(Hand(package));
    for (int frame = 0; frame < 20; ++frame) game->Update();
    EXPECT_EQ(game->busyMergeSlots(), 0);
    EXPECT_EQ(game->m_regist_count, 0);
    EXPECT_EQ(store.getPinPlayerSize(), 0);
    for (size_t file = 0; file < 3; ++file) {
        for (int tree = 0; tree < 2; ++tree) {
            EXPECT_FALSE(boost::filesystem::exists(clFileSaveSystem::TreePath(tree) + package.paths[file]))
                << package.paths[file] << " in tree " << tree;
        }
    }
    // This package has no trail, so the trail directories, which are still plain files, do not
    // stop it.
    stPackage const next = MakePackage(-1, {3704, 500, 0, 0, 0, 0}, 10);
    ASSERT_TRUE(Hand(next)) << "the slot is free again";
    for (int frame = 0; frame < 20; ++frame) game->Update();
    EXPECT_EQ(store.getPinPlayerSize(), 1);
}

// When a player is already stored, a package that fails part way may leave some files new and some
// old, but none cut short or missing, and the record must stay the old one.
TEST_F(MergeWriter, AFailedPackageOfAStoredPlayerKeepsEveryFileWholeAndTheStoredRecord) {
    struct Case {
        char const* what;
        size_t failing;  // package file whose write fails
    };
    // The failing file is the photo, then a late trail, then the record itself, so the failure
    // comes with a different number of files already replaced.
    Case const cases[] = {{"photo", 1}, {"third trail", 4}, {"record", 0}};
    int serial = 20;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ++serial;
        stPackage const package = MakePackage(-1, {3704, 500, 300, 200, 100, 0}, serial);
        // The cabinet holds an older copy of the same player: its own record and files.
        stGhostPinPlayerData old;
        old.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1);
        // One hour older than the received record, which is dated now. If the stored one were as
        // new, the package would be dropped for its date and the write fault would never be
        // tested.
        old.m_history.m_date.addHour(-1, false, 0);
        old.m_life_time = 7;
        std::array<std::string, stNetGhostMerge::FILES> before;
        std::vector<uint8_t> const image = old.GetImage();
        before[0] = std::string(image.begin(), image.end());
        for (size_t file = 0; file < 5; ++file) {
            if (file > 0) before[file] = "old copy of " + package.paths[file];
            // The old copies are written before the fault is installed, since the hook would
            // otherwise fail one of them too.
            clFileSaveSystem out(package.paths[file], "wb");
            out.write(before[file].data(), 1, before[file].size());
            ASSERT_TRUE(out.close());
        }
        ASSERT_TRUE(store.addPinPlayerData(package.paths[0].c_str()));
        {
            // The fault covers the frames until the slot is free and ends before the checks.
            ScopedWriteFault const fault(package.paths[c.failing]);
            game->m_attract = true;
            ASSERT_TRUE(Hand(package));
            for (int frame = 0; frame < 20 && game->busyMergeSlots() > 0; ++frame) game->Update();
        }
        EXPECT_EQ(game->busyMergeSlots(), 0);
        EXPECT_EQ(game->m_regist_count, 0);
        for (size_t file = 0; file < 5; ++file) {
            std::string const fresh(package.files[file].begin(), package.files[file].end());
            for (int tree = 0; tree < 2; ++tree) {
                std::string body;
                EXPECT_TRUE(clFileSaveSystem::ReadCopy(tree, package.paths[file], body))
                    << package.paths[file] << " in tree " << tree;
                // Each copy has to be whole: either the old text or the complete new file, with no
                // mixture of the two.
                EXPECT_TRUE(body == before[file] || body == fresh) << package.paths[file] << " in tree " << tree;
                // The record is the old one in every case, even when only the last trail fails.
                // This holds only if the record is not replaced before the photo and trails are
                // through.
                if (file == c.failing || file == 0) {
                    EXPECT_EQ(body, before[file]) << package.paths[file] << " in tree " << tree;
                }
            }
        }
        stGhostPinPlayerData stored;
        // The store in memory must agree with the disk: the old record is still found and is
        // unchanged.
        ASSERT_TRUE(store.searchById(old.GetId(), stored));
        EXPECT_EQ(stored.GetImage(), old.GetImage());
    }
}

// With nothing stored beforehand there is no old copy to keep, so whatever was written before the
// failure has to be removed from both trees.
TEST_F(MergeWriter, AFailedPackageOfANewPlayerLeavesNoneOfItsFiles) {
    for (size_t failing : {size_t{1}, size_t{4}, size_t{0}}) {
        SCOPED_TRACE(failing);
        // The serials 41, 44 and 40 make each round a different player, so files left by one round
        // cannot hide in the next.
        stPackage const package = MakePackage(-1, {3704, 500, 300, 200, 100, 0}, 40 + static_cast<int>(failing));
        {
            ScopedWriteFault const fault(package.paths[failing]);
            game->m_attract = true;
            ASSERT_TRUE(Hand(package));
            for (int frame = 0; frame < 20 && game->busyMergeSlots() > 0; ++frame) game->Update();
        }
        EXPECT_EQ(game->busyMergeSlots(), 0);
        EXPECT_EQ(store.getPinPlayerSize(), 0);
        for (size_t file = 0; file < 5; ++file) {
            for (int tree = 0; tree < 2; ++tree) {
                EXPECT_FALSE(boost::filesystem::exists(clFileSaveSystem::TreePath(tree) + package.paths[file]))
                    << package.paths[file] << " in tree " << tree;
            }
        }
    }
}

TEST_F(MergeWriter, AReceivedNonPinRecordReplacesTheStoredOneOfItsIdOnlyWhenNewer) {
    struct Case {
        char const* what;
        int storedHours;  // the stored copy's date from now, within the days the store keeps; the
                          // received record is dated now
        bool replaced;
    };
    Case const cases[] = {{"stored copy older", -1, true}, {"stored copy newer", 1, false}};
    int serial = 50;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ++serial;
        // Packages and the adding call count courses from 0, while the search below takes a course
        // id, which is one higher: index 1 is looked up as id 2.
        int const course = 1;
        stGhostNonPinPlayerData stored;
        stored.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
        stored.m_history.m_date = clDateTime();
        stored.m_history.m_date.addHour(c.storedHours, false, 0);
        stored.m_life_time = 9;
        ASSERT_TRUE(store.addNonPinPlayerData(course, stored));
        stPackage const package = MakePackage(course, {72, 500, 0, 0, 0, 0}, serial);
        game->m_attract = true;
        ASSERT_TRUE(Hand(package));
        // Waits for the queue as well as the slots, because the dates have been compared for
        // certain only once the registration is through.
        for (int frame = 0; frame < 20 && (game->busyMergeSlots() > 0 || game->m_regist_count > 0); ++frame) game->Update();
        ASSERT_EQ(game->busyMergeSlots(), 0);
        ASSERT_EQ(game->m_regist_count, 0);
        stGhostNonPinPlayerData found;
        ASSERT_TRUE(store.searchById(stored.GetId(), static_cast<enGameCourseId>(course + 1), found));
        // Whole images are compared, so a record merged from both sides would fail in either case.
        std::vector<uint8_t> const expected = c.replaced ? package.files[0] : stored.GetImage();
        EXPECT_EQ(found.GetImage(), expected);
    }
}

// Both raw copies of a save file, as they lie on disk.
std::array<std::string, 2> RawCopies(std::string const& path) {
    std::array<std::string, 2> copies;
    for (int tree = 0; tree < 2; ++tree) {
        // Reads the files directly instead of through ReadCopy, so a change in either tree shows
        // up in any byte. A file that cannot be opened gives an empty string.
        std::ifstream in(clFileSaveSystem::TreePath(tree) + path, std::ios::binary);
        copies[static_cast<size_t>(tree)].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return copies;
}

// A record that is not newer must not touch the disk at all. An equal date counts as not newer, so
// the same package received twice changes nothing the second time.
TEST_F(MergeWriter, AReceivedRecordNotNewerThanTheStoredOneLeavesStoredRecordPhotoAndTrailByteForByte) {
    struct Case {
        char const* what;
        int course;        // -1: PIN player
        int receivedHours; // the received record's date from the stored one's
    };
    Case const cases[] = {
        {"non-PIN, received older", 1, -1},
        {"non-PIN, received of the same date", 1, 0},
        {"PIN, received older", -1, -1},
        {"PIN, received of the same date", -1, 0},
    };
    int serial = 60;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ++serial;
        bool const pin = c.course < 0;
        // The clock is read once and both records take their date from it. Two readings could
        // differ, and the cases with the same date would then test something else.
        clDateTime const storedDate = clDateTime();
        stRecordFields fields{storedDate, true};
        fields.date.addHour(c.receivedHours, false, 0);
        // The record's size follows its kind, 3704 bytes for a PIN player and 72 for a non-PIN
        // player; photo and trail are alike in both.
        std::array<int, stNetGhostMerge::FILES> const sizes =
            pin ? std::array<int, stNetGhostMerge::FILES>{3704, 500, 300, 0, 0, 0} : std::array<int, stNetGhostMerge::FILES>{72, 500, 300, 0, 0, 0};
        stPackage const package = MakePackage(c.course, sizes, serial, &fields);
        // The cabinet holds the player with its own record, photo and trail.
        std::vector<uint8_t> storedImage;
        if (pin) {
            stGhostPinPlayerData stored;
            stored.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1);
            stored.m_history.m_date = storedDate;
            stored.m_life_time = 7;
            storedImage = stored.GetImage();
            store.Save(stored);
        } else {
            stGhostNonPinPlayerData stored;
            stored.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
            stored.m_history.m_date = storedDate;
            stored.m_life_time = 9;
            storedImage = stored.GetImage();
            ASSERT_TRUE(store.addNonPinPlayerData(c.course, stored));
        }
        for (size_t file = 0; file < 3; ++file) {
            // The stored photo and trail hold a short text that differs from the package's bytes,
            // so a received file written over them cannot go unnoticed.
            std::string const body = file == 0 ? std::string(storedImage.begin(), storedImage.end()) : "stored " + package.paths[file];
            clFileSaveSystem out(package.paths[file], "wb");
            out.write(body.data(), 1, body.size());
            ASSERT_TRUE(out.close());
        }
        // Taken after all the setup writes and before the package is handed in, so any difference
        // later comes from the package.
        std::array<std::array<std::string, 2>, 3> before;
        for (size_t file = 0; file < 3; ++file) before[file] = RawCopies(package.paths[file]);

        game->m_attract = true;
        ASSERT_TRUE(Hand(package));
        for (int frame = 0; frame < 20 && (game->busyMergeSlots() > 0 || game->m_regist_count > 0); ++frame) game->Update();

        EXPECT_EQ(game->busyMergeSlots(), 0);
        EXPECT_EQ(game->m_regist_count, 0);
        for (size_t file = 0; file < 3; ++file) {
            EXPECT_EQ(RawCopies(package.paths[file]), before[file]) << package.paths[file];
        }
        if (pin) {
            stGhostPinPlayerData found;
            ASSERT_TRUE(store.searchById(clGhostId(clGhostId::TYPE_PPL, serial, 1), found));
            EXPECT_EQ(found.GetImage(), storedImage);
        } else {
            stGhostNonPinPlayerData found;
            ASSERT_TRUE(store.searchById(clGhostId(clGhostId::TYPE_NPL, serial, 1), static_cast<enGameCourseId>(c.course + 1), found));
            EXPECT_EQ(found.GetImage(), storedImage);
        }
    }
}

}  // namespace
