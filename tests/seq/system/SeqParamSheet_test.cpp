// The play screens' parameter sheets: a value is found by its row label and column title inside
// the section between the markers; anything missing gives the caller's fallback.
#include "seq/system/SeqParamSheet.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Writes small CSV sheets into a temporary directory and checks what SeqSheetFloat reads from
// them. The first test puts one sheet through a table of lookups, in which only cells between the
// two markers may answer; the second leaves the end marker out. The fallback passed in is -1, a
// value no cell holds, so a miss can't be taken for a hit.
TEST(SeqParamSheet, AValueIsFoundByRowAndColumnInsideItsSectionOnly) {
    TempDir dir;
    std::string const path = dir.file("sheet.csv");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a lookup opens it.
    std::ofstream(path) << "Select,,,,9\r\n"  // before the section: not read
                          "<<param_data>>\r\n"
                          "Name,car_voice_wait_frame,other\r\n"
                          "Race,,7\r\n"
                          "Select,45.9,3\r\n"
                          "car_voice_wait_frame_row,1\r\n"
                          "<<end_param_data>>\r\n"
                          "Late,5\r\n";
    struct {
        char const* name;
        char const* file;
        char const* row;
        char const* column;
        float expected;
    } const cases[] = {
        {"found, truncated by the caller", path.c_str(), "Select", "car_voice_wait_frame", 45.9f},
        {"another column", path.c_str(), "Race", "other", 7.0f},
        {"a row after the end marker", path.c_str(), "Late", "car_voice_wait_frame", -1.0f},
        {"a missing row", path.c_str(), "Continue", "car_voice_wait_frame", -1.0f},
        {"a missing column", path.c_str(), "Select", "se_volume", -1.0f},
        {"a column title in the first column", path.c_str(), "Select", "Name", -1.0f},
        {"a missing file", "no/such.csv", "Select", "car_voice_wait_frame", -1.0f},
    };
    for (auto const& c : cases) {
        EXPECT_FLOAT_EQ(c.expected,
                        SeqSheetFloat(c.file, "<<param_data>>", "<<end_param_data>>", c.row, c.column, -1.0f))
            << c.name;
    }
}

TEST(SeqParamSheet, ASheetWithoutItsEndMarkerGivesTheFallback) {
    TempDir dir;
    std::string const path = dir.file("sheet.csv");
    // Row and column are both there and their cell holds 45, so only the absent end marker can
    // bring out the fallback.
    std::ofstream(path) << "<<param_data>>\r\nName,car_voice_wait_frame\r\nSelect,45\r\n";
    EXPECT_FLOAT_EQ(-1.0f, SeqSheetFloat(path.c_str(), "<<param_data>>", "<<end_param_data>>", "Select",
                                         "car_voice_wait_frame", -1.0f));
}

}  // namespace
