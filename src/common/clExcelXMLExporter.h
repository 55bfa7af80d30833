#pragma once

#include "common/clDateTime.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

// Writes a workbook in the XML Spreadsheet 2003 format (SpreadsheetML), which spreadsheet
// programs open directly: the document frame, the properties, fixed workbook settings, the styles
// and one worksheet per sheet. The caller builds each style body (the inside of a Style element)
// and each sheet's Table element; texts that go into those bodies pass through Escape.
//
// Header texts, style ids and sheet names are escaped here, so any text may be passed for them.
class clExcelXMLExporter {
public:
    struct stHeader {
        clDateTime created;
        std::string author;
        std::string lastAuthor;
        std::string company;
        std::string version;
    };

    // Worksheet options that AddSheet appends when the caller gives none.
    static char const* const DEFAULT_WORKSHEET_OPTIONS;

    // Created now (the game time), author "author", lastAuthor "last author", company "company",
    // version "version"; no styles, no sheets.
    clExcelXMLExporter();

    void SetHeader(stHeader const& header);
    stHeader const& GetHeader() const { return m_header; }

    void AddStyle(std::string const& id, std::string const& body);

    // The sheet's body is the table text followed by the options text, or by the default options
    // when options is null.
    void AddSheet(std::string const& name, std::string const& table, char const* options = nullptr);

    // Writes the whole workbook to the file, created or truncated; synced, the file is on disk
    // when this returns. False when path is null or the file cannot be created or written
    // completely.
    bool Dump(char const* path, bool synced = false) const;

    // Text as XML character data or attribute value: markup characters become references, the
    // characters that XML forbids are dropped and bytes that are not UTF-8 become U+FFFD.
    static std::string Escape(std::string const& text);

private:
    // The workbook's text, line by line; false when the stream failed.
    bool Write(std::ostream& file) const;

    stHeader m_header;
    std::vector<std::pair<std::string, std::string>> m_styles;
    std::vector<std::pair<std::string, std::string>> m_sheets;
};
