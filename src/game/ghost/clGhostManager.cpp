#include "game/ghost/clGhostManager.h"

#include "common/clExcelXMLExporter.h"
#include "common/clFileSaveSystem.h"
#include "game/ghost/GhostData.h"

#include <algorithm>

namespace {

bool ReadRecord(char const* path, std::vector<uint8_t>& bytes) {
    std::string body;
    for (int tree = 0; tree < 2; ++tree) {
        if (clFileSaveSystem::ReadCopy(tree, path, body)) {
            bytes.assign(body.begin(), body.end());
            return true;
        }
    }
    return false;
}

}  // namespace

clGhostManager::clGhostManager() {
    sm_instance = this;
}

clGhostManager::~clGhostManager() = default;

bool clGhostManager::dump(char const* path) const {
    clExcelXMLExporter workbook;
    workbook.AddSheet("player", "<Table></Table>");
    return workbook.Dump(path);
}

std::vector<stGhostPinPlayerData const*> clGhostManager::getPinPlayerDataNoSortList() const {
    std::vector<stGhostPinPlayerData const*> list;
    for (auto const& entry : m_pin) {
        list.push_back(&entry.second);
    }
    return list;
}

std::vector<stGhostNonPinPlayerData const*> clGhostManager::getNonPinPlayerDataNoSortList(int course) const {
    std::vector<stGhostNonPinPlayerData const*> list;
    if (course >= 1 && course <= COURSES) {
        for (auto const& entry : m_non_pin[static_cast<size_t>(course - 1)]) {
            list.push_back(&entry.second);
        }
    }
    return list;
}

bool clGhostManager::addPinPlayerData(char const* path) {
    std::vector<uint8_t> bytes;
    stGhostPinPlayerData record;
    if (!ReadRecord(path, bytes) || !record.Parse(bytes, clGhostId::TYPE_PPL)) {
        return false;
    }
    m_pin[record.getId()] = record;
    return true;
}

bool clGhostManager::addNonPinPlayerData(char const* path) {
    std::vector<uint8_t> bytes;
    stGhostNonPinPlayerData record;
    if (!ReadRecord(path, bytes) || !record.Parse(bytes, clGhostId::TYPE_NPL) || record.getCourse() < 1 ||
        record.getCourse() > COURSES) {
        return false;
    }
    m_non_pin[static_cast<size_t>(record.getCourse() - 1)][record.getId()] = record;
    return true;
}

void clGhostManager::removeOldPinPlayerData() {
    while (static_cast<int>(m_pin.size()) > PIN_PLAYER_LIMIT) {
        auto oldest = std::min_element(m_pin.begin(), m_pin.end(), [](auto const& a, auto const& b) {
            return a.second.getDate() < b.second.getDate();
        });
        clGhostId const id = oldest->first;
        clFileSaveSystem::remove(nsGhostData::GetPinPlayerFileName(id));
        clFileSaveSystem::remove(nsGhostData::GetPhotoFileName(id, 0));
        for (int course = 1; course <= COURSES; ++course) {
            clFileSaveSystem::remove(nsGhostData::GetTrailFileName(id, course));
        }
        m_pin.erase(oldest);
    }
}
