// The cabinet link's game data: setters and getters of the published record, the join list and
// selection, the per-frame record exchange, the master choice, time and title synchronisation
// and the race-packet relay.
#include "network/clNet.h"

#include "common/clDateTime.h"
#include "common/clLocale.h"
#include "common/clMutexLock.h"
#include "common/lan/clLanBuffer.h"
#include "common/lan/clLanSession.h"
#include "network/clNetPimpl.h"

#include <algorithm>
#include <cmath>

namespace {

using GD = clProtocolGameData;

int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

// Only bits 0 to PCB_COUNT - 1 are counted, so stray higher bits do not matter: a mask of 0x05
// gives 2.
int BitCount(int mask) {
    int count = 0;
    for (int n = 0; n < clNet::PCB_COUNT; ++n) {
        count += mask >> n & 1;
    }
    return count;
}

}  // namespace

// ---- helpers ----

void clNet::EditOwn(std::function<void(clProtocolGameData&)> const& edit) {
    // The lock covers both the edit and the flagging, so a half-edited record can't go out.
    // Nothing is sent from here: the flags mark the record as pending for the partners, and
    // updateGame() writes it on its next pass. They are set even when the edit leaves the record
    // as it was.
    clMutexLock const lock(getMutex());
    clProtocolGameData& own = m_pimpl->game.record;
    edit(own);
    own.setSendFlags(GD::SEND_FLAGS);
}

// Compares the whole record before and after the edit, so it suits code that runs every frame.
// Flags still pending from an earlier edit stay set when nothing changes.
void clNet::EditOwnIfChanged(std::function<void(clProtocolGameData&)> const& edit) {
    clMutexLock const lock(getMutex());
    clProtocolGameData& own = m_pimpl->game.record;
    clProtocolGameData const before = own;
    edit(own);
    if (own != before) {
        own.setSendFlags(GD::SEND_FLAGS);
    }
}

// Drops what is still pending: edits not yet written to a partner stay in the record but do not go
// out until another edit raises the flags again.
void clNet::clearOwnSendFlagsForTest() {
    clMutexLock const lock(getMutex());
    m_pimpl->game.record.setSendFlags(0);
}

// Returns a copy by value because the I/O thread can change the record as soon as the lock is
// released. The cast is there because getMutex() is not const.
clProtocolGameData clNet::Own() const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return m_pimpl->game.record;
}

// An out-of-range pcb, such as a master of NO_PCB, gets one shared default record, so callers need
// no range check of their own. No lock is taken, since the copies belong to the main thread. The
// reference is to the live copy, which the next updateGame() may overwrite.
clProtocolGameData const& clNet::Copy(int pcb) const {
    static clProtocolGameData const none;
    return pcb >= 0 && pcb < PCB_COUNT ? m_pimpl->gameCopy[pcb] : none;
}

// For the own pcb this reads the live record, so a value just set is visible at once. Getters
// built on Copy() read gameCopy instead, which the setters do not touch.
clProtocolGameData clNet::Published(int pcb) const {
    return pcb == getPcbId() ? Own() : Copy(pcb);
}

// The flags count only while the master is connected and its record names a selected pcb.
// Otherwise the result is 0, so flags left over from an ended selection enable nobody.
int clNet::MasterJoinFlags() const {
    int const master = getMaster();
    if (!isConnect(master)) {
        return 0;
    }
    clProtocolGameData const& record = Copy(master);
    return record.get8(GD::JOIN_SELECT) != NO_PCB ? record.get8(GD::JOIN_SELECT_FLAGS) : 0;
}

void clNet::WriteToMaster(clLanBuffer const& frame) {
    int const master = m_pimpl->game.record.getMaster();  // the caller holds the link mutex
    // Without a valid master in the record the frame is dropped, and the caller is not told.
    if (master >= 0 && master < PCB_COUNT) {
        (*m_pimpl->client)[master]->write(frame);
    }
}

namespace {

void ClearJoinList(clNet::clPimpl& p, int own) {
    // The zero count is what empties the list; the fill replaces the old members in the slots with
    // the own pcb, the same value getJoinLeader() falls back to.
    p.joinCount = 0;
    p.joinList.fill(static_cast<uint8_t>(own));
}

}  // namespace

// ---- setters ----

void clNet::setPlay(bool on) {
    Note("play", on);
    EditOwn([on](GD& r) { r.setBit(GD::FLAGS, 4, on); });
    // Leaving play also drops the join list, while entering play leaves it alone. The list is
    // cleared outside the link mutex because it belongs to the main thread.
    if (!on) {
        ClearJoinList(*m_pimpl, getPcbId());
    }
}
void clNet::setSingle(bool on) {
    Note("single", on);
    EditOwn([on](GD& r) { r.setBit(GD::FLAGS, 5, on); });
    if (!on) {
        ClearJoinList(*m_pimpl, getPcbId());
    }
}
void clNet::setBattleEntry(bool on) {
    Note("battleEntry", on);
    EditOwn([on](GD& r) { r.setBit(GD::FLAGS, 7, on); });
    if (!on) {
        ClearJoinList(*m_pimpl, getPcbId());
    }
}
void clNet::setBattle(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::JOIN_BITS, 5, on); });
}
void clNet::setBattlePcbBit(unsigned char bits) {
    Note("battlePcbBit", bits);
    EditOwn([bits](GD& r) { r.set8(GD::BATTLE_PCB_BIT, bits); });
    // A mask of 0 means no cabinet takes part any more, so the join list goes with it; any other
    // mask leaves the list as it is.
    if (bits == 0) {
        ClearJoinList(*m_pimpl, getPcbId());
    }
}
void clNet::setBattlePcbBitOld(unsigned char bits) {
    Note("battlePcbBitOld", bits);
    EditOwn([bits](GD& r) { r.set8(GD::BATTLE_PCB_BIT_OLD, bits); });
    if (bits == 0) {
        ClearJoinList(*m_pimpl, getPcbId());
    }
}
void clNet::setCourse(unsigned char course) {
    Note("course", course);
    EditOwn([course](GD& r) { r.set8(GD::COURSE, course); });
    // Course 0 is handled like a switched-off flag and empties the join list.
    if (course == 0) {
        ClearJoinList(*m_pimpl, getPcbId());
    }
}
// JOIN_FLAGS holds two separate switches: bit 0 is this one and bit 1 is the enable bit of
// sendJoinEnable(). startJoinPlay() and initPlay() clear bit 0 again.
void clNet::setJoinUnlink(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::JOIN_FLAGS, 0, on); });
}
void clNet::setJoinState(int state) {
    Note("join", state);
    // The record keeps the low 16 bits, so states must fit in them: 65537 would be published as 1.
    EditOwn([state](GD& r) { r.set16(GD::JOIN_STATE, static_cast<uint16_t>(state)); });
}
void clNet::setJoinStateSync(int state) {
    EditOwn([state](GD& r) { r.set16(GD::JOIN_STATE_SYNC, static_cast<uint16_t>(state)); });
}
// A lower value puts the cabinet nearer the front of the join list that startJoinPlay() sorts.
// Values outside 0 to 255 are clamped, since wrapping would turn 256 into the best priority.
void clNet::setJoinPriority(int priority) {
    EditOwn([priority](GD& r) { r.set8(GD::JOIN_PRIORITY, static_cast<uint8_t>(Clamp(priority, 0, 255))); });
}
void clNet::setJoinArea(int area, bool flag) {
    // Area and flag change in one edit, so a partner can't receive the new area with the old flag.
    EditOwn([area, flag](GD& r) {
        r.set8(GD::JOIN_AREA, static_cast<uint8_t>(Clamp(area, 0, 255)));
        r.setBit(GD::JOIN_BITS, 2, flag);
    });
}
void clNet::setJoinNoJoin(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::JOIN_BITS, 0, on); });
}
void clNet::setJoinGhostPeople(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::JOIN_BITS, 4, on); });
}
void clNet::setJoinAttractSync(bool on) {
    Note("joinAttractSync", on);
    EditOwn([on](GD& r) { r.setBit(GD::JOIN_BITS, 6, on); });
}
void clNet::setJoinAttractLoadSync(bool on) {
    Note("joinAttractLoadSync", on);
    EditOwn([on](GD& r) { r.setBit(GD::JOIN_BITS, 7, on); });
}
void clNet::setTestModeFlag(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 0, on); });
}
void clNet::setConnectError(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 1, on); });
}
void clNet::setJoinAttractEnd(bool on) {
    Note("joinAttractEnd", on);
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 2, on); });
}
void clNet::setJoinAttractStart(bool on) {
    Note("joinAttractStart", on);
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 3, on); });
}
void clNet::setJoinAttractTitle(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 4, on); });
}
// The live camera page and the maker logo share one bit.
void clNet::setJoinAttractLiveCamera(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 5, on); });
}
void clNet::setJoinAttractOrvexLogo(bool on) {
    EditOwn([on](GD& r) { r.setBit(GD::ATTRACT_BITS, 5, on); });
}
void clNet::setJoinGhostRandomSeed(int seed) {
    EditOwn([seed](GD& r) { r.set32(GD::GHOST_RANDOM_SEED, static_cast<uint32_t>(seed)); });
}

namespace {

// The small numbers of the record: 0 to 99.
void SetSmall(GD& r, size_t offset, int value) {
    // Negative values become 0 and anything above 99 becomes 99, so the value fits its byte.
    r.set8(offset, static_cast<uint8_t>(Clamp(value, 0, 99)));
}

}  // namespace

void clNet::setJoinAttractBG(char value) {
    // Plain char may be unsigned on some platforms. The cast makes a byte of 0xFF count as -1,
    // which is stored as 0; read as 255 it would be stored as 99.
    EditOwn([value](GD& r) { SetSmall(r, GD::ATTRACT_BG, static_cast<signed char>(value)); });
}
void clNet::setJoinAttractCar(char value) {
    EditOwn([value](GD& r) { SetSmall(r, GD::ATTRACT_CAR, static_cast<signed char>(value)); });
}
void clNet::setJoinAttractCamera(char value) {
    EditOwn([value](GD& r) { SetSmall(r, GD::ATTRACT_CAMERA, static_cast<signed char>(value)); });
}
void clNet::setJoinAttractLoopCount(char value) {
    EditOwn([value](GD& r) { SetSmall(r, GD::ATTRACT_LOOP_COUNT, static_cast<signed char>(value)); });
}
void clNet::setJoinGhostFaceBattle(int value) {
    EditOwn([value](GD& r) { SetSmall(r, GD::GHOST_FACE_BATTLE, value); });
}
void clNet::setJoinWinCount(int value) {
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT, value); });
}
void clNet::setJoinCarId(int value) {
    Note("joinCarId", value);
    // The car and its parts have no offsets of their own: they take the eight bytes after
    // WIN_COUNT, from the car at +1 to the wheel at +8. The getters repeat the same numbers, so a
    // change here must be made there too.
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 1, value); });
}
void clNet::setJoinBodyColorId(int value) {
    Note("joinBodyColorId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 2, value); });
}
void clNet::setJoinVinylId(int value) {
    Note("joinVinylId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 3, value); });
}
void clNet::setJoinAeroId(int value) {
    Note("joinAeroId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 4, value); });
}
void clNet::setJoinFinId(int value) {
    Note("joinFinId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 5, value); });
}
void clNet::setJoinWingId(int value) {
    Note("joinWingId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 6, value); });
}
void clNet::setJoinBonnetId(int value) {
    Note("joinBonnetId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 7, value); });
}
void clNet::setJoinWheelId(int value) {
    Note("joinWheelId", value);
    EditOwn([value](GD& r) { SetSmall(r, GD::WIN_COUNT + 8, value); });
}
void clNet::setJoinDate(clDateTime const& date) {
    // Year, day, month (day before month), hour, minute, second.
    int const values[6] = {date.getYear(), date.getDay(), date.getMonth(), date.getHour(), date.getMinute(),
                           date.getSecond()};
    // All six numbers go in under one lock, so a partner can't receive a mix of two dates. Each
    // takes four bytes: 5 March 2024, 14:07:09 is stored as 2024, 5, 3, 14, 7, 9 at offsets 0, 4,
    // 8, 12, 16 and 20 from JOIN_DATE.
    EditOwn([&values](GD& r) {
        for (size_t i = 0; i < 6; ++i) {
            r.set32(GD::JOIN_DATE + 4 * i, static_cast<uint32_t>(values[i]));
        }
    });
}
void clNet::setRaceSound(char value) {
    // The raw byte is stored without clamping, and getRaceSound() turns it back into a signed
    // value: -1 is stored as 255 and read as -1. The waiting challengers work the same way.
    EditOwn([value](GD& r) { r.set8(GD::RACE_SOUND, static_cast<uint8_t>(value)); });
}
void clNet::setWaitingChallengers(char value) {
    EditOwn([value](GD& r) { r.set8(GD::WAITING_CHALLENGERS, static_cast<uint8_t>(value)); });
}

// ---- getters ----

bool clNet::isPlay(int pcb) const {
    // Reads gameCopy even for the own pcb, so a setPlay() call does not show here by itself,
    // unlike the getters that go through Published().
    return Copy(pcb).isPlay();
}
bool clNet::isSingle(int pcb) const {
    return Copy(pcb).isSingle();
}
bool clNet::isBattleEntry(int pcb) const {
    return Published(pcb).isBattleEntry();
}
bool clNet::isBattle(int pcb) const {
    return Published(pcb).getBit(GD::JOIN_BITS, 5);
}
int clNet::getBattlePcbBit(int pcb) const {
    return Published(pcb).get8(GD::BATTLE_PCB_BIT);
}
int clNet::getBattlePcbBitOld(int pcb) const {
    return Published(pcb).get8(GD::BATTLE_PCB_BIT_OLD);
}
int clNet::getCourse(int pcb) const {
    return Published(pcb).get8(GD::COURSE);
}
bool clNet::isJoinUnlink(int pcb) const {
    return Copy(pcb).isJoinUnlink();
}
int clNet::getJoinState(int pcb) const {
    return Copy(pcb).getJoinState();
}
bool clNet::isJoinState(int pcb, int key) const {
    return getJoinState(pcb) == key;
}
int clNet::getJoinPriority(int pcb) const {
    return Published(pcb).get8(GD::JOIN_PRIORITY);
}
void clNet::getJoinArea(int pcb, int& area, bool& flag) const {
    // The own pcb is read from its copy too, so an area just set is not returned until that copy
    // has been refreshed.
    clProtocolGameData const& record = Copy(pcb);
    area = record.get8(GD::JOIN_AREA);
    flag = record.getBit(GD::JOIN_BITS, 2);
}
bool clNet::getJoinNoJoin(int pcb) const {
    return Copy(pcb).isNoJoin();
}
bool clNet::getJoinGhostPeople() const {
    // The value is taken from pcb 0 whichever cabinet asks, so all of them follow one source.
    // getJoinGhostFaceBattle() does the same.
    return Copy(0).getBit(GD::JOIN_BITS, 4);
}
bool clNet::getJoinAttractSync(int pcb) const {
    return Published(pcb).getBit(GD::JOIN_BITS, 6);
}
bool clNet::getJoinAttractLoadSync(int pcb) const {
    return Published(pcb).getBit(GD::JOIN_BITS, 7);
}
bool clNet::getTestModeFlag(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 0);
}
bool clNet::getConnectError(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 1);
}
bool clNet::getJoinAttractEnd(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 2);
}
bool clNet::getJoinAttractStart(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 3);
}
bool clNet::getJoinAttractTitle(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 4);
}
bool clNet::getJoinAttractLiveCamera(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 5);
}
bool clNet::getJoinAttractOrvexLogo(int pcb) const {
    return Published(pcb).getBit(GD::ATTRACT_BITS, 5);
}
int clNet::getJoinGhostRandomSeed(int pcb) const {
    // The seed travels as 32 unsigned bits; the cast gives a negative seed its sign back.
    return static_cast<int32_t>(Published(pcb).get32(GD::GHOST_RANDOM_SEED));
}
int clNet::getJoinAttractBG(int pcb) const {
    return Published(pcb).get8(GD::ATTRACT_BG);
}
int clNet::getJoinAttractCar(int pcb) const {
    return Published(pcb).get8(GD::ATTRACT_CAR);
}
int clNet::getJoinAttractCamera(int pcb) const {
    return Published(pcb).get8(GD::ATTRACT_CAMERA);
}
int clNet::getJoinAttractLoopCount(int pcb) const {
    return Published(pcb).get8(GD::ATTRACT_LOOP_COUNT);
}
int clNet::getJoinGhostFaceBattle() const {
    return Copy(0).get8(GD::GHOST_FACE_BATTLE);
}
int clNet::getJoinWinCount(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT);
}
int clNet::getJoinCarId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 1);
}
int clNet::getJoinBodyColorId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 2);
}
int clNet::getJoinVinylId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 3);
}
int clNet::getJoinAeroId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 4);
}
int clNet::getJoinFinId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 5);
}
int clNet::getJoinWingId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 6);
}
int clNet::getJoinBonnetId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 7);
}
int clNet::getJoinWheelId(int pcb) const {
    return Published(pcb).get8(GD::WIN_COUNT + 8);
}
bool clNet::getJoinDate(int pcb, int* year, int* month, int* day, int* hour, int* minute, int* second) const {
    // The own pcb has no partner date to offer and is refused like an invalid one. The outputs are
    // then left untouched, so the caller must check the result before using them.
    if (pcb == getPcbId() || pcb < 0 || pcb >= PCB_COUNT) {
        return false;
    }
    clProtocolGameData const& record = Copy(pcb);
    // The record stores the day before the month while the parameters come the other way round, so
    // this array must follow the order used in setJoinDate(). A null output is skipped.
    int* const outputs[6] = {year, day, month, hour, minute, second};
    for (size_t i = 0; i < 6; ++i) {
        if (outputs[i] != nullptr) {
            *outputs[i] = static_cast<int32_t>(record.get32(GD::JOIN_DATE + 4 * i));
        }
    }
    return true;
}
int clNet::getRaceSound(int pcb) const {
    return static_cast<int8_t>(Published(pcb).get8(GD::RACE_SOUND));
}
int clNet::getWaitingChallengers(int pcb) const {
    return static_cast<int8_t>(Published(pcb).get8(GD::WAITING_CHALLENGERS));
}
int clNet::getJoinPlayFlag(int pcb) const {
    return Copy(pcb).getJoinPlay();
}

// ---- join list and selection ----

int clNet::getPlayFlag() const {
    // Bit n stands for pcb n: with pcbs 0 and 2 connected and playing the mask is 1 | 4 = 5. The
    // connection test keeps the copy of a lost partner from counting.
    int mask = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        if (isConnect(n) && Copy(n).isPlay()) {
            mask |= 1 << n;
        }
    }
    return mask;
}

// Only members of the join list are looked at, so a cabinet that has entered a battle without
// being in the list is not counted.
int clNet::countBattleEntry() const {
    int count = 0;
    for (int i = 0; i < m_pimpl->joinCount; ++i) {
        count += Copy(m_pimpl->joinList[i]).isBattleEntry() ? 1 : 0;
    }
    return count;
}

int clNet::getJoinCount() const {
    return m_pimpl->joinCount;
}

// The leader is the first entry, which after startJoinPlay() is the member with the lowest
// priority value. With an empty list the cabinet leads itself.
int clNet::getJoinLeader() const {
    return m_pimpl->joinCount > 0 ? m_pimpl->joinList[0] : getPcbId();
}

// The order of the list is lost in the mask: both {2, 0} and {0, 2} give 5.
int clNet::getJoinListFlag() const {
    int mask = 0;
    for (int i = 0; i < m_pimpl->joinCount; ++i) {
        mask |= 1 << m_pimpl->joinList[i];
    }
    return mask;
}

std::vector<int> clNet::getJoinList() const {
    // Slots from joinCount on hold no members and are left out. The result is a copy, so a caller
    // may change the list while looping over it.
    return std::vector<int>(m_pimpl->joinList.begin(), m_pimpl->joinList.begin() + m_pimpl->joinCount);
}

void clNet::setJoinList(std::vector<int> const& list) {
    clPimpl& p = *m_pimpl;
    // Entries beyond PCB_COUNT are cut off and the order is kept, because the first entry becomes
    // the leader. Members outside the pcb range are clamped into it; duplicates are not removed.
    p.joinCount = static_cast<uint8_t>(std::min<size_t>(list.size(), PCB_COUNT));
    for (int i = 0; i < p.joinCount; ++i) {
        p.joinList[i] = static_cast<uint8_t>(Clamp(list[i], 0, PCB_COUNT - 1));
    }
}

// True when no member differs from the key, which makes an empty list match any key.
// isJoinStateSync() shares this rule.
bool clNet::isJoinState(int key) const {
    for (int pcb : getJoinList()) {
        if (Copy(pcb).getJoinState() != key) {
            return false;
        }
    }
    return true;
}

bool clNet::isJoinStateSync(int key) const {
    for (int pcb : getJoinList()) {
        if (Copy(pcb).getJoinStateSync() != key) {
            return false;
        }
    }
    return true;
}

bool clNet::isJoinNoJoin() const {
    std::vector<int> const list = getJoinList();
    // all_of() is true for an empty range, so without this test a cabinet that has joined nobody
    // would report that everyone refuses to join.
    if (list.empty()) {
        return false;
    }
    return std::all_of(list.begin(), list.end(), [this](int pcb) { return Copy(pcb).isNoJoin(); });
}

void clNet::sendJoinEnable(bool on) {
    EditOwn([on](GD& r) {
        r.setBit(GD::JOIN_FLAGS, 1, on);
        r.setSendFlags(GD::SEND_FLAGS);
    });
    // EditOwn() has released the mutex by now, and WriteToMaster() needs it held. This write gives
    // the master the change at once; the send flags stay set, so updateGame() still delivers the
    // record to the partners.
    clMutexLock const lock(getMutex());
    WriteToMaster(m_pimpl->game.frame());
}

bool clNet::isJoinEnable() const {
    // Either source is enough: the cabinet's own record offers the join, or the master's current
    // selection carries this cabinet's bit. The own record is read live here, while the version
    // with a pcb reads the copy.
    return Own().isJoinable() || (MasterJoinFlags() >> getPcbId() & 1) != 0;
}

bool clNet::isJoinEnable(int pcb) const {
    return Copy(pcb).isJoinable() || (MasterJoinFlags() >> pcb & 1) != 0;
}

int clNet::getJoinEnableFlag() const {
    int mask = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        mask |= isJoinEnable(n) ? 1 << n : 0;
    }
    return mask;
}

void clNet::sendJoinSelectRequest() {
    clPimpl& p = *m_pimpl;
    int const master = getMaster();
    if (master >= 0 && master < PCB_COUNT) {
        // The old answer is wiped from the local copy first. Otherwise isJoinSelect() could report
        // a selection from an earlier round before the master's next record arrives.
        p.gameCopy[master].set8(GD::JOIN_SELECT_FLAGS, 0);
        p.gameCopy[master].set8(GD::JOIN_SELECT, NO_PCB);
    }
    // A cabinet without partners has nobody to ask, and isJoinSelect() grants it the selection
    // anyway.
    if (p.connectCount > 1) {
        clProtocol<clProtocolJoinSelectRequestData> request;
        clMutexLock const lock(getMutex());
        WriteToMaster(request.frame());
    }
}

bool clNet::isJoinSelect() const {
    // With fewer than two cabinets connected there is no competition, so the answer is yes
    // whatever the master's record holds.
    return m_pimpl->connectCount < 2 || getJoinSelect() == getPcbId();
}

int clNet::getJoinSelect() const {
    return Copy(getMaster()).get8(GD::JOIN_SELECT);
}

int clNet::getJoinSelectJoinFlag() const {
    // Only the selected cabinet may build a group, so the others get an empty mask.
    if (!isJoinSelect()) {
        return 0;
    }
    int const flags = Copy(getMaster()).get8(GD::JOIN_SELECT_FLAGS);
    int mask = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        clProtocolGameData const& record = Copy(n);
        if ((flags >> n & 1) != 0 && record.isJoinable()) {
            // A joinable cabinet brings along the members of the play it is already in. With flags
            // 0x02, and pcb 1 joinable with a join play of 0x06, the result is 0x02 | 0x06 = 0x06,
            // so pcb 2 is included although the flags do not name it.
            mask |= 1 << n | record.getJoinPlay();
        }
    }
    return mask & 0x0F;
}

int clNet::getJoinSelectJoinCount() const {
    return BitCount(getJoinSelectJoinFlag());
}

void clNet::sendJoinSelectEnd(int mask) {
    clPimpl& p = *m_pimpl;
    clProtocol<clProtocolJoinSelectEndData> end;
    // A negative mask just gives the selection back to the master; the own join play and join list
    // stay as they are.
    if (mask < 0) {
        clMutexLock const lock(getMutex());
        WriteToMaster(end.frame());
        return;
    }
    // A group needs at least two members. A mask of 0x05 starts a play, while 0x04 or 0 falls
    // through to the reset below.
    if (BitCount(mask & 0x0F) >= 2) {
        clProtocol<clProtocolJoinRequestData> request;
        request.record.setMask(static_cast<uint8_t>(mask & 0x0F));
        {
            clMutexLock const lock(getMutex());
            for (int n = 0; n < PCB_COUNT; ++n) {
                // The own cabinet is left out because it receives its request directly through
                // joinRequestCopy below.
                if ((mask >> n & 1) != 0 && n != getPcbId()) {
                    (*p.client)[n]->write(request.frame());
                }
            }
            WriteToMaster(end.frame());
        }
        // startJoinPlay() takes its members from joinRequestCopy, so the mask must be stored
        // before the call. The lock's block has ended by then, because startJoinPlay() takes the
        // mutex itself through EditOwn().
        p.joinRequestCopy = static_cast<uint8_t>(mask & 0x0F);
        startJoinPlay();
        return;
    }
    {
        clMutexLock const lock(getMutex());
        WriteToMaster(end.frame());
    }
    // Too few members for a play: the own record and the join list go back to the state of a
    // cabinet that has joined nobody.
    EditOwn([](GD& r) { r.set8(GD::JOIN_PLAY, 0); });
    ClearJoinList(p, getPcbId());
}

void clNet::startJoinPlay() {
    clPimpl& p = *m_pimpl;
    int area = 0;
    bool flag = false;
    getJoinArea(getPcbId(), area, flag);
    // The request as update() moved it to the main thread.
    uint8_t const mask = p.joinRequestCopy;
    // The request is used up here, so a second call without a new request finds 0 and ends with an
    // empty join list.
    p.joinRequestCopy = 0;
    // One edit publishes the new group together with the cleared unlink and no-join bits, so
    // partners do not see a member that still refuses to join. The area is written back unchanged,
    // but its flag is dropped.
    EditOwn([area, mask](GD& r) {
        r.setBit(GD::JOIN_FLAGS, 0, false);
        r.set8(GD::JOIN_AREA, static_cast<uint8_t>(area));
        r.setBit(GD::JOIN_BITS, 2, false);
        r.setBit(GD::JOIN_BITS, 0, false);
        r.set8(GD::JOIN_PLAY, mask);
    });
    if (mask == 0) {
        ClearJoinList(p, getPcbId());
        return;
    }
    std::vector<int> members;
    for (int n = 0; n < PCB_COUNT; ++n) {
        if ((mask >> n & 1) != 0) {
            members.push_back(n);
        }
    }
    // Lower priority first; the pcb id breaks ties.
    std::sort(members.begin(), members.end(), [this](int a, int b) {
        // Multiplying by 256 leaves room for the pcb id below the priority. Priority 200 on pcbs 0
        // and 1 gives 51200 and 51201, and priority 10 on pcb 3 gives 2563, so the order is 3, 0,
        // 1.
        return Copy(a).get8(GD::JOIN_PRIORITY) * 256 + a < Copy(b).get8(GD::JOIN_PRIORITY) * 256 + b;
    });
    setJoinList(members);
}

bool clNet::isJoinRequest() {
    clPimpl& p = *m_pimpl;
    // A group of one has nobody to play with, so this query also discards such a request instead
    // of leaving it pending.
    if (BitCount(p.joinRequestCopy) == 1) {
        p.joinRequestCopy = 0;
        return false;
    }
    // With a request of 0x06 this is true on pcbs 1 and 2. A true result leaves the request in
    // place for startJoinPlay() to use up.
    return p.joinRequestCopy != 0 && (p.joinRequestCopy >> getPcbId() & 1) != 0;
}

void clNet::endJoinPlay() {
    EditOwn([](GD& r) { r.set8(GD::JOIN_PLAY, 0); });
    ClearJoinList(*m_pimpl, getPcbId());
}

int clNet::getPlayableFlag() const {
    clProtocolGameData const& own = Copy(getPcbId());
    // An unlinked cabinet ignores its partners: it gets 0 while it is playing and 1 while it is
    // not.
    if (own.isJoinUnlink()) {
        return own.isPlay() ? 0 : 1;
    }
    int const flags = MasterJoinFlags();
    int idle = 0;
    int joinable = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        clProtocolGameData const& record = Copy(n);
        if (isConnect(n) && !record.isPlay()) {
            ++idle;
        }
        // Counts plays that can still be entered: the cabinet is playing, is not unlinked, and
        // offers the join itself or through the master's flags.
        if (record.isPlay() && !record.isJoinUnlink() && (record.isJoinEnable() || (flags >> n & 1) != 0)) {
            ++joinable;
        }
    }
    static int const table[2][3] = {{0, 1, 3}, {0, 3, 7}};
    // This limit also guards the table, which has two rows for joinable and three columns for
    // idle. One joinable play and one idle cabinet give table[1][1] = 3; a second joinable play or
    // a third idle cabinet gives 0.
    if (joinable > 1 || idle > 2) {
        return 0;
    }
    return table[joinable][idle];
}

void clNet::initPlay() {
    clPimpl& p = *m_pimpl;
    // Joining is switched off first and sent to the master straight away, before the rest is
    // reset. The other values wait for the next updateGame().
    EditOwn([](GD& r) { r.setBit(GD::JOIN_FLAGS, 1, false); });
    {
        clMutexLock const lock(getMutex());
        WriteToMaster(p.game.frame());
    }
    EditOwn([](GD& r) {
        r.setBit(GD::JOIN_FLAGS, 0, false);
        r.set8(GD::JOIN_PLAY, 0);
        // 200 lies near the back of the 0 to 255 range, so a cabinet that later sets a lower
        // priority is sorted ahead of one still at this value.
        r.set8(GD::JOIN_PRIORITY, 200);
        r.set8(GD::JOIN_AREA, 1);
        r.setBit(GD::JOIN_BITS, 2, false);
        r.set16(GD::JOIN_STATE, 0);
    });
    ClearJoinList(p, getPcbId());
    p.joinRequestCopy = 0;
}

// ---- record exchange and master choice ----

namespace {

template <class T>
bool IsFresh(T const& record) {
    // The send flags in byte 0 have a second use on the receiving side: any of them set means that
    // the record has not been taken yet.
    return (record.get8(0) & GD::SEND_FLAGS) != 0;
}

template <class T>
void MarkTaken(T& record) {
    // Clears just the send flags and keeps the other bits of byte 0, so the same record is not
    // copied again on the next pass.
    record.set8(0, static_cast<uint8_t>(record.get8(0) & ~GD::SEND_FLAGS));
}

template <class T>
void SendIfFlagged(clProtocol<T>& message, int n, clLanSession& session) {
    // Each pcb has its own bit, cleared only after a successful write, so a failed write is tried
    // again on the next update. With 0x0F in byte 0, a write to pcb 1 leaves 0x0D. The frame goes
    // out before the bit is cleared and so still carries it, the kind of mark IsFresh() looks for.
    uint8_t const flags = message.record.get8(0);
    if ((flags >> n & 1) != 0 && session.write(message.frame())) {
        message.record.set8(0, static_cast<uint8_t>(flags & ~(1u << n)));
    }
}

}  // namespace

// The link's per-frame step on the main thread. It takes over what has arrived, sends the flagged
// records, refreshes the copies and then chooses the master. The choice comes last because it
// relies on the copies just refreshed.
void clNet::updateGame() {
    clPimpl& p = *m_pimpl;
    {
        // Arrivals are moved into main-thread copies under the lock, so that setSyncTime(),
        // isJoinRequest() and startJoinPlay() can work on them without locking. Clearing the
        // arrival flags makes each message count once.
        clMutexLock const lock(getMutex());
        if (p.timeSyncArrived) {
            p.timeSync = p.timeSyncReceived;
            p.timeSyncArrived = false;
        }
        if (p.joinRequestArrived) {
            p.joinRequestCopy = p.joinRequest;
            p.joinRequest = 0;
            p.joinRequestArrived = false;
        }
    }
    // The counter can be set from the I/O thread at any moment, and a plain load and store could
    // overwrite a fresh value. If the exchange fails, countdown is reloaded and the step is tried
    // again; at 0 the loop stops.
    int countdown = p.titleCountdown.load();
    while (countdown > 0 && !p.titleCountdown.compare_exchange_weak(countdown, countdown - 1)) {
    }
    for (int n = 0; n < PCB_COUNT; ++n) {
        // Scripted pcbs are skipped here and in the receiving loop below, so neither a reset nor a
        // received record replaces their copies.
        if (!isAllow(n) || p.scripted[n]) {
            continue;
        }
        // A partner that is gone loses its copies, so the getters stop reporting its last state.
        if (!isConnect(n)) {
            p.gameCopy[n].resetKeeping();
            p.faceCopy[n].clear();
            p.extractCopy[n].clear();
            continue;
        }
        clLanSession& session = *(*p.client)[n];
        // The mutex is taken anew for each pcb, which lets the I/O thread in between the writes to
        // different partners.
        clMutexLock const lock(getMutex());
        SendIfFlagged(p.game, n, session);
        SendIfFlagged(p.face, n, session);
        SendIfFlagged(p.extract, n, session);
    }
    {
        clMutexLock const lock(getMutex());
        for (int n = 0; n < PCB_COUNT; ++n) {
            if (!isAllow(n) || p.scripted[n]) {
                continue;
            }
            // The three records are tested separately, as each is flagged and sent independently.
            // One without a fresh arrival keeps its previous copy.
            if (IsFresh(p.gameReceived[n])) {
                p.gameCopy[n] = p.gameReceived[n];
                MarkTaken(p.gameReceived[n]);
            }
            if (IsFresh(p.faceReceived[n])) {
                p.faceCopy[n] = p.faceReceived[n];
                MarkTaken(p.faceReceived[n]);
            }
            if (IsFresh(p.extractReceived[n])) {
                p.extractCopy[n] = p.extractReceived[n];
                MarkTaken(p.extractReceived[n]);
            }
        }
    }
    // Master choice: the lowest connected pcb that names itself, as the others publish it.
    int const connected = p.connectMask;
    // The mask was read once from its atomic, so all the tests below see the same set of cabinets
    // even if a connection changes meanwhile.
    int const own = getPcbId();
    int candidate = NO_PCB;
    for (int n = 0; n < PCB_COUNT; ++n) {
        int const named = Copy(n).getMaster();
        // Collects masters that connected cabinets have already accepted, meaning they name
        // another cabinet that is connected too. If pcb 2 names pcb 1, the candidate is 1 even
        // with pcb 0 connected, so a lower pcb that joins later does not take over a working
        // master.
        if ((connected >> n & 1) != 0 && named != NO_PCB && named != n && (connected >> named & 1) != 0) {
            candidate = std::min(candidate, named);
        }
    }
    // Nobody follows another cabinet yet, so the lowest connected pcb is proposed.
    if (candidate == NO_PCB) {
        candidate = LowestBitOf(connected);
    }
    int master = own;
    // The candidate must also name itself; until it does, this cabinet names itself. That lets a
    // new link settle: everyone starts as their own master, and once the lowest pcb's record shows
    // that it names itself, the others can follow.
    if (candidate != NO_PCB && Copy(candidate).getMaster() == candidate) {
        master = candidate;
    }
    clProtocolGameData const master_copy = Copy(master);
    // A change of master is published at once, or the others would wait for some other change;
    // the choice runs every frame, so an unchanged master sends nothing.
    EditOwnIfChanged([&](GD& r) {
        r.set8(GD::MASTER, static_cast<uint8_t>(Clamp(master, 0, NO_PCB)));
        // A follower mirrors the master's selection bytes in its own record. The master must not
        // do this, since it would overwrite its live selection with its older copy.
        if (master != own) {
            for (size_t i = GD::JOIN_SELECT; i <= GD::JOIN_SELECT_QUEUE; ++i) {
                r.set8(i, master_copy.get8(i));
            }
        }
    });
}

// Returns NO_PCB for an empty mask. A mask of 0x06 gives 1.
int clNet::LowestBitOf(int mask) {
    for (int n = 0; n < PCB_COUNT; ++n) {
        if ((mask >> n & 1) != 0) {
            return n;
        }
    }
    return NO_PCB;
}

int clNet::getMaster() const {
    // Own() locks the link mutex, which is why WriteToMaster(), called with the mutex held, reads
    // the record directly instead.
    return Own().getMaster();
}
int clNet::getConnectMaster() const {
    return getMaster();
}
int clNet::getConnectMaster(int pcb) const {
    return Copy(pcb).getMaster();
}

// ---- synchronisation ----

void clNet::sendSyncTime(clDateTime const& date) {
    clPimpl& p = *m_pimpl;
    int const own = getPcbId();
    // Only the master hands out the time; on any other cabinet the call does nothing.
    if (own != getMaster()) {
        return;
    }
    clProtocol<clProtocolTimeSyncData> message;
    clProtocolTimeSyncData& r = message.record;
    // The flag marks the record as holding a time. hasSyncTime() tests it on the receiving side,
    // and setSyncTime() clears it.
    r.setFlag(1);
    r.setYear(Clamp(date.getYear(), 2000, 2037));
    r.setMonth(Clamp(date.getMonth(), 1, 12));
    r.setDay(Clamp(date.getDay(), 1, 31));
    r.setHour(Clamp(date.getHour(), 0, 23));
    r.setMinute(Clamp(date.getMinute(), 0, 59));
    r.setSecond(Clamp(date.getSecond(), 0, 59));
    r.setMilliSecond(Clamp(date.getMilliSecond(), 0, 999));
    clMutexLock const lock(getMutex());
    for (int n = 0; n < PCB_COUNT; ++n) {
        if (n != own && p.connected[n]) {
            (*p.client)[n]->write(message.frame());
        }
    }
}

bool clNet::hasSyncTime() const {
    return m_pimpl->timeSync.getFlag() != 0;
}

void clNet::setSyncTime() {
    clProtocolTimeSyncData& r = m_pimpl->timeSync;
    // Clearing the flag first makes each received time apply once. Call this after hasSyncTime()
    // returns true, as the fields are not checked here.
    r.setFlag(0);
    clDateTime date(r.getYear(), r.getMonth(), r.getDay(), r.getHour(), r.getMinute(), r.getSecond(),
                    r.getMilliSecond(), 0);
    // The master's time when its message first arrived was its date plus the one-way delay, half
    // the round trip; since then now - t1 has passed here.
    double const elapsed = clock() - r.getT1() + r.getRtt() / 2;
    // The elapsed time is in seconds and is rounded to whole milliseconds. With a T1 of 100.0, a
    // round trip of 0.04 and the clock at 100.5 it is 0.5 + 0.02 = 0.52, so 520 ms are added.
    date.addMilliSecond(static_cast<int>(std::lround(elapsed * 1000)));
    if (clLocale* const locale = clLocale::getInstance()) {
        locale->setDateTime(date, 0);
    }
}

void clNet::sendTitleSync(bool on) {
    clPimpl& p = *m_pimpl;
    // Switching off ends the local countdown only; the partners are not told.
    if (!on) {
        p.titleCountdown = 0;
        return;
    }
    // The count wraps from 255 to 0, the same range that setDemoLoopCount() allows. It is stored
    // here before sending, so this cabinet and the partners work from the same number.
    int const count = (p.demoLoopCount + 1) % 256;
    p.demoLoopCount = count;
    clProtocol<clProtocolTitleSyncData> message;
    message.record.setCount(count);
    clMutexLock const lock(getMutex());
    for (int n = 0; n < PCB_COUNT; ++n) {
        if (n != getPcbId() && p.connected[n]) {
            (*p.client)[n]->write(message.frame());
        }
    }
}

bool clNet::isTitleSync() const {
    // updateGame() takes one off the countdown per call, so the title sync lasts for a number of
    // updates, not for a fixed time.
    return m_pimpl->titleCountdown != 0;
}
int clNet::getDemoLoopCount() const {
    return m_pimpl->demoLoopCount;
}
void clNet::setDemoLoopCount(int count) {
    m_pimpl->demoLoopCount = Clamp(count, 0, 255);
}

// ---- race packets ----

uint8_t* clNet::getSendRacePacket() {
    // Points straight into the outgoing record: the caller fills it in place, and sendRacePacket()
    // sends whatever it holds at that moment.
    return m_pimpl->race.record.data();
}

void clNet::sendRacePacket() {
    clLanSession* const udp = getUdp();
    // Without a running UDP session the packet is dropped and not kept for later; the next call
    // sends the record's newer contents.
    if (udp->isRun()) {
        udp->write(m_pimpl->race.frame());
    }
}

void clNet::receiveRacePacket() {
    // All partners' packets are copied under one lock, so the game reads a set that the I/O thread
    // can't change halfway through a frame.
    clMutexLock const lock(getMutex());
    m_pimpl->raceSnapshot = m_pimpl->raceReceived;
}

uint8_t const* clNet::getReceiveRacePacket(int pcb) const {
    // An invalid pcb is clamped to the nearest valid one, so -1 reads pcb 0. The pointer leads
    // into the snapshot, whose contents change with the next receiveRacePacket() or
    // clearReceiveRacePacket().
    return m_pimpl->raceSnapshot[static_cast<size_t>(Clamp(pcb, 0, PCB_COUNT - 1))].data();
}

void clNet::clearReceiveRacePacket(int pcb) {
    size_t const n = static_cast<size_t>(Clamp(pcb, 0, PCB_COUNT - 1));
    clMutexLock const lock(getMutex());
    // Both must be cleared: with the snapshot alone, the next receiveRacePacket() would bring the
    // old packet back.
    m_pimpl->raceReceived[n].clear();
    m_pimpl->raceSnapshot[n].clear();
}
