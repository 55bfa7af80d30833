// The interfaces through which lower folders reach the play state, the ghost store and the test
// mode: with nothing installed each answers as the code did when the object above did not exist,
// and the test mode installs itself while it exists.
#include "common/clDateTime.h"
#include "common/clLocale.h"
#include "game/GameNetTargetStore.h"
#include "game/clGameSettings.h"
#include "network/clNetTargetStore.h"
#include "support/ScopedSaveTrees.h"
#include "system/clCoinBookkeeping.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Replaces the system clock for the fixture, so that the game clock row below has one exact
// answer. The value is that time in UTC, and the row expects the same digits back.
std::uint64_t SomeSystemSecond() {
    return 1439115072;  // 2015-08-09 10:11:12
}

// Takes out whatever the program installed at start-up, for one test.
class NothingInstalled : public ::testing::Test {
protected:
    // Each Install returns the pointer it replaced; these are kept so that TearDown can put them
    // back. The fixture only borrows the objects and deletes none of them.
    void SetUp() override {
        m_target_store = clNetTargetStore::Install(nullptr);
        m_settings = clGameSettings::Install(nullptr);
        m_books = clCoinBookkeeping::Install(nullptr);
        m_clock_store = clClockSettingStore::Install(nullptr);
        m_system_seconds = clLocale::SetSystemSecondsSource(&SomeSystemSecond);
    }
    // Puts everything back in the reverse order of SetUp. The slots are shared by the whole
    // program, so one left empty would change what later tests find.
    void TearDown() override {
        clLocale::SetSystemSecondsSource(m_system_seconds);
        clClockSettingStore::Install(m_clock_store);
        clCoinBookkeeping::Install(m_books);
        clGameSettings::Install(m_settings);
        clNetTargetStore::Install(m_target_store);
    }

    // What was installed before the test. Null is a valid value: the slot was empty and is
    // restored as empty.
    clNetTargetStore* m_target_store = nullptr;
    clGameSettings* m_settings = nullptr;
    clCoinBookkeeping* m_books = nullptr;
    clClockSettingStore* m_clock_store = nullptr;
    clLocale::tfSystemSeconds m_system_seconds = nullptr;
};

// One row of the table. ask is a function so that the query runs only when the loop reaches the
// row, and expected is text so that flags, counts and dates fit the same comparison.
struct stAnswer {
    char const* question;
    std::function<std::string()> ask;
    std::string expected;
};

std::string Yes(bool answer) {
    return answer ? "yes" : "no";
}

std::vector<stAnswer> AnswersWithNothingInstalled() {
    // Static because the lambdas below capture nothing and run after this function has returned.
    // sizeof counts the terminating zero, so the package is 17 bytes long.
    static char const package[] = "a player package";
    return {
        {"target store: the play state exists", [] { return Yes(clNetTargetStore::Current().HasPlayState()); }, "no"},
        {"target store: a received package finds a merge slot",
         [] { return Yes(clNetTargetStore::Current().SetMerge(true, package, sizeof package)); }, "no"},
        {"target store: the merge runs in the background",
         [] { return Yes(clNetTargetStore::Current().IsBackgroundMerge()); }, "no"},
        {"target store: stored players listed",
         [] { return std::to_string(clNetTargetStore::Current().MergeJudgeList().size()); }, "0"},
        {"target store: a stacked record is older than the stored one",
         [] {
             std::uint8_t const bytes[8] = {};
             return Yes(clNetTargetStore::Current().JudgeReceivedPinRecord(bytes, sizeof bytes).m_stale);
         },
         "no"},
        {"game settings: installed", [] { return Yes(clGameSettings::Current() != nullptr); }, "no"},
        {"game settings: PCB ID", [] { return std::to_string(clGameSettings::PcbId()); }, "1"},
        {"game settings: cabinet serial", [] { return std::to_string(clGameSettings::CabinetSerial()); }, "1"},
        {"game settings: default face", [] { return std::to_string(clGameSettings::DefaultFace()); }, "0"},
        {"coin bookkeeping: installed", [] { return Yes(clCoinBookkeeping::Current() != nullptr); }, "no"},
        {"clock store: the game clock", [] {
             // The parts are joined without padding, which is why August 9 is expected as 8-9 and
             // not 08-09.
             clDateTime now;
             now.setLocalTime();
             return std::to_string(now.getYear()) + "-" + std::to_string(now.getMonth()) + "-" +
                    std::to_string(now.getDay()) + " " + std::to_string(now.getHour()) + ":" +
                    std::to_string(now.getMinute()) + ":" + std::to_string(now.getSecond());
         },
         "2015-8-9 10:11:12"},
        {"clock store: a setting is stored",
         [] { return Yes(clLocale::StoreSetting(clDateTime(2020, 1, 2, 3, 4, 5, 0, 0), 0)); }, "no"},
    };
}

TEST_F(NothingInstalled, EachInterfaceAnswersAsWithoutTheObjectAbove) {
    for (stAnswer const& answer : AnswersWithNothingInstalled()) {
        // EXPECT lets the loop go on after a wrong answer; the question tells which row failed.
        EXPECT_EQ(answer.ask(), answer.expected) << answer.question;
    }
}

TEST_F(NothingInstalled, TheTestModeIsTheSettingsTheBookkeepingAndTheClockStoreWhileItExists) {
    // Declared before the test mode is made, so that it is still in place when the test mode is
    // destroyed.
    stScopedSaveTrees const saves;
    // The pointer from new is dropped because the object is reached through getInstance and ended
    // with destroyInstance.
    new clTestMode();
    clTestMode* const testMode = clTestMode::getInstance();
    EXPECT_EQ(clGameSettings::Current(), testMode);
    EXPECT_EQ(clCoinBookkeeping::Current(), testMode);
    EXPECT_EQ(clClockSettingStore::Current(), testMode);
    clTestMode::destroyInstance();
    // The fixture emptied the slots first, so null here means that the test mode took itself out
    // of each of them.
    EXPECT_EQ(clGameSettings::Current(), nullptr);
    EXPECT_EQ(clCoinBookkeeping::Current(), nullptr);
    EXPECT_EQ(clClockSettingStore::Current(), nullptr);
}

TEST_F(NothingInstalled, TheGameStoreServesTheLinkWhileItExistsAndPutsThePreviousBack) {
    {
        clGameNetTargetStore const store;
        // Current returns a reference even with nothing installed, so the store is recognised by
        // its address.
        EXPECT_EQ(&clNetTargetStore::Current(), &store);
    }
    EXPECT_FALSE(clNetTargetStore::Current().HasPlayState());
    // Install hands back the previous pointer. Null shows that the slot itself is empty again,
    // which HasPlayState alone could not tell from a store without a play state.
    EXPECT_EQ(clNetTargetStore::Install(nullptr), nullptr);
}

}  // namespace
