// The LAN callbacks of the cabinet link: connect, disconnect and the receive dispatch. All run on
// a LAN I/O thread under the link mutex.
#include "network/clNet.h"

#include "common/clMutexLock.h"
#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanSession.h"
#include "network/clNetPimpl.h"
#include "network/clNetPimplTarget.h"
#include "network/clNetTargetStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// The pcb a remote address belongs to, or -1.
int PcbOf(clNet const& net, uint32_t address) {
    return net.getPcbId(static_cast<unsigned long>(address));
}

int RemotePcb(clNet const& net, clLanSession& session) {
    try {
        // Asking a session for its remote end point can throw, for instance once the socket is
        // gone. The exception must not leave a LAN callback, so it becomes -1, which callers treat
        // as no cabinet.
        return PcbOf(net, session.getRemoteEndPoint().getAddress());
    } catch (std::exception const&) {
        return -1;
    }
}

// The pcb a session links (link mutex held): an accepted session keeps the pcb it came from when
// it was made; a client session's is looked up by its address.
int LinkPcb(clNet const& net, clNet::clPimpl const& p, clLanSession& session) {
    // An accepted session's address may no longer be readable when it closes, so the pcb noted by
    // connect() is used instead. A session index outside the table gives -1.
    if (!session.isServer()) {
        return RemotePcb(net, session);
    }
    int const index = session.getIndex();
    return index >= 0 && index < clNet::clPimpl::SERVER_SESSIONS ? p.acceptedPcb[static_cast<size_t>(index)] : -1;
}

int LowestBit(int mask) {
    // Mask 0b1010 gives 1. Bits from PCB_COUNT upwards are not looked at, and a mask with no bit
    // set below that gives NO_PCB.
    for (int n = 0; n < clNet::PCB_COUNT; ++n) {
        if ((mask >> n & 1) != 0) {
            return n;
        }
    }
    return clNet::NO_PCB;
}

// Copies a fresh record of type T into slot, when the frame is exactly a T message.
template <class T>
void Store(clLanBuffer const& frame, T& slot) {
    // The frame is read into a local record first, so one that doesn't fit leaves the last good
    // record in slot.
    T record;
    if (clProtocol<T>::Read(frame, record)) {
        slot = record;
    }
}

}  // namespace

void clNet::connect(clLanSession& session) {
    clMutexLock const lock(getMutex());
    clPimpl& p = *m_pimpl;
    int const pcb = RemotePcb(*this, session);
    int const index = session.getIndex();
    // This is noted before the closing and permission checks, so that disconnect() can name the
    // pcb even for a session refused below. An unknown peer stores -1, which keeps it from
    // inheriting the pcb of an earlier session with the same index.
    if (session.isServer() && index >= 0 && index < clPimpl::SERVER_SESSIONS) {
        p.acceptedPcb[static_cast<size_t>(index)] = pcb;
    }
    if (p.closing) {
        return;
    }
    if (pcb < 0 || !isAllow(pcb)) {
        session.stop();
        return;
    }
    p.established[pcb] = true;
    // A newly linked cabinet has none of the current game data, so the record is flagged for
    // sending although nothing in it changed.
    p.game.record.setSendFlags(clProtocolGameData::SEND_FLAGS);
}

void clNet::disconnect(clLanSession& session, int reason) {
    if (session.isUdp()) {
        return;
    }
    clMutexLock lock(getMutex());
    clPimpl& p = *m_pimpl;
    int const pcb = LinkPcb(*this, p, session);
    if (p.closing || pcb < 0) {
        return;
    }
    // The loss of either direction, accepted or client session, marks the pcb as not established.
    p.established[pcb] = false;
    // A package cut off with the link it arrives on (pcb's session to this server) is never
    // completed: its chunks so far are dropped now.
    if (session.isServer() && pcb < PCB_COUNT && m_target->recv[pcb].isFilling()) {
        std::printf("[NET] link to pcb %d lost: its partial player package is dropped\n", pcb);
        m_target->recv[pcb].Reset();
        // Another cabinet may still be in the middle of a package, so the store's receiving state
        // is worked out over all receivers, not just cleared. If pcbs 1 and 3 were sending and 1
        // drops, it stays true because of 3.
        bool filling = false;
        for (clTargetReceiver const& buffer : m_target->recv) {
            filling = filling || buffer.isFilling();
        }
        clNetTargetStore::Current().SetMergeReceiving(filling);
    }
    if (session.isServer()) {
        // When the incoming link goes, the own client session to the same cabinet is stopped too,
        // so both directions have to be made anew.
        clLanSession* const client = (*p.client)[pcb];
        if (client->isRun()) {
            client->stop();
        }
    }
    // disconnectJoin() takes the link mutex itself, so it is released first. Other callbacks may
    // run in the gap, which is why disconnectJoin() looks up the pcb and the closing flag again.
    lock.unlock();
    disconnectJoin(session, reason);
}

namespace {

// The master's join selection: the lowest queued pcb becomes the selector, with the pcbs that may
// join it; then the record goes to every linked cabinet at once.
void SelectNext(clNet::clPimpl& p, int connectMask);

}  // namespace

void clNet::receive(clLanSession& session, clLanBuffer& frame) {
    // The lock covers the whole dispatch. receiveJoin() and receiveTarget() rely on it and take no
    // lock of their own.
    clMutexLock const lock(getMutex());
    clPimpl& p = *m_pimpl;
    if (p.closing) {
        return;
    }
    uint32_t const sender = frame.getAddress();
    int const pcb = PcbOf(*this, sender);
    uint32_t const type = LinkMessageType(frame);
    uint16_t const hops = frame.getHopCount();
    bool const known = pcb >= 0 && pcb < PCB_COUNT;

    if (session.isUdp()) {
        switch (type) {
        case NET_TYPE_TEST:
            // Only a frame on its first hop is echoed; one with any other count ends here, which
            // keeps two cabinets from bouncing it back and forth.
            if (hops == 1) {
                session.write(static_cast<unsigned long>(sender), frame.getPort(), frame);
            }
            break;
        case NET_TYPE_STATUS:
            // The last address byte, 0 to 255, is the index into hosts. Without the subnet test, a
            // host on another network with the same last byte would overwrite the entry of a local
            // one.
            if ((sender & 0xFFFFFF00u) == (p.address & 0xFFFFFF00u)) {
                Store(frame, p.hosts[sender & 0xFF]);
            }
            break;
        case NET_TYPE_TEST_MODE:
            // The record is read and changed in place through a raw pointer, so the frame must be
            // long enough for its three bytes.
            if (known && frame.getLength() >= clProtocol<clProtocolTestModeData>::OFFSET_RECORD + 3) {
                uint8_t* const record = frame.data() + clProtocol<clProtocolTestModeData>::OFFSET_RECORD;
                int const ownPcb = getPcbId();
                // The lower pcb's settings win. If pcb 0 holds a 0 in byte 1 and hears from pcb 2,
                // both comparisons are true and it writes its own three bytes back. If pcb 2 hears
                // from pcb 0, 2 < 0 is false and it adopts the received ones. Byte 1 is read as
                // signed, so a stored -1 ranks below every pcb.
                if (static_cast<int8_t>(p.testMode.get8(1)) < pcb && ownPcb < pcb) {
                    for (size_t i = 0; i < 3; ++i) {
                        record[i] = p.testMode.get8(i);
                    }
                    session.write(frame);
                } else {
                    for (size_t i = 0; i < 3; ++i) {
                        p.testMode.set8(i, record[i]);
                    }
                }
            }
            break;
        case NET_TYPE_GAME_DATA:
        case NET_TYPE_RACE:
        case NET_TYPE_FACE:
        case NET_TYPE_GHOST_EXTRACT:
            break;  // below, as on TCP
        case NET_TYPE_BEAT: {
            size_t const host = sender & 0xFF;
            // A beat prolongs a life but doesn't start one: a host whose life has run down to 0
            // stays there. hosts and snapshot are renewed together so that they agree.
            if (p.hosts[host].getLife() > 0) {
                p.hosts[host].setLife(STATUS_LIFE);
                p.snapshot[host].setLife(STATUS_LIFE);
            }
            break;
        }
        default:
            break;
        }
        // Status records and beats are filed by host byte and need no pcb, so this test comes
        // after them. The records further down are indexed by pcb and do need it.
        if (!known) {
            return;
        }
    } else {
        // On TCP a sender that is unknown or not allowed loses its session at its first frame,
        // whatever the type.
        if (!known || !isAllow(pcb)) {
            session.stop();
            return;
        }
        switch (type) {
        case NET_TYPE_ACK:
            // Only the accepting side echoes an acknowledgement. If the client side did so as
            // well, the same frame would circle without end.
            if (session.isServer() && frame.getLength() == clProtocol<clProtocolAckData>::LENGTH) {
                session.write(frame);
            }
            return;
        case NET_TYPE_TEST:
            if (hops == 1) {
                session.write(frame);
            }
            return;
        case NET_TYPE_TIME_SYNC: {
            clProtocolTimeSyncData record;
            if (!clProtocol<clProtocolTimeSyncData>::Read(frame, record)) {
                return;
            }
            uint8_t* const bytes = frame.data() + clProtocol<clProtocolTimeSyncData>::OFFSET_RECORD;
            // The exchange goes by hop count: at 1 a cabinet that isn't the master stamps its
            // clock into the frame, at 2 the frame is returned unchanged, and at 3 the round trip
            // is taken.
            if (hops == 1) {
                if (p.game.record.getMaster() != getPcbId()) {
                    record.setT1(clock());
                    // record is only a copy of the frame's content, so the stamped bytes have to
                    // be put back into the frame before it is written.
                    std::memcpy(bytes, record.data(), clProtocolTimeSyncData::SIZE);
                    session.write(frame);
                }
            } else if (hops == 2) {
                session.write(frame);
            } else if (hops == 3) {
                // Both readings come from the clock of the cabinet that stamped the frame, so a
                // clock difference between cabinets doesn't matter. Stamped at 5000 and back at
                // 5012, the round trip is 12.
                record.setRtt(clock() - record.getT1());
                p.timeSyncReceived = record;
                p.timeSyncArrived = true;
            }
            return;
        }
        case NET_TYPE_TITLE_SYNC: {
            clProtocolTitleSyncData record;
            if (clProtocol<clProtocolTitleSyncData>::Read(frame, record)) {
                p.titleCountdown = 2;
                // The count comes from the wire and is forced into 0 to 255: -5 becomes 0 and 300
                // becomes 255.
                p.demoLoopCount = std::min(std::max(record.getCount(), 0), 255);
            }
            return;
        }
        case NET_TYPE_JOIN_SELECT_REQUEST:
        case NET_TYPE_JOIN_SELECT_END:
        case NET_TYPE_JOIN_REQUEST:
            receiveJoin(session, frame, pcb);
            return;
        case NET_TYPE_TARGET_DATA:
        case NET_TYPE_TARGET_LIST_REQUEST:
        case NET_TYPE_TARGET_LIST:
        case NET_TYPE_MERGE_PRE_DATA:
        case NET_TYPE_MERGE_AFT_DATA:
        case NET_TYPE_MERGE_BASE_PCB_ID:
        case NET_TYPE_MERGE_PAUSE:
            receiveTarget(session, frame, pcb);
            return;
        case NET_TYPE_GAME_DATA:
        case NET_TYPE_RACE:
        case NET_TYPE_FACE:
        case NET_TYPE_GHOST_EXTRACT:
            break;
        default:
            return;
        }
    }
    // The published records, on either transport, from a known pcb.
    switch (type) {
    case NET_TYPE_GAME_DATA:
        Store(frame, p.gameReceived[pcb]);
        break;
    case NET_TYPE_RACE:
        Store(frame, p.raceReceived[pcb]);
        break;
    case NET_TYPE_FACE:
        // Fresh records land in the received set, apart from faceCopy, which getFaceData() reads.
        // A frame that doesn't fit its type leaves the previous record there.
        Store(frame, p.faceReceived[pcb]);
        break;
    case NET_TYPE_GHOST_EXTRACT:
        Store(frame, p.extractReceived[pcb]);
        break;
    default:
        break;
    }
}

namespace {

void SendGameToAll(clNet::clPimpl& p) {
    // The flags are set in addition to the direct writes, so a cabinet whose session isn't running
    // at this moment still has its flag up.
    p.game.record.setSendFlags(clProtocolGameData::SEND_FLAGS);
    for (int n = 0; n < clNet::PCB_COUNT; ++n) {
        clLanSession* const session = (*p.client)[n];
        if (session->isRun()) {
            session->write(p.game.frame());
        }
    }
}

void SelectNext(clNet::clPimpl& p, int connectMask) {
    clProtocolGameData& own = p.game.record;
    int const queue = own.get8(clProtocolGameData::JOIN_SELECT_QUEUE);
    // There is at most one selector at a time. While one is in place, later requests just wait in
    // the queue, and ReleaseSelector() calls this again when it leaves.
    if (queue == 0 || own.get8(clProtocolGameData::JOIN_SELECT) != clNet::NO_PCB) {
        return;
    }
    int const selector = LowestBit(queue);
    // The chosen pcb leaves the queue as it becomes the selector: queue 0b0110 makes pcb 1 the
    // selector and leaves 0b0100.
    own.set8(clProtocolGameData::JOIN_SELECT_QUEUE, static_cast<uint8_t>(queue & ~(1 << selector)));
    own.set8(clProtocolGameData::JOIN_SELECT, static_cast<uint8_t>(selector));
    int flags = 0;
    // A selector that isn't in connectMask still gets its turn, but with no pcbs to join.
    if ((connectMask >> selector & 1) != 0) {
        for (int n = 0; n < clNet::PCB_COUNT; ++n) {
            clProtocolGameData const& record = p.gameReceived[n];
            if (record.isJoinable()) {
                // The shift binds tighter than the OR, so a joinable pcb adds its own bit and its
                // join-play bits. Pcb 2 with join-play 0b1000 adds 0b1100.
                flags |= 1 << n | record.getJoinPlay();
            }
        }
    }
    own.set8(clProtocolGameData::JOIN_SELECT_FLAGS, static_cast<uint8_t>(flags & 0x0F));
    SendGameToAll(p);
}

}  // namespace

void clNet::ReleaseSelector(int pcb) {
    clPimpl& p = *m_pimpl;
    clProtocolGameData& own = p.game.record;
    // The pcb is removed both as selector and as a waiting entry, so one call serves a finished
    // selection and a lost link alike. The link mutex must be held.
    if (own.get8(clProtocolGameData::JOIN_SELECT) == pcb) {
        own.set8(clProtocolGameData::JOIN_SELECT, NO_PCB);
        own.set8(clProtocolGameData::JOIN_SELECT_FLAGS, 0);
    }
    int const queue = own.get8(clProtocolGameData::JOIN_SELECT_QUEUE) & ~(1 << pcb);
    own.set8(clProtocolGameData::JOIN_SELECT_QUEUE, static_cast<uint8_t>(queue));
    // SelectNext() returns without sending when the queue is empty, so the cleared selection has
    // to be sent from here. With pcb 0 leaving and queue 0b0110, SelectNext() picks pcb 1 and
    // sends the record itself.
    if (queue == 0) {
        SendGameToAll(p);
    } else {
        SelectNext(p, p.connectMask);
    }
}

void clNet::receiveJoin(clLanSession& session, clLanBuffer& frame, int pcb) {
    clPimpl& p = *m_pimpl;
    switch (LinkMessageType(frame)) {
    case NET_TYPE_JOIN_SELECT_REQUEST:
        if (session.isServer() && frame.getLength() == clProtocol<clProtocolJoinSelectRequestData>::LENGTH) {
            uint8_t const queue = p.game.record.get8(clProtocolGameData::JOIN_SELECT_QUEUE);
            // A repeated request sets the same bit again, so a cabinet can't be queued twice.
            p.game.record.set8(clProtocolGameData::JOIN_SELECT_QUEUE, static_cast<uint8_t>(queue | 1u << pcb));
            SelectNext(p, p.connectMask);
        }
        return;
    case NET_TYPE_JOIN_SELECT_END:
        if (session.isServer() && frame.getLength() == clProtocol<clProtocolJoinSelectEndData>::LENGTH) {
            ReleaseSelector(pcb);
        }
        return;
    case NET_TYPE_JOIN_REQUEST: {
        clProtocolJoinRequestData record;
        if (session.isServer() && clProtocol<clProtocolJoinRequestData>::Read(frame, record)) {
            // Just the latest request is kept, cut down to the four pcb bits; one not yet picked
            // up is overwritten.
            p.joinRequest = record.getMask() & 0x0F;
            p.joinRequestArrived = true;
        }
        return;
    }
    default:
        return;
    }
}

void clNet::disconnectJoin(clLanSession& session, int) {
    if (!session.isServer()) {
        return;
    }
    clMutexLock const lock(getMutex());
    int const pcb = LinkPcb(*this, *m_pimpl, session);
    // The mutex was free between disconnect() and this call, so closing is tested again before the
    // selection is touched.
    if (!m_pimpl->closing && pcb >= 0 && pcb < PCB_COUNT) {
        ReleaseSelector(pcb);
    }
}
