#pragma once

#include "game/ghost/clGhostId.h"
#include "network/clProtocolRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// The records of the store merge between cabinets: target lists, pre- and after-merge data, the
// base pcb, the pause flag and the chunks of player packages. Offsets are from the start of the
// record (byte 24 of the message); multi-byte fields are little-endian.

// One entry of a target list: 0 kind (i32: 0 PIN player, 1 non-PIN player, -1 empty)
// 4 course index (i32, 0-3 for a non-PIN player)  8 the store's judge data (208 bytes).
struct stMergeJudgeData : clRecordBytes<216> {
    static constexpr size_t JUDGE = 8;
    static constexpr int KIND_PIN = 0;
    static constexpr int KIND_NON_PIN = 1;
    static constexpr int KIND_EMPTY = -1;

    // An empty entry: kind -1, zeros elsewhere.
    stMergeJudgeData() { set32(0, static_cast<uint32_t>(KIND_EMPTY)); }

    int getKind() const { return static_cast<int32_t>(get32(0)); }
    void setKind(int kind) { set32(0, static_cast<uint32_t>(kind)); }
    int getCourseIndex() const { return static_cast<int32_t>(get32(4)); }
    void setCourseIndex(int index) { set32(4, static_cast<uint32_t>(index)); }
};

// Asks the receiver for its target list; the sender is the information.
struct clProtocolTargetListRequestData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_TARGET_LIST_REQUEST;
};

// A block of a target list: 0 index of the first entry (u16)  2 entry count (0 = end of list)
// 4 four entries of 216 bytes, as many valid as the count says.
struct clProtocolTargetListData : clRecordBytes<868> {
    static constexpr uint32_t TYPE = NET_TYPE_TARGET_LIST;
    static constexpr int ENTRIES = 4;
    static constexpr size_t ENTRY = 4;

    int getFirst() const { return get16(0); }
    void setFirst(int index) { set16(0, static_cast<uint16_t>(index)); }
    int getCount() const { return get8(2); }
    void setCount(int count) { set8(2, static_cast<uint8_t>(count)); }
    stMergeJudgeData getEntry(int slot) const {
        stMergeJudgeData entry;
        std::memcpy(entry.data(), data() + ENTRY + static_cast<size_t>(slot) * stMergeJudgeData::SIZE,
                    stMergeJudgeData::SIZE);
        return entry;
    }
    void setEntry(int slot, stMergeJudgeData const& entry) {
        std::memcpy(data() + ENTRY + static_cast<size_t>(slot) * stMergeJudgeData::SIZE, entry.data(),
                    stMergeJudgeData::SIZE);
    }
};

// 0 has-ghost flag  4 last merge time (the date's 8-byte value; 8 bytes unused after it).
struct clProtocolMergePreDataData : clRecordBytes<20> {
    static constexpr uint32_t TYPE = NET_TYPE_MERGE_PRE_DATA;
    static constexpr size_t TIME = 4;
};

// 0 after-merge time (the date's 8-byte value; 8 bytes unused after it).
struct clProtocolMergeAftDataData : clRecordBytes<16> {
    static constexpr uint32_t TYPE = NET_TYPE_MERGE_AFT_DATA;
    static constexpr size_t TIME = 0;
};

// 0 base pcb id (i32).
struct clProtocolMergeBasePcbIdData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_MERGE_BASE_PCB_ID;
};

// 0 pause flag.
struct clProtocolMergePauseData : clRecordBytes<4> {
    static constexpr uint32_t TYPE = NET_TYPE_MERGE_PAUSE;
};

// One chunk of a player package:
//   0 the player's id (type, serial, creating cabinet: i32 each)  12 offset in the package (i32)
//  16 package size (i32)  20 data bytes in this chunk (i32, 1-1300)  24 stacked-package flag
//  25 the data (1300)
struct clProtocolTargetData : clRecordBytes<1328> {
    static constexpr uint32_t TYPE = NET_TYPE_TARGET_DATA;
    static constexpr size_t DATA = 25;
    static constexpr int DATA_SIZE = 1300;

    clGhostId getId() const { return clGhostId::ReadImage(data()); }
    void setId(clGhostId const& id) { id.WriteImage(data()); }
    int getOffset() const { return static_cast<int32_t>(get32(12)); }
    void setOffset(int offset) { set32(12, static_cast<uint32_t>(offset)); }
    int getSize() const { return static_cast<int32_t>(get32(16)); }
    void setSize(int size) { set32(16, static_cast<uint32_t>(size)); }
    int getLength() const { return static_cast<int32_t>(get32(20)); }
    void setLength(int length) { set32(20, static_cast<uint32_t>(length)); }
    bool getStack() const { return get8(24) != 0; }
    void setStack(bool stack) { set8(24, stack ? 1 : 0); }
    uint8_t* chunk() { return data() + DATA; }
    uint8_t const* chunk() const { return data() + DATA; }
};

// The header of a player package, followed by the files it carries (record, photo, the trails of
// courses 1-4; a file of size 0 takes no bytes):
//    0 four bytes 0xFF (an uncompressed package)  4 0  5 kind (0xFF PIN player; course index 0-3
//      of a non-PIN player)  6 0 0  8 total size with the header (i32)  12 header size (i32, 1576)
//   16 record size  20 photo size  24 four trail sizes (i32 each)
//   40 record path  296 photo path  552 four trail paths (256 bytes each, zero-terminated)
struct stNetGhostMerge : clRecordBytes<1576> {
    static constexpr uint8_t KIND_PIN = 0xFF;
    static constexpr int TRAILS = 4;
    static constexpr int FILES = 2 + TRAILS;  // record, photo, trails
    static constexpr size_t PATH = 40;
    static constexpr size_t PATH_SIZE = 256;
    static constexpr int HEADER_SIZE = static_cast<int>(SIZE);
    // A package this size or larger is never sent or taken.
    static constexpr int SIZE_LIMIT = 2097152;

    // A new header: the marker, zero kind, sizes and paths.
    stNetGhostMerge() { set32(0, 0xFFFFFFFFu); }

    static bool IsUncompressed(uint8_t const* bytes) {
        return bytes[0] == 0xFF && bytes[1] == 0xFF && bytes[2] == 0xFF && bytes[3] == 0xFF;
    }

    uint8_t getKind() const { return get8(5); }
    void setKind(uint8_t kind) {
        set8(4, 0);
        set8(5, kind);
    }
    int getTotalSize() const { return static_cast<int32_t>(get32(8)); }
    void setTotalSize(int size) { set32(8, static_cast<uint32_t>(size)); }
    int getHeaderSize() const { return static_cast<int32_t>(get32(12)); }
    void setHeaderSize(int size) { set32(12, static_cast<uint32_t>(size)); }
    // File 0 the record, 1 the photo, 2-5 the trails of courses 1-4.
    int getFileSize(int file) const { return static_cast<int32_t>(get32(16 + 4 * static_cast<size_t>(file))); }
    void setFileSize(int file, int size) { set32(16 + 4 * static_cast<size_t>(file), static_cast<uint32_t>(size)); }
    // The path up to its first zero; all 256 bytes when there is none (which no sender writes).
    std::string getPath(int file) const {
        char const* const text = reinterpret_cast<char const*>(data() + PATH + PATH_SIZE * static_cast<size_t>(file));
        return std::string(text, strnlen(text, PATH_SIZE));
    }
    // At most 255 characters are kept; the rest of the field is zero.
    void setPath(int file, std::string const& path) {
        uint8_t* const field = data() + PATH + PATH_SIZE * static_cast<size_t>(file);
        std::memset(field, 0, PATH_SIZE);
        std::memcpy(field, path.data(), std::min(path.size(), PATH_SIZE - 1));
    }
};

static_assert(stMergeJudgeData::SIZE == 216, "judge entry");
static_assert(clProtocol<clProtocolTargetListRequestData>::LENGTH == 32, "list request message");
static_assert(clProtocol<clProtocolTargetListData>::LENGTH == 896, "list message");
static_assert(clProtocol<clProtocolMergePreDataData>::LENGTH == 48, "pre-merge message");
static_assert(clProtocol<clProtocolMergeAftDataData>::LENGTH == 44, "after-merge message");
static_assert(clProtocol<clProtocolMergeBasePcbIdData>::LENGTH == 32, "base pcb message");
static_assert(clProtocol<clProtocolMergePauseData>::LENGTH == 32, "pause message");
static_assert(clProtocol<clProtocolTargetData>::LENGTH == 1356, "chunk message");
static_assert(stNetGhostMerge::SIZE == 1576, "package header");
