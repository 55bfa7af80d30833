/*
 * Provides the row tables of three bookkeeping pages and the helpers that format and draw them.
 * PlaceBookKeepingTables has to run before a table is shown, because the tables start zeroed and
 * get their labels and positions there, relative to the screen centre. The value helpers read the
 * clTestMode store and fall back to harmless numbers when there is none. DrawBookKeepingFrame then
 * draws what the pages share, with the rows and colours its caller passes in.
 */
#include "testmode/TestModeBookKeeping.h"

#include "common/clDateTime.h"
#include "common/clPoint2f.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"

#include <array>
#include <cstdio>

nsTestMode::MenuTable<15> BKMenu{};
nsTestMode::MenuTable<10> BKMenu2{};
nsTestMode::MenuTable<19> BKMenu3{};

namespace nsTestMode {

namespace {

constexpr float LEFT = -250.0f;
// The page 3 columns: cars in three, courses in two.
constexpr float COLUMN = 400.0f;

// One row before placement: dx is counted from the screen centre, while y is already a screen
// position.
struct stPlace {
    char const* label;
    float dx;
    float y;
};

// N is deduced from both the table and the list, so a row added to one without the other does not
// compile.
template <std::size_t N>
void Place(MenuTable<N>* table, std::array<stPlace, N> const& rows, float half) {
    for (std::size_t i = 0; i < N; ++i) {
        (*table)[i] = stTestModeMenuItem{rows[i].label, half + rows[i].dx, rows[i].y, DATRUMS_LEFT_MIDDLE};
    }
}

// Rows are 30 apart from 100 down, so Row(3) is 190. An index left out, such as 8 on the first
// page, leaves a blank line.
constexpr float Row(int i) {
    return 100.0f + 30.0f * static_cast<float>(i);
}

constexpr float NEXT_PAGE_Y = 580.0f;
constexpr float EXIT_Y = 610.0f;

}  // namespace

void PlaceBookKeepingTables(int screenW) {
    // The halving is done on integers: a width of 1280 gives 640, which puts the left column at
    // 640 - 250 = 390.
    float const half = static_cast<float>(screenW / 2);
    Place(&BKMenu,
          {{{"POWER ON TIME", LEFT, Row(0)},
            {"TOTAL PLAY TIME", LEFT, Row(1)},
            {"PLAY/ON RATIO", LEFT, Row(2)},
            {"PLAY COUNT", LEFT, Row(3)},
            {"CONTINUE COUNT", LEFT, Row(4)},
            {"AVE PLAY TIME", LEFT, Row(5)},
            {"TOTAL COIN", LEFT, Row(6)},
            {"TOTAL SERVICE", LEFT, Row(7)},
            {"MODE COUNT/RATIO", LEFT, Row(9)},
            {"SINGLE", LEFT, Row(10)},
            {"2 VS", LEFT, Row(11)},
            {"3 VS", LEFT, Row(12)},
            {"4 VS", LEFT, Row(13)},
            {"NEXT PAGE", LEFT, NEXT_PAGE_Y},
            {"EXIT", LEFT, EXIT_Y}}},
          half);
    Place(&BKMenu2,
          {{{"PIN PLAY COUNT", LEFT, Row(0)},
            {"PIN PLAY RATIO", LEFT, Row(1)},
            {"PIN ID COUNT", LEFT, Row(2)},
            {"PIN USE PLAYER", LEFT, Row(3)},
            {"PIN NON-USE PLAYER", LEFT, Row(4)},
            {"REGISTERED PICTURES COUNT/RATIO", LEFT, Row(6)},
            {"PIN USE", LEFT, Row(7)},
            {"PIN NON-USE", LEFT, Row(8)},
            {"NEXT PAGE", LEFT, NEXT_PAGE_Y},
            {"EXIT", LEFT, EXIT_Y}}},
          half);
    Place(&BKMenu3,
          {{{"CAR", LEFT, Row(0)},
            {"VIPER", LEFT, Row(1)},
            {"MUSTANG", LEFT, Row(2)},
            {"370Z", LEFT, Row(3)},
            {"CORVETTE", LEFT + COLUMN, Row(1)},
            {"RX-7", LEFT + COLUMN, Row(2)},
            {"GT-R", LEFT + COLUMN, Row(3)},
            {"FORD GT", LEFT + 2.0f * COLUMN, Row(1)},
            {"EVO X", LEFT + 2.0f * COLUMN, Row(2)},
            {"TRANSMISSION", LEFT, Row(5)},
            {"AT", LEFT, Row(6)},
            {"MT", LEFT, Row(7)},
            {"COURSE", LEFT, Row(9)},
            {"NEW YORK", LEFT, Row(10)},
            {"CHICAGO", LEFT, Row(11)},
            {"SAN FRANCISCO", LEFT + COLUMN, Row(10)},
            {"LONDON", LEFT + COLUMN, Row(11)},
            {"NEXT PAGE", LEFT, NEXT_PAGE_Y},
            {"EXIT", LEFT, EXIT_Y}}},
          half);
}

// Limits only the upper end; a negative count passes through unchanged.
int CapCount(int count) {
    return count > BK_VALUE_CAP ? BK_VALUE_CAP : count;
}

std::string FormatPowerTime(std::uint64_t seconds) {
    std::uint64_t const hours = seconds / 3600u;
    // The comparison is made in 64 bits before the cast, so a huge total shows the cap and does
    // not wrap. Only the hours are capped: 90061 seconds read 0025:01:01.
    int const shown = hours > static_cast<std::uint64_t>(BK_HOURS_CAP) ? BK_HOURS_CAP : static_cast<int>(hours);
    char text[32];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d", shown, static_cast<int>((seconds % 3600u) / 60u),
                  static_cast<int>(seconds % 60u));
    return text;
}

int PlaySeconds() {
    clTestMode const* const store = clTestMode::getInstance();
    // Keeps the low 32 bits of the stored 64-bit total, and gives 0 without a store.
    return store != nullptr ? static_cast<int>(static_cast<std::uint32_t>(store->GetU64(TM_TOTAL_PLAY_TIME))) : 0;
}

int PlaysDivisor() {
    clTestMode const* const store = clTestMode::getInstance();
    int const plays = store != nullptr ? store->m_param[TM_PLAY_COUNT] : 0;
    // Zero and negative counts both become 1, so an average can be divided by this without a
    // check.
    return plays > 0 ? plays : 1;
}

int PlaysDivisorNonZero() {
    clTestMode const* const store = clTestMode::getInstance();
    int const plays = store != nullptr ? store->m_param[TM_PLAY_COUNT] : 0;
    // Differs from PlaysDivisor for a negative count, which is returned as it is; only zero is
    // replaced.
    return plays != 0 ? plays : 1;
}

void DrawBookKeepingFrame(char const* title, stTestModeMenuItem const* rows, std::size_t count,
                          std::uint32_t const* colours) {
    float const half = static_cast<float>(SCREEN_W / 2);
    DrawHeading(title);
    DrawSelectHints();
    clDateTime const now = clApplication::GetDate();
    char date[96];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d\t%s %02d:%02d:%02d", now.getYear(), now.getMonth(), now.getDay(),
                  now.getWdayStr(), now.getHour(), now.getMinute(), now.getSecond());
    clTestMode const* const store = clTestMode::getInstance();
    // Without a store the serial number is drawn as 0.
    int const serial = store != nullptr ? store->GetCabinetSerial() : 0;
    DrawFontNum(WHITE, clPoint2f(half - 250.0f, 690.0f), DATRUMS_LEFT_MIDDLE, "%s", date);
    DrawFontNum(WHITE, clPoint2f(half - 400.0f, 690.0f), DATRUMS_LEFT_MIDDLE, "%s", "DATA");
    DrawFontNum(WHITE, clPoint2f(half - 400.0f, 720.0f), DATRUMS_LEFT_MIDDLE, "%s", "S/N");
    DrawFontNum(WHITE, clPoint2f(half - 250.0f, 720.0f), DATRUMS_LEFT_MIDDLE, "%d", serial);
    DrawRows(rows, count, colours);
}

}  // namespace nsTestMode
