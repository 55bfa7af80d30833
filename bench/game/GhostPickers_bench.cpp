// One opponent choice's pool loaders and one call of every picker over a full store: 1000 PIN
// players and 200 non-PIN players on each of the four courses, every player's photo and trail in
// the save trees, four participants with sixteen course mates on every course. Then whole choices
// of a single race (OptionSingle) and fixed-count extractions (ExtractSingle) over the same store
// with every PIN player's mate lists full.
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <array>
#include <memory>
#include <string>

namespace {

namespace fs = boost::filesystem;

// Writes a one-byte file, enough where only the file's presence counts. A failed open is passed
// over silently and leaves no file, so the directories must exist beforehand.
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
        // Classes run from 1 to 8, never 0, and shift by one from course to course: serial 7 has 1
        // + 7 % 8 = 8 on course index 0 and 1 + 8 % 8 = 1 on the next.
        record.m_trail[course].m_skill = static_cast<int8_t>(1 + (serial + static_cast<int>(course)) % 8);
    }
    return record;
}

// allMates: every PIN player has sixteen course mates on every course, not only the first four.
void FillStore(clGhostManager& store, bool allMates = false) {
    fs::path const root = fs::temp_directory_path() / fs::unique_path("game-bench-%%%%-%%%%");
    for (char const* sub : {"save0/ghost/camera", "save1/ghost/camera", "save0/ghost/trail", "save1/ghost/trail",
                            "save0/ghost/player/pinplayer", "save1/ghost/player/pinplayer",
                            "save0/ghost/player/nonpinplayer", "save1/ghost/player/nonpinplayer"}) {
        fs::create_directories(root / sub);
    }
    // The directories above were made below root while the saved names are relative, so this has
    // to come before the first store.Save and SaveFile.
    fs::current_path(root);
    for (int serial = 1; serial <= clGhostManager::PIN_PLAYER_LIMIT; ++serial) {
        stGhostPinPlayerData record = PinPlayer(serial);
        // The first PCB_COUNT serials are the ids that the picker benchmark gives its
        // participants, so they need mates even without allMates.
        if (serial <= clGame::PCB_COUNT || allMates) {
            for (size_t block = 0; block < record.m_course_mate.size(); ++block) {
                for (size_t m = 0; m < record.m_course_mate[block].size(); ++m) {
                    // With sixteen mates to a block and four blocks, a player takes 64 consecutive
                    // serials and the next player goes on where they end: player 1 gets 75 to 138,
                    // player 2 starts at 139. The modulo wraps past PIN_PLAYER_LIMIT, so each mate
                    // is a stored player.
                    int const mate = 1 + (10 + serial * 64 + static_cast<int>(block * 16 + m)) % clGhostManager::PIN_PLAYER_LIMIT;
                    record.m_course_mate[block][m].m_count = 1;
                    record.m_course_mate[block][m].m_id = clGhostId(clGhostId::TYPE_PPL, mate, 5);
                    // The month keeps the date valid for all sixteen mates by starting again after
                    // December: m = 12 gets January, as m = 0 does.
                    record.m_course_mate[block][m].m_date = clDateTime(2026, 1 + static_cast<int>(m % 12), 1, 0, 0, 0, 0, 0);
                }
            }
        }
        int rest = serial;  // the serial's decimal digits, right-aligned
        // Each entry holds the digit's value 0 to 9, not its character. Once rest reaches 0 the
        // remaining places on the left are filled with zeros, so serial 137 ends in 1, 3, 7 and no
        // two players share a PIN.
        for (size_t i = record.m_pin.size(); i-- > 0; rest /= 10) record.m_pin[i] = static_cast<char>(rest % 10);
        store.Save(record);
        SaveFile(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None));
        // PIN players get a trail file for Chicago alone, the course stChoicePlay sets up; their
        // photo is filed under no course.
        SaveFile(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_Chicago));
    }
    for (int index = 0; index < clGhostManager::COURSES; ++index) {
        enGameCourseId const course = static_cast<enGameCourseId>(index + 1);
        for (int serial = 1; serial <= clGhostManager::NON_PIN_PLAYER_LIMIT; ++serial) {
            stGhostNonPinPlayerData record;
            // The offset of 1000 per course keeps the serials of the four courses apart: index 3
            // uses 3001 to 3200.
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

// A play on Chicago over a full store; with allMates, PIN player 1 plays with its record loaded
// and its PIN on the own entry.
struct stChoicePlay {
    // The members are already built when this body runs. The store has to be filled before
    // searchById, which looks up a player that FillStore saves.
    explicit stChoicePlay(bool allMates) {
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        FillStore(*store, allMates);
        if (!allMates) return;
        store->searchById(clGhostId(clGhostId::TYPE_PPL, 1, 5), game->m_pin_data);
        game->m_pin_loaded = true;
        // The record's PIN entries are read through get(), while the entry's setter takes a plain
        // char array, hence the copy digit by digit.
        std::array<char, 12> digits{};
        for (size_t i = 0; i < digits.size(); ++i) digits[i] = static_cast<char>(game->m_pin_data.m_pin[i].get());
        clGame::SetStGamePlayerPinCode(&game->m_entry[0], digits.data());
    }
    // Takes the objects down in the reverse of their construction and clears each instance pointer
    // after its object is gone. Google Benchmark may call a benchmark function several times while
    // it settles the iteration count, and each call builds a new set.
    ~stChoicePlay() {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        store.reset();
        clGhostManager::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
    }
    // Declaration order is construction order: game first, then store, then ghost.
    std::unique_ptr<clGame> game = std::make_unique<clGame>();
    std::unique_ptr<clGhostManager> store = std::make_unique<clGhostManager>();
    std::unique_ptr<clGhost> ghost = std::make_unique<clGhost>();
};

void BM_LoadersAndEveryPickerOnce(benchmark::State& state) {
    stChoicePlay play(false);
    std::unique_ptr<clGhost> const& ghost = play.ghost;
    for (auto _ : state) {
        ghost->Init();
        ghost->InitOptionAll();
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            ghost->m_member[static_cast<size_t>(pcb)].m_use = true;
            ghost->m_member[static_cast<size_t>(pcb)].m_id = clGhostId(clGhostId::TYPE_PPL, pcb + 1, 5);
        }
        // Seeding anew in every iteration gives each one the same random sequence, so iterations
        // stay comparable.
        ghost->SetRandom(7);
        int loaded = ghost->LoadOptionPlayer() + ghost->LoadOptionNearest() + ghost->LoadOptionMate();
        ghost->SetOptionSkillAndNorm();
        // Each picker gets free slots of its own.
        auto const once = [&](bool picked) {
            // The picker has already run by now, being evaluated as the argument; Init then resets
            // the ghost for the next picker. Adding the result to loaded keeps it in use up to
            // DoNotOptimize.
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
}

void BM_OptionSingle(benchmark::State& state) {
    stChoicePlay play(true);
    unsigned seed = 1;
    for (auto _ : state) {
        // A new seed per iteration spreads the mean over many different choices, and starting from
        // 1 makes the series repeatable.
        play.ghost->SetRandom(seed++);
        play.ghost->OptionSingle();
        benchmark::DoNotOptimize(play.ghost->GetExtractSize());
    }
}

void BM_ExtractSingle(benchmark::State& state) {
    // Building the play fills the whole store and writes thousands of files; done ahead of the
    // loop, it stays out of the measured time.
    stChoicePlay play(true);
    for (auto _ : state) benchmark::DoNotOptimize(play.ghost->ExtractSingle());
}

}  // namespace

BENCHMARK(BM_LoadersAndEveryPickerOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionSingle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractSingle)->Unit(benchmark::kMillisecond);
