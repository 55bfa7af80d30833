#include "common/clCSVObject.h"

#include "common/MathUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace {

char const kQuote = '"';
char const kComma = ',';
char const kLineFeed = '\n';
char const kCarriageReturn = '\r';

std::string const kEmptyCell;
clCSVObject::Row const kEmptyRow;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A row whose first cell holds "//" anywhere is a comment and is not kept.
bool IsCommentRow(clCSVObject::Row const& row) {
    return !row.empty() && row.front().find("//") != std::string::npos;
}

// The reader keeps only quotes that come second, fourth, ... in a run, and only leaves the cell on
// a comma or line feed outside quotes. Doubling every quote keeps the quoting state unchanged
// across the run, and quoting the whole cell protects commas and line feeds.
std::string EncodeCell(std::string const& cell) {
    bool const needsQuotes = cell.find_first_of(",\n") != std::string::npos;
    std::string out;
    out.reserve(cell.size() + 2);
    if (needsQuotes) {
        out += kQuote;
    }
    for (char const c : cell) {
        if (c == kQuote) {
            out += kQuote;
        }
        out += c;
    }
    if (needsQuotes) {
        out += kQuote;
    }
    return out;
}

// The window [start, start + count) clipped to size, count 0 meaning "to the end"; computed in
// 64 bits so that a large count cannot wrap.
std::size_t WindowEnd(std::size_t size, unsigned start, unsigned count) {
    if (count == 0) {
        return size;
    }
    std::uint64_t const end = static_cast<std::uint64_t>(start) + count;
    return end < size ? static_cast<std::size_t>(end) : size;
}

}  // namespace

struct clCSVObject::stPimpl {
    bool open = false;
    Sheet sheet;

    // Position of the first match as (column, row), or (-1, -1).
    std::pair<int, int> find(std::string const& key, unsigned startColumn, unsigned startRow,
                             unsigned columnCount, unsigned rowCount) const;
    void parse(char const* first, char const* last);
};

std::pair<int, int> clCSVObject::stPimpl::find(std::string const& key, unsigned startColumn,
                                               unsigned startRow, unsigned columnCount,
                                               unsigned rowCount) const {
    std::size_t const rowEnd = WindowEnd(sheet.size(), startRow, rowCount);
    for (std::size_t row = startRow; row < rowEnd; ++row) {
        Row const& cells = sheet[row];
        std::size_t const columnEnd = WindowEnd(cells.size(), startColumn, columnCount);
        for (std::size_t column = startColumn; column < columnEnd; ++column) {
            if (cells[column] == key) {
                return {static_cast<int>(column), static_cast<int>(row)};
            }
        }
    }
    return {-1, -1};
}

void clCSVObject::stPimpl::parse(char const* first, char const* const last) {
    Row row;
    std::string cell;
    bool quoted = false;
    int quoteRun = 0;
    bool rowPending = false;  // bytes were read since the last row ended

    auto const finishRow = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        std::size_t const width = row.size();
        if (!IsCommentRow(row)) {
            sheet.push_back(std::move(row));
        }
        row.clear();
        row.reserve(width);  // rows of a table tend to share their width
        quoted = false;
        rowPending = false;
    };

    while (first != last) {
        char const c = *first;
        rowPending = true;
        if (c == kQuote) {
            quoted = !quoted;
            ++quoteRun;
            if (quoteRun % 2 == 0) {
                cell += kQuote;
            }
            ++first;
            continue;
        }
        quoteRun = 0;
        if (c == kCarriageReturn) {
            // dropped everywhere, so that CRLF and LF files read alike
        } else if (c == kComma && !quoted) {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == kLineFeed && !quoted) {
            finishRow();
        } else {
            // Plain bytes are the bulk of a table: take the whole run up to the next byte that
            // means something in the current state.
            char const* runEnd = first + 1;
            while (runEnd != last && *runEnd != kQuote && *runEnd != kCarriageReturn &&
                   (quoted || (*runEnd != kComma && *runEnd != kLineFeed))) {
                ++runEnd;
            }
            cell.append(first, runEnd);
            first = runEnd;
            continue;
        }
        ++first;
    }
    // Bytes after the last line feed form a last row, as if a line feed followed.
    if (rowPending) {
        finishRow();
    }
}

clCSVObject::clCSVObject() : m_pimpl(std::make_unique<stPimpl>()) {}

clCSVObject::clCSVObject(std::string const& path) : clCSVObject() { load(path); }

clCSVObject::~clCSVObject() = default;

void clCSVObject::load(std::string const& path) {
    m_pimpl->open = false;
    // Only a regular file is read: a directory would open but report a bogus size.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return;
    }
    in.seekg(0, std::ios::end);
    std::streamoff const size = in.tellg();
    if (size < 0) {
        return;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.gcount() != size) {
        return;
    }
    loadString(text);
}

void clCSVObject::loadString(std::string const& text) {
    m_pimpl->open = true;
    char const* first = text.data();
    char const* const last = first + text.size();
    static char const kByteOrderMark[] = "\xEF\xBB\xBF";
    if (text.compare(0, 3, kByteOrderMark) == 0) {
        first += 3;
    }
    m_pimpl->parse(first, last);
}

bool clCSVObject::isOpen() const { return m_pimpl->open; }

clCSVObject::Sheet const& clCSVObject::getSheet() const { return m_pimpl->sheet; }

clCSVObject::Row const& clCSVObject::getRow(unsigned row) const {
    return row < m_pimpl->sheet.size() ? m_pimpl->sheet[row] : kEmptyRow;
}

std::string const& clCSVObject::getCell(unsigned column, unsigned row) const {
    Row const& cells = getRow(row);
    return column < cells.size() ? cells[column] : kEmptyCell;
}

int clCSVObject::getCellInt(unsigned column, unsigned row) const {
    std::string const& cell = getCell(column, row);
    if (cell.empty()) {
        return 0;
    }
    std::size_t pos = 0;
    bool negative = false;
    if (!IsDigit(cell[0])) {
        negative = cell[0] == '-';
        pos = 1;
    }
    // The magnitude stops growing at 2^31: enough to saturate both ends of the range.
    std::int64_t const limit = std::int64_t{INT_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; pos < cell.size() && IsDigit(cell[pos]); ++pos) {
        magnitude = std::min(limit, magnitude * 10 + (cell[pos] - '0'));
    }
    std::int64_t const value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

float clCSVObject::getCellFloat(unsigned column, unsigned row) const {
    std::string const& cell = getCell(column, row);
    int const length = static_cast<int>(std::min<std::size_t>(cell.size(), INT_MAX));
    return strToFloat(cell.data(), length);
}

int clCSVObject::getRowNo(std::string const& key, unsigned startColumn, unsigned startRow,
                          unsigned columnCount, unsigned rowCount) const {
    return m_pimpl->find(key, startColumn, startRow, columnCount, rowCount).first;
}

int clCSVObject::getColumnNo(std::string const& key, unsigned startColumn, unsigned startRow,
                             unsigned columnCount, unsigned rowCount) const {
    return m_pimpl->find(key, startColumn, startRow, columnCount, rowCount).second;
}

void clCSVObject::setCell(std::string const& text, unsigned column, unsigned row) {
    Sheet& sheet = m_pimpl->sheet;
    std::size_t const rowCount = static_cast<std::size_t>(row) + 1;
    std::size_t const cellCount = static_cast<std::size_t>(column) + 1;
    if (sheet.size() < rowCount) {
        sheet.resize(rowCount);
    }
    if (sheet[row].size() < cellCount) {
        for (Row& cells : sheet) {
            if (cells.size() < cellCount) {
                cells.resize(cellCount);
            }
        }
    }
    sheet[row][column] = text;
}

void clCSVObject::setSheetSize(unsigned lastColumn, unsigned lastRow) {
    Sheet& sheet = m_pimpl->sheet;
    std::size_t const cellCount = static_cast<std::size_t>(lastColumn) + 1;
    sheet.resize(static_cast<std::size_t>(lastRow) + 1);
    if (sheet.back().size() != cellCount) {
        for (Row& cells : sheet) {
            cells.resize(cellCount);
        }
    }
}

bool clCSVObject::dumpFile(std::string const& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    for (Row const& cells : m_pimpl->sheet) {
        for (std::string const& cell : cells) {
            out << EncodeCell(cell) << kComma;
        }
        out << kLineFeed;
        out.flush();
    }
    out.close();
    return !out.fail();
}

void clCSVObject::dump() const {
    for (Row const& cells : m_pimpl->sheet) {
        for (std::string const& cell : cells) {
            std::printf("\"%s\", ", cell.c_str());
        }
        std::printf("\n");
    }
}
