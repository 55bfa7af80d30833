// Four cabinets, one net_cabinet process each, in four network namespaces joined by veth pairs
// and a bridge. The harness sets the addresses; the link's own address commands are only recorded
// by each process. Every process, namespace and link goes with the test, also when it fails.
#include "CabinetProcesses.h"

#include "game/GhostDefaultFaceList.h"
#include "game/ghost/GhostData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace nsNetTest;


TEST_F(CabinetProcesses, FourCabinetsFindEachOtherLinkAllWaysAndMirrorAField) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, [](stView const& v) { return v.connect == 15 && v.found == 4; })) << Views();
    // Which cabinet is master depends on the order in which they came up; all agree on one.
    ASSERT_TRUE(WaitAgreed(15)) << Views();
    cabinets[2]->send("state 9");
    ASSERT_TRUE(WaitAll(15, [](stView const& v) { return v.state[2] == 9; }, std::chrono::seconds(3))) << Views();
    // The link's own address commands were recorded, never run.
    std::ifstream commands(dirs[3]->file("commands.txt"));
    std::stringstream text;
    text << commands.rdbuf();
    EXPECT_NE(text.str().find("sudo ifconfig eth0 192.168.1.44 netmask 255.255.255.0"), std::string::npos);
}

TEST_F(CabinetProcesses, AKilledMasterIsReplacedAndTheRestartedCabinetRejoins) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    ASSERT_TRUE(WaitAgreed(15)) << Views();
    int const master = AgreedMaster(15);
    int const survivors = 15 & ~(1 << master);
    cabinets[static_cast<size_t>(master)]->kill(SIGKILL);
    ASSERT_TRUE(WaitAll(survivors, LINKED_TO(survivors), std::chrono::seconds(10))) << Views();
    ASSERT_TRUE(WaitAgreed(survivors)) << Views();
    EXPECT_NE(AgreedMaster(survivors), master);

    Start(master);
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    EXPECT_TRUE(WaitAgreed(15)) << Views();
}

TEST_F(CabinetProcesses, AStalledCabinetIsDroppedWithinTheTimeOutAndTheOthersGoOn) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    cabinets[3]->kill(SIGSTOP);
    ASSERT_TRUE(WaitAll(7, LINKED_TO(7), std::chrono::seconds(10))) << Views();
    cabinets[1]->send("state 5");
    EXPECT_TRUE(WaitAll(7, [](stView const& v) { return v.state[1] == 5; }, std::chrono::seconds(3))) << Views();
    cabinets[3]->kill(SIGCONT);
    EXPECT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
}

TEST_F(CabinetProcesses, CabinetsWhoseLoopIsSlowerThanTheLinkFrameStayLinked) {
    // A loop frame of 80 ms, slower than the link's 60 frames a second, as an unoptimised build's
    // on a loaded machine: 30 link frames counted in loop frames would put the keep-alives 2.4 s
    // apart, past the test link's 1.5 s time-out.
    if (!Make(80)) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")";
    }
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    std::array<size_t, TOTAL> linkedAt{};
    std::array<int, TOTAL> cycles{};
    for (size_t pcb = 0; pcb < cabinets.size(); ++pcb) {
        linkedAt[pcb] = cabinets[pcb]->logs().size();
        cycles[pcb] = cabinets[pcb]->view().number("cycles");
    }
    // Eight keep-alive cycles of every cabinet's own link, counted by the cabinets themselves.
    for (size_t pcb = 0; pcb < cabinets.size(); ++pcb) {
        int const until = cycles[pcb] + 8;
        ASSERT_TRUE(WaitAll(1 << static_cast<int>(pcb), [until](stView const& v) { return v.number("cycles") >= until; }))
            << Views();
    }
    for (size_t pcb = 0; pcb < cabinets.size(); ++pcb) {
        std::vector<std::string> const logs = cabinets[pcb]->logs();
        for (size_t line = linkedAt[pcb]; line < logs.size(); ++line) {
            EXPECT_EQ(logs[line].find("[CABINET] linked cabinets"), std::string::npos)
                << "cabinet " << pcb << ": " << logs[line];
        }
    }
    for (size_t pcb = 0; pcb < cabinets.size(); ++pcb) {
        EXPECT_EQ(15, cabinets[pcb]->view().connect) << Views();
    }
}

TEST_F(CabinetProcesses, ACabinetCutOffTheBridgeIsDroppedAndRelinksWhenBack) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    ASSERT_TRUE(lan->setConnected(1, false));
    ASSERT_TRUE(WaitAll(13, LINKED_TO(13), std::chrono::seconds(10))) << Views();
    EXPECT_TRUE(WaitAll(2, LINKED_TO(2), std::chrono::seconds(10))) << Views();
    ASSERT_TRUE(lan->setConnected(1, true));
    EXPECT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
}

// ---- a battle's opponents ----

TEST_F(CabinetProcesses, ThreeBattleCabinetsWithStoresAlikeAgreeOnTheSameOpponentsAndPhotos) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    // Cabinets 1 to 3 race on Chicago at levels 2, 4 and 6; each stores the three racers and two
    // players at each of levels 1, 5, 6, 7 and 8, so that default ghosts race at the others.
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        clCabinetProcess& cabinet = *cabinets[static_cast<size_t>(pcb)];
        for (int level : {1, 5, 6, 7, 8}) {
            cabinet.send("opponent " + std::to_string(100 + level) + " " + std::to_string(level) + " 1");
            cabinet.send("opponent " + std::to_string(200 + level) + " " + std::to_string(level) + " 1");
        }
        // The tool's PINs differ only by the serial's last digit: the racers' digits are their own.
        for (int racer = 1; racer <= 3; ++racer) {
            cabinet.send("opponent " + std::to_string(11 + racer) + " " + std::to_string(2 * racer) + " 1");
            cabinet.send("racer " + std::to_string(racer) + " " + std::to_string(11 + racer));
        }
    }
    // Each battle cabinet brings its own seed and photo index; the lowest one's are used.
    cabinets[3]->send("battle 31 60 14 1");
    cabinets[2]->send("battle 5 20 14 1");
    cabinets[1]->send("battle 777 7 14 1");
    ASSERT_TRUE(WaitAll(14, [](stView const& v) { return v.number("battle") == 3; })) << Views() << Logs();
    EXPECT_EQ(cabinets[0]->view().number("battle"), 0);
    std::vector<std::string> const merged = cabinets[1]->slots();
    ASSERT_EQ(merged.size(), 7u);
    EXPECT_EQ(cabinets[2]->slots(), merged);
    EXPECT_EQ(cabinets[3]->slots(), merged);
    // Eight cars: the three racers and five opponents, two from cabinet 1's list, two from
    // cabinet 2's and one from cabinet 3's; no racer among them.
    std::map<int, int> shares;
    int defaults = 0;
    for (std::string const& line : merged) {
        int slot = 0;
        int pcb = -1;
        int db = 0;
        unsigned type = 0;
        unsigned serial = 0;
        unsigned creator = 0;
        char photo[128] = {};
        if (std::sscanf(line.c_str(), "slot %d pcb=%d db=%d id=%u-%u-%u level=%*d car=%*d photo=%127s", &slot, &pcb, &db,
                        &type, &serial, &creator, photo) == 7) {
            ++shares[pcb];
            EXPECT_FALSE(type == 1 && creator == 9 && serial >= 12 && serial <= 14) << "a racer: " << line;
            if (db == 5) {
                // Default photos follow cabinet 1's index 7 on, in the merged order.
                EXPECT_STREQ(photo, ghost_defalut_face_list[0].m_path[7 + defaults]) << line;
                ++defaults;
            }
        }
    }
    EXPECT_EQ(shares, (std::map<int, int>{{1, 2}, {2, 2}, {3, 1}})) << merged[0];
    EXPECT_GT(defaults, 0) << merged[0];
    EXPECT_LT(defaults, 5) << merged[0];
}

// ---- moving players between the four cabinets ----

// The files of a stored player, as save-tree paths: record, photo, and trails of courses 1-4.
std::vector<std::string> PinPlayerFiles(int pcb, int serial) {
    clGhostId const id{clGhostId::TYPE_PPL, serial, pcb};
    std::vector<std::string> files{nsGhostData::GetGhostFileName(id, enGameCourseId_None), nsGhostData::GetPhotoFileName(id, enGameCourseId_None)};
    for (int course = 1; course <= 4; ++course) {
        files.push_back(nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course)));
    }
    return files;
}

std::vector<std::string> NonPinPlayerFiles(int pcb, int serial, int course) {
    clGhostId const id{clGhostId::TYPE_NPL, serial, pcb};
    return {nsGhostData::GetGhostFileName(id, static_cast<enGameCourseId>(course)), nsGhostData::GetPhotoFileName(id, static_cast<enGameCourseId>(course)),
            nsGhostData::GetTrailFileName(id, static_cast<enGameCourseId>(course))};
}

// The bytes of a file, and whether it exists.
bool Slurp(std::string const& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    bytes = text.str();
    return true;
}

class PlayerTransfer : public CabinetProcesses {
protected:
    // Packages of up to 2 MiB between four processes: on a loaded machine a cabinet storing or
    // receiving one can stall past the short time-outs of the other cases, which would cut the
    // link mid-transfer. A killed cabinet is still seen at once: its sockets close.
    PlayerTransfer() { m_options = {"patient"}; }
    // Both save trees of cabinet `to` hold the file exactly as cabinet `from` does.
    ::testing::AssertionResult SameFile(int from, int to, std::string const& path) {
        for (char const* tree : {"save0/", "save1/"}) {
            std::string sent;
            std::string got;
            if (!Slurp(dirs[static_cast<size_t>(from)]->file(tree + path), sent)) {
                return ::testing::AssertionFailure() << "cabinet " << from << " has no " << tree << path;
            }
            if (!Slurp(dirs[static_cast<size_t>(to)]->file(tree + path), got)) {
                return ::testing::AssertionFailure() << "cabinet " << to << " has no " << tree << path;
            }
            if (sent != got) {
                return ::testing::AssertionFailure() << tree << path << " differs on cabinet " << to;
            }
        }
        return ::testing::AssertionSuccess();
    }
    bool HasAny(int pcb, std::vector<std::string> const& paths) {
        for (std::string const& path : paths) {
            for (char const* tree : {"save0/", "save1/"}) {
                struct stat info {};
                if (::stat(dirs[static_cast<size_t>(pcb)]->file(tree + path).c_str(), &info) == 0) {
                    return true;
                }
            }
        }
        return false;
    }
    // Cabinet `pcb` sends its large PIN player `serial` (one that takes a while) to the cabinets of
    // `mask`, once the running cabinets (`linked`) have settled their links, and waits until the
    // package is queued for every receiver. The sender queues a package only for the partners
    // linked at that moment: a partner whose link is being made again (a store of megabytes holds
    // up a cabinet's frames, and its partners drop it) never gets it. A send that finds nobody
    // linked is sent again.
    ::testing::AssertionResult SendLarge(int pcb, int serial, int mask, int linked) {
        if (!LinksSettled(linked)) {
            return ::testing::AssertionFailure() << "links of " << linked << " not settled: " << Views() << Logs();
        }
        int receivers = 0;
        for (int n = 0; n < TOTAL; ++n) {
            receivers += mask >> n & 1;
        }
        std::string const command = "send " + std::to_string(serial) + " " + std::to_string(mask) + " 0 0 0";
        for (int attempt = 0; attempt < 3; ++attempt) {
            cabinets[static_cast<size_t>(pcb)]->send(command);
            if (WaitAll(1 << pcb, [](stView const& v) { return v.number("sending") > 0; }, std::chrono::seconds(3))) {
                int const queued = cabinets[static_cast<size_t>(pcb)]->view().number("sending");
                if (queued != receivers) {
                    return ::testing::AssertionFailure()
                           << "queued for " << queued << " of " << receivers << " receivers: " << Views() << Logs();
                }
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "never queued: " << Views() << Logs();
    }
    // Every cabinet of `which` reports the named field as value.
    bool WaitField(int which, char const* name, int value, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return WaitAll(which, [name, value](stView const& v) { return v.number(name) == value; }, limit);
    }
};

TEST_F(PlayerTransfer, PlayersStoredOnOneCabinetArriveByteIdenticalOnTheOtherThree) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    // A merge package as it is (PIN player with photo and four trails), a stacked gzipped one with
    // only the London trail (as after a play on London), and a non-PIN player of San Francisco.
    cabinets[1]->send("store 42 60000 20000");
    cabinets[2]->send("store 77 30000 9000");
    cabinets[3]->send("storenpl 5 3 7000");
    cabinets[0]->send("store 55 4000 3000");
    ASSERT_TRUE(WaitAll(1, [](stView const& v) { return v.number("players") == 1; })) << Views();
    ASSERT_TRUE(WaitAll(2, [](stView const& v) { return v.number("players") == 1; })) << Views();
    ASSERT_TRUE(WaitAll(4, [](stView const& v) { return v.number("players") == 1; })) << Views();
    ASSERT_TRUE(WaitAll(8, [](stView const& v) { return v.number("npl") == 1; })) << Views();
    cabinets[1]->send("send 42 15 0 0 0");
    cabinets[2]->send("send 77 15 1 1 2");
    cabinets[3]->send("sendnpl 5 3 15");
    cabinets[0]->send("sendstep 55 14");  // the merge sequence's form, file by file

    ASSERT_TRUE(WaitAll(15, [](stView const& v) { return v.number("players") == 3 && v.number("npl") == 1; }))
        << Views() << Logs();
    ASSERT_TRUE(WaitField(15, "sending", 0)) << Views() << Logs();
    for (int to = 0; to < TOTAL; ++to) {
        for (std::string const& path : PinPlayerFiles(1, 42)) {
            if (to != 1) {
                EXPECT_TRUE(SameFile(1, to, path)) << to;
            }
        }
        if (to != 2) {
            std::vector<std::string> const files = PinPlayerFiles(2, 77);
            for (size_t i : {0u, 1u, 3u}) {  // record, photo, London trail
                EXPECT_TRUE(SameFile(2, to, files[i])) << to;
            }
            EXPECT_FALSE(HasAny(to, {files[2], files[4], files[5]})) << "only the played course's trail goes";
        }
        for (std::string const& path : PinPlayerFiles(0, 55)) {
            if (to != 0) {
                EXPECT_TRUE(SameFile(0, to, path)) << to;
            }
        }
        for (std::string const& path : NonPinPlayerFiles(3, 5, 3)) {
            if (to != 3) {
                EXPECT_TRUE(SameFile(3, to, path)) << to;
            }
        }
    }
    // Every receiver's store finds the players by id and the PIN player by its PIN too.
    for (int to = 0; to < TOTAL; ++to) {
        auto const searched = [](int bits) { return [bits](stView const& v) { return v.number("search") == bits; }; };
        if (to != 1) {
            cabinets[static_cast<size_t>(to)]->send("search 42 1");
            EXPECT_TRUE(WaitAll(1 << to, searched(3))) << to << Views();
            cabinets[static_cast<size_t>(to)]->send("search 42 2");
            EXPECT_TRUE(WaitAll(1 << to, searched(0))) << "another cabinet's id " << to << Views();
        }
        if (to != 3) {
            cabinets[static_cast<size_t>(to)]->send("searchnpl 5 3 3");
            EXPECT_TRUE(WaitAll(1 << to, searched(4))) << to << Views();
            cabinets[static_cast<size_t>(to)]->send("searchnpl 5 3 2");
            EXPECT_TRUE(WaitAll(1 << to, searched(0))) << "another course " << to << Views();
        }
    }
    // Merge packages are counted as they go to the play state; the stacked one is not.
    EXPECT_EQ(cabinets[0]->view().text("recv"), "1,1,0");
    EXPECT_EQ(cabinets[1]->view().text("recv"), "1,1,0");
    EXPECT_EQ(cabinets[3]->view().text("recv"), "2,0,0");
}

TEST_F(PlayerTransfer, AMergeExchangesTargetListsAndPreAndAfterMergeDataWithEveryCabinet) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    // Cabinet n keeps n + 1 PIN players (so lists of 1 to 4 entries, 5 with cabinet 3's non-PIN
    // player: two blocks).
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        for (int k = 0; k <= pcb; ++k) {
            cabinets[static_cast<size_t>(pcb)]->send("store " + std::to_string(100 + k) + " 10 10");
        }
    }
    cabinets[3]->send("storenpl 9 1 10");
    ASSERT_TRUE(WaitAll(15, [](stView const& v) { return v.number("players") >= 1; })) << Views();
    ASSERT_TRUE(WaitAll(8, [](stView const& v) { return v.number("players") == 4 && v.number("npl") == 1; }))
        << Views();
    std::vector<int> const sizes{1, 2, 3, 5};
    auto listed = [](stView const& v, int pcb) {
        std::vector<int> counts(4, -1);
        std::sscanf(v.text("listed").c_str(), "%d,%d,%d,%d", &counts[0], &counts[1], &counts[2], &counts[3]);
        return counts[static_cast<size_t>(pcb)];
    };
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        cabinets[static_cast<size_t>(pcb)]->send("list");
    }
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        ASSERT_TRUE(WaitAll(1 << pcb, [&](stView const& v) { return listed(v, pcb) == sizes[static_cast<size_t>(pcb)]; }))
            << Views();
    }
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        for (int other = 0; other < TOTAL; ++other) {
            if (other != pcb) {
                cabinets[static_cast<size_t>(pcb)]->send("request " + std::to_string(other));
                cabinets[static_cast<size_t>(pcb)]->send("pre " + std::to_string(other));
            }
        }
    }
    ASSERT_TRUE(WaitAll(15, [](stView const& v) { return v.number("lists") == 15 && v.number("pre") == 15; }))
        << Views();
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        for (int from = 0; from < TOTAL; ++from) {
            EXPECT_EQ(listed(cabinets[static_cast<size_t>(pcb)]->view(), from), sizes[static_cast<size_t>(from)])
                << pcb << " from " << from;
        }
    }
    for (int pcb = 0; pcb < TOTAL; ++pcb) {
        for (int other = 0; other < TOTAL; ++other) {
            if (other != pcb) {
                cabinets[static_cast<size_t>(pcb)]->send("aft " + std::to_string(other));
            }
        }
    }
    EXPECT_TRUE(WaitField(15, "aft", 15)) << Views();
}

TEST_F(PlayerTransfer, APeerKilledMidTransferLeavesNoPartialPlayerAndAReceiverThatComesBackGetsItAgain) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    // Packages just under 2 MiB take a couple of seconds: long enough to cut them off.
    cabinets[0]->send("store 900 1900000 1000");
    cabinets[1]->send("store 901 1900000 1000");
    ASSERT_TRUE(WaitAll(3, [](stView const& v) { return v.number("players") == 1; })) << Views();

    // The sender goes while cabinets 2 and 3 receive: neither keeps any of it.
    ASSERT_TRUE(SendLarge(1, 901, 12, 15));
    ASSERT_TRUE(WaitField(4, "receiving", 1)) << Views() << Logs();
    cabinets[1]->kill(SIGKILL);
    ASSERT_TRUE(WaitAll(12, [](stView const& v) { return v.number("receiving") == 0 && (v.connect & 2) == 0; }))
        << Views() << Logs();
    EXPECT_FALSE(HasAny(2, PinPlayerFiles(1, 901)));
    EXPECT_FALSE(HasAny(3, PinPlayerFiles(1, 901)));
    EXPECT_EQ(cabinets[2]->view().number("players"), 0);

    // A receiver goes in the middle: the other receiver gets the player; the one that comes back
    // gets it from the start once its link is back.
    ASSERT_TRUE(SendLarge(0, 900, 12, 13));
    ASSERT_TRUE(WaitField(8, "receiving", 1)) << Views() << Logs();
    cabinets[3]->kill(SIGKILL);
    EXPECT_FALSE(HasAny(3, PinPlayerFiles(0, 900)));
    ASSERT_TRUE(WaitField(4, "players", 1)) << Views();
    Start(3);
    ASSERT_TRUE(WaitField(8, "players", 1, std::chrono::seconds(40))) << Views();
    ASSERT_TRUE(WaitField(1, "sending", 0)) << Views();
    for (std::string const& path : PinPlayerFiles(0, 900)) {
        EXPECT_TRUE(SameFile(0, 2, path));
        EXPECT_TRUE(SameFile(0, 3, path));
    }
}

TEST_F(PlayerTransfer, APlayerWhosePackageWouldPass2097151BytesIsLoggedWithItsSizeAndNotSent) {
    MAKE_OR_SKIP();
    ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
    // The package's header (1576 bytes) and photo alone pass 2,097,151 bytes.
    cabinets[0]->send("store 902 2096000 100");
    ASSERT_TRUE(WaitField(1, "players", 1)) << Views();
    auto const logged = [&] {
        int count = 0;
        for (std::string const& line : cabinets[0]->logs()) {
            count += line.find("[NET] player PPL-0-000902 not sent: its package of ") != std::string::npos &&
                     line.find(" bytes is larger than 2097151 bytes") != std::string::npos;
        }
        return count;
    };
    auto const allLogs = [&] {
        std::string text;
        for (std::string const& line : cabinets[0]->logs()) text += line;
        return text;
    };
    // The whole send and the stepwise one each refuse it with one line. A send while the link is
    // not whole has nowhere to go and is dropped before it is packed, so a send that left no line
    // is repeated once the link is whole again, a bounded number of times.
    constexpr int ATTEMPTS = 3;
    for (char const* command : {"send 902 14 0 0 0", "sendstep 902 14"}) {
        int const before = logged();
        int sent = 0;
        while (sent < ATTEMPTS && logged() == before) {
            ASSERT_TRUE(WaitAll(15, LINKED_TO(15))) << Views();
            cabinets[0]->send(command);
            ++sent;
            auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (logged() == before && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        EXPECT_GE(logged() - before, 1) << command << "\n" << allLogs();
        EXPECT_LE(logged() - before, sent) << "one line for each send: " << command << "\n" << allLogs();
        EXPECT_EQ(0, cabinets[0]->view().number("sending")) << command;
    }
    EXPECT_EQ(0, cabinets[1]->view().number("players"));
}

}  // namespace
