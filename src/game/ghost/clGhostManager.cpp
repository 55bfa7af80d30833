// The store's maps: loading from the save trees, adding, lookups, sizes and lists.
#include "game/ghost/clGhostManagerPimpl.h"

#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/ghost/GhostDirectory.h"
#include "game/ghost/stGhostSorter.h"

#include <algorithm>

namespace {

// Reads as many values as tGhostPin has places, so the caller must pass a full array and check for
// null first. The values are numbers, not characters: 5 stays 5, while the character '5' (53)
// would be bounded to 9.
tGhostPin ClampPin(char const* digits) {
    tGhostPin pin;
    for (size_t i = 0; i < pin.size(); ++i) {
        pin[i] = digits[i];
    }
    return pin;
}

// A PIN without a single digit is the PIN of nobody: a record whose PIN was never set holds the
// same twelve empty places, and must not be found for a player who entered none.
bool IsEmptyPin(tGhostPin const& pin) {
    // One real digit, 0 included, is enough to make the PIN count as entered; only -1 marks an
    // empty place.
    return std::all_of(pin.begin(), pin.end(), [](auto const& digit) { return digit.get() == -1; });
}

// A course name as a literal part of a regular expression ("San Francisco" holds a space; no name
// may ever turn into an operator).
std::string EscapeRegex(std::string const& text) {
    // Puts a backslash before each operator character and copies the rest as it is: "A.B" becomes
    // "A\.B", and a space passes through unchanged.
    std::string escaped;
    for (char const c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

// The path the save system opens: everything before the first occurrence of the directory cut.
std::string RelativePath(std::string const& path, std::string const& dir) {
    // The directory itself stays at the front of the result; a path that does not hold it comes
    // back whole.
    std::string::size_type const at = path.find(dir);
    return at == std::string::npos ? path : path.substr(at);
}

// The record type can't be deduced from the map, so callers name it. The pointers lead to the
// map's own records, not copies, and must not be used after their entry is erased.
template <class tRecord, class tMap>
std::vector<tRecord const*> InStoreOrder(tMap const& map) {
    std::vector<tRecord const*> list;
    list.reserve(map.size());
    for (auto const& entry : map) {
        list.push_back(&entry.second);
    }
    return list;
}

// Needs a map that isn't const, since the pointers let the caller change the stored records in
// place.
template <class tRecord, class tMap>
std::vector<tRecord*> InStoreOrderWritable(tMap& map) {
    std::vector<tRecord*> list;
    list.reserve(map.size());
    for (auto& entry : map) {
        list.push_back(&entry.second);
    }
    return list;
}

// Sorts only the list of pointers; the map keeps its own order, and each call sorts afresh.
template <class tRecord, class tMap>
std::vector<tRecord const*> OldestFirst(tMap const& map) {
    std::vector<tRecord const*> list = InStoreOrder<tRecord>(map);
    std::sort(list.begin(), list.end(), stGhostSorter());
    return list;
}

// One slice of a search by id over map (algorithm of the split search); course is 0 for the PIN map.
template <class tMap, class tRecord>
void SearchSlice(stGhostSplitSearchTmp& state, typename tMap::const_iterator& cursor, tMap const& map,
                 clDateTime const& listDate, uint64_t changes, int course, clGhostId const& id, tRecord& out,
                 int steps) {
    // A finished search stays finished, whether it found the id or not, so further calls with the
    // same state do nothing and leave out alone.
    if (state.m_is_end) {
        return;
    }
    // A difference in any one of the three restarts the walk, so a cursor set before a recorded
    // change is dropped and not stepped further. The id is not among them: the caller must pass
    // the same id for every slice of one search.
    if (!state.m_is_reset &&
        (state.m_list_date != listDate || state.m_change_count != changes || state.m_course != course)) {
        state.m_is_reset = true;
    }
    if (state.m_is_reset) {
        state.m_list_date = listDate;
        state.m_change_count = changes;
        state.m_course = course;
        cursor = map.begin();
        state.m_is_reset = false;
        // The loop reads the cursor's record before testing for the end, so an empty map has to
        // finish here.
        if (map.empty()) {
            state.m_is_end = true;
            return;
        }
    }
    // Each slice goes on at the first record not yet compared. With 5 records and 2 steps, the
    // slices compare records 1-2, 3-4 and 5. With 0 steps nothing is compared and the search stays
    // open.
    for (int step = 0; step < steps; ++step) {
        if (cursor->second.GetId() == id) {
            state.m_is_end = true;
            state.m_is_found = true;
            out = cursor->second;
            return;
        }
        // Stepping before the test ends the search in the same slice that compared the last
        // record: 4 records with 2 steps need two slices, not a third that finds nothing left.
        if (++cursor == map.end()) {
            state.m_is_end = true;
            return;
        }
    }
}

}  // namespace

clGhostManager::clGhostManager() : m_pimpl(std::make_unique<stPimpl>()) {
    sm_instance = this;
}

// Defaulted here and not in the header, because unique_ptr can only delete stPimpl where that type
// is complete.
clGhostManager::~clGhostManager() = default;

// Last plays are not counted. A player stored on two courses counts twice, as each course has its
// own map.
int clGhostManager::playerCount() const {
    size_t count = m_pimpl->m_pin_player.size();
    for (tGhostNonPinMap const& map : m_pimpl->m_non_pin_player) {
        count += map.size();
    }
    return static_cast<int>(count);
}

// The list date becomes the current time, which makes a split search already under way over the
// PIN map start again.
void clGhostManager::StampPin() {
    m_pimpl->m_pin_data_list_date = clDateTime();
}

// One date serves all four courses, so a change on one course also restarts split searches on the
// others.
void clGhostManager::StampNonPin() {
    m_pimpl->m_non_pin_data_list_date = clDateTime();
}

// ---- Loading ----

std::vector<std::string> clGhostManager::getPathList(std::string const& dir, std::string const& pattern) const {
    std::vector<std::string> paths = clFileSaveSystem::getFileLists(dir, pattern);
    // The loaders settle duplicate ids by path order, so without the sort the winner would depend
    // on the order in which the files were listed.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Adding from a path doesn't trim, so both trims come last and judge the complete set of players
// once instead of running for every file.
void clGhostManager::load() {
    LoadPinPlayers();
    LoadNonPinPlayers();
    LoadLastPlays();
    removeOldPinPlayerData();
    removeOldNonPinPlayerData();
}

// Of two files holding one id the later in path order wins; a taken file whose copy in one tree
// is damaged is repaired from the other.
void clGhostManager::LoadPinPlayers() {
    std::string const dir = nsGhostData::PIN_PLAYER_DIRECTORY;
    for (std::string const& path : getPathList(dir, "\\.gst$")) {
        std::string const relative = RelativePath(path, dir);
        // Only a file that was accepted is merged between the trees; a rejected one is left as it
        // is.
        if (addPinPlayerData(relative.c_str())) {
            clFileSaveSystem::marge(relative);
        }
    }
}

// Of two files of one course holding one id the earlier stays.
void clGhostManager::LoadNonPinPlayers() {
    std::string const dir = nsGhostData::NON_PIN_PLAYER_DIRECTORY;
    for (int index = 0; index < COURSES; ++index) {
        std::string const name = clGame::GetCourseName(static_cast<enGameCourseId>(index + 1));
        // The name is tied to the end of the path, with an underscore before it, so each course
        // takes only its own files. Index 0 stands for course id 1, hence the + 1 above.
        for (std::string const& path : getPathList(dir, "_" + EscapeRegex(name) + "\\.gst$")) {
            std::string const relative = RelativePath(path, dir);
            if (addNonPinPlayerData(index, relative.c_str())) {
                clFileSaveSystem::marge(relative);
            }
        }
    }
}

// Every course gets a fresh default entry; a whole 32-byte file replaces it, the last in path
// order winning. The list dates are not stamped.
void clGhostManager::LoadLastPlays() {
    std::string const dir = nsGhostData::LAST_PLAY_DIRECTORY;
    for (int index = 0; index < COURSES; ++index) {
        // Set before any file is read, so a course with no readable file ends up with the default
        // and not with an entry from an earlier load.
        m_pimpl->m_last_play[index] = stGhostLastPlayData();
        std::string const name = clGame::GetCourseName(static_cast<enGameCourseId>(index + 1));
        for (std::string const& path : getPathList(dir, "LST-0-000000_" + EscapeRegex(name) + "\\.gst$")) {
            std::string const relative = RelativePath(path, dir);
            // A new record for each file, copied into the store only after a successful Load, so a
            // bad file can't disturb an entry already taken.
            stGhostLastPlayData record;
            if (record.Load(relative)) {
                m_pimpl->m_last_play[index] = record;
                clFileSaveSystem::marge(relative);
            }
        }
    }
}

// ---- Adding and replacing ----

void clGhostManager::StorePin(stGhostPinPlayerData const& record) {
    // The key is taken from the record, so a second record with the same id overwrites the first.
    // The change count rises for a replacement too. Stamping the list date is left to the callers.
    m_pimpl->m_pin_player[record.GetId()] = record;
    ++m_pimpl->m_pin_changes;
}

bool clGhostManager::addPinPlayerData(stGhostPinPlayerData const& record) {
    StorePin(record);
    // The trim runs with the new record already in the map, so that record can itself be dropped
    // if its last play is the oldest; the result is true even then.
    removeOldPinPlayerData();
    StampPin();
    return true;
}

// The buffer starts as a default record for every file, so nothing of an earlier file survives.
bool clGhostManager::addPinPlayerData(char const* path) {
    m_pimpl->m_load_buffer = stGhostPinPlayerData();
    if (path == nullptr || !m_pimpl->m_load_buffer.Load(path)) {
        return false;
    }
    StorePin(m_pimpl->m_load_buffer);
    StampPin();
    return true;
}

bool clGhostManager::StoreNonPin(int index, stGhostNonPinPlayerData const& record) {
    // The index is tested first because it selects the map. emplace leaves an existing entry
    // alone, which is why the first record of an id stays, unlike in StorePin; a refused record
    // doesn't raise the change count.
    if (!IsIndex(index) || !m_pimpl->m_non_pin_player[static_cast<size_t>(index)].emplace(record.GetId(), record).second) {
        return false;
    }
    ++m_pimpl->m_non_pin_changes[static_cast<size_t>(index)];
    return true;
}

bool clGhostManager::addNonPinPlayerData(int index, stGhostNonPinPlayerData const& record) {
    // A refused record leaves the map as it was, so neither the trim nor the new date is needed.
    if (!StoreNonPin(index, record)) {
        return false;
    }
    removeOldNonPinPlayerData();
    StampNonPin();
    return true;
}

bool clGhostManager::addNonPinPlayerData(int index, char const* path) {
    stGhostNonPinPlayerData record;
    // The tests run from left to right: a null path or bad index stops before the file is read,
    // and the store is touched only once the record has loaded.
    if (path == nullptr || !IsIndex(index) || !record.Load(path) || !StoreNonPin(index, record)) {
        return false;
    }
    StampNonPin();
    return true;
}

// Does not trim, so the map may stand above its capacity until a later add or load trims it.
void clGhostManager::Save(stGhostPinPlayerData const& record) {
    StorePin(record);
    StampPin();
}

void clGhostManager::Save(stGhostNonPinPlayerData const& record, int index) {
    if (IsIndex(index)) {
        // Assigns through the key, so an existing player of that course is replaced, where
        // addNonPinPlayerData would refuse it.
        m_pimpl->m_non_pin_player[static_cast<size_t>(index)][record.GetId()] = record;
        ++m_pimpl->m_non_pin_changes[static_cast<size_t>(index)];
        StampNonPin();
    }
}

// Last plays take no part in the player lists, so neither a list date nor a change count moves.
void clGhostManager::Save(stGhostLastPlayData const& record, int index) {
    if (IsIndex(index)) {
        m_pimpl->m_last_play[index] = record;
    }
}

// ---- Lookups ----

bool clGhostManager::has(clGhostId const& id) const {
    return m_pimpl->m_pin_player.count(id) != 0;
}

bool clGhostManager::has(clGhostId const& id, enGameCourseId course) const {
    // Course ids start at 1 and the maps at 0: course 4 looks in map 3, while course 0 gives -1
    // and is refused before the array is read.
    return IsIndex(course - 1) && m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)].count(id) != 0;
}

bool clGhostManager::has(tGhostPin const& pin) const {
    // The map is keyed by id, not by PIN, so this walks the players one by one until a PIN
    // matches.
    return !IsEmptyPin(pin) && std::any_of(m_pimpl->m_pin_player.begin(), m_pimpl->m_pin_player.end(),
                       [&pin](auto const& entry) { return entry.second.IsSelfPin(pin); });
}

bool clGhostManager::has(char const* pin) const {
    return pin != nullptr && has(ClampPin(pin));
}

bool clGhostManager::searchByPin(tGhostPin const& pin, stGhostPinPlayerData& out) const {
    // Without this test an empty PIN could match the first record whose PIN was never set and hand
    // out a stranger's data.
    if (IsEmptyPin(pin)) {
        return false;
    }
    for (auto const& entry : m_pimpl->m_pin_player) {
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
    // A direct lookup by key, unlike the searches by PIN or dummy id; the record is copied out, so
    // later changes to the store don't reach the caller.
    auto const found = m_pimpl->m_pin_player.find(id);
    if (found == m_pimpl->m_pin_player.end()) {
        return false;
    }
    out = found->second;
    return true;
}

bool clGhostManager::searchById(clGhostId const& id, enGameCourseId course, stGhostNonPinPlayerData& out) const {
    if (!IsIndex(course - 1)) {
        return false;
    }
    tGhostNonPinMap const& map = m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)];
    auto const found = map.find(id);
    if (found == map.end()) {
        return false;
    }
    out = found->second;
    return true;
}

// Not const, because indexing the last plays can insert an entry for a course that has none.
bool clGhostManager::searchByCourse(enGameCourseId course, stGhostLastPlayData& out) {
    int const index = course - 1;
    if (!IsIndex(index)) {
        return false;
    }
    stGhostLastPlayData const& last = m_pimpl->m_last_play[index];  // a missing course gets a fresh record
    // Works on a copy, so adding the hours leaves the stored date alone. For a last play at 10:00
    // the limit is 16:00: at 15:59 it is still given out, at 16:00 exactly it is not. A date ahead
    // of the clock also passes.
    clDateTime limit = last.m_date;
    limit.addHour(LAST_PLAY_HOURS, false, 0);
    if (clDateTime() >= limit) {
        return false;
    }
    out = last;
    return true;
}

bool clGhostManager::searchByDummyId(clGhostId const& dummy, clGhostId& id) const {
    // Dummy ids have no map of their own, so each PIN player is compared in turn; the id handed
    // back is the player's own, under which searchById finds the record.
    for (auto const& entry : m_pimpl->m_pin_player) {
        if (entry.second.m_dummy == dummy) {
            id = entry.second.GetId();
            return true;
        }
    }
    return false;
}

void clGhostManager::splitSearchById(stGhostSplitSearchTmp& state, clGhostId const& id, stGhostPinPlayerData& out,
                                     int steps) const {
    // Course 0 can't equal a real course id, so an unfinished state last used on a course's map is
    // reset here before its PIN cursor is read.
    SearchSlice(state, state.m_pin_cursor, m_pimpl->m_pin_player, m_pimpl->m_pin_data_list_date,
                m_pimpl->m_pin_changes, 0, id, out, steps);
}

void clGhostManager::splitSearchById(stGhostSplitSearchTmp& state, clGhostId const& id, enGameCourseId course,
                                     stGhostNonPinPlayerData& out, int steps) const {
    int const index = course - 1;
    if (!IsIndex(index)) {
        // Ends the search without marking anything found, so a caller that repeats slices until
        // the end doesn't loop forever on a bad course.
        state.m_is_end = true;
        return;
    }
    // The list date is shared by the courses but the change count is this course's own.
    SearchSlice(state, state.m_non_pin_cursor, m_pimpl->m_non_pin_player[static_cast<size_t>(index)],
                m_pimpl->m_non_pin_data_list_date, m_pimpl->m_non_pin_changes[static_cast<size_t>(index)], course, id,
                out, steps);
}

// ---- Sizes, lists, dates ----

int clGhostManager::getPinPlayerSize() const {
    return static_cast<int>(m_pimpl->m_pin_player.size());
}

int clGhostManager::getNonPinPlayerSize(int index) const {
    return IsIndex(index) ? static_cast<int>(m_pimpl->m_non_pin_player[static_cast<size_t>(index)].size()) : 0;
}

std::vector<stGhostPinPlayerData const*> clGhostManager::getPinPlayerDataList() const {
    return OldestFirst<stGhostPinPlayerData>(m_pimpl->m_pin_player);
}

std::vector<stGhostNonPinPlayerData const*> clGhostManager::getNonPinPlayerDataList(enGameCourseId course) const {
    if (!IsIndex(course - 1)) {
        return {};
    }
    return OldestFirst<stGhostNonPinPlayerData>(m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)]);
}

std::vector<stGhostPinPlayerData const*> clGhostManager::getPinPlayerDataNoSortList() const {
    return InStoreOrder<stGhostPinPlayerData>(m_pimpl->m_pin_player);
}

std::vector<stGhostNonPinPlayerData const*> clGhostManager::getNonPinPlayerDataNoSortList(enGameCourseId course) const {
    if (!IsIndex(course - 1)) {
        return {};
    }
    return InStoreOrder<stGhostNonPinPlayerData>(m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)]);
}

std::vector<stGhostPinPlayerData*> clGhostManager::getPinPlayerDataNoSortListWritable() {
    // The map keys stay as they were when a record's id is changed through these pointers. After
    // that, searchById still goes by the old key, while splitSearchById compares the id now in the
    // record.
    return InStoreOrderWritable<stGhostPinPlayerData>(m_pimpl->m_pin_player);
}

std::vector<stGhostNonPinPlayerData*> clGhostManager::getNonPinPlayerDataNoSortListWritable(enGameCourseId course) {
    if (!IsIndex(course - 1)) {
        return {};
    }
    return InStoreOrderWritable<stGhostNonPinPlayerData>(m_pimpl->m_non_pin_player[static_cast<size_t>(course - 1)]);
}

// Moves only the date, not the change count; a differing date alone is enough to restart a split
// search.
void clGhostManager::updatePinDataListDate() {
    StampPin();
}

void clGhostManager::updateNonPinDataListDate() {
    StampNonPin();
}

// Returned by value, so a caller can keep it and compare it with a later one to see whether the
// list has been stamped since.
clDateTime clGhostManager::getPinDataListDate() const {
    return m_pimpl->m_pin_data_list_date;
}

clDateTime clGhostManager::getNonPinDataListDate() const {
    return m_pimpl->m_non_pin_data_list_date;
}
