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
#include "network/clNet.h"
#include "network/clProtocolGameData.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class GhostSelection : public ::testing::Test {
protected:
    explicit GhostSelection(enGameCourseId course = enGameCourseId_Chicago) : work(dir.path()) {
        for (char const* sub : {"save0/ghost/camera", "save1/ghost/camera", "save0/ghost/trail", "save1/ghost/trail",
                                "save0/tmp", "save1/tmp", "save0/ghost/player/pinplayer", "save1/ghost/player/pinplayer",
                                "save0/ghost/player/nonpinplayer", "save1/ghost/player/nonpinplayer"}) {
            std::filesystem::create_directories(sub);
        }
        settings.m_param[TM_PCB_ID] = 1;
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

    // The store the selection uses now (a test may switch it).
    static clGhostManager& InUse() { return *clGhostManager::getInstance(); }
    // A stored PIN player who may race on the current course at the skill: photo permission, a
    // car, its photo and trail files, and twelve PIN digits of its own (PinOf).
    stGhostPinPlayerData AddPin(int serial, int skill, int pcb = 9) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, pcb);
        record.m_trail[static_cast<size_t>(Course() - 1)].m_skill = static_cast<int8_t>(skill);
        record.m_photo.m_active = true;
        record.m_history.m_car = static_cast<int8_t>(1 + serial % 8);
        record.m_history.m_date = clDateTime(2026, 3, 1, 10, serial % 60, 0, 0, 0);
        for (size_t i = 0; i < record.m_custom.size(); ++i) record.m_custom[i].m_dress = 0x100u + static_cast<uint32_t>(i);
        std::string const pin = PinOf(serial);
        for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>(pin[i]);
        InUse().addPinPlayerData(record);
        WriteSaveFile(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), "photo");
        WriteSaveFile(nsGhostData::GetTrailFileName(record.GetId(), Course()), "trail");
        return record;
    }
    // A stored non-PIN player of the current course at the skill, played an hour ago.
    stGhostNonPinPlayerData AddNonPin(int serial, int skill, int pcb = 9) {
        stGhostNonPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, pcb);
        record.m_trail.m_skill = static_cast<int8_t>(skill);
        record.m_photo.m_active = true;
        record.m_history.m_car = static_cast<int8_t>(1 + serial % 8);
        record.m_history.m_date = clDateTime();
        record.m_history.m_date.addHour(-1, false, 0);
        InUse().addNonPinPlayerData(Course() - 1, record);
        WriteSaveFile(nsGhostData::GetPhotoFileName(record.GetId(), Course()), "photo");
        WriteSaveFile(nsGhostData::GetTrailFileName(record.GetId(), Course()), "trail");
        return record;
    }
    // Twelve digit values 0-9 that differ for every serial below 10^12.
    static std::string PinOf(int serial) {
        std::string pin(12, '\0');
        long long rest = serial;
        for (size_t i = 0; i < pin.size(); ++i, rest /= 10) pin[pin.size() - 1 - i] = static_cast<char>(rest % 10);
        return pin;
    }
    // The course mate index of the player's record for the current course: met count times, on date.
    void AddCourseMate(stGhostPinPlayerData& of, int index, clGhostId const& id, clDateTime const& date) {
        stGhostMate& mate = of.m_course_mate[static_cast<size_t>(Course() - 1)][static_cast<size_t>(index)];
        mate.m_count = 2;
        mate.m_id = id;
        mate.m_date = date;
        InUse().Save(of);
    }
    // The course's last play, an hour ago.
    void AddLastPlay(clGhostId const& id, bool pin) {
        stGhostLastPlayData last;
        last.m_id = id;
        last.m_is_player = pin;
        last.m_date = clDateTime();
        last.m_date.addHour(-1, false, 0);
        InUse().Save(last, Course() - 1);
    }
    // Cabinet pcb announces on net the player as its last one on the current course.
    void Announce(clNet& net, int pcb, clGhostId const& id, bool pin, clDateTime const& date) const {
        using GD = clProtocolGameData;
        GD record;
        size_t const slot = static_cast<size_t>(Course() - 1);
        record.set8(GD::NEAR_PIN_USE + slot, 1);
        record.set8(GD::NEAR_PIN_PPD + slot, pin ? 1 : 0);
        id.WriteImage(record.data() + GD::NEAR_PIN_ID + 12 * slot);
        uint64_t const image = static_cast<uint64_t>(date.getImage());
        record.set32(GD::NEAR_PIN_DATE + 16 * slot, static_cast<uint32_t>(image));
        record.set32(GD::NEAR_PIN_DATE + 16 * slot + 4, static_cast<uint32_t>(image >> 32));
        net.setPeerForTest(pcb, true, record);
        net.setAllow(pcb);
    }
    // The stored PIN player as the store now holds it.
    stGhostPinPlayerData Stored(clGhostId const& id) const {
        stGhostPinPlayerData out;
        EXPECT_TRUE(InUse().searchById(id, out));
        return out;
    }
    stGhostNonPinPlayerData StoredNonPin(clGhostId const& id) const {
        stGhostNonPinPlayerData out;
        EXPECT_TRUE(InUse().searchById(id, Course(), out));
        return out;
    }
    std::vector<int> FilledSkills() const {
        std::vector<int> skills;
        for (stGhostExtract const& slot : ghost->m_extract) {
            if (slot.IsFilled()) skills.push_back(slot.m_skill);
        }
        return skills;
    }

    TempDir dir;
    ScopedWorkingDirectory work;
    clTestMode settings;
    clGhostManager store;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhost> ghost;
};
