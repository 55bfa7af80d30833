#pragma once

#include "common/clCSVObject.h"

#include <string>

// The 2-D adjustment sheet "data/csv/adjust_2d/menu_param.csv" as its readers take it: through the
// CSV cache when there is one (else read from the disk here), and only between its section's
// marker rows "<<menu_param>>" and "<<end_menu_param>>"; a value sits in the row of its item and
// the column of its title. Main thread.
class clMenuParamSheet {
public:
    static constexpr char const* PATH = "data/csv/adjust_2d/menu_param.csv";

    clMenuParamSheet();
    // Read from the disk even when a CSV cache exists (for a reader that must see the file as it
    // is now rather than as the cache first read it).
    struct stFromDisk {};
    explicit clMenuParamSheet(stFromDisk);
    // Another sheet of the same shape: its path and its section's two marker cells (the
    // sequences' sheet "data/csv/load_csv/seq_param.csv" with "<<param_data>>" and
    // "<<end_param_data>>").
    clMenuParamSheet(char const* path, char const* open, char const* close);
    clMenuParamSheet(clMenuParamSheet const&) = delete;
    clMenuParamSheet& operator=(clMenuParamSheet const&) = delete;

    // The sheet's row of an item and column of a title inside the section; -1 when either is
    // missing, the section is missing or the file is not open.
    int row(std::string const& item) const;
    int column(std::string const& title) const;
    // A cell by row and column; 0 for a negative index (a missing item or title).
    int cellInt(int column, int row) const;
    float cellFloat(int column, int row) const;

private:
    void FindSection(char const* open, char const* close);

    clCSVObject m_local;
    clCSVObject const* m_table;
    int m_open = -1;      // row of the start marker
    unsigned m_rows = 0;  // rows of the section with its markers; 0: to the end of the sheet
};
