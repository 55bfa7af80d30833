// The store read back from the save trees: which record files load, restarts, interrupted saves,
// the lookups of a loaded store and the time-sliced search.
#include "GhostStoreFixture.h"

#include <algorithm>

namespace nsGhostStoreTest {
namespace {

using GhostStoreLoad = GhostStoreTest;

// Takes the image by value, so the caller's record is untouched. A smaller size cuts the tail off;
// a larger one pads with 0x5A, a byte that would show up if a reader took it for data.
std::vector<uint8_t> Resized(std::vector<uint8_t> image, size_t size) {
    image.resize(size, 0x5A);
    return image;
}

// Each refused case breaks one rule and keeps the rest of the file plausible. The sizes 3,703 and
// 3,705 lie one byte to either side of a whole PIN image, and 71 and 73 do the same for a non-PIN
// image, so both a short and a long file are covered.
TEST_F(GhostStoreLoad, TakesOnlyWholeVersionZeroRecordsOfTheirDirectorysType) {
    std::string const pinDir = nsGhostData::PIN_PLAYER_DIRECTORY;
    std::string const nonPinDir = nsGhostData::NON_PIN_PLAYER_DIRECTORY;
    struct Case {
        char const* what;
        std::string path;
        std::vector<uint8_t> body;
        clGhostId id;
        // One more than the store's course index, so that 0 stays free for PIN players: 2 is index
        // 1, London, and 3 is index 2, San Francisco.
        int course;  // 0: PIN map
        bool loaded;
    };
    // The body is a normal record apart from the version number, so a refusal can only come from
    // that number.
    stGhostPinPlayerData version1 = PinPlayer(3, SecondsAgo(60));
    version1.m_header.m_version = 1;
    // Builds a record with the non-PIN layout and size but a PPL id. Its length and course name
    // would pass, which leaves the id's type as the one reason to refuse it.
    stGhostNonPinPlayerData const pinIdAsNonPin = [] {
        stGhostNonPinPlayerData record = NonPinPlayer(5, SecondsAgo(60));
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 5, 1000);
        return record;
    }();
    std::vector<Case> const cases{
        {"a whole PIN record", pinDir + "PPL-1000-000001.gst", PinPlayer(1, SecondsAgo(60)).GetImage(),
         PinPlayer(1, SecondsAgo(0)).GetId(), 0, true},
        {"version 1", pinDir + "PPL-1000-000003.gst", version1.GetImage(), version1.GetId(), 0, false},
        {"a non-PIN record in the PIN directory", pinDir + "NPL-1-000004.gst", NonPinPlayer(4, SecondsAgo(60)).GetImage(),
         NonPinPlayer(4, SecondsAgo(0)).GetId(), 0, false},
        {"a PIN id under nonpinplayer", nonPinDir + "PPL-1000-000005_London.gst", pinIdAsNonPin.GetImage(),
         pinIdAsNonPin.GetId(), 2, false},
        {"3,703 bytes", pinDir + "PPL-1000-000006.gst", Resized(PinPlayer(6, SecondsAgo(60)).GetImage(), 3703),
         PinPlayer(6, SecondsAgo(0)).GetId(), 0, false},
        {"3,705 bytes", pinDir + "PPL-1000-000007.gst", Resized(PinPlayer(7, SecondsAgo(60)).GetImage(), 3705),
         PinPlayer(7, SecondsAgo(0)).GetId(), 0, false},
        {"a .gst.tmp leftover", pinDir + "PPL-1000-000008.gst.tmp", PinPlayer(8, SecondsAgo(60)).GetImage(),
         PinPlayer(8, SecondsAgo(0)).GetId(), 0, false},
        {"a killed write's temporary", pinDir + "PPL-1000-000009.gst.4242-1.tmp", PinPlayer(9, SecondsAgo(60)).GetImage(),
         PinPlayer(9, SecondsAgo(0)).GetId(), 0, false},
        {"a whole non-PIN record", nonPinDir + "NPL-1-000010_London.gst", NonPinPlayer(10, SecondsAgo(60)).GetImage(),
         NonPinPlayer(10, SecondsAgo(0)).GetId(), 2, true},
        {"a non-PIN .gst.tmp leftover", nonPinDir + "NPL-1-000011_London.gst.tmp",
         NonPinPlayer(11, SecondsAgo(60)).GetImage(), NonPinPlayer(11, SecondsAgo(0)).GetId(), 2, false},
        {"71 bytes", nonPinDir + "NPL-1-000012_London.gst", Resized(NonPinPlayer(12, SecondsAgo(60)).GetImage(), 71),
         NonPinPlayer(12, SecondsAgo(0)).GetId(), 2, false},
        {"73 bytes", nonPinDir + "NPL-1-000013_London.gst", Resized(NonPinPlayer(13, SecondsAgo(60)).GetImage(), 73),
         NonPinPlayer(13, SecondsAgo(0)).GetId(), 2, false},
        {"another course's name", nonPinDir + "NPL-1-000014_Londonx.gst", NonPinPlayer(14, SecondsAgo(60)).GetImage(),
         NonPinPlayer(14, SecondsAgo(0)).GetId(), 2, false},
        {"no dot before gst", nonPinDir + "NPL-1-000016_Londonxgst", NonPinPlayer(16, SecondsAgo(60)).GetImage(),
         NonPinPlayer(16, SecondsAgo(0)).GetId(), 2, false},
        {"a name ending in the course's", nonPinDir + "NPL-1-000017_NewLondon.gst",
         NonPinPlayer(17, SecondsAgo(60)).GetImage(), NonPinPlayer(17, SecondsAgo(0)).GetId(), 2, false},
        {"San Francisco, a name with a space", nonPinDir + "NPL-1-000015_San Francisco.gst",
         NonPinPlayer(15, SecondsAgo(60)).GetImage(), NonPinPlayer(15, SecondsAgo(0)).GetId(), 3, true},
    };
    // The files are all on disk before the single load, so a refused file lies beside good ones
    // and must not keep them from loading.
    for (Case const& c : cases) WriteSaveFile(c.path, c.body);
    store->load();
    for (Case const& c : cases) {
        // The index goes through Course() because the lookup takes a course id, while the size and
        // add calls take an index.
        bool const stored = c.course == 0 ? store->has(c.id) : store->has(c.id, Course(c.course - 1));
        EXPECT_EQ(stored, c.loaded) << c.what;
    }
    // The totals catch what the lookups by id can't: a refused file stored under some other id.
    // Serial 1 is the one PIN player, serial 10 the one in London and serial 15 the one in San
    // Francisco.
    EXPECT_EQ(store->getPinPlayerSize(), 1);
    EXPECT_EQ(store->getNonPinPlayerSize(1), 1);
    EXPECT_EQ(store->getNonPinPlayerSize(2), 1);
}

// Both files of a pair hold the same id and differ in m_life_time, which tells afterwards which
// file was kept. The names a and b carry no id, so the id has to come from the contents.
TEST_F(GhostStoreLoad, OfTwoPinFilesTheLaterWinsAndOfTwoNonPinFilesTheEarlierStays) {
    stGhostPinPlayerData pin = PinPlayer(2, SecondsAgo(60));
    pin.m_life_time = 1;
    WriteSaveFile("ghost/player/pinplayer/a.gst", pin.GetImage());
    pin.m_life_time = 2;
    WriteSaveFile("ghost/player/pinplayer/b.gst", pin.GetImage());
    stGhostNonPinPlayerData nonPin = NonPinPlayer(2, SecondsAgo(60));
    nonPin.m_life_time = 1;
    WriteSaveFile("ghost/player/nonpinplayer/a_Chicago.gst", nonPin.GetImage());
    nonPin.m_life_time = 2;
    WriteSaveFile("ghost/player/nonpinplayer/b_Chicago.gst", nonPin.GetImage());
    store->load();
    stGhostPinPlayerData pinOut;
    ASSERT_TRUE(store->searchById(pin.GetId(), pinOut));
    // The two maps differ here just as the add calls do: addPinPlayerData replaces a stored id,
    // while addNonPinPlayerData refuses it. With a read before b, the PIN player ends with 2 and
    // the non-PIN player with 1.
    EXPECT_EQ(pinOut.m_life_time.get(), 2);
    stGhostNonPinPlayerData nonPinOut;
    ASSERT_TRUE(store->searchById(nonPin.GetId(), enGameCourseId_Chicago, nonPinOut));
    EXPECT_EQ(nonPinOut.m_life_time.get(), 1);
}

// Guards against bytes left over from one read turning up in the next record, as could happen if a
// load reused a buffer. A record with many fields set, a cut one and a plain one lie side by side
// in the same directory.
TEST_F(GhostStoreLoad, NoLoadedRecordHoldsAByteOfAnotherFile) {
    stGhostPinPlayerData full = PinPlayer(11, SecondsAgo(60));
    // Fills each mate slot with its own id, so a leftover slot could not pass for the default one
    // of the plain record.
    for (size_t i = 0; i < full.m_mate.size(); ++i) full.m_mate[i] = clGhostId(clGhostId::TYPE_PPL, static_cast<int>(i), 7);
    full.m_dummy = clGhostId(clGhostId::TYPE_DMY, 77, 1000);
    full.m_life_time = 200;
    stGhostPinPlayerData const plain = PinPlayer(12, SecondsAgo(60));
    ASSERT_TRUE(full.Save(""));
    // The x puts this name between those of serials 11 and 12 when the names are sorted. The file
    // has the first 2,000 bytes of the plain record, so it is refused after part of a record could
    // already have been read.
    WriteSaveFile("ghost/player/pinplayer/PPL-1000-000011x.gst", Resized(plain.GetImage(), 2000));
    ASSERT_TRUE(plain.Save(""));
    store->load();
    stGhostPinPlayerData out;
    ASSERT_TRUE(store->searchById(plain.GetId(), out));
    // Whole images are compared instead of single fields, so one foreign byte anywhere makes the
    // test fail.
    EXPECT_EQ(out.GetImage(), plain.GetImage());
    ASSERT_TRUE(store->searchById(full.GetId(), out));
    EXPECT_EQ(out.GetImage(), full.GetImage());
}

TEST_F(GhostStoreLoad, ACopyDamagedInSaveZeroLoadsFromSaveOneAndIsRepaired) {
    stGhostPinPlayerData const pin = PinPlayer(20, SecondsAgo(60));
    ASSERT_TRUE(pin.Save(""));
    std::string const path = nsGhostData::GetGhostFileName(pin.GetId(), enGameCourseId_None);
    // Overwrites the save0 copy alone, with bytes that lack the file system's frame. The copy in
    // save1 is then the one source the record can still come from.
    WriteRawCopy(0, path, std::string(100, 'x'));
    store->load();
    stGhostPinPlayerData out;
    ASSERT_TRUE(store->searchById(pin.GetId(), out));
    EXPECT_EQ(out.GetImage(), pin.GetImage());
    std::string body;
    // Reads save0 by itself. The lookup above would also succeed from save1, so it does not show
    // that the damaged file was written again.
    ASSERT_TRUE(clFileSaveSystem::ReadCopy(0, path, body)) << "save0 repaired";
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.end()), pin.GetImage());
}

TEST_F(GhostStoreLoad, LastPlaysTakeWhole32ByteFilesOfTheirCourseAndDefaultOtherwise) {
    stGhostLastPlayData london;
    london.m_id = clGhostId(clGhostId::TYPE_PPL, 4, 1000);
    london.m_is_player = true;
    london.m_date = SecondsAgo(60);
    ASSERT_TRUE(london.Save("ghost/player/last/LST-0-000000_London.gst"));
    // The same play with serial 99, under the temporary name. If the loader took that file too,
    // London would come back with 99 instead of 4.
    stGhostLastPlayData leftover = london;
    leftover.m_id = clGhostId(clGhostId::TYPE_PPL, 99, 1000);
    ASSERT_TRUE(leftover.Save("ghost/player/last/LST-0-000000_London.gst.tmp"));
    // One byte short of a whole file, so Chicago must get the default entry even though a file
    // with its name exists. New York, checked in the same loop below, has no file.
    WriteSaveFile("ghost/player/last/LST-0-000000_Chicago.gst", Resized(london.GetImage(), 31));
    store->load();
    stGhostLastPlayData out;
    ASSERT_TRUE(store->searchByCourse(enGameCourseId_London, out));
    EXPECT_EQ(out.GetImage(), london.GetImage());
    for (enGameCourseId const course : {enGameCourseId_Chicago, enGameCourseId_NewYork}) {
        // searchByCourse refuses a play that is six hours old, so a true here also means that the
        // default entry has a date that still counts as recent.
        ASSERT_TRUE(store->searchByCourse(course, out)) << "a default entry right after boot";
        EXPECT_EQ(out.m_id, clGhostId());
        EXPECT_FALSE(out.m_is_player);
    }
}

TEST_F(GhostStoreLoad, ARestartedStoreLoadsBackWhole) {
    std::vector<stGhostPinPlayerData> pins;
    std::vector<stGhostNonPinPlayerData> nonPins;
    // The ages run from one to thirty minutes, far below the five days after which a non-PIN
    // player is dropped, and thirty players stay well under both capacities. No trim can explain a
    // missing record.
    for (int serial = 1; serial <= 30; ++serial) {
        pins.push_back(PinPlayer(serial, SecondsAgo(serial * 60)));
        // Gives each record a value of its own, so two records that were swapped on the way back
        // would not compare equal.
        pins.back().m_life_time = static_cast<uint8_t>(serial);
        WritePinFiles(pins.back());
        store->addPinPlayerData(pins.back());
        nonPins.push_back(NonPinPlayer(serial, SecondsAgo(serial * 60)));
        // Spreads the players over the four course indexes: serial 1 goes to index 1, serial 4 to
        // index 0 and serial 5 to index 1 again.
        WriteNonPinFiles(nonPins.back(), serial % 4);
        store->addNonPinPlayerData(serial % 4, nonPins.back());
    }
    stGhostLastPlayData last;
    last.m_id = pins[3].GetId();
    last.m_is_player = true;
    last.m_date = SecondsAgo(30);
    ASSERT_TRUE(last.Save("ghost/player/last/LST-0-000000_New York.gst"));
    store->Save(last, 3);

    Restart();
    EXPECT_EQ(store->getPinPlayerSize(), 30);
    for (stGhostPinPlayerData const& pin : pins) {
        stGhostPinPlayerData out;
        ASSERT_TRUE(store->searchById(pin.GetId(), out));
        EXPECT_EQ(out.GetImage(), pin.GetImage());
    }
    for (size_t i = 0; i < nonPins.size(); ++i) {
        stGhostNonPinPlayerData out;
        // Entry i holds serial i + 1, so the course is worked out again from i + 1. Entry 3 is
        // serial 4, and 4 % 4 gives index 0.
        ASSERT_TRUE(store->searchById(nonPins[i].GetId(), Course(static_cast<int>(i + 1) % 4), out));
        EXPECT_EQ(out.GetImage(), nonPins[i].GetImage());
    }
    stGhostLastPlayData lastOut;
    ASSERT_TRUE(store->searchByCourse(enGameCourseId_NewYork, lastOut));
    EXPECT_EQ(lastOut.GetImage(), last.GetImage());
    // The clean-up deletes trails and photos whose player is not stored. Running it on the
    // reloaded store shows that a restart does not turn a living player's files into orphans.
    store->removeUnuseData();
    for (stGhostPinPlayerData const& pin : pins) {
        for (std::string const& file : PinFiles(pin)) EXPECT_TRUE(Exists(file)) << file;
    }
}

TEST_F(GhostStoreLoad, FourStoresInARowEachAddingPlayersLeaveAllOfThemToTheLast) {
    std::vector<clGhostId> ids;
    for (int run = 0; run < 4; ++run) {
        Restart();
        for (int i = 0; i < 5; ++i) {
            // The serials are 0-4, 10-14, 20-24 and 30-34. No run repeats an id of another, so
            // nothing is replaced and the total must be 4 x 5 = 20.
            stGhostPinPlayerData const pin = PinPlayer(run * 10 + i, SecondsAgo(60));
            WritePinFiles(pin);
            store->addPinPlayerData(pin);
            ids.push_back(pin.GetId());
        }
    }
    // This last store adds nobody itself, so what it holds must have come from the files the four
    // earlier ones left.
    Restart();
    EXPECT_EQ(store->getPinPlayerSize(), 20);
    for (clGhostId const& id : ids) EXPECT_TRUE(store->has(id));
}

// A save killed at any step leaves a trail or photo without record, a killed write's temporary
// beside a record, or one broken copy: the next boot loads what is whole and cleans the orphans.
TEST_F(GhostStoreLoad, AStoreKilledMidSaveLoadsWhatIsWholeAndCleansTheRest) {
    stGhostPinPlayerData const done = PinPlayer(1, SecondsAgo(120));
    WritePinFiles(done);
    stGhostPinPlayerData const inFlight = PinPlayer(2, SecondsAgo(60));
    // The photo and the trail exist without a loadable record, as when a save stops before its
    // record is complete. They are the orphans the clean-up has to find.
    WriteSaveFile(nsGhostData::GetPhotoFileName(inFlight.GetId(), enGameCourseId_None), std::vector<uint8_t>(64, 1));
    WriteSaveFile(nsGhostData::GetTrailFileName(inFlight.GetId(), enGameCourseId_London), std::vector<uint8_t>(8, 1));
    std::string const inFlightRecord = nsGhostData::GetGhostFileName(inFlight.GetId(), enGameCourseId_None);
    std::string const image(reinterpret_cast<char const*>(inFlight.GetImage().data()), inFlight.GetImage().size());
    // The contents are framed and whole, so the name alone has to keep this file from being
    // loaded.
    WriteRawCopy(1, inFlightRecord + ".31337-1.tmp", clFileSaveSystem::Frame(image));
    // Cuts the framed image to 1,800 bytes in save1 and writes no save0 copy, so there is no whole
    // copy to fall back on.
    WriteRawCopy(1, inFlightRecord, clFileSaveSystem::Frame(image).substr(0, 1800));
    std::string const doneRecord = nsGhostData::GetGhostFileName(done.GetId(), enGameCourseId_None);
    WriteRawCopy(0, doneRecord + ".31337-2.tmp", "half");

    Restart();
    // This must follow the load. Against an empty store the files of the finished player would
    // count as orphans as well and be deleted.
    store->removeUnuseData();
    EXPECT_TRUE(store->has(done.GetId()));
    EXPECT_FALSE(store->has(inFlight.GetId())) << "a truncated record never loads";
    for (std::string const& file : PinFiles(done)) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_FALSE(Exists(nsGhostData::GetPhotoFileName(inFlight.GetId(), enGameCourseId_None)));
    EXPECT_FALSE(Exists(nsGhostData::GetTrailFileName(inFlight.GetId(), enGameCourseId_London)));
}

// The limit is strict: 21,600 seconds is too old, while 21,540 still counts. A date ahead of the
// clock has a negative age and so passes. Ages on the exact second work because the fixture's
// clock moves only when a test changes g_seconds.
TEST_F(GhostStoreLoad, SearchByCourseKeepsALastPlayForLessThanSixHours) {
    struct Case {
        char const* what;
        std::int64_t age;  // s
        bool found;
    };
    std::vector<Case> const cases{
        {"exactly 6 h", 6 * 3600, false},
        {"5 h 59 min", 6 * 3600 - 60, true},
        {"6 h 1 s", 6 * 3600 + 1, false},
        {"an hour ahead", -3600, true},
    };
    for (Case const& c : cases) {
        stGhostLastPlayData last;
        last.m_id = clGhostId(clGhostId::TYPE_NPL, 3, 1);
        last.m_date = SecondsAgo(c.age);
        // A course holds one last play, so each pass overwrites the one before and the cases don't
        // affect each other. Index 0 is Chicago.
        store->Save(last, 0);
        stGhostLastPlayData out;
        EXPECT_EQ(store->searchByCourse(enGameCourseId_Chicago, out), c.found) << c.what;
    }
    stGhostLastPlayData out;
    EXPECT_FALSE(store->searchByCourse(enGameCourseId_None, out));
    EXPECT_FALSE(store->searchByCourse(static_cast<enGameCourseId>(5), out));
}

TEST_F(GhostStoreLoad, CourseArgumentsOutOfRangeGiveFalseOrNothing) {
    store->Save(NonPinPlayer(1, SecondsAgo(60)), 0);
    clGhostId const id = NonPinPlayer(1, SecondsAgo(60)).GetId();
    // Course ids run from 1 to 4 and indexes from 0 to 3, so 0 is out of range here although it is
    // a valid index in the loop further down.
    for (int course : {-1, 0, 5, 99}) {
        enGameCourseId const c = static_cast<enGameCourseId>(course);
        stGhostNonPinPlayerData out;
        EXPECT_FALSE(store->has(id, c)) << course;
        EXPECT_FALSE(store->searchById(id, c, out)) << course;
        EXPECT_TRUE(store->getNonPinPlayerDataList(c).empty()) << course;
        EXPECT_TRUE(store->getNonPinPlayerDataNoSortList(c).empty()) << course;
        stGhostSplitSearchTmp state;
        // A bad course must also set the end flag. A caller that repeats slices until the end, as
        // Run does, would otherwise never stop.
        store->splitSearchById(state, id, c, out, 100);
        EXPECT_TRUE(state.m_is_end);
        EXPECT_FALSE(state.m_is_found);
    }
    for (int index : {-1, 4}) {
        EXPECT_EQ(store->getNonPinPlayerSize(index), 0);
        EXPECT_FALSE(store->addNonPinPlayerData(index, NonPinPlayer(2, SecondsAgo(60))));
        store->Save(NonPinPlayer(3, SecondsAgo(60)), index);
    }
    // Save returns no result to check, so the count shows that it stored nothing under a bad
    // index. The one player is the one saved at the top.
    EXPECT_EQ(store->playerCount(), 1);
}

TEST_F(GhostStoreLoad, SearchByDummyIdGivesTheFirstHolderInStoreOrder) {
    clGhostId const dummy(clGhostId::TYPE_DMY, 12, 1000);
    stGhostPinPlayerData holder = PinPlayer(8, SecondsAgo(60));
    holder.m_dummy = dummy;
    store->Save(holder);
    stGhostPinPlayerData later = PinPlayer(9, SecondsAgo(60));
    later.m_dummy = dummy;
    store->Save(later);
    // Starts as an unrelated id, so a match shows that the call wrote its result. The same start
    // value further down shows that a miss leaves the argument alone.
    clGhostId id(clGhostId::TYPE_NPL, 1, 1);
    ASSERT_TRUE(store->searchByDummyId(dummy, id));
    EXPECT_EQ(id, holder.GetId());
    clGhostId untouched(clGhostId::TYPE_NPL, 1, 1);
    EXPECT_FALSE(store->searchByDummyId(clGhostId(clGhostId::TYPE_DMY, 13, 1000), untouched));
    EXPECT_EQ(untouched, clGhostId(clGhostId::TYPE_NPL, 1, 1));
}

// The ages are 10, 30 and 20 seconds for serials 1, 2 and 3. Sorting by date therefore gives 2, 3,
// 1, an order that neither the ids nor the order of saving would produce.
TEST_F(GhostStoreLoad, TheSortedListsGoOldestFirstAndTheOthersInStoreOrder) {
    store->Save(PinPlayer(1, SecondsAgo(10)));
    store->Save(PinPlayer(2, SecondsAgo(30)));
    store->Save(PinPlayer(3, SecondsAgo(20)));
    std::vector<int> sorted;
    for (stGhostPinPlayerData const* record : store->getPinPlayerDataList()) sorted.push_back(static_cast<int>(record->GetId().m_serial.get()));
    EXPECT_EQ(sorted, (std::vector<int>{2, 3, 1}));
    std::vector<int> stored;
    for (stGhostPinPlayerData const* record : store->getPinPlayerDataNoSortList()) stored.push_back(static_cast<int>(record->GetId().m_serial.get()));
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3}));
}

class GhostSplitSearch : public GhostStoreTest {
protected:
    // Slices of steps until the search ends; the number of slices.
    int Run(stGhostSplitSearchTmp& state, clGhostId const& id, stGhostPinPlayerData& out, int steps) {
        int slices = 0;
        // The cap of 1,000 slices turns a search that never ends into a failed count instead of a
        // hanging test.
        while (!state.m_is_end && slices < 1000) {
            store->splitSearchById(state, id, out, steps);
            ++slices;
        }
        return slices;
    }
};

TEST_F(GhostSplitSearch, AnEmptyMapEndsAtTheFirstSliceWithNothingFound) {
    stGhostSplitSearchTmp state;
    stGhostPinPlayerData out;
    store->splitSearchById(state, PinPlayer(1, SecondsAgo(0)).GetId(), out, 100);
    EXPECT_TRUE(state.m_is_end);
    EXPECT_FALSE(state.m_is_found);
}

TEST_F(GhostSplitSearch, EachSliceComparesAtMostItsSteps) {
    for (int serial = 0; serial < 10; ++serial) store->Save(PinPlayer(serial, SecondsAgo(60)));
    stGhostSplitSearchTmp state;
    stGhostPinPlayerData out;
    EXPECT_EQ(Run(state, PinPlayer(9, SecondsAgo(0)).GetId(), out, 3), 4) << "records 0-2, 3-5, 6-8, then 9";
    EXPECT_TRUE(state.m_is_found);
    EXPECT_EQ(out.GetId(), PinPlayer(9, SecondsAgo(0)).GetId());
    stGhostSplitSearchTmp missing;
    // A miss takes as many slices as finding the last record: three slices compare nine records,
    // and the fourth compares the tenth, reaches the end with steps to spare and ends the search.
    EXPECT_EQ(Run(missing, PinPlayer(10, SecondsAgo(0)).GetId(), out, 3), 4);
    EXPECT_FALSE(missing.m_is_found);
}

// The clock stands still here, so the list date alone would not show these changes.
TEST_F(GhostSplitSearch, RestartsAfterAnAddAndAfterTheRemovalOfTheRecordUnderItsCursor) {
    for (int serial = 0; serial < 10; ++serial) store->Save(PinPlayer(serial, SecondsAgo(60)));
    clGhostId const wanted = PinPlayer(9, SecondsAgo(0)).GetId();
    stGhostSplitSearchTmp state;
    stGhostPinPlayerData out;
    store->splitSearchById(state, wanted, out, 3);
    // Three steps compared records 0, 1 and 2, so the cursor rests on 3, the next one due. The
    // test needs it exactly there for the removal that follows.
    ASSERT_EQ(state.m_pin_cursor->second.GetId(), PinPlayer(3, SecondsAgo(0)).GetId());
    // Removes the very record the cursor points at. Going on from that cursor would use an
    // iterator to an erased element, so the next slice has to notice the change and start over.
    store->remove(PinPlayer(3, SecondsAgo(0)).GetId(), -1);
    store->splitSearchById(state, wanted, out, 3);
    EXPECT_FALSE(state.m_is_end);
    EXPECT_EQ(state.m_pin_cursor->second.GetId(), PinPlayer(4, SecondsAgo(0)).GetId())
        << "walked again from the first record: 0, 1, 2 compared, cursor on 4";
    // Serial 0 is stored already, so this replaces a record and leaves the number of players as it
    // was. It must still count as a change.
    store->addPinPlayerData(PinPlayer(0, SecondsAgo(30)));
    // A single step tells the two outcomes apart: a restart compares 0 and rests on 1, whereas
    // going on from 4 would rest on 5.
    store->splitSearchById(state, wanted, out, 1);
    EXPECT_EQ(state.m_pin_cursor->second.GetId(), PinPlayer(1, SecondsAgo(0)).GetId()) << "restarted after the add";
    // From record 1, with 3 gone, the slices compare 1, 2, 4, then 5, 6, 7, then 8 and 9, which
    // makes three.
    EXPECT_EQ(Run(state, wanted, out, 3), 3);
    EXPECT_TRUE(state.m_is_found);
}

}  // namespace
}  // namespace nsGhostStoreTest
