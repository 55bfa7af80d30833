// The attract replay's fixed rules: course and music by the attract background, the car slots of
// the entries from the attract car number, the start of the second movie, the final fade read from
// the parameter sheet, the rivals that get the two icons, where an icon goes and the photo card's
// placement.
#include "seq/attract/AttractDemoRules.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace nsAttractDemo;

TEST(AttractDemoRules, TheBackgroundChoosesCourseAndMusicAndIsClamped) {
    struct stCase {
        int background;
        int stored;
        int course;
        int tone;
    };
    for (stCase const c : {stCase{0, 0, 2, 7}, stCase{1, 1, 3, 3}, stCase{5, 1, 3, 3}, stCase{-3, 0, 2, 7}}) {
        EXPECT_EQ(c.stored, Background(c.background)) << c.background;
        EXPECT_EQ(c.course, Course(c.background)) << c.background;
        EXPECT_EQ(c.tone, MusicTone(c.background)) << c.background;
    }
}

TEST(AttractDemoRules, TheCarSlotsRunFromTheAttractCarNumberInEntryOrder) {
    // The own car on entry 0, ghost opponents on 4 to 10.
    std::array<int, ENTRIES> const kinds = {1, 0, 0, 0, 6, 6, 6, 6, 6, 6, 6};
    struct stCase {
        int carNumber;
        std::array<int, ENTRIES> slots;
        int next;
    };
    stCase const cases[] = {
        {7, {7, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6}, 0},
        {0, {0, -1, -1, -1, 1, 2, 3, 4, 5, 6, 7}, 1},
        {3, {3, -1, -1, -1, 4, 5, 6, 7, 0, 1, 2}, 4},
        {9, {0, -1, -1, -1, 1, 2, 3, 4, 5, 6, 7}, 0},  // outside 0..7: from slot 0
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(c.slots, CarSlots(c.carNumber, kinds)) << c.carNumber;
        EXPECT_EQ(c.next, NextCarNumber(c.carNumber)) << c.carNumber;
    }
    // Car number 7: the own car drives slot 7's car, car id 6.
    EXPECT_EQ(6, attract_car_data[7].car);
    EXPECT_EQ(1, attract_car_data[0].car);
    EXPECT_EQ((std::array<int, 7>{3, 7, 1, 1, 2, 1, 8}), attract_car_data[3].parts);
}

TEST(AttractDemoRules, TheSecondMovieStartsTwoSecondsAndTwoFramesBeforeTheLastFrame) {
    struct stCase {
        int rate;
        int twoSeconds;
        int firstDue;  // frames before the last frame number
    };
    for (stCase const c : {stCase{60, 120, 122}, stCase{30, 60, 62}, stCase{50, 100, 102}}) {
        EXPECT_EQ(c.twoSeconds, TwoSeconds(c.rate)) << c.rate;
        EXPECT_TRUE(SecondMovieDue(4033 - c.firstDue, 4033, c.rate)) << c.rate;
        EXPECT_FALSE(SecondMovieDue(4033 - c.firstDue - 1, 4033, c.rate)) << c.rate;
    }
}

class FadeSheet : public ::testing::Test {
protected:
    void Write(std::string const& text) {
        boost::filesystem::create_directories(m_dir.file("data/csv/load_csv"));
        std::ofstream(m_dir.file(PARAM_SHEET), std::ios::binary) << text;
    }
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd{m_dir.path()};
};

TEST_F(FadeSheet, TheFadeIsTheAttractCellClampedToOneSecond) {
    struct stCase {
        char const* rows;
        float seconds;
    };
    stCase const cases[] = {
        {"Attract Param,fade_time_\r\nAttract,2.5\r\n", 1.0f},
        {"Attract Param,fade_time_\r\nAttract,0.5\r\n", 0.5f},
        {"Attract Param,fade_time_\r\nAttract,-1\r\n", 0.0f},
        {"Attract Param,fade_time_\r\nAttract,\r\n", 0.0f},  // an empty cell
        {"Title Param,title fade time\r\nTitle,1.0\r\n", 0.0f},  // no row of the replay: an instant fade
    };
    for (stCase const& c : cases) {
        Write(std::string("<<param_data>>\r\nName\r\n") + c.rows + "<<end_param_data>>\r\n");
        EXPECT_FLOAT_EQ(c.seconds, ReadFadeSeconds()) << c.rows;
    }
    boost::filesystem::remove(m_dir.file(PARAM_SHEET));
    EXPECT_FLOAT_EQ(0.0f, ReadFadeSeconds()) << "no sheet";
}

// Positions of rivals 0..10 around the own car at the origin looking along +z.
stRivalView View(std::initializer_list<std::pair<int, clVector3f>> rivals) {
    stRivalView view;
    view.own = clVector3f(0.0f, 0.0f, 0.0f);
    view.forward = clVector3f(0.0f, 0.0f, 1.0f);
    for (auto const& r : rivals) {
        view.rival[static_cast<std::size_t>(r.first)] = r.second;
        view.present[static_cast<std::size_t>(r.first)] = true;
    }
    return view;
}

TEST(AttractDemoRules, TheTwoNearestRivalsAheadGetTheIcons) {
    struct stCase {
        char const* name;
        stRivalView view;
        std::array<int, 2> ahead;
    };
    stCase const cases[] = {
        {"nearest two ahead", View({{0, {0, 0, 30}}, {1, {0, 0, 10}}, {2, {0, 0, -5}}, {3, {2, 0, 20}}}), {1, 3}},
        {"level counts as behind", View({{0, {10, 0, 0}}, {4, {1, 0, 5}}}), {4, -1}},
        {"equal distances keep file order", View({{5, {-3, 0, 4}}, {2, {3, 0, 4}}, {6, {0, 0, 9}}}), {2, 5}},
        {"none ahead", View({{0, {0, 0, -1}}, {1, {-4, 0, -4}}}), {-1, -1}},
        {"far ahead beats near behind", View({{6, {0, 0, -1}}, {1, {0, 0, 90}}, {3, {0, 0, 95}}}), {1, 3}},
    };
    for (stCase const& c : cases) {
        std::array<int, ENTRIES> order{};
        EXPECT_EQ(c.ahead, NearestRivalsAhead(c.view, order)) << c.name;
    }
}

TEST(AttractDemoRules, AbsentRivalsKeepTheirOrderValue) {
    std::array<int, ENTRIES> order;
    order.fill(9);
    stRivalView const view = View({{1, {0, 0, 8}}, {4, {0, 0, 2}}});
    EXPECT_EQ((std::array<int, 2>{4, 1}), NearestRivalsAhead(view, order));
    EXPECT_EQ(4, order[1]) << "the nearer rival sorted to the first present place";
    EXPECT_EQ(1, order[4]);
    for (int k : {0, 2, 3, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(9, order[static_cast<std::size_t>(k)]) << k;
}

TEST(AttractDemoRules, AnIconOnTheCentreLineGoesLeftAndLiesBelowItsRival) {
    EXPECT_EQ(-25.0f, IconOffset(680.0f, 1360));
    EXPECT_EQ(25.0f, IconOffset(680.5f, 1360));
    EXPECT_EQ(-25.0f, IconOffset(10.0f, 1360));
    struct stCase {
        clVector3f q;
        float offset;
        float x;
        float y;
    };
    // Identity view and projection: the point 30 above q lands at ((x + 1) / 2, (y + 1) / 2) of
    // the screen, counted from the bottom; the icon's y counts from the top and moves away from
    // the middle row by 8 % of its distance to it.
    stCase const cases[] = {
        {{0.0f, -30.0f, 0.0f}, -25.0f, 655.0f, 384.0f},
        {{0.5f, -29.5f, 0.0f}, 25.0f, 1045.0f, 192.0f + 0.08f * 192.0f},
        {{-0.5f, -30.5f, 0.0f}, -25.0f, 315.0f, 576.0f + 0.08f * 192.0f},
    };
    for (stCase const& c : cases) {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(IconPosition(c.q, clMatrix44f::Identity(), clMatrix44f::Identity(), 1360, 768, c.offset, &x, &y));
        EXPECT_NEAR(c.x, x, 0.01f);
        EXPECT_NEAR(c.y, y, 0.01f);
    }
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(IconPosition({0, 0, 0}, clMatrix44f::Identity(), clMatrix44f::Zero(), 1360, 768, 0, &x, &y))
        << "a point that does not project";
}

TEST(AttractDemoRules, ThePhotoCardFacesTheCameraThreeTimesLargerTenAboveTheLine) {
    clVector4f const corner(1.0f, 0.0f, 0.0f, 1.0f);  // a card point one unit right of its middle
    {
        clMatrix44f const world = MarkerWorld(clMatrix44f::Identity(), clVector3f(1.0f, 2.0f, 3.0f));
        clVector4f const p = TransformColumnMajor(world, corner);
        EXPECT_NEAR(4.0f, p.x, 1e-5f);
        EXPECT_NEAR(12.0f, p.y, 1e-5f);
        EXPECT_NEAR(3.0f, p.z, 1e-5f);
        EXPECT_NEAR(1.0f, p.w, 1e-5f);
    }
    {
        // A camera turned a quarter about y and standing elsewhere: the card's right is the
        // camera's right in the world, whatever the camera's place.
        clMatrix44f view = clMatrix44f::Identity();
        view[0] = 0.0f;
        view[2] = -1.0f;
        view[8] = 1.0f;
        view[10] = 0.0f;
        view[12] = 50.0f;
        view[14] = -7.0f;
        clMatrix44f const world = MarkerWorld(view, clVector3f(0.0f, 0.0f, 0.0f));
        clVector4f const p = TransformColumnMajor(world, corner);
        clVector4f const right = TransformColumnMajor(view.inverse(), clVector4f(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(3.0f * right.x, p.x, 1e-5f);
        EXPECT_NEAR(10.0f + 3.0f * right.y, p.y, 1e-5f);
        EXPECT_NEAR(3.0f * right.z, p.z, 1e-5f);
    }
    {
        // A singular view: the card collapses, every corner has w = 0 and nothing is drawn.
        clMatrix44f singular = clMatrix44f::Identity();
        singular[5] = 0.0f;
        clMatrix44f const world = MarkerWorld(singular, clVector3f(5.0f, 5.0f, 5.0f));
        EXPECT_EQ(clMatrix44f::Zero(), world);
    }
}

}  // namespace
