// The saved-store reader of the whole-program tests, on stores that the game's own save at the end
// of a play writes in-process: it reads back what the play put there, and it refuses a store whose
// trees disagree or whose copies are damaged.
#include "GhostSaveFixture.h"
#include "support/SavedStoreReader.h"

#include <filesystem>
#include <fstream>

namespace nsGhostSaveTest {
namespace {

using namespace nsSavedStore;

class SavedStoreReaderTest : public GhostSaveTest {
protected:
    // A new PIN player's play: PIN 1234, serial counter at 40, photo and trail stored.
    void SaveNewPinPlayer() {
        // The counter is stored before the save so that the new player takes serial 40. The ASSERT
        // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        UsePin(true);
        testMode.m_dummy_ghost_id[clTestMode::PIN_SERIAL_WORD] = 40;
        ASSERT_TRUE(testMode.SaveDummyGhostId());
        Save();
    }
    // The base fixture is constructed first, so the temporary path exists by the time the reader
    // takes it.
    clSavedStoreReader reader{saves.path()};
};

TEST_F(SavedStoreReaderTest, ReadsANewPinPlayersRecordPhotoTrailLastPlayAndCounterAsThePlayLeftThem) {
    ASSERT_NO_FATAL_FAILURE(SaveNewPinPlayer());

    std::vector<stPinPlayerImage> players;
    ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
    ASSERT_EQ(players.size(), 1u);
    stPinPlayerImage const& player = players[0];
    EXPECT_EQ(player.id.Stem(), "PPL-77-000040");
    EXPECT_EQ(player.PinText(), "1234");
    EXPECT_EQ(player.pin[4], -1) << "an empty place is stored as -1";
    EXPECT_EQ(player.history.count, 1);
    EXPECT_EQ(player.history.car, CAR);
    EXPECT_TRUE(player.photoActive);
    EXPECT_TRUE(player.photoMake);
    EXPECT_EQ(player.dummy, (stIdImage{ID_DMY, 12, CABINET}));
    stCustomImage const& custom = player.custom[CAR - 1];
    EXPECT_EQ(custom.count, 1u);
    EXPECT_EQ(custom.progress, 14);
    stPartsImage const parts = UnpackParts(custom.dress);
    EXPECT_EQ((std::vector<unsigned>{parts.color, parts.aero, parts.fin, parts.wing, parts.bonnet, parts.vinyl, parts.wheel}),
              (std::vector<unsigned>{6, 2, 3, 4, 9, 17, 21}));
    // The play may touch only its own car's entry. The others keep a count of 0 and wheel 1, the
    // part number of an entry never played.
    for (int car = 1; car <= 8; ++car) {
        if (car == CAR) continue;
        EXPECT_EQ(player.custom[static_cast<std::size_t>(car - 1)].count, 0u) << "car " << car;
        EXPECT_EQ(UnpackParts(player.custom[static_cast<std::size_t>(car - 1)].dress).wheel, 1u) << "car " << car;
    }
    stTrailImage const& trailEntry = player.trail[COURSE - 1];
    EXPECT_EQ(trailEntry.skill, SKILL);
    EXPECT_TRUE(trailEntry.valid);
    // Exact comparison works because 83.25 has an exact binary form and the float is stored bit
    // for bit.
    EXPECT_EQ(trailEntry.time, GOAL);
    // Index 0 is course 1, which wasn't driven; the play was on course 2, index 1.
    EXPECT_FALSE(player.trail[0].valid);

    std::string plain;
    ASSERT_TRUE(reader.Trail(player.id, COURSE, &plain)) << reader.Error();
    EXPECT_EQ(plain, trail) << "the stored trail gunzips to the race's trail";
    std::string stored;
    ASSERT_TRUE(reader.Photo(player.id, COURSE, &stored)) << reader.Error();
    EXPECT_EQ(stored, std::string(photo.begin(), photo.end()));

    stLastPlayImage last;
    ASSERT_TRUE(reader.LastPlay(COURSE, &last)) << reader.Error();
    EXPECT_EQ(last.id, player.id);
    EXPECT_TRUE(last.isPlayer);
    EXPECT_EQ(last.pcb, OWN);
    EXPECT_FALSE(reader.LastPlay(1, &last)) << "no play on Chicago";

    std::array<std::int32_t, 2> counters{};
    ASSERT_TRUE(reader.SerialCounters(&counters)) << reader.Error();
    EXPECT_EQ(counters[0], 41) << "the serial counter is saved one past the new player's serial";
}

// Two plays go into one store: first one without a PIN, as UsePin hasn't been called yet, then one
// by a PIN player who already has a record.
TEST_F(SavedStoreReaderTest, ReadsANonPinPlayersRunAndAStoredPinPlayersSecondPlay) {
    game.m_photo_consent = true;
    Save();
    std::vector<stNonPinPlayerImage> runs;
    ASSERT_TRUE(reader.NonPinPlayers(&runs)) << reader.Error();
    ASSERT_EQ(runs.size(), 1u);
    // The middle number is the own cabinet's number, 1, where a PIN player's stem has the cabinet
    // serial, 77.
    EXPECT_EQ(runs[0].id.Stem(), "NPL-1-000000");
    EXPECT_EQ(runs[0].pcb, OWN);
    EXPECT_EQ(runs[0].trail.time, GOAL);
    EXPECT_TRUE(runs[0].photoMake);
    stPartsImage const parts = UnpackParts(runs[0].custom.dress);
    EXPECT_EQ((std::vector<unsigned>{parts.color, parts.aero, parts.wheel}), (std::vector<unsigned>{6, 1, 1}))
        << "a run without PIN keeps the body colour, every other part 1";
    std::string plain;
    ASSERT_TRUE(reader.Trail(runs[0].id, COURSE, &plain)) << reader.Error();
    EXPECT_EQ(plain, trail);
    std::string stored;
    ASSERT_TRUE(reader.Photo(runs[0].id, COURSE, &stored)) << reader.Error();
    EXPECT_EQ(stored.size(), photo.size());

    UsePin(false);
    StoredPinPlayer(42);
    // Written afresh so that the second save doesn't depend on what the first one left of the raw
    // trail.
    WriteRawTrail(trail);
    Save();
    std::vector<stPinPlayerImage> players;
    ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
    // Still one: the second play updates the stored record instead of adding another, and the
    // earlier run without a PIN isn't listed here.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].history.count, 8) << "seven plays stored before this one";
    EXPECT_EQ(players[0].custom[CAR - 1].count, 11u);
    EXPECT_GT(players[0].history.dateMicros, 0);
}

// Each damage leaves a store the reader refuses, naming the file.
struct stDamage {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    char const* name;
    // A plain function pointer, so the lambdas in the table can't capture; root is the temporary
    // directory and file is a path relative to a tree.
    void (*apply)(std::string const& root, std::string const& file);
};

void Write(std::filesystem::path const& path, std::string const& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// A file that can't be opened reads as an empty string.
std::string Read(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<stDamage> const DAMAGES = {
    {"AByteOfTheSecondCopyFlipped",
     [](std::string const& root, std::string const& file) {
         std::filesystem::path const path = std::filesystem::path(root) / "save1" / file;
         std::string bytes = Read(path);
         // One bit changes and the bytes go back without a new frame, so the stored checksum no
         // longer fits the content.
         bytes[40] = static_cast<char>(bytes[40] ^ 0x10);
         Write(path, bytes);
     }},
    {"TheSecondCopyValidButOlder",
     [](std::string const& root, std::string const& file) {
         std::filesystem::path const path = std::filesystem::path(root) / "save1" / file;
         std::string body;
         ASSERT_TRUE(UnframeCopy(Read(path), &body));
         // Byte 30 is where the record keeps its play count. The body is framed again, so each
         // copy is valid by itself and only comparing the trees gives the change away.
         body[30] = static_cast<char>(body[30] + 1);  // another play count
         Write(path, FrameCopy(body));
     }},
    {"TheSecondCopyMissing",
     [](std::string const& root, std::string const& file) {
         std::filesystem::remove(std::filesystem::path(root) / "save1" / file);
     }},
    {"TheFirstCopyCutShort",
     [](std::string const& root, std::string const& file) {
         std::filesystem::path const path = std::filesystem::path(root) / "save0" / file;
         // Three bytes remain of the first copy while the second stays whole, so one good copy
         // must not be enough for the reader.
         Write(path, Read(path).substr(0, 3));
     }},
    {"BothCopiesOfAnotherRecordVersion",
     [](std::string const& root, std::string const& file) {
         for (char const* tree : {"save0", "save1"}) {
             std::filesystem::path const path = std::filesystem::path(root) / tree / file;
             std::string body;
             ASSERT_TRUE(UnframeCopy(Read(path), &body));
             // Both trees get the same change under a valid frame, so neither the checksum nor the
             // comparison can catch it; only the check of the record's first field can.
             body[0] = 1;
             Write(path, FrameCopy(body));
         }
     }},
};

// gtest finds this by argument type and prints the damage's name in place of the struct's raw
// bytes.
void PrintTo(stDamage const& d, std::ostream* os) { *os << d.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class SavedStoreReaderDamage : public SavedStoreReaderTest, public ::testing::WithParamInterface<stDamage> {};

TEST_P(SavedStoreReaderDamage, RefusesTheStoreNamingTheFile) {
    ASSERT_NO_FATAL_FAILURE(SaveNewPinPlayer());
    std::vector<stPinPlayerImage> players;
    // The undamaged store has to read well first, so that the refusal below can come only from the
    // damage.
    ASSERT_TRUE(reader.PinPlayers(&players)) << reader.Error();
    std::string const file = PinPlayerPath(players[0].id);
    ASSERT_NO_FATAL_FAILURE(GetParam().apply(saves.path(), file));
    EXPECT_FALSE(reader.PinPlayers(&players));
    EXPECT_NE(reader.Error().find("PPL-77-000040"), std::string::npos) << reader.Error();
}

INSTANTIATE_TEST_SUITE_P(Damages, SavedStoreReaderDamage, ::testing::ValuesIn(DAMAGES),
                         [](::testing::TestParamInfo<stDamage> const& info) { return std::string(info.param.name); });

TEST(SavedStoreFormat, ParsersRefuseBodiesOfAnotherSizeOrIdType) {
    std::string error;
    stPinPlayerImage pin;
    stNonPinPlayerImage npl;
    stLastPlayImage last;
    std::string pinBody(stPinPlayerImage::SIZE, '\0');
    // Zeros everywhere except the id type are enough for the parser to accept the body, so the
    // refusals below turn on size and id type.
    pinBody[4] = ID_PPL;
    EXPECT_TRUE(ParsePinPlayer(pinBody, &pin, &error)) << error;
    EXPECT_FALSE(ParsePinPlayer(pinBody + "x", &pin, &error));
    // Cut to exactly the non-PIN size, so the size check passes and the id type is what gets
    // refused.
    EXPECT_FALSE(ParseNonPinPlayer(pinBody.substr(0, stNonPinPlayerImage::SIZE), &npl, &error))
        << "a PIN player's id in a non-PIN record";
    EXPECT_NE(error.find("id type 1"), std::string::npos) << error;
    // One byte short of the 32-byte last-play record.
    EXPECT_FALSE(ParseLastPlay(std::string(31, '\0'), &last, &error));
    EXPECT_EQ(FrameChecksum("123456789"), 0xBB3D) << "CRC-16/ARC's check value";
    std::string plain;
    // Qualified because the fixture's own one-argument Gunzip hides the reader's in this
    // namespace.
    EXPECT_FALSE(nsSavedStore::Gunzip("not gzip", &plain));
}

}  // namespace
}  // namespace nsGhostSaveTest
