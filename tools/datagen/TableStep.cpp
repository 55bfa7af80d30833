// The tuning tables the preload keeps in the CSV cache, as small well-formed sheets that name
// themselves; the readers of their contents fill them in.
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"

#include "game/PreloadList.h"

#include <set>
#include <string>

namespace {

bool WriteTables(nsDataGen::stContext const& context) {
    std::set<std::string> written;
    for (int i = 0; i < Preload::Wakeup::CSV_FILE_COUNT; ++i) {
        std::string const path = Preload::Wakeup::CSV_FILES[i];
        if (!written.insert(path).second) {
            continue;
        }
        std::string const sheet = "Name,Value\r\nSheet," + nsDataGen::StemOf(path) + "\r\n";
        if (!nsDataGen::WriteFile(context, path, sheet)) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tables", WriteTables);
