/*
 * Checks the spreadsheet XML that clExcelXMLExporter writes. A typical test sets a fixed header,
 * adds styles and sheets, calls Dump() into a temporary directory and then compares or searches
 * the file's text. Many also run xmllint, which must be installed, to confirm that the document is
 * well formed. The exporter collects its content first and writes it in Dump(), which can be
 * called again on the same object.
 */
#include "common/clExcelXMLExporter.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

// POSIX leaves the declaration of this variable to the program. It hands the test's own
// environment on to xmllint.
extern char** environ;

namespace {

// Reads the bytes without any newline conversion. A file that cannot be opened gives an empty
// text, so the tests assert that Dump() succeeded before they read.
std::string ReadFile(std::string const& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs "xmllint --noout FILE" directly (no shell) and returns its exit status.
int XmlLint(std::string const& path) {
    char const* const argv[] = {"xmllint", "--noout", path.c_str(), nullptr};
    pid_t pid = 0;
    // The cast is needed because posix_spawnp takes pointers to non-const characters. It returns
    // an error number directly, so any value but 0 means that no child was started.
    if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        return -1;
    }
    int status = 0;
    // Waiting also reaps the child. One that was ended by a signal has no exit status and counts
    // as -1, which cannot be mistaken for the 0 the tests expect.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// The fixed date matters because it is written into the Created element, which one test compares
// literally.
clExcelXMLExporter::stHeader FixedHeader() {
    return {clDateTime(2012, 3, 5, 9, 7, 2, 0, 0), "Ann", "Bob", "Arcade Co", "1.0"};
}

std::size_t Count(std::string const& text, std::string const& part) {
    std::size_t count = 0;
    // The search goes on one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A whole Table element, since AddSheet() takes finished XML and writes it unchanged. It ends with
// a newline because the options follow directly.
char const* const kTable =
    "  <Table x:FullColumns=\"1\" x:FullRows=\"1\" ss:DefaultColumnWidth=\"60\""
    " ss:DefaultRowHeight=\"14\">\n"
    "   <Row ss:AutoFitHeight=\"0\">\n"
    "    <Cell><Data ss:Type=\"String\">name</Data></Cell>\n"
    "    <Cell><Data ss:Type=\"Number\">42</Data></Cell>\n"
    "   </Row>\n"
    "  </Table>\n";

// The single test that pins the whole document byte for byte, so a changed blank in the frame
// fails here. Without any AddStyle() call the Default style is still written, and without sheets
// no Worksheet element appears.
TEST(clExcelXMLExporter, EmptyWorkbookIsTheExactFrameWithTheBuiltInDefaultStyle) {
    TempDir dir;
    clExcelXMLExporter exporter;
    exporter.SetHeader(FixedHeader());
    ASSERT_TRUE(exporter.Dump(dir.file("empty.xml").c_str()));
    std::string const expected =
        "<?xml version=\"1.0\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"
        "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n"
        " <Author>Ann</Author>\n"
        " <LastAuthor>Bob</LastAuthor>\n"
        " <Created>2012-03-05T09:07:02Z</Created>\n"
        " <Company>Arcade Co</Company>\n"
        " <Version>1.0</Version>\n"
        "</DocumentProperties>\n"
        " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
        "  <WindowHeight>10005</WindowHeight>\n"
        "  <WindowWidth>10005</WindowWidth>\n"
        "  <WindowTopX>0</WindowTopX>\n"
        "  <WindowTopY>0</WindowTopY>\n"
        "  <ProtectStructure>False</ProtectStructure>\n"
        "  <ProtectWindows>False</ProtectWindows>\n"
        " </ExcelWorkbook>\n"
        " <Styles>\n"
        "  <Style ss:ID=\"Default\">\n"
        "   <Borders/>\n"
        "   <Font x:CharSet=\"128\" x:Family=\"Modern\" ss:Size=\"11\"/>\n"
        "   <Interior/>\n"
        "   <NumberFormat/>\n"
        "   <Protection/>\n"
        "  </Style>\n"
        " </Styles>\n"
        "</Workbook>\n";
    EXPECT_EQ(expected, ReadFile(dir.file("empty.xml")));
    EXPECT_EQ(0, XmlLint(dir.file("empty.xml")));
}

TEST(clExcelXMLExporter, NewExporterHasTheDefaultHeader) {
    clExcelXMLExporter const exporter;
    EXPECT_EQ("author", exporter.GetHeader().author);
    EXPECT_EQ("last author", exporter.GetHeader().lastAuthor);
    EXPECT_EQ("company", exporter.GetHeader().company);
    EXPECT_EQ("version", exporter.GetHeader().version);
}

TEST(clExcelXMLExporter, DefaultOptionsAreAppendedToTheTable) {
    // Pins the length of the default options. The search below is built from the same constant, so
    // it would not notice a change to that text.
    EXPECT_EQ(379U, std::string(clExcelXMLExporter::DEFAULT_WORKSHEET_OPTIONS).size());
    TempDir dir;
    clExcelXMLExporter exporter;
    exporter.SetHeader(FixedHeader());
    exporter.AddSheet("Records", kTable);
    ASSERT_TRUE(exporter.Dump(dir.file("sheet.xml").c_str()));
    std::string const text = ReadFile(dir.file("sheet.xml"));
    // The exporter adds the newline between the options and the closing tag, so the options text
    // itself needs none at its end.
    std::string const sheet = std::string(" <Worksheet ss:Name=\"Records\">\n") + kTable +
                              clExcelXMLExporter::DEFAULT_WORKSHEET_OPTIONS + "\n </Worksheet>\n";
    EXPECT_NE(std::string::npos, text.find(sheet));
    EXPECT_EQ(0, XmlLint(dir.file("sheet.xml")));
}

TEST(clExcelXMLExporter, GivenOptionsReplaceTheDefaultOnes) {
    TempDir dir;
    clExcelXMLExporter exporter;
    exporter.SetHeader(FixedHeader());
    char const* const options = "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"/>";
    exporter.AddSheet("One", kTable, options);
    ASSERT_TRUE(exporter.Dump(dir.file("options.xml").c_str()));
    std::string const text = ReadFile(dir.file("options.xml"));
    EXPECT_NE(std::string::npos, text.find(std::string(kTable) + options + "\n </Worksheet>\n"));
    // The missing PageSetup element serves as the sign that the default options were not written
    // as well.
    EXPECT_EQ(std::string::npos, text.find("<PageSetup>"));
    EXPECT_EQ(0, XmlLint(dir.file("options.xml")));
}

TEST(clExcelXMLExporter, StylesAndSheetsKeepTheirOrderAndAStyleNamedDefaultReplacesTheBuiltIn) {
    TempDir dir;
    clExcelXMLExporter exporter;
    exporter.SetHeader(FixedHeader());
    exporter.AddStyle("s21", "   <Font ss:Bold=\"1\"/>");
    // Added second on purpose: it replaces the built-in style but keeps its own place behind s21.
    // Its text has no x:CharSet, so finding that attribute would mean the built-in style was still
    // written.
    exporter.AddStyle("Default", "   <Alignment ss:Vertical=\"Center\"/>");
    exporter.AddSheet("First", kTable);
    exporter.AddSheet("Second", kTable);
    ASSERT_TRUE(exporter.Dump(dir.file("styles.xml").c_str()));
    std::string const text = ReadFile(dir.file("styles.xml"));
    EXPECT_EQ(1U, Count(text, "ss:ID=\"Default\""));
    EXPECT_EQ(std::string::npos, text.find("x:CharSet=\"128\""));
    // find() gives the largest value for a missing text, so this fails if s21 is absent. The count
    // above already proves that Default is there.
    EXPECT_LT(text.find("ss:ID=\"s21\""), text.find("ss:ID=\"Default\""));
    EXPECT_NE(std::string::npos, text.find("  <Style ss:ID=\"s21\">\n   <Font ss:Bold=\"1\"/>\n  </Style>\n"));
    EXPECT_LT(text.find("ss:Name=\"First\""), text.find("ss:Name=\"Second\""));
    EXPECT_EQ(0, XmlLint(dir.file("styles.xml")));
}

// The style ID is compared with regard to case, so "default" is one more style and both end up in
// the file.
TEST(clExcelXMLExporter, LowerCaseDefaultDoesNotReplaceTheBuiltInStyle) {
    TempDir dir;
    clExcelXMLExporter exporter;
    exporter.AddStyle("default", "   <Font/>");
    ASSERT_TRUE(exporter.Dump(dir.file("lower.xml").c_str()));
    std::string const text = ReadFile(dir.file("lower.xml"));
    EXPECT_EQ(1U, Count(text, "ss:ID=\"default\""));
    EXPECT_EQ(1U, Count(text, "ss:ID=\"Default\""));
}

TEST(clExcelXMLExporter, HostileTextsStayWellFormed) {
    TempDir dir;
    clExcelXMLExporter exporter;
    clExcelXMLExporter::stHeader header = FixedHeader();
    // Header texts, style IDs and sheet names are handed over raw and escaped by the exporter.
    // Control characters are dropped, and a byte that is not valid UTF-8 becomes the replacement
    // character U+FFFD.
    header.author = "Tom & \"Jerry\" <cats>";
    header.company = std::string("bell\x07 and bad \xFF\xC3 bytes");
    header.version = "]]> 'quoted'";
    exporter.SetHeader(header);
    exporter.AddStyle("a\"b<c", "   <Font/>");
    // The table is written as given, so text from outside has to go through Escape() before it is
    // placed in a cell.
    std::string const player = "<Row>&name\x01\"";
    std::string const table = std::string("  <Table>\n   <Row>\n    <Cell><Data ss:Type=\"String\">") +
                              clExcelXMLExporter::Escape(player) +
                              "</Data></Cell>\n   </Row>\n  </Table>\n";
    exporter.AddSheet("R&D <2012>", table);
    ASSERT_TRUE(exporter.Dump(dir.file("hostile.xml").c_str()));
    std::string const text = ReadFile(dir.file("hostile.xml"));
    EXPECT_NE(std::string::npos, text.find("<Author>Tom &amp; &quot;Jerry&quot; &lt;cats&gt;</Author>"));
    // 0xC3 would begin a two-byte character, but a blank follows. Just the lead byte is replaced
    // and the blank survives.
    EXPECT_NE(std::string::npos, text.find("<Company>bell and bad \xEF\xBF\xBD\xEF\xBF\xBD bytes</Company>"));
    EXPECT_NE(std::string::npos, text.find("ss:Name=\"R&amp;D &lt;2012&gt;\""));
    EXPECT_EQ(0, XmlLint(dir.file("hostile.xml")));
}

TEST(clExcelXMLExporter, EscapeKeepsValidUtf8AndWhitespace) {
    EXPECT_EQ("日本 ok", clExcelXMLExporter::Escape("日本 ok"));
    // Tab, line feed and carriage return become character references, because an XML parser may
    // otherwise turn them into blanks or plain line feeds.
    EXPECT_EQ("a&#9;b&#10;c&#13;", clExcelXMLExporter::Escape("a\tb\nc\r"));
    EXPECT_EQ("&apos;&amp;&apos;", clExcelXMLExporter::Escape("'&'"));
    // An overlong encoding and a lone surrogate are not UTF-8 characters.
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBDx", clExcelXMLExporter::Escape("\xC0\xAFx"));
    // Replacement works byte by byte: the three bytes of the surrogate give three replacement
    // characters, not one.
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", clExcelXMLExporter::Escape("\xED\xA0\x80"));
    // The explicit length is needed because the literal starts with a null character. Both control
    // characters vanish, which leaves an empty text.
    EXPECT_EQ("", clExcelXMLExporter::Escape(std::string("\0\x1F", 2)));
}

// a.xml is written twice and b.xml once. Equal files show that a second Dump() replaces the file
// instead of appending, and that dumping does not use up the collected content.
TEST(clExcelXMLExporter, EachDumpWritesTheSameCompleteDocument) {
    TempDir dir;
    clExcelXMLExporter exporter;
    exporter.SetHeader(FixedHeader());
    exporter.AddSheet("S", kTable);
    ASSERT_TRUE(exporter.Dump(dir.file("a.xml").c_str()));
    ASSERT_TRUE(exporter.Dump(dir.file("a.xml").c_str()));
    ASSERT_TRUE(exporter.Dump(dir.file("b.xml").c_str()));
    EXPECT_EQ(ReadFile(dir.file("b.xml")), ReadFile(dir.file("a.xml")));
}

TEST(clExcelXMLExporter, DumpFailsWithoutAPathOrAWritableFile) {
    TempDir dir;
    clExcelXMLExporter exporter;
    EXPECT_FALSE(exporter.Dump(nullptr));
    // Dump() does not create missing directories; the check below confirms that no file appeared.
    EXPECT_FALSE(exporter.Dump(dir.file("missing/dir/out.xml").c_str()));
    EXPECT_FALSE(std::ifstream(dir.file("missing/dir/out.xml")).good());
    // The device accepts the open and refuses every write: a short file is not a success.
    EXPECT_FALSE(exporter.Dump("/dev/full"));
}

}  // namespace
