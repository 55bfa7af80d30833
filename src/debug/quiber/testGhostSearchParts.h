#pragma once

#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/stGhostPinPlayerData.h"

#include <array>
#include <cstdint>
#include <string>

// The ghost-store search pages: they only read the store. Courses are chosen as 0-3 and asked
// for as course ids 1-4.
namespace nsQuiberSearch {
constexpr int PART_ROWS = 7;
constexpr int LIST_ROWS = 10;
constexpr int COURSES = 4;
// The seven part rows of a packed parts word: label and part name.
std::array<std::string, PART_ROWS> PartTexts(uint32_t parts);
// "%d" per digit, "*" for an unset one.
std::string PinText(tGhostPin const& pin);

// Row r of a list, y = 100 + 18 r.
float Row(int r);
// Course 0-3 as course id 1-4.
enGameCourseId CourseId(int course);
// The four course names with the ">" cursor.
void DrawCourses(int cursor);
// One frame of a record list: up and down with wrap while it holds rows; true when back is pressed.
bool ListFrame(int* cursor, int count);
// The seven part rows of a parts word from (x, y0), 18 apart.
void DrawParts(uint32_t parts, float x, float y0);
}  // namespace nsQuiberSearch

