// The attract overlay over the sample animations: the sounds timed to the movies' frames (through
// the sound layer's test record), the music fade values of its sheet, the photo set and the city
// background it shows, what Draw leaves to its owner, and the icons' own pass.
#include "attract_console/clAttractConsole.h"
#include "audio/SNDRecord.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "game/clAtractGame.h"

#include "support/WidgetSampleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// An attract sheet with the given effect and voice frames and "param" cells.
std::string Sheet(std::array<int, 7> const& effects, std::array<int, 5> const& voices,
                  std::string const& param = "param,0,1") {
    // Each row of names is followed by the row of its values, and the first cell of a value row is
    // the key. The voices come before the effects in the text, the reverse of the parameter order.
    // The default param row means fade frame 0 and a fade time of one second.
    std::string out = "<<attract2d>>\n,fade_frame,fade_time\n" + param + "\n,vat_01,vat_02,vat_03,vat_04,vat_05\nvoice_frame";
    for (int const f : voices) out += "," + std::to_string(f);
    out += "\n,se_30,se_31,se_32,se_33,se_34,se_35,se_36\nse_frame";
    for (int const f : effects) out += "," + std::to_string(f);
    return out + "\n<<end_attract2d>>\n";
}

class AttractConsoleTest : public WidgetSampleTest {
protected:
    void SetUp() override {
        WidgetSampleTest::SetUp();
        // The pointer is not kept: the tests reach the object through getInstance, and TearDown
        // destroys it before the base fixture is taken down.
        new clAtractGame(0);
    }
    void TearDown() override {
        clAtractGame::destroyInstance();
        WidgetSampleTest::TearDown();
    }
    // Has to run before a console is constructed, since the constructor reads the sheet.
    static void WriteSheet(std::string const& text) { Write(clAttractConsole::SHEET_PATH, text); }
    // Declaring this overload hides the base class's Steps, which the using declaration below
    // brings back.
    static void Steps(clAttractConsole& console, int n) {
        for (int i = 0; i < n; ++i) console.Update();
    }
    using WidgetSampleTest::Steps;
    static int Users(int id) { return clImageResourceManager::getInstance()->control(id).users; }

    // Active from its construction, so it catches the one-shots of every console a test makes,
    // until it is cleared.
    nsAudio::SNDRecord sounds;
};

TEST_F(AttractConsoleTest, AnEffectPlaysOnceWhenTheFirstMovieReachesItsFrameIfItsFrameIsAboveTheLastPlayed) {
    struct stCase {
        char const* name;
        std::array<int, 7> frames;
        std::vector<int> played;
    };
    // Effects are taken from left to right, each needing a frame above that of the last one
    // played. In the first case 108 shares frame 20 with the 31 before it and is skipped, while 15
    // at frame 30 still plays. A frame of 0 is never above the last one, so zeros stay silent.
    for (stCase const& c : {stCase{"equal frames", {10, 20, 20, 30, 0, 0, 0}, {31, 31, 15}},
                            stCase{"rising", {10, 20, 30, 40, 50, 60, 70}, {31, 31, 108, 15, 23, 31, 31}},
                            stCase{"none set", {0, 0, 0, 0, 0, 0, 0}, {}}}) {
        WriteSheet(Sheet(c.frames, {0, 0, 0, 0, 0}));
        // The record outlives the console of each case, so the previous case's sounds have to go
        // first.
        sounds.clear();
        clAttractConsole console;
        Steps(console, 10);  // the movie shows frames 0 to 9
        EXPECT_TRUE(sounds.oneshots().empty()) << c.name;
        Steps(console, 300);
        EXPECT_EQ(c.played, sounds.oneshots()) << c.name;
    }
}

TEST_F(AttractConsoleTest, TheLastTwoVoicesWaitForTheSecondMovie) {
    WriteSheet(Sheet({0, 0, 0, 0, 0, 0, 0}, {5, 6, 7, 50, 60}));
    clAttractConsole console;
    // Far beyond frames 50 and 60, yet only the first three voices play: the last two count the
    // frames of the second movie.
    Steps(console, 300);
    EXPECT_EQ((std::vector<int>{111, 114, 113}), sounds.oneshots());
    console.PlayMovie2();
    // 51 updates show frames 0 to 50, which reaches the fourth voice but not the fifth at frame
    // 60.
    Steps(console, 51);
    EXPECT_EQ((std::vector<int>{111, 114, 113, 115}), sounds.oneshots());
    Steps(console, 100);
    EXPECT_EQ((std::vector<int>{111, 114, 113, 115, 109}), sounds.oneshots());
}

TEST_F(AttractConsoleTest, TheSampleSheetPlaysEverySoundOnceInAReplayAndFadesInsideTheSecondMovie) {
    WriteSheet(nsDataGen::AttractSheet());
    clAttractConsole console;
    Steps(console, nsDataGen::ATTRACT_MOVIE1_FRAMES);
    console.PlayMovie2();
    Steps(console, clAttractMovie2::PLAY_FRAMES);
    std::vector<int> played = sounds.oneshots();
    // Sorted because only the number of times each sound plays matters here. Repeated ids still
    // count: 31 stands four times among the effects and has to be heard four times.
    std::sort(played.begin(), played.end());
    std::vector<int> expected(clAttractConsole::se_arr, clAttractConsole::se_arr + 7);
    expected.insert(expected.end(), clAttractConsole::voice_arr, clAttractConsole::voice_arr + 5);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, played);
    // The fade frame has to fall strictly inside the second movie, neither at its start nor at its
    // end.
    EXPECT_GT(console.GetBGMFadeFrame(), 0);
    EXPECT_LT(console.GetBGMFadeFrame(), clAttractMovie2::PLAY_FRAMES);
    EXPECT_FLOAT_EQ(1500.0f, console.GetBGMFadeTime());
}

TEST_F(AttractConsoleTest, TheMusicFadeComesFromTheSheetsParamRowInSecondsAsMilliseconds) {
    struct stCase {
        char const* name;
        std::string sheet;  // empty: no file
        float time;
        int frame;
    };
    std::array<int, 7> const none{};
    // Time and frame fall back separately, to 1000 ms and 0: a sheet without the fade_time column
    // still gives its frame 77. Rows after the end marker are not read.
    for (stCase const& c : {
             stCase{"both", Sheet(none, {}, "param,150,2.5"), 2500.0f, 150},
             stCase{"no param row", Sheet(none, {}, "other,150,2.5"), 1000.0f, 0},
             stCase{"frame only", "<<attract2d>>\n,fade_frame\nparam,77\n<<end_attract2d>>\n", 1000.0f, 77},
             stCase{"after the end marker", "<<attract2d>>\n<<end_attract2d>>\n,fade_frame,fade_time\nparam,9,4\n", 1000.0f, 0},
             stCase{"no file", "", 1000.0f, 0},
         }) {
        // Takes away the previous case's sheet, without which the last case would find a file
        // after all.
        boost::filesystem::remove(clAttractConsole::SHEET_PATH);
        if (!c.sheet.empty()) WriteSheet(c.sheet);
        // Const and never updated: both values have to be there after construction.
        clAttractConsole const console;
        EXPECT_FLOAT_EQ(c.time, console.GetBGMFadeTime()) << c.name;
        EXPECT_EQ(c.frame, console.GetBGMFadeFrame()) << c.name;
    }
}

TEST_F(AttractConsoleTest, WithoutTheSheetNothingPlaysByFrame) {
    clAttractConsole console;
    // Together with the 250 updates below, this passes every frame used in the hand-written sheets
    // above, the highest being 70 in the first movie and 60 in the second.
    Steps(console, 400);
    console.PlayMovie2();
    Steps(console, 250);
    EXPECT_TRUE(sounds.oneshots().empty());
    EXPECT_EQ(0, console.GetBGMFadeFrame());
}

TEST_F(AttractConsoleTest, ThePhotoSetIndexChoosesASetAndAnIndexOutsideWrapsToTheOtherEnd) {
    for (int set = 0; set < clAttractMovie1::SETS; ++set) {
        // The set's number in the red channel of its face, its background dark.
        Paint(clAttractMovie1::atr_fade_img[set], {static_cast<std::uint8_t>(20 + 30 * set), 200, 0, 255});
        Paint(clAttractMovie1::atr_bg_img[set], {0, 0, 60, 255});
    }
    struct stCase {
        int index;
        int set;
    };
    // Wrapping goes to the opposite end and is no modulo: -40 gives set 7, although -40 is a
    // multiple of 8.
    for (stCase const c : {stCase{-1, 7}, stCase{8, 0}, stCase{0, 0}, stCase{3, 3}, stCase{7, 7}, stCase{-40, 7}}) {
        clAtractGame::getInstance()->m_photo_set = c.index;
        clAttractConsole console;
        Fit(*console.m_movie1->getAnime());
        Steps(console, 90);
        console.Draw();
        RgbaImage const shot = DrawLayer();
        Keep(shot, "attract_movie1_index_" + std::to_string(c.index));
        stRGBA const face = At(shot, 680, 364);
        // Every face has green 200 and every background green 0, so this shows that a face was
        // drawn before its red is read.
        EXPECT_EQ(200, face.g) << c.index;
        // Undoes the red of 20 + 30 * set, with 15 added to round to the nearest set: set 7 is
        // painted 230, and (230 - 20 + 15) / 30 = 7. Small colour errors from drawing do not
        // change the result.
        EXPECT_EQ(c.set, (face.r - 20 + 15) / 30) << c.index;
        EXPECT_TRUE(PixelNear(At(shot, 300, 200), {0, 0, 60, 255}, 2)) << c.index;
    }
}

TEST_F(AttractConsoleTest, TheBackgroundSelectorIsClampedWrittenBackAndChoosesTheCity) {
    Paint(707, {0, 255, 0, 255});
    Paint(360, {255, 0, 255, 255});
    struct stCase {
        int selector;
        int written;
        int image;
        stRGBA colour;
    };
    // Selectors are clamped to 0 or 1: 5 becomes 1 and shows image 360, -2 becomes 0 and shows
    // image 707.
    for (stCase const c : {stCase{5, 1, 360, {255, 0, 255, 255}}, stCase{-2, 0, 707, {0, 255, 0, 255}},
                           stCase{0, 0, 707, {0, 255, 0, 255}}, stCase{1, 1, 360, {255, 0, 255, 255}}}) {
        clAtractGame::getInstance()->m_state = c.selector;
        clAttractConsole console;
        // Checked before any update, so the constructor is what writes the clamped value back.
        EXPECT_EQ(c.written, clAtractGame::getInstance()->m_state) << c.selector;
        Fit(*console.m_movie2->getAnime());
        console.PlayMovie2();
        Steps(console, 40);
        console.m_movie2->Draw();
        std::vector<int> const drawn = LayerImages();
        EXPECT_EQ((std::vector<int>{c.image}), drawn) << c.selector;
        // The first draw serves the list of images, this second one the picture.
        console.m_movie2->Draw();
        RgbaImage const shot = DrawLayer();
        Keep(shot, "attract_movie2_selector_" + std::to_string(c.selector));
        EXPECT_TRUE(PixelNear(At(shot, 680, 384), c.colour, 2)) << c.selector;
    }
}

TEST_F(AttractConsoleTest, DrawLeavesTheSecondMovieToTheOwner) {
    clAttractConsole console;
    console.PlayMovie2();
    Steps(console, 60);
    console.Draw();
    std::vector<int> const drawn = LayerImages();
    // Shows that the layer is not simply empty, which would make the two checks below pass for
    // nothing.
    EXPECT_TRUE(Has(drawn, clAttractMovie1::atr_fade_img[0]));
    EXPECT_FALSE(Has(drawn, 707));
    EXPECT_FALSE(Has(drawn, 360));
    console.m_movie2->Draw();
    EXPECT_TRUE(Has(LayerImages(), 360));  // the background of start-up's selector 1
}

TEST_F(AttractConsoleTest, TheIconsDrawAtOnceInTheirOwnPassAndTheFirstSitsFortyPixelsLower) {
    Paint(708, {255, 255, 0, 255});
    clAttractConsole console;
    for (clAttractIcon* icon : {console.m_icon.get(), console.m_icons[0].get(), console.m_icons[1].get()}) {
        Fit(*icon->getAnime());
    }
    console.Update();
    // Black, so that red in a pixel can only come from the yellow painted into image 708.
    ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    console.Draw();
    EXPECT_TRUE(Images(*console.m_icon->getSpriteManager()).empty());  // hidden until the owner starts it
    console.m_icon->m_anime->setAnime(ANM_LOOP, 0, 0, 1);
    console.m_icons[0]->m_anime->setAnime(ANM_LOOP, 15, 0, 1);
    Steps(console, 15);
    ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
    console.Draw();  // no draw of the layer: what shows is the icons' own pass
    RgbaImage const shot = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    Keep(shot, "attract_icons_own_pass");
    // The icons' image is missing from the shared layer but present in the icons' own sprite
    // managers, so they do not depend on the layer being drawn.
    EXPECT_FALSE(Has(LayerImages(), 708));
    EXPECT_EQ((std::vector<int>{708}), Images(*console.m_icon->getSpriteManager()));
    EXPECT_EQ((std::vector<int>{708}), Images(*console.m_icons[0]->getSpriteManager()));
    // The icon's picture spans y 40..168 of the main size, scaled into the window; the first icon
    // lies 40 window pixels lower than the second.
    float const pixelsToMain = MAIN_H / GLTestWindow::HEIGHT;
    EXPECT_GT(At(shot, 1168, 60).r, 100);                          // the second icon
    // At takes main-size coordinates, so the 40 window pixels are converted first. The probe at 60
    // + 150 = 210 plus that shift lies below the lower icon's bottom edge, at 168 plus the same
    // shift.
    EXPECT_EQ(0, At(shot, 1168, 60 + 40 * pixelsToMain + 150).r);  // below both
    EXPECT_GT(At(shot, 1168, 60 + 40 * pixelsToMain).r, 100);      // the first icon
    // Above the upper icon's top edge at 40.
    EXPECT_EQ(0, At(shot, 1168, 20).r);
}

TEST_F(AttractConsoleTest, AConsoleGivesBackTheImagesItsMoviesTookWhateverTheSet) {
    // A set other than the first, so that the chosen image 875 is not the placeholder 860 and each
    // can be counted by itself.
    clAtractGame::getInstance()->m_photo_set = 7;
    clAtractGame::getInstance()->m_state = 1;
    for (int const id : {860, 875, 360}) Paint(id, {255, 255, 255, 255});
    // Counts from before the console exists. An image that a movie failed to give back would end
    // up more than one above them.
    int const placeholder = Users(860);
    int const chosen = Users(875);
    int const city = Users(360);
    { clAttractConsole const console; }
    // One user each stays from the preload, which the screens release.
    EXPECT_EQ(placeholder + 1, Users(860));
    EXPECT_EQ(chosen + 1, Users(875));
    EXPECT_EQ(city + 1, Users(360));
}

}  // namespace
