// The cabinet link's player-identity fields: PIN announcements and answers, the joined player's
// PIN, the dummy ghost id, the near-PIN slots, and the face and ghost-extract records.
#include "network/clNet.h"

#include "common/clDateTime.h"
#include "common/clMutexLock.h"
#include "game/ghost/clGhostId.h"
#include "network/clNetPimpl.h"

#include <cstring>

namespace {

using GD = clProtocolGameData;
using EX = clProtocolGhostExtract;

bool IsPcb(int pcb) {
    // Every pcb that is turned into a per-cabinet record offset below passes this test first,
    // because the flag and number arrays hold one byte per pcb and an index outside them would hit
    // other fields.
    return pcb >= 0 && pcb < clNet::PCB_COUNT;
}

bool IsSlot(int slot) {
    return slot >= 0 && slot < GD::NEAR_PIN_SLOTS;
}

// The id's image goes straight into the record's bytes, so offset must leave room for all of it;
// the near-PIN slots set 12 bytes aside for each id.
void PutId(GD& record, size_t offset, clGhostId const& id) {
    id.WriteImage(record.data() + offset);
}

clGhostId GetId(GD const& record, size_t offset) {
    return clGhostId::ReadImage(record.data() + offset);
}

// The block [offset, offset + length) lies inside the extract area; no sum can overflow.
// Bound by the record's 1320 data bytes with both values checked: a negative one or an end at
// 1320 itself is what the record holds, not the 1319 that would refuse its last byte.
bool IsExtractBlock(int offset, int length) {
    // Offset 1319 with length 1 passes, as does 1320 with length 0, while 1320 with length 1 fails
    // because 1 > 0. The subtraction comes after offset is bounded, so it can't go negative, and a
    // huge length is compared instead of added.
    return offset >= 0 && length >= 0 && offset <= EX::DATA_SIZE && length <= EX::DATA_SIZE - offset;
}

// Every setter of the face and extract records sends the record again to every pcb, changed or
// not: a pcb linked since the last change gets it too.
template <class T>
void MarkForAll(T& record) {
    // The flags are ORed into byte 0, so other bits already set there survive. The caller must
    // hold the link mutex across its change and this call.
    record.set8(0, static_cast<uint8_t>(record.get8(0) | GD::SEND_FLAGS));
}

}  // namespace

// ---- PIN announcements and answers ----

void clNet::setNewPinCode(char number, char const* code) {
    // Number and code change in one edit, so a reader that sees the new number finds the code that
    // belongs to it. The code is copied as PIN_SIZE raw bytes, not up to a terminator, so the
    // caller's buffer must hold that many.
    EditOwn([number, code](GD& r) {
        r.set8(GD::NEW_PIN_NUMBER, static_cast<uint8_t>(number));
        std::memcpy(r.data() + GD::NEW_PIN, code, GD::PIN_SIZE);
    });
}

int clNet::getNewPinCodeNum(int pcb) const {
    // The cast through int8_t restores the sign whether or not plain char is signed: a stored 0xFF
    // comes back as -1, not 255.
    return static_cast<int8_t>(Published(pcb).get8(GD::NEW_PIN_NUMBER));
}

bool clNet::getNewPinCode(int pcb, char* code) const {
    // When this returns false the caller's buffer is left untouched. On success exactly PIN_SIZE
    // bytes are written and no terminator is added.
    if (pcb == getPcbId() || !IsPcb(pcb)) {
        return false;
    }
    std::memcpy(code, Copy(pcb).data() + GD::NEW_PIN, GD::PIN_SIZE);
    return true;
}

void clNet::setCheckNewPinCode(int pcb, char number, bool flag) {
    if (!IsPcb(pcb)) {
        return;
    }
    // The answer lies in the own record at the index of the cabinet being answered. When pcb 2
    // answers pcb 0 it writes entry 0 of its own record, and pcb 0 finds it with
    // getCheckNewPinCode(2), which reads entry 0 of pcb 2's record.
    EditOwn([pcb, number, flag](GD& r) {
        r.set8(GD::CHECK_PIN_NUMBER + static_cast<size_t>(pcb), static_cast<uint8_t>(number));
        r.set8(GD::CHECK_PIN_FLAG + static_cast<size_t>(pcb), flag ? 1 : 0);
    });
}

int clNet::getCheckNewPinCodeNum(int pcb) const {
    int const own = getPcbId();
    // Both numbers must be valid: pcb picks the record and the own pcb picks the entry inside it.
    if (!IsPcb(pcb) || !IsPcb(own)) {
        return 0;
    }
    return static_cast<int8_t>(Published(pcb).get8(GD::CHECK_PIN_NUMBER + static_cast<size_t>(own)));
}

bool clNet::getCheckNewPinCode(int pcb) const {
    int const own = getPcbId();
    if (pcb == own || !IsPcb(pcb) || !IsPcb(own)) {
        return false;
    }
    return Copy(pcb).get8(GD::CHECK_PIN_FLAG + static_cast<size_t>(own)) != 0;
}

// ---- near-PIN slots ----

void clNet::setNearPin(int slot, bool use) {
    if (!IsSlot(slot)) {
        return;
    }
    // Only the use byte changes here; the slot's ppd byte, id and date keep their last values.
    EditOwn([slot, use](GD& r) { r.set8(GD::NEAR_PIN_USE + static_cast<size_t>(slot), use ? 1 : 0); });
}

void clNet::setNearPin(int slot, bool use, bool ppd, clGhostId const& id, clDateTime const& date) {
    if (!IsSlot(slot)) {
        return;
    }
    auto const s = static_cast<size_t>(slot);
    int64_t const image = date.getImage();
    EditOwn([s, use, ppd, &id, image](GD& r) {
        r.set8(GD::NEAR_PIN_USE + s, use ? 1 : 0);
        r.set8(GD::NEAR_PIN_PPD + s, ppd ? 1 : 0);
        // Ids are 12 bytes apart and dates 16, so slot 2 has its id at NEAR_PIN_ID + 24 and its
        // date at NEAR_PIN_DATE + 32.
        PutId(r, GD::NEAR_PIN_ID + 12 * s, id);
        size_t const at = GD::NEAR_PIN_DATE + 16 * s;
        // The 64-bit date image is split with its low word first. getNearPinDate joins the halves
        // in the same order, so the two must change together.
        r.set32(at, static_cast<uint32_t>(static_cast<uint64_t>(image)));
        r.set32(at + 4, static_cast<uint32_t>(static_cast<uint64_t>(image) >> 32));
        // The image fills only half of the 16-byte date field; the rest is zeroed so that no old
        // bytes are sent along.
        std::memset(r.data() + at + 8, 0, 8);
    });
}

bool clNet::getNearPinUse(int pcb, int slot) const {
    return IsSlot(slot) && Published(pcb).get8(GD::NEAR_PIN_USE + static_cast<size_t>(slot)) != 0;
}

bool clNet::getNearPinPpd(int pcb, int slot) const {
    return IsSlot(slot) && Published(pcb).get8(GD::NEAR_PIN_PPD + static_cast<size_t>(slot)) != 0;
}

clGhostId clNet::getNearPinId(int pcb, int slot) const {
    return IsSlot(slot) ? GetId(Published(pcb), GD::NEAR_PIN_ID + 12 * static_cast<size_t>(slot)) : clGhostId();
}

clDateTime clNet::getNearPinDate(int pcb, int slot) const {
    if (!IsSlot(slot)) {
        return clDateTime::fromImage(0);
    }
    // Both halves are read from one copy of the record, so a date can't be put together from two
    // different updates.
    GD const record = Published(pcb);
    size_t const at = GD::NEAR_PIN_DATE + 16 * static_cast<size_t>(slot);
    // The high word is widened to 64 bits before the shift. A low word of 1 and a high word of 2
    // give 0x0000000200000001.
    uint64_t const bits = static_cast<uint64_t>(record.get32(at)) | static_cast<uint64_t>(record.get32(at + 4)) << 32;
    return clDateTime::fromImage(static_cast<int64_t>(bits));
}

// ---- the joined player's PIN and the dummy ghost id ----

void clNet::setJoinPinCode(char const* code) {
    EditOwn([code](GD& r) { std::memcpy(r.data() + GD::JOIN_PIN, code, GD::PIN_SIZE); });
}

void clNet::getJoinPinCode(int pcb, char* code) const {
    GD const record = Published(pcb);
    std::memcpy(code, record.data() + GD::JOIN_PIN, GD::PIN_SIZE);
}

void clNet::setDummyGhostId(clGhostId const* id) {
    EditOwn([id](GD& r) { PutId(r, GD::DUMMY_GHOST_ID, *id); });
}

void clNet::getDummyGhostId(int pcb, clGhostId* id) const {
    *id = GetId(Published(pcb), GD::DUMMY_GHOST_ID);
}

// ---- face and ghost-extract records ----

void clNet::setFaceData(stNetFaceData const& face) {
    clMutexLock const lock(getMutex());
    clProtocolFaceData& own = m_pimpl->face.record;
    std::memcpy(own.data() + clProtocolFaceData::FACE, face.data(), stNetFaceData::SIZE);
    MarkForAll(own);
}

stNetFaceData clNet::getFaceData(int pcb) const {
    stNetFaceData face;
    if (pcb == getPcbId()) {
        // The own record is edited under the link mutex and has to be read under it too. The
        // receive dispatch writes to faceReceived, not to faceCopy, so the other branch takes no
        // lock.
        clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
        std::memcpy(face.data(), m_pimpl->face.record.data() + clProtocolFaceData::FACE, stNetFaceData::SIZE);
    } else if (IsPcb(pcb)) {
        std::memcpy(face.data(), m_pimpl->faceCopy[pcb].data() + clProtocolFaceData::FACE, stNetFaceData::SIZE);
    }
    return face;
}

namespace {

// pcb's extract record: the own one (taken under the link mutex) or its copy; zero outside 0-3.
EX Extract(clNet const& net, clNet::clPimpl const& p, int pcb) {
    // The record is returned by value, so the mutex is free again before the caller reads from it.
    if (pcb == net.getPcbId()) {
        clMutexLock const lock(const_cast<clNet&>(net).getMutex());
        return p.extract.record;
    }
    if (pcb >= 0 && pcb < clNet::PCB_COUNT) {
        return p.extractCopy[pcb];
    }
    EX none;
    return none;
}

}  // namespace

bool clNet::setExtract(unsigned char const* data, int offset, int length) {
    if (!IsExtractBlock(offset, length)) {
        return false;
    }
    clMutexLock const lock(getMutex());
    EX& own = m_pimpl->extract.record;
    // A zero-length block is valid and skips the copy, so data may be null then; the record is
    // still marked and sent again.
    if (length > 0) {
        std::memcpy(own.data() + EX::DATA + static_cast<size_t>(offset), data, static_cast<size_t>(length));
    }
    MarkForAll(own);
    return true;
}

bool clNet::getExtract(int pcb, unsigned char* data, int offset, int length) const {
    if (!IsExtractBlock(offset, length)) {
        return false;
    }
    // The true returned below says only that the block is in range. A pcb outside the link gives
    // true as well, with bytes from the empty record.
    EX const record = Extract(*this, *m_pimpl, pcb);
    if (length > 0) {
        std::memcpy(data, record.data() + EX::DATA + static_cast<size_t>(offset), static_cast<size_t>(length));
    }
    return true;
}

void clNet::setNextExtract(char index) {
    clMutexLock const lock(getMutex());
    EX& own = m_pimpl->extract.record;
    // The index is kept as one byte and read back as signed, so -1 survives the trip and values
    // outside -128 to 127 do not.
    own.set8(EX::NEXT, static_cast<uint8_t>(index));
    MarkForAll(own);
}

int clNet::getNextExtract(int pcb) const {
    return static_cast<int8_t>(Extract(*this, *m_pimpl, pcb).get8(EX::NEXT));
}

void clNet::setFacePoint(int value) {
    clMutexLock const lock(getMutex());
    EX& own = m_pimpl->extract.record;
    own.set32(EX::FACE_POINT, static_cast<uint32_t>(value));
    MarkForAll(own);
}

int clNet::getFacePoint(int pcb) const {
    return static_cast<int32_t>(Extract(*this, *m_pimpl, pcb).get32(EX::FACE_POINT));
}
