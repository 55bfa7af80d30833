#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class clSpriteManager;

// An on-screen menu for developer screens: a bevelled window with a title bar and up to twenty
// visible rows of buttons, switches, spinners, lists, labels and separators, driven by the
// cabinet's input bits and drawn with flat rectangles and sprite-font texts. The owner calls
// update() and draw() once per frame and reads values back by row; a screen that wants to hear of
// decisions and changes derives from it and overrides event(). Main thread only.
class clMenu {
public:
    enum enEvent { EVENT_NONE = 0, EVENT_DECIDE = 1, EVENT_CHANGE = 2 };
    enum enKind {
        KIND_SWITCH = 0,
        KIND_SPIN = 1,
        KIND_SPIN_F = 2,
        KIND_TWO_SPIN = 3,
        KIND_BUTTON = 4,
        KIND_SPIN_BUTTON = 5,
        KIND_TWO_SPIN_BUTTON = 7,
        KIND_LIST = 8,
        KIND_LABEL = 9,
        KIND_SEPARATER = 10,
    };

    static constexpr int TEXT_MAX = 64;
    static constexpr int VISIBLE_ROWS = 20;
    static constexpr int ROW_HEIGHT = 13;
    static constexpr int BLINK_PERIOD = 60;
    static constexpr int BLINK_LIT = 30;  // frames the highlight is lit after a cursor move
    static constexpr int REPEAT_DELAY = 30;
    static constexpr int VALUE_INTERVAL = 4;
    static constexpr int VALUE_INTERVAL_FAST = 1;
    static constexpr int CURSOR_INTERVAL = 6;
    static constexpr int CURSOR_INTERVAL_FAST = 3;

    // Input bits of the cabinet's devices.
    static constexpr std::uint32_t KEY_SECOND_UP = 0x1;
    static constexpr std::uint32_t KEY_DECIDE = 0x2;
    static constexpr std::uint32_t KEY_SECOND_DOWN = 0x4;
    static constexpr std::uint32_t KEY_FAST = 0x40;
    static constexpr std::uint32_t KEY_UP = 0x10000000;
    static constexpr std::uint32_t KEY_DOWN = 0x20000000;
    static constexpr std::uint32_t KEY_LEFT = 0x40000000;
    static constexpr std::uint32_t KEY_RIGHT = 0x80000000;

    // Which held key the repeat counter follows.
    enum enRepeat {
        REPEAT_NONE = 0,
        REPEAT_LEFT = 1,
        REPEAT_RIGHT = 2,
        REPEAT_UP = 3,
        REPEAT_DOWN = 4,
        REPEAT_SECOND_DOWN = 5,
        REPEAT_SECOND_UP = 6,
    };

    struct stMenuColor {
        std::uint8_t r;
        std::uint8_t g;
        std::uint8_t b;
    };
    static stMenuColor const MENU_COLOR_WHITE;
    static stMenuColor const MENU_COLOR_BLACK;
    static stMenuColor const MENU_COLOR_BACK;
    static stMenuColor const MENU_COLOR_GRAY;
    static stMenuColor const MENU_COLOR_GRAY2;
    static stMenuColor const MENU_COLOR_YELLOW;
    static stMenuColor const MENU_COLOR_BLUE;
    static stMenuColor const MENU_COLOR_RED;
    static stMenuColor const MENU_COLOR_GREEN;
    static stMenuColor const MENU_COLOR_LIME;

    // The surface the menu is drawn with.
    struct stMaterial {
        float specular[4];
        float shininess;
        bool smooth;
        bool blend;
    };
    static stMaterial const material;

    // One row.
    class clMenuItem {
    public:
        clMenuItem(int kind, char const* name, int id);

        bool IsSelectable() const { return m_kind != KIND_LABEL && m_kind != KIND_SEPARATER; }

        int m_kind;
        char m_name[TEXT_MAX + 1] = {};
        int m_id;
        // Switch (0 or 1), spins and the list index.
        int m_min = 0;
        int m_max = 0;
        int m_value = 0;
        int m_min2 = 0;
        int m_max2 = 0;
        int m_value2 = 0;
        float m_minF = 0.0f;
        float m_maxF = 0.0f;
        float m_step = 0.0f;
        float m_valueF = 0.0f;
        int m_count = 0;
        char const** m_texts = nullptr;  // not owned
    };

    // The cabinet's keys of one frame: held, and newly pressed.
    struct stKeys {
        std::uint32_t held = 0;
        std::uint32_t pressed = 0;
    };

    // A null manager means the default sprite manager (the graphics front's sequence layer).
    clMenu(char const* title, clSpriteManager* manager);
    virtual ~clMenu();
    clMenu(clMenu const&) = delete;
    clMenu& operator=(clMenu const&) = delete;

    void setTitle(char const* title);
    int addButton(char const* name, int id);
    int addSwitch(char const* name, int id, int on);
    int addSpin(char const* name, int id, int min, int max, int value);
    int addSpinF(char const* name, int id, float min, float max, float step, float value);
    int addSpinButton(char const* name, int id, int min, int max, int value);
    int addTwoSpin(char const* name, int id, int min, int max, int value, int min2, int max2, int value2);
    int addTwoSpinButton(char const* name, int id, int min, int max, int value, int min2, int max2, int value2);
    int addList(char const* name, int id, int count, char const** texts, int index);
    int addLabel(char const* name);
    int addSeparater();
    void erase(int id);

    int getId(int row) const;
    int getValue(int row) const;
    void setValue(int row, int value);
    float getValueF(int row) const;
    void setValueF(int row, float value);
    int getValue2(int row) const;
    void setRange(int row, int min, int max);
    void setRange(int row, float min, float max);
    void setCursor(int row);

    // One frame from the cabinet's input devices (system/clMenuDeviceKeys.cpp), or from the given
    // keys.
    void update();
    void update(stKeys const& keys);
    void draw();

    void drawRect(int x, int y, int w, int h, stMenuColor const& colour);
    void drawRect3D(int x, int y, int w, int h, stMenuColor const& colour, bool sunken);
    void drawCursor(int x, int y, int w, int h, stMenuColor const& colour);
    void drawString(int x, int y, stMenuColor const& colour, char const* text, bool);

    bool checkRepeat(int kind, int interval);
    void adjustSize();

    int getRowCount() const { return static_cast<int>(m_items.size()); }
    int getCursor() const { return m_cursor; }
    int getTop() const { return m_top; }
    int getBlink() const { return m_blink; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    char const* getTitle() const { return m_title; }
    clMenuItem const* getItem(int row) const;

    // Told of a decision or a value change one frame after it; nothing here.
    virtual void event(enEvent kind, int row, int id);

    bool m_visible = true;
    bool m_active = true;
    int m_x = 0;
    int m_y = 0;

private:
    int add(std::unique_ptr<clMenuItem> item);
    clMenuItem* item(int row);
    bool updateValues(stKeys const& keys);
    bool stepSpin(clMenuItem& row, stKeys const& keys);
    bool stepSpinF(clMenuItem& row, stKeys const& keys);
    bool stepSecond(clMenuItem& row, stKeys const& keys);
    bool stepList(clMenuItem& row, stKeys const& keys);
    bool stepCursor(stKeys const& keys);
    void moveCursor(int direction);
    void scrollToCursor();
    void drawRow(clMenuItem const& row, int rowY, bool underCursor);
    void drawValue(clMenuItem const& row, int rowY);
    void drawCentred(int cellX, int cellWidth, int rowY, char const* text);

    char m_title[TEXT_MAX + 1] = {};
    int m_width = 0;
    int m_height = 0;
    std::vector<std::unique_ptr<clMenuItem>> m_items;
    int m_cursor = -1;
    int m_top = 0;
    int m_blink = 0;
    int m_repeatKind = REPEAT_NONE;
    int m_repeatCount = 0;
    int m_event = EVENT_NONE;
    clSpriteManager* m_sprite = nullptr;
};
