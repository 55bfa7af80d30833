#pragma once

#include "common/lan/clLanClient.h"
#include "common/lan/clLanServer.h"
#include "network/clIPConflictChecker.h"
#include "network/clNet.h"
#include "network/clProtocolGameData.h"
#include "network/clProtocolRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>

// The private part of the cabinet link. Who writes what:
//  - main thread only: the copies, the host snapshot's readers, frame counter, connect mask and
//    count, the found addresses and per-pcb status, the join list, the new-connection check;
//  - under the link mutex from both sides: the own status and game-data records (the master's
//    join handlers change bytes 289-291 and the send flags on the I/O thread), the host table and
//    snapshot, every received record, the race snapshot and the time-sync record;
//  - atomics: the link records (written by the connect and disconnect callbacks) and the small
//    counters the dispatch sets;
//  - the server's I/O thread only, under the link mutex: the pcb each accepted session links.
class clNet::clPimpl {
public:
    static constexpr int SERVER_SESSIONS = 8;

    explicit clPimpl(stConfig const& settings)
        : config(settings),
          client(std::make_unique<clLanClient>(5)),
          server(std::make_unique<clLanServer>(SERVER_SESSIONS)) {
        acceptedPcb.fill(-1);
    }

    std::string Path(char const* relative) const { return config.root + "/" + relative; }

    stConfig config;

    // Read back from the address script.
    unsigned interfaceNumber = 0;
    std::atomic<uint32_t> address{0};  // own IPv4 address, host order (read by the I/O threads)
    uint32_t mask = 0;
    bool linkDetect = false;
    std::array<int, 4> octets{};
    std::array<int, 6> mac{};

    std::unique_ptr<clLanClient> client;  // sessions 0-3: TCP to pcbs 0-3; 4: the multicast group
    std::unique_ptr<clLanServer> server;  // 8 accepted sessions
    // The pcb whose address an accepted session came from when it was made (-1 for none), by
    // session index. Its disconnect acts on this pcb: by then the main thread may have dropped the
    // address (the partner's status ran out, or the new-connection check denied it), and a lookup
    // would find no pcb and leave its partial package and its join selection behind.
    std::array<int, SERVER_SESSIONS> acceptedPcb{};

    // Set when destruction begins: the callbacks of the stopping sessions then do nothing.
    std::atomic<bool> closing{false};

    int frame = 0;  // 0..29; once-per-cycle work runs at 0
    // The link clock (clNet::clock) when the hosts' lives were last counted down and when the last
    // cycle's work (the own status, the hosts' snapshot, the links' acks) ran; negative before the
    // first update.
    double lifeCounted = -1.0;
    double cycleStarted = -1.0;
    bool started = false;

    clProtocol<clProtocolStatusData> status;  // own status; written under the link mutex
    std::array<clProtocolStatusData, 256> hosts;     // by last address octet
    std::array<clProtocolStatusData, 256> snapshot;  // hosts, copied once per cycle
    std::array<clProtocolStatusData, PCB_COUNT> pcbStatus;
    std::array<uint32_t, PCB_COUNT> found{};

    std::array<std::atomic<uint32_t>, PCB_COUNT> connectAddress{};
    std::array<std::atomic<bool>, PCB_COUNT> established{};
    int connectCount = 0;
    std::atomic<int> connectMask{0};
    std::array<bool, PCB_COUNT> connected{};

    clProtocolTestModeData testMode;  // flag, pcb id, value

    clProtocolTimeSyncData timeSyncReceived;  // link mutex
    bool timeSyncArrived = false;             // link mutex
    clProtocolTimeSyncData timeSync;          // main-thread copy; its flag is has-sync-time
    std::atomic<int> titleCountdown{0};
    std::atomic<int> demoLoopCount{0};

    clProtocol<clProtocolGameData> game;
    std::array<clProtocolGameData, PCB_COUNT> gameReceived;
    std::array<clProtocolGameData, PCB_COUNT> gameCopy;
    clProtocol<clProtocolFaceData> face;
    std::array<clProtocolFaceData, PCB_COUNT> faceReceived;
    std::array<clProtocolFaceData, PCB_COUNT> faceCopy;
    clProtocol<clProtocolGhostExtract> extract;
    std::array<clProtocolGhostExtract, PCB_COUNT> extractReceived;
    std::array<clProtocolGhostExtract, PCB_COUNT> extractCopy;

    uint8_t joinRequest = 0;  // link mutex
    bool joinRequestArrived = false;
    uint8_t joinRequestCopy = 0;
    std::array<uint8_t, PCB_COUNT> joinList{};
    uint8_t joinCount = 0;

    clProtocol<clProtocolRaceData> race;
    std::array<clProtocolRaceData, PCB_COUNT> raceReceived;
    std::array<clProtocolRaceData, PCB_COUNT> raceSnapshot;

    bool checkNewConnect = true;
    std::array<int, PCB_COUNT> checkCounter{};
    std::array<bool, PCB_COUNT> pending{};

    std::unique_ptr<clIPConflictChecker> checker;

    bool haveSettings = false;  // the settings of the last successful address change
    int lastGroup = 0;
    int lastPcb = 0;
    int lastTotal = 0;
    timespec pingReportTime{};

    std::array<bool, PCB_COUNT> scripted{};
};
