// The cabinets of a link follow the lowest linked cabinet's clock while they show idle screens.
#include "game/clGame.h"

#include "common/clDateTime.h"
#include "common/clLocale.h"
#include "network/NetCabinet.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using namespace nsNetTest;
using GD = clProtocolGameData;

// 2026-03-10 08:00:00 as seconds since 1970: the system clock the game clock is read from here.
constexpr std::uint64_t SYSTEM_SECONDS = 1773129600;

// Gives the same second on every call, so two reads of clDateTime() can be compared field by
// field; a running clock could tick over between them.
std::uint64_t FixedSystemSeconds() {
    return SYSTEM_SECONDS;
}

std::array<int, 6> Fields(clDateTime const& date) {
    return {date.getYear(), date.getMonth(), date.getDay(), date.getHour(), date.getMinute(), date.getSecond()};
}

class ClockAlignment : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = clLocale::SetSystemSecondsSource(&FixedSystemSeconds);
        new clLocale();
        // A static call made with no clGame alive: the sync state isn't tied to a game object, so
        // it is cleared here and again in TearDown, or one test's alignment could carry over into
        // the next.
        clGame::ResetClockSync();
        MakeSaveTree(dir.path());
    }
    void TearDown() override {
        // The game is destroyed first, while the net and settings it ran with still exist. The
        // settings object is a fixture member that lives past this function, so its instance
        // pointer is dropped by hand.
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        net.reset();
        clNet::sm_instance = nullptr;
        clLocale::destroyInstance();
        clLocale::SetSystemSecondsSource(m_previous);
        clGame::ResetClockSync();
    }
    void Make(int own) {
        net = std::make_unique<clNet>(TestConfig(dir.path()));
        net->setPcbId(own);
        net->setAllow(own);  // a linked cabinet finds itself
        // The setting counts cabinets from 1 and the net from 0, so own = 1 is stored as 2.
        settings.m_param[TM_PCB_ID] = own + 1;
        settings.m_clock_offset.fill(0);
        game = std::make_unique<clGame>();
        m_stamp = settings.m_power_stamp;
        m_commands = recorder.commands().size();
    }
    // A linked cabinet in a join state publishing a date (year, month, day, hour, minute, second).
    void Peer(int pcb, int joinState, std::array<int, 6> const& date) {
        GD record;
        record.set16(GD::JOIN_STATE, static_cast<uint16_t>(joinState));
        // 2031-07-15 goes out as 2031, 15, 7. Each value takes four bytes from JOIN_DATE, which
        // puts the day at +4 and the month at +8.
        int const published[6] = {date[0], date[2], date[1], date[3], date[4], date[5]};  // day before month
        for (size_t i = 0; i < 6; ++i) record.set32(GD::JOIN_DATE + 4 * i, static_cast<uint32_t>(published[i]));
        net->setPeerForTest(pcb, true, record);
        net->setAllow(pcb);
    }
    // Holds one scene for all the frames, so a larger count tests repeats within a state; a call
    // with another scene number is the change that lets the clock be taken again.
    void Frames(int scene, bool attract, int count) {
        game->m_scene = scene;
        game->m_attract = attract;
        for (int i = 0; i < count; ++i) game->Update();
    }

    TempDir dir;
    ScopedCommandRecorder recorder;
    clLocale::tfSystemSeconds m_previous = nullptr;
    std::unique_ptr<clNet> net;
    clTestMode settings;
    std::unique_ptr<clGame> game;
    size_t m_commands = 0;  // shell commands of the link's own making
    clDateTime m_stamp;     // the power-on period's start when the cabinet was made
};

TEST_F(ClockAlignment, TheLowestCabinetsTimeIsTakenOncePerChangeOfTheJoinStateBetweenPlays) {
    Make(1);
    std::array<int, 6> const start = Fields(clDateTime());
    std::array<int, 6> const remote{2031, 7, 15, 12, 34, 56};
    Peer(0, 1, remote);

    Frames(1, false, 3);
    EXPECT_EQ(Fields(clDateTime()), start) << "not during a play";
    EXPECT_EQ(settings.m_power_stamp, m_stamp);

    Frames(2, true, 1);
    EXPECT_EQ(Fields(clDateTime()), remote);
    EXPECT_EQ(Fields(settings.m_power_stamp), remote) << "the power-on time counts again from the new clock";
    EXPECT_EQ(game->m_clock_master, 4);

    Peer(0, 1, {2033, 1, 2, 3, 4, 5});
    Frames(2, true, 5);
    EXPECT_EQ(Fields(clDateTime()), remote) << "no second alignment in the same join state";
    EXPECT_EQ(Fields(settings.m_power_stamp), remote);

    Frames(3, true, 1);
    EXPECT_EQ(Fields(clDateTime()), (std::array<int, 6>{2033, 1, 2, 3, 4, 5}));
    EXPECT_EQ(recorder.commands().size(), m_commands) << "no shell command sets any clock";
    EXPECT_EQ(clLocale::SystemSeconds(), SYSTEM_SECONDS);
}

// Month 13 doesn't exist, so that field alone falls back to the local month, 3 with the fixed
// clock; the year, day and time still come from the remote cabinet.
TEST_F(ClockAlignment, ARemoteValueOutOfRangeIsReplacedByTheLocalOne) {
    Make(1);
    std::array<int, 6> const start = Fields(clDateTime());
    Peer(0, 5, {2031, 13, 15, 12, 34, 56});
    Frames(5, true, 1);
    EXPECT_EQ(Fields(clDateTime()), (std::array<int, 6>{2031, start[1], 15, 12, 34, 56}));
}

// Each part blocks one condition and moves to a scene not used before (5, 6, 20), so a missing
// alignment can't be put down to one already made in the same state.
TEST_F(ClockAlignment, NoAlignmentOutsideTheIdleStatesOrWithAYearOfZero) {
    Make(1);
    std::array<int, 6> const start = Fields(clDateTime());
    Peer(0, 20, {2031, 7, 15, 12, 34, 56});
    Frames(5, true, 3);
    EXPECT_EQ(Fields(clDateTime()), start) << "the lowest cabinet is in a play";
    Peer(0, 5, {0, 7, 15, 12, 34, 56});
    Frames(6, true, 3);
    EXPECT_EQ(Fields(clDateTime()), start) << "no published date";
    Peer(0, 5, {2031, 7, 15, 12, 34, 56});
    Frames(20, true, 3);
    EXPECT_EQ(Fields(clDateTime()), start) << "the own cabinet is in a play";
    EXPECT_EQ(settings.m_power_stamp, m_stamp);
}

TEST_F(ClockAlignment, TheLowestCabinetTakesNothingAndOnlyPublishes) {
    Make(0);
    std::array<int, 6> const start = Fields(clDateTime());
    Peer(1, 1, {2031, 7, 15, 12, 34, 56});
    Peer(2, 1, {2032, 7, 15, 12, 34, 56});
    Frames(1, true, 1);
    Frames(2, true, 1);
    EXPECT_EQ(Fields(clDateTime()), start);
    EXPECT_EQ(settings.m_power_stamp, m_stamp);
    GD const own = net->getOwnGameData();
    // Reads the month at +8 and the day at +4, undoing the published order so that the result
    // compares with Fields().
    std::array<int, 6> const published{static_cast<int>(own.get32(GD::JOIN_DATE)), static_cast<int>(own.get32(GD::JOIN_DATE + 8)),
                                       static_cast<int>(own.get32(GD::JOIN_DATE + 4)), static_cast<int>(own.get32(GD::JOIN_DATE + 12)),
                                       static_cast<int>(own.get32(GD::JOIN_DATE + 16)), static_cast<int>(own.get32(GD::JOIN_DATE + 20))};
    EXPECT_EQ(published, start);
}

TEST_F(ClockAlignment, ACabinetLostBeforeTheAlignmentGivesWayToTheLowestOneStillFound) {
    Make(2);
    std::array<int, 6> const first{2031, 7, 15, 12, 34, 56};
    std::array<int, 6> const second{2032, 8, 16, 13, 35, 57};
    Peer(0, 1, first);
    Peer(1, 1, second);
    Frames(1, false, 2);  // during a play nothing is applied
    // The record still says join state 1, so it is the false flag passed with it, not the state,
    // that marks the cabinet as lost.
    GD gone;
    gone.set16(GD::JOIN_STATE, 1);
    net->setPeerForTest(0, false, gone);
    // The scene changes to 2 while attract is still false. The next call stays in scene 2 with
    // attract true and the date is taken, so a change of state during a play isn't used up.
    Frames(2, false, 1);
    Frames(2, true, 1);
    EXPECT_EQ(Fields(clDateTime()), second);
    EXPECT_EQ(game->m_clock_master, 4);
}

}  // namespace
