/*
 * A fiber page that edits a PIN and part values and stores a record built from the PIN. On a
 * decide, Run calls SetPin or SetParts, which loop and yield by themselves until closed, so the
 * row cursor stands still meanwhile. Draw shows the same members and takes an editor cursor of -1
 * to mean that this editor is closed. CreateGhost fills one record, saves it and only then adds it
 * to the store.
 */
#include "debug/quiber/testGhostCreatePinPlayer.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;

char const* const clDebugGhostCreate::MENU_LIST[ROWS] = {"PIN   ", "PARTS ", "CREATE", "EXIT"};

// The columns are label, initial, min and max: VINYL starts at 1 and SetParts keeps it within 1 to
// 17. The row order must match the switch in PartText, which picks the name lookup by row index.
clDebugGhostCreate::stPartRow const clDebugGhostCreate::PARTS_LIST[PARTS] = {
    {"CAR    : ", 1, 1, 8},  {"COLOR  : ", 1, 1, 8}, {"VINYL  : ", 1, 1, 17}, {"AERO   : ", 1, 1, 2},
    {"FIN    : ", 1, 1, 2},  {"WING   : ", 1, 1, 3}, {"BONNET : ", 1, 1, 5},  {"WHEEL  : ", 1, 1, 13},
};

clDebugGhostCreate::clDebugGhostCreate() {
    // -1 marks a digit as unset, and PinText shows it as "*".
    for (auto& digit : m_pin) digit = -1;
    for (int r = 0; r < PARTS; ++r) m_parts[static_cast<std::size_t>(r)] = PARTS_LIST[r].initial;
}

std::string clDebugGhostCreate::PinText(tGhostPin const& pin) {
    std::string text;
    for (auto const& digit : pin) {
        int const value = digit.get();
        text += value < 0 ? std::string("*") : std::to_string(value);
    }
    return text;
}

// row must be a valid PARTS_LIST index, since the label is read from the table whatever the switch
// chose.
std::string clDebugGhostCreate::PartText(int row, int value) {
    char const* name = "";
    switch (row) {
        case 0: name = clGame::GetCarIdName(static_cast<enGameCarId>(value)); break;
        case 1: name = CarParts::GetBodyColorIdName(value); break;
        case 2: name = CarParts::GetVinylIdName(value); break;
        case 3: name = CarParts::GetAeroIdName(value); break;
        case 4: name = CarParts::GetFinIdName(value); break;
        case 5: name = CarParts::GetWingIdName(value); break;
        case 6: name = CarParts::GetBonnetIdName(value); break;
        case 7: name = CarParts::GetWheelIdName(value); break;
        default: break;
    }
    return std::string(PARTS_LIST[row].label) + name;
}

void clDebugGhostCreate::Run(void*) {
    for (;;) {
        m_cursor = MoveCursor(m_cursor, ROWS);
        // The cursor has already moved in this pass, so down and O in the same frame decide the
        // new row.
        if (Trigger(BUTTON_O)) {
            switch (m_cursor) {
                case ROW_EXIT: return;
                case ROW_PIN: SetPin(); break;
                case ROW_PARTS: SetParts(); break;
                case ROW_CREATE:
                    if (!clGhostManager::getInstance()->has(m_pin)) CreateGhost();
                    break;
                default: break;
            }
        }
        Yield();
    }
}

void clDebugGhostCreate::SetPin() {
    Yield();  // the decide that opened the editor is not read again
    m_pin_cursor = 0;
    for (;;) {
        // Bound again on each pass because left and right change m_pin_cursor.
        auto& digit = m_pin[static_cast<std::size_t>(m_pin_cursor)];
        if (Trigger(BUTTON_UP)) {
            // Digits stop at the ends instead of wrapping: up turns an unset -1 into 0 and leaves
            // 9 at 9, and down from 0 gives -1, unset again.
            digit = static_cast<char>(std::min(9, digit.get() + 1));
        } else if (Trigger(BUTTON_DOWN)) {
            digit = static_cast<char>(std::max(-1, digit.get() - 1));
        } else if (Trigger(BUTTON_LEFT)) {
            m_pin_cursor = std::max(0, m_pin_cursor - 1);
        } else if (Trigger(BUTTON_RIGHT)) {
            m_pin_cursor = std::min(PIN_DIGITS - 1, m_pin_cursor + 1);
        }
        // O and X both close the editor and keep the edits; there is no cancel.
        if (Trigger(BUTTON_O | BUTTON_X)) break;
        Yield();
    }
    Yield();
    m_pin_cursor = -1;
}

void clDebugGhostCreate::SetParts() {
    // As in SetPin, the O press that opened the editor would otherwise close it at once in the
    // check below.
    Yield();
    m_parts_cursor = 0;
    for (;;) {
        stPartRow const& row = PARTS_LIST[m_parts_cursor];
        int& value = m_parts[static_cast<std::size_t>(m_parts_cursor)];
        if (Trigger(BUTTON_UP)) {
            // Rows wrap, so up from row 0 goes to row 7, while the values below stop at their min
            // and max.
            m_parts_cursor = Wrap(m_parts_cursor, -1, PARTS);
        } else if (Trigger(BUTTON_DOWN)) {
            m_parts_cursor = Wrap(m_parts_cursor, 1, PARTS);
        } else if (Trigger(BUTTON_LEFT)) {
            value = std::max(row.min, value - 1);
        } else if (Trigger(BUTTON_RIGHT)) {
            value = std::min(row.max, value + 1);
        }
        if (Trigger(BUTTON_O | BUTTON_X)) break;
        Yield();
    }
    m_parts_cursor = -1;
}

void clDebugGhostCreate::CreateGhost() {
    clGhostManager* const store = clGhostManager::getInstance();
    // The new id takes the store's PIN-player size as its number, so a size of 3 gives number 3.
    // If the store already has that id, nothing is saved or added.
    clGhostId const id(clGhostId::TYPE_PPL, store->getPinPlayerSize());
    // m_data is a member and may still hold the record of an earlier CREATE, so Init must come
    // before the id and PIN are written.
    m_data.Init();
    if (store->has(id)) return;
    m_data.m_header.m_id = id;
    m_data.m_pin = m_pin;
    // A record whose file could not be written is not stored: the store would name a file that
    // does not exist.
    if (!m_data.Save("")) return;
    store->addPinPlayerData(m_data);
}

void clDebugGhostCreate::Draw() {
    for (int r = 0; r < ROWS; ++r) Text(100.0f, 100.0f + 18.0f * static_cast<float>(r), MENU_LIST[r]);
    Text(70.0f, 100.0f + 18.0f * static_cast<float>(m_cursor), "->");
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Create Pin Player", FONT_TITLE);
    Text(246.0f, 100.0f, PinText(m_pin));
    // PinText gives one character per digit, and the marker counts 8 units for each: digit 3 puts
    // it at 246 + 24 = 270, one 18-unit line above the PIN.
    if (m_pin_cursor != -1) Text(246.0f + 8.0f * static_cast<float>(m_pin_cursor), 82.0f, "v");
    for (int r = 0; r < PARTS; ++r) {
        m_part_texts[static_cast<std::size_t>(r)] = PartText(r, m_parts[static_cast<std::size_t>(r)]);
        Text(246.0f, 118.0f + 18.0f * static_cast<float>(r), m_part_texts[static_cast<std::size_t>(r)]);
    }
    if (m_parts_cursor != -1) Text(222.0f, 118.0f + 18.0f * static_cast<float>(m_parts_cursor), "->");
}

int SeqDebugQuiberGhostCreatePinPlayer(int) {
    return LaunchPage<clDebugGhostCreate>();
}
