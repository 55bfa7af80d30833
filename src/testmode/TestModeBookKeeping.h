#pragma once

#include "testmode/TestModeMenu.h"

#include <cstdint>
#include <string>

// What the three BOOKKEEPING pages share: their menu tables, the caps and formats of the values
// they show, the plays divisor, and the heading block (title, switch hints, date and serial).
extern nsTestMode::MenuTable<15> BKMenu;   // BOOKKEEPING (1/3)
extern nsTestMode::MenuTable<10> BKMenu2;  // BOOKKEEPING (2/3)
extern nsTestMode::MenuTable<19> BKMenu3;  // BOOKKEEPING (3/3)

namespace nsTestMode {

// Counts shown on the pages stop at six digits.
constexpr int BK_VALUE_CAP = 999999;
// Times shown on the pages stop at four digits of hours.
constexpr int BK_HOURS_CAP = 9999;

// Places the three tables for a screen of width screenW, as PlaceMenuTables does the others.
void PlaceBookKeepingTables(int screenW);

int CapCount(int count);
// Seconds as "HHHH:MM:SS", the hours capped at 9999 while minutes and seconds stay true.
std::string FormatPowerTime(std::uint64_t seconds);
// The total play time as the pages read it: its low 32 bits as signed seconds.
int PlaySeconds();
// The plays divisor read now: the play count, or 1 when it is not positive (pages 1 and 2) or
// when it is 0 (page 3, which takes a damaged negative count as it is).
int PlaysDivisor();
int PlaysDivisorNonZero();

// The heading block of a bookkeeping page and its rows in their colours.
void DrawBookKeepingFrame(char const* title, stTestModeMenuItem const* rows, std::size_t count,
                          std::uint32_t const* colours);

}  // namespace nsTestMode
