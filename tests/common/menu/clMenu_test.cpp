// The debug menu's logic under scripted keys, frame by frame: value wrapping, key repeat, the
// cursor and its scrolling, sizes, ranges, erasing and the events one frame later.
#include "common/menu/clMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = clMenu::stKeys;

// The key bits under short names, since nearly every test scripts them.
constexpr std::uint32_t LEFT = clMenu::KEY_LEFT;
constexpr std::uint32_t RIGHT = clMenu::KEY_RIGHT;
constexpr std::uint32_t UP = clMenu::KEY_UP;
constexpr std::uint32_t DOWN = clMenu::KEY_DOWN;
constexpr std::uint32_t FAST = clMenu::KEY_FAST;

// A menu that records its events.
class clRecordingMenu : public clMenu {
public:
    // No sprite manager is given, as none of the tests in this file draws.
    clRecordingMenu() : clMenu("TEST", nullptr) {}
    struct stEvent {
        int kind;
        int row;
        int id;
        // Needed by EXPECT_EQ, which compares a recorded event with an expected one as a whole.
        bool operator==(stEvent const& o) const { return kind == o.kind && row == o.row && id == o.id; }
    };
    // Called by the base class from within update, so the length of the list after each update
    // shows in which frame an event was told.
    void event(enEvent kind, int row, int id) override { events.push_back({kind, row, id}); }
    std::vector<stEvent> events;
};

// A key pressed for one frame, then two frames without keys: the first tells the event of a
// change, the second makes the next press a new one.
void Tap(clMenu& menu, std::uint32_t bits) {
    // The first word is the keys held down, the second the keys that went down in this very frame.
    // A press has the bit in both.
    menu.update(Keys{bits, bits});
    menu.update(Keys{});
    menu.update(Keys{});
}

// Holds the keys for `frames` frames; the frames (from 0) on which `changed` saw a change.
template <typename Read>
std::vector<int> Hold(clMenu& menu, std::uint32_t bits, int frames, Read read) {
    std::vector<int> acted;
    for (int frame = 0; frame < frames; ++frame) {
        auto const before = read();
        // The key counts as newly pressed in frame 0 only; afterwards it is merely held, so later
        // changes can come only from the key repeat.
        menu.update(Keys{bits, frame == 0 ? bits : 0u});
        if (read() != before) acted.push_back(frame);
    }
    return acted;
}

TEST(Menu, ValuesAtOneEndSteppedOnWrapToTheOtherEnd) {
    struct stCase {
        char const* what;
        std::uint32_t key;
        int start;
        int expected;
        bool second;
    };
    // Each start value sits at one end of its range and the key steps beyond it. The last column
    // picks the second value of a two-spin, which has keys of its own.
    stCase const cases[] = {
        {"spin at its maximum stepped up", RIGHT, 9, -2, false},
        {"spin at its minimum stepped down", LEFT, -2, 9, false},
        {"second value at its maximum stepped up", clMenu::KEY_SECOND_UP, 5, 1, true},
        {"second value at its minimum stepped down", clMenu::KEY_SECOND_DOWN, 1, 5, true},
    };
    for (stCase const& c : cases) {
        clMenu menu("T", nullptr);
        // The first value of the two-spin starts at 2 in the middle of 0 to 3, so a step that
        // reached it by mistake would show. Only the second value, ranging from 1 to 5, takes the
        // case's start.
        int const row = c.second ? menu.addTwoSpin("two", 7, 0, 3, 2, 1, 5, c.start) : menu.addSpin("spin", 7, -2, 9, c.start);
        Tap(menu, c.key);
        EXPECT_EQ(c.second ? menu.getValue2(row) : menu.getValue(row), c.expected) << c.what;
        if (c.second) {
            EXPECT_EQ(menu.getValue(row), 2) << "the first value keeps still";
        }
        // Presses the opposite key. XOR with both second-value bits clears the one that was set
        // and sets the other, so UP becomes DOWN and the reverse. For the first case 9 went to -2
        // on RIGHT, and LEFT must bring back 9.
        Tap(menu, c.key == RIGHT ? LEFT : c.key == LEFT ? RIGHT : c.key ^ (clMenu::KEY_SECOND_UP | clMenu::KEY_SECOND_DOWN));
        EXPECT_EQ(c.second ? menu.getValue2(row) : menu.getValue(row), c.start) << c.what << ", and back";
    }
}

TEST(Menu, ADecimalSpinWrapsAtItsEndsAndAZeroStepDoesNothing) {
    clMenu menu("T", nullptr);
    // The arguments after the id are minimum, maximum, step and start. At 1.0 a step of 0.25 would
    // give 1.25, so the value goes to 0.0, neither staying at 1.0 nor keeping the excess.
    int const row = menu.addSpinF("f", 1, 0.0f, 1.0f, 0.25f, 1.0f);
    Tap(menu, RIGHT);
    EXPECT_FLOAT_EQ(menu.getValueF(row), 0.0f);
    Tap(menu, LEFT);
    EXPECT_FLOAT_EQ(menu.getValueF(row), 1.0f);
    // With a step of zero the value stays at 0.5, away from both ends, so a wrap would show as
    // well as a step.
    clMenu still("T", nullptr);
    int const zero = still.addSpinF("f", 1, 0.0f, 1.0f, 0.0f, 0.5f);
    still.update(Keys{RIGHT, RIGHT});
    EXPECT_FLOAT_EQ(still.getValueF(zero), 0.5f);
}

TEST(Menu, AListOfThreeAtIndex2SteppedRightShowsIndex0AndASwitchTogglesOnEachPress) {
    char const* texts[] = {"A", "B", "C"};
    clMenu menu("T", nullptr);
    int const list = menu.addList("list", 1, 3, texts, 2);
    int const sw = menu.addSwitch("switch", 2, 5);
    EXPECT_EQ(menu.getValue(sw), 1) << "any non-zero is on";
    // No cursor call is needed for the list: as the first selectable row it already has the
    // cursor.
    Tap(menu, RIGHT);
    EXPECT_EQ(menu.getValue(list), 0);
    Tap(menu, LEFT);
    EXPECT_EQ(menu.getValue(list), 2);
    // The switch went from 5 to 1 when added. LEFT takes it to 0, and RIGHT below toggles it just
    // the same, as a switch has no direction.
    menu.setCursor(sw);
    Tap(menu, LEFT);
    EXPECT_EQ(menu.getValue(sw), 0);
    // Holding for 40 frames goes well past the 30 after which a spin starts to repeat, so a
    // repeating switch would add further frames to the list.
    std::vector<int> const toggles = Hold(menu, RIGHT, 40, [&] { return menu.getValue(sw); });
    EXPECT_EQ(toggles, std::vector<int>{0}) << "a held key toggles a switch once";
}

TEST(Menu, AHeldValueKeyActsOnItsFirstFrameThenAfter30FramesThenEveryInterval) {
    struct stCase {
        char const* what;
        std::uint32_t keys;
        std::vector<int> frames;
    };
    // Frames 0..45 of holding. The frame after a change tells its event and does nothing else, so
    // the repeat's count pauses there: first frame, 30 counted frames later, then every 4 counted
    // frames (every counted frame with bit 0x40).
    stCase const cases[] = {
        {"value, every 4 frames", RIGHT, {0, 31, 36, 41}},
        {"value, every frame with bit 0x40", RIGHT | FAST, {0, 31, 33, 35, 37, 39, 41, 43, 45}},
    };
    // The counting for the first case: frame 0 is count 0 and changes the value, and frame 1 tells
    // it. Frames 2 to 31 are counts 1 to 30, so 31 changes and 32 tells. Frames 33 to 36 are
    // counts 31 to 34, which makes 36 the next change.
    for (stCase const& c : cases) {
        clMenu menu("T", nullptr);
        // The range is wide enough that the value never wraps while held, so each step shows as a
        // difference.
        int const row = menu.addSpin("s", 1, 0, 1000, 0);
        std::vector<int> acted;
        for (int frame = 0; frame < 46; ++frame) {
            int const before = menu.getValue(row);
            menu.update(Keys{c.keys, frame == 0 ? c.keys : 0u});
            if (menu.getValue(row) != before) acted.push_back(frame);
        }
        EXPECT_EQ(acted, c.frames) << c.what;
    }
}

// Calls checkRepeat directly, without update, so each call is one frame of a held key and no frame
// is lost to telling an event.
TEST(Menu, ACheckRepeatTableOfIntervals) {
    struct stCase {
        int interval;
        std::vector<int> frames;
    };
    // After the first call and the wait of 30, the calls act at 30 plus multiples of the interval.
    // For 6 that is 30 and 36; the next, 42, lies beyond the 40 frames tried.
    stCase const cases[] = {{4, {0, 30, 34, 38}}, {1, {0, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
                            {6, {0, 30, 36}},     {3, {0, 30, 33, 36, 39}}};
    for (stCase const& c : cases) {
        clMenu menu("T", nullptr);
        std::vector<int> acted;
        for (int frame = 0; frame < 40; ++frame) {
            if (menu.checkRepeat(clMenu::REPEAT_DOWN, c.interval)) acted.push_back(frame);
        }
        EXPECT_EQ(acted, c.frames) << "interval " << c.interval;
        // The wait belongs to the key: the long hold of REPEAT_DOWN does not delay the first call
        // for REPEAT_UP.
        EXPECT_TRUE(menu.checkRepeat(clMenu::REPEAT_UP, c.interval)) << "another key acts at once";
    }
}

// A cursor move is not told as an event, so no frame is skipped: the second move comes at frame
// 30, where a value's second change comes at 31.
TEST(Menu, AHeldCursorKeyMovesOnceThenAfter30FramesThenEvery6Or3Frames) {
    for (auto const& [keys, expected] : {std::pair{DOWN, std::vector<int>{0, 30, 36}},
                                         std::pair{DOWN | FAST, std::vector<int>{0, 30, 33, 36, 39}}}) {
        clMenu menu("T", nullptr);
        // At most 5 moves happen, so with 30 rows the cursor never wraps and every move shows as a
        // new row.
        for (int i = 0; i < 30; ++i) menu.addButton("b", i);
        std::vector<int> const moved = Hold(menu, keys, 40, [&] { return menu.getCursor(); });
        EXPECT_EQ(moved, expected) << keys;
    }
}

// The list starts with a label and ends with a separator, so moving past either end has to skip
// rows as well as wrap.
TEST(Menu, TheCursorSkipsLabelsAndSeparatorsAndWraps) {
    clMenu menu("T", nullptr);
    menu.addLabel("label");              // 0
    int const a = menu.addButton("a", 1);  // 1
    menu.addSeparater();                 // 2
    menu.addLabel("label");              // 3
    int const b = menu.addSpin("b", 2, 0, 9, 0);  // 4
    menu.addSeparater();                 // 5
    ASSERT_EQ(menu.getCursor(), a) << "the first selectable row takes the cursor";
    std::vector<int> cursor;
    // From row 1, DOWN skips 2 and 3 and reaches 4. The next DOWN skips 5, wraps and skips 0 to
    // reach 1 again. DOWN and UP then go to 4 and back, and the last UP passes 0 and 5 to land on
    // 4.
    for (std::uint32_t key : {DOWN, DOWN, DOWN, UP, UP}) {
        Tap(menu, key);
        cursor.push_back(menu.getCursor());
    }
    EXPECT_EQ(cursor, (std::vector<int>{b, a, b, a, b}));
    // Row 0 is a label and row 5 a separator. Both calls are refused and the cursor keeps its
    // place instead of moving to a neighbour.
    menu.setCursor(0);
    menu.setCursor(5);
    EXPECT_EQ(menu.getCursor(), b) << "labels and separators cannot take the cursor";
}

TEST(Menu, With25RowsRow24ScrollsTheViewToRows5To24AndTheWindowStays20RowsHigh) {
    clMenu menu("T", nullptr);
    for (int i = 0; i < 25; ++i) menu.addButton("row", i);
    // 13 + 260 + 8 = 281 pixels: the height counts at most 20 rows, however many are added.
    EXPECT_EQ(menu.getHeight(), 13 + 13 * 20 + 8);
    Tap(menu, UP);
    EXPECT_EQ(menu.getCursor(), 24) << "up from the first row wraps to the last";
    // The view moves just far enough to show the cursor in its last line: 24 - 19 = 5.
    EXPECT_EQ(menu.getTop(), 5);
    Tap(menu, DOWN);
    EXPECT_EQ(menu.getCursor(), 0);
    EXPECT_EQ(menu.getTop(), 0);
    menu.setCursor(22);
    // The same rule from a view at the top: row 22 needs the view to start at 22 - 19 = 3.
    EXPECT_EQ(menu.getTop(), 3);
}

TEST(Menu, TheWindowIsWideEnoughForItsTitleAndTheValueCellsOfItsKinds) {
    struct stCase {
        char const* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*add)(clMenu&);
        int width;
    };
    // Text takes 8 pixels a letter plus 6, and the longest of the title, buttons and labels
    // counts. The title's 10 letters thus give at least 86 in every case. Rows with values have a
    // fixed width by kind, here with a name of only one letter, so the value cells alone decide
    // it.
    stCase const cases[] = {
        {"title only", [](clMenu&) {}, 8 * 10 + 6},
        {"separator", [](clMenu& m) { m.addSeparater(); }, 8 * 10 + 6},
        {"long button", [](clMenu& m) { m.addButton("a button of many letters", 1); }, 8 * 24 + 6},
        {"long label", [](clMenu& m) { m.addLabel("a label of some letters"); }, 8 * 23 + 6},
        {"spin", [](clMenu& m) { m.addSpin("s", 1, 0, 1, 0); }, 566},
        {"spin button", [](clMenu& m) { m.addSpinButton("s", 1, 0, 1, 0); }, 566},
        {"two spin", [](clMenu& m) { m.addTwoSpin("s", 1, 0, 1, 0, 0, 1, 0); }, 568},
        {"two spin button", [](clMenu& m) { m.addTwoSpinButton("s", 1, 0, 1, 0, 0, 1, 0); }, 568},
        {"switch", [](clMenu& m) { m.addSwitch("s", 1, 0); }, 582},
        {"decimal", [](clMenu& m) { m.addSpinF("s", 1, 0, 1, 0.1f, 0); }, 582},
        {"list", [](clMenu& m) { m.addList("s", 1, 1, nullptr, 0); }, 582},
    };
    // Each case gets a fresh menu, so the width of one kind cannot carry over into the next.
    for (stCase const& c : cases) {
        clMenu menu("0123456789", nullptr);
        c.add(menu);
        EXPECT_EQ(menu.getWidth(), c.width) << c.what;
    }
    // A null title reads back as an empty string. Without rows the height is 13 + 8 = 21.
    clMenu empty(nullptr, nullptr);
    EXPECT_STREQ(empty.getTitle(), "");
    EXPECT_EQ(empty.getHeight(), 21);
}

TEST(Menu, TitlesAndNamesOf70CharactersAreCutTo64) {
    std::string const seventy(70, 'x');
    clMenu menu(seventy.c_str(), nullptr);
    EXPECT_EQ(std::string(menu.getTitle()), std::string(64, 'x'));
    // The width follows the shortened title: 8 x 64 + 6 = 518, where 70 letters would give 566.
    EXPECT_EQ(menu.getWidth(), 8 * 64 + 6);
    int const row = menu.addButton(seventy.c_str(), 1);
    EXPECT_EQ(std::string(menu.getItem(row)->m_name), std::string(64, 'x'));
    // A null title is accepted here too and empties the title set before.
    menu.setTitle(nullptr);
    EXPECT_STREQ(menu.getTitle(), "");
}

TEST(Menu, SetRangeClampsSpinsAndLeavesOtherKindsAlone) {
    char const* texts[] = {"a", "b"};
    clMenu menu("T", nullptr);
    int const spin = menu.addSpin("spin", 1, 0, 20, 15);
    int const two = menu.addTwoSpin("two", 2, 0, 20, 15, 0, 30, 25);
    int const decimal = menu.addSpinF("dec", 3, 0.0f, 20.0f, 1.0f, 15.5f);
    int const list = menu.addList("list", 4, 2, texts, 1);
    int const sw = menu.addSwitch("sw", 5, 1);
    int const button = menu.addButton("button", 6);
    int const label = menu.addLabel("label");
    // setRange takes the row, as returned by the add calls, and not the id. The two-spin's first
    // value falls from 15 to 10, while its second stays at 25, above the new maximum.
    for (int row : {spin, two, decimal, list, sw, button, label}) menu.setRange(row, 0, 10);
    EXPECT_EQ(menu.getValue(spin), 10);
    EXPECT_EQ(menu.getValue(two), 10);
    EXPECT_EQ(menu.getValue2(two), 25) << "the second value keeps its own range";
    EXPECT_FLOAT_EQ(menu.getValueF(decimal), 10.0f);
    EXPECT_EQ(menu.getValue(list), 1);
    EXPECT_EQ(menu.getValue(sw), 1);
    // Truncation makes the range -5 to 3, so the spin's 10 is clamped to 3. Rounding would have
    // given 4.
    menu.setRange(spin, -5.7f, 3.9f);
    EXPECT_EQ(menu.getValue(spin), 3) << "the float form truncates";
    // Rows outside the list are ignored by setRange, and getValue answers 0 for them.
    menu.setRange(99, 0, 1);
    menu.setRange(-1, 0, 1);
    EXPECT_EQ(menu.getValue(99), 0);
}

// erase takes an id, unlike setCursor and getItem, which take a row. Rows behind the erased one
// move up by one, so row numbers kept from before no longer fit.
TEST(Menu, EraseRemovesTheFirstRowOfAnIdAndLeavesTheCursorOnASelectableRow) {
    clMenu menu("T", nullptr);
    menu.addButton("a", 1);     // 0
    menu.addButton("b", 2);     // 1
    menu.addLabel("label");     // 2
    menu.addButton("c", 2);     // 3
    menu.addButton("d", 4);     // 4
    int const width = menu.getWidth();
    menu.erase(99);
    EXPECT_EQ(menu.getRowCount(), 5) << "no row has id 99";
    EXPECT_EQ(menu.getWidth(), width);
    // The cursor is on d in row 4. Erasing row 1 above it moves d to row 3, and the cursor has to
    // follow it down.
    menu.setCursor(4);
    menu.erase(2);
    ASSERT_EQ(menu.getRowCount(), 4);
    EXPECT_STREQ(menu.getItem(1)->m_name, "label");
    EXPECT_STREQ(menu.getItem(2)->m_name, "c") << "only the first row of id 2 went";
    EXPECT_EQ(menu.getCursor(), 3) << "the cursor stays on row d";
    EXPECT_EQ(menu.getId(menu.getCursor()), 4);
    // The rows are now a, label, c, d. When a goes the label moves into row 0, and since it cannot
    // hold the cursor the search goes on to c in row 1.
    menu.setCursor(0);
    menu.erase(1);  // the cursor's row; the next row is a label
    EXPECT_EQ(menu.getCursor(), 1);
    EXPECT_STREQ(menu.getItem(menu.getCursor())->m_name, "c");
    menu.setCursor(2);
    menu.erase(4);  // the last row under the cursor: the one before takes it
    EXPECT_EQ(menu.getCursor(), 1);
    menu.erase(2);
    EXPECT_EQ(menu.getCursor(), -1) << "only a label is left";
    // With the cursor at -1 a key must neither move it nor be used to look up a row.
    menu.update(Keys{DOWN, DOWN});
    EXPECT_EQ(menu.getCursor(), -1);
}

TEST(Menu, DecisionsAndChangesAreToldInTheNextUpdate) {
    clRecordingMenu menu;
    int const button = menu.addButton("go", 11);
    int const spin = menu.addSpin("n", 12, 0, 9, 0);
    int const spinButton = menu.addSpinButton("sb", 13, 0, 9, 0);
    // The button, added first, has the cursor. The decision is only noted in this update, so the
    // list must still be empty afterwards.
    menu.update(Keys{clMenu::KEY_DECIDE, clMenu::KEY_DECIDE});
    EXPECT_TRUE(menu.events.empty());
    menu.update(Keys{});
    ASSERT_EQ(menu.events.size(), 1u);
    EXPECT_EQ(menu.events[0], (clRecordingMenu::stEvent{clMenu::EVENT_DECIDE, button, 11}));
    menu.setCursor(spin);
    // Followed directly by the RIGHT press: as the decision on a spin leaves nothing to tell, that
    // next update is free to act on the key.
    menu.update(Keys{clMenu::KEY_DECIDE, clMenu::KEY_DECIDE});
    menu.update(Keys{RIGHT, RIGHT});
    EXPECT_EQ(menu.events.size(), 1u) << "a spin does not answer the decide key";
    // RIGHT is still held, but this update is spent on telling the change. The value therefore
    // stays at the 1 it reached in the update before.
    menu.update(Keys{RIGHT, 0});
    ASSERT_EQ(menu.events.size(), 2u);
    EXPECT_EQ(menu.events[1], (clRecordingMenu::stEvent{clMenu::EVENT_CHANGE, spin, 12}));
    EXPECT_EQ(menu.getValue(spin), 1) << "the frame that tells does nothing else";
    // A spin button answers the decide key like a button, where the plain spin above did not.
    menu.setCursor(spinButton);
    menu.update(Keys{clMenu::KEY_DECIDE, clMenu::KEY_DECIDE});
    menu.update(Keys{});
    EXPECT_EQ(menu.events.back(), (clRecordingMenu::stEvent{clMenu::EVENT_DECIDE, spinButton, 13}));
}

TEST(Menu, AMenuOfLabelsAndSeparatorsOnlyHasNoCursorAndIgnoresKeys) {
    clRecordingMenu menu;
    menu.addLabel("one");
    menu.addSeparater();
    EXPECT_EQ(menu.getCursor(), -1);
    // Each Tap is three updates, so twelve frames pass. The blink count still reads 0, as it does
    // not run without a cursor.
    for (std::uint32_t key : {DOWN, UP, clMenu::KEY_DECIDE, RIGHT}) Tap(menu, key);
    EXPECT_EQ(menu.getCursor(), -1);
    EXPECT_EQ(menu.getBlink(), 0);
    EXPECT_TRUE(menu.events.empty());
}

TEST(Menu, AnInactiveOrHiddenMenuTakesNoKeys) {
    // One flag is cleared at a time and the other left as it was, so either alone must be enough
    // to stop the keys.
    for (bool hidden : {false, true}) {
        clMenu menu("T", nullptr);
        int const spin = menu.addSpin("n", 1, 0, 9, 0);
        (hidden ? menu.m_visible : menu.m_active) = false;
        Tap(menu, RIGHT);
        EXPECT_EQ(menu.getValue(spin), 0) << (hidden ? "hidden" : "inactive");
    }
}

TEST(Menu, TheBlinkCountsFramesSinceTheCursorMovedAndWrapsAt60) {
    clMenu menu("T", nullptr);
    menu.addButton("a", 1);
    menu.addButton("b", 2);
    // Each update without keys adds one: after 59 the count is 59, and the 60th brings it back to
    // 0.
    for (int i = 0; i < 59; ++i) menu.update(Keys{});
    EXPECT_EQ(menu.getBlink(), 59);
    menu.update(Keys{});
    EXPECT_EQ(menu.getBlink(), 0);
    // The count is first brought to 10, so that the 0 after the key can only come from the
    // cursor's move and not from the wrap at 60.
    for (int i = 0; i < 10; ++i) menu.update(Keys{});
    menu.update(Keys{DOWN, DOWN});
    EXPECT_EQ(menu.getBlink(), 0);
}

}  // namespace
