/*
 * Tests a CSV table from text to cells and back: parsing, typed reading, searching, resizing and
 * writing. Cell positions are given as column first, row second. The sheet is a vector of rows
 * that may differ in length, so reads outside it give empty values and writes make room first. A
 * flag apart from the sheet tells whether the last load worked; it is set even for an empty text.
 */
#include "common/clCSVObject.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

namespace {

using Sheet = clCSVObject::Sheet;

// Uses a new table for each text, because loadString adds to the rows already there.
Sheet Parse(std::string const& text) {
    clCSVObject table;
    table.loadString(text);
    return table.getSheet();
}

void WriteBytes(std::string const& path, std::string const& bytes) {
    // Binary mode keeps line ends as they are given, which the CRLF cases and the byte comparisons
    // rely on.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadBytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct stParseCase {
    char const* name;
    // A std::string and not a char pointer, so that a case can contain a NUL byte; that case
    // passes its length of 7.
    std::string text;
    Sheet expected;
};

}  // namespace

TEST(CSVObject, ParsesTheGrammarOfCellsRowsQuotesAndComments) {
    // Two rules are easy to miss. A doubled quote yields one quote character even outside quotes,
    // so two quotes alone are not an empty cell. A row is dropped when its first cell has //
    // anywhere in it, as x//y shows, while // in a later cell is kept.
    stParseCase const cases[] = {
        {"empty text", "", {}},
        {"last row without line feed", "a,b\nc", {{"a", "b"}, {"c"}}},
        {"final line feed adds no row", "a,b\n", {{"a", "b"}}},
        {"empty line is one empty cell", "a,b\n\n", {{"a", "b"}, {""}}},
        {"trailing comma gives an empty last cell", "a,\n", {{"a", ""}}},
        {"cells are not trimmed", " 1, x \t\n", {{" 1", " x \t"}}},
        {"quoted comma", "a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"doubled quote inside quotes", "\"x\"\"y\"", {{"x\"y"}}},
        {"two quotes alone hold one quote", "\"\"", {{"\""}}},
        {"quoted line feed spans lines", "\"l1\nl2\",z", {{"l1\nl2", "z"}}},
        {"carriage return dropped inside quotes", "\"l1\r\nl2\",z\r\n", {{"l1\nl2", "z"}}},
        {"quoting may open and close inside a cell", "ab\"c,d\"e", {{"abc,de"}}},
        {"quoted cells at row ends, LF", "\"a\"\n\"b\"\n", {{"a"}, {"b"}}},
        {"quoted cells at row ends, CRLF", "\"a\"\r\n\"b\"\r\n", {{"a"}, {"b"}}},
        {"CRLF and LF read alike", "k,1\r\nv,2\r\n", {{"k", "1"}, {"v", "2"}}},
        {"comment rows dropped", "// note\nx//y,1\n//\nk,//kept\n", {{"k", "//kept"}}},
        {"high bytes and NUL kept", std::string("\xE3\x81\x82,a\0b", 7), {{"\xE3\x81\x82", std::string("a\0b", 3)}}},
        {"byte-order mark skipped", "\xEF\xBB\xBFValue,1\n", {{"Value", "1"}}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.expected, Parse(c.text)) << c.name;
    }
}

TEST(CSVObject, EmptyTextOpensWithoutRowsAndLoadStringAppends) {
    clCSVObject table;
    EXPECT_FALSE(table.isOpen());
    table.loadString("");
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.getSheet().empty());
    table.loadString("a\n");
    table.loadString("b\n");
    EXPECT_EQ((Sheet{{"a"}, {"b"}}), table.getSheet());
}

TEST(CSVObject, ReadsFilesAndLeavesTheSheetAloneWhenTheFileIsMissing) {
    TempDir dir;
    WriteBytes(dir.file("t.csv"), "\xEF\xBB\xBFKey,Value\r\nFRAME_RATE,55\r\n");
    clCSVObject table(dir.file("t.csv"));
    ASSERT_TRUE(table.isOpen());
    // The search compares whole cells, so a mark left in front of Key would make it fail. The
    // result 0 is the row.
    EXPECT_EQ(0, table.getColumnNo("Key")) << "the byte-order mark must not hide the first key";
    EXPECT_EQ(55, table.getCellInt(1, 1));

    // A failed load clears the open flag but keeps the two old rows, so callers have to ask isOpen
    // and not look at the size.
    table.load(dir.file("missing.csv"));
    EXPECT_FALSE(table.isOpen());
    EXPECT_EQ(2u, table.getSheet().size());

    // On Linux a file stream can open a directory and fails only on reading, so a successful open
    // alone does not prove there is a file.
    clCSVObject directory(dir.path());
    EXPECT_FALSE(directory.isOpen());
    EXPECT_TRUE(directory.getSheet().empty());

    WriteBytes(dir.file("empty.csv"), "");
    clCSVObject empty(dir.file("empty.csv"));
    EXPECT_TRUE(empty.isOpen());
    EXPECT_TRUE(empty.getSheet().empty());
}

TEST(CSVObject, AccessorsOutsideTheSheetReadAsEmpty) {
    clCSVObject table;
    table.loadString("1,2\n3\n");
    // Row 1 has a single cell, so column 1 is outside it although row 0 does have that column.
    EXPECT_EQ("", table.getCell(1, 1));
    EXPECT_EQ("", table.getCell(0, 7));
    EXPECT_EQ("", table.getCell(UINT_MAX, UINT_MAX));
    EXPECT_TRUE(table.getRow(2).empty());
    EXPECT_EQ(0, table.getCellInt(5, 0));
    EXPECT_EQ(0.0f, table.getCellFloat(0, 9));
}

TEST(CSVObject, IntegerReadingTakesSignAndLeadingDigitsAndSaturates) {
    struct {
        char const* cell;
        int expected;
    } const cases[] = {
        {"123", 123}, {"-45", -45}, {"+7", 7}, {"12abc", 12}, {"12.9", 12}, {"7 km", 7},
        {"abc", 0}, {"", 0}, {"-", 0}, {"--5", 0}, {" -5", 0}, {" 5", 5}, {"x12", 12},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"-99999999999999999999", INT_MIN},
    };
    for (auto const& c : cases) {
        clCSVObject table;
        // Sets the cell directly, so that the text does not pass through the CSV parser first.
        table.setCell(c.cell, 0, 0);
        EXPECT_EQ(c.expected, table.getCellInt(0, 0)) << "cell \"" << c.cell << "\"";
    }
}

TEST(CSVObject, FloatReadingUsesTheTableNumberParser) {
    clCSVObject table;
    // Column 2 is no number and column 3 is empty, and both read as 0; 1e2 shows that exponents
    // are understood.
    table.loadString("0.25,-1.5,abc,,1e2\n");
    EXPECT_FLOAT_EQ(0.25f, table.getCellFloat(0, 0));
    EXPECT_FLOAT_EQ(-1.5f, table.getCellFloat(1, 0));
    EXPECT_FLOAT_EQ(0.0f, table.getCellFloat(2, 0));
    EXPECT_FLOAT_EQ(0.0f, table.getCellFloat(3, 0));
    EXPECT_FLOAT_EQ(100.0f, table.getCellFloat(4, 0));
}

TEST(CSVObject, SearchNamesAreSwappedAndWindowsLimitRowsAndColumns) {
    clCSVObject table;
    // The match sits in column 1, row 5. After the name, the searches take the first column, the
    // first row, a number of columns and a number of rows, where 0 means no limit.
    table.setCell("k", 1, 5);
    table.setCell("K", 0, 0);  // case matters
    EXPECT_EQ(-1, table.getRowNo("k", 0, 3, 0, 2)) << "window is rows 3 and 4";
    EXPECT_EQ(1, table.getRowNo("k", 0, 3, 0, 3)) << "getRowNo gives the column";
    EXPECT_EQ(5, table.getColumnNo("k", 0, 3, 0, 3)) << "getColumnNo gives the row";
    EXPECT_EQ(5, table.getColumnNo("k"));
    EXPECT_EQ(-1, table.getColumnNo("k", 2, 0, 0, 0)) << "columns start at 2";
    EXPECT_EQ(-1, table.getColumnNo("k", 0, 0, 1, 0)) << "only column 0";
    EXPECT_EQ(-1, table.getColumnNo("k", 0, 6, 0, 0)) << "start past the match";
    EXPECT_EQ(-1, table.getColumnNo("k", 0, 99, 0, 0)) << "start past the sheet";
    // Row 5 plus UINT_MAX would wrap to 4, in front of the start, and the window would seem empty.
    EXPECT_EQ(5, table.getColumnNo("k", 0, 5, UINT_MAX, UINT_MAX)) << "huge counts do not wrap";
    EXPECT_EQ(-1, table.getColumnNo(" k"));
}

TEST(CSVObject, SectionsAreFoundByMarkerRows) {
    clCSVObject table;
    table.loadString("<<fog>>\nnear,1\n<<end-fog>>\n<<sky>>\nfar,2\nnear,3\n<<end-sky>>\n");
    int const begin = table.getColumnNo("<<sky>>");
    int const end = table.getColumnNo("<<end-sky>>");
    ASSERT_EQ(3, begin);
    ASSERT_EQ(6, end);
    // Starting at row 3 passes over the near of the fog section in row 1, so the match is row 5,
    // whose column 1 holds 3.
    int const row = table.getColumnNo("near", 0, begin, 0, end);
    EXPECT_EQ(5, row) << "the first occurrence at or after the opening marker wins";
    EXPECT_EQ(3, table.getCellInt(1, row));
}

TEST(CSVObject, SetCellGrowsTheSheetAndPadsShortRowsOnly) {
    clCSVObject table;
    table.loadString("a,b\n");
    // Column 4 of row 2 needs three rows of five cells, and the existing row of two is padded to
    // the same width.
    table.setCell("v", 4, 2);
    ASSERT_EQ(3u, table.getSheet().size());
    for (auto const& row : table.getSheet()) {
        EXPECT_EQ(5u, row.size());
    }
    EXPECT_EQ("v", table.getCell(4, 2));
    EXPECT_EQ("b", table.getCell(1, 0));

    clCSVObject wide;
    wide.loadString("0,1,2,3,4,5,6,7,8\n");
    wide.setCell("v", 4, 2);
    // Padding does not shorten: the row of nine keeps its cells, while the two new rows get the
    // five that column 4 needs.
    EXPECT_EQ(9u, wide.getRow(0).size());
    EXPECT_EQ(5u, wide.getRow(1).size());
    EXPECT_EQ(5u, wide.getRow(2).size());

    wide.setCell("w", 1, 1);  // the target row is long enough: nothing else changes
    EXPECT_EQ(9u, wide.getRow(0).size());
    EXPECT_EQ("w", wide.getCell(1, 1));
}

TEST(CSVObject, SetSheetSizeCutsAndPadsRows) {
    clCSVObject table;
    table.loadString("a,b,c\nd\ne,f\n");
    // The arguments are the last column and row to keep, not counts, so (1, 1) leaves two rows of
    // two cells.
    table.setSheetSize(1, 1);
    EXPECT_EQ((Sheet{{"a", "b"}, {"d", ""}}), table.getSheet());
    table.setSheetSize(1, 2);
    // The row that was cut comes back blank; its e and f are gone.
    EXPECT_EQ((Sheet{{"a", "b"}, {"d", ""}, {"", ""}}), table.getSheet());
}

TEST(CSVObject, DumpFileWritesTheCommaAfterEveryCellAndReadsBack) {
    TempDir dir;
    clCSVObject table;
    table.setCell("a", 0, 0);
    table.setCell("b", 1, 0);
    table.setCell("c,d", 0, 1);
    ASSERT_TRUE(table.dumpFile(dir.file("out.csv")));
    // The comma after the last cell makes the parser see one more, empty cell, which is why the
    // rows read back are one longer.
    EXPECT_EQ("a,b,\n\"c,d\",\n", ReadBytes(dir.file("out.csv")));
    clCSVObject back(dir.file("out.csv"));
    EXPECT_EQ((Sheet{{"a", "b", ""}, {"c,d", ""}}), back.getSheet());
}

TEST(CSVObject, QuotesCommasAndLineFeedsRoundTripThroughDumpFile) {
    // The literal with the byte-order mark is split because b is a hex digit and would be taken
    // into the \xBF escape.
    std::string const cells[] = {
        "plain", "", "\"", "\"\"", "x\"y", "\"lead", "trail\"", "a,b", "\"q,\"", "l1\nl2",
        "\"\n\"", ",", "\n", " \t ", "\xEF\xBB\xBF" "bom later", "mid//slash",
    };
    TempDir dir;
    clCSVObject table;
    unsigned column = 1;  // column 0 stays a plain key so that the row is not a comment
    for (std::string const& cell : cells) {
        table.setCell("row", 0, column - 1);
        // The cells lie on a diagonal, one per row: the first in column 1 of row 0, the next in
        // column 2 of row 1.
        table.setCell(cell, column, column - 1);
        ++column;
    }
    ASSERT_TRUE(table.dumpFile(dir.file("round.csv")));
    clCSVObject back(dir.file("round.csv"));
    ASSERT_TRUE(back.isOpen());
    // An assert, since the loop below uses the row numbers of the first table on both.
    ASSERT_EQ(table.getSheet().size(), back.getSheet().size());
    for (unsigned row = 0; row < table.getSheet().size(); ++row) {
        for (unsigned c = 0; c < table.getRow(row).size(); ++c) {
            // Covers the padded cells too, so empty cells have to survive the trip as well.
            EXPECT_EQ(table.getCell(c, row), back.getCell(c, row)) << "cell " << c << ", " << row;
        }
        EXPECT_EQ(table.getRow(row).size() + 1, back.getRow(row).size());
        EXPECT_EQ("", back.getRow(row).back());
    }
}

TEST(CSVObject, DumpFileReportsAFileThatCannotBeCreated) {
    TempDir dir;
    clCSVObject table;
    table.setCell("a", 0, 0);
    // Opening a file for writing does not create the directories above it, so the failure must
    // come back as false.
    EXPECT_FALSE(table.dumpFile(dir.file("no/such/dir/out.csv")));
}
