// The cabinet link without a network: its commands (recorded, never run), its files, and the game
// data and master choice over scripted peers.
#include "network/clNet.h"

#include "NetCabinet.h"
#include "common/clDateTime.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace nsNetTest;

// Goes to a different file than READ_SETTINGS, so later reads do not overwrite the start-up
// settings that shutdown restores.
constexpr char SAVE_SETTINGS[] = "sudo perl ./data/ifconfig.pl > ./save0/ifconfig_def.txt";
// The kill runs only if the process named in the pid file has pinger.pl on its command line, since
// the number may by now belong to another process. The minus before the pid addresses the whole
// process group, and the two dashes keep it from being read as an option. The new pinger starts on
// its own line, whether or not there was one to kill.
constexpr char PINGER[] =
    "pid=$(cat ./save0/pinger.pid 2>/dev/null) && grep -q pinger.pl /proc/$pid/cmdline 2>/dev/null && "
    "sudo kill -- -$pid\nsudo perl ./data/pinger.pl &";
constexpr char READ_SETTINGS[] = "sudo perl ./data/ifconfig.pl > ./save0/ifconfig.txt";

// Commands are only recorded here, so a script's output file exists only if the test writes it.
// Each test starts with its own save tree and without a link.
class Link : public ::testing::Test {
protected:
    void SetUp() override { MakeSaveTree(dir.path()); }
    // The link is destroyed while the recorder is still alive, because its destructor can issue
    // commands. The static pointer is cleared so that the next test can make a link.
    void TearDown() override {
        net.reset();
        clNet::sm_instance = nullptr;
    }
    clNet& Make() {
        // The new link is built before the assignment drops an old one, so a test that wants a
        // second link resets net first.
        net = std::make_unique<clNet>(TestConfig(dir.path()));
        return *net;
    }
    // Returns the commands from index first onwards. Making a link records two, so Since(2) leaves
    // those out. The index is held at the list's size, so too large a value gives an empty list
    // instead of an iterator past the end.
    std::vector<std::string> Since(size_t first) {
        std::vector<std::string> const all = recorder.commands();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(first, all.size())), all.end());
    }

    TempDir dir;
    ScopedCommandRecorder recorder;
    std::unique_ptr<clNet> net;
};

TEST_F(Link, MakingTheLinkSavesTheStartUpSettingsAndRestartsOnlyItsOwnPinger) {
    Make();
    EXPECT_EQ(recorder.commands(), (std::vector<std::string>{SAVE_SETTINGS, PINGER}));
}

TEST_F(Link, TheAddressComesFromGroupPcbAndTotalAndIsReadBackFromTheScriptsOutput) {
    clNet& link = Make();
    link.setGroup(1);
    link.setPcbId(2);
    link.setTotalMachine(3);
    // Stands in for the script's output: interface index, four address bytes, four mask bytes, six
    // MAC bytes and the link-detect flag.
    std::ofstream(dir.file("save0/ifconfig.txt")) << "2 192 168 1 33 255 255 255 0 0 26 43 60 77 94 1\n";
    link.setInterfaceAddress();
    // The address change is one command of three lines, so the call records two commands: the
    // change and then the read.
    EXPECT_EQ(Since(2), (std::vector<std::string>{
                            "sudo ifconfig eth0 192.168.1.33 netmask 255.255.255.0 broadcast 192.168.1.255 multicast\n"
                            "sudo route del default\n"
                            "sudo route add default gw 192.168.1.3 \n",
                            READ_SETTINGS}));
    EXPECT_EQ(link.getInterface(), 2u);
    // The first address byte is the highest: 192, 168, 1, 33 are C0, A8, 01, 21 in hex.
    EXPECT_EQ(link.getAddress(), 0xC0A80121u);
    EXPECT_EQ(link.getMask(), 0xFFFFFF00u);
    EXPECT_TRUE(link.getLinkDetect());
    EXPECT_EQ(link.GetIPString(), "192.168.1.33");
    EXPECT_EQ(link.GetMacAddress(), (std::array<int, 6>{0, 26, 43, 60, 77, 94}));

    link.setInterfaceAddress();
    EXPECT_EQ(Since(4).size(), 0u) << "the same settings run no command again";
    // A different pcb number makes the settings new again, so both the change and the read are
    // repeated.
    link.setPcbId(1);
    link.setInterfaceAddress();
    EXPECT_EQ(Since(4).size(), 2u);
}

TEST_F(Link, AFailedAddressChangeIsReportedAndTriedAgainWithTheSameSettings) {
    clNet& link = Make();
    link.setGroup(4);
    {
        // While this recorder is in scope it receives the commands and answers them with status 1,
        // a failure. The outer recorder sees none of them, which is why Since(2) below counts only
        // the retry.
        ScopedCommandRecorder refusing(1);
        testing::internal::CaptureStdout();
        link.setInterfaceAddress();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("[NET] failed to change eth0 settings"),
                  std::string::npos);
        EXPECT_EQ(refusing.commands().size(), 1u) << "the settings are not read after a failure";
    }
    EXPECT_EQ(link.getAddress(), 0u);
    // The failed settings were not remembered as applied; otherwise this identical call would be
    // skipped like the repeated one in the test above.
    link.setInterfaceAddress();
    EXPECT_EQ(Since(2).size(), 2u);
}

TEST_F(Link, ShutdownRestoresTheSavedAddressOnlyWhenTheSavedSettingsExist) {
    Make();
    // Destroying the link is the shutdown. The save command was only recorded, so ifconfig_def.txt
    // does not exist and nothing is restored.
    net.reset();
    EXPECT_EQ(Since(2).size(), 0u) << "no saved settings: the interface is left alone, not set to 0.0.0.0";

    std::ofstream(dir.file("save0/ifconfig_def.txt")) << "0 10 0 7 5 255 255 0 0 1 2 3 4 5 6 1\n";
    Make();
    net.reset();
    // Two links have recorded two start-up commands each, so index 4 is the first command of the
    // shutdown.
    EXPECT_EQ(Since(4), (std::vector<std::string>{
                            "sudo ifconfig eth0 10.0.7.5 netmask 255.255.0.0 broadcast 192.168.7.255 multicast\n"
                            "sudo route del default\n"
                            "sudo route add default gw 192.168.7.250 \n"}));
}

TEST_F(Link, FinishingTheLinkCheckWritesThePingTargetsAndMarksTheCheckDone) {
    clNet& link = Make();
    // An old target is put in the file first, so an empty file afterwards proves that it was
    // rewritten and not just left out.
    std::ofstream(dir.file("save0/ping-targets.txt")) << "1 2 3 4\n";
    link.finishLinkCheck();
    std::ifstream file(dir.file("save0/ping-targets.txt"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "") << "no linked pcb: nothing to watch";
    EXPECT_EQ(link.getAllowFlag(), 0);
}

TEST_F(Link, SettersKeepTheirValuesInRangeAndMarkTheRecordOnEveryCall) {
    clNet& link = Make();
    // Car and wheel numbers are held within 0 to 99, so 120 is stored as 99 and -5 as 0.
    link.setJoinAttractCar(120);
    EXPECT_EQ(link.getJoinAttractCar(0), 99);
    link.setJoinAttractCar(-5);
    EXPECT_EQ(link.getJoinAttractCar(0), 0);
    link.setJoinWheelId(1000);
    EXPECT_EQ(link.getJoinWheelId(0), 99);
    // The priority goes up to 255, the top of its byte. Cut to eight bits instead of held, 300
    // would turn into 44.
    link.setJoinPriority(300);
    EXPECT_EQ(link.getJoinPriority(0), 255);

    // Both names work on one stored flag: setting the logo turns the live camera on, and clearing
    // the camera turns the logo off.
    link.setJoinAttractOrvexLogo(true);
    EXPECT_TRUE(link.getJoinAttractLiveCamera(0));
    link.setJoinAttractLiveCamera(false);
    EXPECT_FALSE(link.getJoinAttractOrvexLogo(0));

    clProtocolGameData own = link.getOwnGameData();
    EXPECT_EQ(own.getSendFlags(), 0x0F);

    // A setter called with the value the record already holds sends it again: a pcb linked since
    // the last change gets it too.
    struct stCase {
        char const* what;
        std::function<void(clNet&)> set;
    };
    std::vector<stCase> const cases = {
        {"join state", [](clNet& n) { n.setJoinState(0); }},
        {"play", [](clNet& n) { n.setPlay(false); }},
        {"attract car", [](clNet& n) { n.setJoinAttractCar(0); }},
        {"race sound", [](clNet& n) { n.setRaceSound(0); }},
    };
    for (stCase const& c : cases) {
        // The first call puts the value into the record and the flags are then cleared, so the
        // second call changes nothing and must still raise all four flags. The merge counts behave
        // differently: an unchanged value there sends nothing.
        c.set(link);
        link.clearOwnSendFlagsForTest();
        ASSERT_EQ(link.getOwnGameData().getSendFlags(), 0);
        c.set(link);
        EXPECT_EQ(link.getOwnGameData().getSendFlags(), 0x0F) << c.what;
    }
}

TEST_F(Link, TheMembersKeptForTheTestModeAndTheMenusChangeNothing) {
    clNet& link = Make();
    clProtocolGameData const before = link.getOwnGameData();
    clProtocolStatusData const status = link.getOwnStatus();
    link.updateJoin();
    link.sendTestModeSetting(3);
    EXPECT_FALSE(link.isWinsAndRemains());
    clProtocolGameData const after = link.getOwnGameData();
    // The whole record is compared, so a change in a field that this test does not name would show
    // too.
    EXPECT_EQ(std::memcmp(before.data(), after.data(), clProtocolGameData::SIZE), 0);
    EXPECT_EQ(std::memcmp(status.data(), link.getOwnStatus().data(), clProtocolStatusData::SIZE), 0);
}

TEST_F(Link, TheJoinDateOfTheOwnPcbIsNotGivenAndAnotherPcbsIsDayBeforeMonth) {
    clNet& link = Make();
    int year = -1;
    // Pcb 0 is the own one here. The call returns false and leaves year at its marker -1.
    EXPECT_FALSE(link.getJoinDate(0, &year, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(year, -1);

    link.setJoinDate(clDateTime(2026, 3, 14, 15, 9, 26, 0, 0));
    clProtocolGameData const own = link.getOwnGameData();
    // The date is stored as 32-bit words with the day at offset 4 and the month at offset 8; the
    // getter takes month before day and has to swap them back.
    EXPECT_EQ(own.get32(clProtocolGameData::JOIN_DATE + 4), 14u);
    EXPECT_EQ(own.get32(clProtocolGameData::JOIN_DATE + 8), 3u);
    link.setPeerForTest(1, true, own);
    int month = 0;
    int day = 0;
    // Parts the caller does not want may be passed as null.
    EXPECT_TRUE(link.getJoinDate(1, &year, &month, &day, nullptr, nullptr, nullptr));
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 14);
}

TEST_F(Link, TheJoinListIsClearedByAZeroCourseAndAnEmptyListAgreesWithAnyState) {
    clNet& link = Make();
    EXPECT_TRUE(link.isJoinState(16));
    EXPECT_FALSE(link.isJoinNoJoin());
    // 7 is held at the highest pcb, 3, and the order is kept because the first entry is the
    // leader. The flag has one bit per member: bits 2, 0 and 3 give 0b1101.
    link.setJoinList({2, 0, 7});
    EXPECT_EQ(link.getJoinList(), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(link.getJoinLeader(), 2);
    EXPECT_EQ(link.getJoinListFlag(), 0b1101);
    link.setCourse(2);
    EXPECT_EQ(link.getJoinCount(), 3);
    // Course 2 left the list alone, but course 0 empties it, and with no first entry the leader
    // falls back to the own pcb.
    link.setCourse(0);
    EXPECT_EQ(link.getJoinCount(), 0);
    EXPECT_EQ(link.getJoinLeader(), link.getPcbId());
}

namespace {

// Builds a peer record that names the given master. Bit 0 of the join flags is cleared in both
// branches, and a joinable record has bit 1 set as well.
clProtocolGameData Record(int master, bool play = false, bool joinable = false) {
    clProtocolGameData record;
    record.set8(clProtocolGameData::MASTER, static_cast<uint8_t>(master));
    record.setBit(clProtocolGameData::FLAGS, 4, play);
    if (joinable) {
        record.setBit(clProtocolGameData::JOIN_FLAGS, 0, false);
        record.setBit(clProtocolGameData::JOIN_FLAGS, 1, true);
    } else {
        record.setBit(clProtocolGameData::JOIN_FLAGS, 0, false);
    }
    return record;
}

}  // namespace

TEST_F(Link, WithOneJoinablePcbAndTwoIdleOnesThePlayableFlagIs7) {
    clNet& link = Make();
    link.setPeerForTest(0, true, Record(0));
    link.setPeerForTest(1, true, Record(0, true, true));
    link.setPeerForTest(2, true, Record(0));
    // The flag is worked out in update() with one bit per pcb: 1 + 2 + 4 = 7. When pcb 2 is
    // unlinked, the next update drops its bit and leaves 3.
    link.update();
    EXPECT_EQ(link.getPlayableFlag(), 7);
    link.setPeerForTest(2, false, Record(0));
    link.update();
    EXPECT_EQ(link.getPlayableFlag(), 3);
}

TEST_F(Link, TheMasterIsTheLowestLinkedPcbThatNamesItselfAndFollowsItsSuccessor) {
    clNet& link = Make();
    link.update();
    EXPECT_EQ(link.getMaster(), 0) << "nobody linked: the own pcb";
    link.setPcbId(2);
    link.setPeerForTest(0, true, Record(0));
    link.setPeerForTest(1, true, Record(0));
    link.setPeerForTest(2, true, Record(0));
    link.update();
    // Pcb 0 is the only one whose record names itself, so pcb 2 follows it even though it is
    // linked too.
    EXPECT_EQ(link.getMaster(), 0);
    // Pcb 0 drops out; pcb 1 still names it, so pcb 2 names itself until pcb 1's new record comes.
    link.setPeerForTest(0, false, Record(0));
    link.update();
    EXPECT_EQ(link.getMaster(), 2);
    EXPECT_EQ(link.getOwnGameData().getSendFlags(), 0x0F) << "a new master is published at once";
    // Now pcbs 1 and 2 both name themselves, and the lower number wins, so pcb 2 gives up the role
    // it took above.
    link.setPeerForTest(1, true, Record(1));
    link.setPeerForTest(2, true, Record(2));
    link.update();
    EXPECT_EQ(link.getMaster(), 1);
}

}  // namespace
