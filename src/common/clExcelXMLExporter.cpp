/*
 * Collects styles and sheets as ready-made XML and writes them out as one Excel XML workbook.
 * Write produces the document, with entries in the order they were added; Dump sends it either
 * straight to a file or, for a synced write, through memory to FileSystem::WriteSynced. Header
 * texts, style ids and sheet names pass through Escape, but style and sheet bodies go out
 * unchanged, so callers must supply well-formed XML and escape the text inside it.
 */
#include "common/clExcelXMLExporter.h"

#include "common/clFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

char const* const clExcelXMLExporter::DEFAULT_WORKSHEET_OPTIONS =
    "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
    "   <PageSetup>\n"
    "    <Header x:Margin=\"0.512\"/>\n"
    "    <Footer x:Margin=\"0.512\"/>\n"
    "    <PageMargins x:Bottom=\"1.0\" x:Left=\"0.8\"\n"
    "     x:Right=\"0.8\" x:Top=\"1.0\"/>\n"
    "   </PageSetup>\n"
    "   <Unsynced/>\n"
    "   <Selected/>\n"
    "   <ProtectObjects>False</ProtectObjects>\n"
    "   <ProtectScenarios>False</ProtectScenarios>\n"
    "  </WorksheetOptions>\n";

namespace {

char const* const kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence of an XML character at text[i], or 0.
std::size_t XmlCharLength(std::string const& text, std::size_t i) {
    unsigned char const lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        // XML 1.0 permits no control characters below the blank except these three.
        bool const allowed = lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r';
        return allowed ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0x80 to 0xC1 are refused: they are continuation bytes or could start only overlong
    // forms. Those above 0xF4 would pass the end of Unicode.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; the check also keeps the loop below
    // from reading past it.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char const next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0U) != 0x80U) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        code = (code << 6) | (next & 0x3FU);
    }
    // Indexed by length, this refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 a
    // three-byte sequence must reach. Surrogates, 0xFFFE and 0xFFFF are well encoded but are not
    // XML characters.
    std::uint32_t const smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    bool const valid = code >= smallest[length] && code <= 0x10FFFF &&
                       !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
    return valid ? length : 0;
}

// Fractions of a second are dropped, and Write adds the closing Z.
std::string CreatedText(clDateTime const& created) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", created.getYear(),
                  created.getMonth(), created.getDay(), created.getHour(), created.getMinute(),
                  created.getSecond());
    return text;
}

}  // namespace

// Until SetHeader is called, the creation time is that of this object, not of the later Dump.
clExcelXMLExporter::clExcelXMLExporter()
    : m_header{clDateTime(), "author", "last author", "company", "version"} {}

void clExcelXMLExporter::SetHeader(stHeader const& header) {
    m_header = header;
}

// Ids are not checked for repeats: adding one twice writes two Style elements.
void clExcelXMLExporter::AddStyle(std::string const& id, std::string const& body) {
    m_styles.emplace_back(id, body);
}

void clExcelXMLExporter::AddSheet(std::string const& name, std::string const& table,
                                  char const* options) {
    // Null selects the default options, while an empty string adds none.
    m_sheets.emplace_back(name, table + (options != nullptr ? options : DEFAULT_WORKSHEET_OPTIONS));
}

std::string clExcelXMLExporter::Escape(std::string const& text) {
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char const c = text[i];
        // The continue statements act on the while loop, so a character replaced here skips the
        // sequence check below.
        switch (c) {
            case '&': escaped += "&amp;"; ++i; continue;
            case '<': escaped += "&lt;"; ++i; continue;
            case '>': escaped += "&gt;"; ++i; continue;
            case '"': escaped += "&quot;"; ++i; continue;
            case '\'': escaped += "&apos;"; ++i; continue;
            // As references, so that attribute values keep them instead of turning them into blanks.
            case '\t': escaped += "&#9;"; ++i; continue;
            case '\n': escaped += "&#10;"; ++i; continue;
            case '\r': escaped += "&#13;"; ++i; continue;
            default: break;
        }
        std::size_t const length = XmlCharLength(text, i);
        if (length > 0) {
            escaped.append(text, i, length);
            i += length;
        } else {
            // A forbidden control character vanishes, while a bad byte from 0x80 up leaves a
            // visible mark. Just one byte is skipped, so the next is examined afresh: E3 81
            // followed by A gives two marks and then the A.
            if (static_cast<unsigned char>(c) >= 0x80) {
                escaped += kReplacement;
            }
            ++i;
        }
    }
    return escaped;
}

bool clExcelXMLExporter::Dump(char const* path, bool synced) const {
    if (path == nullptr) {
        return false;
    }
    // The whole text is built first, and WriteSynced is reached only if that succeeded.
    if (synced) {
        std::ostringstream text;
        return Write(text) && FileSystem::WriteSynced(path, text.str());
    }
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    bool const written = Write(file);
    // Closing may still report a failed write, so the stream is checked after it and not before.
    file.close();
    return written && !file.fail();
}

bool clExcelXMLExporter::Write(std::ostream& file) const {
    // Once a write fails, the stream ignores the later ones and keeps its error state, so the
    // single check at the end covers every line.
    auto line = [&file](std::string const& text) { file << text << '\n' << std::flush; };

    line("<?xml version=\"1.0\"?>");
    line("<?mso-application progid=\"Excel.Sheet\"?>");
    line("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    line(" xmlns:o=\"urn:schemas-microsoft-com:office:office\"");
    line(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
    line(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    line(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
    line("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">");
    line(" <Author>" + Escape(m_header.author) + "</Author>");
    line(" <LastAuthor>" + Escape(m_header.lastAuthor) + "</LastAuthor>");
    line(" <Created>" + CreatedText(m_header.created) + "Z</Created>");
    line(" <Company>" + Escape(m_header.company) + "</Company>");
    line(" <Version>" + Escape(m_header.version) + "</Version>");
    line("</DocumentProperties>");
    line(" <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">");
    line("  <WindowHeight>10005</WindowHeight>");
    line("  <WindowWidth>10005</WindowWidth>");
    line("  <WindowTopX>0</WindowTopX>");
    line("  <WindowTopY>0</WindowTopY>");
    line("  <ProtectStructure>False</ProtectStructure>");
    line("  <ProtectWindows>False</ProtectWindows>");
    line(" </ExcelWorkbook>");
    line(" <Styles>");
    bool hasDefault = false;
    for (auto const& [id, body] : m_styles) {
        // A caller's style with exactly this id takes the place of the built-in one; writing both
        // would define the id twice.
        hasDefault = hasDefault || id == "Default";
        line("  <Style ss:ID=\"" + Escape(id) + "\">");
        line(body);
        line("  </Style>");
    }
    if (!hasDefault) {
        line("  <Style ss:ID=\"Default\">");
        line("   <Borders/>");
        line("   <Font x:CharSet=\"128\" x:Family=\"Modern\" ss:Size=\"11\"/>");
        line("   <Interior/>");
        line("   <NumberFormat/>");
        line("   <Protection/>");
        line("  </Style>");
    }
    line(" </Styles>");
    for (auto const& [name, body] : m_sheets) {
        line(" <Worksheet ss:Name=\"" + Escape(name) + "\">");
        line(body);
        line(" </Worksheet>");
    }
    line("</Workbook>");
    return !file.fail();
}
