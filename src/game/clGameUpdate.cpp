// The play state's per-frame work for the whole cabinet: received player packages are written
// into the save trees one file step per frame and their records registered with the store.
#include "game/clGame.h"

#include "common/clDateTime.h"
#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "common/clLocale.h"
#include "game/clGameSettings.h"
#include "game/clReceivedRecord.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "network/clNet.h"
#include "network/clProtocolTarget.h"
#include "network/clTargetPackage.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr size_t PACKAGE_KIND = 5;
constexpr size_t PACKAGE_OFFSET = 12;
constexpr size_t PACKAGE_SIZES = 16;
constexpr int PACKAGE_FILES = stNetGhostMerge::FILES;
constexpr int PHOTO_FILE = 1;
constexpr int REGIST_FAST = clGame::REGIST_ENTRIES;
constexpr int REGIST_ATTRACT = 25;

// The photo and trails go first and the record last, so that the store never finds a record
// whose files are missing. Steps 0, 2, ... 10 write the files in this order.
constexpr int WRITE_ORDER[PACKAGE_FILES] = {1, 2, 3, 4, 5, 0};

int32_t Read32(uint8_t const* bytes, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                                static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24);
}

int FileSize(stMergeHeader const& slot, int file) {
    return Read32(slot.m_buffer.get(), PACKAGE_SIZES + 4 * static_cast<size_t>(file));
}

// The package offset of a file's bytes: the files follow each other in the order 0 to 5.
int FileOffset(stMergeHeader const& slot, int file) {
    int offset = Read32(slot.m_buffer.get(), PACKAGE_OFFSET);
    for (int before = 0; before < file; ++before) offset += FileSize(slot, before);
    return offset;
}

std::string FilePath(stMergeHeader const& slot, int file) {
    char const* const path = reinterpret_cast<char const*>(slot.m_buffer.get()) + stNetGhostMerge::PATH +
                             stNetGhostMerge::PATH_SIZE * static_cast<size_t>(file);
    return std::string(path, strnlen(path, stNetGhostMerge::PATH_SIZE - 1));
}

bool ExistsInATree(std::string const& path) {
    boost::system::error_code ignored;
    return boost::filesystem::exists(clFileSaveSystem::TreePath(0) + path, ignored) ||
           boost::filesystem::exists(clFileSaveSystem::TreePath(1) + path, ignored);
}

// Opens the file of a write step on the slot's writer and queues its bytes; false when it cannot.
bool StartWrite(stMergeHeader& slot, int file) {
    std::string const path = FilePath(slot, file);
    if (ExistsInATree(path)) {
        slot.m_existed = static_cast<uint8_t>(slot.m_existed | 1u << file);
    }
    int const size = FileSize(slot, file);
    int const offset = FileOffset(slot, file);
    if (offset < 0 || size < 0 || offset > slot.m_size - size) {
        return false;
    }
    slot.m_offset = offset;
    if (!slot.m_writer.openWriteNoCheck(path, "wb", true)) {
        return false;
    }
    slot.m_writer.write(slot.m_buffer.get() + offset, 1, static_cast<size_t>(size));
    slot.m_writer.close();
    return true;
}

// Join states of the idle screens, in which the clock may jump.
bool IsClockState(int scene) {
    return (scene >= 1 && scene <= 13) || scene == 29 || scene == 31 || scene == 32;
}

// A remote date value outside its range is replaced by the local one.
void KeepInRange(int32_t (&date)[6]) {
    clDateTime const now;
    int const local[6] = {now.getYear(), now.getMonth(), now.getDay(), now.getHour(), now.getMinute(), now.getSecond()};
    int const low[6] = {2010, 1, 1, 0, 0, 0};
    int const high[6] = {2099, 12, 31, 23, 59, 59};
    for (size_t i = 0; i < 6; ++i) {
        if (date[i] < low[i] || date[i] > high[i]) date[i] = local[i];
    }
}

}  // namespace

clGame::stClockSync clGame::sm_clock_sync;

void clGame::GatherClock() {
    stClockSync& state = sm_clock_sync;
    if (!IsClockState(m_scene)) {
        return;
    }
    if (m_scene != state.lastScene) {
        state.judge = true;
        state.lastScene = m_scene;
    }
    if (state.judge) {
        state.once = true;
        state.judge = false;
    }
    clNet* const net = clNet::getInstance();
    if (net == nullptr || net->getFoundCount() <= 1) {
        return;
    }
    if (state.once) {
        // The master is the lowest cabinet found in this pass: one that has left since an earlier
        // pass publishes no date (or a stale one), and keeping it would stop every alignment.
        m_clock_master = PCB_COUNT;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            bool const found = net->CheckFound(pcb) && net->isFound(pcb);
            if (found) {
                m_clock_master = static_cast<int8_t>(std::min<int>(m_clock_master, pcb));
            }
            if (m_clock_master == m_own_pcb || !found || !IsClockState(net->getJoinState(pcb)) || m_clock_master >= PCB_COUNT) {
                continue;
            }
            int32_t date[6] = {};
            if (net->getJoinDate(m_clock_master, &date[0], &date[1], &date[2], &date[3], &date[4], &date[5]) && date[0] != 0) {
                KeepInRange(date);
                std::copy(std::begin(date), std::end(date), std::begin(state.date));
                state.sync = true;
            }
            break;
        }
    }
    net->setJoinDate(clDateTime());
}

// The game clock is set to the remote date itself: adding per-field differences with carries
// lands on another day whenever a field wraps.
void clGame::ApplyClock() {
    stClockSync& state = sm_clock_sync;
    if (!BackgroundUpdatesAllowed() || !state.sync) {
        return;
    }
    clGameSettings* const settings = clGameSettings::Current();
    if (settings != nullptr) settings->SetPowerOnTimes();
    int32_t const* const d = state.date;
    clDateTime const wanted(d[0], d[1], d[2], d[3], d[4], d[5], 0, 0);
    if (clLocale* const locale = clLocale::getInstance()) {
        locale->setDateTime(wanted, 0);
    }
    state.once = false;
    if (settings != nullptr) settings->ResettingPowerOnTimes();
    m_clock_master = PCB_COUNT;
    state.sync = false;
}

bool clGame::SetMerge(bool isPinPlayer, char const* package, int size) {
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    auto const* const bytes = reinterpret_cast<uint8_t const*>(package);
    if (package == nullptr || size <= 0 || !clTargetPackage::Check(bytes, static_cast<size_t>(size), files, why)) {
        return false;
    }
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    auto const free = std::find_if(m_merge.begin(), m_merge.end(), [](stMergeHeader const& slot) { return !slot.m_buffer; });
    if (free == m_merge.end()) {
        return false;
    }
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!copy) {
        return false;
    }
    std::memcpy(copy.get(), bytes, static_cast<size_t>(size));
    free->m_step = 0;
    free->m_is_pin = isPinPlayer;
    free->m_size = size;
    free->m_offset = Read32(bytes, PACKAGE_OFFSET);
    free->m_writer.Finish();
    free->m_buffer = std::move(copy);  // busy for the writer from here on
    return true;
}

int clGame::busyMergeSlots() const {
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    return static_cast<int>(std::count_if(m_merge.begin(), m_merge.end(), [](stMergeHeader const& slot) { return !!slot.m_buffer; }));
}

int clGame::GetMergeStep(int slot) const {
    if (slot < 0 || slot >= MERGE_SLOTS) {
        return -1;
    }
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    stMergeHeader const& header = m_merge[static_cast<size_t>(slot)];
    return header.m_buffer ? header.m_step : -1;
}

void clGame::FreeMergeSlot(stMergeHeader& slot) {
    std::lock_guard<std::mutex> const lock(m_merge_mutex);
    slot.Free();
}

// A package whose write failed takes back only the files it created. A receiver often holds an
// older copy of the same player: each write replaces its file atomically, so the failed file is
// still the old one and the files written before it are newer copies; deleting them would leave
// the stored record without its photo or trails for good.
void clGame::DropMergePackage(stMergeHeader& slot) {
    int const failed = std::min(slot.m_step / 2, PACKAGE_FILES - 1);
    for (int position = 0; position <= failed; ++position) {
        int const file = WRITE_ORDER[position];
        bool const existed = (slot.m_existed & 1u << file) != 0;
        if (FileSize(slot, file) > 0 && !existed) {
            clFileSaveSystem::remove(FilePath(slot, file));
        }
    }
    std::printf("[GAME]merge: the package of player %s is dropped, %s could not be written\n", FilePath(slot, 0).c_str(),
                FilePath(slot, WRITE_ORDER[failed]).c_str());
    FreeMergeSlot(slot);
}

bool clGame::QueueMergeRecord(stMergeHeader const& slot) {
    auto const entry = std::find_if(m_regist.begin(), m_regist.end(), [](stMergeRegist const& e) { return !e.m_used; });
    if (entry == m_regist.end()) {
        return false;
    }
    entry->m_used = true;
    entry->m_is_pin = slot.m_is_pin;
    entry->m_course = static_cast<int8_t>(slot.m_buffer[PACKAGE_KIND]);
    std::string const path = FilePath(slot, 0);
    entry->m_path.fill('\0');
    std::memcpy(entry->m_path.data(), path.data(), std::min(path.size(), entry->m_path.size() - 1));
    return true;
}

clReceivedRecord clGame::ReceivedRecordOf(stMergeHeader const& slot) {
    int const size = FileSize(slot, 0);
    int const offset = FileOffset(slot, 0);
    if (offset < 0 || size <= 0 || offset > slot.m_size - size) {
        return clReceivedRecord(nullptr, 0, -1);
    }
    int const course = slot.m_is_pin ? -1 : static_cast<int8_t>(slot.m_buffer[PACKAGE_KIND]);
    return clReceivedRecord(slot.m_buffer.get() + offset, static_cast<size_t>(size), course);
}

// Decided before the first file is written: each write replaces its file whole, so a package of
// a record not newer than the stored one would put its photo and trails beside the newer record.
bool clGame::AdmitMergePackage(stMergeHeader& slot) {
    clReceivedRecord const record = ReceivedRecordOf(slot);
    clGhostManager const* const store = clGhostManager::getInstance();
    if (store != nullptr && record.IsNotNewerThan(*store)) {
        std::printf("[GAME]merge: the received record of %s is not newer than the stored one: nothing of it is written\n",
                    record.GetId().getFileName().c_str());
        return false;
    }
    if (record.DeclinesPhoto()) {
        slot.m_declined_photo = record.PhotoPath();
    }
    return true;
}

void clGame::ForgetDeclinedPhoto(std::string const& path) {
    clFileSaveSystem::remove(path);
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->fotavi().ClearSource(path);
    }
}

void clGame::UpdateMergeGhostGzip() {
    stMergeHeader* busy = nullptr;
    {
        std::lock_guard<std::mutex> const lock(m_merge_mutex);
        auto const found = std::find_if(m_merge.begin(), m_merge.end(), [](stMergeHeader const& slot) { return !!slot.m_buffer; });
        if (found == m_merge.end()) {
            return;
        }
        busy = &*found;
    }
    stMergeHeader& slot = *busy;
    if (slot.m_step == 0 && !AdmitMergePackage(slot)) {
        FreeMergeSlot(slot);
        return;
    }
    if (slot.m_step >= MERGE_LAST_STEP) {
        if (!slot.m_declined_photo.empty()) {
            ForgetDeclinedPhoto(slot.m_declined_photo);
            slot.m_declined_photo.clear();
        }
        if (QueueMergeRecord(slot)) {
            FreeMergeSlot(slot);
        }
        return;
    }
    int const file = WRITE_ORDER[slot.m_step / 2];
    if (slot.m_step % 2 == 0) {
        // A declined photo never lands here, whatever the package carries.
        bool const declined = file == PHOTO_FILE && !slot.m_declined_photo.empty();
        if (FileSize(slot, file) <= 0 || declined) {
            slot.m_step = static_cast<uint8_t>(slot.m_step + 2);
        } else if (StartWrite(slot, file)) {
            ++slot.m_step;
        } else {
            DropMergePackage(slot);
        }
        return;
    }
    if (!slot.m_writer.Sync()) {
        return;
    }
    if (slot.m_writer.isError()) {
        DropMergePackage(slot);
        return;
    }
    ++slot.m_step;
}

// The play flow allows background updates between plays; the attract loop clears that with every
// reset of the play and lets its pages allow background player data between themselves instead:
// either allows them, or players received during the attract loop would never reach the store.
bool clGame::BackgroundUpdatesAllowed() const {
    return m_attract || m_background_merge;
}

int clGame::RegistLimit() const {
    if (m_regist_fast) return REGIST_FAST;
    if (BackgroundUpdatesAllowed()) return REGIST_ATTRACT;
    return 0;
}

namespace {

// The writer has put a newer record, photo and trail over the files of a stored id (a partner
// sends a non-PIN player to a cabinet holding an older copy of it, e.g. a serial reused after an
// eviction): the store takes the newer record as well, or it would pair the old record with the
// new files until the next boot. The writer admits only newer records; the date is compared again
// because two packages of one id may wait in the queue together.
void RegisterNonPin(clGhostManager& store, int index, char const* path) {
    stGhostNonPinPlayerData received;
    stGhostNonPinPlayerData stored;
    if (index >= 0 && index < clGhostManager::COURSES && received.Load(path) &&
        store.searchById(received.GetId(), static_cast<enGameCourseId>(index + 1), stored)) {
        if (stored.m_history.m_date < received.m_history.m_date) {
            store.Save(received, index);
        }
        return;
    }
    store.addNonPinPlayerData(index, path);
}

}  // namespace

void clGame::UpdateMergeGhostManager(bool force) {
    int const limit = force ? REGIST_FAST : RegistLimit();
    clGhostManager* const store = clGhostManager::getInstance();
    if (limit <= 0 || store == nullptr) {
        return;
    }
    int registered = 0;
    bool pin = false;
    bool nonPin = false;
    for (stMergeRegist& entry : m_regist) {
        if (registered >= limit) {
            break;
        }
        if (!entry.m_used) {
            continue;
        }
        if (entry.m_is_pin) {
            store->addPinPlayerData(entry.m_path.data());
            pin = true;
        } else {
            RegisterNonPin(*store, entry.m_course, entry.m_path.data());
            nonPin = true;
        }
        entry.Clear();
        ++registered;
    }
    if (pin) store->removeOldPinPlayerData();
    if (nonPin) store->removeOldNonPinPlayerData();
}

void clGame::Update() {
    ++m_updates;
    if (m_own_pcb < 0) {
        return;
    }
    GatherClock();
    ApplyClock();
    UpdateMergeGhostGzip();
    UpdateMergeGhostManager(false);
    m_merge_busy = busyMergeSlots();
    m_regist_count = static_cast<int32_t>(std::count_if(m_regist.begin(), m_regist.end(), [](stMergeRegist const& e) { return e.m_used; }));
}
