// The stored player records: their file images, byte for byte, and what they refuse.
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/ghost/stGhostLastPlayData.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/ghost/stGhostSorter.h"
#include "main/SaveDirectories.h"
#include "support/TempDir.h"
#include "support/ClearsGameAfter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes laid by hand at the record offsets, independently of the records' own writer.
struct Image {
    // The buffer starts as zeros, so a fixture sets just the bytes that differ. Writes go through
    // at(), which throws on an offset past the end instead of damaging memory.
    std::vector<uint8_t> bytes;
    explicit Image(size_t size) : bytes(size, 0) {}
    void U8(size_t at, uint8_t v) { bytes.at(at) = v; }
    // The low byte comes first: U16(30, 0x1234) puts 0x34 at 30 and 0x12 at 31. U32 and Date build
    // on this, so the whole image is little-endian whatever the host's byte order.
    void U16(size_t at, uint16_t v) {
        U8(at, static_cast<uint8_t>(v));
        U8(at + 1, static_cast<uint8_t>(v >> 8));
    }
    void U32(size_t at, uint32_t v) {
        U16(at, static_cast<uint16_t>(v));
        U16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    // The bit pattern is copied, not the number converted; memcpy avoids reading a float through
    // an integer pointer.
    void F32(size_t at, float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(at, v);
    }
    void Date(size_t at, clDateTime const& date) {
        auto const v = static_cast<uint64_t>(date.getImage());
        U32(at, static_cast<uint32_t>(v));
        U32(at + 4, static_cast<uint32_t>(v >> 32));
    }
    // An id takes 12 bytes: type, serial and pcbid, 4 bytes each. Arrays of ids therefore step by
    // 12.
    void Id(size_t at, int32_t type, uint32_t serial, uint32_t pcbid) {
        U32(at, static_cast<uint32_t>(type));
        U32(at + 4, serial);
        U32(at + 8, pcbid);
    }
};

// PLAYED must stay later than MET, since the sorter test at the end uses them as the newer and the
// older date.
clDateTime const PLAYED(2026, 3, 4, 5, 6, 7, 0, 0);
clDateTime const MET(2025, 12, 31, 23, 59, 59, 0, 0);

// The sections follow one another: id at 4, PIN at 16, history at 28, photo flags at 52, 8 customs
// of 12 bytes at 56, 4 trails of 8 at 152, 64 course mates of 36 at 184, 100 mates of 12 at 2488,
// life time at 3688 and the dummy id at 3692. The last 12 bytes end at 3704, the size of the
// image. A change to one section's size moves all those behind it.
Image PinFixture() {
    Image image(3704);
    image.Id(4, 1, 42, 1234567);
    // The -1 is a missing digit and goes into the file as byte 0xFF, so the reader has to treat
    // the digits as signed.
    int8_t const pin[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, -1, 5};
    for (size_t i = 0; i < 12; ++i) image.U8(16 + i, static_cast<uint8_t>(pin[i]));
    image.U8(28, 3);
    image.U16(30, 0x1234);
    image.U8(32, 1);
    image.Date(36, PLAYED);
    image.U8(52, 1);
    image.U8(53, 1);
    // Custom 7 is the last of the eight: 56 + 7 * 12 = 140, with the dress at 144 and the progress
    // at 148. Using last elements shows up a wrong stride or a loop that stops early.
    image.U32(56 + 7 * 12, 77);
    image.U32(56 + 7 * 12 + 4, 0x40012345);
    image.U8(56 + 7 * 12 + 8, 9);
    image.U8(152 + 2 * 8, 5);
    image.U8(152 + 2 * 8 + 1, 1);
    image.F32(152 + 2 * 8 + 4, 61.25f);
    for (size_t mate = 0; mate < 64; ++mate) image.Date(184 + mate * 36 + 20, MET);
    // Course mates are stored course by course, 16 to a course, so [1][15] is element 31 and
    // begins at 184 + 31 * 36 = 1300. Its id is at 1304, its skip counter at 1316 and its date at
    // 1320, the last already set by the loop above.
    size_t const mate = 184 + (1 * 16 + 15) * 36;  // course 2, entry 15
    image.U32(mate, 4);
    image.Id(mate + 4, 5, 9, 2);
    image.U8(mate + 16, 3);
    image.Id(2488 + 99 * 12, 1, 5, 9);
    image.U8(3688, 200);
    image.Id(3692, 5, 77, 1234567);
    return image;
}

// The history has the same inner layout as in the PIN image, starting at 20 instead of 28. There
// is one custom at 48 and one trail at 60, because such a record covers a single course, the one
// named in its file name.
Image NonPinFixture() {
    Image image(72);
    image.Id(4, 2, 7, 2);
    image.U8(16, 2);
    image.U8(20, 8);
    // 65535 here and 255 at offset 56 are the largest values of their widths; a reader that took
    // them as signed would return negative numbers.
    image.U16(22, 65535);
    image.Date(28, PLAYED);
    image.U8(44, 1);
    image.U32(48, 12);
    image.U32(52, 0x00421111);
    image.U8(56, 255);
    image.U8(60, 8);
    image.U8(61, 1);
    image.F32(64, 123.5f);
    image.U8(68, 17);
    return image;
}

// Unlike the other two images, this one has no version in front: the id begins at offset 0.
Image LastPlayFixture() {
    Image image(32);
    image.Id(0, 1, 42, 1234567);
    image.U8(12, 1);
    image.U8(13, 3);
    image.Date(16, PLAYED);
    return image;
}

// Each test gets its own temporary save tree. The usual path is to write a fixture with Write,
// load it into a record, check the fields, save the record and compare the file from Read with the
// fixture.
class GhostRecords : public ::testing::Test {
protected:
    GhostRecords() : work(saves.path()) { CreateSaveDirectories(); }
    // The ASSERT macros need a function returning void, and a failure leaves this helper only: the
    // calling test runs on.
    static void Write(std::string const& path, std::vector<uint8_t> const& body) {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(path, "wb"));
        file.write(body.data(), 1, body.size());
        ASSERT_TRUE(file.close());
    }
    // This returns a value, so it can use only EXPECT. After a failed read the caller still
    // compares whatever `body` holds, and the streamed path tells which file was meant.
    static std::vector<uint8_t> Read(std::string const& path) {
        std::string body;
        EXPECT_TRUE(clFileSaveSystem::ReadCopy(0, path, body)) << path;
        return std::vector<uint8_t>(body.begin(), body.end());
    }
    // A record that holds another player, so that a refusal shows whether anything of it stays.
    static stGhostPinPlayerData OtherPlayer() {
        stGhostPinPlayerData other;
        other.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 3, 3);
        other.m_pin.fill(7);
        other.m_mate[99] = clGhostId(clGhostId::TYPE_PPL, 1, 1);
        other.m_life_time = 9;
        // Like the PIN, mate 99 and the life time, this differs from the default, so the refusal
        // tests can see whether it was cleared.
        other.m_custom[7].m_count = 5;
        return other;
    }

    // The order of these members matters. `work` is initialised from saves.path(), so `saves` must
    // come first, and `clearsGame` is declared before `game` so that it is destroyed after it.
    TempDir saves;
    ScopedWorkingDirectory work;
    stClearsGameAfter const clearsGame;
    clGame game;
};

TEST_F(GhostRecords, APinPlayerImageReadsIntoItsFieldsAndWritesBackByteForByte) {
    std::string const path = "ghost/player/pinplayer/PPL-1234567-000042.gst";
    Write(path, PinFixture().bytes);
    stGhostPinPlayerData record;
    ASSERT_TRUE(record.Load(path));
    EXPECT_EQ(record.GetId(), clGhostId(clGhostId::TYPE_PPL, 42, 1234567));
    int const pin[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, -1, 5};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(record.m_pin[i].get(), pin[i]) << i;
    EXPECT_EQ(record.m_history.m_car.get(), 3);
    EXPECT_EQ(record.m_history.m_count.get(), 0x1234);
    EXPECT_TRUE(record.m_history.m_check);
    EXPECT_EQ(record.m_history.m_date, PLAYED);
    EXPECT_TRUE(record.m_photo.m_active);
    EXPECT_TRUE(record.m_photo.m_make);
    EXPECT_EQ(record.m_custom[7].m_count, 77u);
    EXPECT_EQ(record.m_custom[7].m_dress, 0x40012345u);
    EXPECT_EQ(record.m_custom[7].m_progress.get(), 9);
    EXPECT_EQ(record.m_custom[0].m_count, 0u);
    EXPECT_EQ(record.m_trail[2].m_skill.get(), 5);
    EXPECT_TRUE(record.m_trail[2].m_valid);
    EXPECT_EQ(record.m_trail[2].m_time, 61.25f);
    // This is the entry laid at offset 1300: index 1 is the second course and 15 its last place.
    stGhostMate const& mate = record.m_course_mate[1][15];
    EXPECT_EQ(mate.m_count, 4u);
    EXPECT_EQ(mate.m_id, clGhostId(clGhostId::TYPE_DMY, 9, 2));
    EXPECT_EQ(mate.m_skip, 3);
    EXPECT_EQ(mate.m_date, MET);
    EXPECT_EQ(record.m_mate[99], clGhostId(clGhostId::TYPE_PPL, 5, 9));
    EXPECT_EQ(record.m_mate[0], clGhostId());
    EXPECT_EQ(record.m_life_time.get(), 200);
    EXPECT_EQ(record.m_dummy, clGhostId(clGhostId::TYPE_DMY, 77, 1234567));

    // The image is compared in memory first, which separates an error in building the bytes from
    // one in writing the file. Save gets no path and builds it from the id: pcbid 1234567 and the
    // serial padded to six digits, 000042.
    EXPECT_EQ(record.GetImage(), PinFixture().bytes);
    ASSERT_TRUE(record.Save(""));
    EXPECT_EQ(Read(path), PinFixture().bytes);
}

TEST_F(GhostRecords, ANonPinPlayerImageReadsIntoItsFieldsAndWritesBackByteForByte) {
    std::string const path = "ghost/player/nonpinplayer/NPL-2-000007_London.gst";
    Write(path, NonPinFixture().bytes);
    stGhostNonPinPlayerData record;
    ASSERT_TRUE(record.Load(path));
    EXPECT_EQ(record.GetId(), clGhostId(clGhostId::TYPE_NPL, 7, 2));
    EXPECT_EQ(record.m_pcb.get(), 2);
    EXPECT_EQ(record.m_history.m_car.get(), 8);
    EXPECT_EQ(record.m_history.m_count.get(), 65535);
    // Byte 24 was left zero in the fixture, so this checks the false side of a flag that is true
    // in the PIN image. The m_make check below does the same.
    EXPECT_FALSE(record.m_history.m_check);
    EXPECT_EQ(record.m_history.m_date, PLAYED);
    EXPECT_TRUE(record.m_photo.m_active);
    EXPECT_FALSE(record.m_photo.m_make);
    EXPECT_EQ(record.m_custom.m_count, 12u);
    EXPECT_EQ(record.m_custom.m_dress, 0x00421111u);
    EXPECT_EQ(record.m_custom.m_progress.get(), 255);
    EXPECT_EQ(record.m_trail.m_skill.get(), 8);
    EXPECT_TRUE(record.m_trail.m_valid);
    EXPECT_EQ(record.m_trail.m_time, 123.5f);
    EXPECT_EQ(record.m_life_time.get(), 17);

    // Both stored copies of the file are deleted, so the bytes read back below can come only from
    // Save. The course name passed to Save becomes the end of the file name.
    std::remove(saves.file("save0/" + path).c_str());
    std::remove(saves.file("save1/" + path).c_str());
    ASSERT_TRUE(record.Save("London"));
    EXPECT_EQ(Read(path), NonPinFixture().bytes);
}

TEST_F(GhostRecords, ALastPlayImageReadsIntoItsFieldsAndWritesBackByteForByte) {
    std::string const path = "ghost/player/last/LST-0-000000_Chicago.gst";
    Write(path, LastPlayFixture().bytes);
    stGhostLastPlayData record;
    ASSERT_TRUE(record.Load(path));
    EXPECT_EQ(record.m_id, clGhostId(clGhostId::TYPE_PPL, 42, 1234567));
    EXPECT_TRUE(record.m_is_player);
    EXPECT_EQ(record.m_pcb.get(), 3);
    EXPECT_EQ(record.m_date, PLAYED);
    // This record takes its complete path from the caller, while the two player records derive
    // theirs from the id.
    ASSERT_TRUE(record.Save(path));
    EXPECT_EQ(Read(path), LastPlayFixture().bytes);
}

TEST_F(GhostRecords, BadPinFilesAreRefusedAndLeaveADefaultRecord) {
    struct Case {
        char const* name;
        std::vector<uint8_t> body;
    };
    // Apart from the non-PIN record and the empty file, each body differs from the accepted
    // fixture in a single point, so a refusal can be traced to one check. The length must match
    // exactly: 3703 and 3705 bytes are both refused.
    std::vector<uint8_t> shortBody = PinFixture().bytes;
    shortBody.pop_back();
    std::vector<uint8_t> longBody = PinFixture().bytes;
    longBody.push_back(0);
    Image version = PinFixture();
    // Byte 0 belongs to the version, which is 0 in the accepted image.
    version.U8(0, 1);
    Image nonPin = PinFixture();
    // Only the type changes, from 1 to 2; serial and pcbid still agree with the file name. Load
    // therefore has to look at the type itself.
    nonPin.Id(4, 2, 42, 1234567);
    std::vector<Case> const cases{
        {"one byte short", shortBody},
        {"one byte long", longBody},
        {"version 1", version.bytes},
        {"a non-PIN id", nonPin.bytes},
        {"a non-PIN record", NonPinFixture().bytes},
        {"empty", {}},
    };
    std::string const path = "ghost/player/pinplayer/PPL-1234567-000042.gst";
    for (Case const& c : cases) {
        Write(path, c.body);
        // A new filled record is made for each case, so a reset done for one case cannot hide a
        // missing one in the next.
        stGhostPinPlayerData record = OtherPlayer();
        EXPECT_FALSE(record.Load(path)) << c.name;
        EXPECT_EQ(record.GetId(), clGhostId()) << c.name;
        // An empty PIN is twelve times -1, not 0, because 0 is a real digit.
        EXPECT_TRUE(std::all_of(record.m_pin.begin(), record.m_pin.end(), [](auto d) { return d.get() == -1; }))
            << c.name;
        EXPECT_EQ(record.m_mate[99], clGhostId()) << c.name;
        EXPECT_EQ(record.m_life_time.get(), 0) << c.name;
        EXPECT_EQ(record.m_custom[7].m_count, 0u) << c.name;
    }
}

TEST_F(GhostRecords, BadNonPinAndLastPlayFilesAreRefusedAndLeaveADefaultRecord) {
    std::vector<uint8_t> shortBody = NonPinFixture().bytes;
    shortBody.pop_back();
    std::vector<uint8_t> longBody = NonPinFixture().bytes;
    longBody.push_back(0);
    Image version = NonPinFixture();
    version.U8(0, 1);
    Image pinId = NonPinFixture();
    // The mirror of the PIN case: type 1 is refused here, so neither record kind loads a file of
    // the other.
    pinId.Id(4, 1, 7, 2);
    std::string const path = "ghost/player/nonpinplayer/NPL-2-000007_London.gst";
    for (auto const& body : {shortBody, longBody, version.bytes, pinId.bytes}) {
        Write(path, body);
        stGhostNonPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 3, 3);
        record.m_life_time = 9;
        EXPECT_FALSE(record.Load(path)) << body.size();
        EXPECT_EQ(record.GetId(), clGhostId());
        EXPECT_EQ(record.m_life_time.get(), 0);
    }

    std::string const last = "ghost/player/last/LST-0-000000_Chicago.gst";
    std::vector<uint8_t> lastShort = LastPlayFixture().bytes;
    lastShort.pop_back();
    std::vector<uint8_t> lastLong = LastPlayFixture().bytes;
    lastLong.push_back(0);
    // Wrong lengths are the cases here, as this image carries no version to spoil. The record is
    // filled beforehand so that the reset can be seen.
    for (auto const& body : {lastShort, lastLong}) {
        Write(last, body);
        stGhostLastPlayData record;
        record.m_id = clGhostId(clGhostId::TYPE_NPL, 3, 3);
        record.m_is_player = true;
        EXPECT_FALSE(record.Load(last)) << body.size();
        EXPECT_EQ(record.m_id, clGhostId());
        EXPECT_FALSE(record.m_is_player);
    }
}

// A missing file differs from a bad one: Load returns false in both cases, but here the record is
// left untouched. A caller that reuses a record cannot take false to mean that it is empty.
TEST_F(GhostRecords, AMissingFileIsRefusedAndTheRecordKeepsWhatItHeld) {
    stGhostPinPlayerData pin = OtherPlayer();
    EXPECT_FALSE(pin.Load("ghost/player/pinplayer/PPL-9-000009.gst"));
    EXPECT_EQ(pin.GetId(), clGhostId(clGhostId::TYPE_PPL, 3, 3));
    stGhostLastPlayData last;
    last.m_is_player = true;
    EXPECT_FALSE(last.Load("ghost/player/last/none.gst"));
    EXPECT_TRUE(last.m_is_player);
}

TEST_F(GhostRecords, InitResetsThePlayDataAndKeepsIdentityAndRelations) {
    Write("ghost/player/pinplayer/PPL-1234567-000042.gst", PinFixture().bytes);
    stGhostPinPlayerData record;
    ASSERT_TRUE(record.Load("ghost/player/pinplayer/PPL-1234567-000042.gst"));
    record.Init();
    EXPECT_EQ(record.GetId(), clGhostId(clGhostId::TYPE_PPL, 42, 1234567));
    EXPECT_EQ(record.m_pin[11].get(), 5);
    EXPECT_EQ(record.m_history.m_date, PLAYED);
    // The car goes back to 1, not 0, while the last play date above survives the reset.
    EXPECT_EQ(record.m_history.m_car.get(), 1);
    EXPECT_EQ(record.m_history.m_count.get(), 0);
    EXPECT_FALSE(record.m_history.m_check);
    EXPECT_FALSE(record.m_photo.m_active);
    EXPECT_EQ(record.m_custom[7].m_count, 0u);
    EXPECT_EQ(record.m_custom[7].m_progress.get(), 0);
    // The loaded dress 0x40012345 keeps its top five bits, 0x40000000, and the lower 27 are
    // replaced by ALL_PARTS_1, which gives 0x40422491.
    EXPECT_EQ(record.m_custom[7].m_dress, 0x40000000u | stGhostCustom::ALL_PARTS_1) << "bits 27-31 stay";
    EXPECT_EQ(stGhostCustom::ALL_PARTS_1, 0x00422491u);
    EXPECT_EQ(record.m_trail[2].m_skill.get(), 0);
    EXPECT_FALSE(record.m_trail[2].m_valid);
    EXPECT_EQ(record.m_trail[2].m_time, 0.0f);
    // Of a course mate only the race count is cleared. Id, skip counter and date stay, so the
    // player's relations outlive a reset of the play data.
    EXPECT_EQ(record.m_course_mate[1][15].m_count, 0u);
    EXPECT_EQ(record.m_course_mate[1][15].m_id, clGhostId(clGhostId::TYPE_DMY, 9, 2));
    EXPECT_EQ(record.m_course_mate[1][15].m_skip, 3);
    EXPECT_EQ(record.m_course_mate[1][15].m_date, MET);
    EXPECT_EQ(record.m_mate[99], clGhostId(clGhostId::TYPE_PPL, 5, 9));
    EXPECT_EQ(record.m_life_time.get(), 200);
    EXPECT_EQ(record.m_dummy, clGhostId(clGhostId::TYPE_DMY, 77, 1234567));
}

TEST_F(GhostRecords, RemoveDeletesEveryFileOfThePlayerInOrder) {
    stGhostPinPlayerData pin;
    pin.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 42, 1234567);
    std::vector<std::string> list;
    pin.GetRemoveList(&list);
    // The expected order is camera, the four course trails, then the player record last. The
    // comparison is exact, so a reordered list fails too.
    EXPECT_EQ(list, (std::vector<std::string>{
                        "ghost/camera/PPL-1234567-000042_Camera.bin", "ghost/trail/PPL-1234567-000042_Chicago.bin",
                        "ghost/trail/PPL-1234567-000042_London.bin", "ghost/trail/PPL-1234567-000042_San Francisco.bin",
                        "ghost/trail/PPL-1234567-000042_New York.bin", "ghost/player/pinplayer/PPL-1234567-000042.gst"}));
    // Real files are created for all the listed paths; without them the checks after Remove would
    // pass even if it deleted nothing.
    for (std::string const& path : list) Write(path, {1, 2, 3});
    pin.Remove();
    for (std::string const& path : list) {
        std::string body;
        // Saves are kept in two copies, and a player is gone only when neither can be read.
        EXPECT_FALSE(clFileSaveSystem::ReadCopy(0, path, body)) << path;
        EXPECT_FALSE(clFileSaveSystem::ReadCopy(1, path, body)) << path;
    }

    stGhostNonPinPlayerData nonPin;
    nonPin.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 7, 2);
    std::vector<std::string> nonPinList;
    // The course is needed here because it is part of all three file names. Only that course's
    // trail is listed, not four.
    nonPin.GetRemoveList(&nonPinList, enGameCourseId_London);
    EXPECT_EQ(nonPinList, (std::vector<std::string>{"ghost/camera/NPL-2-000007_London_Camera.bin",
                                                    "ghost/trail/NPL-2-000007_London.bin",
                                                    "ghost/player/nonpinplayer/NPL-2-000007_London.gst"}));
    stGhostNonPinPlayerData other;
    other.m_header.m_id = clGhostId(clGhostId::TYPE_DEF, 1, 0);
    std::vector<std::string> none;
    other.GetRemoveList(&none, enGameCourseId_London);
    EXPECT_EQ(none, (std::vector<std::string>{"", "", ""})) << "another type names no file";
}

TEST_F(GhostRecords, IsSelfPinNeedsAllTwelveDigitsAndAMissingDigitOnlyMatchesAMissingOne) {
    stGhostPinPlayerData record;
    // The digits become 0 to 9, then 0 again, and the twelfth is -1. Setting it to 0 below must
    // break the match, so a missing digit is neither a wildcard nor a zero.
    for (size_t i = 0; i < 12; ++i) record.m_pin[i] = static_cast<char>(i < 11 ? i % 10 : -1);
    tGhostPin same = record.m_pin;
    EXPECT_TRUE(record.IsSelfPin(same));
    tGhostPin digit = same;
    digit[11] = 0;
    EXPECT_FALSE(record.IsSelfPin(digit));
    tGhostPin first = same;
    first[0] = 9;
    EXPECT_FALSE(record.IsSelfPin(first));
}

// Player records sort the opposite way to course mates, which put the newer date first. The sorter
// accepts records and pointers to them, for both kinds of player, and equal dates must give false
// to keep the ordering strict.
TEST_F(GhostRecords, TheSorterPutsTheOldestLastPlayFirst) {
    stGhostPinPlayerData older;
    older.m_history.m_date = MET;
    stGhostPinPlayerData newer;
    newer.m_history.m_date = PLAYED;
    stGhostSorter const sorter;
    EXPECT_TRUE(sorter(older, newer));
    EXPECT_FALSE(sorter(newer, older));
    EXPECT_FALSE(sorter(older, older));
    EXPECT_TRUE(sorter(&older, &newer));
    stGhostNonPinPlayerData a;
    a.m_history.m_date = MET;
    stGhostNonPinPlayerData b;
    b.m_history.m_date = PLAYED;
    EXPECT_TRUE(sorter(a, b));
    EXPECT_FALSE(sorter(&b, &a));
}

}  // namespace
