/*
 * Provides the text and drawing helpers for the ghost search pages. PartTexts unpacks a packed
 * parts word into seven labelled lines and DrawParts prints them; Row and CourseId turn 0-based
 * indexes into screen heights and course ids, and DrawCourses builds on both. ListFrame is the one
 * helper that reads input.
 */
#include "debug/quiber/testGhostSearchParts.h"

#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"

using namespace nsQuiber;

namespace {

char const* const PARTS_LIST[nsQuiberSearch::PART_ROWS] = {
    "COLOR  : ", "VINYL  : ", "AERO   : ", "FIN    : ", "WING   : ", "BONNET : ", "WHEEL  : ",
};

// count ones form the mask: count 3 gives 7, so Bits(0x50, 4, 3) is 5.
int Bits(uint32_t word, int low, int count) {
    return static_cast<int>((word >> low) & ((1u << count) - 1u));
}

}  // namespace

namespace nsQuiberSearch {

std::array<std::string, PART_ROWS> PartTexts(uint32_t parts) {
    // Entries follow PARTS_LIST's order, not bit order: vinyl sits in bits 17-21 yet comes second.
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
    for (auto const& digit : pin) text += digit.get() < 0 ? std::string("*") : std::to_string(digit.get());
    return text;
}


float Row(int r) {
    return 100.0f + 18.0f * static_cast<float>(r);
}

enGameCourseId CourseId(int course) {
    return static_cast<enGameCourseId>(course + 1);
}

void DrawCourses(int cursor) {
    for (int c = 0; c < COURSES; ++c) Text(110.0f, Row(c), clGame::GetCourseName(CourseId(c)));
    Text(80.0f, Row(cursor), ">");
}

bool ListFrame(int* cursor, int count) {
    // With count 0 the cursor keeps its value, and X still leaves the empty list.
    if (count > 0) *cursor = MoveCursor(*cursor, count);
    return Trigger(BUTTON_X);
}

void DrawParts(uint32_t parts, float x, float y0) {
    auto const texts = PartTexts(parts);
    for (int r = 0; r < PART_ROWS; ++r) Text(x, y0 + 18.0f * static_cast<float>(r), texts[static_cast<std::size_t>(r)]);
}

}  // namespace nsQuiberSearch
