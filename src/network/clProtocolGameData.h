#pragma once

#include "network/clProtocolRecords.h"

#include <cstdint>

// The game-data record a cabinet publishes to every linked cabinet (292 bytes, little-endian).
//
//   0 bits 0-3 send flags (bit n: still to send to pcb n), 4 play, 5 single, 7 battle entry
//   1 bit 0 join unlink, bit 1 join enable      2 battle pcb bits     3 battle pcb bits before
//   4 course     5 join play mask (0-15)     6 join state (u16)     8 join state sync (u16)
//  10 join priority (255)   18 join area
//  19 bit 0 no-join, 2 area flag, 4 ghost people, 5 battle, 6 attract sync, 7 attract load sync
//  20 bit 0 test mode, 1 connect error, 2 attract end, 3 attract start, 4 attract title,
//     5 attract live camera and maker logo (one bit for both), 7 kept when a copy is reset
//  24 ghost random seed (i32)   28..31 attract background, car, camera, loop count (0-99)
//  32 ghost face battle  33 win count  34 car  35 body colour  36 vinyl  37 aero  38 fin
//  39 wing  40 bonnet  41 wheel (0-99 each)   42 join PIN (12)   56 dummy ghost id (12)
//  68 join date: six i32, year, day, month, hour, minute, second
//  92..235 PIN exchange and near-PIN data   236 race sound   237 waiting challengers
// 240..287 merge counters (260 link group id, default 0xFFFFFFFF; 252, 256 default -1;
//     264 merge display counts, kept when a copy is reset)
// 288 master pcb id (4 = none)   289 join selector (4 = none)   290 join select flags
// 291 join select queue
struct clProtocolGameData : clRecordBytes<292> {
    static constexpr uint32_t TYPE = NET_TYPE_GAME_DATA;

    static constexpr size_t FLAGS = 0;
    static constexpr size_t JOIN_FLAGS = 1;
    static constexpr size_t BATTLE_PCB_BIT = 2;
    static constexpr size_t BATTLE_PCB_BIT_OLD = 3;
    static constexpr size_t COURSE = 4;
    static constexpr size_t JOIN_PLAY = 5;
    static constexpr size_t JOIN_STATE = 6;
    static constexpr size_t JOIN_STATE_SYNC = 8;
    static constexpr size_t JOIN_PRIORITY = 10;
    static constexpr size_t JOIN_AREA = 18;
    static constexpr size_t JOIN_BITS = 19;
    static constexpr size_t ATTRACT_BITS = 20;
    static constexpr size_t GHOST_RANDOM_SEED = 24;
    static constexpr size_t ATTRACT_BG = 28;
    static constexpr size_t ATTRACT_CAR = 29;
    static constexpr size_t ATTRACT_CAMERA = 30;
    static constexpr size_t ATTRACT_LOOP_COUNT = 31;
    static constexpr size_t GHOST_FACE_BATTLE = 32;
    static constexpr size_t WIN_COUNT = 33;  // 33..41: win count, car and the seven parts
    static constexpr size_t JOIN_PIN = 42;
    static constexpr size_t PIN_SIZE = 12;
    static constexpr size_t DUMMY_GHOST_ID = 56;
    static constexpr size_t JOIN_DATE = 68;
    static constexpr size_t CHECK_PIN_NUMBER = 92;  // + pcb
    static constexpr size_t CHECK_PIN_FLAG = 96;    // + pcb
    static constexpr size_t NEW_PIN_NUMBER = 100;
    static constexpr size_t NEW_PIN = 101;
    static constexpr size_t NEAR_PIN_USE = 113;  // + slot
    static constexpr size_t NEAR_PIN_PPD = 117;  // + slot
    static constexpr size_t NEAR_PIN_ID = 124;   // + 12 * slot
    static constexpr size_t NEAR_PIN_DATE = 172; // + 16 * slot; the first 8 bytes carry the value
    static constexpr int NEAR_PIN_SLOTS = 4;
    static constexpr size_t RACE_SOUND = 236;
    static constexpr size_t WAITING_CHALLENGERS = 237;
    static constexpr size_t TARGET_SEND = 240;
    static constexpr size_t TARGET_RECV = 244;
    static constexpr size_t MERGE_JOIN_STATE = 248;
    static constexpr size_t MERGE_TARGET_SEND = 252;
    static constexpr size_t MERGE_TARGET_NEED_SEND = 256;
    static constexpr size_t LINK_GROUP_ID = 260;
    static constexpr size_t MERGE_DISPLAY = 264;
    static constexpr size_t MERGE_DISPLAY_SIZE = 24;
    static constexpr size_t MASTER = 288;
    static constexpr size_t JOIN_SELECT = 289;
    static constexpr size_t JOIN_SELECT_FLAGS = 290;
    static constexpr size_t JOIN_SELECT_QUEUE = 291;

    static constexpr int NO_PCB = 4;
    static constexpr uint8_t SEND_FLAGS = 0x0F;

    clProtocolGameData() { setDefaults(); }

    // The values of a new record (join unlink set, priority 255, master and selector none).
    void setDefaults() {
        clear();
        setBit(JOIN_FLAGS, 0, true);
        set8(JOIN_PRIORITY, 255);
        set32(MERGE_TARGET_SEND, 0xFFFFFFFFu);
        set32(MERGE_TARGET_NEED_SEND, 0xFFFFFFFFu);
        set32(LINK_GROUP_ID, 0xFFFFFFFFu);
        set8(MASTER, NO_PCB);
        set8(JOIN_SELECT, NO_PCB);
    }

    // Back to the defaults, keeping what a reset copy keeps: the dummy ghost id, bit 7 of byte 20
    // and the merge display counts.
    void resetKeeping() {
        clProtocolGameData kept = *this;
        setDefaults();
        std::memcpy(data() + DUMMY_GHOST_ID, kept.data() + DUMMY_GHOST_ID, 12);
        setBit(ATTRACT_BITS, 7, kept.getBit(ATTRACT_BITS, 7));
        std::memcpy(data() + MERGE_DISPLAY, kept.data() + MERGE_DISPLAY, MERGE_DISPLAY_SIZE);
    }

    uint8_t getSendFlags() const { return get8(FLAGS) & SEND_FLAGS; }
    void setSendFlags(uint8_t flags) {
        set8(FLAGS, static_cast<uint8_t>((get8(FLAGS) & ~SEND_FLAGS) | (flags & SEND_FLAGS)));
    }

    bool isPlay() const { return getBit(FLAGS, 4); }
    bool isSingle() const { return getBit(FLAGS, 5); }
    bool isBattleEntry() const { return getBit(FLAGS, 7); }
    bool isJoinUnlink() const { return getBit(JOIN_FLAGS, 0); }
    bool isJoinEnable() const { return getBit(JOIN_FLAGS, 1); }
    uint8_t getJoinPlay() const { return get8(JOIN_PLAY); }
    int getJoinState() const { return get16(JOIN_STATE); }
    int getJoinStateSync() const { return get16(JOIN_STATE_SYNC); }
    bool isNoJoin() const { return getBit(JOIN_BITS, 0); }
    uint8_t getMaster() const { return get8(MASTER); }
    // Play set, join enable set and join unlink clear.
    bool isJoinable() const { return isPlay() && isJoinEnable() && !isJoinUnlink(); }
};

static_assert(clProtocolGameData::SIZE == 292, "game-data record");
static_assert(clProtocol<clProtocolGameData>::LENGTH == 320, "game-data message");
