// The attract replay's row of the sequences' parameter sheet: the final fade of one second.
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"

#include <string>

namespace {

bool WriteAttractDemoSheet(nsDataGen::stContext const& context) {
    std::string const path = "data/csv/load_csv/seq_param.csv";
    std::string const param = nsDataGen::ReadTreeFile(context, path);
    if (param.empty()) return false;
    return nsDataGen::WriteFile(context, path,
                                nsDataGen::InsertBefore(param, "<<end_param_data>>",
                                                        "Attract Param,fade_time_\r\nAttract,1.0\r\n"));
}

}  // namespace

DATAGEN_STEP("tables_seq_sheets_attract_demo", WriteAttractDemoSheet);
