// The play state's half of the race configuration: what it puts into the race engine's record.
#include "common/clFileSaveSystem.h"
#include "common/clGzip.h"
#include "game/CarTypeList.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "common/FrameSettings.h"

#include <bitset>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int EMPTY_SLOT_OWNER = 4;
constexpr int PIN_NITRO_USES = 3;
constexpr int NITRO_USES = 1;

// The path of name in the tree a save-file write would use, "" when neither tree can take it.
// Only probes: an opened-and-closed save file would leave an empty framed copy in both trees.
std::string TreeFilePath(std::string const& name) {
    if (name.empty()) return std::string();
    int const tree = clFileSaveSystem::FindWritableTree(name);
    if (tree < 0) return std::string();
    return "save" + std::to_string(tree) + "/" + name;
}

// The whole body of a save file, "" when it cannot be read.
std::string ReadSaveFile(std::string const& name) {
    clFileSaveSystem file;
    if (!file.open(name, "rb")) return std::string();
    file.seek(0, 2);
    long const size = file.tell();
    file.seek(0, 0);
    std::string body(size > 0 ? static_cast<size_t>(size) : 0u, '\0');
    if (!body.empty() && file.read(&body[0], body.size(), 1) != 1) body.clear();
    file.close();
    return body;
}

// Unpacks a stored gzip trail into the tree in use as "tmp/trailNN.bin"; the written path, or ""
// when the trail cannot be read, is empty, or the copy cannot be created. A damaged stream gives an
// empty copy, which the race engine refuses to load.
std::string UnpackTrail(std::string const& stored, int slot) {
    std::string const packed = ReadSaveFile(stored);
    if (packed.empty()) return std::string();
    std::istringstream in(packed);
    std::ostringstream out;
    Ungzip(in, out);
    char name[32];
    std::snprintf(name, sizeof name, "tmp/trail%02d.bin", slot);
    std::string const path = TreeFilePath(name);
    if (path.empty()) return std::string();
    std::ofstream copy(path, std::ios::binary | std::ios::trunc);
    if (!copy) return std::string();
    std::string const plain = out.str();
    copy.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    return copy ? path : std::string();
}

}  // namespace

void clGame::SetSConfigCarType(SConfigCarType* type, enGameCarId id) {
    if (type == nullptr) return;
    *type = CarTypeRow(id);
    type->eCarId = id;
}

void clGame::SetSConfigMyCar(SConfigMyCar* car, stGamePlayer const* entry, bool reverse) {
    if (car == nullptr || entry == nullptr) return;
    SetSConfigCarType(&car->CarType, static_cast<enGameCarId>(entry->m_car_id));
    car->eTransmission = static_cast<enGameTransmission>(entry->m_transmission);
    car->bPin = m_use_pin ? 1 : 0;
    m_config.eView = EPlayView_Chase;
    m_config.nNitroNum = m_use_pin ? PIN_NITRO_USES : NITRO_USES;
    m_config.bReverse = reverse ? 1 : 0;
}

void clGame::SetSConfigPlay(bool /*unused*/) {
    m_config.SetDefault();
    m_config.RaceField.eCourse = static_cast<enGameCourseId>(m_course);
    m_config.eMode = static_cast<enGameMode>(m_mode);
    m_config.fFrameRate = static_cast<float>(nsFrameSettings::FrameRate());

    int const own = OwnEntry();
    SetSConfigMyCar(&m_config.MyCar, &m_entry[static_cast<size_t>(own)], m_run_reverse);

    SConfigFriend& friends = m_config.Friend;
    friends.nOwnPcbId = own;
    friends.bPresent[own] = 1;
    friends.nFriendNum = 0;
    if (m_mode == enGameMode_Battle) {
        friends.nFriendNum = static_cast<int32_t>(std::bitset<4>(m_battle_bits & 0x0fu).count()) - 1;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            stGamePlayer const& entry = m_entry[static_cast<size_t>(pcb)];
            if (entry.m_player == enGamePlayer_None) continue;
            friends.bPresent[pcb] = 1;
            SetSConfigCarType(&friends.CarType[pcb], static_cast<enGameCarId>(entry.m_car_id));
        }
    }
    if (friends.nFriendNum < 0) friends.nFriendNum = 0;

    clGhost const* const ghost = clGhost::getInstance();
    int const filled = CONFIG_TARGET_SLOTS - friends.nFriendNum;
    for (int slot = 0; slot < CONFIG_TARGET_SLOTS; ++slot) {
        stGamePlayer& entry = m_entry[static_cast<size_t>(PCB_COUNT + slot)];
        m_target_trail_path[static_cast<size_t>(slot)][0] = '\0';
        stGhostExtract const* const opponent =
            ghost != nullptr && slot < filled ? ghost->GetExtract(slot) : nullptr;
        // An unfilled slot races nobody rather than a car-0 ghost.
        if (opponent == nullptr || !opponent->IsFilled()) {
            entry.m_player = enGamePlayer_None;
            m_config.Target.nPcbId[slot] = EMPTY_SLOT_OWNER;
            continue;
        }
        // The free run's rival choice keeps the cars and parts it put into the opponents' entries.
        if (!m_keep_entries && !m_run_rival_parts) {
            stGameHeader head;
            head.m_transmission = entry.m_transmission;
            ghost->GetExtractGameHeader(slot, &head);
            entry.m_car_id = head.m_car_id;
            entry.m_parts = head.m_parts;
        }
        entry.m_player = enGamePlayer_Ghost;
        entry.m_racing = true;
        SetSConfigCarType(&m_config.Target.CarType[slot], static_cast<enGameCarId>(opponent->m_car));
        int const owner = static_cast<int8_t>(opponent->m_owner_pcb);
        m_config.Target.nPcbId[slot] = owner;
        if (owner != m_own_pcb) continue;  // run on its own cabinet and sent over the link
        std::string const trail(opponent->m_trail_file.data());
        if (trail.empty()) continue;
        std::string const file = opponent->m_ghost_db == enGhostDB_Default ? trail : UnpackTrail(trail, slot);
        if (file.empty()) continue;
        if (opponent->m_ghost_db != enGhostDB_Default) {
            std::snprintf(m_target_trail_path[static_cast<size_t>(slot)].data(), PATH_SIZE, "%s", file.c_str());
        }
        m_config.Sampling.sFileAry[slot] = file;
    }

    m_trail_path[0] = '\0';
    if (m_record_trail) {
        std::string const path = TreeFilePath(m_trail_name.data());
        std::snprintf(m_trail_path.data(), PATH_SIZE, "%s", path.c_str());
        m_config.Sampling.sFileAry[SConfigSampling::OWN_RECORDING] = m_trail_path.data();
    }
}
