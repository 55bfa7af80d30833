#pragma once

#include "game/ghost/clGhostId.h"
#include "network/clNet.h"
#include "network/clProtocolTarget.h"
#include "network/clTargetReceiver.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

// The private part of the store merge. Who writes what:
//  - under the link mutex (the I/O threads' receive dispatch and the main thread alike): the
//    receive buffers, the arrived and the stacked packages, the received lists with their counts and end flags,
//    the pre- and after-merge data, the base pcb, the pause flags and the list requests;
//  - main thread only: the send queues and their items, the own list and the send positions;
//  - atomics: the local receive counts.
class clNet::clPimplTarget {
public:
    // Visits a destination waits after its link came back before a package starts again.
    static constexpr int RELINK_WAIT = 300;
    // Writes a session may have pending before the chunk sender leaves it alone for a pass.
    static constexpr int WRITES_PENDING = 8;
    static constexpr int PASSES = 8;  // per frame, 1 while the own cabinet plays
    static constexpr int COUNT_LIMIT = 10000;
    // Stacked packages waiting per source; a further one is refused with a log line.
    static constexpr size_t STACK_LIMIT = 8;

    // One package on its way to up to three pcbs (shared by their queues).
    struct clTargetBuf {
        uint8_t destMask = 0;  // bit p: pcb p still has to receive it
        clGhostId id;
        std::array<int, PCB_COUNT> offset{};  // bytes already sent to each pcb
        std::array<int, PCB_COUNT> wait{};    // visits to wait before sending to each pcb again
        std::vector<uint8_t> data;            // the package as sent (gzipped when asked)
        bool stack = false;
    };

    std::array<clTargetReceiver, PCB_COUNT> recv;
    // Complete packages as they came (stacked flag, bytes), to be unpacked on the main thread.
    std::array<std::deque<std::pair<bool, std::vector<uint8_t>>>, PCB_COUNT> arrived;
    std::array<std::deque<std::shared_ptr<clTargetBuf>>, PCB_COUNT> sendQueue;
    std::array<std::deque<std::vector<uint8_t>>, PCB_COUNT> stack;  // complete stacked packages
    bool stackUpdate = true;

    std::array<bool, PCB_COUNT> listRequest{};
    int mergeSendCount = 0;
    int mergeNeedCount = 0;
    int listSize = 0;
    std::array<int, PCB_COUNT> listSendPos{-2, -2, -2, -2};  // -2 done, -1 not asked, 0.. next entry
    std::array<int, PCB_COUNT> listRecvCount{};
    std::array<bool, PCB_COUNT> listRecvEnd{};
    std::array<std::map<int, stMergeJudgeData>, PCB_COUNT> list;
    clProtocol<clProtocolTargetListData> listMsg;

    std::array<bool, PCB_COUNT> preHasGhost{};
    std::array<int64_t, PCB_COUNT> preTime{};  // date images
    std::array<bool, PCB_COUNT> preRecv{};
    std::array<int64_t, PCB_COUNT> aftTime{};
    std::array<bool, PCB_COUNT> aftRecv{};
    int basePcbId = -1;
    bool hasBasePcbId = false;
    std::array<bool, PCB_COUNT> pause{};

    clProtocol<clProtocolTargetData> dataMsg;
    std::atomic<int> recvPplCount{0};
    std::atomic<int> recvNplCount{0};
    std::atomic<int> recvFailCount{0};
};
