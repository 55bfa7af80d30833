// The play screens' parameter sheets as real sheets with their section markers: "seq_param.csv"
// with its rows, and "seq_camera.csv", "seq_lighting.csv" and "seq_car_mat.csv" with their
// sections (whose rows the screens that read them add). Named after the "tables" step, whose
// placeholder sheets it replaces.
#include "datagen/DataGenerator.h"
#include "datagen/MenuWidgetAnime.h"

#include <string>

namespace {

std::string EmptySection(std::string const& name) {
    return "<<" + name + ">>\r\nName\r\n<<end_" + name + ">>\r\n";
}

bool WriteSeqSheets(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/csv/load_csv/seq_param.csv", nsDataGen::SeqParamSheet()) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_camera.csv", EmptySection("camera_data")) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_lighting.csv", EmptySection("lighting_data")) &&
           nsDataGen::WriteFile(context, "data/csv/load_csv/seq_car_mat.csv", EmptySection("car_mat_data"));
}

}  // namespace

DATAGEN_STEP("tables_seq_sheets", WriteSeqSheets);
