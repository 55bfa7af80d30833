// Where the frame-time chart puts its segment ticks and names, its scale and its averaged total.
#include "seq/util/clPerformanceGraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Records = clPerformanceGraph::Records;

// strncpy pads short names with zeros but never writes the array's last byte, so the terminator of
// a full-length name has to come from stLog's own initialisation.
clPerformanceLogger::stLog Record(int key, char const* name, float total = 0.0f) {
    clPerformanceLogger::stLog log;
    log.key = key;
    std::strncpy(log.name, name, sizeof log.name - 1);
    log.total = total;
    return log;
}

TEST(PerformanceGraph, SegmentsKeyed11222GetTicksAtRecords0And2AndOnlyTheFirstSegmentsName) {
    Records const records = {Record(1, "SCENEchicago"), Record(1, "SCENEchicago"), Record(2, "SCENElondon"),
                             Record(2, "SCENElondon"), Record(2, "SCENElondon")};
    // The key changes at records 0 and 2, which gives two ticks.
    clPerformanceGraph::stSegments const segments = clPerformanceGraph::Segments(records);
    ASSERT_EQ(segments.ticks.size(), 2u);
    EXPECT_FLOAT_EQ(segments.ticks[0], clPerformanceGraph::RecordX(0, 5));
    EXPECT_FLOAT_EQ(segments.ticks[1], clPerformanceGraph::RecordX(2, 5));
    // A name needs the tick of the following segment, since it is centred between the two. The
    // last segment has no following tick and therefore shows no name.
    ASSERT_EQ(segments.names.size(), 1u);
    EXPECT_EQ(segments.names[0].text, "chicago") << "the first five characters are skipped";
    EXPECT_FLOAT_EQ(segments.names[0].x, (clPerformanceGraph::RecordX(0, 5) + clPerformanceGraph::RecordX(2, 5)) / 2);
    EXPECT_FLOAT_EQ(segments.names[0].y, clPerformanceGraph::BOTTOM + 6.0f);
}

// Each case checks the text left after skipping five characters, cut into lines that fit the
// segment. For two records that is 26 units: (26 - 10) / 6 gives 2 characters a line, so ten
// characters make five lines.
TEST(PerformanceGraph, NamesAreWrappedToTheSegmentsWidthAndShortNamesAreNotShown) {
    struct stCase {
        char const* name;
        int records;  // in the first segment, of 100 in all
        std::vector<std::string> lines;
    };
    // 100 records over 1300 units: a record is 13 units wide.
    std::vector<stCase> const cases = {
        {"SHORT", 50, {}},                                 // five characters: nothing after the skip
        {"12345abcdefghij", 2, {"ab", "cd", "ef", "gh", "ij"}},  // (26 - 10) / 6: lines of 2
        {"12345abcdefghij", 1, {}},                        // (13 - 10) / 6 = 0: no room
        {"12345abcdefghijklmnopq", 50, {"abcdefghij"}},    // the record holds 15 characters
    };
    for (stCase const& c : cases) {
        Records records;
        // The remaining records keyed 2 close the first segment. Theirs is the last one, so "x"
        // never turns up among the names.
        for (int i = 0; i < 100; ++i) records.push_back(Record(i < c.records ? 1 : 2, i < c.records ? c.name : "x"));
        clPerformanceGraph::stSegments const segments = clPerformanceGraph::Segments(records);
        std::vector<std::string> lines;
        for (auto const& label : segments.names) lines.push_back(label.text);
        EXPECT_EQ(lines, c.lines) << c.name << " over " << c.records;
        // Starting at 1 compares neighbouring lines and skips the cases with one line or none.
        for (std::size_t i = 1; i < segments.names.size(); ++i) {
            EXPECT_FLOAT_EQ(segments.names[i].y - segments.names[i - 1].y, 12.0f);
        }
    }
}

TEST(PerformanceGraph, AFirstRecordKeyedMinus1StartsNoSegment) {
    Records const records = {Record(-1, ""), Record(-1, ""), Record(3, "")};
    clPerformanceGraph::stSegments const segments = clPerformanceGraph::Segments(records);
    // The leading key -1 opens nothing, so the change to 3 at record 2 is the only tick.
    ASSERT_EQ(segments.ticks.size(), 1u);
    EXPECT_FLOAT_EQ(segments.ticks[0], clPerformanceGraph::RecordX(2, 3));
}

TEST(PerformanceGraph, The55FramesPerSecondTimeLiesOnItsMark) {
    // 1000 / 55 is about 18.18 ms. The scale is linked to the mark only through rounded numbers,
    // hence the tolerance.
    EXPECT_NEAR(clPerformanceGraph::ValueY(1000.0f / 55.0f), clPerformanceGraph::MARK_55_Y, 1e-3);
    EXPECT_FLOAT_EQ(clPerformanceGraph::ValueY(0.0f), clPerformanceGraph::BOTTOM);
}

TEST(PerformanceGraph, TheAverageOverBlocksOfTwoOfFiveRecordsHasTwoPointsAtRecords1And3) {
    Records const records = {Record(0, "", 10.0f), Record(0, "", 20.0f), Record(0, "", 30.0f), Record(0, "", 50.0f),
                             Record(0, "", 99.0f)};
    std::vector<clVector2f> const points = clPerformanceGraph::TotalAveragePoints(records, 2);
    // Blocks are {10, 20} and {30, 50}, with averages 15 and 40, each placed at its block's last
    // record. The fifth record fills no block and its 99 is dropped.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, clPerformanceGraph::RecordX(1, 5));
    EXPECT_FLOAT_EQ(points[0].y, clPerformanceGraph::ValueY(15.0f));
    EXPECT_FLOAT_EQ(points[1].x, clPerformanceGraph::RecordX(3, 5));
    EXPECT_FLOAT_EQ(points[1].y, clPerformanceGraph::ValueY(40.0f));
    // A block size of 0 yields an empty list instead of a division by zero.
    EXPECT_TRUE(clPerformanceGraph::TotalAveragePoints(records, 0).empty());
}

}  // namespace
