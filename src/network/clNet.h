#pragma once

#include "common/lan/clLanBasicSessionControler.h"
#include "common/lan/clLanBasicSessionHandler.h"
#include "common/teSingleton.h"
#include "network/clProtocolGameData.h"
#include "network/clProtocolRecords.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class clDateTime;
struct clGhostId;
struct stGhostNonPinPlayerData;
struct stGhostPinPlayerData;
struct stMergeJudgeData;
struct stNetGhostMerge;
class clFileSaveSystemASync;
class clLanBuffer;
class clLanClient;
class clLanServer;
class clLanSession;

// The cabinet link: up to four cabinets of one link group (pcb ids 0-3) find each other by
// multicast status messages, keep a TCP link to each other (a cabinet links to itself too), publish
// their game data and mirror each other's, choose a master and relay the race packets.
//
// update() runs once per frame on the main thread; connect, disconnect and receive run on the two
// LAN I/O threads (server and client) under the link mutex, getMutex() of the handler base. The
// getters read main-thread copies refreshed by update().
class clNet : public clLanBasicSessionHandler, public teSingleton<clNet> {
public:
    static constexpr int PCB_COUNT = 4;
    static constexpr int NO_PCB = 4;
    static constexpr int FRAMES_PER_CYCLE = 30;
    // A found cabinet's status life, in ticks of LIFE_TICKS_PER_SECOND of the link clock: a
    // cabinet unheard for two seconds is no longer found, however many frames either side ran.
    static constexpr uint8_t STATUS_LIFE = 120;
    static constexpr int LIFE_TICKS_PER_SECOND = 60;
    // The own status goes out once per cycle of frames, and at least this often by the clock.
    static constexpr double STATUS_INTERVAL_SECONDS = 0.5;
    static constexpr uint32_t GROUP_ADDRESS = 0xE1000001u;  // 225.0.0.1
    static constexpr uint32_t ADDRESS_NONE = 0xFFFFFFFFu;

    // What a cabinet program or a test may change; a cabinet keeps the defaults.
    struct stConfig {
        std::string root = ".";              // holds data, save0 and save1
        unsigned short port = LAN_PORT;      // TCP links, listening and the multicast group
        clLanBasicSessionControler::stTimeouts timeouts;
        // How long finishLinkCheck waits for ./save0/ping-targets.txt to open.
        std::chrono::milliseconds pingTargetsWait{10000};
    };

    clNet();
    explicit clNet(stConfig config);
    ~clNet() override;
    clNet(clNet const&) = delete;
    clNet& operator=(clNet const&) = delete;

    // Life cycle.
    void setInterfaceAddress();
    void start();
    void update();
    void stop();
    bool isStop() const;
    // An I/O thread of the link failed and its controller stays down (for example its port was
    // taken by another cabinet on the same host): the link cannot come up. The reason was printed.
    bool hasFailed() const;

    // Settings pushed by the test mode and the boot sequence.
    void setGroup(int group);
    void setPcbId(int pcb);
    void setTotalMachine(int total);
    int getGroup() const;
    int getPcbId() const;
    int getTotalMachine() const;

    // The interface as the address script reports it.
    unsigned getInterface() const;
    uint32_t getAddress() const;
    uint32_t getMask() const;
    bool getLinkDetect() const;
    std::string GetIPString() const;
    std::array<int, 6> GetMacAddress() const;

    // Allow and deny.
    void setAllowAll();
    void setAllow(int pcb);
    bool isAllow(int pcb) const;
    int getAllowFlag() const;
    int getAllowFlag(int pcb) const;
    int getDenyFlag(int pcb) const;
    void setDeny(int pcb);
    void setDenyAll();
    void setLinkTimer(int timer);
    int getLinkTimer(int pcb) const;
    // What is left of found pcb's status life, in ticks of the link clock (STATUS_LIFE when its
    // status has just come, 0 when the pcb is not found): how long ago that cabinet was last heard.
    int getStatusLife(int pcb) const;

    // Link check.
    void finishLinkCheck();
    void SetCheckNewConnect(bool enable);
    bool GetCheckNewConnect() const;
    bool GetConnectCheck(int pcb) const;
    bool CheckFound(int pcb) const;

    // Queries.
    int getPcbId(int pcb) const;
    int getPcbId(unsigned long address) const;
    bool isFound(int pcb) const;
    int getFoundCount() const;
    bool isConnect(int pcb) const;
    int getConnectFlag() const;
    int getConnectCount() const;
    bool isRun(int pcb) const;
    bool isRun() const;
    bool isRunServer() const;
    bool isRunClient() const;
    bool isRunUdp() const;
    clLanServer& getServer();
    clLanClient& getClient();
    clLanSession* getUdp();
    bool isConflict(int group, int pcb) const;

    // The IP conflict checker.
    void enableConflict(bool enable);
    void startCheckConflict();
    void stopCheckConflict();
    void updateConflict();
    bool isConflictIP() const;
    bool isConflictCheckAvailable() const;

    // LAN callbacks (I/O threads).
    void connect(clLanSession& session) override;
    void disconnect(clLanSession& session, int reason) override;
    void receive(clLanSession& session, clLanBuffer& frame) override;

    // Game data: setters mark the own record for sending to every pcb.
    void setPlay(bool on);
    void setSingle(bool on);
    void setBattleEntry(bool on);
    void setBattle(bool on);
    void setBattlePcbBit(unsigned char bits);
    void setBattlePcbBitOld(unsigned char bits);
    void setCourse(unsigned char course);
    void setJoinUnlink(bool on);
    void setJoinState(int state);
    void setJoinStateSync(int state);
    void setJoinPriority(int priority);
    void setJoinArea(int area, bool flag);
    void setJoinNoJoin(bool on);
    void setJoinGhostPeople(bool on);
    void setJoinAttractSync(bool on);
    void setJoinAttractLoadSync(bool on);
    void setTestModeFlag(bool on);
    void setConnectError(bool on);
    void setJoinAttractEnd(bool on);
    void setJoinAttractStart(bool on);
    void setJoinAttractTitle(bool on);
    void setJoinAttractLiveCamera(bool on);
    void setJoinAttractOrvexLogo(bool on);
    void setJoinGhostRandomSeed(int seed);
    void setJoinAttractBG(char value);
    void setJoinAttractCar(char value);
    void setJoinAttractCamera(char value);
    void setJoinAttractLoopCount(char value);
    void setJoinGhostFaceBattle(int value);
    void setJoinWinCount(int value);
    void setJoinCarId(int value);
    void setJoinBodyColorId(int value);
    void setJoinVinylId(int value);
    void setJoinAeroId(int value);
    void setJoinFinId(int value);
    void setJoinWingId(int value);
    void setJoinBonnetId(int value);
    void setJoinWheelId(int value);
    void setJoinDate(clDateTime const& date);
    void setRaceSound(char value);
    void setWaitingChallengers(char value);

    bool isPlay(int pcb) const;
    bool isSingle(int pcb) const;
    bool isBattleEntry(int pcb) const;
    bool isBattle(int pcb) const;
    int getBattlePcbBit(int pcb) const;
    int getBattlePcbBitOld(int pcb) const;
    int getCourse(int pcb) const;
    bool isJoinUnlink(int pcb) const;
    int getJoinState(int pcb) const;
    bool isJoinState(int pcb, int key) const;
    int getJoinPriority(int pcb) const;
    void getJoinArea(int pcb, int& area, bool& flag) const;
    bool getJoinNoJoin(int pcb) const;
    bool getJoinGhostPeople() const;
    bool getJoinAttractSync(int pcb) const;
    bool getJoinAttractLoadSync(int pcb) const;
    bool getTestModeFlag(int pcb) const;
    bool getConnectError(int pcb) const;
    bool getJoinAttractEnd(int pcb) const;
    bool getJoinAttractStart(int pcb) const;
    bool getJoinAttractTitle(int pcb) const;
    bool getJoinAttractLiveCamera(int pcb) const;
    bool getJoinAttractOrvexLogo(int pcb) const;
    int getJoinGhostRandomSeed(int pcb) const;
    int getJoinAttractBG(int pcb) const;
    int getJoinAttractCar(int pcb) const;
    int getJoinAttractCamera(int pcb) const;
    int getJoinAttractLoopCount(int pcb) const;
    int getJoinGhostFaceBattle() const;
    int getJoinWinCount(int pcb) const;
    int getJoinCarId(int pcb) const;
    int getJoinBodyColorId(int pcb) const;
    int getJoinVinylId(int pcb) const;
    int getJoinAeroId(int pcb) const;
    int getJoinFinId(int pcb) const;
    int getJoinWingId(int pcb) const;
    int getJoinBonnetId(int pcb) const;
    int getJoinWheelId(int pcb) const;
    bool getJoinDate(int pcb, int* year, int* month, int* day, int* hour, int* minute, int* second) const;
    int getRaceSound(int pcb) const;
    int getWaitingChallengers(int pcb) const;
    int getJoinPlayFlag(int pcb) const;

    // PIN announcements and answers, the joined player's PIN, the dummy ghost id and the near-PIN
    // slots (slot = course - 1). PIN codes are twelve digits, one byte each. Setters mark the own
    // record for sending; a pcb or slot outside 0-3 is ignored (getters give zero or false).
    void setNewPinCode(char number, char const* code);
    int getNewPinCodeNum(int pcb) const;
    // Another pcb's announced PIN; false, copying nothing, for the own pcb.
    bool getNewPinCode(int pcb, char* code) const;
    void setCheckNewPinCode(int pcb, char number, bool flag);
    // The number pcb answered for the own announcement (the own answer slot for the own pcb).
    int getCheckNewPinCodeNum(int pcb) const;
    // pcb's answer to the own announcement (true: the PIN clashes there); false for the own pcb.
    bool getCheckNewPinCode(int pcb) const;
    void setNearPin(int slot, bool use);
    void setNearPin(int slot, bool use, bool ppd, clGhostId const& id, clDateTime const& date);
    bool getNearPinUse(int pcb, int slot) const;
    bool getNearPinPpd(int pcb, int slot) const;
    clGhostId getNearPinId(int pcb, int slot) const;
    clDateTime getNearPinDate(int pcb, int slot) const;
    void setJoinPinCode(char const* code);
    void getJoinPinCode(int pcb, char* code) const;
    void setDummyGhostId(clGhostId const* id);
    void getDummyGhostId(int pcb, clGhostId* id) const;

    // The face record (photo chunks) and the ghost-extract record; each setter marks its record for
    // sending to every pcb.
    void setFaceData(stNetFaceData const& face);
    stNetFaceData getFaceData(int pcb) const;
    // length bytes at offset of the 1320-byte extract area; false, changing nothing, when the
    // block does not lie wholly inside it.
    bool setExtract(unsigned char const* data, int offset, int length);
    bool getExtract(int pcb, unsigned char* data, int offset, int length) const;
    void setNextExtract(char index);
    int getNextExtract(int pcb) const;
    void setFacePoint(int value);
    int getFacePoint(int pcb) const;

    // Join list and selection.
    int getPlayFlag() const;
    int countBattleEntry() const;
    int getJoinCount() const;
    int getJoinLeader() const;
    int getJoinListFlag() const;
    std::vector<int> getJoinList() const;
    void setJoinList(std::vector<int> const& list);
    bool isJoinState(int key) const;
    bool isJoinStateSync(int key) const;
    bool isJoinNoJoin() const;
    void sendJoinEnable(bool on);
    bool isJoinEnable() const;
    bool isJoinEnable(int pcb) const;
    int getJoinEnableFlag() const;
    void sendJoinSelectRequest();
    bool isJoinSelect() const;
    int getJoinSelect() const;
    int getJoinSelectJoinFlag() const;
    int getJoinSelectJoinCount() const;
    void sendJoinSelectEnd(int mask);
    void startJoinPlay();
    bool isJoinRequest();
    void endJoinPlay();
    int getPlayableFlag() const;
    void initPlay();
    // The release of a dropped server-side link at the master (join selection).
    void disconnectJoin(clLanSession& session, int reason);
    // The join-selection request, join-selection end and join request messages from sender pcb
    // (link mutex held, LAN I/O thread).
    void receiveJoin(clLanSession& session, clLanBuffer& frame, int pcb);
    // Kept for the callers of the test mode and the menus; the join and merge work runs in update()
    // and the connect callback, so these do nothing.
    void updateJoin() {}
    void connectJoin(clLanSession&) {}
    void connectTarget(clLanSession&) {}
    void sendTestModeSetting(int) {}
    // Always false: no rule of the link keeps wins and remains.
    bool isWinsAndRemains() const { return false; }

    // Record exchange, master choice and synchronisation.
    void updateGame();
    int getMaster() const;
    int getConnectMaster() const;
    int getConnectMaster(int pcb) const;
    void sendSyncTime(clDateTime const& date);
    bool hasSyncTime() const;
    void setSyncTime();
    void sendTitleSync(bool on);
    bool isTitleSync() const;
    int getDemoLoopCount() const;
    void setDemoLoopCount(int count);

    // Race-packet relay for the race link.
    uint8_t* getSendRacePacket();
    void sendRacePacket();
    void receiveRacePacket();
    uint8_t const* getReceiveRacePacket(int pcb) const;
    // Zeroes pcb's received race record and its snapshot (pcb clamped to 0-3), so that a packet
    // of an earlier race is not read again.
    void clearReceiveRacePacket(int pcb);

    // ---- Store merge: the small merge messages ----
    // Sends clamp their pcb to 0-3 and return false, sending nothing, for a pcb that is not
    // allowed, not connected or the own one; otherwise whether the link took the message. The
    // has-checks clamp their pcb and are true for the own pcb.
    void resetMergePreData();
    void setMergePreHasGhost(bool has);
    void setMergePreLastTime(clDateTime const& time);
    bool getMergePreHasGhost(int pcb) const;
    clDateTime getMergePreLastTime(int pcb) const;
    bool sendMergePreData(int pcb);
    bool hasMergePreData(int pcb) const;
    void resetMergeAftData();
    void setMergeAftLastTime(clDateTime const& time);
    clDateTime getMergeAftLastTime(int pcb) const;
    bool sendMergeAftData(int pcb);
    bool hasMergeAftData(int pcb) const;
    void resetMergeBasePcbId();
    void setMergeBasePcbId(int pcb);
    int getMergeBasePcbId() const;
    bool sendMergeBasePcbId(int pcb);
    bool hasMergeBasePcbId() const;
    void resetMergePause();
    void setMergePause(bool on);
    bool getMergePause(int pcb) const;
    bool sendMergePause(int pcb);

    // ---- Store merge: the published merge fields (bounded; a change marks the record) ----
    struct stMergeDispTargetCounts {
        std::array<int32_t, 6> counts{};
        bool operator==(stMergeDispTargetCounts const& other) const { return counts == other.counts; }
    };
    void setMergeJoinState(int state);
    int getMergeJoinState(int pcb) const;
    bool isMergeJoinState(int pcb, int key) const;
    // Every join member publishes key (true with no members).
    bool isMergeJoinState(int key) const;
    void setMergeTargetSendCount(int count);
    int getMergeTargetSendCount(int pcb) const;
    void setMergeTargetNeedSendCount(int count);
    int getMergeTargetNeedSendCount(int pcb) const;
    void setTargetSendCount(int count);
    int getTargetSendCount(int pcb) const;
    void setTargetRecvCount(int count);
    int getTargetRecvCount(int pcb) const;
    void SetMergeDispTargetCounts(stMergeDispTargetCounts const& counts);
    stMergeDispTargetCounts GetMergeDispTargetCounts(int pcb) const;
    void setLinkGroupId(uint32_t id);
    uint32_t getLinkGroupId(int pcb) const;
    // The merge of the cabinets' stores keeps no link group id of its own: the cabinets of a link
    // are taken to agree.
    bool checkAgreeLinkGroupId() const { return true; }

    // ---- Store merge: target lists (one judge entry per stored player) ----
    // Rebuilds the own list from the store, restarts the exchange with every pcb and cancels every
    // queued player transfer.
    void setTargetList();
    bool sendTargetListRequest(int pcb);
    // Both directions with pcb complete (always for the own pcb).
    bool hasTargetList(int pcb) const;
    int GetTargetListSize() const;
    int GetTargetListSendCount(int pcb) const;
    int GetTargetListRecvCount(int pcb) const;
    bool GetTargetListRecvEnd(int pcb) const;
    // pcb's entries by index (the own list for the own pcb).
    std::map<int, stMergeJudgeData> GetTargetList(int pcb) const;
    int getMergeSendCount() const;
    int getMergeNeedCount() const;

    // ---- Store merge: moving players between cabinets ----
    // Packs a PIN player (record, photo, the trails of course 1-4 or of all four for course 0) and
    // queues it for the pcbs of destMask that are linked, the own pcb never. True, doing nothing,
    // while this cabinet is alone; false when the record file cannot be read or the package
    // would reach 2 MiB.
    bool sendTarget(stGhostPinPlayerData const& record, int destMask, bool gzip, bool stack, int course);
    // The same for a non-PIN player of course index 0-3 (record, photo, trail); never stacked.
    bool sendTarget(int courseIndex, stGhostNonPinPlayerData const& record, int destMask, bool gzip);
    // The same in steps, for a caller that reads the files through the save worker: Init fills
    // the kind and header size of the caller's new header; each Open step writes a file's path into
    // it and opens that file for reading (the caller polls Sync until it is loaded); Send packs the
    // loaded files (trails: an array of four) and queues the package, never stacked. Init and
    // Send do nothing and give true while this cabinet is alone; Send gives false when the record
    // is not open or the package would reach 2 MiB.
    bool sendTargetPplInit(stNetGhostMerge* header);
    bool sendTargetPplGstOpen(stGhostPinPlayerData const& record, stNetGhostMerge* header, clFileSaveSystemASync* file);
    bool sendTargetPplFaceOpen(stGhostPinPlayerData const& record, stNetGhostMerge* header, clFileSaveSystemASync* file);
    bool sendTargetPplTrailOpen(int courseIndex, stGhostPinPlayerData const& record, stNetGhostMerge* header,
                                clFileSaveSystemASync* file);
    bool sendTargetPplSend(stGhostPinPlayerData const& record, stNetGhostMerge* header, clFileSaveSystemASync* gst,
                           clFileSaveSystemASync* face, clFileSaveSystemASync* trails, int destMask, bool gzip);
    bool sendTargetNplInit(int courseIndex, stNetGhostMerge* header);
    bool sendTargetNplGstOpen(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                              clFileSaveSystemASync* file);
    bool sendTargetNplFaceOpen(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                               clFileSaveSystemASync* file);
    bool sendTargetNplTrailOpen(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                                clFileSaveSystemASync* file);
    bool sendTargetNplSend(int courseIndex, stGhostNonPinPlayerData const& record, stNetGhostMerge* header,
                           clFileSaveSystemASync* gst, clFileSaveSystemASync* face, clFileSaveSystemASync* trail,
                           int destMask, bool gzip);
    // Empties the four send queues.
    void sendTargetStop();
    // Queue entries over the four queues (one package for three pcbs counts three).
    int getSendTargetCount() const;
    void ResetLocalTargetReceiveCounts();
    // Packages received: PIN players, non-PIN players, and those that failed to unpack or check.
    std::array<int, 3> GetLocalTargetReceiveCounts() const;
    // Pcbs other than the own one with a stacked package waiting.
    int getTargetStackSize() const;
    void enableUpdateTargetStack(bool enable);

    // The per-frame merge step that update() runs after the game-data step: stacked packages,
    // list blocks and package chunks.
    void updateTarget();
    void updateTargetList();
    void updateTargetStackData();
    // The merge message types from sender pcb (link mutex held, LAN I/O thread).
    void receiveTarget(clLanSession& session, clLanBuffer& frame, int pcb);
    // End the list reception from a pcb (the merge sequence's time-outs call them).
    void disconnectTarget(clLanSession& session, int reason);
    void disconnectTargetList(clLanSession& session, int reason, int pcb);

    // The own game-data record as it is published (taken under the link mutex).
    clProtocolGameData getOwnGameData() const { return Own(); }
    // The own status record as it is multicast (taken under the link mutex).
    clProtocolStatusData getOwnStatus() const;
    // update() calls so far (the frame loop's tests count them).
    int updates() const { return m_updates; }

    // For tests of the sequences that read the link: pcb's copy holds record and the pcb counts as
    // found and linked until found is false; update() leaves such a pcb alone. While any pcb is
    // scripted, the found count is the own cabinet and the scripted pcbs.
    void setPeerForTest(int pcb, bool found, clProtocolGameData const& record);
    // The same for pcb's ghost-extract record (its published opponent slots and photo index).
    void setPeerForTest(int pcb, bool found, clProtocolGhostExtract const& record);
    // The same for pcb's face record (its published photo chunk and acknowledgements).
    void setPeerForTest(int pcb, bool found, clProtocolFaceData const& record);
    // As if every pcb had accepted the own game-data record: its send flags are cleared.
    void clearOwnSendFlagsForTest();
    // As if pcb's pre-merge data had arrived with these values.
    void setMergePreDataForTest(int pcb, bool hasGhost, clDateTime const& time);
    // As if pcb's after-merge data had arrived with this time.
    void setMergeAftDataForTest(int pcb, clDateTime const& time);
    // As if pcb's whole target list had arrived and the own list had gone out to it whole.
    void setTargetListForTest(int pcb, std::vector<stMergeJudgeData> const& list);
    // Called with each play or attract field this cabinet sets, in the order it sets them ("play", 0);
    // tests watch the order of the coin error's calls through it. Null by default.
    void setOwnChangeObserverForTest(std::function<void(char const* field, int value)> observer);

    // The seconds clock of the time synchronisation (steady; tests may replace it).
    std::function<double()> clock;

    class clPimpl;
    class clPimplTarget;

private:
    // Stops the client session of every pcb that the pinger reports silent (once per cycle).
    void StopSilentPcbs();
    // Changes the own game-data record under the link mutex and marks it for sending to every pcb.
    void EditOwn(std::function<void(clProtocolGameData&)> const& edit);
    // The same, marking it only when a byte changed: the master choice and the merge counters are
    // set every frame and must not resend an unchanged record.
    void EditOwnIfChanged(std::function<void(clProtocolGameData&)> const& edit);
    // Tells the test observer of a play or attract field this cabinet set.
    void Note(char const* field, int value) const;
    // The own record (a copy taken under the link mutex).
    clProtocolGameData Own() const;
    // pcb's main-thread copy; the defaults for a pcb outside 0-3.
    clProtocolGameData const& Copy(int pcb) const;
    // The own record for the own pcb, else pcb's copy.
    clProtocolGameData Published(int pcb) const;
    // The master's join flags: byte 290 of the master's copy while its selection runs.
    int MasterJoinFlags() const;
    // Link mutex held.
    void WriteToMaster(clLanBuffer const& frame);
    static int LowestBitOf(int mask);
    // The master's release of a selector (join select end or a dropped link); link mutex held.
    void ReleaseSelector(int pcb);

    // The send test of the merge messages, then the write on the client session to pcb.
    bool SendMergeMessage(int pcb, clLanBuffer const& frame);
    // Queues a packed player for the linked pcbs of destMask (main thread).
    bool QueueTarget(clGhostId const& id, std::vector<uint8_t> package, int destMask, bool stack);
    // Packs the header's files as loaded by the Open steps and queues them (the stepwise Send).
    bool SendOpened(clGhostId const& id, stNetGhostMerge* header, std::vector<clFileSaveSystemASync*> const& files,
                    int destMask, bool gzip);
    // Unpacks and checks the packages that arrived and hands them on (main thread).
    void DeliverArrivedTargets();
    void DeliverTarget(int pcb, bool stack, std::vector<uint8_t>& package);
    void SendTargetChunks();

    std::unique_ptr<clPimpl> m_pimpl;
    std::unique_ptr<clPimplTarget> m_target;
    std::function<void(char const* field, int value)> m_own_change_observer;
    int m_updates = 0;
};
