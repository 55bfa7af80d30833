// The lookups by which the audits read the car sheets, and what the generated car and wheel sheets
// and car textures must hold beyond what the loaders check.
#include "CarSheetLookup.h"
#include "toolkit/BuildPaths.h"

#include "common/clCSVObject.h"
#include "datagen/DataGenerator.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;
using nsCarSheetLookup::clSection;

// Each oddity here serves a case of the test below: rows before and after a section, a key that
// occurs twice, a "0" cell, a header row apart from the section marker, and a last section that is
// never closed.
char const* const SHEET =
    "// a car sheet in small\r\n"
    "Directory,outside the section\r\n"
    "<<env>>,Path\r\n"
    "Directory,car/one\r\n"
    "Directory,car/two\r\n"
    "Empty,0\r\n"
    "<<end-env>>\r\n"
    "After,car/three\r\n"
    "<<tire>>\r\n"
    ",Param,X\r\n"
    "Front Scaling,1.2,7\r\n"
    "<<end-tire>>\r\n"
    "<<open>>,Param\r\n"
    "Key,value\r\n";

// Runs the lookup on a sheet held in memory, so it needs no sample tree. cell() and name() are
// asked for the same place, and they differ only for the "0" cell.
TEST(CarSheetLookup, ValuesAreFoundInsideTheirSectionByKeyRowAndHeaderColumn) {
    clCSVObject sheet;
    sheet.loadString(SHEET);
    struct stCase {
        char const* section;
        char const* key;
        char const* header;
        char const* cell;
        char const* name;
    };
    stCase const cases[] = {
        {"env", "Directory", "Path", "car/one", "car/one"},  // the first row holding the key wins
        {"env", "Empty", "Path", "0", ""},                   // "0" names nothing
        {"env", "After", "Path", "", ""},                    // a row after the end marker is outside
        {"env", "Directory", "Param", "", ""},               // a header of another section
        {"tire", "Front Scaling", "Param", "1.2", "1.2"},    // headers may sit on a row of their own
        {"tire", "Front Scaling", "X", "7", "7"},
        {"open", "Key", "Param", "", ""},                    // a section without its end marker yields nothing
        {"missing", "Key", "Param", "", ""},
    };
    for (stCase const& c : cases) {
        clSection const section(sheet, c.section);
        // The section is looked up afresh for each case. One that is missing or not closed gives
        // empty strings and no error, which is why the audits check isFound() or the names
        // themselves.
        EXPECT_EQ(section.cell(c.key, c.header), c.cell) << c.section << " / " << c.key << " / " << c.header;
        EXPECT_EQ(section.name(c.key, c.header), c.name) << c.section << " / " << c.key << " / " << c.header;
    }
}

TEST(CarSheetLookup, ATyreNodeIsLoweredByThePartOfItsRadiusBeyondScalingOne) {
    struct stCase {
        float node;
        float scaling;
        float lowered;
    };
    // The second case is 3.768 - 0.2 * 3.14 = 3.14. The third has a scaling below one, which
    // raises the node: 2.826 + 0.314 = 3.14. The last, 5 - 0.5 * 3.14 = 3.43, shows that the
    // result is not tied to the radius.
    stCase const cases[] = {{3.14f, 1.0f, 3.14f}, {3.768f, 1.2f, 3.14f}, {2.826f, 0.9f, 3.14f}, {5.0f, 1.5f, 3.43f}};
    for (stCase const& c : cases) {
        EXPECT_NEAR(nsCarSheetLookup::LoweredTireHeight(c.node, c.scaling), c.lowered, 1e-4f) << c.scaling;
    }
}

// Opened as binary so that no line ends are translated. A file that can't be opened reads as
// empty.
std::string ReadAll(fs::path const& path) {
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Parses each sheet once and keeps it. The path is made absolute with the tree's root, so these
// tests don't depend on the working directory.
clCSVObject const& Sheet(std::string const& relative) {
    static std::map<std::string, std::unique_ptr<clCSVObject>> sheets;
    auto& sheet = sheets[relative];
    if (!sheet) {
        sheet = std::make_unique<clCSVObject>(SampleTreeRoot() + "/" + relative);
    }
    return *sheet;
}

char const* const CAR_SHEETS[] = {"zr1", "srt10", "mgt", "fgt", "z34", "bnr34", "fd3s", "cz4a"};

// The texture table keys textures by file name: a car or wheel texture whose name is also used in
// another folder would be drawn with whichever of the two was loaded first.
TEST(CarSheets, CarAndWheelTextureNamesAreUsedInOneFolderOnly) {
    fs::path const models = fs::path(SampleTreeRoot()) / "data/model";
    // Covers the whole model tree and not just the vehicles, so a car texture that shares its name
    // with one of a stage is found as well.
    std::map<std::string, std::set<std::string>> folders;  // file name -> folders holding it
    for (fs::recursive_directory_iterator it(models), end; it != end; ++it) {
        if (it->path().extension() == ".dds") {
            folders[it->path().filename().string()].insert(it->path().parent_path().string());
        }
    }
    std::string shared;
    for (auto const& [name, where] : folders) {
        bool vehicle = false;
        for (std::string const& folder : where) {
            // The folder is compared without the file name, so the closing slash asks for a folder
            // below model/car or model/wheel, such as model/car/for_mgt.
            vehicle = vehicle || folder.find("/model/car/") != std::string::npos ||
                      folder.find("/model/wheel/") != std::string::npos;
        }
        // A name shared only between folders that hold no vehicles is let through.
        if (vehicle && where.size() > 1) {
            shared += name + "\n";
        }
    }
    // Without this an empty tree would pass, as it has no shared names either.
    EXPECT_FALSE(folders.empty());
    EXPECT_EQ(shared, "");
}

TEST(CarSheets, SomeCarLiftsItsBodyAndSomeWheelReplacesTheCarsSpork) {
    int lifted = 0;
    for (char const* car : CAR_SHEETS) {
        clSection const other2(Sheet(std::string("data/csv/car/") + car + ".csv"), "other2");
        ASSERT_TRUE(other2.isFound()) << car;
        for (char const* body : {"Normal Body", "Aero Body"}) {
            // Counts body columns, so a car lifted both with and without aero adds two. The test
            // needs just one, to be sure that the sample data exercises the lift at all.
            lifted += std::stof(other2.cell("Body Height", body)) != 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(lifted, 0);

    clSection const wheels(Sheet("data/csv/car/wheel.csv"), "wheel");
    ASSERT_TRUE(wheels.isFound());
    int overriding = 0;
    for (char const* wheel : {"RE30 - Bronze", "RE30 - Chrome Silver", "TE37 - Bronze", "TE37 - White",
                              "GT-C - Mercury Silver", "GT-C - Spark Silver", "SS-EX - Diamond Cut",
                              "SS-EX - Shining Silver", "BL-10-SX Triple Chrome Plated", "BL-10-SX - Spark Silver",
                              "X401 - Triple Chrome Plated", "X401 - Deep Black"}) {
        std::string const spork = wheels.cell("Wheel Spork", wheel);
        ASSERT_FALSE(spork.empty()) << wheel;
        int const value = std::stoi(spork);
        // 0 leaves the car's own value in place; 1 to 100 replaces it.
        EXPECT_TRUE(value == 0 || (value >= 1 && value <= 100)) << wheel << ": " << value;
        overriding += value >= 1 ? 1 : 0;
    }
    // Exactly one of the twelve wheels replaces the value, so the sample data holds both cases.
    EXPECT_EQ(overriding, 1);
}

// The generator's vehicle steps write the same bytes every time.
TEST(CarSheets, TheVehicleStepsWriteTheSameBytesTwice) {
    TempDir first, second;
    for (TempDir const* dir : {&first, &second}) {
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            // Only the steps whose names start with "vehicle_" are run, in the order of Steps(),
            // each time into an empty directory of its own.
            if (step.name.rfind("vehicle_", 0) == 0) {
                ASSERT_TRUE(step.run(nsDataGen::stContext{dir->path(), GAME_ASSET_DIR})) << step.name;
            }
        }
    }
    int files = 0;
    std::string different;
    for (fs::recursive_directory_iterator it(first.path()), end; it != end; ++it) {
        if (!fs::is_regular_file(it->path())) {
            continue;
        }
        ++files;
        // The path relative to the first directory finds the file's twin in the second. A twin
        // that is missing reads as empty and so differs from a file with content.
        fs::path const relative = fs::relative(it->path(), first.path());
        if (ReadAll(it->path()) != ReadAll(fs::path(second.path()) / relative)) {
            different += relative.string() + "\n";
        }
    }
    // Guards against a pass with nothing compared, for instance if the steps were renamed and the
    // prefix matched none.
    EXPECT_GT(files, 500);
    EXPECT_EQ(different, "");
}

}  // namespace
