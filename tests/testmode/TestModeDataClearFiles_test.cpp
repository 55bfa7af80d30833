// DATA CLEAR's photo and profile resets on a tree whose photo directory cannot be changed: the
// resets say they failed instead of reporting success. Runs in a mount namespace of its own with
// the photo directory bound read-only (needs root; skipped otherwise).
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostDirectory.h"
#include "game/ghost/GhostRecordFile.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "support/ClearsGameAfter.h"
#include "support/FakeUsbStick.h"
#include "support/TempDir.h"
#include "testmode/clSeqTestModeDataClearThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/mount.h>

namespace {

using Page = clSeqTestModeDataClearThread;

// One player with a photo and a trail in both trees.
void StorePlayer(clGhostManager& store) {
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 1, 1000);
    nsGhostRecordFile::Write(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None),
                             std::vector<std::uint8_t>(64, 7));
    nsGhostRecordFile::Write(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_London),
                             std::vector<std::uint8_t>(32, 3));
    record.Save("");
    store.addPinPlayerData(record);
}

// The steps of the child, each a distinct exit code.
int ClearOnReadOnlyPhotos() {
    CreateSaveDirectories();
    stClearsGameAfter const clearsGame;
    clGame game;
    clGhostManager store;
    StorePlayer(store);
    std::string const photos = std::string("save0/") + nsGhostData::PHOTO_DIRECTORY;
    if (::mount(photos.c_str(), photos.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, photos.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return NOT_POSSIBLE;
    }
    if (Page::RemoveAllPhotos()) return 10;  // a photo stayed, yet it reported success
    if (Page::InitAllMemory()) return 11;
    if (store.getPinPlayerSize() != 0) return 12;  // the records go all the same
    if (::umount2(photos.c_str(), 0) != 0) return NOT_POSSIBLE;
    if (!Page::RemoveAllPhotos()) return 13;  // once writable every photo goes
    if (!Page::InitAllMemory()) return 14;
    if (!nsGhostRecordFile::Write(clSeqGhostMergeThread::SETTING_FILE, std::vector<std::uint8_t>(4, 1))) return 15;
    if (!Page::InitAllMemory() || std::filesystem::exists(std::string("save0/") + clSeqGhostMergeThread::SETTING_FILE)) {
        return 16;
    }
    clGhostManager::sm_instance = nullptr;
    return 0;
}

TEST(DataClearFiles, APhotoThatCannotBeRemovedMakesTheResetsFailAndWritableTreesSucceed) {
    TempDir saves;
    ScopedWorkingDirectory const work(saves.path());
    int const code = RunInOwnMountNamespace(&ClearOnReadOnlyPhotos);
    if (code == NOT_POSSIBLE) {
        std::printf("NOT TESTED: no mount namespace with a read-only bind mount can be made here (needs root)\n");
        GTEST_SKIP();
    }
    char const* const steps[] = {"a photo stayed but FACES DATA CLEAR reported success",
                                 "a photo stayed but PROFILE DATA INITIALIZE reported success",
                                 "the records stayed in the store",
                                 "FACES DATA CLEAR failed on a writable tree",
                                 "PROFILE DATA INITIALIZE failed on a writable tree",
                                 "the merge setting could not be written",
                                 "the merge setting stayed"};
    EXPECT_EQ(0, code) << (code >= 10 && code <= 16 ? steps[code - 10] : "unexpected exit");
}

}  // namespace
