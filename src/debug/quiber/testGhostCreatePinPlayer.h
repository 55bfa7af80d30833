#pragma once

#include "game/ghost/stGhostPinPlayerData.h"
#include "system/clFiber.h"

#include <array>
#include <string>

// Makes PIN-player records without playing: a PIN keyed in digit by digit with the cursor keys,
// then CREATE writes the record file and stores it. The part rows are shown only.
class clDebugGhostCreate : public clFiber {
public:
    enum emRow { ROW_PIN = 0, ROW_PARTS = 1, ROW_CREATE = 2, ROW_EXIT = 3, ROWS = 4 };
    static constexpr int PIN_DIGITS = 12;
    static constexpr int PARTS = 8;

    struct stPartRow {
        char const* label;
        int initial;
        int min;
        int max;
    };
    static char const* const MENU_LIST[ROWS];
    static stPartRow const PARTS_LIST[PARTS];

    clDebugGhostCreate();
    ~clDebugGhostCreate() override = default;
    void Run(void* argument);
    void Draw() override;

    // The PIN as the page shows it: "%d" per digit, "*" for an unset one.
    static std::string PinText(tGhostPin const& pin);
    // Part row r's text: its label and the name of value.
    static std::string PartText(int row, int value);

    int cursor() const { return m_cursor; }
    int pinCursor() const { return m_pin_cursor; }
    int partsCursor() const { return m_parts_cursor; }
    int part(int row) const { return m_parts[static_cast<std::size_t>(row)]; }
    tGhostPin const& pin() const { return m_pin; }

private:
    void SetPin();
    void SetParts();
    void CreateGhost();

    tGhostPin m_pin;
    int m_cursor = 0;
    int m_pin_cursor = -1;
    int m_parts_cursor = -1;
    std::array<int, PARTS> m_parts{};
    std::array<std::string, PARTS> m_part_texts;
    stGhostPinPlayerData m_data;
};

int SeqDebugQuiberGhostCreatePinPlayer(int ignored);
