// The judgement of a store merge, handed the party's target lists directly: who sends each
// player's newest copy and who receives it, PIN duplicates, capacities, counters, the digest every
// member prints, and the time slices.
#include "seq/merge/clMergeJudge.h"

#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int CABINET_SERIAL = 1234567;  // the cabinet serial number in PIN-player ids
// Bit n stands for cabinet n, so 0xF is a party of all four cabinets, 0 to 3.
constexpr uint32_t ALL = 0xF;

// Sets one bit for each cabinet named: Party({0, 1, 3}) is 1 + 2 + 8 = 0b1011. The receivers of a
// plan entry use the same layout, so the two kinds of mask can be compared by eye.
uint32_t Party(std::initializer_list<int> pcbs) {
    uint32_t mask = 0;
    for (int p : pcbs) mask |= 1u << p;
    return mask;
}

// A day in the store's year window; the seconds given are counted from its midnight.
clDateTime At(int seconds, int milliseconds = 0) {
    // At(3600, 120) is 01:00:00.120 and At(5000) is 01:23:20. The day is fixed and the hours wrap
    // at 24, so a larger number is a newer date only below 86400; a test that counts further would
    // get its ages mixed up.
    return clDateTime(2026, 5, 12, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, milliseconds, 0);
}

// PIN ids here differ in their serial alone, because the cabinet part is the same for all of them.
// A non-PIN id carries the cabinet number instead, so serial 3 of cabinet 0 and serial 3 of
// cabinet 1 are two players.
clGhostId PinId(int serial) { return clGhostId(clGhostId::TYPE_PPL, serial, CABINET_SERIAL); }
clGhostId NonPinId(int serial, int pcb) { return clGhostId(clGhostId::TYPE_NPL, serial, pcb); }

// A distinct PIN for each number: its twelve decimal digits.
clSortPin::tDigits PinOf(long long number) {
    clSortPin::tDigits digits{};
    // Filled from the last place backwards, which leaves leading zeros in front: 42 ends in 4, 2.
    // With that padding the digit order of two PINs is also their numeric order. The digits are
    // the values 0 to 9, not characters.
    for (int k = clSortPin::DIGITS - 1; k >= 0; --k) {
        digits[static_cast<size_t>(k)] = static_cast<int8_t>(number % 10);
        number /= 10;
    }
    return digits;
}

// Summaries as the cabinets' stores write them, through the records themselves.
stMergeJudgeData PinSummary(clGhostId const& id, clDateTime const& date, clSortPin::tDigits const& pin) {
    stGhostPinPlayerData record;
    record.m_header.m_id = id;
    record.m_history.m_date = date;
    // The record takes each digit as its plain value in a char, so 4 is stored as 4 and not as
    // '4'.
    for (size_t k = 0; k < pin.size(); ++k) record.m_pin[k] = static_cast<char>(pin[k]);
    stMergeJudgeData summary;
    record.GetMergeJudgeData(summary);
    // Kind and course index are set here, after the record has filled in the summary. The course
    // index is 0 for a PIN player, yet the expected plans list PIN players under course -1: the
    // judge places them by their kind.
    summary.setKind(stMergeJudgeData::KIND_PIN);
    summary.setCourseIndex(0);
    return summary;
}

// The serial doubles as the PIN, so players made this way never share a PIN with each other. A
// duplicate has to be asked for through the overload that takes the PIN separately.
stMergeJudgeData PinSummary(int serial, clDateTime const& date) { return PinSummary(PinId(serial), date, PinOf(serial)); }

// The default kind 1 is the one the judge plans as a non-PIN player, on courses 0 to 3. The table
// below passes 2 and -1 as kinds, and -1 and 4 as courses, to show that such entries are ignored.
stMergeJudgeData NonPinSummary(int course, clGhostId const& id, clDateTime const& date, int kind = 1) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = id;
    record.m_history.m_date = date;
    stMergeJudgeData summary;
    record.GetMergeJudgeData(summary);
    summary.setKind(kind);
    summary.setCourseIndex(course);
    return summary;
}

// One plan entry as the tables write it.
struct stRow {
    int course;
    clGhostId id;
    int send;
    int recv;
    bool cut;
    // The date is no part of a row, so a plan comparison says nothing about it directly; it shows
    // only through the order of the rows. TheNewestCopysDateKeysThePlan looks at the date itself.
    bool operator==(stRow const& o) const {
        return course == o.course && id == o.id && send == o.send && recv == o.recv && cut == o.cut;
    }
};

std::ostream& operator<<(std::ostream& out, stRow const& row) {
    out << "{course " << row.course << ",";
    // The id's own stream operator has the id on its left side and the stream on its right, so it
    // can't stand in the middle of the chain and the output is split around it.
    row.id << out;
    return out << ", send " << row.send << ", recv " << row.recv << (row.cut ? ", cut}" : "}");
}

// Copies the plan in the order of its keys. Comparing the result with a list of expected rows
// therefore checks the order of the entries as well as their content.
std::vector<stRow> Rows(clMergeJudge const& judge) {
    std::vector<stRow> rows;
    for (auto const& planned : judge.getTrans()) {
        rows.push_back({planned.first.m_course, planned.first.m_id, planned.second.m_send, planned.second.m_recv,
                        planned.second.m_cut});
    }
    return rows;
}

// A judge whose clock never moves, so it never yields.
clMergeJudge StillJudge() {
    // The first callback is the yield, whose true means carry on; the second is the clock. With
    // the clock fixed at 0.0 no slice ever passes, so a judgement runs through in one go.
    return clMergeJudge(clMergeJudge::SLICE_ATTRACT, [] { return true; }, [] { return 0.0; });
}

// The lists are indexed by cabinet number, party is a mask of cabinets, and plan holds the
// expected rows in key order.
struct stNewestCase {
    char const* name;
    clMergeJudge::tLists lists;
    uint32_t party;
    std::vector<stRow> plan;
    clMergeJudge::emOutcome outcome;
};

// GoogleTest finds this function by its argument type and prints the case by name in failure
// messages.
void PrintTo(stNewestCase const& c, std::ostream* out) { *out << c.name; }

class clMergeJudgeNewest : public testing::TestWithParam<stNewestCase> {};

TEST_P(clMergeJudgeNewest, PlansTheNewestCopyFromItsHolderToTheMembersThatLackIt) {
    stNewestCase const& c = GetParam();
    // Each member of the party judges the same lists with its own index and has to reach the same
    // plan, since the cabinets act on their own results. Cabinets outside the party are skipped.
    for (int own = 0; own < clMergeJudge::CABINETS; ++own) {
        if ((c.party & (1u << own)) == 0) continue;
        clMergeJudge judge = StillJudge();
        EXPECT_EQ(c.outcome, judge.Judge(c.lists, own, c.party)) << "own " << own;
        EXPECT_EQ(c.plan, Rows(judge)) << "own " << own;
        EXPECT_TRUE(judge.getDropIds().empty());
    }
}

// send is a cabinet number and recv a mask. Where cabinets 0, 1 and 3 hold copies of seconds 100,
// 200 and 150, cabinet 1 sends and 0 and 3 receive, 0b1001. Where 1 and 3 both hold second 200,
// the lower one sends and the other is no receiver, which leaves 0 and 2, 0b0101. A player that no
// member lacks keeps a row with recv 0, so OUTCOME_NO_WORK doesn't imply an empty plan. Within a
// course the newer date comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, clMergeJudgeNewest,
    testing::Values(
        stNewestCase{"SameSecondOnTwoCabinetsMakesBothHoldersAndNobodyReceives",
                     {{{PinSummary(7, At(3600, 120))}, {PinSummary(7, At(3600, 980))}, {}, {}}},
                     Party({0, 1}),
                     {{-1, PinId(7), 0, 0, false}},
                     clMergeJudge::OUTCOME_NO_WORK},
        stNewestCase{"OnlyOnCabinetTwoOfThreeIsSentToTheOtherTwo",
                     {{{}, {}, {PinSummary(7, At(3600))}, {}}},
                     Party({0, 1, 2}),
                     {{-1, PinId(7), 2, 0b011, false}},
                     clMergeJudge::OUTCOME_PLAN},
        stNewestCase{"TheNewerCopyGoesToTheHoldersOfOlderOnes",
                     {{{PinSummary(7, At(100))}, {PinSummary(7, At(200))}, {}, {PinSummary(7, At(150))}}},
                     Party({0, 1, 3}),
                     {{-1, PinId(7), 1, 0b1001, false}},
                     clMergeJudge::OUTCOME_PLAN},
        stNewestCase{"EquallyNewCopiesLeaveTheLowestHolderSending",
                     {{{PinSummary(7, At(100))}, {PinSummary(7, At(200))}, {}, {PinSummary(7, At(200))}}},
                     ALL,
                     {{-1, PinId(7), 1, 0b0101, false}},
                     clMergeJudge::OUTCOME_PLAN},
        stNewestCase{"ANonMembersListDoesNotEnterThePlan",
                     {{{PinSummary(7, At(100))}, {PinSummary(7, At(100))}, {}, {PinSummary(8, At(100))}}},
                     Party({0, 1}),
                     {{-1, PinId(7), 0, 0, false}},
                     clMergeJudge::OUTCOME_NO_WORK},
        stNewestCase{"NonPinPlayersAreKeptPerCourseAfterThePinPlayers",
                     {{{NonPinSummary(1, NonPinId(3, 0), At(500)), PinSummary(9, At(50))},
                       {NonPinSummary(0, NonPinId(3, 0), At(400)), NonPinSummary(1, NonPinId(4, 1), At(600))},
                       {},
                       {}}},
                     Party({0, 1}),
                     {{-1, PinId(9), 0, 0b10, false},
                      {0, NonPinId(3, 0), 1, 0b01, false},
                      {1, NonPinId(4, 1), 1, 0b01, false},
                      {1, NonPinId(3, 0), 0, 0b10, false}},
                     clMergeJudge::OUTCOME_PLAN},
        stNewestCase{"EntriesOfOtherKindsOrOfNoCourseAreIgnored",
                     {{{NonPinSummary(0, NonPinId(1, 0), At(10), 2), NonPinSummary(4, NonPinId(2, 0), At(10)),
                        NonPinSummary(-1, NonPinId(3, 0), At(10)), NonPinSummary(0, NonPinId(4, 0), At(10), -1)},
                       {},
                       {},
                       {}}},
                     Party({0, 1}),
                     {},
                     clMergeJudge::OUTCOME_NO_WORK},
        stNewestCase{"EmptyStoresHaveNothingToDo", {}, ALL, {}, clMergeJudge::OUTCOME_NO_WORK}),
    [](testing::TestParamInfo<stNewestCase> const& info) { return std::string(info.param.name); });

TEST(clMergeJudge, TheNewestCopysDateKeysThePlan) {
    clMergeJudge judge = StillJudge();
    // Cabinet 1 holds the newest copy, 400 milliseconds into second 200. The key is expected to be
    // that second with 0 milliseconds, in line with the table's case where two copies within one
    // second count as equally new.
    judge.Judge({{{PinSummary(7, At(100))}, {PinSummary(7, At(200, 400))}, {}, {}}}, 0, Party({0, 1}));
    ASSERT_EQ(1u, judge.getTrans().size());
    EXPECT_EQ(At(200), judge.getTrans().begin()->first.m_date);
}

struct stPinCase {
    char const* name;
    clMergeJudge::tLists lists;
    clGhostId kept;
    clGhostId dropped;
};

void PrintTo(stPinCase const& c, std::ostream* out) { *out << c.name; }

class clMergeJudgePin : public testing::TestWithParam<stPinCase> {};

// The dropped id is expected from all three members, including those whose own list doesn't
// contain it.
TEST_P(clMergeJudgePin, TheNewerOfTwoPlayersWithOnePinStaysAndTheOlderIsDroppedOnEveryMember) {
    stPinCase const& c = GetParam();
    std::set<uint64_t> digests;
    for (int own = 0; own < 3; ++own) {
        clMergeJudge judge = StillJudge();
        // The judge reports duplicates on standard output. GoogleTest allows one capture at a
        // time, so each one has to be collected before the next pass starts another.
        testing::internal::CaptureStdout();
        EXPECT_EQ(clMergeJudge::OUTCOME_PLAN, judge.Judge(c.lists, own, Party({0, 1, 2})));
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::vector<clGhostId>{c.dropped}, judge.getDropIds()) << "own " << own;
        std::vector<stRow> const rows = Rows(judge);
        // The dropped player has no row at all, not even a cut one; only the kept player is
        // planned.
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(c.kept, rows[0].id);
        std::ostringstream kept;
        std::ostringstream dropped;
        c.kept << kept;
        c.dropped << dropped;
        EXPECT_NE(std::string::npos, log.find("[MERGE]")) << log;
        // The log names the kept player before the dropped one. If the kept id were absent, find
        // would return npos, the largest value, and this would fail. An absent dropped id would
        // slip through here, which is why the next line looks for it separately.
        EXPECT_LT(log.find(kept.str()), log.find(dropped.str())) << log;
        EXPECT_NE(std::string::npos, log.find(dropped.str())) << log;
        digests.insert(judge.getDigest());
    }
    // A set keeps equal values once, so size 1 means that the three members got the same digest.
    EXPECT_EQ(1u, digests.size());
}

// In the second case PinId(1) has copies of seconds 200 and 250, and even the newer one loses to
// 300. In the two ties PinId(5) stays over PinId(1), so the id doesn't decide: first the lower
// cabinet wins, then the earlier place in that cabinet's list.
INSTANTIATE_TEST_SUITE_P(
    Table, clMergeJudgePin,
    testing::Values(
        stPinCase{"NewerOnAnotherCabinet",
                  {{{PinSummary(PinId(1), At(100), PinOf(42))}, {PinSummary(PinId(2), At(200), PinOf(42))}, {}, {}}},
                  PinId(2),
                  PinId(1)},
        stPinCase{"NewerOnTheLowerCabinet",
                  {{{PinSummary(PinId(2), At(300), PinOf(42))},
                    {PinSummary(PinId(1), At(200), PinOf(42)), PinSummary(PinId(2), At(300), PinOf(42))},
                    {PinSummary(PinId(1), At(250), PinOf(42))},
                    {}}},
                  PinId(2),
                  PinId(1)},
        stPinCase{"EquallyNewTheLowerCabinetsStays",
                  {{{}, {PinSummary(PinId(5), At(100), PinOf(42))}, {PinSummary(PinId(1), At(100), PinOf(42))}, {}}},
                  PinId(5),
                  PinId(1)},
        stPinCase{"EquallyNewOnOneCabinetTheFirstListedStays",
                  {{{PinSummary(PinId(5), At(100), PinOf(42)), PinSummary(PinId(1), At(100), PinOf(42))}, {}, {}, {}}},
                  PinId(5),
                  PinId(1)}),
    [](testing::TestParamInfo<stPinCase> const& info) { return std::string(info.param.name); });

struct stCapacityCase {
    char const* name;
    int course;  // -1 PIN players
    int players;
    int kept;
};

void PrintTo(stCapacityCase const& c, std::ostream* out) { *out << c.name; }

class clMergeJudgeCapacity : public testing::TestWithParam<stCapacityCase> {};

// The players spread over the four cabinets, each only on one; player i last played i seconds after
// midnight, so the oldest are the lowest numbers. Chicago also holds 10 players that must stay.
TEST_P(clMergeJudgeCapacity, TheNewestPlayersUpToTheCapacityStayAndTheOldestAreCut) {
    stCapacityCase const& c = GetParam();
    clMergeJudge::tLists lists;
    for (int i = 0; i < c.players; ++i) {
        // Serial, age and cabinet all follow from i, so the expected result can be read off the
        // serial: the lower it is, the older the player, and i % 4 is its only holder.
        lists[static_cast<size_t>(i % 4)].push_back(c.course < 0 ? PinSummary(i, At(i))
                                                                 : NonPinSummary(c.course, NonPinId(i, i % 4), At(i)));
    }
    // These ten players sit on course 0 while another group is over its limit, which shows that
    // one group's excess doesn't cut players of another. Serials from 5000 keep their ids apart
    // from those of the players under test.
    int const others = c.course == 0 ? 0 : 10;
    for (int i = 0; i < others; ++i) lists[0].push_back(NonPinSummary(0, NonPinId(5000 + i, 0), At(i)));
    // With 1200 players and 1000 kept, cut is 200, so serials 0 to 199 have to be the cut ones.
    int const cut = c.players - c.kept;

    for (int own = 0; own < clMergeJudge::CABINETS; ++own) {
        clMergeJudge judge = StillJudge();
        // There is work even in the cases that keep everyone, because each player is on one
        // cabinet and the other three lack it.
        EXPECT_EQ(clMergeJudge::OUTCOME_PLAN, judge.Judge(lists, own, ALL));
        int cutSeen = 0;
        int sent = 0;
        for (auto const& planned : judge.getTrans()) {
            if (planned.first.m_course != c.course) {
                EXPECT_FALSE(planned.second.m_cut);
                continue;
            }
            int const serial = static_cast<int>(planned.first.m_id.m_serial.get());
            // Cut players stay in the plan with their mark set, so the test can check each serial
            // on both sides of the limit.
            EXPECT_EQ(serial < cut, planned.second.m_cut) << "serial " << serial;
            cutSeen += planned.second.m_cut ? 1 : 0;
            // Counts the uncut entries that this cabinet sends. For 1200 PIN players the kept
            // serials 200 to 1199 spread evenly, so each cabinet sends 250 and receives the other
            // 750.
            sent += !planned.second.m_cut && planned.second.m_send == own ? 1 : 0;
        }
        EXPECT_EQ(cut, cutSeen);
        clMergeJudge::stCounts const& counts = judge.getCounts();
        bool const pin = c.course < 0;
        EXPECT_EQ(pin ? c.kept : 0, counts.m_total_pin);
        EXPECT_EQ(pin ? 0 : c.kept, counts.m_total_npl - others);
        EXPECT_EQ(pin ? sent : 0, counts.m_send_pin);
        EXPECT_EQ(counts.m_send_pin + counts.m_send_npl, counts.m_send_total);
        // Every kept player of the other cabinets comes here.
        EXPECT_EQ(pin ? c.kept - sent : 0, counts.m_recv_pin);
        // The ten extra players are stored on cabinet 0, so the other three cabinets receive them
        // on top and cabinet 0 doesn't.
        EXPECT_EQ(pin ? 0 : c.kept - sent, counts.m_recv_npl - (own == 0 ? 0 : others));
    }
}

// The limits are 1000 PIN players and 200 players for each course. The cases stand at the limit
// and above it: 201 players cut serial 0 alone, and 200 cut nobody.
INSTANTIATE_TEST_SUITE_P(Table, clMergeJudgeCapacity,
                         testing::Values(stCapacityCase{"PinPlayers1200Keep1000", -1, 1200, 1000},
                                         stCapacityCase{"PinPlayers1000KeepAll", -1, 1000, 1000},
                                         stCapacityCase{"LondonPlayers250Keep200", 1, 250, 200},
                                         stCapacityCase{"NewYorkPlayers201Keep200", 3, 201, 200},
                                         stCapacityCase{"ChicagoPlayers200KeepAll", 0, 200, 200}),
                         [](testing::TestParamInfo<stCapacityCase> const& info) { return std::string(info.param.name); });

TEST(clMergeJudge, CountsWhatTheOwnCabinetSendsAndReceives) {
    clMergeJudge::tLists const lists{{{PinSummary(1, At(10)), NonPinSummary(2, NonPinId(1, 0), At(10))},
                                      {PinSummary(1, At(5)), PinSummary(2, At(10))},
                                      {PinSummary(1, At(10)), PinSummary(2, At(10))},
                                      {}}};
    struct stExpect {
        int own;
        // The values are total PIN, total non-PIN, sent in all, sent PIN, sent non-PIN, received
        // PIN, received non-PIN. The totals are the same for every member. A record counts once
        // for its sender however many receive it: cabinet 0 sends the non-PIN player to two
        // cabinets and its count is 1.
        clMergeJudge::stCounts counts;
    };
    // PIN 1: sender 0, holders 0 and 2, receiver 1. PIN 2: sender 1, holders 1 and 2, receiver 0.
    // The non-PIN player: sender 0, receivers 1 and 2.
    for (stExpect const& e : {stExpect{0, {2, 1, 2, 1, 1, 1, 0}}, stExpect{1, {2, 1, 1, 1, 0, 1, 1}},
                              stExpect{2, {2, 1, 0, 0, 0, 0, 1}}}) {
        clMergeJudge judge = StillJudge();
        judge.Judge(lists, e.own, Party({0, 1, 2}));
        clMergeJudge::stCounts const& c = judge.getCounts();
        EXPECT_EQ(e.counts.m_total_pin, c.m_total_pin) << "own " << e.own;
        EXPECT_EQ(e.counts.m_total_npl, c.m_total_npl) << "own " << e.own;
        EXPECT_EQ(e.counts.m_send_total, c.m_send_total) << "own " << e.own;
        EXPECT_EQ(e.counts.m_send_pin, c.m_send_pin) << "own " << e.own;
        EXPECT_EQ(e.counts.m_send_npl, c.m_send_npl) << "own " << e.own;
        EXPECT_EQ(e.counts.m_recv_pin, c.m_recv_pin) << "own " << e.own;
        EXPECT_EQ(e.counts.m_recv_npl, c.m_recv_npl) << "own " << e.own;
    }
}

TEST(clMergeJudge, ASecondJudgementWithNoDuplicateLeftHasNoWork) {
    // One judge serves both judgements on purpose: the second has to start from an empty plan and
    // an empty drop list, or the duplicate of the first would still show.
    clMergeJudge judge = StillJudge();
    testing::internal::CaptureStdout();
    clMergeJudge::tLists const before{
        {{PinSummary(PinId(1), At(100), PinOf(42))}, {PinSummary(PinId(2), At(200), PinOf(42))}, {}, {}}};
    EXPECT_EQ(clMergeJudge::OUTCOME_PLAN, judge.Judge(before, 0, Party({0, 1})));
    EXPECT_EQ(1u, judge.getDropIds().size());
    // The duplicate is gone and the kept player travelled: both stores hold the same copy.
    clMergeJudge::tLists const after{
        {{PinSummary(PinId(2), At(200), PinOf(42))}, {PinSummary(PinId(2), At(200), PinOf(42))}, {}, {}}};
    EXPECT_EQ(clMergeJudge::OUTCOME_NO_WORK, judge.Judge(after, 0, Party({0, 1})));
    // The captured text is thrown away; the capture only keeps the judge's log out of the test
    // output.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(judge.getDropIds().empty());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<stRow>{{-1, PinId(2), 0, 0, false}}), Rows(judge));
}

// Players on every cabinet, copies of different ages, a PIN duplicate and full courses.
clMergeJudge::tLists MixedLists() {
    clMergeJudge::tLists lists;
    // 1100 PIN players are 100 more than the capacity, so the plan contains cut entries.
    for (int i = 0; i < 1100; ++i) lists[static_cast<size_t>(i % 4)].push_back(PinSummary(i, At(i)));
    // Players 0 to 39 get a second copy, 7 seconds newer, on the next cabinet: player 5 is on
    // cabinet 1 with second 5 and on cabinet 2 with second 12.
    for (int i = 0; i < 40; ++i) lists[static_cast<size_t>((i + 1) % 4)].push_back(PinSummary(i, At(i + 7)));
    // Shares the PIN of player 17, whose newest copy is of second 24. Second 5000 is newer, so
    // PinId(17) is the one dropped.
    lists[3].push_back(PinSummary(PinId(9000), At(5000), PinOf(17)));
    for (int course = 0; course < 4; ++course) {
        for (int i = 0; i < 230; ++i) {
            // 230 players are 30 more than a course keeps. The cabinet inside the id is i % 3
            // while the holder is (i + course) % 4, so a judge that took the sender from the id
            // would be caught.
            lists[static_cast<size_t>((i + course) % 4)].push_back(NonPinSummary(course, NonPinId(i, i % 3), At(i * 3)));
        }
    }
    return lists;
}

TEST(clMergeJudge, EveryMemberComputesTheSameDigestFromItsOwnIndex) {
    clMergeJudge::tLists const lists = MixedLists();
    std::set<uint64_t> digests;
    std::set<int> sendTotals;
    testing::internal::CaptureStdout();
    for (int own = 0; own < 4; ++own) {
        clMergeJudge judge = StillJudge();
        EXPECT_EQ(clMergeJudge::OUTCOME_PLAN, judge.Judge(lists, own, ALL));
        EXPECT_EQ(std::vector<clGhostId>{PinId(17)}, judge.getDropIds());
        digests.insert(judge.getDigest());
        sendTotals.insert(judge.getCounts().m_send_total);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, digests.size());
    EXPECT_LT(1u, sendTotals.size());  // the counters do depend on the own index

    // A newer copy on another cabinet changes the plan and its digest.
    clMergeJudge::tLists changed = lists;
    // Player 500 was on cabinet 0 alone, with second 500. The copy of second 2000 makes cabinet 2
    // the sender and moves the entry forward in the plan.
    changed[2].push_back(PinSummary(500, At(2000)));
    clMergeJudge judge = StillJudge();
    testing::internal::CaptureStdout();
    judge.Judge(changed, 0, ALL);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, digests.count(judge.getDigest()));
}

// The value is the CRC-64/XZ of the plan's little-endian image (entry count; per entry course,
// date count, id, sender, receivers, cut; drop count; totals; work flag), worked out by hand.
TEST(clMergeJudge, TheDigestOfAFixedPlanStaysTheSame) {
    clMergeJudge judge = StillJudge();
    // Cabinet 0 holds the newest copy of both players and sends each to cabinets 1 and 2, recv
    // 0b110. The second 5 copy on cabinet 1 is older than second 10. Nothing is dropped or cut,
    // and the totals are one PIN and one non-PIN player.
    judge.Judge({{{PinSummary(1, At(10)), NonPinSummary(2, NonPinId(1, 0), At(20))}, {PinSummary(1, At(5))}, {}, {}}}, 1,
                Party({0, 1, 2}));
    // The expected number depends on the order and width of every hashed field, so a change to
    // that layout changes it even when the plan itself is the same.
    EXPECT_EQ(0xC18408C441C10235ULL, judge.getDigest());
}

TEST(clMergeJudge, TakeListKeepsTheIndicesBelowTheReceivedCountInOrder) {
    std::map<int, stMergeJudgeData> list;
    // Inserted out of order, as records may arrive; the map sorts them by index, which gives the
    // order of the result.
    for (int i : {4, 0, 2, 1, 3}) list[i] = PinSummary(i, At(i));
    struct stCase {
        int count;
        std::vector<int> indices;
    };
    // A count of 3 out of five entries takes indices 0 to 2. A count of 9 takes the five there are
    // without inventing more, and 0 and -1 give an empty list.
    for (stCase const& c : {stCase{3, {0, 1, 2}}, stCase{5, {0, 1, 2, 3, 4}}, stCase{9, {0, 1, 2, 3, 4}}, stCase{0, {}},
                            stCase{-1, {}}}) {
        clMergeJudge::tList expected;
        for (int i : c.indices) expected.push_back(PinSummary(i, At(i)));
        EXPECT_TRUE(expected == clMergeJudge::TakeList(list, c.count)) << "count " << c.count;
    }
}

// A clock that moves a millisecond at every reading; the yields note the clock they saw.
struct stSlicedRun {
    double clock = 0.0;
    std::vector<double> yields;
    int allowed = 1 << 30;  // yields before the callback ends the judgement
};

// Both callbacks hold a reference to run, so it has to outlive the judge; the tests declare it
// first.
clMergeJudge SlicedJudge(stSlicedRun& run, double slice) {
    return clMergeJudge(
        slice,
        [&run] {
            // The yield is noted before it is compared with the limit. With allowed at 1 the first
            // yield makes the size 1, the comparison is false, and the judgement ends with exactly
            // one yield on record.
            run.yields.push_back(run.clock);
            return static_cast<int>(run.yields.size()) < run.allowed;
        },
        [&run] { return run.clock += 0.001; });
}

TEST(clMergeJudge, LongJudgementsYieldOnceASliceHasPassed) {
    clMergeJudge::tLists const lists = MixedLists();
    for (double const slice : {clMergeJudge::SLICE_ATTRACT, clMergeJudge::SLICE_BOOT}) {
        stSlicedRun run;
        clMergeJudge judge = SlicedJudge(run, slice);
        testing::internal::CaptureStdout();
        EXPECT_EQ(clMergeJudge::OUTCOME_PLAN, judge.Judge(lists, 0, ALL));
        testing::internal::GetCapturedStdout();
        // Makes sure that there are plenty of gaps to measure; with fewer than two yields the loop
        // below would check nothing.
        ASSERT_GT(run.yields.size(), 100u);
        // Between two yields at least a slice passes, and never much more than a slice of work.
        for (size_t i = 1; i < run.yields.size(); ++i) {
            double const gap = run.yields[i] - run.yields[i - 1];
            // The tiny tolerance absorbs the rounding of a clock that is a sum of many 0.001
            // steps. The upper bound leaves room for two more readings after the slice is over, so
            // the judge has to look at the clock often.
            EXPECT_GE(gap, slice - 1e-9) << i;
            EXPECT_LE(gap, slice + 0.0025) << i;
        }
        clMergeJudge still = StillJudge();
        testing::internal::CaptureStdout();
        still.Judge(lists, 0, ALL);
        testing::internal::GetCapturedStdout();
        // Yielding may only spread the work over time: the sliced run has to reach the same plan
        // as one that never yields.
        EXPECT_EQ(still.getDigest(), judge.getDigest());
    }
}

TEST(clMergeJudge, AYieldThatEndsTheMergeLeavesNoPlan) {
    clMergeJudge::tLists const lists = MixedLists();
    // The three limits end the judgement at its first yield, early on and well into the work, so
    // the clearing is checked from different depths.
    for (int const allowed : {1, 20, 120}) {
        stSlicedRun run;
        run.allowed = allowed;
        clMergeJudge judge = SlicedJudge(run, clMergeJudge::SLICE_ATTRACT);
        testing::internal::CaptureStdout();
        EXPECT_EQ(clMergeJudge::OUTCOME_ABORTED, judge.Judge(lists, 0, ALL)) << allowed;
        testing::internal::GetCapturedStdout();
        // Once the callback has returned false it isn't called again.
        EXPECT_EQ(static_cast<size_t>(allowed), run.yields.size());
        // A partly built plan must not remain, since a caller could not tell it from a complete
        // one.
        EXPECT_TRUE(judge.getTrans().empty());
        EXPECT_TRUE(judge.getDropIds().empty());
        EXPECT_EQ(0, judge.getCounts().m_total_pin);
    }
}

TEST(clMergeJudge, TheKeysSortAsThePlanWalksThem) {
    clDateTime const older = At(10);
    clDateTime const newer = At(20);
    // clSortId: course, then id (type, cabinet, serial).
    EXPECT_TRUE(clSortId(-1, NonPinId(1, 0)) < clSortId(0, PinId(1)));
    EXPECT_TRUE(clSortId(0, PinId(9)) < clSortId(0, NonPinId(1, 0)));
    // The cabinet counts before the serial: serial 9 of cabinet 0 precedes serial 1 of cabinet 1.
    EXPECT_TRUE(clSortId(2, NonPinId(9, 0)) < clSortId(2, NonPinId(1, 1)));
    // A key must not be less than itself. An ordered map treats two keys as equal when neither is
    // less, so without this rule lookups would miss entries and duplicates could get in.
    EXPECT_FALSE(clSortId(2, NonPinId(1, 1)) < clSortId(2, NonPinId(1, 1)));
    // clSortCourceDateId: course, then the newer date first, then id.
    EXPECT_TRUE(clSortCourceDateId(-1, older, PinId(1)) < clSortCourceDateId(0, newer, PinId(1)));
    // The newer date wins although its id is the higher one, so walking a course meets the newest
    // players first and the oldest last.
    EXPECT_TRUE(clSortCourceDateId(1, newer, PinId(9)) < clSortCourceDateId(1, older, PinId(1)));
    EXPECT_TRUE(clSortCourceDateId(1, newer, PinId(1)) < clSortCourceDateId(1, newer, PinId(9)));
    EXPECT_FALSE(clSortCourceDateId(1, newer, PinId(1)) < clSortCourceDateId(1, newer, PinId(1)));
    // clSortPin: signed digits, the first difference decides.
    clSortPin::tDigits none{};
    none.fill(-1);
    // Digits of -1 have to sort before 0. Compared as unsigned bytes they would be 255 and come
    // after every real PIN.
    EXPECT_TRUE(clSortPin(none) < clSortPin(PinOf(0)));
    EXPECT_TRUE(clSortPin(PinOf(99)) < clSortPin(PinOf(100)));
    EXPECT_FALSE(clSortPin(PinOf(100)) < clSortPin(PinOf(100)));
}

}  // namespace
