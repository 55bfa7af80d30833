// The photo-shot countdown: its start value from the 2-D tuning sheet, one step per second of
// frame time at any frame rate, and the digit it shows down to 0.
#include "seq/util/menu/fotavi/clFotaviShotBG.h"

#include "common/clImageResourceManager.h"

#include "seq/util/menu/MenuWidgetTest.h"

#include <fstream>
#include <optional>

namespace {

// Fixture for the countdown. It gives each digit a labelled picture, writes tuning sheets for the
// widget to read when it is constructed, and finds the digit on show from the sprites submitted.
class FotaviShotTest : public MenuWidgetTest {
protected:
    void SetUp() override {
        MenuWidgetTest::SetUp();
        // All digits share one background colour, which the picture test looks for in the middle
        // of the screen.
        for (int d = 0; d <= 9; ++d) {
            Label(clFotaviShotBG::count_list[d], 128, 128, std::to_string(d), {200, 40, 40, 255}, 16);
        }
        Label(206, 1024, 512, "PHOTO", {40, 60, 80, 255}, 12);
    }
    // Binary mode keeps the line ends exactly as given in the body. The path is relative, so the
    // sheet lands under the test's working directory.
    static void WriteSheet(std::string const& body) {
        boost::filesystem::create_directories("data/csv/adjust_2d");
        std::ofstream(clFotaviShotBG::TABLE_PATH, std::ios::binary) << body;
    }
    // Builds a sheet with one other row ahead of the wanted one and the distance cell left blank.
    // Row "FotaviShot" with value "5" becomes the line FotaviShot,,5, so the value must be found
    // by its column name.
    static std::string Sheet(std::string const& row, std::string const& column, std::string const& value) {
        return "<<menu_param>>\r\nName,distance," + column + "\r\nRaceReadyCamera,2.5,\r\n" + row + ",," + value +
               "\r\n<<end_menu_param>>\r\n";
    }
    // Submits the animation alone and returns the first digit whose image is among the packets, or
    // -1 when no digit is drawn.
    static int Shown(clFotaviShotBG& shot) {
        shot.getSpriteManager()->begin();
        shot.getAnime()->draw();
        shot.getSpriteManager()->end();
        for (auto const& p : shot.getSpriteManager()->getPackets()) {
            for (int d = 0; d <= 9; ++d) {
                if (p.image == clFotaviShotBG::count_list[d]) return d;
            }
        }
        return -1;
    }
    // Updates until a whole second has passed; the number of updates it took.
    static int UpdatesToNextStep(clFotaviShotBG& shot) {
        // The limit ends the loop if the clock never reports a second; the -1 then fails the
        // comparison in the test.
        for (int i = 1; i <= 1000; ++i) {
            shot.Update();
            if (shot.CheckCountTime()) return i;
        }
        return -1;
    }
};

TEST_F(FotaviShotTest, TheStartValueComesFromTheSheetClampedToOneToNine) {
    struct stCase {
        char const* name;
        std::optional<std::string> sheet;
        int start;
    };
    // Values below 1 become 1 and 12 becomes 9, so the start is always a single digit that is not
    // yet zero. A missing sheet, row or column gives 1 as well, and so does a value written
    // outside the menu_param section: the 7 in the last case is ignored.
    for (stCase const& c : {stCase{"no sheet", std::nullopt, 1}, stCase{"five", Sheet("FotaviShot", "start_count", "5"), 5},
                            stCase{"zero", Sheet("FotaviShot", "start_count", "0"), 1},
                            stCase{"negative", Sheet("FotaviShot", "start_count", "-3"), 1},
                            stCase{"twelve", Sheet("FotaviShot", "start_count", "12"), 9},
                            stCase{"no row", Sheet("FotaviShots", "start_count", "5"), 1},
                            stCase{"no column", Sheet("FotaviShot", "start", "5"), 1},
                            stCase{"outside the section", "FotaviShot,start_count\r\nx,7\r\n<<menu_param>>\r\n<<end_menu_param>>\r\n", 1}}) {
        // Removes the sheet left by the case before, or by another test, so that the case without
        // a sheet really has none.
        boost::filesystem::remove(clFotaviShotBG::TABLE_PATH);
        if (c.sheet) WriteSheet(*c.sheet);
        clFotaviShotBG shot;
        EXPECT_EQ(c.start, shot.GetCount()) << c.name;
        EXPECT_EQ(c.start, Shown(shot)) << c.name;
    }
}

TEST_F(FotaviShotTest, EachStepComesAfterOneSecondOfFrameTime) {
    struct stCase {
        int rate;  // frames per second
        int updates;
    };
    // The number of updates follows the frame rate because the clock adds up frame time: one
    // second is 60 updates at 60 fps and 30 at 30.
    for (stCase const c : {stCase{60, 60}, stCase{30, 30}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        WriteSheet(Sheet("FotaviShot", "start_count", "3"));
        clFotaviShotBG shot;
        // A hundred updates are more than a second at both rates, so a clock already running would
        // report here.
        for (int i = 0; i < 100; ++i) shot.Update();
        EXPECT_FALSE(shot.CheckCountTime()) << "the clock waits for its start";
        shot.SetCountStart();
        // From a start of 3 the steps lead to 2, 1 and 0, each after a full second of its own.
        for (int expected = 2; expected >= 0; --expected) {
            EXPECT_EQ(c.updates, UpdatesToNextStep(shot)) << c.rate << " fps, step to " << expected;
            shot.DownOneCount();
            EXPECT_EQ(ANM_LOOP, Started(*shot.getAnime()).mode);  // the digit's pulse, loop 30+60
            EXPECT_EQ(30, Started(*shot.getAnime()).first);
            // Taking the step also clears the elapsed second; if it stayed set, the next step
            // would follow at once.
            EXPECT_FALSE(shot.CheckCountTime());
            EXPECT_EQ(expected, shot.GetCount());
            EXPECT_EQ(expected, Shown(shot));
        }
    }
    // The frame rate belongs to a shared instance, so it is put back for the tests that run later.
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(FotaviShotTest, TheDigitZeroIsTakenWithTheOthers) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    // Image 437 must not be live beforehand, or the check below could pass without the widget
    // having taken it.
    EXPECT_FALSE(images->isLive(437));
    clFotaviShotBG shot;
    for (int const id : clFotaviShotBG::count_list) EXPECT_TRUE(images->isLive(id)) << id;
}

TEST_F(FotaviShotTest, PictureTheLastStepShowsTheDigitZero) {
    // A start of 1 makes the first step the last one.
    WriteSheet(Sheet("FotaviShot", "start_count", "1"));
    clFotaviShotBG shot;
    shot.SetCountStart();
    UpdatesToNextStep(shot);
    shot.DownOneCount();
    for (int i = 0; i < 60; ++i) shot.Update();  // the pulse back at its full size
    shot.Draw();
    EXPECT_EQ(0, Shown(shot));
    // Shown has just run a pass of its own with only the animation, so the whole widget is drawn
    // again for the picture.
    shot.Draw();
    RgbaImage const image = Picture("fotavi_last_step", [&] { shot.getSpriteManager()->draw(PICTURE_W, PICTURE_H, 1360, 768); });
    EXPECT_TRUE(PixelNear(At(image, 680, 384), {200, 40, 40, 255}, 12));  // the digit's own picture, in the middle
    EXPECT_TRUE(PixelNear(At(image, 200, 160), {40, 60, 80, 255}, 12));   // the background
}

}  // namespace
