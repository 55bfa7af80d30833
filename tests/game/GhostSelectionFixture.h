#pragma once

// A play on own cabinet index 0 with an empty store and the opponent selection, in a temporary
// working directory with save trees: the default ghosts' trails and the stored players' files are
// written by the tests.
#include "common/Rand.h"
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class GhostSelection : public ::testing::Test {
protected:
    explicit GhostSelection(enGameCourseId course = enGameCourseId_Chicago) : work(dir.path()) {
        for (char const* sub : {"save0/ghost/camera", "save1/ghost/camera", "save0/ghost/trail", "save1/ghost/trail",
                                "save0/tmp", "save1/tmp"}) {
            std::filesystem::create_directories(sub);
        }
        settings.m_pcb_id = 1;
        game = std::make_unique<clGame>();
        game->ClearAll(enGameMode_Single, course);
        ghost = std::make_unique<clGhost>();
        Rand::SetSeed(5);
    }
    ~GhostSelection() override {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
    }

    enGameCourseId Course() const { return static_cast<enGameCourseId>(game->m_course); }

    // Every default trail of the course's level, as a small plain file.
    void WriteDefaultTrails(int level) {
        for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(Course(), level, 10)) {
            std::string const path = nsGhostData::GetTrailFileName(record.m_trail_number, Course(), level);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << "trail";
        }
    }
    void WriteAllDefaultTrails() {
        for (int level = 1; level <= 8; ++level) WriteDefaultTrails(level);
    }
    void RemoveDefaultTrails(int level) {
        for (stGhostDefaultPlayerData const& record : store.getDefaultPlayerDataList(Course(), level, 10)) {
            std::filesystem::remove(nsGhostData::GetTrailFileName(record.m_trail_number, Course(), level));
        }
    }
    static void WriteSaveFile(std::string const& name, std::string const& body) {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(name, "wb")) << name;
        file.write(body.data(), body.size(), 1);
        ASSERT_TRUE(file.close()) << name;
    }
    // A filled slot of a stored PIN player at the skill.
    void FillStored(int slot, int skill, int serial = 900) {
        stGhostExtract filled;
        filled.m_owner_pcb = 0;
        filled.m_car = 4;
        filled.m_ghost_db = enGhostDB_PinPlayer;
        filled.m_skill = static_cast<int8_t>(skill);
        filled.m_id = clGhostId(clGhostId::TYPE_PPL, serial + slot, 77);
        ASSERT_TRUE(ghost->SetExtract(slot, &filled));
    }

    TempDir dir;
    ScopedWorkingDirectory work;
    clTestMode settings;
    clGhostManager store;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhost> ghost;
};
