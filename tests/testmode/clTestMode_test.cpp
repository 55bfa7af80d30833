// The operator's settings store: what it loads from the files of "testmode/" (with their defaults
// and range rules), the bytes it writes, the bookkeeping counters it raises and restores, and its
// files across a killed process and a damaged copy.
#include "testmode/clTestMode.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemThread.h"
#include "main/SaveDirectories.h"
#include "network/clNet.h"
#include "support/OfflineSoundFront.h"
#include "support/KillAtRandom.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"
#include "system/clCoin.h"
#include "system/clInputDeviceJamma.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Packs each word as four bytes, lowest first, whatever the byte order of the host, so the
// expected files can be spelled as plain numbers. The cast to unsigned comes first so that
// negative values shift cleanly: -2 becomes FE FF FF FF.
std::string Words(std::vector<std::int32_t> const& words) {
    std::string bytes;
    for (std::int32_t const word : words) {
        auto const bits = static_cast<std::uint32_t>(word);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(bits >> (8 * i)));
    }
    return bytes;
}

// Undoes Words() for one entry. The index counts words, not bytes, so index 1 reads bytes 4 to 7.
// A body too short for the word makes at() throw, which fails the test instead of yielding a
// made-up zero.
std::int32_t WordAt(std::string const& body, std::size_t index) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(body.at(4 * index + i))) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// Each test runs in its own temporary working directory, since the store's file names are
// relative. The members are destroyed in reverse order, so the store goes before the working
// directory and the directory itself. No save worker is started here, and the tests read a file
// straight after the save that wrote it. The members are public because KillCabinets, a free
// function, drives the fixture from outside.
class TestModeStore : public ::testing::Test {
public:
    // The three variables are cleared because a value left in the caller's environment could
    // override what a test stores. The directories are made here, after the fixture's constructor
    // has already moved into the temporary directory.
    void SetUp() override {
        for (char const* name : {"GAME_PCB_ID", "GAME_TOTAL_MACHINES", "GAME_NET_GROUP"}) unsetenv(name);
        CreateSaveDirectories();
    }
    void TearDown() override {
        m_store.reset();
        clTestMode::sm_instance = nullptr;
    }

    // The store of this process goes, so that a child starts without one.
    void Forget() {
        m_store.reset();
        clTestMode::sm_instance = nullptr;
    }
    // Stands for a restart: the old store is destroyed, the instance pointer is cleared and a new
    // store loads whatever the files hold now. The returned reference lasts only until the next
    // Make(), Forget() or TearDown(), so a reference from an earlier call must not be used
    // afterwards.
    clTestMode& Make() {
        m_store.reset();
        clTestMode::sm_instance = nullptr;
        m_store = std::make_unique<clTestMode>();
        return *m_store;
    }
    // Writes through the save system rather than with a plain stream, so the body is framed and
    // lands in both trees, as a real save would leave it. The ASSERTs end only this helper; the
    // calling test goes on after a failure.
    static void Write(char const* name, std::string const& body) {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(name, "wb"));
        file.write(body.data(), 1, body.size());
        ASSERT_TRUE(file.close());
    }
    // Returns the unframed body of the copy in tree 0 only. The result of the read is dropped, so
    // a missing file shows up as a mismatch in the caller's comparison.
    static std::string Body(char const* name) {
        std::string body;
        clFileSaveSystem::ReadCopy(0, name, body);
        return body;
    }
    // Counts regular files at every depth below the working directory, so both trees are included
    // and one saved file counts once for each copy.
    static int FileCount() {
        int count = 0;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(".")) count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    TempDir m_dir;
    ScopedWorkingDirectory m_cwd{m_dir.path()};
    std::unique_ptr<clTestMode> m_store;
};

// The map gives each file's unframed body by its name; files not listed do not exist for that
// case. The check gets a store built after those files were written.
struct stLoadCase {
    char const* name;
    std::map<std::string, std::string> files;
    std::function<void(clTestMode const&)> check;
};

TEST_F(TestModeStore, LoadsTakeTheStoredValuesWithinTheirRangesAndTheDefaultsOtherwise) {
    std::vector<stLoadCase> const cases = {
        {"an empty directory", {}, [](clTestMode const& s) {
             // With no files at all every value must come from the store's own defaults. Later
             // cases lean on these: a rejected value is recognised by its return to the number
             // listed here.
             EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), (std::vector<int>{s.m_param[TM_PCB_ID], s.m_param[TM_TOTAL_MACHINES], s.m_param[TM_PIN], s.m_param[TM_NET_GROUP]}));
             EXPECT_EQ((std::vector<int>{4, 4, 0}), (std::vector<int>{s.m_param[TM_GAME_COST], s.m_param[TM_CONTINUE_COST], s.m_param[TM_FREE_PLAY]}));
             EXPECT_EQ((std::vector<int>{10, 7, 10, 9, 9, 10}), std::vector<int>(s.m_param.begin() + TM_VOL_GAME, s.m_param.begin() + TM_VOL_ENGINE + 1));
             EXPECT_EQ(0, s.m_param[TM_CAMERA_OFFSET_X]);
             EXPECT_EQ(0, s.m_param[TM_CAMERA_OFFSET_Y]);
             EXPECT_EQ(0, s.m_measurement);
             EXPECT_EQ((std::array<int32_t, 3>{10, 10, 10}), s.m_other_num);
             EXPECT_EQ(1, s.m_camera_flag);
             EXPECT_EQ(1, s.m_camera_manual_flag);
             EXPECT_EQ(1, s.m_steering_power_flag);
             // The board's own rest readings: a pedal at rest reads released.
             EXPECT_EQ(static_cast<float>(clInputDeviceJamma::FACTORY_ACCEL_CENTER), s.GetCalibration(TM_ACCEL_CENTER));
             EXPECT_EQ(static_cast<float>(clInputDeviceJamma::FACTORY_LEFT_PEDAL_STD), s.GetCalibration(TM_LEFT_PEDAL_STD));
             EXPECT_EQ(511.0f, s.GetCalibration(TM_WHEEL_CENTER));
             EXPECT_EQ(0u, s.GetU64(TM_POWER_ON_TIME));
             EXPECT_EQ(0, s.m_param[TM_TOTAL_COIN]);
         }},
        {"PCB 0, TOTAL 5, PIN 0, GROUP 32", {{clTestMode::GAME_OPTIONS_FILE, Words({0, 5, 0, 32})}}, [](clTestMode const& s) {
             // All four stored values are refused, each on its own: the total of 5 is above the
             // highest accepted one, and group 32 is just past the 31 that the next case accepts.
             EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), (std::vector<int>{s.m_param[TM_PCB_ID], s.m_param[TM_TOTAL_MACHINES], s.m_param[TM_PIN], s.m_param[TM_NET_GROUP]}));
         }},
        {"PCB 5, TOTAL 4, GROUP 31", {{clTestMode::GAME_OPTIONS_FILE, Words({5, 4, 3, 31})}}, [](clTestMode const& s) {
             // The PCB ID is checked against the total, so 5 of 4 falls back to 1 while the total
             // of 4 stays. The stored PIN of 3 also comes back as 1.
             EXPECT_EQ((std::vector<int>{1, 4, 1, 31}), (std::vector<int>{s.m_param[TM_PCB_ID], s.m_param[TM_TOTAL_MACHINES], s.m_param[TM_PIN], s.m_param[TM_NET_GROUP]}));
         }},
        {"BGM 16, VOICE -1", {{clTestMode::SOUND_FILE, Words({3, 4, 16, 5, -1, 6})}}, [](clTestMode const& s) {
             // A volume out of range takes the default of its own slot and is not clamped: -1
             // becomes 9, not 0. Its neighbours 3, 4, 5 and 6 are kept, so one bad word does not
             // spoil the file.
             EXPECT_EQ((std::vector<int>{3, 4, 10, 5, 9, 6}), std::vector<int>(s.m_param.begin() + TM_VOL_GAME, s.m_param.begin() + TM_VOL_ENGINE + 1));
         }},
        {"offsets 12 and -11", {{clTestMode::CAMSET_FILE, Words({12, -11})}}, [](clTestMode const& s) {
             // Camera offsets are clamped to the nearest limit, unlike the volumes and costs,
             // which fall back to defaults: 12 becomes 10 and -11 becomes -10. The file holds Y
             // first and X second.
             EXPECT_EQ(10, s.m_param[TM_CAMERA_OFFSET_Y]);
             EXPECT_EQ(-10, s.m_param[TM_CAMERA_OFFSET_X]);
         }},
        {"offsets -9 and 3", {{clTestMode::CAMSET_FILE, Words({-9, 3})}}, [](clTestMode const& s) {
             EXPECT_EQ(-9, s.m_param[TM_CAMERA_OFFSET_Y]);
             EXPECT_EQ(3, s.m_param[TM_CAMERA_OFFSET_X]);
         }},
        {"costs 0 and 25, free play 7", {{clTestMode::COIN_PARAM_FILE, Words({0, 25, 7})}}, [](clTestMode const& s) {
             // Both costs return to 4 and the free play word, which is neither 0 nor 1, reads as
             // off. The next case shows 1 and 19 being accepted.
             EXPECT_EQ((std::vector<int>{4, 4, 0}), (std::vector<int>{s.m_param[TM_GAME_COST], s.m_param[TM_CONTINUE_COST], s.m_param[TM_FREE_PLAY]}));
         }},
        {"costs 1 and 19, free play on", {{clTestMode::COIN_PARAM_FILE, Words({1, 19, 1})}}, [](clTestMode const& s) {
             EXPECT_EQ((std::vector<int>{1, 19, 1}), (std::vector<int>{s.m_param[TM_GAME_COST], s.m_param[TM_CONTINUE_COST], s.m_param[TM_FREE_PLAY]}));
         }},
        {"a stored calibration", {{clTestMode::IF_INITIALIZE_FILE, Words({0x44800000, 0x40000000, 0, 0, 0, 0, 0, 0, 0})}}, [](clTestMode const& s) {
             // The calibration file holds floats as their raw IEEE 754 bits, so the word
             // 0x44800000 must read as 1024.0 and not as an integer converted to float.
             EXPECT_EQ(1024.0f, s.GetCalibration(TM_STEER_CENTER));
             EXPECT_EQ(2.0f, s.GetCalibration(TM_ACCEL_CENTER));
         }},
        {"the unit, the word and the three numbers", {{clTestMode::OTHER_FILE, std::string("\x01", 1) + Words({5, 1, 2, 3})}}, [](clTestMode const& s) {
             // The unit takes a single byte, so the four words after it start at offset 1 and the
             // body is 17 bytes long, not a multiple of four.
             EXPECT_EQ(1, s.m_measurement);
             EXPECT_EQ(5, s.m_other_word);
             EXPECT_EQ((std::array<int32_t, 3>{1, 2, 3}), s.m_other_num);
         }},
        {"a dummy id of 0, 0 falls back to ghost_id.bin", {{clTestMode::DUMMY_GHOST_ID_FILE, Words({0, 0})}, {clTestMode::DUMMY_GHOST_ID_SPARE_FILE, Words({7, 9})}}, [](clTestMode const& s) {
             EXPECT_EQ((std::array<int32_t, 2>{7, 9}), s.m_dummy_ghost_id);
         }},
        {"negative coin totals", {{clTestMode::COIN_FILE, Words({3, -4, 12, 1})}}, [](clTestMode const& s) {
             // The second word is the service total and the third the coin total. Only the
             // negative one is replaced by 0; the 12 beside it is kept.
             EXPECT_EQ(0, s.m_param[TM_TOTAL_SERVICE]);
             EXPECT_EQ(12, s.m_param[TM_TOTAL_COIN]);
         }},
        {"a short bookkeeping2 body changes nothing", {{clTestMode::BOOKKEEPING2_FILE, Words({1, 2, 3})}}, [](clTestMode const& s) {
             // A full body has eleven words and this one has three. It is refused as a whole: its
             // first word, 1, would otherwise have appeared in TM_PLAY_SECONDS.
             EXPECT_EQ(0, s.m_param[TM_PLAY_SECONDS]);
         }},
    };
    for (stLoadCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees must go, because a copy left in the second one would still be read when the
        // first is missing. The directories are made again since the removal takes them too, and
        // only then can the case's files be written.
        std::filesystem::remove_all("save0");
        std::filesystem::remove_all("save1");
        CreateSaveDirectories();
        for (auto const& file : c.files) Write(file.first.c_str(), file.second);
        c.check(Make());
    }
}

TEST_F(TestModeStore, AMissingBookkeeping2ZeroesItsCountersAtStartButTheTestModesEntryKeepsAndRewritesThem) {
    clTestMode& store = Make();
    store.m_param[TM_PLAY_COUNT] = 5;
    store.m_param[TM_CONTINUE_COUNT] = 6;
    // Neither bookkeeping file exists yet. This load covers the eleven counters from
    // TM_PLAY_SECONDS and zeroes them, so the play count drops from 5 to 0, while LoadParamBK1
    // without its file leaves the continue count at 6.
    store.LoadParamBKAll(0, 11, clTestMode::BOOKKEEPING2_FILE, store.Counters(TM_PLAY_SECONDS), 2);
    store.LoadParamBK1();
    EXPECT_EQ(0, store.m_param[TM_PLAY_COUNT]);
    EXPECT_EQ(6, store.m_param[TM_CONTINUE_COUNT]);

    // The test mode's entry, with counts and totals newer than any file and bookkeeping2.bin and
    // coin.bin gone.
    store.m_param[TM_PLAY_COUNT] = 7;
    store.m_param[TM_TOTAL_COIN] = 40;
    store.m_param[TM_TOTAL_SERVICE] = 3;
    // Saving only these two blocks gives them current files and leaves bookkeeping2.bin and
    // coin.bin absent, so ReloadBookkeeping meets both kinds in one call.
    store.SaveParamBK1();
    store.SaveParamBK3();
    store.ReloadBookkeeping();
    EXPECT_EQ(7, store.m_param[TM_PLAY_COUNT]);
    EXPECT_EQ(6, store.m_param[TM_CONTINUE_COUNT]);
    EXPECT_EQ(40, store.m_param[TM_TOTAL_COIN]);
    EXPECT_EQ(3, store.m_param[TM_TOTAL_SERVICE]);
    // A new store can only know 7, 40 and 3 from the disk, so this proves that the reload wrote
    // the missing files and did not merely keep the values in memory. Make() destroys the earlier
    // store, so its reference is dead from here on.
    clTestMode const& fresh = Make();
    EXPECT_EQ(7, fresh.m_param[TM_PLAY_COUNT]) << "written back";
    EXPECT_EQ(40, fresh.m_param[TM_TOTAL_COIN]);
    EXPECT_EQ(3, fresh.m_param[TM_TOTAL_SERVICE]);
}

TEST_F(TestModeStore, LoadCoinWithoutCoinBinKeepsTheTotalsInMemory) {
    Write(clTestMode::COIN_FILE, Words({0, 2, 10, 0}));
    clTestMode& store = Make();
    store.AddCount(TM_TOTAL_COIN, 5);
    // The file goes after the total was raised from 10 to 15 in memory. A load that fell back to
    // zeros or to the old 10 would lose coins, so it must return false and touch neither total.
    clFileSaveSystem::remove(std::string(clTestMode::COIN_FILE));
    EXPECT_FALSE(store.LoadCoin());
    EXPECT_EQ(15, store.m_param[TM_TOTAL_COIN]);
    EXPECT_EQ(2, store.m_param[TM_TOTAL_SERVICE]);
}

TEST_F(TestModeStore, ConstructionWritesNoFile) {
    // The body has the full 72 bytes of a clock file, so the store has something to load. The
    // count is taken after this write, so the file's own copies are already in it.
    Write(clTestMode::CLOCK_FILE, std::string(72, '\0'));
    int const before = FileCount();
    Make();
    EXPECT_EQ(before, FileCount());
}

TEST_F(TestModeStore, TheEnvironmentsPcbIdWinsOverTheStoredOneAndIsNotSaved) {
    Write(clTestMode::GAME_OPTIONS_FILE, Words({3, 4, 1, 5}));
    setenv("GAME_PCB_ID", "2", 1);
    clTestMode& store = Make();
    unsetenv("GAME_PCB_ID");
    EXPECT_EQ(2, store.m_param[TM_PCB_ID]);
    store.m_param[TM_NET_GROUP] = 6;
    // The running ID is 2 but the file must still say 3: the save has to write the operator's
    // stored ID beside the changed group. The variable is already unset here, so the store must
    // have remembered the override itself.
    store.saveGameOptionsParam(true);
    EXPECT_EQ(Words({3, 4, 1, 6}), Body(clTestMode::GAME_OPTIONS_FILE));
}

// One way of placing the cabinet and what must follow from it. The PCB ID in the settings counts
// from 1, while the link counts from 0.
struct stPlaceCase {
    char const* name;
    char const* environmentPcb;  // GAME_PCB_ID, or nullptr for none
    std::optional<clTestMode::stLinkPlace> place;
    std::vector<int> settings;  // PCB ID, TOTAL MACHINES, NET GROUP as the store holds them
    char const* address;        // the cabinet's address the start-up push gives the link
};

// The operator stored PCB ID 3 of 4 in group 5; the run scripts place cabinets through the
// environment, a program that has placed its link already through the store's constructor.
TEST_F(TestModeStore, APlacedLinkWinsOverTheStoredSettingsReachesTheLinkAndIsNotSaved) {
    // The last part of each address is the zero-based PCB ID plus ten times the total plus 1. For
    // 3 of 4 that is 2 + 40 + 1 = 43, and for 1 of 2 it is 0 + 20 + 1 = 21; the third part is the
    // group. A place out of range is dropped and the stored settings stand.
    std::vector<stPlaceCase> const cases = {
        {"nothing placed", nullptr, std::nullopt, {3, 4, 5}, "192.168.5.43"},
        {"the environment's PCB ID", "2", std::nullopt, {2, 4, 5}, "192.168.5.42"},
        {"the program's place, over the environment", "2", clTestMode::stLinkPlace{1, 2, 7}, {1, 2, 7}, "192.168.7.21"},
        {"a place out of range", nullptr, clTestMode::stLinkPlace{0, 5, 256}, {3, 4, 5}, "192.168.5.43"},
    };
    for (stPlaceCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Write(clTestMode::GAME_OPTIONS_FILE, Words({3, 4, 1, 5}));
        if (c.environmentPcb != nullptr) setenv("GAME_PCB_ID", c.environmentPcb, 1);
        // The recorder comes before the link so that it catches the commands from the start, and
        // the link comes before the store because the store's constructor pushes its identity into
        // a link that already exists. A recorder made anew for each case keeps the addresses of
        // earlier cases out.
        ScopedCommandRecorder const recorder;
        clNet* const net = new clNet();
        m_store.reset();
        clTestMode::sm_instance = nullptr;
        m_store = std::make_unique<clTestMode>(c.place);
        unsetenv("GAME_PCB_ID");
        clTestMode& store = *m_store;
        EXPECT_EQ(c.settings, (std::vector<int>{store.m_param[TM_PCB_ID], store.m_param[TM_TOTAL_MACHINES], store.m_param[TM_NET_GROUP]}));
        EXPECT_EQ((std::vector<int>{c.settings[0] - 1, c.settings[1], c.settings[2]}),
                  (std::vector<int>{net->getPcbId(), net->getTotalMachine(), net->getGroup()}));
        std::string lastAddress;
        for (std::string const& command : recorder.commands()) {
            // The prefix is 19 characters long, so the address runs from there to the next space.
            // Later matches overwrite earlier ones, leaving the address that was set last.
            if (command.rfind("sudo ifconfig eth0 ", 0) == 0) lastAddress = command.substr(19, command.find(' ', 19) - 19);
        }
        EXPECT_EQ(c.address, lastAddress);
        store.saveGameOptionsParam(true);
        EXPECT_EQ(Words({3, 4, 1, 5}), Body(clTestMode::GAME_OPTIONS_FILE)) << "the operator's settings stay stored";
        m_store.reset();
        clNet::destroyInstance();
    }
}

TEST_F(TestModeStore, EveryFileIsWrittenAsLaidOutAndReadsBack) {
    clTestMode& store = Make();
    // Every position gets a value that names it, 1000 plus its index, so the bytes of a file show
    // exactly which positions it carries and in what order. The lines below then replace the
    // fields that need a value of their own.
    for (int i = 0; i < TM_PARAM_COUNT; ++i) store.m_param[static_cast<std::size_t>(i)] = 1000 + i;
    store.SetU64(TM_TOTAL_PLAY_TIME, 0x0000000500000007ull);
    store.m_car_play_total = 21;
    store.m_bk3_spare = 22;
    store.m_course_play_total = 23;
    store.m_measurement = 1;
    store.m_other_word = -2;
    store.m_other_num = {4, 5, 6};
    store.m_camera_manual_flag = 0;
    store.m_steering_power_flag = 1;
    store.m_camera_flag = 0;
    store.m_dummy_ghost_id = {0x01020304, -2};
    store.m_clock_offset = {1, 2, 3, 4, 5, 6, 0};
    store.m_clock_set_value = {2030, 7, 8, 9, 10, 11, 0};
    auto const range = [&store](int first, int end) {
        return std::vector<std::int32_t>(store.m_param.begin() + first, store.m_param.begin() + end);
    };
    auto const join = [](std::vector<std::int32_t> a, std::vector<std::int32_t> const& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct stFile {
        char const* name;
        std::function<void()> save;
        std::string bytes;
    };
    // The expected bytes are all computed while this list is built, before the first save runs.
    // The entry for the spare ghost id file has an empty save because SaveDummyGhostId, run by the
    // entry just above it, writes both files; that order has to stay. Position 54 appears in two
    // files, bookkeeping2 and bookkeeping3. Strings with zero bytes are given an explicit length,
    // or they would end at the first zero.
    std::vector<stFile> const files = {
        {clTestMode::GAME_OPTIONS_FILE, [&] { store.saveGameOptionsParam(false); }, Words(range(0, 4))},
        {clTestMode::IF_INITIALIZE_FILE, [&] { store.saveIFInitParam(false); }, Words(range(4, 13))},
        {clTestMode::SOUND_FILE, [&] { store.SaveSoundParam(); }, Words(range(16, 22))},
        {clTestMode::COIN_PARAM_FILE, [&] { store.SaveCoinParam(); }, Words(range(13, 16))},
        {clTestMode::CAMSET_FILE, [&] { store.SaveCamSetParam(); }, Words({1042, 1043})},
        {clTestMode::OTHER_FILE, [&] { store.SaveOtherModeParam(); }, std::string("\x01", 1) + Words({-2, 4, 5, 6})},
        {clTestMode::SOUND_TEST_FILE, [&] { store.saveSoundTestParam(false); }, Words(range(16, 19))},
        {clTestMode::BOOKKEEPING1_FILE, [&] { store.SaveParamBK1(); }, Words(join({7, 5}, range(25, 36)))},
        {clTestMode::BOOKKEEPING2_FILE, [&] { store.SaveParamBK2(); }, Words(range(44, 55))},
        {clTestMode::BOOKKEEPING3_FILE, [&] { store.SaveParamBK3(); }, Words(join({21, 22, 23}, range(54, 74)))},
        {clTestMode::BOOKKEEPING4_FILE, [&] { store.SaveParamBK4(); }, Words(range(75, 87))},
        {clTestMode::BOOKKEEPING5_FILE, [&] { store.SaveParamBK5(); }, Words(range(88, 96))},
        {clTestMode::BOOKKEEPING6_FILE, [&] { store.SaveParamBK6(); }, Words(range(97, 125))},
        {clTestMode::COIN_FILE, [&] { store.SaveCoin(); }, Words({0, 1030, 1029, 0})},
        {clTestMode::DUMMY_GHOST_ID_FILE, [&] { store.SaveDummyGhostId(); }, std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8)},
        {clTestMode::DUMMY_GHOST_ID_SPARE_FILE, [] {}, std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8)},
        {clTestMode::CAMERA_ERROR_FILE, [&] { store.SaveCamErrorFlag(); }, std::string("\x00\x01\x00", 3)},
    };
    for (stFile const& file : files) {
        file.save();
        EXPECT_EQ(file.bytes, Body(file.name)) << file.name;
    }
    // This save reports success as 0, the reverse of the bool saves.
    EXPECT_EQ(0, store.SaveClockDifference());
    std::string const clock = Body(clTestMode::CLOCK_FILE);
    ASSERT_EQ(72u, clock.size());
    // The first 56 bytes are fourteen words: the seven offsets, then the seven parts of the set
    // value. The remaining 16 bytes are the 64-bit image, low word first, and two zero words.
    EXPECT_EQ(Words({1, 2, 3, 4, 5, 6, 0, 2030, 7, 8, 9, 10, 11, 0}), clock.substr(0, 56));
    auto const image = static_cast<std::uint64_t>(store.m_clock_set_real.getImage());
    EXPECT_EQ(Words({static_cast<std::int32_t>(image), static_cast<std::int32_t>(image >> 32), 0, 0}), clock.substr(56));

    clTestMode& loaded = Make();
    EXPECT_EQ(0x0000000500000007ull, loaded.GetU64(TM_TOTAL_PLAY_TIME));
    // These positions lie at or near the ends of each stored block, where a load that is off by
    // one would show. Settings are left out, since a value such as 1042 is outside its range and
    // would not come back as written.
    for (int i : {27, 35, 44, 54, 55, 73, 75, 86, 88, 95, 97, 124}) EXPECT_EQ(1000 + i, loaded.m_param[static_cast<std::size_t>(i)]) << i;
    // Position 74 lies between the last one of bookkeeping3 (73) and the first of bookkeeping4
    // (75), so no file brings back its 1074.
    EXPECT_EQ(0, loaded.m_param[74]) << "not stored";
    EXPECT_EQ(23, loaded.m_course_play_total);
    EXPECT_EQ((std::array<int32_t, 3>{4, 5, 6}), loaded.m_other_num);
    EXPECT_EQ(0, loaded.m_camera_flag);
    EXPECT_EQ(1029, loaded.m_param[TM_TOTAL_COIN]);
    EXPECT_EQ(1030, loaded.m_param[TM_TOTAL_SERVICE]);
}

TEST_F(TestModeStore, EachPartIdCountsAtItsOwnPosition) {
    struct stCase {
        char const* name;
        std::function<void(clTestMode&)> count;
        int position;  // -1: nothing counts
    };
    stCarParts bonnet;
    bonnet.m_bonnet = static_cast<enCarPartsBonnetId>(4);
    // Wheel ids do not map in a straight line: 2 counts at 97, 8 at 99 and 4 at 101. The two vinyl
    // ids tested sit at 107 plus the id, so 2 gives 109 and 17 gives 124. Wheel 1 and vinyls 0 and
    // 1 count nowhere.
    std::vector<stCase> const cases = {
        {"wheel 2", [](clTestMode& s) { s.SetBookKeeping6Wheel(static_cast<enCarPartsWheelId>(2)); }, 97},
        {"wheel 8", [](clTestMode& s) { s.SetBookKeeping6Wheel(static_cast<enCarPartsWheelId>(8)); }, 99},
        {"wheel 4", [](clTestMode& s) { s.SetBookKeeping6Wheel(static_cast<enCarPartsWheelId>(4)); }, 101},
        {"wheel 13", [](clTestMode& s) { s.SetBookKeeping6Wheel(static_cast<enCarPartsWheelId>(13)); }, 108},
        {"wheel 1", [](clTestMode& s) { s.SetBookKeeping6Wheel(static_cast<enCarPartsWheelId>(1)); }, -1},
        {"vinyl 2", [](clTestMode& s) { s.SetBookKeeping6Sticker(static_cast<enCarPartsVinylId>(2)); }, 109},
        {"vinyl 17", [](clTestMode& s) { s.SetBookKeeping6Sticker(static_cast<enCarPartsVinylId>(17)); }, 124},
        {"vinyl 0", [](clTestMode& s) { s.SetBookKeeping6Sticker(static_cast<enCarPartsVinylId>(0)); }, -1},
        {"vinyl 1", [](clTestMode& s) { s.SetBookKeeping6Sticker(static_cast<enCarPartsVinylId>(1)); }, -1},
        {"car 4", [](clTestMode& s) { s.SetBookKeeping3SetParam(enGameCarId_FordGT, 0); }, 66},
        {"course 3", [](clTestMode& s) { s.AddCount(clTestMode::CourseCounter(3), 1); }, 72},
        {"bonnet 4", [bonnet](clTestMode& s) { s.SetBookKeeping5SetParam(bonnet); }, TM_BONNET_E_BODY_C},
        {"seventh block car 3", [](clTestMode& s) { s.SetBookKeeping7SetParam(enGameCarId_MustangV8GT); }, 130},
    };
    for (stCase const& c : cases) {
        clTestMode& store = Make();
        auto const before = store.m_param;
        c.count(store);
        auto expected = before;
        if (c.position >= 0) expected[static_cast<std::size_t>(c.position)] += 1;
        // The whole array is compared, so a count that also touches a second position fails just
        // as one that lands in the wrong place.
        EXPECT_EQ(expected, store.m_param) << c.name;
    }
}

TEST_F(TestModeStore, AnAbandonedPlayLeavesEveryCounterAndBothTotalsAsTheyWere) {
    clTestMode& store = Make();
    for (int i = 23; i < TM_PARAM_COUNT; ++i) store.m_param[static_cast<std::size_t>(i)] = i;
    store.m_car_play_total = 40;
    store.m_course_play_total = 41;
    // The coin file must hold the totals from before the play, because LoadCoin below takes them
    // from there. SetSubBookKeeping then takes the snapshot, so it has to come before the first
    // counter is raised.
    store.SaveCoin();
    auto const before = store.m_param;
    store.SetSubBookKeeping();

    stCarParts parts;
    parts.m_aero = static_cast<enCarPartsAeroId>(2);
    parts.m_wheel = static_cast<enCarPartsWheelId>(5);
    store.SetBookKeeping5SetParam(parts);
    store.SetBookKeeping6Wheel(parts.m_wheel);
    store.SetBookKeeping3SetParam(enGameCarId_NissanR34, 0);
    store.AddCount(clTestMode::CourseCounter(1), 1);
    ++store.m_course_play_total;
    store.AddCount(TM_TOTAL_COIN, 3);
    store.AddTotalPlayTime(90);

    // Undoing the play takes both calls: the first restores the counters from the snapshot, the
    // second reads the coin totals back from the file, where TM_TOTAL_COIN is still 29 and not 32.
    store.SetMainBookKeeping();
    store.LoadCoin();
    EXPECT_EQ(before, store.m_param);
    EXPECT_EQ(40, store.m_car_play_total);
    EXPECT_EQ(41, store.m_course_play_total);
}

TEST_F(TestModeStore, BookkeepingInitializeClearsTheCountersAndSavesAZeroPowerTime) {
    clTestMode& store = Make();
    for (int i = 23; i < TM_PARAM_COUNT; ++i) store.m_param[static_cast<std::size_t>(i)] = i;
    store.m_other_num = {1, 2, 3};
    store.InitBookKeeping();
    store.InitPowerOnTimes();
    EXPECT_EQ((std::array<int32_t, 3>{10, 10, 10}), store.m_other_num);
    // These are samples from across the cleared range, up to its last checked position, 142. The
    // two checks after it mark what must survive: position 143 just beyond, and the camera offset,
    // which sits among the counters but is a setting.
    for (int i : {23, 29, 30, 36, 38, 40, 45, 54, 74, 86, 96, 124, 142}) EXPECT_EQ(0, store.m_param[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(143, store.m_param[143]) << "the seventh block's file stays";
    EXPECT_EQ(42, store.m_param[TM_CAMERA_OFFSET_Y]) << "a setting";
    EXPECT_EQ(std::string(8, '\0'), Body(clTestMode::POWER_TIME_FILE));
}

// As a write fault hook, it makes every write fail with the error number it returns.
int FailEveryWrite(std::string const&) {
    return EROFS;
}

TEST_F(TestModeStore, ASaveThatFailsTwiceSaysSoOnceAndKeepsTheValuesInMemory) {
    clTestMode& store = Make();
    store.m_param[TM_GAME_COST] = 2;
    auto const previous = clFileSaveSystem::SetWriteFaultHook(&FailEveryWrite);
    testing::internal::CaptureStdout();
    store.SaveCoinParam();
    std::string const log = testing::internal::GetCapturedStdout();
    // The hook is global, so it is put back before the first ASSERT; a failure that ended the test
    // earlier would leave writes broken for the tests that follow.
    clFileSaveSystem::SetWriteFaultHook(previous);
    std::size_t const first = log.find("[TESTMODE]");
    ASSERT_NE(std::string::npos, first) << log;
    EXPECT_EQ(std::string::npos, log.find("[TESTMODE]", first + 1)) << log;
    EXPECT_EQ(2, store.m_param[TM_GAME_COST]);
}

// Two valid copies of every operator file, and every write failing: the save says so and both
// copies keep their old bodies, which a restart then loads.
TEST_F(TestModeStore, AFailedSaveKeepsBothOldCopiesOfEveryFile) {
    clTestMode& store = Make();
    struct stFile {
        char const* name;
        std::function<bool()> save;
    };
    std::vector<stFile> const files = {
        {clTestMode::GAME_OPTIONS_FILE, [&] { return store.saveGameOptionsParam(false); }},
        {clTestMode::IF_INITIALIZE_FILE, [&] { return store.saveIFInitParam(false); }},
        {clTestMode::SOUND_FILE, [&] { return store.SaveSoundParam(); }},
        {clTestMode::COIN_PARAM_FILE, [&] { return store.SaveCoinParam(); }},
        {clTestMode::CAMSET_FILE, [&] { return store.SaveCamSetParam(); }},
        {clTestMode::OTHER_FILE, [&] { return store.SaveOtherModeParam(); }},
        {clTestMode::SOUND_TEST_FILE, [&] { return store.saveSoundTestParam(false); }},
        {clTestMode::BOOKKEEPING1_FILE, [&] { return store.SaveParamBK1(); }},
        {clTestMode::BOOKKEEPING2_FILE, [&] { return store.SaveParamBK2(); }},
        {clTestMode::BOOKKEEPING3_FILE, [&] { return store.SaveParamBK3(); }},
        {clTestMode::BOOKKEEPING4_FILE, [&] { return store.SaveParamBK4(); }},
        {clTestMode::BOOKKEEPING5_FILE, [&] { return store.SaveParamBK5(); }},
        {clTestMode::BOOKKEEPING6_FILE, [&] { return store.SaveParamBK6(); }},
        {clTestMode::POWER_TIME_FILE, [&] { return store.SavePowerTime(); }},
        {clTestMode::COIN_FILE, [&] { return store.SaveCoin(); }},
        {clTestMode::DUMMY_GHOST_ID_FILE, [&] { return store.SaveDummyGhostId(); }},
        {clTestMode::DUMMY_GHOST_ID_SPARE_FILE, [&] { return store.SaveDummyGhostId(); }},
        {clTestMode::CAMERA_ERROR_FILE, [&] { return store.SaveCamErrorFlag(); }},
        {clTestMode::CLOCK_FILE, [&] { return store.SaveClockDifference() == 0; }},
    };
    // The old body is stored while writes still work, and only then is the fault installed. Its
    // text need not be a valid setting, because no store loads it; it only has to differ from what
    // the save would write and from the other files' bodies.
    for (stFile const& file : files) {
        SCOPED_TRACE(file.name);
        std::string const old = std::string("the old body of ") + file.name;
        Write(file.name, old);
        auto const previous = clFileSaveSystem::SetWriteFaultHook(&FailEveryWrite);
        testing::internal::CaptureStdout();
        bool const saved = file.save();
        testing::internal::GetCapturedStdout();
        clFileSaveSystem::SetWriteFaultHook(previous);
        EXPECT_FALSE(saved);
        for (int tree : {0, 1}) {
            std::string body;
            EXPECT_TRUE(clFileSaveSystem::ReadCopy(tree, file.name, body)) << "tree " << tree;
            EXPECT_EQ(old, body) << "tree " << tree;
        }
    }
}

TEST_F(TestModeStore, StartUpPushesTheStoredLinkIdentityVolumesAndCosts) {
    Write(clTestMode::GAME_OPTIONS_FILE, Words({2, 3, 1, 5}));
    Write(clTestMode::SOUND_FILE, Words({5, 3, 10, 9, 9, 10}));
    Write(clTestMode::COIN_PARAM_FILE, Words({2, 1, 0}));
    // Everything the store pushes to must exist before Make(), since the push happens during
    // construction. The stored PCB ID 2 reaches the link as 1, and the first two words of the
    // sound file become the game and attract levels.
    ScopedCommandRecorder const recorder;
    OfflineSoundFront const sound;
    clNet* const net = new clNet();
    clCoin* const coin = new clCoin();
    Make();
    EXPECT_EQ(1, net->getPcbId());
    EXPECT_EQ(3, net->getTotalMachine());
    EXPECT_EQ(5, net->getGroup());
    std::vector<std::string> const commands = recorder.commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](std::string const& command) {
        return command.find("sudo ifconfig eth0 192.168.5.32 netmask") != std::string::npos;
    })) << "the cabinet's address: group 5, PCB 1 + 10 x 3 + 1";
    EXPECT_EQ(5, nsAudio::clAudio::getInstance()->gameLevel());
    EXPECT_EQ(3, nsAudio::clAudio::getInstance()->attractLevel());
    EXPECT_EQ(2, coin->getCost(clCoin::COST_PLAY));
    EXPECT_EQ(1, coin->getCost(clCoin::COST_CONTINUE));
    m_store.reset();
    clCoin::destroyInstance();
    clNet::destroyInstance();
}

// ---- the end-of-play saves against a killed process and a damaged copy ----

int s_killAtStep = -1;
// Only a child installs the hook, so the parent's count stays 0 and every forked child starts
// counting from there.
int s_stepsPassed = 0;

// The count is compared before it is raised, so a target of 0 dies at the very first step. SIGKILL
// cannot be caught, so nothing is flushed or tidied up, as when power is cut to the process.
void KillAtStep(clFileSaveSystem::emSaveStep, std::string const&) {
    if (s_stepsPassed++ == s_killAtStep) ::raise(SIGKILL);
}

// One play's end: every counter the saves carry takes the round's number.
void SaveRound(clTestMode& store, int round) {
    // Positions 36 to 43 are skipped; the camera offsets at 42 and 43 are settings and must not
    // take the round's number.
    for (int i = 23; i < 143; ++i) {
        if (i < 36 || i > 43) store.m_param[static_cast<std::size_t>(i)] = round;
    }
    store.m_course_play_total = round;
    // Set after the loop so that the 64-bit total is exactly the round, whatever the loop left in
    // its two words.
    store.SetU64(TM_TOTAL_PLAY_TIME, static_cast<std::uint64_t>(round));
    store.SaveParamBK1();
    store.SaveParamBK2();
    store.SaveParamBK3();
    store.SaveParamBK4();
    store.SaveParamBK5();
    store.SaveParamBK6();
    store.SaveCoin();
}

// The round each file holds, as a fresh store reads it.
std::vector<int> RoundsRead(clTestMode const& store) {
    // One value per file, in the order bookkeeping1 to 6 and then coin.bin. KillCabinets relies on
    // the coins being at index 6.
    return {static_cast<int>(store.GetU64(TM_TOTAL_PLAY_TIME)), store.m_param[TM_PLAY_COUNT], store.m_course_play_total,
            store.m_param[TM_PIN_PLAY_COUNT], store.m_param[TM_AERO_SET], store.m_param[TM_WHEEL_FIRST],
            store.m_param[TM_TOTAL_COIN]};
}

TEST_F(TestModeStore, AKilledEndOfPlaySaveLeavesEachFileWithItsPreviousOrNewValues) {
    constexpr int STEPS_PER_ROUND = 7 * 2 * 6;  // files, copies, steps of one copy's replacement
    SaveRound(Make(), 1);
    std::vector<int> before = RoundsRead(Make());
    std::mt19937 random(107);
    int kills = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        // A round passes 84 steps, so the target lies between 0 and 167 and the child always dies
        // within its two rounds. If a save gained or lost steps, the constant would have to
        // follow: with fewer, a child could finish and fail the signal check below. The fixed seed
        // repeats the same steps on every run.
        int const killAt = std::uniform_int_distribution<int>(0, 2 * STEPS_PER_ROUND - 1)(random);
        // After a kill the files may hold different rounds. Counting on from the highest makes
        // both new rounds unlike any old value, so a file's content tells which write it came
        // from: with 3 and 2 on disk, the child writes 4 and 5.
        int const last = *std::max_element(before.begin(), before.end());
        m_store.reset();
        clTestMode::sm_instance = nullptr;
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The store loads before the hook is installed, so the steps counted are those of the
            // two rounds. The child leaves through _exit so that the fixture's destructors do not
            // run in it and remove the directory the parent still uses.
            clTestMode saver;
            s_killAtStep = killAt;
            clFileSaveSystem::SetSaveStepHook(&KillAtStep);
            SaveRound(saver, last + 1);
            SaveRound(saver, last + 2);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << killAt;
        ++kills;
        std::vector<int> const after = RoundsRead(Make());
        for (std::size_t file = 0; file < after.size(); ++file) {
            // Files are judged one by one: those saved before the kill may already be new while
            // later ones are still old. What is never allowed is a value from no write at all,
            // such as the 0 of a lost file.
            EXPECT_TRUE(after[file] == before[file] || after[file] == last + 1 || after[file] == last + 2)
                << "step " << killAt << ", file " << file << ": " << before[file] << " became " << after[file];
        }
        before = after;
    }
    EXPECT_EQ(30, kills);

    // A copy damaged in one tree: the other tree's copy is read, and the next save mends both.
    int const round = *std::max_element(before.begin(), before.end()) + 1;
    SaveRound(*m_store, round);
    // Cutting the file to 5 bytes ruins the copy in tree 0 only. The play count that Make() then
    // reads must therefore come from tree 1.
    std::filesystem::resize_file(clFileSaveSystem::TreePath(0) + clTestMode::BOOKKEEPING2_FILE, 5);
    EXPECT_EQ(round, Make().m_param[TM_PLAY_COUNT]);
    // Make() has replaced the store, so this saves from the one that read the surviving copy. Word
    // 1 of bookkeeping2 is the play count, and both trees must now carry the new round.
    SaveRound(*m_store, round + 1);
    std::string body;
    ASSERT_TRUE(clFileSaveSystem::ReadCopy(0, clTestMode::BOOKKEEPING2_FILE, body));
    EXPECT_EQ(round + 1, WordAt(body, 1));
    ASSERT_TRUE(clFileSaveSystem::ReadCopy(1, clTestMode::BOOKKEEPING2_FILE, body));
    EXPECT_EQ(round + 1, WordAt(body, 1));
}

// ---- the operator's books against a cabinet killed at random moments ----

// Every third piece of work is a play's end (its counters, the end-of-play saves); every piece
// drops a coin and saves coin.bin. A fresh store after each kill must read every file in its
// value before or after the piece in flight, and TOTAL COIN never less than before.
constexpr int PLAY_EVERY = 3;

// Raises one counter in each of the six bookkeeping files by exactly 1, so the growth of a file's
// value equals the number of plays it has recorded. The coin file is left to the caller.
void Play(clTestMode& store) {
    store.AddTotalPlayTime(1);
    store.AddCount(TM_PLAY_COUNT, 1);
    ++store.m_course_play_total;
    store.AddCount(TM_PIN_PLAY_COUNT, 1);
    store.AddCount(TM_AERO_SET, 1);
    store.AddCount(TM_WHEEL_FIRST, 1);
    store.SaveParamBK1();
    store.SaveParamBK2();
    store.SaveParamBK3();
    store.SaveParamBK4();
    store.SaveParamBK5();
    store.SaveParamBK6();
}

[[noreturn]] void DropCoinsAndPlayForever(tReport const& report) {
    clTestMode::sm_instance = nullptr;
    clTestMode store;
    // Sent once the store is loaded and before any work, so that even a child killed during its
    // first piece has a report, and zero pieces count as done.
    report(0);
    for (int piece = 1;; ++piece) {
        store.AddCount(TM_TOTAL_COIN, 1);
        if (piece % PLAY_EVERY == 0) Play(store);
        store.SaveCoin();
        // Reported only after the piece's last save has returned. Without a worker this means that
        // a reported piece is on the disk, which is what the strict check in KillCabinets rests
        // on.
        report(piece);
    }
}

// The same cabinet with its save worker: a piece reported is only handed over, so a file may hold
// any of the values written since the last kill, but always one of them, and never less.
[[noreturn]] void DropCoinsAndPlayForeverThroughTheWorker(tReport const& report) {
    // A thread does not survive a fork, so the worker is made here, in the child, and before the
    // store whose saves it is to write.
    new clFileSaveSystemThread();
    DropCoinsAndPlayForever(report);
}

void KillCabinets(TestModeStore& test, std::function<void(tReport const&)> const& cabinet, bool handedOver, int kills) {
    SaveRound(test.Make(), 1);
    std::vector<int> before = RoundsRead(test.Make());
    std::mt19937 random(143);
    for (int kill = 0; kill < kills; ++kill) {
        test.Forget();
        stKilledRun const run = RunAndKillAtRandom(random, cabinet, 2, 3000);
        ASSERT_TRUE(run.killed) << "kill " << kill << ": status " << run.status;
        ASSERT_FALSE(run.reports.empty()) << "kill " << kill << ": the child never started";
        // Only the last report matters. With 8 pieces done there were 2 plays, at pieces 3 and 6,
        // and piece 9 in flight is a play too; with 7 done, piece 8 in flight only drops a coin.
        int const done = run.reports.back();  // pieces finished; piece done + 1 was in flight
        int const plays = done / PLAY_EVERY;
        bool const playing = (done + 1) % PLAY_EVERY == 0;
        std::vector<int> const after = RoundsRead(test.Make());
        constexpr std::size_t COIN = 6;
        for (std::size_t file = 0; file < after.size(); ++file) {
            // Starting from 1 with 8 pieces done, the coin file must hold 9 or 10 and every other
            // file 3 or 4. Had 7 been done, the other files could hold only 3. With the worker the
            // lower bound drops to the value before the run, because reported pieces may still
            // have been queued.
            int const old = before[file] + (file == COIN ? done : plays);
            int const newest = file == COIN || playing ? old + 1 : old;
            bool const held = handedOver ? after[file] >= before[file] && after[file] <= newest
                                         : after[file] == old || after[file] == newest;
            EXPECT_TRUE(held) << "kill " << kill << " after " << done << " pieces, file " << file << ": "
                              << before[file] << " became " << after[file];
        }
        EXPECT_GE(after[COIN], before[COIN]) << "kill " << kill;
        // Stops at the first bad kill, since the next one would measure from a state already known
        // to be wrong.
        if (::testing::Test::HasFailure()) return;
        before = after;
    }
}

TEST_F(TestModeStore, AKilledCabinetKeepsEveryBookkeepingFileAndNeverLosesACoin) {
    KillCabinets(*this, &DropCoinsAndPlayForever, false, 200);
}

TEST_F(TestModeStore, AKilledCabinetWhoseSaveWorkerWritesTheBooksReadsEveryFileAsOneOfItsWrites) {
    KillCabinets(*this, &DropCoinsAndPlayForeverThroughTheWorker, true, 60);
}

}  // namespace
