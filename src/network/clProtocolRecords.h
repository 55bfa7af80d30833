#pragma once

#include "network/clProtocol.h"

#include <cstdint>

// The small records of the cabinet link. Offsets are from the start of the record (byte 24 of
// the message); multi-byte fields are little-endian.

// Message type numbers of the link.
enum : uint32_t {
    NET_TYPE_BEAT = 0,
    NET_TYPE_ACK = 6401,
    NET_TYPE_TEST = 6402,
    NET_TYPE_STATUS = 6403,
    NET_TYPE_TIME_SYNC = 6404,
    NET_TYPE_TITLE_SYNC = 6405,
    NET_TYPE_TEST_MODE = 6406,
    NET_TYPE_GAME_DATA = 6407,
    NET_TYPE_RACE = 6408,
    NET_TYPE_FACE = 6409,
    NET_TYPE_GHOST_EXTRACT = 6410,
    NET_TYPE_TARGET_DATA = 6412,
    NET_TYPE_TARGET_LIST_REQUEST = 6413,
    NET_TYPE_TARGET_LIST = 6414,
    NET_TYPE_MERGE_PRE_DATA = 6415,
    NET_TYPE_MERGE_AFT_DATA = 6416,
    NET_TYPE_MERGE_BASE_PCB_ID = 6417,
    NET_TYPE_MERGE_PAUSE = 6418,
    NET_TYPE_JOIN_SELECT_REQUEST = 6421,
    NET_TYPE_JOIN_SELECT_END = 6422,
    NET_TYPE_JOIN_REQUEST = 6424,
};

// Once per cycle on every running client session; the server side echoes it. Not interpreted.
struct clProtocolAckData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_ACK;
};

// A cabinet's status, multicast once per cycle.
//   0 life  1 group  2 pcb id  3 total machines  4 allow mask  5 connect byte  6 link timer (u16)
struct clProtocolStatusData : clRecordBytes<8> {
    static constexpr uint32_t TYPE = NET_TYPE_STATUS;
    // Bits 0-3 of the connect byte: client sessions to pcbs 0-3 running; bit 4: link check done.
    static constexpr uint8_t CONNECT_CHECKED = 0x10;

    clProtocolStatusData() { setDefaults(); }
    // Life 0, group 0, pcb 0, total 0, allow 0, connect 0, link timer 65535.
    void setDefaults() {
        clear();
        setLinkTimer(0xFFFF);
    }

    uint8_t getLife() const { return get8(0); }
    void setLife(uint8_t life) { set8(0, life); }
    uint8_t getGroup() const { return get8(1); }
    void setGroup(uint8_t group) { set8(1, group); }
    uint8_t getPcbId() const { return get8(2); }
    void setPcbId(uint8_t pcb) { set8(2, pcb); }
    uint8_t getTotalMachine() const { return get8(3); }
    void setTotalMachine(uint8_t total) { set8(3, total); }
    uint8_t getAllow() const { return get8(4); }
    void setAllow(uint8_t mask) { set8(4, mask); }
    uint8_t getConnect() const { return get8(5); }
    void setConnect(uint8_t connect) { set8(5, connect); }
    uint16_t getLinkTimer() const { return get16(6); }
    void setLinkTimer(uint16_t timer) { set16(6, timer); }
};

// The master's date and the receiver's timing of its round trip.
//   0 flag  2 year (i16)  4 month  5 day  6 hour  7 minute  8 second  10 millisecond (i16)
//  12 t1 (f64, s: receiver's clock at first arrival)  20 rtt (f64, s)
struct clProtocolTimeSyncData : clRecordBytes<28> {
    static constexpr uint32_t TYPE = NET_TYPE_TIME_SYNC;

    uint8_t getFlag() const { return get8(0); }
    void setFlag(uint8_t flag) { set8(0, flag); }
    int getYear() const { return static_cast<int16_t>(get16(2)); }
    void setYear(int year) { set16(2, static_cast<uint16_t>(year)); }
    int getMonth() const { return static_cast<int8_t>(get8(4)); }
    void setMonth(int month) { set8(4, static_cast<uint8_t>(month)); }
    int getDay() const { return static_cast<int8_t>(get8(5)); }
    void setDay(int day) { set8(5, static_cast<uint8_t>(day)); }
    int getHour() const { return static_cast<int8_t>(get8(6)); }
    void setHour(int hour) { set8(6, static_cast<uint8_t>(hour)); }
    int getMinute() const { return static_cast<int8_t>(get8(7)); }
    void setMinute(int minute) { set8(7, static_cast<uint8_t>(minute)); }
    int getSecond() const { return static_cast<int8_t>(get8(8)); }
    void setSecond(int second) { set8(8, static_cast<uint8_t>(second)); }
    int getMilliSecond() const { return static_cast<int16_t>(get16(10)); }
    void setMilliSecond(int millisecond) { set16(10, static_cast<uint16_t>(millisecond)); }
    double getT1() const { return getF64(12); }
    void setT1(double seconds) { setF64(12, seconds); }
    double getRtt() const { return getF64(20); }
    void setRtt(double seconds) { setF64(20, seconds); }
};

// 0 demo loop count (i32, 0-255).
struct clProtocolTitleSyncData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_TITLE_SYNC;
    int getCount() const { return static_cast<int32_t>(get32(0)); }
    void setCount(int count) { set32(0, static_cast<uint32_t>(count)); }
};

// The test mode's exchange: 0 flag  1 pcb id (i8)  2 value.
struct clProtocolTestModeData : clRecordBytes<3> {
    static constexpr uint32_t TYPE = NET_TYPE_TEST_MODE;
};

// The race link's packet; opaque to the cabinet link.
struct clProtocolRaceData : clRecordBytes<1024> {
    static constexpr uint32_t TYPE = NET_TYPE_RACE;
};

// One chunk of the photo exchange, as the play sequences fill and read it:
//   0 photo slot being sent (i8, -1 none)  1 chunk sequence (1-100, 255 = all photos sent)
//   2 set to 1 by the sender  3 mask of the pcbs to take the photos  4 offset in the photo (i32)
//   8 bytes in this chunk (i32, at most 1300)  12 chunk data (1300)
//   1312 acknowledgements: byte n = the last sequence taken from pcb n
struct stNetFaceData : clRecordBytes<1316> {
    static constexpr size_t CHUNK = 12;
    static constexpr int CHUNK_SIZE = 1300;
    static constexpr size_t ACK = 1312;

    int getSlot() const { return static_cast<int8_t>(get8(0)); }
    void setSlot(int slot) { set8(0, static_cast<uint8_t>(slot)); }
    uint8_t getSequence() const { return get8(1); }
    void setSequence(uint8_t sequence) { set8(1, sequence); }
    uint8_t getSent() const { return get8(2); }
    void setSent(uint8_t sent) { set8(2, sent); }
    uint8_t getMask() const { return get8(3); }
    void setMask(uint8_t mask) { set8(3, mask); }
    int getOffset() const { return static_cast<int32_t>(get32(4)); }
    void setOffset(int offset) { set32(4, static_cast<uint32_t>(offset)); }
    int getLength() const { return static_cast<int32_t>(get32(8)); }
    void setLength(int length) { set32(8, static_cast<uint32_t>(length)); }
    uint8_t* chunk() { return data() + CHUNK; }
    uint8_t const* chunk() const { return data() + CHUNK; }
    uint8_t getAck(int pcb) const { return get8(ACK + static_cast<size_t>(pcb)); }
    void setAck(int pcb, uint8_t sequence) { set8(ACK + static_cast<size_t>(pcb), sequence); }
};

// The face and ghost-extract records; their low four bits of byte 0 are the send flags.
//   face: 4 stNetFaceData (1316)
//   extract: 1 next extract index (i8)  4 face point (i32)  8 extract data (1320)
struct clProtocolFaceData : clRecordBytes<1320> {
    static constexpr uint32_t TYPE = NET_TYPE_FACE;
    static constexpr size_t FACE = 4;
};
struct clProtocolGhostExtract : clRecordBytes<1328> {
    static constexpr uint32_t TYPE = NET_TYPE_GHOST_EXTRACT;
    static constexpr size_t NEXT = 1;
    static constexpr size_t FACE_POINT = 4;
    static constexpr size_t DATA = 8;
    static constexpr int DATA_SIZE = 1320;
};
static_assert(stNetFaceData::SIZE + clProtocolFaceData::FACE == clProtocolFaceData::SIZE, "face record");
static_assert(clProtocolGhostExtract::DATA + clProtocolGhostExtract::DATA_SIZE == clProtocolGhostExtract::SIZE,
              "extract record");

// Join selection: the sender (known from its address) is the information.
struct clProtocolJoinSelectRequestData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_JOIN_SELECT_REQUEST;
};
struct clProtocolJoinSelectEndData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_JOIN_SELECT_END;
};
// 0 join mask (0-15): the pcbs that take part.
struct clProtocolJoinRequestData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_JOIN_REQUEST;
    uint8_t getMask() const { return get8(0); }
    void setMask(uint8_t mask) { set8(0, mask); }
};

static_assert(clProtocol<clProtocolAckData>::LENGTH == 32, "ack message");
static_assert(clProtocol<clProtocolStatusData>::LENGTH == 36, "status message");
static_assert(clProtocol<clProtocolTimeSyncData>::LENGTH == 56, "time-sync message");
static_assert(clProtocol<clProtocolTitleSyncData>::LENGTH == 32, "title-sync message");
static_assert(clProtocol<clProtocolRaceData>::LENGTH == 1052, "race message");
static_assert(clProtocol<clProtocolFaceData>::LENGTH == 1348, "face message");
static_assert(clProtocol<clProtocolGhostExtract>::LENGTH == 1356, "extract message");
static_assert(clProtocol<clProtocolJoinSelectRequestData>::LENGTH == 32, "join select request");
static_assert(clProtocol<clProtocolJoinSelectEndData>::LENGTH == 32, "join select end");
static_assert(clProtocol<clProtocolJoinRequestData>::LENGTH == 32, "join request");
