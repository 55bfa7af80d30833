// Four cabinets, one net_cabinet process each, in four network namespaces joined by veth pairs
// and a bridge. The harness sets the addresses; the link's own address commands are only recorded
// by each process. Every process, namespace and link goes with the test, also when it fails.
#include "NetCabinet.h"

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

constexpr int GROUP = 1;
constexpr int TOTAL = 4;

// What one cabinet process last reported; the fields after the join states by name.
struct stView {
    int connect = -1;
    int master = -1;
    int found = -1;
    int state[4] = {-1, -1, -1, -1};
    std::map<std::string, std::string> more;

    int number(char const* name) const {
        auto const it = more.find(name);
        return it == more.end() ? -1 : std::atoi(it->second.c_str());
    }
    std::string text(char const* name) const {
        auto const it = more.find(name);
        return it == more.end() ? std::string() : it->second;
    }
};

class clCabinetProcess {
public:
    clCabinetProcess(clNamespaceThread& space, std::string const& root, int pcb) {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> words{NET_CABINET_PROGRAM, root, std::to_string(GROUP), std::to_string(pcb),
                                       std::to_string(TOTAL), "10"};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        // Spawned from the namespace's thread, the process lives on that namespace's network.
        space.run([&] { m_started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0; });
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
        m_reader = std::thread([this] { Read(); });
    }
    ~clCabinetProcess() {
        kill(SIGKILL);
        if (m_started) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_input >= 0) {
            ::close(m_input);
        }
        if (m_reader.joinable()) {
            m_reader.join();
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
    }
    bool started() const { return m_started; }
    void kill(int signal) {
        if (m_started) {
            ::kill(m_pid, signal);
        }
    }
    void send(std::string const& line) {
        std::string const text = line + "\n";
        (void)!::write(m_input, text.data(), text.size());
    }
    stView view() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_view;
    }
    // The opponent-slot lines the cabinet printed, the latest seven.
    std::vector<std::string> slots() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_slots;
    }

private:
    void Read() {
        FILE* const stream = ::fdopen(::dup(m_output), "r");
        char line[256];
        while (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) {
            if (std::strncmp(line, "slot ", 5) == 0) {
                std::lock_guard<std::mutex> const lock(m_mutex);
                if (m_slots.size() == 7) {
                    m_slots.clear();
                }
                m_slots.emplace_back(line);
                continue;
            }
            stView view;
            if (std::sscanf(line, "connect=%d master=%d found=%d state=%d,%d,%d,%d", &view.connect, &view.master,
                            &view.found, &view.state[0], &view.state[1], &view.state[2], &view.state[3]) == 7) {
                std::istringstream words(line);
                std::string word;
                while (words >> word) {
                    size_t const equals = word.find('=');
                    if (equals != std::string::npos) {
                        view.more[word.substr(0, equals)] = word.substr(equals + 1);
                    }
                }
                std::lock_guard<std::mutex> const lock(m_mutex);
                m_view = view;
            }
        }
        if (stream != nullptr) {
            std::fclose(stream);
        }
    }

    pid_t m_pid = 0;
    bool m_started = false;
    int m_input = -1;
    int m_output = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    stView m_view;
    std::vector<std::string> m_slots;
};

class CabinetProcesses : public ::testing::Test {
protected:
    bool Make() {
        std::vector<uint32_t> addresses;
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            addresses.push_back(CabinetAddress(GROUP, pcb, TOTAL));
        }
        lan = std::make_unique<clTestLan>(addresses);
        if (!lan->failure().empty()) {
            return false;
        }
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            dirs.push_back(std::make_unique<TempDir>());
            MakeSaveTree(dirs.back()->path());
            std::ofstream(dirs.back()->file("save0/ifconfig.txt"))
                << InterfaceText(CabinetAddress(GROUP, pcb, TOTAL), pcb);
            cabinets.emplace_back();
            Start(pcb);
        }
        return true;
    }
    void Start(int pcb) {
        cabinets[static_cast<size_t>(pcb)].reset();
        cabinets[static_cast<size_t>(pcb)] = std::make_unique<clCabinetProcess>(
            lan->at(static_cast<size_t>(pcb)), dirs[static_cast<size_t>(pcb)]->path(), pcb);
        ASSERT_TRUE(cabinets[static_cast<size_t>(pcb)]->started());
    }
    // Waits (up to limit) until every cabinet in `which` reports what `holds` wants.
    bool WaitAll(int which, std::function<bool(stView const&)> const& holds,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            bool all = true;
            for (int pcb = 0; pcb < TOTAL; ++pcb) {
                if ((which >> pcb & 1) != 0 && !holds(cabinets[static_cast<size_t>(pcb)]->view())) {
                    all = false;
                }
            }
            if (all) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The master every cabinet in `which` names, when they all name the same one of them; else -1.
    int AgreedMaster(int which) const {
        int master = -1;
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            if ((which >> pcb & 1) == 0) {
                continue;
            }
            int const named = cabinets[static_cast<size_t>(pcb)]->view().master;
            if (named < 0 || named >= TOTAL || (master >= 0 && named != master)) {
                return -1;
            }
            master = named;
        }
        return master >= 0 && (which >> master & 1) != 0 ? master : -1;
    }
    bool WaitAgreed(int which) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (AgreedMaster(which) < 0) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string Views() const {
        std::ostringstream text;
        for (auto const& cabinet : cabinets) {
            stView const v = cabinet->view();
            text << "[connect " << v.connect << " master " << v.master << " found " << v.found;
            for (auto const& field : v.more) {
                if (field.first != "connect" && field.first != "master" && field.first != "found" &&
                    field.first != "state") {
                    text << " " << field.first << " " << field.second;
                }
            }
            text << "] ";
        }
        return text.str();
    }
    void TearDown() override {
        cabinets.clear();
        lan.reset();
    }

    std::unique_ptr<clTestLan> lan;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<clCabinetProcess>> cabinets;
};

#define MAKE_OR_SKIP()                                                                       \
    if (!Make()) {                                                                           \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

auto const LINKED_TO = [](int mask) { return [mask](stView const& v) { return v.connect == mask; }; };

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
    ASSERT_TRUE(WaitAll(14, [](stView const& v) { return v.number("battle") == 3; })) << Views();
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
    // Sends a large player (one that takes a while) and waits until it is queued: a link that
    // drops for a moment when the command arrives leaves nobody to queue it for, so it is sent again.
    bool SendLarge(int pcb, std::string const& command) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            cabinets[static_cast<size_t>(pcb)]->send(command);
            if (WaitAll(1 << pcb, [](stView const& v) { return v.number("sending") > 0; }, std::chrono::seconds(3))) {
                return true;
            }
        }
        return false;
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
        << Views();
    ASSERT_TRUE(WaitField(15, "sending", 0)) << Views();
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
    ASSERT_TRUE(SendLarge(1, "send 901 12 0 0 0")) << Views();
    ASSERT_TRUE(WaitField(4, "receiving", 1)) << Views();
    cabinets[1]->kill(SIGKILL);
    ASSERT_TRUE(WaitAll(12, [](stView const& v) { return v.number("receiving") == 0 && (v.connect & 2) == 0; }))
        << Views();
    EXPECT_FALSE(HasAny(2, PinPlayerFiles(1, 901)));
    EXPECT_FALSE(HasAny(3, PinPlayerFiles(1, 901)));
    EXPECT_EQ(cabinets[2]->view().number("players"), 0);

    // A receiver goes in the middle: the other receiver gets the player; the one that comes back
    // gets it from the start once its link is back.
    ASSERT_TRUE(SendLarge(0, "send 900 12 0 0 0")) << Views();
    ASSERT_TRUE(WaitField(8, "receiving", 1)) << Views();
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

}  // namespace
