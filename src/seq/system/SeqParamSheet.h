#pragma once

#include <string>

// The play screens' parameter sheets: within the section between the rows of its start and end
// markers, the cell in the row labelled `row` under the column headed `column`. A missing sheet,
// section, row or column, or a column not right of the first, gives the fallback.
float SeqSheetFloat(char const* path, std::string const& startMarker, std::string const& endMarker,
                    std::string const& row, std::string const& column, float fallback);

// The same in "data/csv/load_csv/seq_param.csv", section "<<param_data>>".
float SeqParamFloat(std::string const& row, std::string const& column, float fallback);
