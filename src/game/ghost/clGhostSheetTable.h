#pragma once

#include "common/clExcelXMLExporter.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A caption and the record field behind a column of the store's export.
using tGhostSheetTitle = std::pair<char const*, char const*>;

// One sheet's Table element. Every text passes through the writer's escaping: record texts and
// the build's strings can hold markup characters, and an unescaped one would break the file.
class clGhostSheetTable {
public:
    clGhostSheetTable() {
        m_body << "  <Table x:FullColumns=\"1\"\n"
               << "   x:FullRows=\"1\" ss:DefaultColumnWidth=\"130\" ss:DefaultRowHeight=\"13.5\">\n";
    }
    void HeaderRow() { m_body << "   <Row ss:AutoFitHeight=\"0\" ss:StyleID=\"s21\">\n"; }
    void DataRow() { m_body << "   <Row ss:AutoFitHeight=\"0\">\n"; }
    void EndRow() { m_body << "   </Row>\n"; }
    void TextCell(std::string const& text, char const* indent = "    ") {
        m_body << indent << "<Cell><Data ss:Type=\"String\">" << clExcelXMLExporter::Escape(text) << "</Data></Cell>\n";
    }
    template <class tNumber>
    void NumberCell(tNumber value) {
        m_body << "    <Cell><Data ss:Type=\"Number\">" << value << "</Data></Cell>\n";
    }
    void NumberCell(bool value) { NumberCell(value ? 1 : 0); }
    // Both header rows of fixed titles followed by extra (caption, field) pairs.
    template <size_t N>
    void Headers(tGhostSheetTitle const (&titles)[N], std::vector<std::pair<std::string, std::string>> const& extra = {}) {
        HeaderRow();
        for (tGhostSheetTitle const& title : titles) TextCell(title.first);
        for (auto const& title : extra) TextCell(title.first);
        EndRow();
        HeaderRow();
        for (tGhostSheetTitle const& title : titles) TextCell(title.second);
        for (auto const& title : extra) TextCell(title.second);
        EndRow();
    }
    std::string Finish() {
        m_body << "  </Table>\n";
        return m_body.str();
    }

private:
    std::ostringstream m_body;
};
