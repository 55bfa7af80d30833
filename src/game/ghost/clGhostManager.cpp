#include "game/ghost/clGhostManager.h"

#include "common/clExcelXMLExporter.h"
#include "game/ghost/stGhostSorter.h"

#include <algorithm>

namespace {

tGhostPin ClampPin(char const* digits) {
    tGhostPin pin;
    for (size_t i = 0; i < pin.size(); ++i) {
        pin[i] = digits[i];
    }
    return pin;
}

template <class tMap>
auto OldestFirst(tMap& map) {
    std::vector<typename tMap::iterator> list;
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        list.push_back(entry);
    }
    std::sort(list.begin(), list.end(),
              [](auto const& a, auto const& b) { return stGhostSorter()(a->second, b->second); });
    return list;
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

bool clGhostManager::addPinPlayerData(stGhostPinPlayerData const& record) {
    m_pin_player[record.GetId()] = record;
    removeOldPinPlayerData();
    m_pin_data_list_date = clDateTime();
    return true;
}

bool clGhostManager::addPinPlayerData(char const* path) {
    stGhostPinPlayerData record;
    if (path == nullptr || !record.Load(path)) {
        return false;
    }
    m_pin_player[record.GetId()] = record;
    m_pin_data_list_date = clDateTime();
    return true;
}

bool clGhostManager::StoreNonPin(int index, stGhostNonPinPlayerData const& record) {
    if (!IsIndex(index) || !m_non_pin_player[static_cast<size_t>(index)].emplace(record.GetId(), record).second) {
        return false;
    }
    return true;
}

bool clGhostManager::addNonPinPlayerData(int index, stGhostNonPinPlayerData const& record) {
    if (!StoreNonPin(index, record)) {
        return false;
    }
    removeOldNonPinPlayerData();
    m_non_pin_data_list_date = clDateTime();
    return true;
}

bool clGhostManager::addNonPinPlayerData(int index, char const* path) {
    stGhostNonPinPlayerData record;
    if (path == nullptr || !record.Load(path) || !StoreNonPin(index, record)) {
        return false;
    }
    m_non_pin_data_list_date = clDateTime();
    return true;
}

void clGhostManager::Save(stGhostPinPlayerData const& record) {
    m_pin_player[record.GetId()] = record;
    m_pin_data_list_date = clDateTime();
}

void clGhostManager::Save(stGhostNonPinPlayerData const& record, int index) {
    if (IsIndex(index)) {
        m_non_pin_player[static_cast<size_t>(index)][record.GetId()] = record;
        m_non_pin_data_list_date = clDateTime();
    }
}

void clGhostManager::Save(stGhostLastPlayData const& record, int index) {
    if (IsIndex(index)) {
        m_last_play[index] = record;
    }
}

bool clGhostManager::has(clGhostId const& id) const {
    return m_pin_player.count(id) != 0;
}

bool clGhostManager::has(clGhostId const& id, enGameCourseId course) const {
    return IsIndex(course - 1) && m_non_pin_player[static_cast<size_t>(course - 1)].count(id) != 0;
}

bool clGhostManager::has(tGhostPin const& pin) const {
    return std::any_of(m_pin_player.begin(), m_pin_player.end(),
                       [&pin](auto const& entry) { return entry.second.IsSelfPin(pin); });
}

bool clGhostManager::has(char const* pin) const {
    return pin != nullptr && has(ClampPin(pin));
}

bool clGhostManager::searchByPin(tGhostPin const& pin, stGhostPinPlayerData& out) const {
    for (auto const& entry : m_pin_player) {
        if (entry.second.IsSelfPin(pin)) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

bool clGhostManager::searchByPin(char const* pin, stGhostPinPlayerData& out) const {
    return pin != nullptr && searchByPin(ClampPin(pin), out);
}

bool clGhostManager::searchById(clGhostId const& id, stGhostPinPlayerData& out) const {
    auto const found = m_pin_player.find(id);
    if (found == m_pin_player.end()) {
        return false;
    }
    out = found->second;
    return true;
}

bool clGhostManager::searchById(clGhostId const& id, enGameCourseId course, stGhostNonPinPlayerData& out) const {
    if (!IsIndex(course - 1)) {
        return false;
    }
    auto const& map = m_non_pin_player[static_cast<size_t>(course - 1)];
    auto const found = map.find(id);
    if (found == map.end()) {
        return false;
    }
    out = found->second;
    return true;
}

bool clGhostManager::searchByCourse(enGameCourseId course, stGhostLastPlayData& out) {
    int const index = course - 1;
    if (!IsIndex(index)) {
        return false;
    }
    stGhostLastPlayData const& last = m_last_play[index];  // a missing course gets a fresh record
    clDateTime limit = last.m_date;
    limit.addHour(LAST_PLAY_HOURS, false, 0);
    if (clDateTime() >= limit) {
        return false;
    }
    out = last;
    return true;
}

int clGhostManager::getNonPinPlayerSize(int index) const {
    return IsIndex(index) ? static_cast<int>(m_non_pin_player[static_cast<size_t>(index)].size()) : 0;
}

std::vector<stGhostPinPlayerData const*> clGhostManager::getPinPlayerDataNoSortList() const {
    std::vector<stGhostPinPlayerData const*> list;
    for (auto const& entry : m_pin_player) {
        list.push_back(&entry.second);
    }
    return list;
}

std::vector<stGhostNonPinPlayerData const*> clGhostManager::getNonPinPlayerDataNoSortList(enGameCourseId course) const {
    std::vector<stGhostNonPinPlayerData const*> list;
    if (IsIndex(course - 1)) {
        for (auto const& entry : m_non_pin_player[static_cast<size_t>(course - 1)]) {
            list.push_back(&entry.second);
        }
    }
    return list;
}

void clGhostManager::removeOldPinPlayerData() {
    int surplus = getPinPlayerSize() - PIN_PLAYER_LIMIT;
    if (surplus <= 0) {
        return;
    }
    for (auto const& entry : OldestFirst(m_pin_player)) {
        if (surplus-- <= 0) {
            break;
        }
        entry->second.Remove();
        m_pin_player.erase(entry);
    }
    m_pin_data_list_date = clDateTime();
}

void clGhostManager::RemoveNonPin(int index, tNonPinMap::iterator entry) {
    entry->second.Remove(static_cast<enGameCourseId>(index + 1));
    m_non_pin_player[static_cast<size_t>(index)].erase(entry);
}

void clGhostManager::removeOldNonPinPlayerData() {
    // The calendar starts in 2010 and wraps around: a clock in its first days would make every
    // player look older than five days.
    clDateTime const now;
    clDateTime limit = now;
    if (now <= clDateTime(2010, 1, 6, 0, 0, 0, 0, 0)) {
        limit = clDateTime(2010, 1, 1, 0, 0, 0, 0, 0);
    } else {
        limit.addDay(-NON_PIN_PLAYER_DAYS, false, 0);
    }
    for (int index = 0; index < COURSES; ++index) {
        auto const list = OldestFirst(m_non_pin_player[static_cast<size_t>(index)]);
        int surplus = static_cast<int>(list.size()) - NON_PIN_PLAYER_LIMIT;
        for (auto const& entry : list) {
            if (surplus-- > 0 || entry->second.m_history.m_date <= limit) {
                RemoveNonPin(index, entry);
            }
        }
    }
    m_non_pin_data_list_date = clDateTime();
}
