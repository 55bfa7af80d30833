// The cabinet link's side of the store merge: the small merge messages, the merge fields of the
// game data, the target lists and their exchange, the merge receive dispatch and the per-frame
// merge step.
#include "network/clNet.h"

#include "common/clDateTime.h"
#include "common/clMutexLock.h"
#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "network/clNetPimpl.h"
#include "network/clNetPimplTarget.h"
#include "network/clNetTargetStore.h"

#include <algorithm>
#include <cstdio>

namespace {

using GD = clProtocolGameData;

// Numbers out of range move to the nearest pcb: -1 becomes 0, and anything too high becomes the
// last one. Setters and senders use this, so they always have a slot to work on, while the plain
// getters use IsPcb and answer with a default.
int ClampPcb(int pcb) {
    return std::min(std::max(pcb, 0), clNet::PCB_COUNT - 1);
}

int ClampCount(int count) {
    return std::min(std::max(count, 0), clNet::clPimplTarget::COUNT_LIMIT);
}

bool IsPcb(int pcb) {
    return pcb >= 0 && pcb < clNet::PCB_COUNT;
}

// The bytes are written lowest first by shifting, so the wire format doesn't depend on the
// machine's byte order: 0x0102 goes out as 02 01 and six zeros. Working on the unsigned value
// keeps negative images intact.
void PutTime(uint8_t* bytes, int64_t image) {
    auto const bits = static_cast<uint64_t>(image);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

int64_t GetTime(uint8_t const* bytes) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        // Each byte is widened to 64 bits before its shift; as a plain int it couldn't be shifted
        // by 32 or more.
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    return static_cast<int64_t>(bits);
}

}  // namespace

bool clNet::SendMergeMessage(int pcb, clLanBuffer const& frame) {
    int const to = ClampPcb(pcb);
    // False covers a pcb that isn't allowed, isn't linked or is this cabinet itself. The senders
    // below call this after leaving their mutex scope, so no socket write happens while they hold
    // the lock.
    if (!isAllow(to) || !isConnect(to) || to == getPcbId()) {
        return false;
    }
    // Merge messages leave on the client session and so reach the peer on an accepted one, which
    // receiveTarget() insists on for everything but package chunks.
    return (*m_pimpl->client)[to]->write(frame);
}

// ---- pre- and after-merge data, base pcb, pause ----

void clNet::resetMergePreData() {
    clMutexLock const lock(getMutex());
    // The time is read once, so all cabinets start the round with exactly the same value and none
    // looks newer than another.
    int64_t const now = clDateTime().getImage();
    m_target->preHasGhost.fill(false);
    m_target->preTime.fill(now);
    m_target->preRecv.fill(false);
}

void clNet::setMergePreHasGhost(bool has) {
    clMutexLock const lock(getMutex());
    // A cabinet sets just its own entry here; the others' entries are filled by receiveTarget()
    // when their messages arrive.
    m_target->preHasGhost[static_cast<size_t>(ClampPcb(getPcbId()))] = has;
}

void clNet::setMergePreLastTime(clDateTime const& time) {
    clMutexLock const lock(getMutex());
    m_target->preTime[static_cast<size_t>(ClampPcb(getPcbId()))] = time.getImage();
}

bool clNet::getMergePreHasGhost(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return IsPcb(pcb) && m_target->preHasGhost[static_cast<size_t>(pcb)];
}

clDateTime clNet::getMergePreLastTime(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    // An invalid pcb gives the date of image 0, not an error.
    return clDateTime::fromImage(IsPcb(pcb) ? m_target->preTime[static_cast<size_t>(pcb)] : 0);
}

bool clNet::sendMergePreData(int pcb) {
    clProtocol<clProtocolMergePreDataData> message;
    {
        // Flag and time are read under one lock so that they belong together, and the scope ends
        // before the message is sent.
        clMutexLock const lock(getMutex());
        auto const own = static_cast<size_t>(ClampPcb(getPcbId()));
        message.record.set8(0, m_target->preHasGhost[own] ? 1 : 0);
        PutTime(message.record.data() + clProtocolMergePreDataData::TIME, m_target->preTime[own]);
    }
    return SendMergeMessage(pcb, message.frame());
}

bool clNet::hasMergePreData(int pcb) const {
    int const from = ClampPcb(pcb);
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    // The own data counts as received, so a caller waiting for every cabinet needn't leave itself
    // out.
    return from == getPcbId() || m_target->preRecv[static_cast<size_t>(from)];
}

void clNet::resetMergeAftData() {
    clMutexLock const lock(getMutex());
    m_target->aftTime.fill(clDateTime().getImage());
    // receiveTarget() only ever sets these flags. Without this reset, data from the last round
    // would pass for data of the new one.
    m_target->aftRecv.fill(false);
}

void clNet::setMergeAftLastTime(clDateTime const& time) {
    clMutexLock const lock(getMutex());
    m_target->aftTime[static_cast<size_t>(ClampPcb(getPcbId()))] = time.getImage();
}

clDateTime clNet::getMergeAftLastTime(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return clDateTime::fromImage(IsPcb(pcb) ? m_target->aftTime[static_cast<size_t>(pcb)] : 0);
}

bool clNet::sendMergeAftData(int pcb) {
    clProtocol<clProtocolMergeAftDataData> message;
    {
        clMutexLock const lock(getMutex());
        PutTime(message.record.data() + clProtocolMergeAftDataData::TIME,
                m_target->aftTime[static_cast<size_t>(ClampPcb(getPcbId()))]);
    }
    return SendMergeMessage(pcb, message.frame());
}

bool clNet::hasMergeAftData(int pcb) const {
    int const from = ClampPcb(pcb);
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return from == getPcbId() || m_target->aftRecv[static_cast<size_t>(from)];
}

void clNet::resetMergeBasePcbId() {
    clMutexLock const lock(getMutex());
    m_target->basePcbId = -1;
    m_target->hasBasePcbId = false;
}

void clNet::setMergeBasePcbId(int pcb) {
    clMutexLock const lock(getMutex());
    // hasBasePcbId is left alone on purpose of its meaning: it tells that a base pcb came in over
    // the link, not that one was set here.
    m_target->basePcbId = pcb;
}

int clNet::getMergeBasePcbId() const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return m_target->basePcbId;
}

bool clNet::sendMergeBasePcbId(int pcb) {
    clProtocol<clProtocolMergeBasePcbIdData> message;
    // The unset value -1 travels as 0xFFFFFFFF, and the receiver's cast to int32_t turns it back
    // into -1.
    message.record.set32(0, static_cast<uint32_t>(getMergeBasePcbId()));
    return SendMergeMessage(pcb, message.frame());
}

bool clNet::hasMergeBasePcbId() const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return m_target->hasBasePcbId;
}

void clNet::resetMergePause() {
    clMutexLock const lock(getMutex());
    m_target->pause.fill(false);
}

void clNet::setMergePause(bool on) {
    clMutexLock const lock(getMutex());
    m_target->pause[static_cast<size_t>(ClampPcb(getPcbId()))] = on;
}

bool clNet::getMergePause(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return IsPcb(pcb) && m_target->pause[static_cast<size_t>(pcb)];
}

bool clNet::sendMergePause(int pcb) {
    clProtocol<clProtocolMergePauseData> message;
    // Clamping the own pcb makes the getter read the same entry that setMergePause() wrote.
    message.record.set8(0, getMergePause(ClampPcb(getPcbId())) ? 1 : 0);
    return SendMergeMessage(pcb, message.frame());
}

// ---- published merge fields ----

namespace {

int32_t Bounded(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

void SetI32(GD& record, size_t offset, int32_t value) {
    record.set32(offset, static_cast<uint32_t>(value));
}

}  // namespace

void clNet::setMergeJoinState(int state) {
    // The state is kept in 16 bits and read back unsigned, so only states from 0 to 65535 compare
    // equal again in isMergeJoinState().
    EditOwnIfChanged([state](GD& r) { r.set16(GD::MERGE_JOIN_STATE, static_cast<uint16_t>(state)); });
}

int clNet::getMergeJoinState(int pcb) const {
    return Published(pcb).get16(GD::MERGE_JOIN_STATE);
}

bool clNet::isMergeJoinState(int pcb, int key) const {
    return getMergeJoinState(pcb) == key;
}

bool clNet::isMergeJoinState(int key) const {
    // A single cabinet in another state is enough for false. An empty join list gives true, since
    // nothing contradicts the key.
    for (int pcb : getJoinList()) {
        if (getMergeJoinState(pcb) != key) {
            return false;
        }
    }
    return true;
}

void clNet::setMergeTargetSendCount(int count) {
    // -1 is a permitted value and the floor, so -5 is stored as -1; the upper bound stays one
    // below the largest int. setTargetSendCount() and setTargetRecvCount() have 0 as their floor
    // instead.
    int32_t const value = Bounded(count, -1, 2147483646);
    EditOwnIfChanged([value](GD& r) { SetI32(r, GD::MERGE_TARGET_SEND, value); });
}

int clNet::getMergeTargetSendCount(int pcb) const {
    return static_cast<int32_t>(Published(pcb).get32(GD::MERGE_TARGET_SEND));
}

void clNet::setMergeTargetNeedSendCount(int count) {
    int32_t const value = Bounded(count, -1, 2147483646);
    EditOwnIfChanged([value](GD& r) { SetI32(r, GD::MERGE_TARGET_NEED_SEND, value); });
}

int clNet::getMergeTargetNeedSendCount(int pcb) const {
    return static_cast<int32_t>(Published(pcb).get32(GD::MERGE_TARGET_NEED_SEND));
}

void clNet::setTargetSendCount(int count) {
    int32_t const value = std::max(count, 0);
    EditOwnIfChanged([value](GD& r) { SetI32(r, GD::TARGET_SEND, value); });
}

int clNet::getTargetSendCount(int pcb) const {
    return static_cast<int32_t>(Published(pcb).get32(GD::TARGET_SEND));
}

void clNet::setTargetRecvCount(int count) {
    int32_t const value = std::max(count, 0);
    EditOwnIfChanged([value](GD& r) { SetI32(r, GD::TARGET_RECV, value); });
}

int clNet::getTargetRecvCount(int pcb) const {
    return static_cast<int32_t>(Published(pcb).get32(GD::TARGET_RECV));
}

void clNet::SetMergeDispTargetCounts(stMergeDispTargetCounts const& counts) {
    EditOwnIfChanged([&counts](GD& r) {
        for (size_t i = 0; i < counts.counts.size(); ++i) {
            SetI32(r, GD::MERGE_DISPLAY + 4 * i, counts.counts[i]);
        }
    });
}

clNet::stMergeDispTargetCounts clNet::GetMergeDispTargetCounts(int pcb) const {
    // All counts are read from one copy of the record, so they belong to the same update.
    GD const record = Published(pcb);
    stMergeDispTargetCounts counts;
    for (size_t i = 0; i < counts.counts.size(); ++i) {
        counts.counts[i] = static_cast<int32_t>(record.get32(GD::MERGE_DISPLAY + 4 * i));
    }
    return counts;
}

void clNet::setLinkGroupId(uint32_t id) {
    EditOwnIfChanged([id](GD& r) { r.set32(GD::LINK_GROUP_ID, id); });
}

uint32_t clNet::getLinkGroupId(int pcb) const {
    return Published(pcb).get32(GD::LINK_GROUP_ID);
}

// ---- target lists ----

void clNet::setTargetList() {
    clPimplTarget& t = *m_target;
    auto const own = static_cast<size_t>(ClampPcb(getPcbId()));
    // The entries are fetched from the store before the link mutex is taken, so the I/O threads
    // aren't held up while the list is built.
    std::vector<stMergeJudgeData> const entries = clNetTargetStore::Current().MergeJudgeList();
    {
        clMutexLock const lock(getMutex());
        t.mergeSendCount = 0;
        t.listRequest.fill(false);
        // This starts a new round: nobody has asked for the list yet (-1), and nothing has come in
        // from the others. The own entry is then filled in as if already received in full, so code
        // that walks all lists can treat it like the rest.
        t.listSendPos.fill(-1);
        t.listRecvEnd.fill(false);
        t.listRecvCount.fill(0);
        t.listSize = static_cast<int>(entries.size());
        t.listRecvCount[own] = ClampCount(t.listSize);
        t.listRecvEnd[own] = true;
        t.list[own].clear();  // a shorter list must not keep the tail of the last one
        for (size_t k = 0; k < entries.size(); ++k) {
            t.list[own][static_cast<int>(k)] = entries[k];
        }
    }
    // This runs after the scope above has released the link mutex.
    sendTargetStop();
}

void clNet::setMergePreDataForTest(int pcb, bool hasGhost, clDateTime const& time) {
    if (!IsPcb(pcb)) {
        return;
    }
    clMutexLock const lock(getMutex());
    m_target->preHasGhost[static_cast<size_t>(pcb)] = hasGhost;
    m_target->preTime[static_cast<size_t>(pcb)] = time.getImage();
    // The flag is set along with the values, as receiveTarget() does, so hasMergePreData() answers
    // as if the message had arrived.
    m_target->preRecv[static_cast<size_t>(pcb)] = true;
}

void clNet::setMergeAftDataForTest(int pcb, clDateTime const& time) {
    if (!IsPcb(pcb)) {
        return;
    }
    clMutexLock const lock(getMutex());
    m_target->aftTime[static_cast<size_t>(pcb)] = time.getImage();
    m_target->aftRecv[static_cast<size_t>(pcb)] = true;
}

void clNet::setTargetListForTest(int pcb, std::vector<stMergeJudgeData> const& list) {
    if (!IsPcb(pcb)) {
        return;
    }
    clMutexLock const lock(getMutex());
    auto const p = static_cast<size_t>(pcb);
    m_target->list[p].clear();
    for (size_t k = 0; k < list.size(); ++k) {
        m_target->list[p][static_cast<int>(k)] = list[k];
    }
    m_target->listRecvCount[p] = static_cast<int>(list.size());
    m_target->listRecvEnd[p] = true;
    // hasTargetList() wants both directions finished, so the sending side is marked done as well.
    m_target->listSendPos[p] = -2;
}

bool clNet::sendTargetListRequest(int pcb) {
    int const to = ClampPcb(pcb);
    // SendMergeMessage() makes the same test, but it has to come first here: otherwise a cabinet
    // that can't be asked would lose the list already received from it.
    if (!isAllow(to) || !isConnect(to) || to == getPcbId()) {
        return false;
    }
    {
        clMutexLock const lock(getMutex());
        // The old state is cleared before the request leaves. Blocks are appended at listRecvCount
        // and ignored while listRecvEnd is set, so a quick answer would otherwise be dropped or
        // put behind the old entries.
        m_target->listRecvCount[static_cast<size_t>(to)] = 0;
        m_target->listRecvEnd[static_cast<size_t>(to)] = false;
        m_target->list[static_cast<size_t>(to)].clear();
    }
    clProtocol<clProtocolTargetListRequestData> message;
    return SendMergeMessage(to, message.frame());
}

bool clNet::hasTargetList(int pcb) const {
    int const with = ClampPcb(pcb);
    if (with == getPcbId()) {
        return true;
    }
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    // The exchange is complete when the own list has gone out (-2) and the other cabinet's end
    // block has come in.
    return m_target->listSendPos[static_cast<size_t>(with)] == -2 && m_target->listRecvEnd[static_cast<size_t>(with)];
}

int clNet::GetTargetListSize() const {
    // The own list's size and the send positions belong to the main thread, so this getter and the
    // next take no lock and must be called from there.
    return m_target->listSize;
}

int clNet::GetTargetListSendCount(int pcb) const {
    return IsPcb(pcb) ? m_target->listSendPos[static_cast<size_t>(pcb)] : -2;
}

int clNet::GetTargetListRecvCount(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return IsPcb(pcb) ? m_target->listRecvCount[static_cast<size_t>(pcb)] : 0;
}

bool clNet::GetTargetListRecvEnd(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return IsPcb(pcb) && m_target->listRecvEnd[static_cast<size_t>(pcb)];
}

std::map<int, stMergeJudgeData> clNet::GetTargetList(int pcb) const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    // A copy of the whole map is returned, so the caller can walk it while new blocks arrive.
    return IsPcb(pcb) ? m_target->list[static_cast<size_t>(pcb)] : std::map<int, stMergeJudgeData>();
}

int clNet::getMergeSendCount() const {
    return m_target->mergeSendCount;
}

int clNet::getMergeNeedCount() const {
    return m_target->mergeNeedCount;
}

void clNet::updateTargetList() {
    clPimplTarget& t = *m_target;
    auto const own = static_cast<size_t>(ClampPcb(getPcbId()));
    for (int n = 0; n < PCB_COUNT; ++n) {
        if (!isAllow(n) || !isConnect(n)) {
            continue;
        }
        clLanSession& session = *(*m_pimpl->client)[n];
        // Each pcb goes through its states at no more than one block per call. For a list of one
        // entry, the first call turns the request into position 0, the second sends entry 0 and
        // moves to 1, and the third sends the end block and moves to -2.
        int& position = t.listSendPos[static_cast<size_t>(n)];
        clProtocolTargetListData& block = t.listMsg.record;
        if (position >= 0 && position < t.listSize) {
            block.setFirst(position);
            int count = 0;
            int next = position;
            {
                // The lock is held just while entries are copied into the block, not during the
                // write.
                clMutexLock const lock(getMutex());
                while (count < clProtocolTargetListData::ENTRIES && next < t.listSize) {
                    block.setEntry(count++, t.list[own][next++]);
                }
            }
            // The message is reused for every block, so slots from count onwards may hold old
            // entries; the receiver reads only the first count of them.
            block.setCount(count);
            // The position moves only after a successful write, so a block that couldn't be sent
            // is built and tried again in the next call.
            if (session.write(t.listMsg.frame())) {
                position = std::min(next, t.COUNT_LIMIT);
            }
            continue;
        }
        // A block without entries marks the end of the list: receiveTarget() sets listRecvEnd when
        // it sees a count of 0.
        auto writeEnd = [&] {
            block.clear();
            for (int slot = 0; slot < clProtocolTargetListData::ENTRIES; ++slot) {
                block.setEntry(slot, stMergeJudgeData());
            }
            return session.write(t.listMsg.frame());
        };
        // The position has reached the end of the list, so only the end block is left. If its
        // write fails, the position stays and it is tried again.
        if (position >= 0) {
            if (writeEnd()) {
                position = -2;
            }
            continue;
        }
        clMutexLock const lock(getMutex());
        // Here the position is -1 or -2. A request is honoured from both, so a cabinet that
        // already got the list can ask for it again.
        if (!t.listRequest[static_cast<size_t>(n)]) {
            continue;
        }
        // With entries to send, this call just sets the start and the next one sends the first
        // block. An empty list is answered at once with the end block, and the request is cleared
        // only if that write succeeded.
        if (t.listSize > 0) {
            t.listRequest[static_cast<size_t>(n)] = false;
            position = 0;
        } else if (writeEnd()) {
            t.listRequest[static_cast<size_t>(n)] = false;
            position = -2;
        }
    }
}

// ---- merge receive dispatch (link mutex held) ----

void clNet::receiveTarget(clLanSession& session, clLanBuffer& frame, int pcb) {
    clPimplTarget& t = *m_target;
    auto const from = static_cast<size_t>(pcb);
    uint32_t const type = LinkMessageType(frame);
    // Package chunks come first because they are taken from either kind of session; all other
    // merge messages must come in on an accepted one.
    if (type == NET_TYPE_TARGET_DATA) {
        clProtocolTargetData chunk;
        if (!clProtocol<clProtocolTargetData>::Read(frame, chunk)) {
            std::printf("[NET] player package chunk of %u bytes from pcb %d dropped\n", frame.getLength(), pcb);
            return;
        }
        std::string why;
        clTargetReceiver& buffer = t.recv[from];
        switch (buffer.Take(chunk, why)) {
        case clTargetReceiver::enResult::TAKEN:
            break;
        case clTargetReceiver::enResult::REFUSED:
            std::printf("[NET] player package chunk from pcb %d refused: %s\n", pcb, why.c_str());
            break;
        // The bytes are moved into the arrived queue, not copied, together with the stacked flag.
        case clTargetReceiver::enResult::COMPLETE:
            // Unpacked by the main thread: a gunzip of up to 2 MiB must not hold the link mutex.
            t.arrived[from].emplace_back(buffer.isStack(), std::move(buffer.package()));
            break;
        }
        // One source finishing doesn't mean that reception is over, so the store is told whether
        // any receiver is still filling. This runs for refused chunks as well.
        bool filling = false;
        for (clTargetReceiver const& each : t.recv) {
            filling = filling || each.isFilling();
        }
        clNetTargetStore::Current().SetMergeReceiving(filling);
        return;
    }
    if (!session.isServer()) {
        return;
    }
    switch (type) {
    case NET_TYPE_TARGET_LIST_REQUEST:
        if (frame.getLength() == clProtocol<clProtocolTargetListRequestData>::LENGTH) {
            // The request is only noted here. Send positions belong to the main thread, so
            // updateTargetList() picks it up there.
            t.listRequest[from] = true;
        }
        break;
    case NET_TYPE_TARGET_LIST: {
        clProtocolTargetListData block;
        // Once a list has ended, further blocks are ignored until sendTargetListRequest() or
        // setTargetList() opens it again.
        if (!clProtocol<clProtocolTargetListData>::Read(frame, block) || t.listRecvEnd[from]) {
            break;
        }
        int const count = block.getCount();
        // The count comes from the wire and is checked before any entry is read, because a larger
        // one would lead past the block's last slot.
        if (count > clProtocolTargetListData::ENTRIES) {
            std::printf("[NET] target list block from pcb %d with %d entries refused\n", pcb, count);
            break;
        }
        if (count == 0) {
            t.listRecvEnd[from] = true;
            break;
        }
        // Entries go in behind those already received, whatever start position the block names.
        // With 30 held, a block of 2 fills keys 30 and 31 and the count becomes 32. With 9999
        // held, only key 9999 is filled and the count stops at 10000.
        int const first = t.listRecvCount[from];
        for (int i = 0; i < count && first + i < clPimplTarget::COUNT_LIMIT; ++i) {
            t.list[from][first + i] = block.getEntry(i);
        }
        t.listRecvCount[from] = ClampCount(first + count);
        break;
    }
    case NET_TYPE_MERGE_PRE_DATA: {
        clProtocolMergePreDataData record;
        if (clProtocol<clProtocolMergePreDataData>::Read(frame, record)) {
            // Values and flag are written under the same lock, so a caller that sees the flag also
            // sees the values that came with it.
            t.preHasGhost[from] = record.get8(0) != 0;
            t.preTime[from] = GetTime(record.data() + clProtocolMergePreDataData::TIME);
            t.preRecv[from] = true;
        }
        break;
    }
    case NET_TYPE_MERGE_AFT_DATA: {
        clProtocolMergeAftDataData record;
        if (clProtocol<clProtocolMergeAftDataData>::Read(frame, record)) {
            t.aftTime[from] = GetTime(record.data() + clProtocolMergeAftDataData::TIME);
            t.aftRecv[from] = true;
        }
        break;
    }
    case NET_TYPE_MERGE_BASE_PCB_ID: {
        clProtocolMergeBasePcbIdData record;
        if (clProtocol<clProtocolMergeBasePcbIdData>::Read(frame, record)) {
            t.basePcbId = static_cast<int32_t>(record.get32(0));
            t.hasBasePcbId = true;
        }
        break;
    }
    case NET_TYPE_MERGE_PAUSE: {
        clProtocolMergePauseData record;
        if (clProtocol<clProtocolMergePauseData>::Read(frame, record)) {
            t.pause[from] = record.get8(0) != 0;
        }
        break;
    }
    default:
        break;
    }
}

void clNet::disconnectTarget(clLanSession& session, int reason) {
    if (!session.isServer()) {
        return;
    }
    int pcb = -1;
    try {
        // Reading the remote address can throw; without it no list can be matched to the session,
        // and nothing changes.
        pcb = getPcbId(static_cast<unsigned long>(session.getRemoteEndPoint().getAddress()));
    } catch (std::exception const&) {
        return;
    }
    if (IsPcb(pcb)) {
        disconnectTargetList(session, reason, pcb);
    }
}

void clNet::disconnectTargetList(clLanSession&, int, int pcb) {
    if (!IsPcb(pcb)) {
        return;
    }
    clMutexLock const lock(getMutex());
    // A list cut off halfway is marked as ended with a count of 0, so nobody goes on waiting for
    // its end block. A list that was already complete keeps its count and stays usable.
    if (!m_target->listRecvEnd[static_cast<size_t>(pcb)]) {
        m_target->listRecvEnd[static_cast<size_t>(pcb)] = true;
        m_target->listRecvCount[static_cast<size_t>(pcb)] = 0;
    }
}

// ---- the per-frame merge step ----

void clNet::updateTarget() {
    // Packages that came in since the last frame are dealt with first, before the stack size is
    // asked for below.
    DeliverArrivedTargets();
    // While stacked packages wait and the store merges in the background, the frame goes to them
    // alone; list blocks and package chunks are held back until a later frame.
    if (getTargetStackSize() >= 1 && clNetTargetStore::Current().IsBackgroundMerge()) {
        updateTargetStackData();
        return;
    }
    updateTargetList();
    SendTargetChunks();
}
