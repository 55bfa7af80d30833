// The profile window over a ghost-store fixture: which mates it lists and in which order, their
// dates, the counter's rank and digits, what it stores back, and the sample it shows before a
// player is loaded.
#include "seq/util/menu/check_profile/clFriendCount.h"
#include "seq/util/menu/check_profile/clPhoto.h"
#include "seq/util/menu/check_profile/clProfileTables.h"
#include "seq/util/menu/check_profile/clProfileWindow.h"

#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"

#include "seq/util/menu/MenuWidgetTest.h"

#include <fstream>
#include <vector>

namespace {

using namespace nsCheckProfile;

constexpr int PLAYER_SERIAL = 500;
// Fills the no-data picture file, so a slot that reads back 0xEE holds no mate's photo. StoreMate
// fills a photo with the mate's serial, so a test serial of 238 (0xEE) would be mistaken for this
// picture.
constexpr std::uint8_t NODATA_BYTE = 0xEE;
// The same twelve digits go into the game's entry 0 and into m_player, which ties the entered pin
// to the player's record. The mates' pins start with 9 instead of 1, so none of them equals it.
constexpr char PIN[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};

clGhostId Ppl(int serial) { return clGhostId(clGhostId::TYPE_PPL, serial, 7); }
clGhostId Dmy(int serial) { return clGhostId(clGhostId::TYPE_DMY, serial, 7); }
// Year and time of day are fixed, so two dates from here differ in month and day alone.
clDateTime Day(int month, int day) { return clDateTime(2026, month, day, 12, 0, 0, 0, 0); }

// Fixture for the window tests. A test stores mates with StoreMate, writes encounters into
// m_player with Meet, and hands the record over with StorePlayer; only then does LoadPin find it.
// Which mates are shown is read back from the bytes in the photo slots, and the dates and counter
// from the image ids that a draw uses.
class ProfileWindowTest : public MenuWidgetTest {
protected:
    // The base set-up comes first because the image helpers used below belong to it. The
    // singletons, the no-data file and the labelled images must all be in place before a test
    // constructs a window, since the constructor already shows its sample.
    void SetUp() override {
        MenuWidgetTest::SetUp();
        CreateSaveDirectories();
        new clGhostManager();
        new clGame();
        for (int i = 0; i < 12; ++i) clGame::getInstance()->m_entry[0].m_pin[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(PIN[i]);
        boost::filesystem::create_directories("data/other");
        std::ofstream("data/other/fotavi_nodata.bin", std::ios::binary)
            << std::string(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), static_cast<char>(NODATA_BYTE));
        // Each digit set gets its own image ids, so a test can tell from the drawn ids both which
        // digit was shown and whether it was a date digit or a white, bronze or silver counter
        // digit.
        for (int d = 0; d < 10; ++d) {
            Label(day_img_id[d], 128, 128, std::to_string(d), {0, 0, 0, 255}, 16);
            Label(profile_white[d], 128, 128, std::to_string(d), {90, 90, 90, 255}, 16);
            Label(profile_bronze[d], 128, 128, std::to_string(d), {150, 90, 30, 255}, 16);
            Label(profile_silver[d], 128, 128, std::to_string(d), {150, 160, 180, 255}, 16);
        }
        static char const* const MONTHS[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        for (int m = 0; m < 12; ++m) Label(month_img_id[m], 128, 128, MONTHS[m], {0, 0, 0, 255}, 10);
        Label(585, 512, 256, "PROFILE", {30, 40, 70, 255}, 4);
        // The counter test expects this image alone, without separate digits, once the player has
        // 100 mates.
        Label(584, 128, 128, "100", {200, 170, 0, 255}, 10);
        images->solid(435, 256, 128, {255, 255, 200, 255});
        // m_player is only prepared here and not stored, so a test can still change it, or leave
        // the store empty to see what an unknown pin does.
        m_player.m_header.m_id = Ppl(PLAYER_SERIAL);
        for (int i = 0; i < 12; ++i) m_player.m_pin[static_cast<std::size_t>(i)] = PIN[i];
        m_player.m_photo.m_active = true;
    }
    // Undoes SetUp in reverse: the game goes before the ghost manager it was created after, and
    // the base comes last.
    void TearDown() override {
        clGame::destroyInstance();
        clGhostManager::destroyInstance();
        MenuWidgetTest::TearDown();
    }

    // A stored mate whose photo file is filled with its own byte.
    static void StoreMate(int serial, bool photo = true, clGhostId dummy = clGhostId()) {
        stGhostPinPlayerData mate;
        mate.m_header.m_id = Ppl(serial);
        mate.m_photo.m_active = photo;
        mate.m_dummy = dummy;
        // Serials with the same last digit share a pin: 30 and 40 both get a 9 followed by eleven
        // zeros. The tests therefore tell mates apart by serial and photo byte, not by pin.
        for (int i = 0; i < 12; ++i) mate.m_pin[static_cast<std::size_t>(i)] = static_cast<char>(i == 0 ? 9 : serial % 10);
        clGhostManager::getInstance()->addPinPlayerData(mate);
        // The photo byte is the serial cut to eight bits, so serials must stay below 256 to be
        // recognised in ShownPhotos. The file is written even when photo is false; a mate left out
        // of the list is then left out because of its flag, not because a file is missing.
        std::vector<std::uint8_t> const photoBytes(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), static_cast<std::uint8_t>(serial));
        clFileSaveSystem file;
        // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails
        // later on the missing photo.
        ASSERT_TRUE(file.open(nsGhostData::GetPhotoFileName(mate.m_header.m_id, static_cast<enGameCourseId>(0)), "wb"));
        file.write(photoBytes.data(), 1, photoBytes.size());
        ASSERT_TRUE(file.close());
    }
    // Writes one encounter into the player's table and replaces what that course and index held,
    // so encounters meant to coexist need different slots. It changes m_player alone; call it
    // before StorePlayer.
    void Meet(int course, int index, clGhostId const& id, unsigned count, clDateTime const& date) {
        stGhostMate& mate = m_player.m_course_mate[static_cast<std::size_t>(course)][static_cast<std::size_t>(index)];
        mate.m_id = id;
        mate.m_count = count;
        mate.m_date = date;
    }
    void StorePlayer() { clGhostManager::getInstance()->addPinPlayerData(m_player); }

    // The first byte of each photo slot 1609 + s, s below the shown mates: which mate's photo it holds.
    static std::vector<int> ShownPhotos(clProfileWindow const& window) {
        std::vector<int> bytes;
        for (int s = 0; s < window.GetShownMates(); ++s) {
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
            clImageResourceManager::getInstance()->getFotaviBuffer(rival_img_id[s], buffer.data(), FOTAVI_BUFFER_SIZE);
            // One byte is enough to identify the photo because StoreMate and the no-data file fill
            // the whole buffer with a single value.
            bytes.push_back(buffer[0]);
        }
        return bytes;
    }
    // Opens the window so that photos and counter make their entrance and hold.
    static void Open(clProfileWindow& window) {
        for (int i = 0; i < 140; ++i) window.Update();
    }
    // Takes the ids in draw order and returns the table position of the first one that the table
    // contains, or -1 if none of them is in it.
    static int Index(std::vector<int> const& ids, int const* table, int n) {
        for (int const id : ids) {
            for (int k = 0; k < n; ++k) {
                if (id == table[k]) return k;
            }
        }
        return -1;
    }
    // (day, month) a photo shows: day digits drawn (tens, or -1 when hidden, and ones) and month.
    struct stShownDate {
        int tens;
        int ones;
        int month;
        bool operator==(stShownDate const& o) const { return tens == o.tens && ones == o.ones && month == o.month; }
    };
    // Rebuilds the date from what was drawn instead of asking the photo for it. The photo must
    // already be visible, which Open sees to for a window's photos.
    static stShownDate DateOf(clPhoto& photo) {
        std::vector<int> const ids = ImagesOf([&] { photo.Draw(); });
        std::vector<int> days;
        for (int const id : ids) {
            // A digit is added for every drawn id, so a day such as 11 gives two entries and is
            // not mistaken for a single digit.
            for (int d = 0; d < 10; ++d) {
                if (id == day_img_id[d]) days.push_back(d);
            }
        }
        // The table position is 0-based and the month 1-based: month_img_id[4] gives 5. With no
        // month drawn, Index returns -1 and the month becomes 0, which matches no expected date.
        stShownDate date{-1, -1, Index(ids, month_img_id, 12) + 1};
        if (days.size() == 1) date.ones = days[0];
        // Relies on the tens being drawn before the ones: 17 arrives as 1, 7. With no digit, or
        // more than two, both fields stay -1 and the comparison fails.
        if (days.size() == 2) date = {days[0], days[1], date.month};
        return date;
    }

    stGhostPinPlayerData m_player;
};

// Mate 11 has 2 + 3 = 5 races against 4 for mate 12 and so comes first; on either course alone it
// would come second. Its date is the later of its two, 5 March and not 1 February. Mates 13 and 99
// have 9 races each, so they would lead the list if they were not filtered out.
TEST_F(ProfileWindowTest, AMateMetOnTwoCoursesIsListedOnceWithTheSumOfTheirCounts) {
    StoreMate(11);
    StoreMate(12);
    StoreMate(13, false);  // no photo permission: never listed
    Meet(3, 0, Ppl(11), 2, Day(3, 5));
    Meet(1, 0, Ppl(12), 4, Day(8, 17));
    Meet(0, 4, Ppl(11), 3, Day(2, 1));
    Meet(2, 0, Ppl(13), 9, Day(4, 1));
    Meet(2, 1, Ppl(99), 9, Day(4, 1));  // not stored
    StorePlayer();
    clProfileWindow window;
    window.LoadPin();
    EXPECT_EQ(2, window.GetShownMates());
    EXPECT_EQ((std::vector<int>{11, 12}), ShownPhotos(window));
    Open(window);
    EXPECT_EQ((stShownDate{-1, 5, 3}), DateOf(*window.GetPhoto(0)));
    EXPECT_EQ((stShownDate{1, 7, 8}), DateOf(*window.GetPhoto(1)));
    EXPECT_EQ(nullptr, window.GetPhoto(2));
}

TEST_F(ProfileWindowTest, TwelveQualifyingMatesShowTheFirstTenInSortedOrder) {
    for (int i = 1; i <= 12; ++i) {
        StoreMate(20 + i);
        // The first six mates go to course 0 and the rest to course 3, with indices 1 to 5 and
        // then 0, so no encounter overwrites another. Count and month both rise with i, which
        // makes serial 32 the first and drops 21 and 22 from the ten places.
        Meet(i <= 6 ? 0 : 3, i % 6, Ppl(20 + i), static_cast<unsigned>(i), Day(i, 10));
    }
    StorePlayer();
    clProfileWindow window;
    window.LoadPin();
    EXPECT_EQ(10, window.GetShownMates());
    EXPECT_EQ((std::vector<int>{32, 31, 30, 29, 28, 27, 26, 25, 24, 23}), ShownPhotos(window));
}

TEST_F(ProfileWindowTest, EqualCountsAndDatesPutTheLargerSerialFirst) {
    StoreMate(30);
    StoreMate(40);
    // Both have 2 races on 6 June, so neither count nor date separates them and serial 40 goes
    // ahead of 30.
    Meet(3, 0, Ppl(30), 2, Day(6, 6));
    Meet(0, 0, Ppl(40), 2, Day(6, 6));
    StorePlayer();
    clProfileWindow window;
    window.LoadPin();
    EXPECT_EQ((std::vector<int>{40, 30}), ShownPhotos(window));
}

// Checks one mate count in each of four ranks, from the rank number through the animation segments
// to the images drawn. The two-digit ranks draw tens and ones from their own digit set, so 5 mates
// show as 0 and 5; the rank for 100 draws one ready-made image and also starts the window at frame
// 70 instead of 0.
TEST_F(ProfileWindowTest, TheCounterTakesTheRankOfTheMateCount) {
    struct stCase {
        int mates;
        int rank;
        int const* digits;  // null: the animation's own figures
        int tens;
        int ones;
        int window_start;
        stSegment entrance;
        stSegment loop;
    };
    for (stCase const c : {stCase{5, 0, profile_white, 0, 5, 0, Once(0, 10), Loop(12, 28)},
                           stCase{20, 1, profile_bronze, 2, 0, 0, Once(70, 10), Loop(80, 28)},
                           stCase{99, 2, profile_silver, 9, 9, 0, Once(140, 10), Loop(150, 28)},
                           stCase{100, 3, nullptr, 0, 0, 70, Once(210, 10), Loop(220, 72)}}) {
        // Each case starts from a fresh copy, so no mates carry over from the case before. The
        // copy is added under the same player id, and the changing rank shows that LoadPin works
        // with the latest record.
        stGhostPinPlayerData player = m_player;
        // These ids have no stored records, so the counter depends on the player's own list and
        // not on whether a mate can be found or shown.
        for (int i = 0; i < c.mates; ++i) player.m_mate[static_cast<std::size_t>(i)] = Ppl(1000 + i);
        // If the dummy counted, 99 mates would become 100 and the third case would land in rank 3
        // instead of 2.
        if (c.mates < 100) player.m_mate[99] = Dmy(5);  // dummies do not count
        clGhostManager::getInstance()->addPinPlayerData(player);
        clProfileWindow window;
        window.LoadPin();
        EXPECT_EQ(c.rank, window.GetRank()) << c.mates;
        EXPECT_EQ(c.rank, window.GetCounter()->m_state) << c.mates;
        EXPECT_EQ(c.window_start, Started(*window.getAnime()).first) << c.mates;
        clSpriteAnime& counter = *window.GetCounter()->getAnime();
        EXPECT_TRUE(counter.isHidden()) << "until the window has opened";
        // The order of these steps matters: the window's opening has to finish before the counter
        // starts, and the two Next calls then pick up its entrance and its loop, one after the
        // other.
        RunToEnd(*window.getAnime(), [&] { window.Update(); });
        EXPECT_EQ(c.entrance, Next(counter, [&] { window.Update(); })) << c.mates;
        EXPECT_EQ(c.loop, Next(counter, [&] { window.Update(); })) << c.mates;
        std::vector<int> const ids = ImagesOf([&] { window.GetCounter()->Draw(); });
        if (c.digits != nullptr) {
            ASSERT_EQ(2u, ids.size()) << c.mates;
            EXPECT_EQ(c.digits[c.tens], ids[0]) << c.mates;
            EXPECT_EQ(c.digits[c.ones], ids[1]) << c.mates;
        } else {
            EXPECT_EQ(std::vector<int>{584}, ids) << c.mates;
        }
    }
}

TEST_F(ProfileWindowTest, TheDaySevenShowsOneDigitAndSeventeenTwo) {
    struct stCase {
        int day;
        stShownDate shown;
    };
    // A leading zero is hidden but a zero in the ones place is kept: day 7 shows only 7, while day
    // 10 shows 1 and 0. All four cases use month_img_id[4], which DateOf reads as month 5.
    for (stCase const c : {stCase{7, {-1, 7, 5}}, stCase{17, {1, 7, 5}}, stCase{10, {1, 0, 5}}, stCase{31, {3, 1, 5}}}) {
        clPhoto photo(12, c.day, day_img_id[c.day / 10], day_img_id[c.day % 10], month_img_id[4]);
        EXPECT_TRUE(photo.getAnime()->isHidden());
        // A photo built on its own starts hidden and has no window to start its entrance, so the
        // test sets a segment itself; otherwise there would be no digits for DateOf to read.
        photo.getAnime()->setAnime(110, ANM_HOLD, 70, 30, 1);
        photo.Update();
        EXPECT_EQ(c.shown, DateOf(photo)) << c.day;
    }
}

// The constructor has already put up ten sample photos, so the two loads have to replace earlier
// contents each time. Photos or counters left behind would show up as extra months and digits in
// the draw.
TEST_F(ProfileWindowTest, LoadingTwiceLeavesOneCounterAndAtMostTenPhotos) {
    for (int i = 1; i <= 11; ++i) {
        StoreMate(60 + i);
        Meet(0, i, Ppl(60 + i), 1, Day(1, i));
    }
    StorePlayer();
    clProfileWindow window;
    window.LoadPin();
    window.LoadPin();
    Open(window);
    EXPECT_EQ(10, window.GetShownMates());
    std::vector<int> const ids = ImagesOf([&] { window.Draw(); });
    int photos = 0;
    int digits = 0;
    for (int const id : ids) {
        // Each photo draws one month and each counter two digits, so the totals give the number of
        // widgets. The range checks need the ids of a table to be consecutive and ascending. The
        // player's own mate list is empty, which is why the digits are the white ones.
        photos += id >= month_img_id[0] && id <= month_img_id[11] ? 1 : 0;
        digits += id >= profile_white[0] && id <= profile_white[9] ? 1 : 0;
    }
    EXPECT_EQ(10, photos);
    EXPECT_EQ(2, digits);
}

TEST_F(ProfileWindowTest, LoadPinStoresTheRefreshedMatesInTheFileAndTheStore) {
    StoreMate(70, true, Dmy(3));  // registered with the dummy id 3
    // The player knows this mate only by its dummy id, both here and in m_mate[5]. Because the
    // stored mate 70 names Dmy(3) as its dummy, LoadPin can replace both entries with Ppl(70).
    Meet(1, 2, Dmy(3), 4, Day(9, 9));
    m_player.m_mate[5] = Dmy(3);
    StorePlayer();
    clProfileWindow window;
    window.LoadPin();
    stGhostPinPlayerData stored;
    ASSERT_TRUE(clGhostManager::getInstance()->searchById(Ppl(PLAYER_SERIAL), stored));
    EXPECT_EQ(Ppl(70), stored.m_course_mate[1][2].m_id);
    // Only the id is exchanged; the 4 races recorded under the dummy id stay with the encounter.
    EXPECT_EQ(4u, stored.m_course_mate[1][2].m_count);
    EXPECT_EQ(Ppl(70), stored.m_mate[5]);
    stGhostPinPlayerData file;
    // The record is read from disk separately, because a refresh that reached only the store would
    // pass the checks above.
    ASSERT_TRUE(file.Load(nsGhostData::GetGhostFileName(Ppl(PLAYER_SERIAL), static_cast<enGameCourseId>(0))));
    EXPECT_EQ(Ppl(70), file.m_course_mate[1][2].m_id);
    EXPECT_EQ(Ppl(70), file.m_mate[5]);
    EXPECT_EQ(1, window.GetShownMates());
    EXPECT_EQ(std::vector<int>{70}, ShownPhotos(window));
    EXPECT_EQ(1, stored.GetMateSum(true));
}

TEST_F(ProfileWindowTest, APinWithoutAStoredPlayerChangesAndStoresNothing) {
    clProfileWindow window;
    window.LoadPin();
    // Ten is the sample's size: with no record for the entered pin, the window keeps the sample it
    // was constructed with.
    EXPECT_EQ(10, window.GetShownMates());
    EXPECT_EQ(0, clGhostManager::getInstance()->getPinPlayerSize());
    // Looks for a file under the id of a default record, which is where saving an empty player
    // after the failed search would have put it.
    EXPECT_FALSE(boost::filesystem::exists(nsGhostData::GetGhostFileName(stGhostPinPlayerData().m_header.m_id, static_cast<enGameCourseId>(0))));
}

TEST_F(ProfileWindowTest, WithoutTheSheetTheSampleShowsTenPlacesDatedFirstOfJanuaryAndZeroMates) {
    clProfileWindow window;
    EXPECT_EQ(10, window.GetShownMates());
    // No mate stands behind the sample, so all ten slots hold the no-data picture.
    EXPECT_EQ(std::vector<int>(10, NODATA_BYTE), ShownPhotos(window));
    Open(window);
    for (int s = 0; s < 10; ++s) EXPECT_EQ((stShownDate{-1, 1, 1}), DateOf(*window.GetPhoto(s))) << s;
    EXPECT_EQ((std::vector<int>{profile_white[0], profile_white[0]}), ImagesOf([&] { window.GetCounter()->Draw(); }));
}

// Out-of-range dates are pulled to the nearest valid one before sorting: month 13 day 40 becomes
// 31 December, 30 February becomes the 29th, and 0/0 becomes 1 January. That 1 January joins the
// four given as 1/1, which makes five at the end of the list.
TEST_F(ProfileWindowTest, TheSampleSheetGivesTenDatesSortedLatestFirstAndItsCount) {
    boost::filesystem::create_directories("data/csv/load_csv");
    std::ofstream(SAMPLE_SHEET, std::ios::binary) << "<<param_data>>\r\nName,Test Youser1\r\n"
                                                      "Profile Window Month,2,12,0,13,5,5,1,1,1,1\r\n"
                                                      "Profile Window Day,30,24,0,40,9,17,1,1,1,1\r\n"
                                                      "Profile Window Count,120.7\r\n<<end_param_data>>\r\n";
    // The sheet has to exist by now, because the constructor reads it: rank and start frame are
    // checked before any update. The count of 120.7 gives rank 4, one above the rank for exactly
    // 100, and uses the same window start of 70.
    clProfileWindow window;
    EXPECT_EQ(4, window.GetRank());
    EXPECT_EQ(70, Started(*window.getAnime()).first);
    Open(window);
    std::vector<stShownDate> const expected = {{3, 1, 12}, {2, 4, 12}, {1, 7, 5}, {-1, 9, 5}, {2, 9, 2},
                                               {-1, 1, 1}, {-1, 1, 1}, {-1, 1, 1}, {-1, 1, 1}, {-1, 1, 1}};
    for (int s = 0; s < 10; ++s) EXPECT_EQ(expected[static_cast<std::size_t>(s)], DateOf(*window.GetPhoto(s))) << s;
}

TEST_F(ProfileWindowTest, PictureTenMatesWithTheirDatesAndTheCounter) {
    for (int i = 1; i <= 10; ++i) {
        StoreMate(20 * i);
        // Counts fall from 19 to 10 as the serial rises from 20 to 200, so place s holds serial 20
        // * (s + 1). The index i differs for every mate, so no slot is used twice.
        Meet(i % 4, i, Ppl(20 * i), static_cast<unsigned>(20 - i), Day(i, 2 * i + 3));
    }
    for (int i = 0; i < 27; ++i) m_player.m_mate[static_cast<std::size_t>(i)] = Ppl(900 + i);
    StorePlayer();
    clProfileWindow window;
    window.LoadPin();
    Open(window);
    window.Draw();
    RgbaImage const image = Picture("profile_window");
    EXPECT_EQ(10, window.GetShownMates());
    // Place 0 at (400, 100) holds the mate with the most races (serial 20: a photo of byte 20).
    EXPECT_TRUE(PixelNear(At(image, 460, 170), {20, 20, 20, 255}, 6));
    // Places run five to a row, 170 pixels apart: the fifth column is at 460 + 680 = 1140, and y
    // 430 lies in the second row.
    EXPECT_TRUE(PixelNear(At(image, 460 + 170 * 4, 430), {200, 200, 200, 255}, 6));  // place 9: serial 200
    // Twenty-seven mates give the bronze rank, and the expected colour is the one SetUp gave the
    // bronze digits.
    EXPECT_TRUE(PixelNear(At(image, 124, 484), {150, 90, 30, 255}, 20));  // the bronze counter, 27 mates
}

}  // namespace

namespace {

// A record outlives its photo once the photos are cleared on their own (DATA CLEAR): loading its
// photo gives the no-data picture, not the photo of whoever used the slot before.
TEST_F(ProfileWindowTest, LoadingAClearedPhotoLeavesTheNoDataPictureNotTheSlotsLastPhoto) {
    StoreMate(61);
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    // Stands for the previous user's photo. 0x33 (51) differs from the mate's byte 61 and from the
    // no-data byte, so the first byte printed on a failure tells which picture the slot held.
    std::vector<std::uint8_t> const other(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), 0x33);
    images->setFotaviBuffer(rival_img_id[0], other.data(), FOTAVI_BUFFER_SIZE);
    ASSERT_TRUE(clGhostManager::getInstance()->removeAllPhoto());
    EXPECT_FALSE(clGame::LoadFotaviData(nsGhostData::GetPhotoFileName(Ppl(61), enGameCourseId_None).c_str(),
                                        rival_img_id[0]));
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
    images->getFotaviBuffer(rival_img_id[0], shown.data(), FOTAVI_BUFFER_SIZE);
    // A second slot is cleared on purpose to get the reference picture, so the whole buffer is
    // compared with what clearFotavi really leaves.
    images->clearFotavi(rival_img_id[1]);
    std::vector<std::uint8_t> noData(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
    images->getFotaviBuffer(rival_img_id[1], noData.data(), FOTAVI_BUFFER_SIZE);
    EXPECT_TRUE(shown == noData) << "first byte " << int{shown[0]};
}

}  // namespace
