#pragma once

// A ghost store on fresh save trees, a game clock the test sets, and the files of stored players.
#include "common/clFileSaveSystem.h"
#include "common/clLocale.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostRecordFile.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "support/ClearsGameAfter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nsGhostStoreTest {

// 2026-03-10 08:00:00: the game clock reads whole seconds of this source.
inline std::uint64_t g_seconds = 1773129600;
inline std::uint64_t ClockSeconds() {
    return g_seconds;
}

inline clDateTime SecondsAgo(std::int64_t seconds) {
    return clDateTime::fromUnixSeconds(static_cast<std::uint64_t>(static_cast<std::int64_t>(g_seconds) - seconds));
}

inline stGhostPinPlayerData PinPlayer(int serial, clDateTime const& date) {
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1000);
    for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>((serial + static_cast<int>(i)) % 10);
    record.m_history.m_date = date;
    return record;
}

inline stGhostNonPinPlayerData NonPinPlayer(int serial, clDateTime const& date) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
    record.m_history.m_date = date;
    return record;
}

inline enGameCourseId Course(int index) {
    return static_cast<enGameCourseId>(index + 1);
}

// A framed save file of any body, in both trees.
inline void WriteSaveFile(std::string const& path, std::vector<uint8_t> const& body) {
    ASSERT_TRUE(nsGhostRecordFile::Write(path, body)) << path;
}

// One raw copy, as a killed process leaves it.
inline void WriteRawCopy(int tree, std::string const& path, std::string const& bytes) {
    std::ofstream out(clFileSaveSystem::TreePath(tree) + path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool Exists(std::string const& path) {
    std::string body;
    return clFileSaveSystem::ReadCopy(0, path, body) || clFileSaveSystem::ReadCopy(1, path, body);
}

// The photo and trails of a PIN player, then its record, as the after-race save writes them.
inline void WritePinFiles(stGhostPinPlayerData const& record) {
    WriteSaveFile(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), std::vector<uint8_t>(64, 7));
    for (int course = 1; course <= 4; ++course) {
        WriteSaveFile(nsGhostData::GetTrailFileName(record.GetId(), Course(course - 1)), std::vector<uint8_t>(32, 3));
    }
    ASSERT_TRUE(record.Save(""));
}

inline void WriteNonPinFiles(stGhostNonPinPlayerData const& record, int index) {
    WriteSaveFile(nsGhostData::GetPhotoFileName(record.GetId(), Course(index)), std::vector<uint8_t>(64, 7));
    WriteSaveFile(nsGhostData::GetTrailFileName(record.GetId(), Course(index)), std::vector<uint8_t>(32, 3));
    ASSERT_TRUE(record.Save(clGame::GetCourseName(Course(index))));
}

inline std::vector<std::string> PinFiles(stGhostPinPlayerData const& record) {
    std::vector<std::string> files;
    record.GetRemoveList(&files);
    return files;
}

inline std::vector<std::string> NonPinFiles(stGhostNonPinPlayerData const& record, int index) {
    std::vector<std::string> files;
    record.GetRemoveList(&files, Course(index));
    return files;
}

class GhostStoreTest : public ::testing::Test {
protected:
    GhostStoreTest() : work(saves.path()) {
        g_seconds = 1773129600;
        m_previous = clLocale::SetSystemSecondsSource(&ClockSeconds);
        CreateSaveDirectories();
        store = std::make_unique<clGhostManager>();
    }
    ~GhostStoreTest() override {
        store.reset();
        clGhostManager::sm_instance = nullptr;
        clLocale::SetSystemSecondsSource(m_previous);
    }
    // A player's files written and the player handed to the store, as the after-race save does.
    void StoreWithFiles(stGhostPinPlayerData const& record) {
        WritePinFiles(record);
        store->Save(record);
    }
    void StoreWithFiles(stGhostNonPinPlayerData const& record, int index) {
        WriteNonPinFiles(record, index);
        store->Save(record, index);
    }
    // A new store on the same trees, as a restarted cabinet makes it.
    void Restart() {
        store.reset();
        clGhostManager::sm_instance = nullptr;
        store = std::make_unique<clGhostManager>();
        store->load();
    }

    TempDir saves;
    ScopedWorkingDirectory work;
    clLocale::tfSystemSeconds m_previous = nullptr;
    stClearsGameAfter const clearsGame;
    clGame game;
    std::unique_ptr<clGhostManager> store;
};

}  // namespace nsGhostStoreTest
