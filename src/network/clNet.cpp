/*
 * Runs the cabinet link: it sets the network interface, announces this cabinet by multicast and
 * keeps a session to each pcb that both sides allow. update() drives it frame by frame: it ages
 * the host table, picks one host per pcb id from a snapshot, works out the connect mask, dials or
 * acks the sessions, and ends with the game, target and conflict-check work. start() has to run
 * before links can form, and stop() withdraws them. update() and the setters change the status
 * record and host tables under getMutex(), because the sessions' I/O threads call back into this
 * object.
 */
#include "network/clNet.h"

#include "common/clCommandRunner.h"
#include "common/clMutexLock.h"
#include "common/lan/clLanSession.h"
#include "common/clDateTime.h"
#include "network/clNetPimpl.h"
#include "network/clNetPimplTarget.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

constexpr char const* IFCONFIG_COMMAND = "sudo perl ./data/ifconfig.pl > %s";
// The pinger leads a process group of its own and writes its id to ./save0/pinger.pid: only that
// group is ended before a new pinger starts, never another perl on the machine.
constexpr char const* PINGER_COMMAND =
    "pid=$(cat ./save0/pinger.pid 2>/dev/null) && grep -q pinger.pl /proc/$pid/cmdline 2>/dev/null && "
    "sudo kill -- -$pid\n"
    "sudo perl ./data/pinger.pl &";

struct stInterface {
    unsigned number = 0;
    std::array<int, 4> address{};
    std::array<int, 4> mask{};
    std::array<int, 6> mac{};
    int linkDetect = 0;
};

// Whitespace-separated decimal numbers; what cannot be read stays 0.
bool ReadInterface(std::string const& path, stInterface& out) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    // The first 15 numbers are the interface number, 4 address octets, 4 mask octets and 6 MAC
    // bytes, hence the offsets 1, 5 and 9 below. The link flag is the sixteenth and is read only
    // when the 15 before it were.
    unsigned long values[16] = {};
    int count = 0;
    while (count < 15 && file >> values[count]) {
        ++count;
    }
    long detect = 0;
    if (count == 15 && file >> detect) {
        out.linkDetect = detect != 0 ? 1 : 0;
    }
    out.number = static_cast<unsigned>(values[0]);
    for (int i = 0; i < 4; ++i) {
        out.address[i] = static_cast<int>(values[1 + i] & 0xFF);
        out.mask[i] = static_cast<int>(values[5 + i] & 0xFF);
    }
    for (int i = 0; i < 6; ++i) {
        out.mac[i] = static_cast<int>(values[9 + i] & 0xFF);
    }
    return true;
}

// The first octet goes into the top byte, which leaves the host number in the low byte; the host
// tables are indexed by that byte.
uint32_t Pack(std::array<int, 4> const& octets) {
    return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
           static_cast<uint32_t>(octets[2]) << 8 | static_cast<uint32_t>(octets[3]);
}

std::string Format(char const* format, std::string const& path) {
    char command[256];
    std::snprintf(command, sizeof command, format, path.c_str());
    return command;
}

int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

// Whole life ticks of the link clock from *counted to now; *counted moves on by those ticks, so
// that the fractions left over count in a later frame. None on the first call.
int LifeTicksSince(double& counted, double const now) {
    if (counted < 0.0 || now < counted) {
        counted = now;
        return 0;
    }
    // A millionth of a tick absorbs the rounding of the clock's sums.
    double const elapsed = (now - counted) * clNet::LIFE_TICKS_PER_SECOND + 1e-6;
    // The cap of 255 is the largest life a uint8_t can hold; at the cap the backlog is dropped by
    // moving counted to now. At a rate of 10 ticks per second, for instance, 0.25 s would give 2
    // ticks and move counted on by 0.2 s, leaving 0.05 s for a later call.
    int const ticks = static_cast<int>(std::min(elapsed, 255.0));
    counted = ticks >= 255 ? now : counted + static_cast<double>(ticks) / clNet::LIFE_TICKS_PER_SECOND;
    return ticks;
}

}  // namespace

clNet::clNet() : clNet(stConfig{}) {}

// Builds the controllers, records and checker but starts no session; start() does that. The
// interface settings found here are saved to a file, from which the destructor restores them.
clNet::clNet(stConfig config) {
    sm_instance = this;
    // Seconds from the steady clock, which does not jump when the machine's date is set, so
    // intervals and lives stay correct.
    clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    m_pimpl = std::make_unique<clPimpl>(config);
    m_target = std::make_unique<clPimplTarget>();
    int64_t const now = clDateTime().getImage();
    m_target->preTime.fill(now);
    m_target->aftTime.fill(now);
    clPimpl& p = *m_pimpl;
    p.client->setTimeouts(config.timeouts);
    p.server->setTimeouts(config.timeouts);
    p.status.record.setDefaults();
    for (clProtocolStatusData& entry : p.hosts) {
        entry.clear();
    }
    // Readers of host data between cycles use the snapshot, so it needs valid cleared entries
    // before the first update() fills it.
    p.snapshot = p.hosts;
    p.found.fill(ADDRESS_NONE);
    for (int n = 0; n < PCB_COUNT; ++n) {
        p.connectAddress[n] = ADDRESS_NONE;
        p.established[n] = false;
    }
    p.testMode.set8(0, 1);
    p.testMode.set8(1, NO_PCB);
    p.game.record.setDefaults();
    for (int n = 0; n < PCB_COUNT; ++n) {
        p.gameReceived[n].clear();
    }
    // Both callbacks read m_pimpl through this, so the checker must be gone before m_pimpl is; the
    // destructor resets it first.
    p.checker = std::make_unique<clIPConflictChecker>(
        true, clIPConflictChecker::stOwner{[this] { return GetIPString(); }, [this] { return GetMacAddress(); }},
        config.root);
    p.client->setHandler(this);
    p.server->setHandler(this);
    // Has to run before setInterfaceAddress() changes eth0, or the saved file would describe the
    // link's address instead of the start-up one.
    clCommandRunner::Execute(Format(IFCONFIG_COMMAND, "./save0/ifconfig_def.txt"));
    clCommandRunner::Execute(PINGER_COMMAND);
}

clNet::~clNet() {
    clPimpl& p = *m_pimpl;
    p.checker.reset();
    // Copied because the settings file is read after m_pimpl, which owns the config, has been
    // freed.
    std::string const root = p.config.root;
    {
        clMutexLock const lock(getMutex());
        // Set under the mutex and before the controllers go, so that a callback holding the lock
        // finishes first and a later one can see the flag.
        p.closing = true;
    }
    // The controllers stop their sessions and join their I/O threads before anything they call
    // back into is freed.
    p.server.reset();
    p.client.reset();
    m_pimpl.reset();
    m_target.reset();
    stInterface saved;
    if (!ReadInterface(root + "/save0/ifconfig_def.txt", saved)) {
        // Without the start-up settings there is nothing to go back to: the interface keeps the
        // address it has rather than 0.0.0.0.
        std::printf("[NET] no start-up interface settings: the address is left as it is\n");
        return;
    }
    std::printf("===== Revert IP Address =====\n");
    std::printf("[net] eth%u %d.%d.%d.%d %d.%d.%d.%d \n", saved.number, saved.address[0], saved.address[1],
                saved.address[2], saved.address[3], saved.mask[0], saved.mask[1], saved.mask[2], saved.mask[3]);
    char command[512];
    // Broadcast and gateway are not in the saved file; they are built from the third octet of the
    // saved address, with host 255 and host 250 on that subnet.
    std::snprintf(command, sizeof command,
                  "sudo ifconfig eth0 %d.%d.%d.%d netmask %d.%d.%d.%d broadcast 192.168.%d.255 multicast\n"
                  "sudo route del default\n"
                  "sudo route add default gw 192.168.%d.250 \n",
                  saved.address[0], saved.address[1], saved.address[2], saved.address[3], saved.mask[0], saved.mask[1],
                  saved.mask[2], saved.mask[3], saved.address[2], saved.address[2]);
    if (clCommandRunner::Execute(command) != 0) {
        std::printf("[NET] failed to change eth0 settings\n");
    }
}

// Gives eth0 an address derived from group, pcb id and total machines, then reads the resulting
// settings back into m_pimpl for the getters. It returns at once when none of the three changed
// since the last success, so repeated calls cost no command.
void clNet::setInterfaceAddress() {
    clPimpl& p = *m_pimpl;
    int const group = getGroup();
    int const pcb = getPcbId();
    int const total = getTotalMachine();
    if (p.haveSettings && group == p.lastGroup && pcb == p.lastPcb && total == p.lastTotal) {
        return;
    }
    char command[512];
    // The host number is pcb + 10 * total + 1: pcb 1 of 4 machines gets 1 + 40 + 1 = 42, and its
    // gateway is host 2. Including the total keeps cabinets set to different totals on different
    // host numbers.
    std::snprintf(command, sizeof command,
                  "sudo ifconfig eth0 192.168.%d.%d netmask 255.255.255.0 broadcast 192.168.%d.255 multicast\n"
                  "sudo route del default\n"
                  "sudo route add default gw 192.168.%d.%d \n",
                  group, pcb + 10 * total + 1, group, group, pcb + 1);
    if (clCommandRunner::Execute(command) != 0) {
        std::printf("[NET] failed to change eth0 settings\n");
        return;
    }
    if (clCommandRunner::Execute(Format(IFCONFIG_COMMAND, "./save0/ifconfig.txt")) != 0) {
        std::printf("[NET] failed to ifconfig command\n");
        return;
    }
    // Remembered only once the change went through, so that a failed one is tried again.
    p.haveSettings = true;
    p.lastGroup = group;
    p.lastPcb = pcb;
    p.lastTotal = total;
    stInterface now;
    ReadInterface(p.Path("save0/ifconfig.txt"), now);
    p.interfaceNumber = now.number;
    p.address = Pack(now.address);
    p.mask = Pack(now.mask);
    p.linkDetect = now.linkDetect != 0;
    p.octets = now.address;
    p.mac = now.mac;
}

bool clNet::hasFailed() const {
    clPimpl const& p = *m_pimpl;
    // The pointers are tested because the destructor resets the controllers one after the other.
    return (p.server != nullptr && p.server->isFailed()) || (p.client != nullptr && p.client->isFailed());
}

// Opens the link: the records are set first, then the server, the client and the multicast session
// are started, so the first status sent already carries the new allow and connect masks.
void clNet::start() {
    clPimpl& p = *m_pimpl;
    {
        clMutexLock const lock(getMutex());
        p.testMode.set8(0, 0);
        p.testMode.set8(1, static_cast<uint8_t>(getPcbId()));
        // 0x0F allows pcbs 0 to 3. The connect byte starts empty, which also drops the
        // CONNECT_CHECKED mark left by an earlier finishLinkCheck().
        p.status.record.setAllow(0x0F);
        p.status.record.setConnect(0);
        p.game.record.set8(clProtocolGameData::MASTER, static_cast<uint8_t>(Clamp(getPcbId(), 0, NO_PCB)));
    }
    p.server->setListenAddress(0ul, p.config.port);
    p.server->start();
    p.client->start();
    clLanSession* const udp = getUdp();
    // The session sends to the same group it joins, so every cabinet on that group and port can
    // hear every other's status.
    udp->setConnectAddress(GROUP_ADDRESS, p.config.port);
    udp->setListenAddress(0ul, p.config.port);
    udp->setJoinAddress(GROUP_ADDRESS);
    udp->startUdp();
    // The next update() counts past the end of the cycle and wraps to 0, so its cycle work,
    // including the first status, happens at once.
    p.frame = FRAMES_PER_CYCLE;
    p.started = true;
}

// Clearing started keeps update() from restarting the multicast session that is stopped here.
// Denying all pcbs last clears the link addresses, so nothing is dialled again until a pcb is
// allowed.
void clNet::stop() {
    clPimpl& p = *m_pimpl;
    p.started = false;
    p.server->stop();
    p.client->stop();
    getUdp()->stop();
    setDenyAll();
}

// True once the server, the client and the multicast session in slot 4 have all stopped.
bool clNet::isStop() const {
    clPimpl const& p = *m_pimpl;
    return p.server->isStop() && p.client->isStop() && (*p.client)[4]->isStop();
}

namespace {

// A life of 0 marks an entry as dead: its other fields may still hold old values and must not be
// used as current.
bool Alive(clProtocolStatusData const& entry) {
    return entry.getLife() > 0;
}

}  // namespace

// Returns a copy taken under the lock, so the caller sees one consistent record. The const_cast is
// there because getMutex() is not const.
clProtocolStatusData clNet::getOwnStatus() const {
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return m_pimpl->status.record;
}

// Stops the running sessions whose address the ping report file names. Each report line holds the
// four octets of an address as decimal numbers, and reading ends at the first line that does not
// fit.
void clNet::StopSilentPcbs() {
    clPimpl& p = *m_pimpl;
    struct stat info {};
    std::string const reports = p.Path("save0/ping-reports.txt");
    // Comparing both seconds and nanoseconds with the last time seen means each written report is
    // acted on once; otherwise an old report would stop a link again after it had been rebuilt.
    if (::stat(reports.c_str(), &info) == 0 && (info.st_mtim.tv_sec != p.pingReportTime.tv_sec ||
                                                info.st_mtim.tv_nsec != p.pingReportTime.tv_nsec)) {
        p.pingReportTime = info.st_mtim;
        std::ifstream file(reports);
        long values[4];
        while (file >> values[0] >> values[1] >> values[2] >> values[3]) {
            uint32_t const silent = static_cast<uint32_t>(values[0] & 0xFF) << 24 |
                                    static_cast<uint32_t>(values[1] & 0xFF) << 16 |
                                    static_cast<uint32_t>(values[2] & 0xFF) << 8 |
                                    static_cast<uint32_t>(values[3] & 0xFF);
            for (int n = 0; n < PCB_COUNT; ++n) {
                // Matched against the address in use now, so a report about an address this pcb no
                // longer has stops nothing.
                if (p.connectAddress[n] == silent && (*p.client)[n]->isRun()) {
                    (*p.client)[n]->stop();
                }
            }
        }
    }
}

// One frame of link work. The order matters: the host table yields found and pcbStatus, these and
// the sessions yield the connect mask, and the dialling, the new-connection check and the game
// work build on both.
void clNet::update() {
    ++m_updates;
    clPimpl& p = *m_pimpl;
    // frame runs from 0 to FRAMES_PER_CYCLE - 1, and a negative value is brought back to 0 as
    // well.
    if (++p.frame > FRAMES_PER_CYCLE - 1 || p.frame < 0) {
        p.frame = 0;
    }
    // A cycle's work runs once in FRAMES_PER_CYCLE frames and at least every
    // STATUS_INTERVAL_SECONDS by the clock: a cabinet whose frames run slow still sends its status
    // and its links' acks as often as its partners expect them.
    double const now = clock();
    // The first call, or a clock that reads earlier than before, restarts the interval instead of
    // yielding a meaningless difference.
    if (p.cycleStarted < 0.0 || now < p.cycleStarted) {
        p.cycleStarted = now;
    }
    bool const cycle = p.frame == 0 || now - p.cycleStarted >= STATUS_INTERVAL_SECONDS;
    if (cycle) {
        p.cycleStarted = now;
    }
    // Status.
    clLanSession* const udp = getUdp();
    // Without the multicast session no status can arrive, so lives and totals are zeroed in both
    // tables and nobody counts as found.
    if (!udp->isRun()) {
        {
            clMutexLock const lock(getMutex());
            for (size_t n = 0; n < p.hosts.size(); ++n) {
                p.hosts[n].setLife(0);
                p.hosts[n].setTotalMachine(0);
                p.snapshot[n].setLife(0);
                p.snapshot[n].setTotalMachine(0);
            }
        }
        p.found.fill(ADDRESS_NONE);
        for (clProtocolStatusData& status : p.pcbStatus) {
            status.setDefaults();
        }
        // A multicast session stopped by a read error is started again, or this cabinet would
        // drop out of every host table for good.
        if (p.started && cycle && udp->isStop() && p.client->isRun()) {
            udp->startUdp();
        }
    } else {
        // A life runs out only when both the clock and this cabinet's frames have counted it
        // down: a cabinet running unpaced would otherwise lose a paced partner between two of its
        // statuses, and a cabinet whose own frames stall under load a partner that is still
        // sending. So at most one tick goes per frame, and only when the clock has counted one.
        int const ticks = std::min(1, LifeTicksSince(p.lifeCounted, now));
        // Held until the pcb table is rebuilt, because the entries, the own record and the
        // snapshot must belong to the same moment.
        clMutexLock const lock(getMutex());
        for (clProtocolStatusData& entry : p.hosts) {
            entry.setLife(static_cast<uint8_t>(std::max(0, entry.getLife() - ticks)));
        }
        if (cycle) {
            // Each status leaves with a full life. The snapshot is taken after the lives were
            // counted down, and between cycles the pcb search works on this copy rather than on
            // the changing table.
            p.status.record.setLife(STATUS_LIFE);
            udp->write(p.status.frame());
            p.snapshot = p.hosts;
        }
        p.found.fill(ADDRESS_NONE);
        for (clProtocolStatusData& status : p.pcbStatus) {
            status.setDefaults();
        }
        clProtocolStatusData const& own = p.status.record;
        // The index n is the host number. A host counts only when it is alive, shares this
        // cabinet's group and total machines, and has a pcb id that fits the tables.
        for (size_t n = 0; n < p.snapshot.size(); ++n) {
            clProtocolStatusData const& entry = p.snapshot[n];
            int const pcb = entry.getPcbId();
            if (!Alive(entry) || entry.getGroup() != own.getGroup() ||
                entry.getTotalMachine() != own.getTotalMachine() || pcb >= PCB_COUNT) {
                continue;
            }
            // With two hosts on one pcb id, both the status and the address come from the lower
            // host number, so that they describe the same cabinet.
            if (p.found[pcb] == ADDRESS_NONE) {
                // The full address is the own subnet with n as its last octet: entry 42 becomes
                // host 42 on the network of p.address.
                p.found[pcb] = (p.address & 0xFFFFFF00u) | static_cast<uint32_t>(n);
                p.pcbStatus[pcb] = entry;
            }
        }
    }
    // Client upkeep.
    bool const clientRuns = p.client->isRun();
    if (!clientRuns) {
        // With the client down no link address may stay valid. Scripted peers have no session and
        // are left alone.
        for (int n = 0; n < PCB_COUNT; ++n) {
            if (!p.scripted[n]) {
                p.connectAddress[n] = 0;
            }
        }
    }
    p.connectCount = 0;
    int mask = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        p.connected[n] = false;
        if (p.scripted[n]) {
            p.connected[n] = true;
        } else if (isAllow(n)) {
            if (!(*p.client)[n]->isRun()) {
                clMutexLock const lock(getMutex());
                p.game.record.setSendFlags(static_cast<uint8_t>(p.game.record.getSendFlags() | 1u << n));
            } else {
                // A running session alone is not a link: the pcb also needs an address and the
                // established mark.
                p.connected[n] = p.connectAddress[n] != 0 && p.established[n];
            }
        }
        if (p.connected[n]) {
            p.connectCount = std::min(p.connectCount + 1, PCB_COUNT);
            mask |= 1 << n;
        }
    }
    // Built in a local and stored once complete, one bit per pcb: links to pcbs 0 and 2 give 5.
    p.connectMask = mask;
    // Comes before the session loop below, so that loop already deals with sessions the ping
    // report has ended.
    if (cycle && clientRuns) {
        StopSilentPcbs();
    }
    if (cycle) {
        // Also while the client controller is down (the test mode stops it): no session runs then,
        // and the published connect byte and the addresses must say so.
        clProtocol<clProtocolAckData> ack;
        int const own = getPcbId();
        for (int n = 0; n < PCB_COUNT; ++n) {
            clLanSession* const session = (*p.client)[n];
            if (p.scripted[n]) {
                continue;
            }
            // A running session has its bit published in the connect byte and gets an ack each
            // cycle, which keeps traffic on the link even when no game data flows.
            if (session->isRun()) {
                {
                    clMutexLock const lock(getMutex());
                    p.status.record.setConnect(static_cast<uint8_t>(p.status.record.getConnect() | 1u << n));
                }
                session->write(ack.frame());
                continue;
            }
            {
                clMutexLock const lock(getMutex());
                p.status.record.setConnect(static_cast<uint8_t>(p.status.record.getConnect() & ~(1u << n)));
            }
            // The new address is set in one step: a passing "no address" would make a frame that
            // arrives from this pcb meanwhile look like a stranger's and end its link.
            uint32_t next = ADDRESS_NONE;
            // Dials only when both sides agree: this cabinet allows pcb n, n was found, and n's
            // own allow mask has this cabinet's bit. With own pcb 1 and a partner mask of 0x0D,
            // bit 1 is clear and no session is started.
            if (clientRuns && isAllow(n) && p.found[n] != ADDRESS_NONE &&
                (p.pcbStatus[n].getAllow() >> own & 1) != 0) {
                next = p.found[n];
                session->setConnectAddress(next, p.config.port);
                session->start();
            }
            p.connectAddress[n] = next;
        }
    }
    {
        clMutexLock const lock(getMutex());
        // A nonzero first byte lasts no longer than the next update().
        if (p.testMode.get8(0) != 0) {
            p.testMode.set8(0, 0);
        }
    }
    // New-connection check.
    if (p.checkNewConnect) {
        int const own = getPcbId();
        int const total = getTotalMachine();
        // A link is good when it is up from here and the partner's published mask allows this
        // cabinet too.
        auto good = [&](int n) { return (p.connectMask >> n & 1) != 0 && (getAllowFlag(n) >> own & 1) != 0; };
        int count = 0;
        std::array<bool, PCB_COUNT> isGood{};
        for (int n = 0; n < PCB_COUNT; ++n) {
            isGood[n] = good(n);
            if (isGood[n]) {
                p.pending[n] = false;
                ++count;
            }
        }
        // A cabinet playing alone keeps at most the link to itself; every other pcb is denied.
        if (total == 1) {
            for (int n = 0; n < PCB_COUNT; ++n) {
                if (!isGood[n] || n != own) {
                    setDeny(n);
                }
            }
        } else if (count < total) {
            for (int n = 0; n < PCB_COUNT && count < total; ++n) {
                if (isGood[n]) {
                    continue;
                }
                p.pending[n] = true;
                // Alternates between denying and allowing a missing pcb, so that a stuck attempt
                // is dropped and made afresh. The counter moves by 2 per update: from 0 it goes 2,
                // 4 and on to 360, then back to 2. Values up to 90 deny for 45 updates, and 92 to
                // 360 allow for 135.
                p.checkCounter[n] = (p.checkCounter[n] + 1) % 360 + 1;
                if (p.checkCounter[n] <= 90) {
                    setDeny(n);
                } else {
                    setAllow(n);
                    // A pcb allowed here that is already connected fills a place at once, and the
                    // loop ends when the total is reached.
                    if ((p.connectMask >> n & 1) != 0) {
                        ++count;
                        p.pending[n] = false;
                    }
                }
            }
        }
    }
    // These run last, after this frame's connect and allow masks have been settled.
    updateGame();
    updateTarget();
    p.checker->update();
}

// The record holds the group in one byte, so values are clamped, not wrapped: 300 becomes 255
// instead of 44.
void clNet::setGroup(int group) {
    clMutexLock const lock(getMutex());
    m_pimpl->status.record.setGroup(static_cast<uint8_t>(Clamp(group, 0, 255)));
}

// Changes the own id and kills the table entries under the old and new host numbers. Going from
// pcb 0 to 2 clears hosts 1 and 3, so a leftover status cannot pass for another cabinet with the
// same id.
void clNet::setPcbId(int pcb) {
    clPimpl& p = *m_pimpl;
    int const old = getPcbId();
    int const next = Clamp(pcb, 0, PCB_COUNT - 1);
    clMutexLock const lock(getMutex());
    if (next != old) {
        // The host numbers these pcbs have while total machines is 0.
        for (int host : {old + 1, next + 1}) {
            p.hosts[host].setLife(0);
            p.snapshot[host].setLife(0);
        }
    }
    p.status.record.setPcbId(static_cast<uint8_t>(next));
}

void clNet::setTotalMachine(int total) {
    clMutexLock const lock(getMutex());
    m_pimpl->status.record.setTotalMachine(static_cast<uint8_t>(Clamp(total, 0, PCB_COUNT)));
}

int clNet::getGroup() const {
    return m_pimpl->status.record.getGroup();
}
int clNet::getPcbId() const {
    return m_pimpl->status.record.getPcbId();
}
int clNet::getTotalMachine() const {
    return m_pimpl->status.record.getTotalMachine();
}
unsigned clNet::getInterface() const {
    return m_pimpl->interfaceNumber;
}
uint32_t clNet::getAddress() const {
    return m_pimpl->address;
}
uint32_t clNet::getMask() const {
    return m_pimpl->mask;
}
bool clNet::getLinkDetect() const {
    return m_pimpl->linkDetect;
}

// Uses the octets read back after the last successful interface change; the conflict checker
// writes this text out as the address to probe.
std::string clNet::GetIPString() const {
    std::array<int, 4> const& o = m_pimpl->octets;
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", o[0], o[1], o[2], o[3]);
    return text;
}

std::array<int, 6> clNet::GetMacAddress() const {
    return m_pimpl->mac;
}

void clNet::setAllowAll() {
    clMutexLock const lock(getMutex());
    m_pimpl->status.record.setAllow(0x0F);
}

void clNet::setAllow(int pcb) {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return;
    }
    clMutexLock const lock(getMutex());
    clProtocolStatusData& own = m_pimpl->status.record;
    own.setAllow(static_cast<uint8_t>(own.getAllow() | 1u << pcb));
}

bool clNet::isAllow(int pcb) const {
    return pcb >= 0 && pcb < PCB_COUNT && (m_pimpl->status.record.getAllow() >> pcb & 1) != 0;
}

int clNet::getAllowFlag() const {
    return m_pimpl->status.record.getAllow();
}

int clNet::getAllowFlag(int pcb) const {
    clPimpl const& p = *m_pimpl;
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return 0;
    }
    // A dead host's stale mask counts for nothing.
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    // The low byte of the link address is the host number, which selects the partner's snapshot
    // entry.
    clProtocolStatusData const& host = p.snapshot[p.connectAddress[pcb] & 0xFF];
    return Alive(host) ? host.getAllow() : 0;
}

// The complement within the four pcb bits: 0x07 gives 0x08. A dead host or a pcb out of range
// allows nothing, so it gives 0x0F.
int clNet::getDenyFlag(int pcb) const {
    return getAllowFlag(pcb) ^ 0x0F;
}

// Takes the pcb's bit out of the published mask and forgets its address, which makes the next
// update() count it as unconnected. The session itself is not stopped here; finishLinkCheck() does
// that separately.
void clNet::setDeny(int pcb) {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return;
    }
    clPimpl& p = *m_pimpl;
    p.connectAddress[pcb] = 0;
    clMutexLock const lock(getMutex());
    p.status.record.setAllow(static_cast<uint8_t>(p.status.record.getAllow() & ~(1u << pcb)));
}

void clNet::setDenyAll() {
    for (int n = 0; n < PCB_COUNT; ++n) {
        setDeny(n);
    }
}

void clNet::setLinkTimer(int timer) {
    clMutexLock const lock(getMutex());
    m_pimpl->status.record.setLinkTimer(static_cast<uint16_t>(Clamp(timer, 0, 0xFFFF)));
}

// Unlike getAllowFlag(), this does not look at the host's life, so the timer last held for it is
// still returned after it has gone silent. 0xFFFF stands for a pcb out of range.
int clNet::getLinkTimer(int pcb) const {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return 0xFFFF;
    }
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return m_pimpl->snapshot[m_pimpl->connectAddress[pcb] & 0xFF].getLinkTimer();
}

// Reads the live table rather than the snapshot, so the value falls between cycles as update()
// counts it down.
int clNet::getStatusLife(int pcb) const {
    clPimpl const& p = *m_pimpl;
    if (pcb < 0 || pcb >= PCB_COUNT || p.found[pcb] == ADDRESS_NONE) {
        return 0;
    }
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    return p.hosts[p.found[pcb] & 0xFF].getLife();
}

// Fixes the set of partners at the end of the link check: it keeps the connected pcbs and those a
// partner vouches for, stops and denies the rest, marks the own status as checked, and writes the
// kept addresses for the pinger.
void clNet::finishLinkCheck() {
    clPimpl& p = *m_pimpl;
    int keep = 0;
    for (int n = 0; n < PCB_COUNT; ++n) {
        if ((p.connectMask >> n & 1) == 0) {
            continue;
        }
        clProtocolStatusData host;
        {
            clMutexLock const lock(getMutex());
            host = p.snapshot[p.connectAddress[n] & 0xFF];
        }
        int const allow = Alive(host) ? host.getAllow() : 0;
        keep |= 1 << n;
        // start() publishes 0x0F, so a full mask without the checked mark says nothing yet and is
        // not counted. Once a partner has narrowed or checked its mask, its pcbs are kept too:
        // links to 0 and 1 with pcb 1 publishing 0x07 give 0x03 | 0x07 = 0x07, which keeps pcb 2.
        if ((host.getConnect() & clProtocolStatusData::CONNECT_CHECKED) != 0 || allow != 0x0F) {
            keep |= allow;
        }
    }
    {
        clMutexLock const lock(getMutex());
        p.status.record.setConnect(
            static_cast<uint8_t>(p.status.record.getConnect() | clProtocolStatusData::CONNECT_CHECKED));
    }
    for (int n = 0; n < PCB_COUNT; ++n) {
        if ((keep >> n & 1) != 0) {
            setAllow(n);
        } else {
            (*p.client)[n]->stop();
            setDeny(n);
        }
    }
    // The pinger watches these addresses. The wait for the file is bounded: the frame loop must
    // go on even when the save tree cannot be written.
    std::string const path = p.Path("save0/ping-targets.txt");
    // The file is tried at least once, even with a wait of zero, and then again after pauses of at
    // most a second. With a wait of 2.5 s the tries fall at about 0, 1, 2 and 3 s.
    auto const end = std::chrono::steady_clock::now() + p.config.pingTargetsWait;
    std::ofstream file;
    for (;;) {
        file.open(path, std::ios::trunc);
        if (file || std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(std::chrono::seconds(1), p.config.pingTargetsWait));
    }
    if (!file) {
        std::printf("[NET] cannot write %s\n", path.c_str());
        return;
    }
    // One line per kept pcb, the octets separated by spaces; StopSilentPcbs() reads addresses in
    // the same form from the reports.
    for (int n = 0; n < PCB_COUNT; ++n) {
        if ((keep >> n & 1) != 0) {
            uint32_t const a = p.connectAddress[n];
            file << (a >> 24 & 0xFF) << ' ' << (a >> 16 & 0xFF) << ' ' << (a >> 8 & 0xFF) << ' ' << (a & 0xFF) << '\n';
        }
    }
}

// Switching the check off closes the link to newcomers: each pcb that is not connected, or whose
// partner does not allow this cabinet, is denied, and update() no longer allows it again by turns.
void clNet::SetCheckNewConnect(bool enable) {
    clPimpl& p = *m_pimpl;
    p.checkNewConnect = enable;
    if (enable) {
        return;
    }
    int const own = getPcbId();
    for (int n = 0; n < PCB_COUNT; ++n) {
        if ((p.connectMask >> n & 1) == 0 || (getAllowFlag(n) >> own & 1) == 0) {
            setDeny(n);
        }
    }
}

bool clNet::GetCheckNewConnect() const {
    return m_pimpl->checkNewConnect;
}

// True while update()'s new-connection check is still trying this pcb.
bool clNet::GetConnectCheck(int pcb) const {
    return pcb >= 0 && pcb < PCB_COUNT && m_pimpl->pending[pcb];
}

// An allowed pcb still being tried does not count, because its allow bit goes on and off during
// the check.
bool clNet::CheckFound(int pcb) const {
    return isAllow(pcb) && !GetConnectCheck(pcb);
}

int clNet::getPcbId(int pcb) const {
    if (pcb < 0 || pcb >= PCB_COUNT || m_pimpl->found[pcb] == ADDRESS_NONE) {
        return NO_PCB;
    }
    return m_pimpl->pcbStatus[pcb].getPcbId();
}

// Finds the pcb behind a network address: the own address gives the own id, a link address gives
// its slot, and anything else gives -1, a stranger. This is why update() replaces a link address
// in one step.
int clNet::getPcbId(unsigned long address) const {
    clPimpl const& p = *m_pimpl;
    if (address == p.address) {
        return getPcbId();
    }
    for (int n = 0; n < PCB_COUNT; ++n) {
        if (p.connectAddress[n] == address) {
            return n;
        }
    }
    return -1;
}

bool clNet::isFound(int pcb) const {
    clPimpl const& p = *m_pimpl;
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return false;
    }
    if (p.scripted[pcb] || pcb == getPcbId()) {
        return true;
    }
    // The total is compared again because setTotalMachine() may have changed it since update()
    // filled the table. A slot showing the own id is refused, as that would be a second cabinet
    // with this id.
    return p.found[pcb] != ADDRESS_NONE && p.pcbStatus[pcb].getTotalMachine() == getTotalMachine() &&
           p.pcbStatus[pcb].getPcbId() != getPcbId();
}

int clNet::getFoundCount() const {
    clPimpl const& p = *m_pimpl;
    int const own = getPcbId();
    // A scripted link: the own cabinet and its scripted peers.
    int const scripted = static_cast<int>(std::count(p.scripted.begin(), p.scripted.end(), true));
    if (scripted > 0) {
        // The own cabinet is added unless it is scripted as well: with own pcb 0, scripting pcbs 1
        // and 2 gives 3, and scripting 0, 1 and 2 also gives 3.
        return scripted + (own >= 0 && own < PCB_COUNT && p.scripted[static_cast<size_t>(own)] ? 0 : 1);
    }
    int count = 0;
    bool ownFound = false;
    bool otherShowsOwn = false;
    for (int n = 0; n < PCB_COUNT; ++n) {
        if (p.found[n] == ADDRESS_NONE || p.pcbStatus[n].getTotalMachine() != getTotalMachine()) {
            continue;
        }
        ++count;
        if (n == own) {
            ownFound = true;
        } else if (p.pcbStatus[n].getPcbId() == own) {
            otherShowsOwn = true;
        }
    }
    // The count is valid only when this cabinet's own status was found in the table too; otherwise
    // the answer is 0. It is never more than the total machines set.
    return ownFound && !otherShowsOwn ? std::min(count, getTotalMachine()) : 0;
}

bool clNet::isConnect(int pcb) const {
    return pcb >= 0 && pcb < PCB_COUNT && (m_pimpl->connectMask >> pcb & 1) != 0;
}
int clNet::getConnectFlag() const {
    return m_pimpl->connectMask;
}
int clNet::getConnectCount() const {
    return m_pimpl->connectCount;
}
bool clNet::isRun(int pcb) const {
    // An id out of range is clamped rather than refused, so -1 answers for pcb 0; isConnect()
    // returns false for it instead.
    return m_pimpl->connected[static_cast<size_t>(Clamp(pcb, 0, PCB_COUNT - 1))];
}
bool clNet::isRun() const {
    return isRunServer() && isRunClient() && isRunUdp();
}
bool clNet::isRunServer() const {
    return m_pimpl->server->isRun();
}
bool clNet::isRunClient() const {
    return m_pimpl->client->isRun();
}
bool clNet::isRunUdp() const {
    return (*m_pimpl->client)[4]->isRun();
}
clLanServer& clNet::getServer() {
    return *m_pimpl->server;
}
clLanClient& clNet::getClient() {
    return *m_pimpl->client;
}
clLanSession* clNet::getUdp() {
    // Slots below 4 are the pcb sessions, and slot 4 carries the multicast status. It belongs to
    // the client controller, so it goes when that is freed.
    return (*m_pimpl->client)[4];
}

bool clNet::isConflict(int group, int pcb) const {
    clPimpl const& p = *m_pimpl;
    // Without a link to itself this cabinet makes no statement about duplicates.
    if (!isConnect(getPcbId())) {
        return false;
    }
    int count = 0;
    clMutexLock const lock(const_cast<clNet*>(this)->getMutex());
    for (clProtocolStatusData const& entry : p.snapshot) {
        if (Alive(entry) && entry.getGroup() == group && entry.getTotalMachine() == getTotalMachine() &&
            entry.getPcbId() == pcb) {
            ++count;
        }
    }
    // One live host with this group, total and pcb id is the normal case; a second one means two
    // cabinets were given the same id.
    return count >= 2;
}

void clNet::enableConflict(bool enable) {
    // Enabling also clears the answer and rewrites the address files, so call it after
    // setInterfaceAddress() has changed the address.
    m_pimpl->checker->reset(0, enable);
}
void clNet::startCheckConflict() {
    m_pimpl->checker->start();
}
void clNet::stopCheckConflict() {
    m_pimpl->checker->stop();
}
void clNet::updateConflict() {
    m_pimpl->checker->update();
}
bool clNet::isConflictIP() const {
    return m_pimpl->checker->isConflict();
}
bool clNet::isConflictCheckAvailable() const {
    return m_pimpl->checker->isAvailable();
}

// Scripts a partner without a network: while found is set, update() counts the pcb as connected
// and opens no session to it. The record goes where the copy for that pcb is kept. The two
// overloads below do the same for the other record types and share the one scripted flag.
void clNet::setPeerForTest(int pcb, bool found, clProtocolGameData const& record) {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return;
    }
    m_pimpl->scripted[pcb] = found;
    m_pimpl->gameCopy[pcb] = record;
}

void clNet::setPeerForTest(int pcb, bool found, clProtocolGhostExtract const& record) {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return;
    }
    m_pimpl->scripted[pcb] = found;
    m_pimpl->extractCopy[pcb] = record;
}

void clNet::setPeerForTest(int pcb, bool found, clProtocolFaceData const& record) {
    if (pcb < 0 || pcb >= PCB_COUNT) {
        return;
    }
    m_pimpl->scripted[pcb] = found;
    m_pimpl->faceCopy[pcb] = record;
}

void clNet::setOwnChangeObserverForTest(std::function<void(char const* field, int value)> observer) {
    m_own_change_observer = std::move(observer);
}

// Does nothing until an observer has been set, so callers need not test for one.
void clNet::Note(char const* field, int value) const {
    if (m_own_change_observer) {
        m_own_change_observer(field, value);
    }
}
