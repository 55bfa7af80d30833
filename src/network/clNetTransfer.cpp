// Moving stored players between cabinets: packing a player's files into a package, queueing it
// per destination, sending it in chunks, and handing received packages on: merge packages to the
// play state's merge slots, stacked packages (a new record right after a play) to the store when
// background work is allowed.
#include "network/clNet.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemASync.h"
#include "common/clMutexLock.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostDirectory.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clNetPimpl.h"
#include "network/clNetPimplTarget.h"
#include "network/clNetTargetStore.h"
#include "network/clTargetPackage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The whole body of a save file opened for reading; false when it is not open.
bool ReadOpened(clFileSaveSystem& file, std::vector<uint8_t>& body) {
    body.clear();
    if (!file.isOpen()) {
        return false;
    }
    // The size comes from seeking to the end (whence 2); the seek back to 0 makes the read start
    // at the first byte.
    file.seek(0, 2);
    long const size = file.tell();
    file.seek(0, 0);
    // A negative position means tell failed; cast to size_t it would ask for an enormous body.
    if (size < 0) {
        return false;
    }
    body.resize(static_cast<size_t>(size));
    // An empty file is a success with an empty body, and no read is attempted for it.
    return size == 0 || file.read(body.data(), 1, body.size()) == body.size();
}

// A save file's whole body; false when it cannot be opened.
bool ReadSaveFile(std::string const& path, std::vector<uint8_t>& body) {
    clFileSaveSystem file;
    body.clear();
    // The tests run left to right, so an empty path is never opened. The body is cleared
    // beforehand, so a file that does not open leaves it empty and callers may ignore the result
    // for optional files.
    return !path.empty() && file.open(path, "rb", true) && ReadOpened(file, body);
}

// Writes path into the header's slot and opens the file for reading.
bool OpenStep(stNetGhostMerge* header, int slot, std::string const& path, clFileSaveSystemASync* file) {
    if (header == nullptr || file == nullptr) {
        return false;
    }
    // The path goes into the header before the open is tried, so the slot names its file even when
    // there is nothing to open.
    header->setPath(slot, path);
    return !path.empty() && file->open(path, "rb", true);
}

// A player who declined the photo service may still have the photo of an earlier consent on
// this cabinet (kept: consent can be given again); it never leaves the cabinet with the player,
// whose package then carries no photo (size 0).
bool ReadPhoto(stGhostPhoto const& photo, std::string const& path, std::vector<uint8_t>& body) {
    body.clear();
    return photo.m_active && ReadSaveFile(path, body);
}

// Slot 1 is the photo's. For an inactive photo the slot still gets its path but the file is not
// opened, so SendOpened later finds it closed and leaves that body empty.
bool OpenPhotoStep(stGhostPhoto const& photo, stNetGhostMerge* header, std::string const& path, clFileSaveSystemASync* file) {
    if (!photo.m_active) {
        if (header != nullptr) header->setPath(1, path);
        return false;
    }
    return OpenStep(header, 1, path, file);
}

bool IsPhotoFile(std::string const& path) {
    // Compares only the leading characters, as many as the directory name has; a path shorter than
    // that simply compares unequal.
    return path.compare(0, std::strlen(nsGhostData::PHOTO_DIRECTORY), nsGhostData::PHOTO_DIRECTORY) == 0;
}

// Writes one file of a package to the save trees; false when it cannot be written.
bool WriteSaveFile(clTargetPackage::stFile const& file, std::vector<uint8_t> const& package) {
    clFileSaveSystem out;
    if (!out.open(file.path, "wb", true)) {
        return false;
    }
    bool const written = out.write(package.data() + file.offset, 1, file.size) == file.size;
    // close comes first in the condition so that it runs even after a short write; success needs
    // the full size written, a good close and no error flag.
    return out.close() && written && !out.isError();
}

// Packs a player's files; a package too large for the link is logged with its size and refused.
bool PackPlayer(clGhostId const& id, stNetGhostMerge const& header, std::vector<std::vector<uint8_t>> const& bodies,
                bool gzip, std::vector<uint8_t>& package) {
    // Summed in 64 bits so that large files cannot wrap the total below the limit. It counts the
    // header and the bodies as read, before any gzip, so a player over the limit is refused even
    // if it would compress well.
    uint64_t total = stNetGhostMerge::HEADER_SIZE;
    for (std::vector<uint8_t> const& body : bodies) {
        total += body.size();
    }
    // A total equal to SIZE_LIMIT is refused too, which is why the message names SIZE_LIMIT - 1 as
    // the largest size.
    if (total >= static_cast<uint64_t>(stNetGhostMerge::SIZE_LIMIT)) {
        std::printf("[NET] player %s not sent: its package of %llu bytes is larger than %d bytes\n",
                    id.getFileName().c_str(), static_cast<unsigned long long>(total), stNetGhostMerge::SIZE_LIMIT - 1);
        std::fflush(stdout);
        return false;
    }
    if (!clTargetPackage::Pack(header, bodies, gzip, package)) {
        std::printf("[NET] player %s does not fit one package\n", id.getFileName().c_str());
        return false;
    }
    return true;
}

}  // namespace

bool clNet::sendTarget(stGhostPinPlayerData const& record, int destMask, bool gzip, bool stack, int course) {
    // With fewer than two cabinets connected there is nobody to send to; that counts as success
    // and no file is read.
    if (getConnectCount() < 2) {
        return true;
    }
    clGhostId const& id = record.GetId();
    stNetGhostMerge header;
    header.setKind(stNetGhostMerge::KIND_PIN);
    header.setHeaderSize(stNetGhostMerge::HEADER_SIZE);
    // One body per header slot. A slot whose file is absent or not wanted keeps an empty body, so
    // the slot numbers of the others do not shift.
    std::vector<std::vector<uint8_t>> bodies(stNetGhostMerge::FILES);
    header.setPath(0, nsGhostData::GetGhostFileName(id, enGameCourseId_None));
    // The record is the one file a player cannot travel without. The results for the photo and the
    // trails below are ignored, since those may be missing.
    if (!ReadSaveFile(header.getPath(0), bodies[0])) {
        std::printf("[NET] cannot read %s: the player is not sent\n", header.getPath(0).c_str());
        return false;
    }
    header.setPath(1, nsGhostData::GetPhotoFileName(id, enGameCourseId_None));
    ReadPhoto(record.m_photo, header.getPath(1), bodies[1]);
    // Trails follow the record and the photo, so course c sits in slot 1 + c: course 1 in slot 2,
    // course 3 in slot 4. Every slot gets its path, but a body is loaded only for the wanted
    // course; course 0 loads them all.
    for (int c = 1; c <= stNetGhostMerge::TRAILS; ++c) {
        header.setPath(1 + c, nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(c)));
        if (course == 0 || course == c) {
            ReadSaveFile(header.getPath(1 + c), bodies[static_cast<size_t>(1 + c)]);
        }
    }
    std::vector<uint8_t> package;
    if (!PackPlayer(id, header, bodies, gzip, package)) {
        return false;
    }
    return QueueTarget(id, std::move(package), destMask, stack);
}

bool clNet::sendTarget(int courseIndex, stGhostNonPinPlayerData const& record, int destMask, bool gzip) {
    if (getConnectCount() < 2) {
        return true;
    }
    if (courseIndex < 0 || courseIndex >= nsGhostData::COURSES) {
        return false;
    }
    // The index counts from 0 and the course ids from 1. Index 0 is therefore sent as kind 0,
    // while its file names are built for course 1.
    int const course = courseIndex + 1;
    clGhostId const& id = record.GetId();
    stNetGhostMerge header;
    header.setKind(static_cast<uint8_t>(courseIndex));
    header.setHeaderSize(stNetGhostMerge::HEADER_SIZE);
    std::vector<std::vector<uint8_t>> bodies(stNetGhostMerge::FILES);
    header.setPath(0, nsGhostData::GetGhostFileName(id, static_cast<enGameCourseId>(course)));
    if (!ReadSaveFile(header.getPath(0), bodies[0])) {
        std::printf("[NET] cannot read %s: the player is not sent\n", header.getPath(0).c_str());
        return false;
    }
    header.setPath(1, nsGhostData::GetPhotoFileName(id, static_cast<enGameCourseId>(course)));
    ReadPhoto(record.m_photo, header.getPath(1), bodies[1]);
    // A player without PIN belongs to one course, so there is a single trail, in slot 2, and the
    // later bodies stay empty.
    header.setPath(2, nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)));
    ReadSaveFile(header.getPath(2), bodies[2]);
    std::vector<uint8_t> package;
    if (!PackPlayer(id, header, bodies, gzip, package)) {
        return false;
    }
    // Packages of players without PIN are queued unstacked, because updateTargetStackData drops
    // any stacked package that is not a PIN player's.
    return QueueTarget(id, std::move(package), destMask, false);
}

// First step of sending a PIN player piecemeal: Init sets kind and header size, the Open calls
// fill in the paths and open the files, and sendTargetPplSend reads and queues them. The caller
// keeps the same header through all steps, as Send packs it just as the earlier steps left it.
bool clNet::sendTargetPplInit(stNetGhostMerge* header) {
    if (getConnectCount() < 2 || header == nullptr) {
        return true;
    }
    header->setKind(stNetGhostMerge::KIND_PIN);
    header->setHeaderSize(stNetGhostMerge::HEADER_SIZE);
    return true;
}

bool clNet::sendTargetPplGstOpen(stGhostPinPlayerData const& record, stNetGhostMerge* header,
                                 clFileSaveSystemASync* file) {
    return OpenStep(header, 0, nsGhostData::GetGhostFileName(record.GetId(), enGameCourseId_None), file);
}

bool clNet::sendTargetPplFaceOpen(stGhostPinPlayerData const& record, stNetGhostMerge* header,
                                  clFileSaveSystemASync* file) {
    return OpenPhotoStep(record.m_photo, header, nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), file);
}

bool clNet::sendTargetPplTrailOpen(int courseIndex, stGhostPinPlayerData const& record, stNetGhostMerge* header,
                                   clFileSaveSystemASync* file) {
    // The index selects both slot and course: index 0 goes to slot 2 for course 1. Outside 0 to
    // TRAILS - 1 it would address a slot beyond the trails.
    if (courseIndex < 0 || courseIndex >= stNetGhostMerge::TRAILS) {
        return false;
    }
    return OpenStep(header, 2 + courseIndex, nsGhostData::GetTrailFileName(record.GetId(), static_cast<enGameCourseId>(courseIndex + 1)), file);
}

bool clNet::sendTargetPplSend(stGhostPinPlayerData const& record, stNetGhostMerge* header, clFileSaveSystemASync* gst,
                              clFileSaveSystemASync* face, clFileSaveSystemASync* trails, int destMask, bool gzip) {
    if (getConnectCount() < 2) {
        return true;
    }
    // The order must match the header slots: record, photo, then trails by course. With no trails
    // array the entries are null, and SendOpened leaves their bodies empty.
    std::vector<clFileSaveSystemASync*> files{gst, face};
    for (int c = 0; c < stNetGhostMerge::TRAILS; ++c) {
        files.push_back(trails != nullptr ? trails + c : nullptr);
    }
    return SendOpened(record.GetId(), header, files, destMask, gzip);
}

// The same steps for a player without PIN, with the course index stored as the kind in place of
// KIND_PIN.
bool clNet::sendTargetNplInit(int courseIndex, stNetGhostMerge* header) {
    if (getConnectCount() < 2 || header == nullptr) {
        return true;
    }
    header->setKind(static_cast<uint8_t>(courseIndex));
    header->setHeaderSize(stNetGhostMerge::HEADER_SIZE);
    return true;
}

bool clNet::sendTargetNplGstOpen(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                                 clFileSaveSystemASync* file) {
    return OpenStep(header, 0, nsGhostData::GetGhostFileName(record.GetId(), static_cast<enGameCourseId>(courseIndex + 1)), file);
}

bool clNet::sendTargetNplFaceOpen(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                                  clFileSaveSystemASync* file) {
    return OpenPhotoStep(record.m_photo, header,
                         nsGhostData::GetPhotoFileName(record.GetId(), static_cast<enGameCourseId>(courseIndex + 1)), file);
}

bool clNet::sendTargetNplTrailOpen(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                                   clFileSaveSystemASync* file) {
    return OpenStep(header, 2, nsGhostData::GetTrailFileName(record.GetId(), static_cast<enGameCourseId>(courseIndex + 1)), file);
}

bool clNet::sendTargetNplSend(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                              clFileSaveSystemASync* gst, clFileSaveSystemASync* face, clFileSaveSystemASync* trail,
                              int destMask, bool gzip) {
    if (getConnectCount() < 2) {
        return true;
    }
    if (courseIndex < 0 || courseIndex >= nsGhostData::COURSES) {
        return false;
    }
    // Record, photo and one trail fill slots 0 to 2, the slots the three Npl open steps wrote
    // their paths to.
    return SendOpened(record.GetId(), header, {gst, face, trail}, destMask, gzip);
}

bool clNet::SendOpened(clGhostId const& id, stNetGhostMerge* header, std::vector<clFileSaveSystemASync*> const& files,
                       int destMask, bool gzip) {
    // Both callers put the record first, so files[0] exists; without an open record nothing is
    // packed, while the other files may be null or closed.
    if (header == nullptr || files[0] == nullptr || !files[0]->isOpen()) {
        std::printf("[NET] record of %s not loaded: the player is not sent\n", id.getFileName().c_str());
        return false;
    }
    std::vector<std::vector<uint8_t>> bodies(stNetGhostMerge::FILES);
    // The index picks both the file and its body, so files must not hold more than FILES entries.
    // The files are read but not closed; that stays with the caller.
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] != nullptr) {
            ReadOpened(*files[i], bodies[i]);
        }
    }
    std::vector<uint8_t> package;
    if (!PackPlayer(id, *header, bodies, gzip, package)) {
        return false;
    }
    return QueueTarget(id, std::move(package), destMask, false);
}

// All destinations share one item, so the package bytes are held once however many cabinets get
// them. Progress is kept per destination inside the item, and the item is freed when the last
// queue lets go of it.
bool clNet::QueueTarget(clGhostId const& id, std::vector<uint8_t> package, int destMask, bool stack) {
    auto item = std::make_shared<clPimplTarget::clTargetBuf>();
    item->id = id;
    item->data = std::move(package);
    item->stack = stack;
    int const own = getPcbId();
    for (int n = 0; n < PCB_COUNT; ++n) {
        // The shift binds tighter than the &, so this tests bit n of destMask. A mask of 6 sent
        // from cabinet 1 is queued for cabinet 2 alone, if that is connected. A cabinet that is
        // not connected now is skipped, not queued for later.
        if (isConnect(n) && (destMask >> n & 1) != 0 && n != own) {
            item->destMask = static_cast<uint8_t>(item->destMask | 1u << n);
            m_target->sendQueue[static_cast<size_t>(n)].push_back(item);
        }
    }
    return true;
}

// Packages already partly sent are dropped as well; their remaining chunks do not go out.
void clNet::sendTargetStop() {
    for (auto& queue : m_target->sendQueue) {
        queue.clear();
    }
}

// Counts entries per destination, not distinct packages: one package queued for three cabinets
// counts as three.
int clNet::getSendTargetCount() const {
    int count = 0;
    for (auto const& queue : m_target->sendQueue) {
        count += static_cast<int>(queue.size());
    }
    return count;
}

void clNet::ResetLocalTargetReceiveCounts() {
    m_target->recvPplCount = 0;
    m_target->recvNplCount = 0;
    m_target->recvFailCount = 0;
}

// The order is PIN players, players without PIN, failures. The counters are loaded one after
// another, so together they need not show a single moment.
std::array<int, 3> clNet::GetLocalTargetReceiveCounts() const {
    return {m_target->recvPplCount.load(), m_target->recvNplCount.load(), m_target->recvFailCount.load()};
}

// Counts the cabinets that have something waiting, not the packages: five packages waiting from
// one cabinet give 1.
int clNet::getTargetStackSize() const {
    int const own = getPcbId();
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    int count = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        count += n != own && !m_target->stack[static_cast<size_t>(n)].empty() ? 1 : 0;
    }
    return count;
}

// Switching this off loses nothing: updateTargetStackData returns early and the waiting packages
// stay in their stacks, where DeliverTarget refuses more once STACK_LIMIT is reached.
void clNet::enableUpdateTargetStack(bool enable) {
    m_target->stackUpdate = enable;
}

void clNet::SendTargetChunks() {
    clPimplTarget& t = *m_target;
    // A pass offers each destination at most one chunk, so destinations advance side by side and a
    // large package for one does not hold up the rest. While this cabinet is playing, a call makes
    // a single pass.
    int const passes = isPlay(getPcbId()) ? 1 : clPimplTarget::PASSES;
    int queued = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int n = 0; n < PCB_COUNT; ++n) {
            auto& queue = t.sendQueue[static_cast<size_t>(n)];
            clLanSession& session = *(*m_pimpl->client)[n];
            // A session with enough writes outstanding is passed over, so the package waits in
            // this queue and does not pile up in the session.
            if (queue.empty() || session.getWriteCount() >= clPimplTarget::WRITES_PENDING) {
                continue;
            }
            clPimplTarget::clTargetBuf& item = *queue.front();
            auto const p = static_cast<size_t>(n);
            if (!isConnect(n)) {
                // The package starts again from its first byte once the link is back.
                item.offset[p] = 0;
                // Set again at every visit while the link is down, so the countdown really starts
                // when the link returns.
                item.wait[p] = clPimplTarget::RELINK_WAIT;
                continue;
            }
            queued += static_cast<int>(queue.size());
            // Counts down once per visit and sends on the visit that reaches zero: a wait of 3
            // skips two visits and sends on the third. Visits are passes, so a call with several
            // passes uses up several.
            if (item.wait[p] > 0 && --item.wait[p] > 0) {
                continue;
            }
            int const size = static_cast<int>(item.data.size());
            // The last chunk carries just the rest. If DATA_SIZE were 1000, a package of 2500
            // bytes would go as 1000, 1000 and 500 bytes at offsets 0, 1000 and 2000.
            int const length = std::min(clProtocolTargetData::DATA_SIZE, size - item.offset[p]);
            clProtocolTargetData& chunk = t.dataMsg.record;
            chunk.setId(item.id);
            chunk.setOffset(item.offset[p]);
            // Size is that of the whole package and is repeated in every chunk; length below is
            // that of this chunk.
            chunk.setSize(size);
            chunk.setLength(length);
            chunk.setStack(item.stack);
            std::copy_n(item.data.data() + item.offset[p], length, chunk.chunk());
            // A chunk the session does not take goes again at the next visit.
            if (!session.write(t.dataMsg.frame())) {
                continue;
            }
            // Moved on only after the session took the chunk; earlier, a refused chunk would leave
            // a gap in the package.
            item.offset[p] += length;
            if (item.offset[p] >= size) {
                // The mask must be changed before the pop: item refers to what the queue entry
                // owns, and the pop may free it.
                item.destMask = static_cast<uint8_t>(item.destMask & ~(1u << n));
                queue.pop_front();
            }
        }
    }
    // The count is set only when it differs from the one already held.
    if (queued != getTargetSendCount(getPcbId())) {
        setTargetSendCount(queued);
    }
}

void clNet::DeliverArrivedTargets() {
    clPimplTarget& t = *m_target;
    for (int n = 0; n < PCB_COUNT; ++n) {
        std::deque<std::pair<bool, std::vector<uint8_t>>> arrived;
        {
            // The swap takes the whole queue in one short step. Unpacking and delivery then run
            // without the mutex, so the I/O threads are not held up, and DeliverTarget can take it
            // for itself.
            clMutexLock const lock(getMutex());
            arrived.swap(t.arrived[static_cast<size_t>(n)]);
        }
        for (auto& entry : arrived) {
            std::vector<uint8_t> package;
            std::string why;
            // A package that does not unpack counts as a failure and is skipped; the ones behind
            // it are still delivered.
            if (!clTargetPackage::Unpack(entry.second.data(), entry.second.size(), package, why)) {
                ++t.recvFailCount;
                std::printf("[NET] player package from pcb %d refused: %s\n", n, why.c_str());
                continue;
            }
            DeliverTarget(n, entry.first, package);
        }
    }
}

void clNet::DeliverTarget(int pcb, bool stack, std::vector<uint8_t>& package) {
    clPimplTarget& t = *m_target;
    auto const from = static_cast<size_t>(pcb);
    if (stack) {
        clMutexLock const lock(getMutex());
        // The limit holds per sending cabinet, so one with a full stack does not use up the room
        // of the others.
        if (t.stack[from].size() >= clPimplTarget::STACK_LIMIT) {
            ++t.recvFailCount;
            std::printf("[NET] %zu stacked players from pcb %d wait already: this one is refused\n",
                        t.stack[from].size(), pcb);
            return;
        }
        // The package is moved out, so the caller's vector must not be used afterwards. Stacked
        // packages are not added to the two player counts; those cover merge packages only.
        t.stack[from].push_back(std::move(package));
        return;
    }
    // Byte 5 of the unpacked package holds the kind set by setKind when it was packed.
    bool const pin = package[5] == stNetGhostMerge::KIND_PIN;
    if (!clNetTargetStore::Current().SetMerge(pin, reinterpret_cast<char const*>(package.data()),
                                              static_cast<int>(package.size()))) {
        ++t.recvFailCount;
        std::printf("[NET] no free merge slot: the player package from pcb %d is dropped\n", pcb);
        return;
    }
    // Counted only after a merge slot took the package, so a dropped one shows up as a failure and
    // not also as received.
    ++(pin ? t.recvPplCount : t.recvNplCount);
}

// Handles at most one stacked package per call, which spreads the file writing over several calls.
void clNet::updateTargetStackData() {
    clPimplTarget& t = *m_target;
    if (!t.stackUpdate) {
        return;
    }
    int const own = getPcbId();
    std::vector<uint8_t> package;
    int source = -1;
    {
        clMutexLock const lock(getMutex());
        // The search starts at cabinet 0 every time and stops at the first one with a package, so
        // lower numbers go first: cabinet 2 waits until the stacks of 0 and 1 are empty. Within a
        // cabinet the oldest package goes first.
        for (int n = 0; n < PCB_COUNT && source < 0; ++n) {
            auto& waiting = t.stack[static_cast<size_t>(n)];
            if (n != own && !waiting.empty()) {
                package = std::move(waiting.front());
                waiting.pop_front();
                source = n;
            }
        }
    }
    if (source < 0) {
        return;
    }
    std::vector<clTargetPackage::stFile> files;
    std::string why;
    // The entries in files hold offsets into package, so package must stay unchanged until the
    // last write. It has already left the stack, so every return from here on drops it for good.
    if (!clTargetPackage::Check(package.data(), package.size(), files, why)) {
        std::printf("[NET] stacked player package from pcb %d refused: %s\n", source, why.c_str());
        return;
    }
    if (package[5] != stNetGhostMerge::KIND_PIN) {
        std::printf("[NET] stacked package from pcb %d is not a PIN player: dropped\n", source);
        return;
    }
    clNetTargetStore& store = clNetTargetStore::Current();
    // files[0] is the player's record. It is judged from memory before anything is written, so a
    // stale package cannot overwrite a newer record on disk.
    clNetTargetStore::stReceivedRecord const record =
        store.JudgeReceivedPinRecord(package.data() + files[0].offset, files[0].size);
    if (record.m_stale) {
        std::printf("[NET] the stacked record of %s from pcb %d is not newer than the stored one: nothing of it is written\n",
                    record.m_name.c_str(), source);
        return;
    }
    // The record goes first: if it cannot be written, no photo or trail is left behind without one
    // and the player is not registered.
    if (!WriteSaveFile(files[0], package)) {
        std::printf("[NET] cannot write %s: the stacked player is dropped\n", files[0].path.c_str());
        return;
    }
    for (size_t i = 1; i < files.size(); ++i) {
        // A declined photo never lands here, whatever the package carries.
        if (record.m_declines_photo && IsPhotoFile(files[i].path)) {
            continue;
        }
        // A photo or trail that fails is only logged; the player is still registered with the
        // record already written.
        if (!WriteSaveFile(files[i], package)) {
            std::printf("[NET] cannot write %s\n", files[i].path.c_str());
        }
    }
    if (record.m_declines_photo) {
        store.ForgetDeclinedPhoto(record.m_photo_path);
    }
    // Comes last so that the store is given the path of a record that is already on disk.
    store.RegisterPinPlayer(files[0].path);
}
