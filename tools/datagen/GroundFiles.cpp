#include "datagen/DataGenerator.h"
#include "toolkit/GroundFileWriter.h"

namespace {

// The seven ground-collision files that start-up reads: one hit file per course and a
// drop-shadow file for every course but New York. Each is a flat ground around the origin.
bool WriteGroundFiles(nsDataGen::stContext const& context) {
    char const* const names[] = {
        "data/hit/grd_chi_HIT.bin",         "data/hit/grd_lon_HIT.bin",
        "data/hit/grd_san_HIT.bin",         "data/hit/grd_ny_HIT.bin",
        "data/hit/grd_chi_drop_shadow.bin", "data/hit/grd_lon_drop_shadow.bin",
        "data/hit/grd_san_drop_shadow.bin",
    };
    std::string const ground = nsToolkit::MakeFlatGroundFile(20000.0f, 0.0f);
    for (char const* name : names) {
        if (!nsDataGen::WriteFile(context, name, ground)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("ground_files", WriteGroundFiles);
