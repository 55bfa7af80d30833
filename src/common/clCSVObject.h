#pragma once

#include <memory>
#include <string>
#include <vector>

// One comma-separated text table (the sheet) held in memory: a list of rows, each a list of text
// cells of its own length. There is no header and no cell type; readers search for a key cell and
// read its neighbours by index.
//
// Cells are addressed column first, both zero-based. Beware the historical names of the searches:
// getRowNo returns the COLUMN of the first match and getColumnNo its ROW; every table reader of
// the game uses them that way.
//
// The accessors are bounds-checked: a cell or row outside the sheet reads as empty, so a short or
// damaged table gives defaults instead of reading past its end.
class clCSVObject {
public:
    using Row = std::vector<std::string>;
    using Sheet = std::vector<Row>;

    clCSVObject();
    explicit clCSVObject(std::string const& path);
    ~clCSVObject();
    clCSVObject(clCSVObject const&) = delete;
    clCSVObject& operator=(clCSVObject const&) = delete;

    // Appends the rows of a file; the open flag then tells whether this file was read. A file that
    // cannot be opened or read leaves the sheet as it was.
    void load(std::string const& path);

    // Appends the rows of a text and sets the open flag. A UTF-8 byte-order mark at the start of
    // the text is skipped.
    void loadString(std::string const& text);

    bool isOpen() const;

    Sheet const& getSheet() const;
    Row const& getRow(unsigned row) const;              // an empty row when out of range
    std::string const& getCell(unsigned column, unsigned row) const;  // empty when out of range

    // An optional sign position, then leading decimal digits; anything after them is ignored.
    // Values beyond the 32-bit range saturate instead of wrapping. 0 when there are no digits.
    int getCellInt(unsigned column, unsigned row) const;
    float getCellFloat(unsigned column, unsigned row) const;

    // Search for a cell equal to key (exact bytes) in a window: rows from startRow (rowCount of
    // them, 0 for all) and in each row columns from startColumn (columnCount of them, 0 for all).
    // The first match row by row, left to right, wins; -1 when there is none.
    int getRowNo(std::string const& key, unsigned startColumn = 0, unsigned startRow = 0,
                 unsigned columnCount = 0, unsigned rowCount = 0) const;     // its column
    int getColumnNo(std::string const& key, unsigned startColumn = 0, unsigned startRow = 0,
                    unsigned columnCount = 0, unsigned rowCount = 0) const;  // its row

    // Replaces one cell, adding empty rows and padding short rows with empty cells as needed.
    void setCell(std::string const& text, unsigned column, unsigned row);
    void setSheetSize(unsigned lastColumn, unsigned lastRow);

    // Writes the sheet so that the reader gives the same cells back (plus the empty last cell that
    // the comma after every cell makes): quotes are doubled, and cells holding a comma or a line
    // feed are quoted. Carriage returns are never kept by the reader. False when the file could
    // not be written completely.
    bool dumpFile(std::string const& path) const;
    void dump() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
