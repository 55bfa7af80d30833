// The candidate lists and the spreadsheet export over a full store held in memory: 1000 PIN
// players (100 mates each, classes spread over 0-8 on every course) and 200 non-PIN players on
// each course, and the four last plays.
#include "game/clGhost.h"
#include "game/ghost/clGhostManager.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <memory>
#include <string>

namespace {

namespace fs = boost::filesystem;

// Every value is computed from the serial, the course or the mate's position, so each run fills
// the store with the same records.
void FillStore(clGhostManager& store) {
    for (int serial = 1; serial <= clGhostManager::PIN_PLAYER_LIMIT; ++serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 5);
        // Months stay within 1 to 12 and days within 1 to 28, so the date exists in whichever
        // month it falls: serial 30 gives 3 July 2026.
        record.m_history.m_date = clDateTime(2026, 1 + serial % 12, 1 + serial % 28, 0, 0, 0, 0, 0);
        for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>((serial + i) % 10);
        for (size_t course = 0; course < record.m_trail.size(); ++course) {
            record.m_trail[course].m_skill = static_cast<int8_t>((serial + static_cast<int>(course)) % 9);
        }
        for (size_t m = 0; m < record.m_mate.size(); ++m) {
            // Positions 0, 5, 10 and so on take TYPE_DMY, the rest TYPE_PPL. The modulo wraps the
            // mate's serial back into 1 to 1000: player 950 at m = 61 gets 1 + 1011 % 1000 = 12.
            record.m_mate[m] = clGhostId(m % 5 == 0 ? clGhostId::TYPE_DMY : clGhostId::TYPE_PPL,
                                         1 + (serial + static_cast<int>(m)) % 1000, 5);
        }
        store.Save(record);
    }
    for (int index = 0; index < clGhostManager::COURSES; ++index) {
        for (int serial = 1; serial <= clGhostManager::NON_PIN_PLAYER_LIMIT; ++serial) {
            stGhostNonPinPlayerData record;
            // Serials 1 to 200 recur on every course; the index in the id tells them apart.
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, index);
            record.m_trail.m_skill = static_cast<int8_t>(serial % 9);
            store.Save(record, index);
        }
        store.Save(stGhostLastPlayData(), index);
    }
}

void BM_ExactClassListOfSevenFromAFullStore(benchmark::State& state) {
    clGhost ghost;
    ghost.SetRandom(3);
    auto store = std::make_unique<clGhostManager>();
    FillStore(*store);
    size_t drawn = 0;
    for (auto _ : state) {
        // Class 4 is held by 22 non-PIN players of a course (serials 4, 13, up to 193) and by 111
        // or 112 PIN players, so both lists have more than seven to choose from.
        drawn = store->getPinPlayerMatchSkillRandomDataList(enGameCourseId_London, 4, 7).size() +
                store->getNonPinPlayerMatchSkillRandomDataList(enGameCourseId_London, 4, 7).size();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["drawn"] = static_cast<double>(drawn);
    store.reset();
    clGhostManager::sm_instance = nullptr;
    clGhost::sm_instance = nullptr;
}

void BM_DumpAFullStore(benchmark::State& state) {
    auto store = std::make_unique<clGhostManager>();
    FillStore(*store);
    fs::path const file = fs::temp_directory_path() / fs::unique_path("game-bench-dump-%%%%-%%%%.xml");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->dump(file.string().c_str()));
    }
    // The size must be read before the file is removed, as file_size throws when the path does not
    // exist.
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove(file);
    store.reset();
    clGhostManager::sm_instance = nullptr;
}

}  // namespace

BENCHMARK(BM_ExactClassListOfSevenFromAFullStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DumpAFullStore)->Unit(benchmark::kMillisecond);
