// Where the store keeps a player's files, the ids that name them, and the names it takes from
// outside.
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "support/ClearsGameAfter.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks, mostly through tables of cases, how a ghost's type, serial and cabinet become an id, how
// the id becomes a file stem, and how stem and course become the paths of record, trail and photo.
// The bounds are applied when an id is built or read from its image, so the names below rest on
// numbers that are already limited. Tests that need the running game create a clGame first, since
// the two-argument id and the course fallback read from it.
constexpr auto NONE = enGameCourseId_None;
constexpr auto CHICAGO = enGameCourseId_Chicago;
constexpr auto LONDON = enGameCourseId_London;
constexpr auto SAN_FRANCISCO = enGameCourseId_SanFrancisco;
constexpr auto NEW_YORK = enGameCourseId_NewYork;

// A negative number is taken as a large unsigned one and then cut to the maximum, not to zero: -5
// becomes 4294967291 and so serial 999999. The smallest int becomes 2147483648 as a cabinet, one
// above the limit, and gives 2147483647. The type is kept as given, even 7 or -2.
TEST(GhostId, SerialAndCabinetAreBoundedAsUnsignedAndTheTypeIsKept) {
    struct Case {
        clGhostId id;
        int32_t type;
        uint32_t serial;
        uint32_t pcbid;
    };
    std::vector<Case> const cases{
        {clGhostId(), 0, 0, 0},
        {clGhostId(clGhostId::TYPE_PPL, -5, 3), 1, 999999, 3},
        {clGhostId(clGhostId::TYPE_PPL, 1000000, 3), 1, 999999, 3},
        {clGhostId(clGhostId::TYPE_PPL, 999999, 2147483647), 1, 999999, 2147483647},
        {clGhostId(clGhostId::TYPE_NPL, 4, -1), 2, 4, 2147483647},
        {clGhostId(clGhostId::TYPE_NPL, 4, std::numeric_limits<int>::min()), 2, 4, 2147483647},
        {clGhostId(7, 1, 1), 7, 1, 1},
        {clGhostId(-2, 0, 0), -2, 0, 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.id.m_type, c.type);
        EXPECT_EQ(c.id.m_serial.get(), c.serial);
        EXPECT_EQ(c.id.m_pcbid.get(), c.pcbid);
    }
}

TEST(GhostId, TheTwoArgumentFormCarriesTheOwnLinkPosition) {
    // Declared before the game so that its destructor runs after the game's own.
    stClearsGameAfter const clearsGame;
    clGame game;
    game.m_own_pcb = 2;
    clGhostId const id(clGhostId::TYPE_NPL, 7);
    EXPECT_EQ(id, clGhostId(clGhostId::TYPE_NPL, 7, 2));
    EXPECT_EQ(id.getFileName(), "NPL-2-000007");
}

TEST(GhostId, OrderIsTypeThenCabinetThenSerial) {
    struct Case {
        clGhostId first;
        clGhostId second;
    };
    // Each pair isolates one step of the order. Cabinet 9 comes before 10 although its serial is
    // the larger one; with equal cabinets the serials 1 and 5 decide; a PPL id with both numbers
    // at their maximum still precedes an NPL id of zeros. Types compare as signed numbers, so -1
    // comes before the 0 of a default id.
    std::vector<Case> const cases{
        {clGhostId(clGhostId::TYPE_PPL, 5, 9), clGhostId(clGhostId::TYPE_PPL, 1, 10)},
        {clGhostId(clGhostId::TYPE_PPL, 1, 9), clGhostId(clGhostId::TYPE_PPL, 5, 9)},
        {clGhostId(clGhostId::TYPE_PPL, 999999, 2147483647), clGhostId(clGhostId::TYPE_NPL, 0, 0)},
        {clGhostId(-1, 9, 9), clGhostId()},
        {clGhostId(clGhostId::TYPE_DMY, 0, 0), clGhostId(7, 0, 0)},
    };
    for (Case const& c : cases) {
        EXPECT_TRUE(c.first < c.second) << c.first.getFileName() << " before " << c.second.getFileName();
        EXPECT_FALSE(c.second < c.first) << c.second.getFileName();
        EXPECT_NE(c.first, c.second);
    }
    clGhostId const a(clGhostId::TYPE_PPL, 3, 4);
    // An ordered container needs this: an id must not come before itself, or lookups would miss
    // equal keys.
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a == clGhostId(clGhostId::TYPE_PPL, 3, 4));
    clGhostId const same(clGhostId::TYPE_PPL, 3, 4);
    // Comparing with a pointer compares the ids and not their addresses, as this is a second
    // object; a null pointer is equal to no id.
    EXPECT_TRUE(a == &same);
    EXPECT_FALSE(a == static_cast<clGhostId const*>(nullptr));
}

TEST(GhostId, StemAndDebugFormNameEveryTypeOutsideOneToFiveInvalid) {
    struct Case {
        clGhostId id;
        char const* stem;
        char const* debug;
    };
    // The stem pads the serial to six digits, which is the width of its maximum 999999, and leaves
    // the cabinet unpadded; the debug form pads neither. The last case is bounded first and named
    // afterwards, so 1000000 shows as 999999.
    std::vector<Case> const cases{
        {clGhostId(clGhostId::TYPE_PPL, 42, 1234567), "PPL-1234567-000042", " type PPL pcbid 1234567 id 42"},
        {clGhostId(clGhostId::TYPE_NPL, 7, 2), "NPL-2-000007", " type NPL pcbid 2 id 7"},
        {clGhostId(clGhostId::TYPE_DEF, 12, 0), "DEF-0-000012", " type DEF pcbid 0 id 12"},
        {clGhostId(clGhostId::TYPE_LST, 0, 0), "LST-0-000000", " type LST pcbid 0 id 0"},
        {clGhostId(clGhostId::TYPE_DMY, 999999, 2147483647), "DMY-2147483647-999999",
         " type DMY pcbid 2147483647 id 999999"},
        {clGhostId(), "INVALID-0-000000", " type INVALID pcbid 0 id 0"},
        {clGhostId(7, 1, 1), "INVALID-1-000001", " type INVALID pcbid 1 id 1"},
        {clGhostId(-1, 1000000, 1), "INVALID-1-999999", " type INVALID pcbid 1 id 999999"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.id.getFileName(), c.stem);
        std::ostringstream debug;
        // The id stands on the left of the operator and the stream on the right, the reverse of
        // the usual order.
        c.id << debug;
        EXPECT_EQ(debug.str(), c.debug);
    }
}

TEST(GhostId, TheImageIsTwelveLittleEndianBytesAndReadsBackBounded) {
    // The numbers are chosen so that their bytes differ and a wrong byte order shows. Both lie
    // under the limits, 0x0A0B0C being 658188, so the bounding does not alter them.
    clGhostId const id(clGhostId::TYPE_PPL, 0x0A0B0C, 0x01020304);
    uint8_t image[clGhostId::IMAGE_SIZE] = {};
    id.WriteImage(image);
    uint8_t const expected[clGhostId::IMAGE_SIZE] = {1, 0, 0, 0, 0x0C, 0x0B, 0x0A, 0, 4, 3, 2, 1};
    EXPECT_EQ(std::vector<uint8_t>(image, image + 12), std::vector<uint8_t>(expected, expected + 12));
    EXPECT_EQ(clGhostId::ReadImage(image), id);

    // Both numbers read as 4294967295 and are cut to their own maximum, so an image from a file
    // obeys the same limits as an id built in code. Type 9 passes unchanged and is left for the
    // naming functions to call invalid.
    uint8_t const hostile[clGhostId::IMAGE_SIZE] = {9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    clGhostId const read = clGhostId::ReadImage(hostile);
    EXPECT_EQ(read.m_type, 9);
    EXPECT_EQ(read.m_serial.get(), 999999u);
    EXPECT_EQ(read.m_pcbid.get(), 2147483647u);
}

TEST(GhostData, PathsOfEveryTypeAndCourse) {
    stClearsGameAfter const clearsGame;
    clGame game;
    game.m_course = LONDON;  // the course taken for an argument outside 0-4
    clGhostId const pin(clGhostId::TYPE_PPL, 42, 1234567);
    clGhostId const nonPin(clGhostId::TYPE_NPL, 7, 2);
    clGhostId const last(clGhostId::TYPE_LST, 0, 0);
    struct Case {
        clGhostId id;
        enGameCourseId course;
        char const* record;
        char const* trail;
        char const* photo;
    };
    // A PPL ghost has one record and one photo for all courses, and only its trail carries the
    // course name; an NPL ghost has the course in all three. LST has just a record, and the other
    // types have no files and give empty paths. Courses 5 and -1 turn into London, taken from the
    // game's current course.
    std::vector<Case> const cases{
        {pin, CHICAGO, "ghost/player/pinplayer/PPL-1234567-000042.gst", "ghost/trail/PPL-1234567-000042_Chicago.bin",
         "ghost/camera/PPL-1234567-000042_Camera.bin"},
        {pin, NEW_YORK, "ghost/player/pinplayer/PPL-1234567-000042.gst", "ghost/trail/PPL-1234567-000042_New York.bin",
         "ghost/camera/PPL-1234567-000042_Camera.bin"},
        {pin, static_cast<enGameCourseId>(5), "ghost/player/pinplayer/PPL-1234567-000042.gst",
         "ghost/trail/PPL-1234567-000042_London.bin", "ghost/camera/PPL-1234567-000042_Camera.bin"},
        {nonPin, SAN_FRANCISCO, "ghost/player/nonpinplayer/NPL-2-000007_San Francisco.gst",
         "ghost/trail/NPL-2-000007_San Francisco.bin", "ghost/camera/NPL-2-000007_San Francisco_Camera.bin"},
        {nonPin, LONDON, "ghost/player/nonpinplayer/NPL-2-000007_London.gst", "ghost/trail/NPL-2-000007_London.bin",
         "ghost/camera/NPL-2-000007_London_Camera.bin"},
        {nonPin, static_cast<enGameCourseId>(-1), "ghost/player/nonpinplayer/NPL-2-000007_London.gst",
         "ghost/trail/NPL-2-000007_London.bin", "ghost/camera/NPL-2-000007_London_Camera.bin"},
        {last, CHICAGO, "ghost/player/last/LST-0-000000_Chicago.gst", "", ""},
        {last, static_cast<enGameCourseId>(5), "ghost/player/last/LST-0-000000_London.gst", "", ""},
        {clGhostId(clGhostId::TYPE_DEF, 1, 0), CHICAGO, "", "", ""},
        {clGhostId(clGhostId::TYPE_DMY, 1, 0), CHICAGO, "", "", ""},
        {clGhostId(), CHICAGO, "", "", ""},
        {clGhostId(7, 1, 1), CHICAGO, "", "", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(nsGhostData::GetGhostFileName(c.id, c.course), c.record) << c.id.getFileName() << " " << c.course;
        EXPECT_EQ(nsGhostData::GetTrailFileName(c.id, c.course), c.trail) << c.id.getFileName() << " " << c.course;
        EXPECT_EQ(nsGhostData::GetPhotoFileName(c.id, c.course), c.photo) << c.id.getFileName() << " " << c.course;
    }
}

TEST(GhostData, DefaultTrailNames) {
    struct Case {
        int number;
        enGameCourseId course;
        int level;
        char const* path;
    };
    // The number is padded to two digits. Overlong values are cut from the right instead of
    // refused: level 12 gives Lv1 and number 1234 gives ch123, so such values share a path with a
    // smaller one. Unlike the id form above, a course outside 0-4 gives an empty path and not the
    // current course.
    std::vector<Case> const cases{
        {5, CHICAGO, 3, "data/ghost/default_trail/Chicago/ch05_Lv3.bin"},
        {20, LONDON, 8, "data/ghost/default_trail/London/ln20_Lv8.bin"},
        {1, SAN_FRANCISCO, 0, "data/ghost/default_trail/San Francisco/sf01_Lv0.bin"},
        {7, NEW_YORK, 1, "data/ghost/default_trail/New York/ny07_Lv1.bin"},
        {3, NONE, 2, "data/ghost/default_trail/None/NONE03_Lv2.bin"},
        {3, CHICAGO, 12, "data/ghost/default_trail/Chicago/ch03_Lv1.bin"},
        {1234, CHICAGO, 1, "data/ghost/default_trail/Chicago/ch123_Lv1.bin"},
        {3, static_cast<enGameCourseId>(5), 2, ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(nsGhostData::GetTrailFileName(c.number, c.course, c.level), c.path) << c.number << " " << c.level;
    }
}

// A path passes only if it is the directory, a slash and a single further name. A space inside the
// name is allowed; an empty name, "." and "..", either kind of slash and control characters are
// not.
TEST(GhostData, OnlyPlainNamesDirectlyInTheGivenDirectoryAreTheStores) {
    char const* const dir = nsGhostData::PHOTO_DIRECTORY;
    std::vector<std::string> const plain{"ghost/camera/PPL-1-000001_Camera.bin", "ghost/camera/a b.c"};
    // "ghost/cameraX/y" begins with the directory's letters, so comparing the prefix without the
    // slash after it would let it through. "ghost/camera/x/../../y" begins correctly but leads out
    // of the directory.
    std::vector<std::string> const refused{
        "ghost/camera/", "ghost/camera/..", "ghost/camera/.", "ghost/camera/../trail/x.bin",
        "ghost/camera/x/../../y", "ghost/camera/sub/x.bin", "ghost/camera/x\\..\\y", "/ghost/camera/x.bin",
        "ghost/trail/x.bin", "ghost/cameraX/y", std::string("ghost/camera/x\nbin"), "ghost/camera/x\x7f"};
    for (std::string const& path : plain) {
        EXPECT_TRUE(nsGhostData::IsPlainFileIn(path, dir)) << path;
    }
    for (std::string const& path : refused) {
        EXPECT_FALSE(nsGhostData::IsPlainFileIn(path, dir)) << path;
    }
}

}  // namespace
