// The save at the end of a play: which files each kind of play leaves in both save trees, what the
// records hold byte by byte, the new ids, and the eviction when a write fails.
#include "GhostSaveFixture.h"
#include "game/ghost/GhostDirectory.h"

#include <cerrno>
#include <set>

namespace nsGhostSaveTest {
namespace {

// STORED is a player whose record is already in the store; NEW is one registering a PIN with this
// play, so a serial has to be found for the record.
enum class emPin { NONE, STORED, NEW };

// One kind of play and all it may leave behind. The file list is compared for equality, so an
// extra file fails the case just as a missing one does.
struct stCase {
    char const* name;
    emPin pin;
    bool consent;
    bool timeUp;
    bool photoTaken;
    bool continued;
    std::vector<std::string> files;  // relative to each tree
    bool sent;
    char const* lastStem;  // the last-play record's player; "" an empty id; null no last-play record
};

// The serials are tied to the set-up of the cases: 42 is the record stored for STORED, 40 is where
// the counter starts for NEW, and 0 is the first free serial for a non-PIN player. Change them
// together.
std::string const PIN_STEM = Stem("PPL", 77, 42);
std::string const NEW_STEM = Stem("PPL", 77, 40);
std::string const NPL_STEM = Stem("NPL", 1, 0);
std::string const LAST = "ghost/player/last/LST-0-000000_London.gst";

// The strings are joined during static initialisation, which runs in order of definition, so the
// stems must stay above this table. For PIN players the record is written in every row, while the
// photo, trail and last play depend on the flags. A non-PIN play leaves files only with consent,
// in time and without continuing.
std::vector<stCase> const CASES = {
    {"PinPlayerWithPhoto", emPin::STORED, true, false, true, false,
     {"ghost/camera/" + PIN_STEM + "_Camera.bin", LAST, "ghost/player/pinplayer/" + PIN_STEM + ".gst",
      "ghost/trail/" + PIN_STEM + "_London.bin"},
     true, "PPL-77-000042"},
    {"PinPlayerWithoutConsentKeepsNoNewPhoto", emPin::STORED, false, false, true, false,
     {"ghost/player/pinplayer/" + PIN_STEM + ".gst", "ghost/trail/" + PIN_STEM + "_London.bin"}, true, nullptr},
    {"PinPlayerTimeUpStoresNoTrail", emPin::STORED, true, true, true, false,
     {"ghost/camera/" + PIN_STEM + "_Camera.bin", "ghost/player/pinplayer/" + PIN_STEM + ".gst"}, true, nullptr},
    {"PinPlayerWhoContinuedIsStillSaved", emPin::STORED, true, false, false, true,
     {LAST, "ghost/player/pinplayer/" + PIN_STEM + ".gst", "ghost/trail/" + PIN_STEM + "_London.bin"}, true,
     "PPL-77-000042"},
    {"NewPinPlayer", emPin::NEW, true, false, true, false,
     {"ghost/camera/" + NEW_STEM + "_Camera.bin", LAST, "ghost/player/pinplayer/" + NEW_STEM + ".gst",
      "ghost/trail/" + NEW_STEM + "_London.bin"},
     true, "PPL-77-000040"},
    {"NonPinPlayerWithPhoto", emPin::NONE, true, false, true, false,
     {"ghost/camera/" + NPL_STEM + "_London_Camera.bin", LAST, "ghost/player/nonpinplayer/" + NPL_STEM + "_London.gst",
      "ghost/trail/" + NPL_STEM + "_London.bin"},
     false, "NPL-1-000000"},
    {"NonPinPlayerWithoutPhotoLeavesOnlyTheLastPlay", emPin::NONE, true, false, false, false, {LAST}, false, ""},
    {"NonPinPlayerWhoContinuedLeavesNothing", emPin::NONE, true, false, true, true, {}, false, nullptr},
    {"NonPinPlayerWithoutConsentLeavesNothing", emPin::NONE, false, false, true, false, {}, false, nullptr},
    {"NonPinPlayerTimeUpLeavesNothing", emPin::NONE, true, true, true, false, {}, false, nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of stCase;
// failures then show the case's name instead of its raw bytes.
void PrintTo(stCase const& c, std::ostream* os) { *os << c.name; }

class GhostSaveCases : public GhostSaveTest, public ::testing::WithParamInterface<stCase> {};

TEST_P(GhostSaveCases, WritesTheFilesOfItsCaseInBothTrees) {
    stCase const& c = GetParam();
    if (c.pin == emPin::STORED) {
        UsePin(false);
        StoredPinPlayer(42);
    } else if (c.pin == emPin::NEW) {
        // With the store holding no PIN player, the counter's 40 is free and becomes the serial,
        // which gives NEW_STEM.
        UsePin(true);
        testMode.m_dummy_ghost_id[clTestMode::PIN_SERIAL_WORD] = 40;
        ASSERT_TRUE(testMode.SaveDummyGhostId());
    }
    game.m_photo_consent = c.consent;
    game.m_time_up = c.timeUp;
    game.m_photo_taken = c.photoTaken;
    game.m_continue = c.continued;

    Save(c.continued);

    // The table is const and lists files in no fixed order, so a copy is sorted before it is
    // compared with each tree.
    std::vector<std::string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(GhostFiles(0), expected);
    EXPECT_EQ(GhostFiles(1), expected);
    for (std::string const& file : expected) {
        std::string const body = StoredBody(file);
        // Photos are stored as they are, but trails are compressed, so they are compared after
        // unpacking. The contents of the player records are left to the tests further down.
        if (file.find("_Camera.bin") != std::string::npos) {
            EXPECT_EQ(body, std::string(photo.begin(), photo.end())) << file;
        } else if (file.rfind("ghost/trail/", 0) == 0) {
            EXPECT_EQ(Gunzip(body), trail) << file;
        }
    }
    // A null stem needs no check here, as the list comparison above has already shown that no
    // last-play file exists.
    if (c.lastStem != nullptr) {
        std::string const last = StoredBody(LAST);
        ASSERT_EQ(last.size(), nsLast::SIZE);
        stId const id = IdAt(last, nsLast::ID);
        // An id of type 0 is the empty id: a non-PIN play without a photo stores no player for the
        // last play to point to.
        if (*c.lastStem == '\0') {
            EXPECT_EQ(id.type, 0);
        } else {
            // The id is turned back into a stem for comparison: type 1, pcb 77 and serial 40 give
            // PPL-77-000040.
            EXPECT_EQ(Stem(id.type == 1 ? "PPL" : "NPL", static_cast<int>(id.pcb), static_cast<int>(id.serial)),
                      c.lastStem);
        }
        EXPECT_EQ(last.at(nsLast::IS_PLAYER) != 0, c.pin != emPin::NONE);
        EXPECT_EQ(I8(last, nsLast::PCB), OWN);
        EXPECT_EQ(Date(last, nsLast::DATE), At(0).getImage());
    }
    // Sending costs frames, so the frame count must rise by TRANSFER_FRAMES exactly when a record
    // went out and stay at 0 otherwise.
    EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(frames, c.sent ? clGhostSave::TRANSFER_FRAMES : 0);
    // The raw trail is used once, whatever the case.
    EXPECT_FALSE(std::ifstream("save0/tmp/trail.bin").good());
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Play, GhostSaveCases, ::testing::ValuesIn(CASES),
                         [](::testing::TestParamInfo<stCase> const& info) { return std::string(info.param.name); });

TEST_F(GhostSaveTest, StoredPinPlayerRecordTakesThePlayByteByByte) {
    UsePin(false);
    StoredPinPlayer(42);
    // No battle bits are set, so no partner changes the record in this test.
    game.m_battle_bits = 0;
    Save();

    std::string const body = StoredBody("ghost/player/pinplayer/" + PIN_STEM + ".gst");
    ASSERT_EQ(body.size(), nsPin::SIZE);
    EXPECT_EQ(IdAt(body, nsPin::ID), (stId{1, 42, 77}));
    // A PIN code shorter than 12 digits is padded with values above 9, such as 255; the record
    // stores each of those as -1.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(I8(body, nsPin::PIN + i), PIN[i] <= 9 ? PIN[i] : -1) << i;
    EXPECT_EQ(I8(body, nsPin::CAR), CAR);
    EXPECT_EQ(U16(body, nsPin::COUNT), 8);
    EXPECT_EQ(Date(body, nsPin::DATE), At(0).getImage());
    EXPECT_EQ(body.at(nsPin::ACTIVE), 1);
    EXPECT_EQ(body.at(nsPin::MAKE), 1);
    // A car's entry starts with its own play count, separate from the player's total. The next
    // word packs the parts from bit 0 in widths of 4, 3, 3, 3, 4, 5 and 5 bits, 27 in all, hence
    // the mask. Colour 6 with aero 2 shifted by 4 gives 6 + 32 = 38 in the lowest 7 bits.
    EXPECT_EQ(U32(body, nsPin::Custom(CAR)), 11u);
    // colour 6, aero 2, fin 3, wing 4, bonnet 9, vinyl 17, wheel 21
    EXPECT_EQ(U32(body, nsPin::Custom(CAR) + 4) & 0x7FFFFFFu,
              6u | 2u << 4 | 3u << 7 | 4u << 10 | 9u << 13 | 17u << 17 | 21u << 22);
    EXPECT_EQ(static_cast<std::uint8_t>(body.at(nsPin::Custom(CAR) + 8)), 14);
    // Each course has a trail entry with the skill in byte 0, the valid flag in byte 1 and the
    // goal time as a float from byte 4.
    EXPECT_EQ(I8(body, nsPin::Trail(COURSE)), SKILL);
    EXPECT_EQ(body.at(nsPin::Trail(COURSE) + 1), 1);
    EXPECT_EQ(F32(body, nsPin::Trail(COURSE) + 4), GOAL);
    EXPECT_EQ(body.at(nsPin::Trail(1) + 1), 0) << "another course's trail is untouched";
    // The store in memory holds the same player.
    stGhostPinPlayerData held;
    // Both the file and the copy in memory must have moved on; otherwise a later save from memory
    // would write the old count back.
    ASSERT_TRUE(store->searchById(clGhostId(clGhostId::TYPE_PPL, 42, CABINET), held));
    EXPECT_EQ(held.m_history.m_count.get(), 8);
}

TEST_F(GhostSaveTest, NewPinPlayerTakesTheFirstFreeSerialAndKeepsItsDummyId) {
    UsePin(true);
    // Serials 40 and 41 of this cabinet are taken: the counter moves past them.
    StoredPinPlayer(40);
    {
        stGhostPinPlayerData other;
        // This player is added in memory without a file of its own, so the search for a free
        // serial has to ask the store.
        other.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 41, CABINET);
        store->addPinPlayerData(other);
    }
    // The counter starts on a taken serial: 40 and 41 are skipped, 42 is used, and 43 is written
    // back.
    testMode.m_dummy_ghost_id[clTestMode::PIN_SERIAL_WORD] = 40;
    ASSERT_TRUE(testMode.SaveDummyGhostId());
    game.m_use_pin = true;
    Save();

    std::string const stem = Stem("PPL", 77, 42);
    std::string const body = StoredBody("ghost/player/pinplayer/" + stem + ".gst");
    ASSERT_EQ(body.size(), nsPin::SIZE);
    EXPECT_EQ(IdAt(body, nsPin::ID), (stId{1, 42, 77}));
    // Type 5 is the dummy id the player had before registering. It is kept in the record beside
    // the new type 1 id, each with its own serial.
    EXPECT_EQ(IdAt(body, nsPin::DUMMY), (stId{5, 12, 77}));
    EXPECT_EQ(Date(body, nsPin::DATE), At(0).getImage());
    // A new record counts from zero, so this first play leaves both the total and the car's count
    // at 1.
    EXPECT_EQ(U16(body, nsPin::COUNT), 1);
    EXPECT_EQ(U32(body, nsPin::Custom(CAR)), 1u);
    // The counter is kept one past the serial used, in both of its files.
    for (char const* file : {"testmode/dummy_ghost_id.bin", "ghost_id.bin"}) {
        std::string const counter = StoredBody(file);
        ASSERT_EQ(counter.size(), 8u) << file;
        EXPECT_EQ(U32(counter, 0), 43u) << file;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, clGhostId(clGhostId::TYPE_PPL, 42, CABINET));
    EXPECT_EQ(sent[0].course, COURSE);
}

TEST_F(GhostSaveTest, PinPlayerNoLongerStoredIsSavedAsANewPlayer) {
    UsePin(false);  // a PIN player, but the store lost the record meanwhile
    // Serial 9 is free in the empty store, so the record is filed under it.
    testMode.m_dummy_ghost_id[clTestMode::PIN_SERIAL_WORD] = 9;
    Save();

    std::string const body = StoredBody("ghost/player/pinplayer/" + Stem("PPL", 77, 9) + ".gst");
    ASSERT_EQ(body.size(), nsPin::SIZE);
    EXPECT_EQ(IdAt(body, nsPin::ID), (stId{1, 9, 77}));
    // The PIN must reach the replacement record too, or the player could not be found by it at the
    // next play.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(I8(body, nsPin::PIN + i), PIN[i] <= 9 ? PIN[i] : -1) << i;
    EXPECT_EQ(store->getPinPlayerSize(), 1);
}

TEST_F(GhostSaveTest, NonPinPlayerTakesTheFirstFreeSerialOfItsCourse) {
    // Serials 0 to 4 are taken on the played course, so the first free one is 5. The store takes a
    // course index from 0, whereas COURSE counts from 1, hence the COURSE - 1.
    for (int serial = 0; serial < 5; ++serial) {
        stGhostNonPinPlayerData taken;
        taken.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, OWN);
        ASSERT_TRUE(store->addNonPinPlayerData(COURSE - 1, taken));
    }
    // Serial 5 taken on another course does not count here.
    stGhostNonPinPlayerData elsewhere;
    elsewhere.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 5, OWN);
    ASSERT_TRUE(store->addNonPinPlayerData(0, elsewhere));
    Save();

    std::string const body = StoredBody("ghost/player/nonpinplayer/" + Stem("NPL", 1, 5) + "_London.gst");
    ASSERT_EQ(body.size(), nsNonPin::SIZE);
    EXPECT_EQ(IdAt(body, nsNonPin::ID), (stId{2, 5, 1}));
    EXPECT_EQ(I8(body, nsNonPin::PCB), OWN);
    EXPECT_EQ(I8(body, nsNonPin::CAR), CAR);
    EXPECT_EQ(Date(body, nsNonPin::DATE), At(0).getImage());
    EXPECT_EQ(body.at(nsNonPin::ACTIVE), 1);
    EXPECT_EQ(body.at(nsNonPin::MAKE), 1);
    // Only the body colour is the player's; the other parts keep their reset value 1.
    EXPECT_EQ(U32(body, nsNonPin::DRESS) & 0x7FFFFFFu, 6u | 1u << 4 | 1u << 7 | 1u << 10 | 1u << 13 | 1u << 17 | 1u << 22);
    // A non-PIN record has one trail entry, since it belongs to a single course, so the offset
    // takes no course.
    EXPECT_EQ(I8(body, nsNonPin::TRAIL), SKILL);
    EXPECT_EQ(body.at(nsNonPin::TRAIL + 1), 1);
    EXPECT_EQ(F32(body, nsNonPin::TRAIL + 4), GOAL);
}

TEST_F(GhostSaveTest, ARaceWithoutTrailStoresNoTrailAndMarksItAbsent) {
    UsePin(false);
    StoredPinPlayer(42);
    // The fixture has left a raw trail; removing it before Save stands for a race that recorded
    // none.
    std::remove("save0/tmp/trail.bin");
    Save();
    EXPECT_FALSE(Stored("ghost/trail/" + PIN_STEM + "_London.bin"));
    std::string const body = StoredBody("ghost/player/pinplayer/" + PIN_STEM + ".gst");
    ASSERT_EQ(body.size(), nsPin::SIZE);
    // The valid flag must agree with the files: a 1 here would promise a trail that cannot be
    // loaded.
    EXPECT_EQ(body.at(nsPin::Trail(COURSE) + 1), 0);
}

TEST_F(GhostSaveTest, TheNextPlayNeverTakesThePreviousPlaysTrail) {
    // This first save uses up the raw trail and takes serial 0, so the second play is saved under
    // serial 1, the stem checked at the end.
    Save();  // a non-PIN player whose trail is used
    ASSERT_TRUE(Stored("ghost/trail/" + NPL_STEM + "_London.bin"));
    // The next race wrote no trail.
    Save();
    EXPECT_FALSE(Stored("ghost/trail/" + Stem("NPL", 1, 1) + "_London.bin"));
}

struct stDateCase {
    char const* name;
    std::int64_t stored;    // s from now
    std::int64_t expected;  // s from now
};

void PrintTo(stDateCase const& c, std::ostream* os) { *os << c.name; }

class GhostSaveDates : public GhostSaveTest, public ::testing::WithParamInterface<stDateCase> {};

TEST_P(GhostSaveDates, EveryPlayMovesThePlayersDateForward) {
    // A stored date in the past becomes the present time. One that is equal or later moves on by
    // 60 seconds instead, so 7200 ahead becomes 7260 and the date increases even when the clock is
    // behind it.
    EXPECT_EQ(clGhostSave::NextPlayDate(At(GetParam().stored), At(0)).getImage(), At(GetParam().expected).getImage());
}

INSTANTIATE_TEST_SUITE_P(Date, GhostSaveDates,
                         ::testing::Values(stDateCase{"Earlier", -3600, 0}, stDateCase{"Now", 0, 60},
                                           stDateCase{"Later", 7200, 7260}),
                         [](::testing::TestParamInfo<stDateCase> const& info) { return std::string(info.param.name); });

TEST_F(GhostSaveTest, CountsStopAtTheirLargestValues) {
    UsePin(false);
    stGhostPinPlayerData record = StoredPinPlayer(42);
    // These are the largest 16-bit and 32-bit values; adding one without a limit would wrap them
    // to 0 and make the keenest player look new.
    record.m_history.m_count = 65535;
    record.m_history.m_date = At(600);
    record.m_custom[CAR - 1].m_count = 4294967295u;
    // The altered record replaces the stored one before the play is saved, so the save starts from
    // these limits. Its date is 600 seconds ahead, which gives 660 afterwards.
    store->Save(record);
    Save();
    std::string const body = StoredBody("ghost/player/pinplayer/" + PIN_STEM + ".gst");
    ASSERT_EQ(body.size(), nsPin::SIZE);
    EXPECT_EQ(U16(body, nsPin::COUNT), 65535);
    EXPECT_EQ(U32(body, nsPin::Custom(CAR)), 4294967295u);
    EXPECT_EQ(Date(body, nsPin::DATE), At(660).getImage());
}

TEST_F(GhostSaveTest, BattlePartnersBecomeMates) {
    UsePin(false);
    StoredPinPlayer(42);
    // Bit n stands for cabinet n. The own cabinet, 1, is left out of the mates and cabinet 2 is
    // not in the battle, which leaves entries 0 and 3 as partners.
    game.m_battle_bits = 0b1011;  // cabinets 0, 1 (own) and 3
    std::uint8_t const partnerPin[12] = {9, 9, 9, 9, 255, 255, 255, 255, 255, 255, 255, 255};
    clGame::SetStGamePlayerPinCode(&game.m_entry[0], reinterpret_cast<char const*>(partnerPin));
    game.m_entry[0].m_dummy = clGhostId(clGhostId::TYPE_DMY, 3, 500);
    game.m_entry[3].m_dummy = clGhostId(clGhostId::TYPE_DMY, 4, 501);
    game.m_entry[2].m_dummy = clGhostId(clGhostId::TYPE_DMY, 5, 502);  // not in the battle
    {
        stGhostPinPlayerData partner;
        partner.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 7, 500);
        // The partner is stored under the same PIN as entry 0, in the record's form with -1 for
        // padding, so the save can match that entry to player 7.
        for (std::size_t i = 0; i < 12; ++i) partner.m_pin[i] = partnerPin[i] <= 9 ? static_cast<char>(partnerPin[i]) : -1;
        store->addPinPlayerData(partner);
    }
    Save();

    std::string const body = StoredBody("ghost/player/pinplayer/" + PIN_STEM + ".gst");
    ASSERT_EQ(body.size(), nsPin::SIZE);
    std::set<std::pair<int, std::uint32_t>> mates;
    // The general list has 100 slots of 12 bytes, and type 0 marks an empty one. Collecting the
    // ids in a set leaves the slot order open.
    for (std::size_t slot = 0; slot < 100; ++slot) {
        stId const id = IdAt(body, nsPin::MATE + slot * 12);
        if (id.type != 0) mates.insert({id.type, id.serial});
    }
    // Only the dummy ids 3 and 4 belong in the general list; the PIN id of partner 7 appears in
    // the course's list alone.
    EXPECT_EQ(mates, (std::set<std::pair<int, std::uint32_t>>{{5, 3}, {5, 4}}));
    std::set<std::pair<int, std::uint32_t>> courseMates;
    // A course has 16 slots, each with a count, a type and a serial; a count of 0 means the slot
    // is unused.
    for (int slot = 0; slot < 16; ++slot) {
        std::size_t const at = nsPin::CourseMate(COURSE, slot);
        if (U32(body, at) > 0) courseMates.insert({static_cast<int>(U32(body, at + 4)), U32(body, at + 8)});
    }
    // Cabinet 0 appears twice, as PIN player 7 and as dummy 3, because its PIN is known to the
    // store. Cabinet 3 has only its dummy id.
    EXPECT_EQ(courseMates, (std::set<std::pair<int, std::uint32_t>>{{1, 7}, {5, 3}, {5, 4}}));
}

// ---- Writes that fail ----

int g_failures = 0;  // writes still to fail
int g_error = 0;
// The write hook returns 0 to let a write go ahead, or an errno value to make it fail. After the
// set number of failures writes work again, so a retry can succeed.
int FailWrites(std::string const&) {
    if (g_failures <= 0) return 0;
    --g_failures;
    return g_error;
}

class GhostSaveFaults : public GhostSaveTest {
protected:
    // Call it before Fail, because its own saves have to succeed. The non-PIN players are dated
    // -1000, -999 and -998, so serial 100 is the oldest of them. The PIN player is older still at
    // -5000, which shows that the kind of player counts before the age.
    void StoreOthers() {
        for (int serial = 0; serial < 3; ++serial) {
            stGhostNonPinPlayerData other;
            other.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 100 + serial, 0);
            other.m_history.m_date = At(-1000 + serial);
            ASSERT_TRUE(other.Save("Chicago"));
            ASSERT_TRUE(store->addNonPinPlayerData(0, other));
        }
        stGhostPinPlayerData pinOther;
        pinOther.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 200, CABINET);
        pinOther.m_history.m_date = At(-5000);
        ASSERT_TRUE(pinOther.Save(""));
        store->addPinPlayerData(pinOther);
    }
    // The count and error are globals and the hook stays installed until it is replaced, so a test
    // that needs working writes again has to pass nullptr.
    void Fail(int writes, int error) {
        g_failures = writes;
        g_error = error;
        clFileSaveSystem::SetWriteFaultHook(&FailWrites);
    }
};

TEST_F(GhostSaveFaults, AWriteShortOfSpaceEvictsTheOldestNonPinPlayerAndSucceeds) {
    StoreOthers();
    Fail(1, ENOSPC);
    // The single failure costs one player: serial 100 is evicted, the retry succeeds, and two of
    // the three remain. The empty id means that no player is exempt.
    EXPECT_TRUE(clGhostSave::WriteEvicting("ghost/camera/x.bin", "photo", clGhostId()));
    EXPECT_EQ(Body(0, "ghost/camera/x.bin"), "photo");
    EXPECT_EQ(store->getNonPinPlayerSize(0), 2);
    stGhostNonPinPlayerData found;
    EXPECT_FALSE(store->searchById(clGhostId(clGhostId::TYPE_NPL, 100, 0), enGameCourseId_Chicago, found));
    EXPECT_FALSE(Stored("ghost/player/nonpinplayer/" + Stem("NPL", 0, 100) + "_Chicago.gst"));
    EXPECT_EQ(store->getPinPlayerSize(), 1);
}

TEST_F(GhostSaveFaults, WithNoNonPinPlayerTheOldestPinPlayerOtherThanTheSavedOneGoes) {
    stGhostPinPlayerData const saving = StoredPinPlayer(42);
    stGhostPinPlayerData older;
    older.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 43, CABINET);
    older.m_history.m_date = At(-1800);
    store->addPinPlayerData(older);
    // The saved player is the oldest, and is kept.
    stGhostPinPlayerData oldest = saving;
    oldest.m_history.m_date = At(-99999);
    store->Save(oldest);
    Fail(1, ENOSPC);
    // The third argument exempts the player being saved. Although it is dated -99999, the other
    // one, at -1800, is evicted.
    EXPECT_TRUE(clGhostSave::WriteEvicting("ghost/camera/x.bin", "photo", saving.GetId()));
    stGhostPinPlayerData found;
    EXPECT_TRUE(store->searchById(saving.GetId(), found));
    EXPECT_FALSE(store->searchById(older.GetId(), found));
}

TEST_F(GhostSaveFaults, AFullTreeEvictsNoMoreThanTheBound) {
    StoreOthers();
    // Far more failures are set than the call will use up, so each retry fails and only the bound
    // ends the evictions.
    Fail(1000, ENOSPC);
    int const before = store->playerCount();
    EXPECT_FALSE(clGhostSave::WriteEvicting("ghost/camera/x.bin", "photo", clGhostId()));
    EXPECT_EQ(store->playerCount(), before - clGhostSave::EVICTIONS_PER_WRITE);
}

TEST_F(GhostSaveFaults, AReadOnlyTreeLeavesEveryPlayerInPlace) {
    StoreOthers();
    UsePin(false);
    StoredPinPlayer(42);
    int const before = store->playerCount();
    // Deleting players cannot help on a read-only tree, so this error must not start the eviction
    // that ENOSPC does.
    Fail(1000, EROFS);
    Save();
    EXPECT_EQ(store->playerCount(), before);
    clFileSaveSystem::SetWriteFaultHook(nullptr);
    // The trail could not be stored: the record, as far as it is kept, does not claim it.
    stGhostPinPlayerData held;
    ASSERT_TRUE(store->searchById(clGhostId(clGhostId::TYPE_PPL, 42, CABINET), held));
    EXPECT_FALSE(held.m_trail[COURSE - 1].m_valid);
}

// Only paths inside the PIN player directory fail, in either tree, so the photo, trail and
// last-play writes of the same save still go through.
int FailPinRecordWrites(std::string const& copy) {
    return copy.find(nsGhostData::PIN_PLAYER_DIRECTORY) != std::string::npos ? EIO : 0;
}

TEST_F(GhostSaveFaults, AFailedPinRecordWriteChangesNoStoreEntryAndSendsNothing) {
    for (bool const returning : {true, false}) {
        SCOPED_TRACE(returning ? "returning player" : "new player");
        // The store and the list of sent records are emptied so that the second round does not see
        // the first one's player.
        store->clear();
        sent.clear();
        stGhostPinPlayerData before;
        if (returning) {
            UsePin(false);
            before = StoredPinPlayer(42);
        } else {
            UsePin(true);
        }
        // The count is taken after the set-up, which adds a record only for the returning player,
        // so it must be the same after the failed save in both rounds.
        int const players = store->getPinPlayerSize();
        clFileSaveSystem::SetWriteFaultHook(&FailPinRecordWrites);
        Save();
        clFileSaveSystem::SetWriteFaultHook(nullptr);
        EXPECT_EQ(store->getPinPlayerSize(), players);
        if (returning) {
            stGhostPinPlayerData held;
            ASSERT_TRUE(store->searchById(before.GetId(), held));
            // Comparing the whole image shows that no field changed in memory, where a raised
            // count or new date would otherwise differ from the file.
            EXPECT_EQ(held.GetImage(), before.GetImage());
        }
        EXPECT_TRUE(sent.empty());
        stGhostLastPlayData last;
        ASSERT_TRUE(store->searchByCourse(static_cast<enGameCourseId>(COURSE), last));
        // The last play is still recorded for the course, but with an empty id, since an id would
        // point to a record that was not written.
        EXPECT_TRUE(last.m_id == clGhostId()) << "the last play names no player";
    }
}

}  // namespace
}  // namespace nsGhostSaveTest
