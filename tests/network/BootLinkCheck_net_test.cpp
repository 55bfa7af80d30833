// The boot's link check between cabinet processes (net_cabinet's boot command, each process in a
// network namespace of its own): the check ends in the frame in which every cabinet of the group
// is linked and hands over to the boot merge; a PCB id taken twice in the group is a link error on
// both cabinets; a peer's low link timer shortens the own check to 60 frames, not less; link
// sessions that cannot run give up after 59 frames. Most processes start their link with the
// check, as a cabinet does at power-on; all count the frames of the check in their log lines.
#include "CabinetProcesses.h"

#include "seq/boot/clSeqBootNetThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsNetTest;

constexpr int FRAME_MS = 16;  // a cabinet's frame

// How a cabinet of a case starts: its link down until its boot's link check brings it up (as at
// power-on), or its link only, up from the start.
enum emStart { POWER_ON, LINK_ONLY };

struct stBootCabinet {
    int pcb;
    int total;
    int host;              // the last byte of the address the harness gives it (group 1)
    emStart start;
    char const* command;   // sent before the boot command, or null

    bool boots() const { return start != LINK_ONLY; }
};

// What every booting cabinet of a case shows once its link check and merge are over.
struct stBootCase {
    char const* name;
    bool network;          // the cabinets share a segment; without, a namespace with no network
    std::vector<stBootCabinet> cabinets;
    bool lanFailed;
    bool linkError;
    char const* statesAtEnd;  // the link states in the frame in which the check ended ("" none)
    bool endsWhenAllLinked;   // in the frame in which cabinets 0..total-1 first all read linked
    int loweredTo;            // the link timer a peer lowered the own to (0: not lowered)
    int endFrame;             // the frame in which the net fiber ended (0: not checked)
    int mergeResult;          // the boot merge's result (-1: no merge started)
    int mergeParty;
};

// A log line's numbers, when the line starts with `format`'s fixed text.
template <class... tInts>
bool Scan(std::string const& line, char const* format, tInts*... values) {
    return std::sscanf(line.c_str(), format, values...) == static_cast<int>(sizeof...(values));
}

class BootLinkCheck : public ::testing::TestWithParam<stBootCase> {
protected:
    // False (with the reason in m_failure) when the namespaces could not be made.
    bool Make(stBootCase const& c) {
        std::vector<uint32_t> addresses;
        for (stBootCabinet const& cabinet : c.cabinets) {
            addresses.push_back(0xC0A80100u | static_cast<uint32_t>(cabinet.host));
        }
        if (c.network) {
            m_lan = std::make_unique<clTestLan>(addresses);
            m_failure = m_lan->failure();
        } else {
            m_alone = std::make_unique<clNamespaceThread>();
            m_failure = m_alone->failure();
        }
        if (!m_failure.empty()) {
            return false;
        }
        for (size_t i = 0; i < c.cabinets.size(); ++i) {
            stBootCabinet const& cabinet = c.cabinets[i];
            m_dirs.push_back(std::make_unique<TempDir>());
            MakeSaveTree(m_dirs.back()->path());
            std::ofstream(m_dirs.back()->file("save0/ifconfig.txt")) << InterfaceText(addresses[i], static_cast<int>(i));
            clNamespaceThread& space = c.network ? m_lan->at(i) : *m_alone;
            std::vector<std::string> const more = cabinet.boots() ? std::vector<std::string>{"boot"}
                                                                  : std::vector<std::string>{};
            m_cabinets.push_back(std::make_unique<clCabinetProcess>(space, m_dirs.back()->path(), cabinet.pcb, FRAME_MS,
                                                                    cabinet.total, more));
            if (!m_cabinets.back()->started()) {
                m_failure = "net_cabinet did not start";
                return false;
            }
        }
        return true;
    }
    // Waits until every booting cabinet's net fiber has ended and no merge fiber runs. A check
    // ends within its 3600 frames (a minute, more on a loaded machine) at the latest.
    bool WaitBootsOver(stBootCase const& c) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (std::chrono::steady_clock::now() < end) {
            bool over = true;
            for (size_t i = 0; i < c.cabinets.size(); ++i) {
                stView const view = m_cabinets[i]->view();
                if (c.cabinets[i].boots() && (view.number("boot") != 2 || view.number("merging") != 0)) {
                    over = false;
                }
            }
            if (over) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Logs(size_t index) const {
        std::string text;
        for (std::string const& line : m_cabinets[index]->logs()) {
            text += "cabinet " + std::to_string(index) + ": " + line;
        }
        return text;
    }

    std::string AllLogs() const {
        std::string text;
        for (size_t i = 0; i < m_cabinets.size(); ++i) {
            text += Logs(i);
        }
        return text;
    }

    std::unique_ptr<clTestLan> m_lan;
    std::unique_ptr<clNamespaceThread> m_alone;
    std::vector<std::unique_ptr<TempDir>> m_dirs;
    std::vector<std::unique_ptr<clCabinetProcess>> m_cabinets;
    std::string m_failure;
};

// What one cabinet's log lines say of its boot.
struct stBootLog {
    int checkEnded = -1;          // frame
    std::string statesAtEnd;      // the last states reported up to that frame
    int allLinked = -1;           // first frame in which cabinets 0..total-1 read linked
    int loweredFrom = 0, loweredTo = 0, loweredAt = -1;
    int fiberEnded = -1, lanFailed = -1, linkError = -1, mergeStarted = -1;
    int clientsBeforeEnd = -1;    // client sessions running before the turns of the frame in which
    int clientsAfterEnd = -1;     // the check ended, and after them
};

stBootLog ReadBootLog(std::vector<std::string> const& lines, int total) {
    stBootLog log;
    for (std::string const& line : lines) {
        char states[16] = {};
        int frame = 0, from = 0, to = 0, a = 0, b = 0, d = 0;
        if (Scan(line, "[CABINET] boot link states %8s at frame %d", states, &frame)) {
            if (log.checkEnded < 0) {
                log.statesAtEnd = states;
            }
            if (log.allLinked < 0 && std::string(states, static_cast<size_t>(total)) == std::string(static_cast<size_t>(total), '2')) {
                log.allLinked = frame;
            }
        } else if (Scan(line, "[CABINET] boot link timer lowered from %d to %d at frame %d", &from, &to, &frame)) {
            log.loweredFrom = from;
            log.loweredTo = to;
            log.loweredAt = frame;
        } else if (Scan(line, "[CABINET] boot link check ended at frame %d: client sessions running %d before the "
                              "frame's turns, %d after", &frame, &a, &b)) {
            log.checkEnded = frame;
            log.clientsBeforeEnd = a;
            log.clientsAfterEnd = b;
        } else if (Scan(line, "[CABINET] boot net fiber ended at frame %d: lan failed %d, link error %d, merge started %d",
                        &frame, &a, &b, &d)) {
            log.fiberEnded = frame;
            log.lanFailed = a;
            log.linkError = b;
            log.mergeStarted = d;
        }
    }
    return log;
}

TEST_P(BootLinkCheck, EndsAndMergesAsTheGroupSays) {
    stBootCase const& c = GetParam();
    if (!Make(c)) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << m_failure << ")";
    }
    for (size_t i = 0; i < c.cabinets.size(); ++i) {
        if (c.cabinets[i].command != nullptr) {
            m_cabinets[i]->send(c.cabinets[i].command);
        }
    }
    for (size_t i = 0; i < c.cabinets.size(); ++i) {
        if (c.cabinets[i].boots()) {
            m_cabinets[i]->send("boot");
        }
    }
    ASSERT_TRUE(WaitBootsOver(c)) << Logs(0);
    int seenTheDuplicate = 0;        // cabinets whose check ended on the duplicate
    int stoppedRunningSessions = 0;  // of those, the ones with client sessions up until the end
    for (size_t i = 0; i < c.cabinets.size(); ++i) {
        if (!c.cabinets[i].boots()) {
            continue;
        }
        SCOPED_TRACE("cabinet " + std::to_string(i));
        stBootLog const log = ReadBootLog(m_cabinets[i]->logs(), c.cabinets[i].total);
        stView const view = m_cabinets[i]->view();
        std::string const logs = Logs(i);
        EXPECT_EQ(c.lanFailed ? 1 : 0, log.lanFailed) << logs;
        EXPECT_EQ(c.linkError ? 1 : 0, log.linkError) << logs;
        EXPECT_EQ(c.mergeResult >= 0 ? 1 : 0, log.mergeStarted) << logs;
        if (c.endFrame > 0) {
            EXPECT_EQ(c.endFrame, log.fiberEnded) << logs;
        }
        if (c.lanFailed) {
            EXPECT_EQ(-1, log.checkEnded) << "no check without the link sessions\n" << logs;
        } else if (!c.linkError) {
            EXPECT_EQ(c.statesAtEnd, log.statesAtEnd) << logs;
        }
        if (c.endsWhenAllLinked) {
            EXPECT_GT(log.allLinked, 0) << logs;
            EXPECT_EQ(log.allLinked, log.checkEnded) << logs;
        }
        if (c.loweredTo > 0) {
            EXPECT_EQ(c.loweredTo, log.loweredTo) << logs;
            EXPECT_GT(log.loweredFrom, c.loweredTo) << logs;
            EXPECT_EQ(log.loweredAt + c.loweredTo, log.checkEnded) << "the lowered timer runs out\n" << logs;
        } else {
            EXPECT_EQ(-1, log.loweredAt) << logs;
        }
        if (c.linkError) {
            EXPECT_EQ("3333", log.statesAtEnd.substr(0, 4)) << "every line NG\n" << logs;
            if (log.statesAtEnd == c.statesAtEnd) {
                // Ended on the duplicate: the merge lines failed too, the sessions stopped. A
                // cabinet let in again by the other one can see the duplicate in the very frame
                // in which the other drops its session again, so only the cabinet that owns the
                // address both reach (its session to itself stays up) surely stops a running one.
                ++seenTheDuplicate;
                stoppedRunningSessions += log.clientsBeforeEnd > 0 ? 1 : 0;
                EXPECT_EQ(0, log.clientsAfterEnd) << "the client sessions are stopped\n" << logs;
            } else {
                // A cabinet that never got linked to its id (the other one held it) never saw
                // the duplicate: its check ran out without its own cabinet linked.
                EXPECT_GE(log.checkEnded, clSeqBootNetThread::LINK_TIMER_START) << logs;
            }
        }
        if (c.mergeResult >= 0) {
            EXPECT_EQ(c.mergeResult, view.number("result")) << logs;
            EXPECT_EQ(c.mergeParty, view.number("party")) << logs;
        }
        // The net fiber and every merge fiber it made have left their slots.
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_cabinets[i]->view().number("slots") != 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(0, m_cabinets[i]->view().number("slots"));
    }
    if (c.linkError) {
        EXPECT_GE(seenTheDuplicate, 1) << "the first cabinet linked to the id sees it";
        EXPECT_GE(stoppedRunningSessions, 1) << "a cabinet that sees it stops the sessions it runs\n"
                                              << AllLogs();
    }
}

// Addresses 192.168.1.(pcb + 10 x total + 1), as the link gives a cabinet, except where a case
// needs another. Empty stores: a boot merge of two ends with 8, a cabinet alone with 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootLinkCheck,
    ::testing::Values(
        stBootCase{"TwoCabinetsOfTwo", true, {{0, 2, 21, POWER_ON, nullptr}, {1, 2, 22, POWER_ON, nullptr}},
                   false, false, "22330000", true, 0, 0, 8, 3},
        stBootCase{"OneCabinetOfOne", true, {{0, 1, 11, POWER_ON, nullptr}},
                   false, false, "23330000", true, 0, 0, 7, 1},
        // Both set to PCB ID 1 on addresses of their own (off a cabinet the address commands do
        // not run): a cabinet linked to that id sees two cabinets on it. The first to see it
        // stops its sessions; the other sees it once it is let in again, or never gets linked to
        // its id and runs out its check (a minute).
        stBootCase{"OnePcbIdTwice", true, {{0, 2, 21, POWER_ON, nullptr}, {0, 2, 22, POWER_ON, nullptr}},
                   false, true, "33333333", false, 0, 0, -1, 0},
        // The peer never completes the group of three: only its timer of 30 ends the check. It
        // runs no boot merge, so the booting cabinet merges alone.
        stBootCase{"APeersTimerOf30", true, {{0, 3, 31, POWER_ON, nullptr}, {1, 3, 32, LINK_ONLY, "linktimer 30"}},
                   false, false, "22330000", false, 60, 0, 7, 1},
        stBootCase{"NoNetwork", false, {{0, 1, 11, POWER_ON, nullptr}},
                   true, false, "", false, 0, 59, -1, 0}),
    [](::testing::TestParamInfo<stBootCase> const& info) { return std::string(info.param.name); });

}  // namespace
