/*
 * Writes the sample configuration table as one step, returning WriteFile's result so a failure
 * stops the run.
 */
#include "datagen/DataGenerator.h"

#include "toolkit/SampleConfigTable.h"

namespace {

bool WriteConfigTable(nsDataGen::stContext const& context) {
    return nsDataGen::WriteFile(context, "data/csv/config.csv", nsToolkit::MakeSampleConfigTable());
}

}  // namespace

DATAGEN_STEP("config", WriteConfigTable);
