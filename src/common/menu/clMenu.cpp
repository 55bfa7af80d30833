/*
 * Keeps a list of rows with one cursor, edits the cursor row's values from the keys and draws it
 * all as a window in screen pixels. The caller adds rows, passes the key state to update() and
 * calls draw(). A key that changes a value or decides only sets m_event; the next update() passes
 * it to event() and reads no keys, which leaves room for a draw() in between to show it. Adding or
 * erasing rows recomputes the window size, and cursor moves scroll m_top so that at most
 * VISIBLE_ROWS rows show.
 */
#include "common/menu/clMenu.h"

#include "common/MathUtil.h"
#include "common/clMatrix44f.h"
#include "common/clSpriteFont.h"
#include "common/clSpriteManager.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

clMenu::stMenuColor const clMenu::MENU_COLOR_WHITE = {255, 255, 255};
clMenu::stMenuColor const clMenu::MENU_COLOR_BLACK = {0, 0, 0};
clMenu::stMenuColor const clMenu::MENU_COLOR_BACK = {160, 192, 255};
clMenu::stMenuColor const clMenu::MENU_COLOR_GRAY = {32, 32, 32};
clMenu::stMenuColor const clMenu::MENU_COLOR_GRAY2 = {160, 160, 160};
clMenu::stMenuColor const clMenu::MENU_COLOR_YELLOW = {255, 255, 0};
clMenu::stMenuColor const clMenu::MENU_COLOR_BLUE = {0, 0, 255};
clMenu::stMenuColor const clMenu::MENU_COLOR_RED = {255, 0, 0};
clMenu::stMenuColor const clMenu::MENU_COLOR_GREEN = {0, 128, 0};
clMenu::stMenuColor const clMenu::MENU_COLOR_LIME = {0, 255, 0};
clMenu::stMaterial const clMenu::material = {{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, true, false};

namespace {

constexpr int CHAR_WIDTH = 8;
constexpr int TITLE_BAR_HEIGHT = 13;
// The title bar starts 2 pixels down and is 13 high, so it ends at 15; the first row follows 2
// pixels below.
constexpr int FIRST_ROW_Y = 17;
constexpr int TEXT_OFFSET = 5;
constexpr int VALUE_X = 484;
// The two cells overlap, 484 to 532 and 516 to 564, but centred texts of up to four characters do
// not: the first then ends at 524, where the second begins.
constexpr int SECOND_VALUE_X = 516;
constexpr int VALUE_CELL = 48;
constexpr int DECIMAL_CELL = 64;
constexpr int VALUE_TEXT_MAX = 6;
constexpr int BEVEL_STEP = 64;
// Window widths that make room for each kind's value cells.
constexpr int SPIN_WIDTH = 562;
constexpr int TWO_SPIN_WIDTH = 564;
constexpr int WIDE_VALUE_WIDTH = 578;

// The array is cleared first and at most TEXT_MAX characters are copied, so the last byte stays
// zero and a longer text is cut. A null text gives an empty string.
void CopyText(char (&out)[clMenu::TEXT_MAX + 1], char const* text) {
    std::memset(out, 0, sizeof out);
    if (text != nullptr) std::strncpy(out, text, clMenu::TEXT_MAX);
}

int TextWidth(char const* text) {
    return CHAR_WIDTH * static_cast<int>(std::strlen(text)) + 2;
}

bool IsSpin(int kind) {
    return kind == clMenu::KIND_SPIN || kind == clMenu::KIND_TWO_SPIN || kind == clMenu::KIND_SPIN_BUTTON ||
           kind == clMenu::KIND_TWO_SPIN_BUTTON;
}

bool IsTwoSpin(int kind) {
    return kind == clMenu::KIND_TWO_SPIN || kind == clMenu::KIND_TWO_SPIN_BUTTON;
}

bool AnswersDecide(int kind) {
    return kind == clMenu::KIND_BUTTON || kind == clMenu::KIND_SPIN_BUTTON || kind == clMenu::KIND_TWO_SPIN_BUTTON;
}

// Passing one end jumps to the other: in 1 to 10, 11 becomes 1 and 0 becomes 10. setRange() clamps
// instead.
int Wrap(int value, int min, int max) {
    if (value > max) return min;
    if (value < min) return max;
    return value;
}

// Works in int and clamps, so a channel cannot wrap around: 192 + 64 gives 255 and 32 - 64 gives
// 0.
clMenu::stMenuColor Shade(clMenu::stMenuColor const& c, int step) {
    auto const channel = [step](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + step, 0, 255)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

clVector4f Colour(clMenu::stMenuColor const& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

}  // namespace

clMenu::clMenuItem::clMenuItem(int kind, char const* name, int id) : m_kind(kind), m_id(id) {
    CopyText(m_name, name);
}

clMenu::clMenu(char const* title, clSpriteManager* manager) : m_sprite(manager) {
    CopyText(m_title, title);
    if (m_sprite == nullptr) {
        m_sprite = clSpriteManager::GetDefault();
    }
    adjustSize();
}

clMenu::~clMenu() = default;

void clMenu::event(enEvent, int, int) {}

void clMenu::setTitle(char const* title) {
    CopyText(m_title, title);
    adjustSize();
}

// Returns the row's position, which shifts down when an earlier row is erased; the id does not.
// The first selectable row added takes the cursor, which is negative until then. IsSelectable() is
// asked before the move empties the pointer.
int clMenu::add(std::unique_ptr<clMenuItem> row) {
    int const index = static_cast<int>(m_items.size());
    if (m_cursor < 0 && row->IsSelectable()) m_cursor = index;
    m_items.push_back(std::move(row));
    adjustSize();
    return index;
}

int clMenu::addButton(char const* name, int id) {
    return add(std::make_unique<clMenuItem>(KIND_BUTTON, name, id));
}

int clMenu::addSwitch(char const* name, int id, int on) {
    auto row = std::make_unique<clMenuItem>(KIND_SWITCH, name, id);
    row->m_value = on != 0 ? 1 : 0;
    return add(std::move(row));
}

// The value is stored as given, without clamping. The first key step wraps it into the range: 50
// in 1 to 10 becomes 1 with either key.
int clMenu::addSpin(char const* name, int id, int min, int max, int value) {
    auto row = std::make_unique<clMenuItem>(KIND_SPIN, name, id);
    row->m_min = min;
    row->m_max = max;
    row->m_value = value;
    return add(std::move(row));
}

int clMenu::addSpinF(char const* name, int id, float min, float max, float step, float value) {
    auto row = std::make_unique<clMenuItem>(KIND_SPIN_F, name, id);
    row->m_minF = min;
    row->m_maxF = max;
    row->m_step = step;
    row->m_valueF = value;
    return add(std::move(row));
}

int clMenu::addSpinButton(char const* name, int id, int min, int max, int value) {
    int const index = addSpin(name, id, min, max, value);
    m_items.back()->m_kind = KIND_SPIN_BUTTON;
    adjustSize();
    return index;
}

int clMenu::addTwoSpin(char const* name, int id, int min, int max, int value, int min2, int max2, int value2) {
    auto row = std::make_unique<clMenuItem>(KIND_TWO_SPIN, name, id);
    row->m_min = min;
    row->m_max = max;
    row->m_value = value;
    row->m_min2 = min2;
    row->m_max2 = max2;
    row->m_value2 = value2;
    return add(std::move(row));
}

int clMenu::addTwoSpinButton(char const* name, int id, int min, int max, int value, int min2, int max2, int value2) {
    int const index = addTwoSpin(name, id, min, max, value, min2, max2, value2);
    m_items.back()->m_kind = KIND_TWO_SPIN_BUTTON;
    adjustSize();
    return index;
}

// Keeps the pointer to the texts, not a copy, and drawValue() reads through it, so the array and
// its strings must outlive the row.
int clMenu::addList(char const* name, int id, int count, char const** texts, int index) {
    auto row = std::make_unique<clMenuItem>(KIND_LIST, name, id);
    row->m_count = count;
    row->m_texts = texts;
    row->m_value = index;
    return add(std::move(row));
}

int clMenu::addLabel(char const* name) {
    return add(std::make_unique<clMenuItem>(KIND_LABEL, name, 0));
}

// Labels and separaters carry the id 0, which getId() also returns for a row that does not exist.
// erase(0) removes the first row carrying it.
int clMenu::addSeparater() {
    return add(std::make_unique<clMenuItem>(KIND_SEPARATER, "", 0));
}

// The cursor keeps naming a selectable row of the list: the same row when another went, the next
// selectable one (or the last such) when its own went, none when no selectable row is left.
void clMenu::erase(int id) {
    auto const found = std::find_if(m_items.begin(), m_items.end(),
                                    [id](std::unique_ptr<clMenuItem> const& row) { return row->m_id == id; });
    if (found == m_items.end()) return;
    int const removed = static_cast<int>(found - m_items.begin());
    m_items.erase(found);
    // With the cursor on 3, erasing row 1 moves it to 2, still the same row. If its own row went,
    // the unchanged number now names the row that followed.
    if (m_cursor > removed) --m_cursor;
    int const count = getRowCount();
    if (m_cursor >= 0 && (m_cursor >= count || !m_items[static_cast<std::size_t>(m_cursor)]->IsSelectable())) {
        int next = -1;
        for (int row = m_cursor; row < count && next < 0; ++row) {
            if (m_items[static_cast<std::size_t>(row)]->IsSelectable()) next = row;
        }
        for (int row = std::min(m_cursor, count) - 1; row >= 0 && next < 0; --row) {
            if (m_items[static_cast<std::size_t>(row)]->IsSelectable()) next = row;
        }
        m_cursor = next;
    }
    // m_top may now lie too far down; with at most VISIBLE_ROWS rows left it becomes 0. The test
    // before scrollToCursor() is needed, as a cursor of -1 would make m_top negative.
    m_top = std::clamp(m_top, 0, std::max(count - VISIBLE_ROWS, 0));
    if (m_cursor >= 0) scrollToCursor();
    adjustSize();
}

clMenu::clMenuItem* clMenu::item(int row) {
    return row >= 0 && row < getRowCount() ? m_items[static_cast<std::size_t>(row)].get() : nullptr;
}

clMenu::clMenuItem const* clMenu::getItem(int row) const {
    return row >= 0 && row < getRowCount() ? m_items[static_cast<std::size_t>(row)].get() : nullptr;
}

int clMenu::getId(int row) const {
    clMenuItem const* const r = getItem(row);
    return r != nullptr ? r->m_id : 0;
}

int clMenu::getValue(int row) const {
    clMenuItem const* const r = getItem(row);
    if (r == nullptr) return 0;
    return r->m_kind == KIND_SWITCH || IsSpin(r->m_kind) || r->m_kind == KIND_LIST ? r->m_value : 0;
}

// A switch is reduced to 0 or 1; spins and lists take the value unchecked. No event is raised, and
// other kinds ignore the call.
void clMenu::setValue(int row, int value) {
    clMenuItem* const r = item(row);
    if (r == nullptr || !(r->m_kind == KIND_SWITCH || IsSpin(r->m_kind) || r->m_kind == KIND_LIST)) return;
    r->m_value = r->m_kind == KIND_SWITCH ? (value != 0 ? 1 : 0) : value;
}

float clMenu::getValueF(int row) const {
    clMenuItem const* const r = getItem(row);
    return r != nullptr && r->m_kind == KIND_SPIN_F ? r->m_valueF : 0.0f;
}

void clMenu::setValueF(int row, float value) {
    clMenuItem* const r = item(row);
    if (r != nullptr && r->m_kind == KIND_SPIN_F) r->m_valueF = value;
}

int clMenu::getValue2(int row) const {
    clMenuItem const* const r = getItem(row);
    return r != nullptr && IsTwoSpin(r->m_kind) ? r->m_value2 : 0;
}

// Clamps the value into the new range: 12 in 0 to 10 becomes 10. If min exceeds max the result is
// min, a case std::clamp leaves undefined. For a two-spin this sets the first range only.
void clMenu::setRange(int row, int min, int max) {
    clMenuItem* const r = item(row);
    if (r == nullptr) return;
    if (IsSpin(r->m_kind)) {
        r->m_min = min;
        r->m_max = max;
        r->m_value = std::max(std::min(r->m_value, max), min);
    } else if (r->m_kind == KIND_SPIN_F) {
        setRange(row, static_cast<float>(min), static_cast<float>(max));
    }
}

void clMenu::setRange(int row, float min, float max) {
    clMenuItem* const r = item(row);
    if (r == nullptr) return;
    if (IsSpin(r->m_kind)) {
        setRange(row, static_cast<int>(min), static_cast<int>(max));
    } else if (r->m_kind == KIND_SPIN_F) {
        r->m_minF = min;
        r->m_maxF = max;
        r->m_valueF = std::max(std::min(r->m_valueF, max), min);
    }
}

void clMenu::setCursor(int row) {
    clMenuItem const* const r = getItem(row);
    if (r == nullptr || !r->IsSelectable()) return;
    if (row != m_cursor) m_blink = 0;
    m_cursor = row;
    scrollToCursor();
}

// Moves m_top by the least that brings the cursor into view. If VISIBLE_ROWS were 10, cursor 12
// with m_top 0 would give 3, making it the bottom row. The cursor must not be negative.
void clMenu::scrollToCursor() {
    if (m_cursor < m_top) {
        m_top = m_cursor;
    } else if (m_cursor >= m_top + VISIBLE_ROWS) {
        m_top = m_cursor - (VISIBLE_ROWS - 1);
    }
}

// The widest of title and rows decides. Rows with values ask for a fixed width whatever their
// names, since values stand at fixed positions. It has to run after a change to the title, the
// rows or a kind.
void clMenu::adjustSize() {
    int width = CHAR_WIDTH * static_cast<int>(std::strlen(m_title)) + 2;
    for (auto const& row : m_items) {
        switch (row->m_kind) {
            case KIND_SPIN:
            case KIND_SPIN_BUTTON:
                width = std::max(width, SPIN_WIDTH);
                break;
            case KIND_TWO_SPIN:
            case KIND_TWO_SPIN_BUTTON:
                width = std::max(width, TWO_SPIN_WIDTH);
                break;
            case KIND_SWITCH:
            case KIND_SPIN_F:
            case KIND_LIST:
                width = std::max(width, WIDE_VALUE_WIDTH);
                break;
            case KIND_BUTTON:
            case KIND_LABEL:
                width = std::max(width, TextWidth(row->m_name));
                break;
            default:
                break;
        }
    }
    // The 4 is two pixels of border on each side. In the height, 13 + 8 equals FIRST_ROW_Y plus 4
    // pixels below the last row.
    m_width = width + 4;
    m_height = TITLE_BAR_HEIGHT + ROW_HEIGHT * std::min(getRowCount(), VISIBLE_ROWS) + 8;
}

// Tells whether a held key acts in this call. A new kind acts at once, then after REPEAT_DELAY
// calls, then once per interval. With a delay of 20 and an interval of 4 that is at calls 0, 20,
// 24 and 28, since the count restarts at 16. The timing is counted in calls, so it follows the
// rate of update().
bool clMenu::checkRepeat(int kind, int interval) {
    if (kind != m_repeatKind) {
        m_repeatKind = kind;
        m_repeatCount = 0;
        return true;
    }
    int const sum = m_repeatCount + 1;
    if (sum < REPEAT_DELAY) {
        m_repeatCount = sum;
        return false;
    }
    m_repeatCount = REPEAT_DELAY - interval;
    return true;
}

void clMenu::update(stKeys const& keys) {
    if (m_event != EVENT_NONE) {
        // Cleared before the call, so one key gives one event. This stands before the visible and
        // active tests, so hiding the menu does not lose the event; having no cursor row does.
        int const pending = m_event;
        m_event = EVENT_NONE;
        if (clMenuItem const* const row = getItem(m_cursor)) event(static_cast<enEvent>(pending), m_cursor, row->m_id);
        return;
    }
    clMenuItem* const row = item(m_cursor);
    if (!m_visible || !m_active || row == nullptr) return;
    // Decide wins over the other keys of the same update, which are then not read. Kinds that do
    // not answer it go on to the value keys.
    if ((keys.pressed & KEY_DECIDE) != 0 && AnswersDecide(row->m_kind)) {
        m_event = EVENT_DECIDE;
        m_blink = 0;
        return;
    }
    bool handled = updateValues(keys);
    int const before = m_cursor;
    // stepCursor() stands left of the || so that it runs even if a value key was taken.
    // updateValues() goes first, so a value key acts on the row the cursor was on before this
    // move.
    handled = stepCursor(keys) || handled;
    if (!handled) {
        m_repeatKind = REPEAT_NONE;
        m_repeatCount = 0;
    }
    if (m_cursor == before) {
        m_blink = (m_blink + 1) % BLINK_PERIOD;
    } else {
        m_blink = 0;
        scrollToCursor();
    }
}

// The value keys on the cursor row; true when a held direction key was taken.
bool clMenu::updateValues(stKeys const& keys) {
    clMenuItem& row = *item(m_cursor);
    // Uses pressed, not held, so a switch flips once for a press, whichever of the two keys it is,
    // and does not repeat.
    if (row.m_kind == KIND_SWITCH && (keys.pressed & (KEY_LEFT | KEY_RIGHT)) != 0) {
        row.m_value = row.m_value != 0 ? 0 : 1;
        m_event = EVENT_CHANGE;
    }
    bool handled = false;
    if (IsSpin(row.m_kind)) handled = stepSpin(row, keys) || handled;
    if (row.m_kind == KIND_SPIN_F) handled = stepSpinF(row, keys) || handled;
    if (IsTwoSpin(row.m_kind)) handled = stepSecond(row, keys) || handled;
    if (row.m_kind == KIND_LIST) handled = stepList(row, keys) || handled;
    return handled;
}

namespace {

// -1, +1 or 0 for left, right or neither, with the repeat of the held key; `taken` tells whether a
// key was held.
template <typename Menu>
int Direction(Menu& menu, clMenu::stKeys const& keys, std::uint32_t less, int lessKind, std::uint32_t more,
              int moreKind, int interval, bool& taken) {
    // Stays true even when the repeat gives 0. Otherwise update() would reset the repeat while the
    // key is down, and the next update would count it as a new press. If both keys are held, less
    // wins.
    taken = true;
    if ((keys.held & less) != 0) return menu.checkRepeat(lessKind, interval) ? -1 : 0;
    if ((keys.held & more) != 0) return menu.checkRepeat(moreKind, interval) ? 1 : 0;
    taken = false;
    return 0;
}

int ValueInterval(clMenu::stKeys const& keys) {
    return (keys.held & clMenu::KEY_FAST) != 0 ? clMenu::VALUE_INTERVAL_FAST : clMenu::VALUE_INTERVAL;
}

}  // namespace

bool clMenu::stepSpin(clMenuItem& row, stKeys const& keys) {
    bool taken = false;
    int const step = Direction(*this, keys, KEY_LEFT, REPEAT_LEFT, KEY_RIGHT, REPEAT_RIGHT, ValueInterval(keys), taken);
    if (step != 0) {
        int const value = Wrap(row.m_value + step, row.m_min, row.m_max);
        if (value != row.m_value) m_event = EVENT_CHANGE;
        row.m_value = value;
    }
    return taken;
}

bool clMenu::stepSpinF(clMenuItem& row, stKeys const& keys) {
    // A step of 0 makes the value fixed, and its keys count as not held.
    if (row.m_step == 0.0f) return false;
    bool taken = false;
    int const step = Direction(*this, keys, KEY_LEFT, REPEAT_LEFT, KEY_RIGHT, REPEAT_RIGHT, ValueInterval(keys), taken);
    if (step != 0) {
        float value = row.m_valueF + static_cast<float>(step) * row.m_step;
        // Overshooting goes to the exact other end, whatever the excess: in 0 to 1 with step 0.3,
        // going up from 0.9 gives 0, and going down from 0 gives 1.
        if (value > row.m_maxF) {
            value = row.m_minF;
        } else if (value < row.m_minF) {
            value = row.m_maxF;
        }
        if (value != row.m_valueF) m_event = EVENT_CHANGE;
        row.m_valueF = value;
    }
    return taken;
}

bool clMenu::stepSecond(clMenuItem& row, stKeys const& keys) {
    bool taken = false;
    int const step = Direction(*this, keys, KEY_SECOND_DOWN, REPEAT_SECOND_DOWN, KEY_SECOND_UP, REPEAT_SECOND_UP,
                               ValueInterval(keys), taken);
    if (step != 0) {
        int const value = Wrap(row.m_value2 + step, row.m_min2, row.m_max2);
        if (value != row.m_value2) m_event = EVENT_CHANGE;
        row.m_value2 = value;
    }
    return taken;
}

bool clMenu::stepList(clMenuItem& row, stKeys const& keys) {
    bool taken = false;
    int const step = Direction(*this, keys, KEY_LEFT, REPEAT_LEFT, KEY_RIGHT, REPEAT_RIGHT, ValueInterval(keys), taken);
    if (step != 0) {
        int value = row.m_value + step;
        if (value >= row.m_count) {
            value = 0;
        } else if (value < 0) {
            value = row.m_count - 1;
        }
        if (value != row.m_value) m_event = EVENT_CHANGE;
        row.m_value = value;
    }
    return taken;
}

bool clMenu::stepCursor(stKeys const& keys) {
    int const interval = (keys.held & KEY_FAST) != 0 ? CURSOR_INTERVAL_FAST : CURSOR_INTERVAL;
    bool taken = false;
    int const step = Direction(*this, keys, KEY_UP, REPEAT_UP, KEY_DOWN, REPEAT_DOWN, interval, taken);
    if (step != 0) moveCursor(step);
    return taken;
}

// Adding count keeps the remainder from going negative: up from row 0 of 5 gives (0 - 1 + 5) % 5 =
// 4. With no other selectable row the last try lands on the start again. The list is not empty
// here, since update() found a cursor row.
void clMenu::moveCursor(int direction) {
    int const count = getRowCount();
    int row = m_cursor;
    for (int tries = 0; tries < count; ++tries) {
        row = (row + direction + count) % count;
        if (m_items[static_cast<std::size_t>(row)]->IsSelectable()) break;
    }
    m_cursor = row;
}

void clMenu::drawRect(int x, int y, int w, int h, stMenuColor const& colour) {
    clDrawPolygonFixed<4, DrawPolygon::stVertex> quad;
    quad.type = DrawPolygon::DRAW_QUADS;
    quad.color = Colour(colour);
    float const l = static_cast<float>(x);
    float const t = static_cast<float>(y);
    float const r = static_cast<float>(x + w);
    float const b = static_cast<float>(y + h);
    quad.vertex[0] = {l, t, 0.0f, 0.0f};
    quad.vertex[1] = {l, b, 0.0f, 0.0f};
    quad.vertex[2] = {r, b, 0.0f, 0.0f};
    quad.vertex[3] = {r, t, 0.0f, 0.0f};
    quad.draw();
}

void clMenu::drawRect3D(int x, int y, int w, int h, stMenuColor const& colour, bool sunken) {
    drawRect(x, y, w, h, colour);
    stMenuColor const light = Shade(colour, BEVEL_STEP);
    stMenuColor const dark = Shade(colour, -BEVEL_STEP);
    // Light on the top and left looks raised; swapping the two shades looks sunken. The bottom and
    // right lines are drawn last and own the corners they share.
    stMenuColor const& topLeft = sunken ? dark : light;
    stMenuColor const& bottomRight = sunken ? light : dark;
    drawRect(x, y, w, 1, topLeft);
    drawRect(x, y, 1, h, topLeft);
    drawRect(x, y + h - 1, w, 1, bottomRight);
    drawRect(x + w - 1, y, 1, h, bottomRight);
}

void clMenu::drawCursor(int x, int y, int w, int h, stMenuColor const& colour) {
    drawRect(x, y, w, 1, colour);
    drawRect(x, y + h - 1, w, 1, colour);
    drawRect(x, y, 1, h, colour);
    drawRect(x + w - 1, y, 1, h, colour);
}

// The last argument is not used. The font datum is the left middle, so y + TEXT_OFFSET is the
// middle line of the text, not its top.
void clMenu::drawString(int x, int y, stMenuColor const& colour, char const* text, bool) {
    if (text == nullptr || text[0] == '\0') return;
    clSpriteFont font(m_sprite);
    font.setFontType(0);
    font.setDatrums(DATRUMS_LEFT_MIDDLE);
    font.setString(text, false);
    font.setPosition(static_cast<float>(x + TEXT_OFFSET), static_cast<float>(y + TEXT_OFFSET));
    font.setModulateColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    font.draw();
}

void clMenu::draw() {
    if (!m_visible) return;
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    // Push() and PushAll() are undone at the end, so a return added between them would leave the
    // stacks unbalanced.
    rs.Push();
    ms.PushAll();
    stColorState colour = rs.GetColorState();
    colour.b.is_color_blend = material.blend ? 1 : 0;
    rs.SetColorState(colour);
    rs.SetLighting(false);
    clMatrix44f ortho;
    // The screen height is given before the 0, which puts y = 0 at the top; positions in the menu
    // are pixels from the top left corner.
    CreateOrthoMatrix(&ortho, 0.0f, static_cast<float>(SCREEN_W), static_cast<float>(SCREEN_H), 0.0f, -1.0f, 1.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, ortho);
    ms.LoadIdentity(MATRIX_VIEW);
    ms.LoadIdentity(MATRIX_MODEL);

    drawRect3D(m_x, m_y, m_width, m_height, MENU_COLOR_GRAY, false);
    drawRect(m_x + 2, m_y + 2, m_width - 4, TITLE_BAR_HEIGHT, m_active ? MENU_COLOR_BLUE : MENU_COLOR_GRAY);
    drawString(m_x + 2, m_y + 2, MENU_COLOR_WHITE, m_title, false);
    int const last = std::min(m_top + VISIBLE_ROWS, getRowCount());
    for (int row = m_top; row < last; ++row) {
        drawRow(*m_items[static_cast<std::size_t>(row)], m_y + FIRST_ROW_Y + ROW_HEIGHT * (row - m_top), row == m_cursor);
    }

    ms.PopAll();
    rs.Pop();
    ms.SetRenderMatrix();
}

void clMenu::drawRow(clMenuItem const& row, int rowY, bool underCursor) {
    bool lit = false;
    // Seen only between the update() that set the event and the next one, which delivers it.
    if (underCursor && row.m_kind == KIND_BUTTON && m_event == EVENT_DECIDE) {
        drawRect(m_x + 2, rowY, TextWidth(row.m_name), ROW_HEIGHT, MENU_COLOR_YELLOW);
        lit = true;
    } else if (underCursor && m_blink < BLINK_LIT) {
        drawRect(m_x + 2, rowY, TextWidth(row.m_name), ROW_HEIGHT, MENU_COLOR_BACK);
        lit = true;
    }
    // An unlit button name has the colour of the highlight bar, so it has to turn white while the
    // bar is behind it.
    stMenuColor const& text = lit || row.m_kind != KIND_BUTTON ? MENU_COLOR_WHITE : MENU_COLOR_BACK;
    drawString(m_x + 2, rowY, text, row.m_name, false);
    drawValue(row, rowY);
}

// Cuts the text to six characters, then centres it: 12 in a cell of 48 pixels starts (48 - 16) / 2
// = 16 pixels in.
void clMenu::drawCentred(int cellX, int cellWidth, int rowY, char const* text) {
    char cut[VALUE_TEXT_MAX + 1] = {};
    std::strncpy(cut, text, VALUE_TEXT_MAX);
    int const n = static_cast<int>(std::strlen(cut));
    drawString(m_x + cellX + (cellWidth - CHAR_WIDTH * n) / 2, rowY, MENU_COLOR_WHITE, cut, false);
}

void clMenu::drawValue(clMenuItem const& row, int rowY) {
    char text[32];
    switch (row.m_kind) {
        case KIND_SWITCH:
            drawCentred(VALUE_X, VALUE_CELL, rowY, row.m_value != 0 ? "ON" : "OFF");
            break;
        case KIND_SPIN:
        case KIND_SPIN_BUTTON:
            std::snprintf(text, sizeof text, "%d", row.m_value);
            drawCentred(VALUE_X, VALUE_CELL, rowY, text);
            break;
        case KIND_SPIN_F:
            // The cut in drawCentred() drops characters without rounding: 1234.567 prints as
            // 1234.57 and shows as 1234.5.
            std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(row.m_valueF));
            drawCentred(VALUE_X, DECIMAL_CELL, rowY, text);
            break;
        case KIND_TWO_SPIN:
        case KIND_TWO_SPIN_BUTTON:
            std::snprintf(text, sizeof text, "%d", row.m_value);
            drawCentred(VALUE_X, VALUE_CELL, rowY, text);
            std::snprintf(text, sizeof text, "%d", row.m_value2);
            drawCentred(SECOND_VALUE_X, VALUE_CELL, rowY, text);
            break;
        case KIND_LIST:
            // The index is tested here because addList() and setValue() store it unchecked; one
            // outside the list draws nothing.
            if (row.m_texts != nullptr && row.m_value >= 0 && row.m_value < row.m_count &&
                row.m_texts[row.m_value] != nullptr) {
                char cut[VALUE_TEXT_MAX + 1] = {};
                std::strncpy(cut, row.m_texts[row.m_value], VALUE_TEXT_MAX);
                drawString(m_x + VALUE_X, rowY, MENU_COLOR_WHITE, cut, false);
            }
            break;
        case KIND_SEPARATER:
            drawRect3D(m_x + 4, rowY + 6, m_width - 8, 2, MENU_COLOR_GRAY2, true);
            break;
        default:
            break;
    }
}
