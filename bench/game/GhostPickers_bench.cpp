// One opponent choice's pool loaders and one call of every picker over a full store: 1000 PIN
// players and 200 non-PIN players on each of the four courses, every player's photo and trail in
// the save trees, four participants with sixteen course mates on every course.
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <memory>
#include <string>

namespace {

namespace fs = boost::filesystem;

void SaveFile(std::string const& name) {
    clFileSaveSystem file;
    if (file.open(name, "wb")) {
        file.write("x", 1, 1);
        file.close();
    }
}

stGhostPinPlayerData PinPlayer(int serial) {
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 5);
    record.m_photo.m_active = true;
    record.m_history.m_car = static_cast<int8_t>(1 + serial % 8);
    for (size_t course = 0; course < record.m_trail.size(); ++course) {
        record.m_trail[course].m_skill = static_cast<int8_t>(1 + (serial + static_cast<int>(course)) % 8);
    }
    return record;
}

void FillStore(clGhostManager& store) {
    fs::path const root = fs::temp_directory_path() / fs::unique_path("game-bench-%%%%-%%%%");
    for (char const* sub : {"save0/ghost/camera", "save1/ghost/camera", "save0/ghost/trail", "save1/ghost/trail"}) {
        fs::create_directories(root / sub);
    }
    fs::current_path(root);
    for (int serial = 1; serial <= clGhostManager::PIN_PLAYER_LIMIT; ++serial) {
        stGhostPinPlayerData record = PinPlayer(serial);
        if (serial <= clGame::PCB_COUNT) {
            for (size_t block = 0; block < record.m_course_mate.size(); ++block) {
                for (size_t m = 0; m < record.m_course_mate[block].size(); ++m) {
                    record.m_course_mate[block][m].m_count = 1;
                    record.m_course_mate[block][m].m_id =
                        clGhostId(clGhostId::TYPE_PPL, 10 + serial * 64 + static_cast<int>(block * 16 + m), 5);
                }
            }
        }
        store.Save(record);
        SaveFile(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None));
        SaveFile(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_Chicago));
    }
    for (int index = 0; index < clGhostManager::COURSES; ++index) {
        enGameCourseId const course = static_cast<enGameCourseId>(index + 1);
        for (int serial = 1; serial <= clGhostManager::NON_PIN_PLAYER_LIMIT; ++serial) {
            stGhostNonPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial + 1000 * index, index);
            record.m_photo.m_active = true;
            record.m_history.m_car = static_cast<int8_t>(1 + serial % 8);
            record.m_trail.m_skill = static_cast<int8_t>(1 + serial % 8);
            store.Save(record, index);
            SaveFile(nsGhostData::GetPhotoFileName(record.GetId(), course));
            SaveFile(nsGhostData::GetTrailFileName(record.GetId(), course));
        }
    }
}

void BM_LoadersAndEveryPickerOnce(benchmark::State& state) {
    auto game = std::make_unique<clGame>();
    auto store = std::make_unique<clGhostManager>();
    auto ghost = std::make_unique<clGhost>();
    game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    FillStore(*store);
    for (auto _ : state) {
        ghost->Init();
        ghost->InitOptionAll();
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            ghost->m_member[static_cast<size_t>(pcb)].m_use = true;
            ghost->m_member[static_cast<size_t>(pcb)].m_id = clGhostId(clGhostId::TYPE_PPL, pcb + 1, 5);
        }
        ghost->SetRandom(7);
        int loaded = ghost->LoadOptionPlayer() + ghost->LoadOptionNearest() + ghost->LoadOptionMate();
        ghost->SetOptionSkillAndNorm();
        // Each picker gets free slots of its own.
        auto const once = [&](bool picked) {
            loaded += picked ? 1 : 0;
            ghost->Init();
        };
        once(ghost->GetOptionVipSkillBroadArea(4));
        once(ghost->GetOptionVipSkillPinpoint(4));
        once(ghost->GetOptionVipSkillDesregard());
        once(ghost->GetOptionMateSkillBroadArea(4));
        once(ghost->GetOptionMateSkillPinpoint(4));
        once(ghost->GetOptionMateSkillDesregard());
        once(ghost->GetOptionNearestSkillBroadArea(4));
        once(ghost->GetOptionNearestSkillPinpoint(4));
        once(ghost->GetOptionNearestSkillDesregard());
        once(ghost->GetOptionPinPlayerDB(4));
        once(ghost->GetOptionNonPinDB(4));
        benchmark::DoNotOptimize(loaded);
    }
    ghost.reset();
    clGhost::sm_instance = nullptr;
    store.reset();
    clGhostManager::sm_instance = nullptr;
    game.reset();
    clGame::sm_instance = nullptr;
}

}  // namespace

BENCHMARK(BM_LoadersAndEveryPickerOnce)->Unit(benchmark::kMillisecond);
