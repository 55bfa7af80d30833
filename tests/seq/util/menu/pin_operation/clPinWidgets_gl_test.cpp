// The PIN screens' widgets over a typing script: asterisks, underbar, hint, panel and guide follow
// the count of digits typed, a clear empties the field, and the message line hands an error over
// to the screen's hint.
#include "seq/util/menu/pin_operation/clPin2DManager.h"
#include "seq/util/menu/pin_operation/clPinDataSaveMessage.h"
#include "seq/util/menu/pin_operation/clPinManual.h"
#include "seq/util/menu/pin_operation/clPinMessage.h"
#include "seq/util/menu/pin_operation/clPinPanel.h"
#include "seq/util/menu/pin_operation/clPinTables.h"
#include "seq/util/menu/pin_operation/clPinWindow.h"

#include "game/clGame.h"

#include "seq/util/menu/MenuWidgetTest.h"

#include <cmath>
#include <vector>

namespace {

using namespace nsPinOperation;

constexpr float FIELD_X = 320.0f;  // the sample's first place
constexpr float HINT_X = 500.0f;   // the sample hint's own place, four places on

// Fixture for the PIN widgets. It paints each part in a colour of its own, so that tests can
// identify parts by image id or by pixel, and provides the clGame object whose scene number
// decides which hint and confirmation the message line shows.
class PinWidgetsTest : public MenuWidgetTest {
protected:
    void SetUp() override {
        MenuWidgetTest::SetUp();
        // The pointer is not kept: the tests reach the object through getInstance, and TearDown
        // ends it with destroyInstance.
        new clGame();
        for (int i = 0; i < PIN_PLACES; ++i) images->solid(ast_id[i], 512, 128, {255, 255, 255, 255});
        images->solid(UNDERBAR, 512, 128, {255, 220, 0, 255});
        Label(342, 256, 64, "HINT", {0, 120, 60, 255}, 5);
        Label(347, 128, 128, "PAD", {90, 90, 90, 255}, 5);
        Label(401, 256, 64, "GUIDE", {60, 60, 120, 255}, 5);
        // The message labels have a transparent background, so just their lettering shows.
        for (int m = 0; m < MESSAGE_COUNT; ++m) Label(img_id[m], 512, 128, "MSG " + std::to_string(m), {0, 0, 0, 0}, 8);
        images->solid(1006, 512, 128, {200, 80, 80, 255});
        images->solid(1007, 512, 128, {80, 80, 200, 255});
        images->solid(1008, 512, 128, {80, 200, 80, 255});
        images->solid(MESSAGE_TEXT, 512, 128, {255, 0, 255, 255});
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, the game object before the base fixture.
        clGame::destroyInstance();
        MenuWidgetTest::TearDown();
    }
    // Counts ids from the first to the last entry of ast_id, which relies on the asterisk images
    // having consecutive ids in ascending order.
    static int Asterisks(std::vector<int> const& ids) {
        int n = 0;
        for (int const id : ids) n += (id >= ast_id[0] && id <= ast_id[PIN_PLACES - 1]) ? 1 : 0;
        return n;
    }
};

TEST_F(PinWidgetsTest, TheFieldTheHintAndThePanelFollowATypingScript) {
    clPin2DManager pins;
    // The manager hands out its widgets as a common base, so the casts rely on the PANEL, WINDOW
    // and HINT slots holding exactly these classes.
    auto& panel = static_cast<clPinPanel&>(*pins.Get(clPin2DManager::PANEL));
    auto& window = static_cast<clPinWindow&>(*pins.Get(clPin2DManager::WINDOW));
    auto& hint = static_cast<clPinMessage&>(*pins.Get(clPin2DManager::HINT));
    pins.AppearFirst();
    // The script goes up to all twelve places, back down to two, clears, types five more and then
    // goes one past the last place.
    std::vector<int> script;
    for (int n = 1; n <= 12; ++n) script.push_back(n);   // typing
    for (int n = 11; n >= 2; --n) script.push_back(n);   // erasing
    script.push_back(-1);                                // a refused PIN
    for (int n = 1; n <= 5; ++n) script.push_back(n);
    script.push_back(13);                                // a thirteenth digit
    int previous = 0;
    for (int const step : script) {
        pins.Change(step);
        // Both -1 and 13 empty the field, so the count expected after either is 0.
        int const n = step < 0 || step > PIN_PLACES ? 0 : step;
        std::string const name = "step " + std::to_string(step) + " after " + std::to_string(previous);
        EXPECT_EQ(n, panel.GetCount()) << name;
        EXPECT_EQ(n, window.GetCount()) << name;
        EXPECT_EQ(n, hint.GetCount()) << name;
        std::vector<int> const field = ImagesOf([&] { window.Draw(); });
        EXPECT_EQ(n, Asterisks(field)) << name;
        float const underbar = LeftOf([&] { window.Draw(); }, UNDERBAR);
        // With all places filled there is no next place to mark; LeftOf gives NaN for an image
        // that is not drawn.
        if (n == PIN_PLACES) {
            EXPECT_TRUE(std::isnan(underbar)) << name;
        } else {
            // The underbar sits at the next free place, 60 units per digit: after five digits 320
            // + 300 = 620.
            EXPECT_FLOAT_EQ(FIELD_X + 60.0f * static_cast<float>(n), underbar) << name;
        }
        float const hinted = LeftOf([&] { hint.Draw(); }, 342);
        if (n < HINT_FROM) {
            EXPECT_TRUE(std::isnan(hinted)) << name;
        } else {
            // At four digits the offset is 240 - 240 = 0 and the hint is at its own place, 500;
            // each further digit moves it 60 to the right, up to 980 at twelve.
            EXPECT_FLOAT_EQ(HINT_X + 60.0f * static_cast<float>(n) - 240.0f, hinted) << name;
        }
        // The panel idles in one loop below HINT_FROM digits and in another from there on, in step
        // with the hint.
        stSegment const idle = n < HINT_FROM ? Loop(30, 120) : Loop(150, 120);
        // A change may play a key press first, so the panel is updated until it has settled before
        // the loops are compared.
        EXPECT_EQ(idle, SettledLoop(*panel.getAnime(), [&] { pins.Update(); })) << name;
        previous = n;
    }
}

TEST_F(PinWidgetsTest, EachTypedDigitPlaysTheKeyPressAndTheFieldsPulse) {
    clPin2DManager pins;
    auto& panel = *pins.Get(clPin2DManager::PANEL);
    auto& window = *pins.Get(clPin2DManager::WINDOW);
    EXPECT_EQ(Once(0, 30).first, Started(*panel.getAnime()).first);
    pins.AppearFirst();
    EXPECT_EQ(Loop(30, 60), RunToEnd(*window.getAnime(), [&] { pins.Update(); }));
    pins.Change(1);
    // Only the panel is updated here. The window's pulse from the same Change is still unplayed
    // and can be followed from its start on the next line.
    EXPECT_EQ(Once(270, 20), RunToEnd(*panel.getAnime(), [&] { panel.Update(); }));
    EXPECT_EQ(Once(90, 20), RunToEnd(*window.getAnime(), [&] { window.Update(); }));
    EXPECT_EQ(Loop(30, 60), Next(*window.getAnime(), [&] { window.Update(); }));
    pins.Change(4);  // from one digit to four is outside the screens' one-a-call use, but the panel follows
    pins.Change(3);  // erasing to three returns to the first loop at once
    EXPECT_EQ(Loop(30, 120).first, Started(*panel.getAnime()).first);
    EXPECT_EQ(ANM_LOOP, panel.getAnime()->getMode());
    pins.Decide();
    // The confirmation covers frames 110 to 169. The 70 further updates below outlast it, so 169
    // proves that it holds and does not return to the idle loop.
    EXPECT_EQ(Once(110, 60), RunToEnd(*window.getAnime(), [&] { window.Update(); }));
    for (int i = 0; i < 70; ++i) pins.Update();
    EXPECT_EQ(169, window.getAnime()->getDispFrame()) << "the confirmation holds";
    // Confirming also hides the hint.
    EXPECT_TRUE(pins.Get(clPin2DManager::HINT)->getAnime()->isHidden());
}

TEST_F(PinWidgetsTest, TheHintOpensOnTheFourthDigitThenLoops) {
    clPinMessage hint;
    EXPECT_TRUE(hint.getAnime()->isHidden());
    for (int n = 1; n <= 3; ++n) {
        hint.Change(n);
        EXPECT_TRUE(hint.getAnime()->isHidden()) << n;
    }
    hint.Change(4);
    // The opening is itself set in loop mode, so it would repeat if Update did not move on to the
    // 20+60 loop when its end is reached.
    EXPECT_EQ(Loop(0, 20), RunToEnd(*hint.getAnime(), [&] { hint.Update(); }));
    EXPECT_EQ(Loop(20, 60), Next(*hint.getAnime(), [&] { hint.Update(); }));
    hint.Change(0);  // a count of 0 keeps the hint as it is, only -1 and 13 hide it
    EXPECT_FALSE(hint.getAnime()->isHidden());
    EXPECT_EQ(0, hint.GetCount());
}

TEST_F(PinWidgetsTest, TheGuideReplaysItsHighlightOnlyWhenTheCountGrows) {
    clPinManual guide;
    // A new guide plays frames 0 to 79 once without being asked; AppearFirst is what puts it into
    // the idle loop.
    EXPECT_EQ(Once(0, 80), RunToEnd(*guide.getAnime(), [&] { guide.Update(); }));
    guide.AppearFirst();
    EXPECT_EQ(Loop(80, 60), RunToEnd(*guide.getAnime(), [&] { guide.Update(); }));
    guide.Change(1);
    EXPECT_EQ(Once(140, 20), RunToEnd(*guide.getAnime(), [&] { guide.Update(); }));
    EXPECT_EQ(Loop(80, 60), Next(*guide.getAnime(), [&] { guide.Update(); }));
    // Going from one digit back to none only updates the count: no change is flagged and the idle
    // loop goes on.
    guide.Change(0);
    EXPECT_EQ(0, guide.GetCount());
    EXPECT_FALSE(guide.m_is_change);
    EXPECT_EQ(ANM_LOOP, guide.getAnime()->getMode());
    guide.Change(1);
    // The decision replaces the highlight started on the line before, so frames 160 to 179 play
    // and the last one holds.
    guide.Decide();
    EXPECT_EQ(Once(160, 20), RunToEnd(*guide.getAnime(), [&] { guide.Update(); }));
    for (int i = 0; i < 30; ++i) guide.Update();
    EXPECT_EQ(179, guide.getAnime()->getDispFrame());
}

TEST_F(PinWidgetsTest, ErrorsHandOverToTheScreensHintAndOtherMessagesStay) {
    struct stCase {
        int message;
        int scene;
        stSegment shown;
        int after;  // the message shown once the segment has ended
    };
    std::vector<stCase> cases;
    for (int const scene : {12, 13}) {
        // The hint that takes over depends on the screen: 9 on the PIN input screen, 8 on the
        // other.
        int const hint = scene == PIN_INPUT_SCENE ? 9 : 8;
        for (int m = 0; m < MESSAGE_COUNT; ++m) {
            // Messages 3 to 7 are the errors. For example 5 ends as 9 or 8, while 2 and 10 stay as
            // they are.
            bool const error = m >= 3 && m <= 7;
            cases.push_back({m, scene, m >= 8 ? Once(0, 30) : Once(0, 30), error ? hint : m});
        }
    }
    for (stCase const& c : cases) {
        // Set before the line is made and used, because the scene decides which hint follows an
        // error.
        clGame::getInstance()->m_scene = c.scene;
        clPinDataSaveMessage line;
        EXPECT_EQ(-1, line.GetMessage());
        EXPECT_TRUE(line.getAnime()->isHidden());
        line.Change(c.message);
        std::string const name = "message " + std::to_string(c.message) + " scene " + std::to_string(c.scene);
        EXPECT_EQ(c.shown, RunToEnd(*line.getAnime(), [&] { line.Update(); })) << name;
        // Forty updates outlast a 30-frame segment, so an error has handed over by now and the
        // other messages have had their chance to change.
        for (int i = 0; i < 40; ++i) line.Update();
        EXPECT_EQ(c.after, line.GetMessage()) << name;
        std::vector<int> const ids = ImagesOf([&] { line.Draw(); });
        EXPECT_TRUE(Has(ids, img_id[c.after])) << name;
        // The balloon is looked up by the same message number, so it must change together with the
        // text.
        EXPECT_TRUE(Has(ids, img_balloon[c.after])) << name;
        EXPECT_TRUE(line.getAnime()->isBound()) << name;
    }
}

TEST_F(PinWidgetsTest, ConfirmationShowsMessageOneOnThePinInputScreenAndZeroElsewhere) {
    for (int const scene : {12, 20}) {
        clGame::getInstance()->m_scene = scene;
        clPinDataSaveMessage line;
        // An error is put up first, so that its hand-over to the hint is still to come when Decide
        // is called.
        line.Change(5);
        line.Update();
        line.Decide();
        // Sixty updates give that hand-over time to happen; the result must still be the
        // confirmation, 1 or 0, and not hint 9 or 8.
        for (int i = 0; i < 60; ++i) line.Update();
        EXPECT_EQ(scene == PIN_INPUT_SCENE ? 1 : 0, line.GetMessage()) << scene;
    }
}

TEST_F(PinWidgetsTest, AMessageNumberOutsideTheTableChangesNothing) {
    clPinDataSaveMessage line;
    line.Change(2);
    // One number below the table, the first past its end and one far beyond; message 2 must stay
    // after each.
    for (int const n : {-1, 11, 40}) {
        line.Change(n);
        EXPECT_EQ(2, line.GetMessage()) << n;
    }
}

TEST_F(PinWidgetsTest, CreateMakesThePanelTheWindowAndTheHintOnly) {
    // The object made lives only to the end of the statement, which is long enough to check its
    // class.
    EXPECT_NE(nullptr, dynamic_cast<clPinPanel*>(clPin2DManager::Create(0).get()));
    EXPECT_NE(nullptr, dynamic_cast<clPinWindow*>(clPin2DManager::Create(1).get()));
    EXPECT_NE(nullptr, dynamic_cast<clPinMessage*>(clPin2DManager::Create(2).get()));
    EXPECT_EQ(nullptr, clPin2DManager::Create(3));
    EXPECT_EQ(nullptr, clPin2DManager::Create(-1));
}

TEST_F(PinWidgetsTest, PictureFiveDigitsShowFiveAsterisksAndTheUnderbarUnderTheSixthPlace) {
    clGame::getInstance()->m_scene = PIN_INPUT_SCENE;
    clPin2DManager pins;
    clPinManual guide;
    clPinDataSaveMessage line;
    pins.AppearFirst();
    guide.AppearFirst();
    // Message 3 is an error, so by the end the line should show the input screen's hint, 9.
    line.Change(3);
    for (int n = 1; n <= 5; ++n) {
        pins.Change(n);
        guide.Change(n);
        // Ten updates are fewer than the 20 frames of a pulse, so each new digit arrives while the
        // pulse of the last is still playing.
        for (int i = 0; i < 10; ++i) {
            pins.Update();
            guide.Update();
            line.Update();
        }
    }
    // Lets the pulse of the fifth digit run out before the picture is taken.
    for (int i = 0; i < 30; ++i) {
        pins.Update();
        line.Update();
    }
    line.getAnime()->setPosition(0.0f, 520.0f);
    pins.Draw();
    guide.Draw();
    line.Draw();
    RgbaImage const image = Picture("pin_five_digits");
    for (int place = 0; place < 5; ++place) {
        // Samples 24 units in from the left edge of each place: 344 for the first, 584 for the
        // fifth.
        EXPECT_TRUE(PixelNear(At(image, 344 + 60 * place, 324), {255, 255, 255, 255}, 8)) << place;
    }
    // The sixth place is sampled at x 644; the wide tolerance means that even a faint asterisk
    // there would fail the check.
    EXPECT_FALSE(PixelNear(At(image, 344 + 60 * 5, 324), {255, 255, 255, 255}, 60)) << "no sixth asterisk";
    EXPECT_TRUE(PixelNear(At(image, 344 + 60 * 5, 356), {255, 220, 0, 255}, 70)) << "the underbar, blinking";
    EXPECT_EQ(9, line.GetMessage());
}

}  // namespace
