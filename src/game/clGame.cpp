#include "game/clGame.h"

#include "common/clFileSaveSystem.h"
#include "game/ghost/clGhostManager.h"
#include "network/clTargetPackage.h"

#include <cstdio>
#include <cstring>

namespace {

char const* const sModeNameAry[] = {"None", "Single", "Battle", "Time Attack", "Debug"};
char const* const sCourseNameAry[] = {"None", "Chicago", "London", "San Francisco", "New York"};
char const* const sCarIdNameAry[] = {"None",     "Corvette ZR1", "Viper SRT10", "Mustang V8 GT", "Ford GT",
                                     "Nissan Z34", "Nissan R34", "Mazda RX-7",  "Mitubishi EvoX"};
char const* const sTransmissionNameAry[] = {"None", "AT", "MT"};

template <std::size_t N>
int IndexOf(char const* const (&names)[N], char const* name) {
    if (name == nullptr) return 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return 0;
}

template <std::size_t N>
char const* NameOr(char const* const (&names)[N], int value, int fallback) {
    if (value >= 0 && value < static_cast<int>(N)) return names[value];
    return fallback >= 0 && fallback < static_cast<int>(N) ? names[fallback] : names[0];
}

}  // namespace

clGame::clGame() {
    sm_instance = this;
}

clGame::~clGame() = default;

void clGame::ClearAll(int mode, int course) {
    m_mode = mode;
    m_course = course;
    m_battle = 0;
    m_participant.fill(false);
    m_race_car_param.Init();
    ++m_clears;
}

bool clGame::SetMerge(bool isPinPlayer, char const* package, int size) {
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    auto const* const bytes = reinterpret_cast<uint8_t const*>(package);
    if (package == nullptr || size <= 0 || !clTargetPackage::Check(bytes, static_cast<size_t>(size), files, why)) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    if (static_cast<int>(m_merge_slots.size()) >= MERGE_SLOTS) {
        return false;
    }
    m_merge_slots.emplace_back(isPinPlayer, std::vector<uint8_t>(bytes, bytes + size));
    return true;
}

int clGame::busyMergeSlots() const {
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    return static_cast<int>(m_merge_slots.size());
}

namespace {

// Writes the package's files (photo and trails first, the record last, so that a record never
// stands without its files) and registers the record; a package with a file that cannot be written
// is not registered.
void ApplyMerge(bool isPinPlayer, std::vector<uint8_t> const& package) {
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    if (!clTargetPackage::Check(package.data(), package.size(), files, why)) {
        return;
    }
    for (size_t i = files.size(); i-- > 0;) {
        clTargetPackage::stFile const& file = files[i];
        clFileSaveSystem out;
        if (!out.open(file.path, "wb") || out.write(package.data() + file.offset, 1, file.size) != file.size ||
            !out.close() || out.isError()) {
            std::printf("[GAME]merge: cannot write %s\n", file.path.c_str());
            return;
        }
    }
    clGhostManager* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return;
    }
    if (isPinPlayer) {
        store->addPinPlayerData(files[0].path.c_str());
        store->removeOldPinPlayerData();
    } else {
        // A non-PIN player's package carries its course index in the kind byte.
        store->addNonPinPlayerData(package[5], files[0].path.c_str());
        store->removeOldNonPinPlayerData();
    }
}

}  // namespace

void clGame::Update() {
    ++m_updates;
    std::vector<std::pair<bool, std::vector<uint8_t>>> slots;
    {
        std::lock_guard<std::mutex> const lock(m_merge_mutex);
        slots.swap(m_merge_slots);
    }
    for (auto const& slot : slots) {
        ApplyMerge(slot.first, slot.second);
    }
}

char const* clGame::GetModeName(enGameMode mode) {
    clGame const* const game = getInstance();
    return NameOr(sModeNameAry, mode, game != nullptr ? game->m_mode : 0);
}

enGameMode clGame::GetMode(char const* name) {
    return static_cast<enGameMode>(IndexOf(sModeNameAry, name));
}

char const* clGame::GetCourseName(int course) {
    clGame const* const game = getInstance();
    return NameOr(sCourseNameAry, course, game != nullptr ? game->m_course : 0);
}

char const* clGame::GetCourseName(enGameCourseId course) {
    return GetCourseName(static_cast<int>(course));
}

char const* clGame::GetCarIdName(enGameCarId car) {
    if (car < 1) return sCarIdNameAry[0];
    return car > 8 ? sCarIdNameAry[1] : sCarIdNameAry[car];
}

enGameCarId clGame::GetCarId(char const* name) {
    return static_cast<enGameCarId>(IndexOf(sCarIdNameAry, name));
}

char const* clGame::GetTransmissionName(enGameTransmission transmission) {
    if (transmission < 1) return sTransmissionNameAry[0];
    return transmission > 2 ? sTransmissionNameAry[1] : sTransmissionNameAry[transmission];
}

enGameTransmission clGame::GetTransmission(char const* name) {
    return static_cast<enGameTransmission>(IndexOf(sTransmissionNameAry, name));
}
