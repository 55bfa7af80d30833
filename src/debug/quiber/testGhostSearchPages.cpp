/*
 * Implements the four ghost search pages over the ghost manager: PIN players, non-PIN players,
 * last plays and default ghosts. Each page is a fiber whose Run polls buttons and yields once per
 * frame, while Draw renders from the members. Deeper levels are nested calls with loops of their
 * own; returning from one goes back a level, and the Yield that follows keeps the same X press
 * from closing the next level too. Small helpers at the top place rows, map course indexes to ids
 * and unpack parts words.
 */
#include "debug/quiber/testGhostSearchPages.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;

namespace {

char const* const PARTS_LIST[nsQuiberSearch::PART_ROWS] = {
    "COLOR  : ", "VINYL  : ", "AERO   : ", "FIN    : ", "WING   : ", "BONNET : ", "WHEEL  : ",
};

// Takes count bits of word starting at bit low: Bits(0x50, 4, 3) shifts to 5, masks with 7 and
// gives 5. low and count must stay below 32 for the shifts to be defined.
int Bits(uint32_t word, int low, int count) {
    return static_cast<int>((word >> low) & ((1u << count) - 1u));
}

float Row(int r) {
    return 100.0f + 18.0f * static_cast<float>(r);
}


enGameCourseId CourseId(int course) {
    return static_cast<enGameCourseId>(course + 1);
}

void DrawCourses(int cursor) {
    for (int c = 0; c < nsQuiberSearch::COURSES; ++c) Text(110.0f, Row(c), clGame::GetCourseName(CourseId(c)));
    Text(80.0f, Row(cursor), ">");
}

// Up and down over the list with wrap, while it holds rows; back leaves. One frame.
bool ListFrame(int* cursor, int count) {
    // MoveCursor is skipped for an empty list, leaving the cursor at 0 where SelectData put it.
    if (count > 0) *cursor = MoveCursor(*cursor, count);
    return Trigger(BUTTON_X);
}

void DrawParts(uint32_t parts, float x, float y0) {
    auto const texts = nsQuiberSearch::PartTexts(parts);
    for (int r = 0; r < nsQuiberSearch::PART_ROWS; ++r) {
        Text(x, y0 + 18.0f * static_cast<float>(r), texts[static_cast<std::size_t>(r)]);
    }
}

}  // namespace

namespace nsQuiberSearch {

// The fields lie side by side: color in bits 0-3, aero 4-6, fin 7-9, wing 10-12, bonnet 13-16,
// vinyl 17-21, wheel 22-26; higher bits are ignored. For 0x00460013 that gives color 3, aero 1,
// vinyl 3, wheel 1 and 0 for the rest.
std::array<std::string, PART_ROWS> PartTexts(uint32_t parts) {
    char const* const names[PART_ROWS] = {
        CarParts::GetBodyColorIdName(Bits(parts, 0, 4)), CarParts::GetVinylIdName(Bits(parts, 17, 5)),
        CarParts::GetAeroIdName(Bits(parts, 4, 3)),      CarParts::GetFinIdName(Bits(parts, 7, 3)),
        CarParts::GetWingIdName(Bits(parts, 10, 3)),     CarParts::GetBonnetIdName(Bits(parts, 13, 4)),
        CarParts::GetWheelIdName(Bits(parts, 22, 5)),
    };
    std::array<std::string, PART_ROWS> texts;
    for (int r = 0; r < PART_ROWS; ++r) texts[static_cast<std::size_t>(r)] = std::string(PARTS_LIST[r]) + names[r];
    return texts;
}

std::string PinText(tGhostPin const& pin) {
    std::string text;
    // A negative digit counts as unset, so 1, -1, 7 becomes "1*7".
    for (auto const& digit : pin) text += digit.get() < 0 ? std::string("*") : std::to_string(digit.get());
    return text;
}

}  // namespace nsQuiberSearch

// ---- PIN players ----

clDebugGhostSearchPinPlayer::clDebugGhostSearchPinPlayer() {
    m_data.Init();
    m_pin_list = clGhostManager::getInstance()->getPinCodeList();
    // Only the first LIST_ROWS PINs can be shown or picked: with 14 stored the count is 10.
    m_pin_count = std::min(static_cast<int>(m_pin_list.size()), nsQuiberSearch::LIST_ROWS);
}

void clDebugGhostSearchPinPlayer::Run(void*) {
    for (;;) {
        if (Trigger(BUTTON_UP)) m_cursor = std::max(0, m_cursor - 1);
        // Stops at the ends with no wrap. With no PINs the inner min gives -1 and the outer max
        // lifts it back to 0.
        if (Trigger(BUTTON_DOWN)) m_cursor = std::max(0, std::min(m_pin_count - 1, m_cursor + 1));
        if (Trigger(BUTTON_X)) return;
        // With no PIN player stored there is nothing to look up.
        if (Trigger(BUTTON_O) && m_cursor < m_pin_count) {
            // A failed lookup clears m_is_found, which hides the parts in Draw; a found player
            // stays displayed after ShowData until the next lookup.
            m_is_found = clGhostManager::getInstance()->searchByPin(m_pin_list[static_cast<std::size_t>(m_cursor)],
                                                                     m_data);
            if (m_is_found) ShowData();
        }
        Yield();
    }
}

void clDebugGhostSearchPinPlayer::ShowData() {
    for (;;) {
        // m_car is a 1-based car number that stops at 1 and CARS; it carries over to the next PIN
        // looked up.
        m_car = std::clamp(m_car + LeftRightTrigger(), 1, stGhostPinPlayerData::CARS);
        if (Trigger(BUTTON_X)) return;
        Yield();
    }
}

void clDebugGhostSearchPinPlayer::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search Pin Player", FONT_TITLE);
    Text(90.0f, 100.0f, "PIN LIST");
    for (int r = 0; r < m_pin_count; ++r) {
        Text(200.0f, Row(r), nsQuiberSearch::PinText(m_pin_list[static_cast<std::size_t>(r)]) + "\n");
    }
    Text(170.0f, Row(m_cursor), "->");
    if (m_is_found) {
        Text(346.0f, 100.0f, clGame::GetCarIdName(static_cast<enGameCarId>(m_car)));
        // m_custom is indexed from 0, hence m_car - 1. The y of 118 is one 18-unit row below the
        // car name at 100.
        DrawParts(m_data.m_custom[static_cast<std::size_t>(m_car - 1)].m_dress, 355.0f, 118.0f);
    }
}

// ---- Non-PIN players ----

clDebugGhostSearchNonPinPlayer::clDebugGhostSearchNonPinPlayer() {
    m_list.reserve(nsQuiberSearch::LIST_ROWS);
}

void clDebugGhostSearchNonPinPlayer::Run(void*) {
    for (;;) {
        m_course = MoveCursor(m_course, nsQuiberSearch::COURSES);
        if (Trigger(BUTTON_X)) return;
        if (Trigger(BUTTON_O)) SelectData();
        Yield();
    }
}

void clDebugGhostSearchNonPinPlayer::SelectData() {
    // The list takes input from the next frame on, so an up or down press that has just moved the
    // course is not applied to the list as well.
    Yield();
    m_data_cursor = 0;
    m_list = clGhostManager::getInstance()->getNonPinPlayerDataList(CourseId(m_course));
    m_data_count = static_cast<int>(m_list.size());
    while (!ListFrame(&m_data_cursor, m_data_count)) Yield();
    m_data_cursor = -1;
}

void clDebugGhostSearchNonPinPlayer::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search NonPinPlayer", FONT_TITLE);
    DrawCourses(m_course);
    if (m_data_cursor == -1) return;
    for (int r = 0; r < m_data_count; ++r) Text(410.0f, Row(r), m_list[static_cast<std::size_t>(r)]->GetId().getFileName());
    Text(380.0f, Row(m_data_cursor), ">");
    // The cursor is 0 for an empty list too, so the count decides whether a record can be read.
    if (m_data_count > 0) DrawParts(m_list[static_cast<std::size_t>(m_data_cursor)]->m_custom.m_dress, 610.0f, 100.0f);
}

// ---- Last plays ----

clDebugGhostSearchLast::clDebugGhostSearchLast() {
    for (int c = 0; c < nsQuiberSearch::COURSES; ++c) {
        // Each course is looked up once here; Draw then reads only m_last, whose slot c belongs to
        // course id c + 1.
        clGhostManager::getInstance()->searchByCourse(CourseId(c), m_last[static_cast<std::size_t>(c)]);
    }
}

void clDebugGhostSearchLast::Run(void*) {
    while (!Trigger(BUTTON_X | BUTTON_O)) Yield();
}

void clDebugGhostSearchLast::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search Last", FONT_TITLE);
    for (int c = 0; c < nsQuiberSearch::COURSES; ++c) {
        Text(110.0f, Row(c), clGame::GetCourseName(CourseId(c)));
        Text(230.0f, Row(c), m_last[static_cast<std::size_t>(c)].m_id.getFileName());
    }
}

// ---- Default ghosts ----

clDebugGhostSearchDefault::clDebugGhostSearchDefault() {
    m_list.reserve(nsQuiberSearch::LIST_ROWS);
}

void clDebugGhostSearchDefault::Run(void*) {
    for (;;) {
        m_course = MoveCursor(m_course, nsQuiberSearch::COURSES);
        if (Trigger(BUTTON_X)) return;
        if (Trigger(BUTTON_O)) SelectSkill();
        Yield();
    }
}

void clDebugGhostSearchDefault::SelectSkill() {
    // Lets the frame end before polling, or the O press that opened this level would open the
    // record list at once.
    Yield();
    m_skill = 1;
    for (;;) {
        if (Trigger(BUTTON_LEFT)) m_skill = SkillLeft(m_skill);
        if (Trigger(BUTTON_RIGHT)) m_skill = SkillRight(m_skill);
        if (Trigger(BUTTON_X)) return;
        if (Trigger(BUTTON_O)) SelectData();
        Yield();
    }
}

void clDebugGhostSearchDefault::SelectData() {
    Yield();
    m_data_cursor = 0;
    m_list = clGhostManager::getInstance()->getDefaultPlayerDataList(CourseId(m_course), m_skill,
                                                                     nsQuiberSearch::LIST_ROWS);
    // The store's count only reserves room: the page shows at most ten.
    if (m_list.size() > static_cast<std::size_t>(nsQuiberSearch::LIST_ROWS)) m_list.resize(nsQuiberSearch::LIST_ROWS);
    // Taken after the cut to ten, so each row Draw visits exists in m_list.
    m_data_count = static_cast<int>(m_list.size());
    while (!ListFrame(&m_data_cursor, m_data_count)) Yield();
    m_data_cursor = -1;
}

void clDebugGhostSearchDefault::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search Default", FONT_TITLE);
    DrawCourses(m_course);
    if (m_skill != -1) {
        Text(230.0f, 100.0f, "> SKILL ");
        Text(290.0f, 100.0f, std::to_string(m_skill), FONT_TITLE);
    }
    if (m_data_cursor == -1) return;
    for (int r = 0; r < m_data_count; ++r) Text(410.0f, Row(r), m_list[static_cast<std::size_t>(r)].GetId().getFileName());
    Text(380.0f, Row(m_data_cursor), ">");
    if (m_data_count > 0) {
        stGhostDefaultPlayerData const& record = m_list[static_cast<std::size_t>(m_data_cursor)];
        DrawParts(record.m_custom.m_dress, 610.0f, 100.0f);
        Text(610.0f, 370.0f, nsGhostData::GetTrailFileName(record.m_trail_number, CourseId(m_course), 0));
    }
}

int SeqDebugQuiberGhostSearchPinPlayer(int) {
    return LaunchPage<clDebugGhostSearchPinPlayer>();
}

int SeqDebugQuiberGhostSearchNonPinPlayer(int) {
    return LaunchPage<clDebugGhostSearchNonPinPlayer>();
}

int SeqDebugQuiberGhostSearchLast(int) {
    return LaunchPage<clDebugGhostSearchLast>();
}

int SeqDebugQuiberGhostSearchDefault(int) {
    return LaunchPage<clDebugGhostSearchDefault>();
}
