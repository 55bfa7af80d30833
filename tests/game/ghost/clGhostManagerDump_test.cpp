// The store's export: an XML spreadsheet that any XML reader takes, one sheet per kind of record.
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/clGhostSheetTable.h"
#include "support/TempDir.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace pt = boost::property_tree;

// Writes the store to an XML spreadsheet in a temporary directory, parses that file with Boost's
// property tree and compares what comes back, so that both the markup and the contents are
// checked. ReadBack turns the workbook into stSheet values in file order, with styles and cells
// running in parallel, one entry per row. Each sheet starts with two header rows, which puts the
// first data row at index 2. Tests save their records first and then call DumpAndRead; the
// escaping test builds its sheet directly with clGhostSheetTable and clExcelXMLExporter.
struct stSheet {
    std::string name;
    std::vector<std::string> styles;              // each row's ss:StyleID, "" for none
    std::vector<std::vector<std::string>> cells;  // each row's cell texts
};

std::vector<stSheet> ReadBack(std::string const& path) {
    pt::ptree tree;
    pt::read_xml(path, tree);  // throws on a file that is not well-formed XML
    std::vector<stSheet> sheets;
    for (auto const& node : tree.get_child("Workbook")) {
        if (node.first != "Worksheet") continue;
        stSheet sheet;
        // Property tree keeps attributes under the child "<xmlattr>". With no default given, a
        // sheet without a name throws and fails the test, while a row without a style below is
        // normal and reads as "".
        sheet.name = node.second.get<std::string>("<xmlattr>.ss:Name");
        for (auto const& row : node.second.get_child("Table")) {
            if (row.first != "Row") continue;
            sheet.styles.push_back(row.second.get<std::string>("<xmlattr>.ss:StyleID", ""));
            std::vector<std::string> cells;
            for (auto const& cell : row.second) {
                // The children of a row include its attributes, hence the check for "Cell". A cell
                // without a Data element throws, so an empty value must still be written as a full
                // cell.
                if (cell.first == "Cell") cells.push_back(cell.second.get<std::string>("Data"));
            }
            sheet.cells.push_back(cells);
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

clGhostId Id(int type, int serial) { return clGhostId(type, serial, 1234); }

class GhostExport : public ::testing::Test {
protected:
    ~GhostExport() override { clGhostManager::sm_instance = nullptr; }
    std::vector<stSheet> DumpAndRead() {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(1, store.dump(path.c_str()));
        return ReadBack(path);
    }

    TempDir dir;
    // Built from dir, so dir must stay declared above it: members are initialised in order of
    // declaration.
    std::string const path = dir.path() + "/ghost.xml";
    clGhostManager store;
};

TEST_F(GhostExport, AnEmptyStoreGivesSevenSheetsOfHeadersAndOneStatusRow) {
    std::vector<stSheet> const sheets = DumpAndRead();
    std::vector<std::string> names;
    for (stSheet const& sheet : sheets) names.push_back(sheet.name);
    EXPECT_EQ((std::vector<std::string>{"Use PIN", "Not Use PIN-Chicago", "Not Use PIN-London",
                                        "Not Use PIN-San Francisco", "Not Use PIN-New York", "Last Play",
                                        "Output Status"}),
              names);
    ASSERT_EQ(7u, sheets.size());
    // Two styled rows and nothing more: the headers are written even when there are no records.
    // The status sheet is left out of the loop because it has a data row in any case.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ((std::vector<std::string>{"s21", "s21"}), sheets[i].styles) << sheets[i].name;
    }
    EXPECT_EQ(50u, sheets[0].cells[0].size());
    // Row 0 holds the readable titles and row 1 the field names, so the same column can be looked
    // up in both. Column 49 is the last of the 50.
    EXPECT_EQ("m_custom[7].m_dress", sheets[0].cells[1][49]);
    EXPECT_EQ("スキル値：London", sheets[0].cells[0][17]);
    EXPECT_EQ(14u, sheets[1].cells[1].size());
    EXPECT_EQ(5u, sheets[5].cells[0].size());
    stSheet const& status = sheets[6];
    ASSERT_EQ(3u, status.cells.size());
    EXPECT_EQ("", status.styles[2]) << "data rows carry no style";
    EXPECT_EQ("RCX100-1-NA-HDD0-A01", status.cells[2][0]);
    EXPECT_EQ(5u, status.cells[2].size());
}

TEST_F(GhostExport, APinPlayerRowShowsItsPinMatesTrailsAndParts) {
    stGhostPinPlayerData record;
    record.m_header.m_id = Id(clGhostId::TYPE_PPL, 42);
    for (int i = 0; i < 5; ++i) record.m_pin[static_cast<size_t>(i)] = static_cast<char>(i + 3);
    // Three real mates in slots 0 to 2 and two dummies in slots 10 and 11. The cell counts all
    // five and then the three that are not dummies; the unset slots between them are not counted.
    for (int i = 0; i < 3; ++i) record.m_mate[static_cast<size_t>(i)] = Id(clGhostId::TYPE_PPL, 100 + i);
    for (int i = 10; i < 12; ++i) record.m_mate[static_cast<size_t>(i)] = Id(clGhostId::TYPE_DMY, 100 + i);
    record.m_custom[0].m_dress = 9u | 2u << 4;  // body colour 9 names no colour
    record.m_trail[1].m_skill = 6;
    store.Save(record);
    std::vector<stSheet> const sheets = DumpAndRead();
    ASSERT_EQ(3u, sheets[0].cells.size());
    std::vector<std::string> const& row = sheets[0].cells[2];
    ASSERT_EQ(50u, row.size());
    EXPECT_EQ("", sheets[0].styles[2]);
    EXPECT_EQ(nsGhostData::GetGhostFileName(record.GetId(), enGameCourseId_None), row[0]);
    EXPECT_EQ(" type PPL pcbid 1234 id 42", row[2]);
    EXPECT_EQ("34567", row[3]);
    EXPECT_EQ("5(exclude dummy:3)", row[8]);
    EXPECT_EQ("6", row[17]);
    EXPECT_EQ(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_London), row[19])
        << "named whether or not the player raced there";
    // The colour is only searched for within the cell, whereas a find result of 0 in the check
    // below means that the text begins with "Aero:".
    EXPECT_NE(std::string::npos, row[28].find(" Color:unknown Vinyl:")) << row[28];
    EXPECT_EQ(0u, row[28].find("Aero:")) << row[28];
}

TEST_F(GhostExport, NonPinAndLastPlayRowsGoToTheirCoursesSheets) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = Id(clGhostId::TYPE_NPL, 7);
    record.m_trail.m_skill = 3;
    record.m_custom.m_dress = 9u;
    // Course index 2 is San Francisco. Its sheet is number 3, since sheet 0 holds the PIN players;
    // the Chicago sheet must stay at its two header rows.
    store.Save(record, 2);
    stGhostLastPlayData last;
    last.m_id = record.GetId();
    last.m_pcb = 2;
    store.Save(last, 1);
    std::vector<stSheet> const sheets = DumpAndRead();
    ASSERT_EQ(3u, sheets[3].cells.size()) << "San Francisco";
    EXPECT_EQ(2u, sheets[1].cells.size());
    std::vector<std::string> const& row = sheets[3].cells[2];
    ASSERT_EQ(14u, row.size());
    EXPECT_EQ("3", row[10]);
    EXPECT_EQ("unknown", row[13]);
    ASSERT_EQ(3u, sheets[5].cells.size());
    // Compares the first four of the five cells. The course index 1 is shown by name, and the last
    // of the four is the m_pcb value set above.
    EXPECT_EQ((std::vector<std::string>{"London", " type NPL pcbid 1234 id 7", "0", "2"}),
              std::vector<std::string>(sheets[5].cells[2].begin(), sheets[5].cells[2].begin() + 4));
}

TEST_F(GhostExport, MarkupInACellIsEscapedAndReadsBackAsWritten) {
    clGhostSheetTable table;
    tGhostSheetTitle const titles[] = {{"ROMバージョン", "clConfig::getVersionString()"}};
    // The calls follow the layout of the sheet: headers, then a row opened, filled and ended, and
    // Finish to obtain the markup for AddSheet.
    table.Headers(titles);
    table.DataRow();
    table.TextCell("V<&>\"'1");
    table.EndRow();
    std::string const body = table.Finish();
    // Looks at the raw markup, because the reader decodes the entities again: reading back alone
    // would not show that the quotes were written as entities too.
    EXPECT_NE(std::string::npos, body.find("V&lt;&amp;&gt;&quot;&apos;1")) << body;
    clExcelXMLExporter workbook;
    workbook.AddSheet("Output Status", body);
    ASSERT_TRUE(workbook.Dump(path.c_str()));
    std::vector<stSheet> const sheets = ReadBack(path);
    ASSERT_EQ(1u, sheets.size());
    EXPECT_EQ("V<&>\"'1", sheets[0].cells[2][0]);
}

TEST_F(GhostExport, NoPathOrAnUnwritablePathWritesNothing) {
    EXPECT_EQ(0, store.dump(nullptr));
    // The parent directories do not exist, and dump has to report 0 without creating the file.
    std::string const missing = dir.path() + "/no/such/dir/ghost.xml";
    EXPECT_EQ(0, store.dump(missing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
