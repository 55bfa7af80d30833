// The PIN side of the play state: new-PIN announcements and their answers among scripted linked
// cabinets, the PIN-in-use check and the PIN player's record loaded into the own entry.
#include "game/clGame.h"

#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/NetCabinet.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nsNetTest;
using GD = clProtocolGameData;
using tDigits = std::array<char, 12>;

// A PIN is twelve bytes, each holding a digit as the value 0 to 9 and not as a character.
constexpr tDigits STORED{9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr tDigits FRESH{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
// Marks a place without a digit. Where char is signed the constant reads as -1, but its byte is
// still 255, and the byte is what memcpy and memcmp see.
constexpr char E = static_cast<char>(255);
constexpr tDigits EMPTY{E, E, E, E, E, E, E, E, E, E, E, E};
// The first four digits of FRESH, so a comparison that stops at the end of the shorter PIN would
// take the two for the same.
constexpr tDigits SHORT{1, 2, 3, 4, E, E, E, E, E, E, E, E};
constexpr tDigits SHORT_STORED{2, 4, 6, 8, E, E, E, E, E, E, E, E};
constexpr tDigits SHORT_FRESH{1, 3, 5, 7, E, E, E, E, E, E, E, E};
constexpr tDigits SHORT_OTHER{9, 7, 5, 3, E, E, E, E, E, E, E, E};

// Own cabinet index 1 on a link that is never started; peers are scripted copies.
class PinPlay : public ::testing::Test {
protected:
    // The link exists and knows its own cabinet before the game is built. The link counts cabinets
    // from 0 and the setting from 1, so index 1 and setting 2 name the same cabinet.
    PinPlay() : work(dir.path()) {
        CreateSaveDirectories();
        MakeSaveTree(dir.path());
        net = std::make_unique<clNet>(TestConfig(dir.path()));
        net->setPcbId(1);
        settings.m_param[TM_PCB_ID] = 2;
        game = std::make_unique<clGame>();
    }
    // Reverse order of the constructor: the game goes first, while link, store and settings are
    // still there. Each static pointer is cleared for the next test.
    ~PinPlay() override {
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
        net.reset();
        clNet::sm_instance = nullptr;
    }
    // Puts another cabinet's game data in place as if it had just arrived: its announcement
    // number, the PIN announced and the PIN its player uses. The data is set even for a cabinet
    // that is not found, so a test can show that it is ignored.
    void Peer(int pcb, bool found, int number, tDigits const& announced, tDigits const& playing = EMPTY) {
        GD record;
        record.set8(GD::NEW_PIN_NUMBER, static_cast<uint8_t>(number));
        std::memcpy(record.data() + GD::NEW_PIN, announced.data(), announced.size());
        std::memcpy(record.data() + GD::JOIN_PIN, playing.data(), playing.size());
        net->setPeerForTest(pcb, found, record);
        // The link finds a cabinet once it is allowed after the link check.
        if (found) {
            net->setAllow(pcb);
        } else {
            net->setDeny(pcb);
        }
    }
    // The id is always the same, so a test that stores two records has to give the second another
    // id.
    static stGhostPinPlayerData Record(tDigits const& pin, int lastCar) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 77, 1000);
        for (size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = pin[i];
        record.m_history.m_car = static_cast<int8_t>(lastCar);
        record.m_dummy = clGhostId(clGhostId::TYPE_DMY, 4321, 2);
        return record;
    }

    TempDir dir;
    ScopedWorkingDirectory work;
    ScopedCommandRecorder recorder;
    std::unique_ptr<clNet> net;
    clTestMode settings;
    clGhostManager store;
    std::unique_ptr<clGame> game;
};

TEST_F(PinPlay, AnnouncementsAreNumberedOneTo98AndThenOneAgain) {
    std::vector<int> numbers;
    // One more announcement than there are numbers: the 98th gets 98 and the 99th starts again at
    // 1. The number 0 is left out, because a receiver takes it for no announcement.
    for (int i = 0; i < 99; ++i) {
        game->SetNewPinCode(FRESH.data());
        numbers.push_back(net->getOwnGameData().get8(GD::NEW_PIN_NUMBER));
    }
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers[97], 98);
    EXPECT_EQ(numbers.back(), 1);
    // The PIN has to be in both places: in the data sent to the other cabinets and in the game's
    // own pending PIN, against which their announcements are checked.
    EXPECT_EQ(std::memcmp(net->getOwnGameData().data() + GD::NEW_PIN, FRESH.data(), 12), 0);
    EXPECT_EQ(std::memcmp(game->m_new_pin.data(), FRESH.data(), 12), 0);
    game->ClearNewPinCode();
    for (uint8_t digit : game->m_new_pin) EXPECT_EQ(digit, 255);
}

TEST_F(PinPlay, EachFoundCabinetsAnnouncementIsAnsweredOnceWithItsClash) {
    store.addPinPlayerData(Record(STORED, 3));
    stGhostPinPlayerData shortPin = Record(SHORT_STORED, 4);
    shortPin.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 78, 1000);
    store.addPinPlayerData(shortPin);
    struct Step {
        char const* what;
        std::function<void()> script;
        int pcb;
        int answer;  // 0: not answered in this step
        bool clash;
    };
    // The steps share one game and one link and have to run in this order. The repeated number,
    // for instance, goes unanswered only because the step before it has answered it.
    std::vector<Step> const steps{
        {"number 0 is no announcement", [&] { Peer(0, true, 0, STORED); }, 0, 0, false},
        {"a stored PIN clashes", [&] { Peer(0, true, 1, STORED); }, 0, 1, true},
        {"the same number is answered once", [&] { Peer(0, true, 1, STORED); }, 0, 0, false},
        {"a PIN in no store and not pending is free", [&] { Peer(2, true, 3, FRESH); }, 2, 3, false},
        {"the own pending PIN clashes though not stored",
         [&] {
             // From here on FRESH is pending on this cabinet, though the store does not have it.
             // The same PIN was free for the same cabinet one step earlier.
             game->SetNewPinCode(FRESH.data());
             Peer(2, true, 4, FRESH);
         },
         2, 4, true},
        {"an empty PIN never clashes, not even with an empty pending one",
         [&] {
             // Both sides are now twelve bytes of 255, which a plain comparison would call equal;
             // an empty PIN has to be left out before comparing.
             game->ClearNewPinCode();
             Peer(3, true, 6, EMPTY);
         },
         3, 6, false},
        {"a cabinet the link does not find is not answered", [&] { Peer(3, false, 7, STORED); }, 3, 0, false},
        {"a cabinet that comes back counts from 1 and is answered again",
         [&] {
             // The Update in which the cabinet is missing makes the game forget the last number it
             // answered. Number 1 therefore counts as new when the cabinet returns, although it
             // was answered before.
             Peer(0, false, 1, STORED);
             game->UpdateNewPinCode();
             Peer(0, true, 1, STORED);
         },
         0, 1, true},
        {"a stored PIN of four digits clashes", [&] { Peer(2, true, 8, SHORT_STORED); }, 2, 8, true},
        {"a pending PIN of four digits clashes",
         [&] {
             game->SetNewPinCode(SHORT_FRESH.data());
             Peer(2, true, 9, SHORT_FRESH);
         },
         2, 9, true},
        {"a free PIN of four digits does not clash", [&] { Peer(2, true, 10, SHORT_OTHER); }, 2, 10, false},
    };
    for (Step const& step : steps) {
        // Wipes the last answer to this cabinet, so a 0 afterwards means that this step gave none.
        // It does not make the game answer an old number again.
        net->setCheckNewPinCode(step.pcb, 0, false);
        step.script();
        game->UpdateNewPinCode();
        GD const own = net->getOwnGameData();
        // There is one answer byte for each cabinet, placed by its index: the answer to cabinet 2
        // lies two bytes after the first.
        EXPECT_EQ(own.get8(GD::CHECK_PIN_NUMBER + static_cast<size_t>(step.pcb)), step.answer) << step.what;
        EXPECT_EQ(own.get8(GD::CHECK_PIN_FLAG + static_cast<size_t>(step.pcb)), step.clash ? 1 : 0) << step.what;
    }
}

TEST_F(PinPlay, APinIsInUseOnlyWhenAnotherFoundCabinetsPlayerHasIt) {
    struct Case {
        char const* what;
        int pcb;
        bool found;
        tDigits playing;
        char const* asked;
        bool inUse;
    };
    // In the last case the asked PIN matches the first four digits of the other player's. It is
    // still not in use, because its fifth place is empty and the other's is not.
    std::vector<Case> const cases{
        {"another found cabinet's player", 2, true, FRESH, FRESH.data(), true},
        {"another PIN", 2, true, STORED, FRESH.data(), false},
        {"a cabinet the link does not find", 3, false, FRESH, FRESH.data(), false},
        {"the own cabinet", 1, true, FRESH, FRESH.data(), false},
        {"an empty PIN against a player without PIN", 0, true, EMPTY, EMPTY.data(), false},
        {"no PIN", 2, true, FRESH, nullptr, false},
        {"a four-digit PIN another found cabinet's player has", 2, true, SHORT, SHORT.data(), true},
        {"a four-digit PIN against a longer one that begins with it", 2, true, FRESH, SHORT.data(), false},
    };
    for (Case const& c : cases) {
        // All cabinets are first set to not found and without a PIN, so the one cabinet set below
        // is the only possible match and nothing remains from the case before.
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) Peer(pcb, false, 0, EMPTY);
        Peer(c.pcb, c.found, 0, EMPTY, c.playing);
        EXPECT_EQ(game->CheckPinCodeUse(c.asked), c.inUse) << c.what;
    }
}

TEST_F(PinPlay, TheStoredPlayerGivesTheOwnEntryItsLastCarPartsProgressAndDummyId) {
    stGhostPinPlayerData record = Record(STORED, 3);
    // Cars are numbered from 1 and their parts are kept from index 0, so index 2 belongs to car 3
    // and index 4 to car 5.
    record.m_custom[2].m_dress = 0x01CCB0A3;
    record.m_custom[2].m_progress = 17;
    record.m_custom[4].m_dress = stGhostCustom::ALL_PARTS_1;
    record.m_custom[4].m_progress = 2;
    store.addPinPlayerData(record);
    stGamePlayer& own = game->m_entry[1];
    // Set to manual so that the change to automatic below can be seen to come from loading the
    // record.
    own.m_transmission = enGameTransmission_MT;

    EXPECT_TRUE(game->SetPinPlayerData(STORED.data()));
    EXPECT_TRUE(game->CheckPinPlayerData());
    EXPECT_EQ(game->GetPinPlayerData().GetId(), record.GetId());
    EXPECT_EQ(own.m_car_id, 3);
    EXPECT_EQ(own.m_transmission, enGameTransmission_AT);
    stCarParts const& p = own.m_parts;
    // The seven parts all differ, so two of them exchanged while unpacking would show.
    EXPECT_EQ((std::vector<int>{p.m_color, p.m_aero, p.m_fin, p.m_wing, p.m_bonnet, p.m_vinyl, p.m_wheel}),
              (std::vector<int>{3, 2, 1, 4, 5, 6, 7}));
    EXPECT_EQ(game->m_dressup_progress, 17);
    EXPECT_EQ(own.m_dummy, record.m_dummy);

    own.m_transmission = enGameTransmission_MT;
    // Another car is chosen from the record already loaded: parts and progress now come from index
    // 4, without a new search in the store.
    EXPECT_TRUE(game->SetPpdSelectCar(5));
    EXPECT_EQ(own.m_car_id, 5);
    EXPECT_EQ(own.m_transmission, enGameTransmission_AT) << "selecting a car resets the gearbox";
    EXPECT_EQ(own.m_parts.m_wheel, 1);
    EXPECT_EQ(game->m_dressup_progress, 2);
    // The numbers 9 and 0 lie just outside the valid cars 1 to 8. A refused choice leaves the car
    // chosen before in place.
    EXPECT_FALSE(game->SetPpdSelectCar(9));
    EXPECT_FALSE(game->SetPpdSelectCar(0));
    EXPECT_EQ(own.m_car_id, 5);

    EXPECT_FALSE(game->SetPinPlayerData(FRESH.data())) << "not stored";
    // A failed search also drops the record loaded earlier. Otherwise the previous player's record
    // would still count as loaded.
    EXPECT_FALSE(game->CheckPinPlayerData());
    EXPECT_EQ(own.m_car_id, 5) << "a miss leaves the own entry alone";
    EXPECT_FALSE(game->SetPinPlayerData(nullptr));
}

// An invalid last car does not make the load fail: the call returns true and the dummy id is taken
// over, but car and gearbox stay as they were.
TEST_F(PinPlay, ARecordWithoutAValidLastCarGivesOnlyItsDummyId) {
    // The stored last car holds 1-12; 9 and above name no car.
    stGhostPinPlayerData const record = Record(STORED, 9);
    store.addPinPlayerData(record);
    stGamePlayer& own = game->m_entry[1];
    stGamePlayer const before = own;
    // Selecting a car would set the gearbox to automatic, so manual still being there afterwards
    // shows that no selection took place.
    own.m_transmission = enGameTransmission_MT;
    EXPECT_TRUE(game->SetPinPlayerData(STORED.data()));
    EXPECT_EQ(own.m_dummy, record.m_dummy);
    EXPECT_EQ(own.m_car_id, before.m_car_id);
    EXPECT_EQ(own.m_transmission, enGameTransmission_MT);
    EXPECT_FALSE(game->SetPpdSelectCar(-1));
    EXPECT_EQ(own.m_car_id, before.m_car_id);
    EXPECT_EQ(own.m_transmission, enGameTransmission_MT);
}

TEST_F(PinPlay, SavingPutsTheRecordIntoTheStoreAndMarksItLoaded) {
    // Starts from the state without a loaded record, so the first save has to add the player, and
    // the second, now with a loaded record, has to replace it.
    game->ClearPinPlayerData();
    game->m_pin_data = Record(FRESH, 2);
    game->SavePinPlayerData();
    EXPECT_TRUE(game->CheckPinPlayerData());
    EXPECT_TRUE(store.has(FRESH.data()));
    // Only the dummy id changes while PIN and player id stay the same, so finding 99 below proves
    // that the second save reached the stored record.
    game->m_pin_data.m_dummy = clGhostId(clGhostId::TYPE_DMY, 99, 2);
    game->SavePinPlayerData();
    EXPECT_EQ(store.getPinPlayerSize(), 1) << "a loaded record is replaced, not added";
    stGhostPinPlayerData found;
    ASSERT_TRUE(store.searchByPin(FRESH.data(), found));
    EXPECT_EQ(found.m_dummy, clGhostId(clGhostId::TYPE_DMY, 99, 2));
    // A null name and a file that does not exist are both reported by returning false.
    EXPECT_FALSE(clGame::LoadFotaviData(nullptr, 1604));
    EXPECT_FALSE(clGame::LoadFotaviData("ghost/none.bin", 1604));
}

}  // namespace
