// The car sheets "data/csv/car/<car>.csv" and the wheel sheet "data/csv/car/wheel.csv" as the car
// display reads them: marked sections whose values sit under a header cell and beside a key cell.
// They replace the placeholder sheets of the "tables" step.
#include "datagen/DataGenerator.h"
#include "datagen/VehicleCatalogue.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using nsDataGen::stSampleCar;
using Row = std::vector<std::string>;

// Builds one sheet in memory, row by row. Cells go out exactly as given, with no quoting, so a
// cell must not contain a comma or a line break or the later columns would shift.
class clSheetText {
public:
    void row(Row const& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The comma goes before every cell but the first, so an empty cell still holds its
            // column: "Front Translate", "", "0", "0", "0" becomes "Front Translate,,0,0,0".
            m_text += (i ? "," : "") + cells[i];
        }
        m_text += "\r\n";
    }
    // A section: its start marker followed by the headers, its rows, then its end marker.
    void section(std::string const& name, Row const& headers, std::vector<Row> const& rows) {
        // The marker sits in the key column of the header row, which puts the first header above
        // the first value of each row: the shadow section opens with "<<shadow>>,Texture".
        Row first{"<<" + name + ">>"};
        first.insert(first.end(), headers.begin(), headers.end());
        row(first);
        for (Row const& r : rows) {
            row(r);
        }
        row({"<<end-" + name + ">>"});
    }
    // The reference lives only as long as this object. CarSheet and WheelSheet return a
    // std::string by value, so the text is copied before their local sheet is destroyed.
    std::string const& text() const { return m_text; }

private:
    std::string m_text;
};

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The four values of each row must follow the header order in CarSheet: high, middle, low, menu.
// The menu column reuses the level 0 file.
std::vector<Row> ModelRows() {
    std::vector<Row> rows;
    char const* const keys[2] = {"Normal Body", "Aero Body"};
    for (int aero = 1; aero <= 2; ++aero) {
        rows.push_back({keys[aero - 1], nsDataGen::BodyModelFile(aero, 0), nsDataGen::BodyModelFile(aero, 1),
                        nsDataGen::BodyModelFile(aero, 2), nsDataGen::BodyModelFile(aero, 0)});
    }
    // The standard wheel spins inside the tyre models, so they stand for its wheel models too.
    for (char const* key : {"Default Tire", "Default Wheel"}) {
        rows.push_back({key, nsDataGen::TireModelFile(0), nsDataGen::TireModelFile(1), nsDataGen::TireModelFile(2),
                        nsDataGen::TireModelFile(0)});
    }
    return rows;
}

// Gives 2 x 8 = 16 rows with one column per vinyl. The file depends on the car, vinyl and aero but
// not on the body colour, so the eight colour rows of one aero repeat the same files under
// different keys.
std::vector<Row> VinylRows(stSampleCar const& car) {
    std::vector<Row> rows;
    for (int aero = 1; aero <= 2; ++aero) {
        for (int colour = 1; colour <= 8; ++colour) {
            // The first literal is wrapped in std::string because two plain literals cannot be
            // joined with +. Aero 2 with colour 3 gives the key "Aero + Body Color3".
            Row row{std::string(aero == 2 ? "Aero + " : "") + "Body Color" + std::to_string(colour)};
            for (std::size_t vinyl = 1; vinyl <= nsDataGen::Vinyls().size(); ++vinyl) {
                row.push_back(nsDataGen::VinylFile(car, static_cast<int>(vinyl), aero));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// Scaling rows fill only the Param column. Translate rows leave Param empty so that their three
// zeros land under X, Y and Z.
std::vector<Row> TireRows() {
    std::vector<Row> rows;
    for (char const* prefix : {"", "Aero + "}) {
        std::string const p = prefix;
        rows.push_back({p + "Front Scaling", "1"});
        rows.push_back({p + "Rear Scaling", "1"});
        rows.push_back({p + "Front Translate", "", "0", "0", "0"});
        rows.push_back({p + "Rear Translate", "", "0", "0", "0"});
    }
    return rows;
}

std::string CarSheet(stSampleCar const& car) {
    clSheetText sheet;
    sheet.row({"// display data of car " + std::to_string(car.id) + " (" + car.stem + ")"});
    sheet.section("env", {"Path"}, {{"Directory", car.directory}});
    sheet.section("model", {"LOD high", "LOD middle", "LOD low", "Menu"}, ModelRows());
    // Body colour 1 serves as the base texture of both the normal and the aero body, and both
    // share one specular too.
    std::string const base = nsDataGen::BodyColourFile(car, 1);
    std::string const specular = nsDataGen::BaseSpecularFile(car);
    sheet.section("base-texture", {"Texture"},
                  {{"Normal Base", base},
                   {"Normal Specular", specular},
                   {"Aero Base", base},
                   {"Aero Specular", specular},
                   {"Wheel Low Base", nsDataGen::TireLowFile(car)}});
    std::vector<Row> colours;
    for (int colour = 1; colour <= 8; ++colour) {
        colours.push_back({"Body Color" + std::to_string(colour), nsDataGen::BodyColourFile(car, colour)});
    }
    sheet.section("body-color", {"Texture"}, colours);
    // The headers come from the same list, in the same order, that VinylRows counts through from
    // 1, so the name at position 0 heads the files of vinyl 1. Changing the order on one side only
    // would put files under the wrong names.
    Row vinylHeaders;
    for (nsDataGen::stVinyl const& vinyl : nsDataGen::Vinyls()) {
        vinylHeaders.push_back(vinyl.name);
    }
    sheet.section("vinyl-color", vinylHeaders, VinylRows(car));
    std::vector<Row> shadows;
    for (int i = 0; i < nsDataGen::SHADOW_KEY_COUNT; ++i) {
        shadows.push_back({nsDataGen::ShadowKey(i), nsDataGen::ShadowFile(car, i)});
    }
    sheet.section("shadow", {"Texture"}, shadows);
    std::vector<Row> stages;
    // Courses count from 1 to STAGE_COUNT inclusive, unlike the shadow and part indices, which
    // start at 0.
    for (int course = 1; course <= nsDataGen::STAGE_COUNT; ++course) {
        stages.push_back({nsDataGen::StageKey(course), nsDataGen::StageSpecularFile(car, course)});
    }
    sheet.section("specular", {"Param"}, stages);
    std::vector<Row> parts;
    for (int i = 0; i < nsDataGen::PART_NULL_COUNT; ++i) {
        parts.push_back({nsDataGen::PartRowKey(i), nsDataGen::PartNullName(car, i)});
    }
    sheet.section("parts", {"Null Name"}, parts);
    sheet.section("tire", {"Param", "X", "Y", "Z"}, TireRows());
    // The sheet holds the path without its leading "data/model/". The prefix is cut by length, 11
    // characters, and not compared, so DROP_SHADOW_PATH has to begin with it.
    std::string const dropShadow = std::string(nsDataGen::DROP_SHADOW_PATH).substr(std::string("data/model/").size());
    sheet.section("other", {"Param"},
                  {{"Wheel Spork", std::to_string(car.spork)},
                   {"Shadow Texture", dropShadow},
                   {"Shadow Scale X", "1"},
                   {"Shadow Scale Y", "1"}});
    sheet.section("other2", {"Normal Body", "Aero Body"},
                  {{"Body Height", Number(car.bodyHeight[0]), Number(car.bodyHeight[1])}});
    return sheet.text();
}

std::string WheelSheet() {
    std::vector<nsDataGen::stSampleWheel> const& wheels = nsDataGen::SampleWheels();
    Row headers;
    for (auto const& wheel : wheels) {
        headers.push_back(wheel.name);
    }
    // One row per key; each wheel's value from its design stem and colour variant.
    struct stKey {
        char const* key;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // that captured a variable would not convert.
        std::string (*value)(nsDataGen::stSampleWheel const&);
    };
    using W = nsDataGen::stSampleWheel;
    // Base textures always name colour 1, while the Color rows follow the wheel's variant: a wheel
    // of variant 2 gets "_col1.dds" as base and "_col2.dds" as colour.
    static stKey const keys[] = {
        {"Directory", [](W const& w) { return std::string("wheel/") + w.stem; }},
        {"Menu Model", [](W const& w) { return std::string(w.stem) + nsDataGen::WheelModelSuffix(0) + ".bin"; }},
        {"High Model", [](W const& w) { return std::string(w.stem) + nsDataGen::WheelModelSuffix(0) + ".bin"; }},
        {"Middle Model", [](W const& w) { return std::string(w.stem) + nsDataGen::WheelModelSuffix(1) + ".bin"; }},
        {"Low Model", [](W const& w) { return std::string(w.stem) + nsDataGen::WheelModelSuffix(2) + ".bin"; }},
        {"High Base Texture", [](W const& w) { return std::string(w.stem) + "_col1.dds"; }},
        {"High Color Texture", [](W const& w) { return std::string(w.stem) + "_col" + std::to_string(w.variant) + ".dds"; }},
        {"Low Base Texture", [](W const& w) { return std::string(w.stem) + "_tire_col1.dds"; }},
        {"Low Color Texture",
         [](W const& w) { return std::string(w.stem) + "_tire_col" + std::to_string(w.variant) + ".dds"; }},
        {"High Base Specular", [](W const& w) { return nsDataGen::TireSpecularFile(w.stem); }},
        {"High Specular", [](W const& w) { return nsDataGen::TireSpecularFile(w.stem); }},
        {"Low Base Specular", [](W const& w) { return nsDataGen::TireSpecularFile(w.stem); }},
        {"Low Specular", [](W const& w) { return nsDataGen::TireSpecularFile(w.stem); }},
        {"Wheel Spork", [](W const& w) { return std::to_string(w.sporkOverride); }},
    };
    std::vector<Row> rows;
    // The sheet is turned on its side: keys run down and wheels run across. The inner loop must
    // walk the wheels in the order used for the headers.
    for (stKey const& key : keys) {
        Row row{key.key};
        for (auto const& wheel : wheels) {
            row.push_back(key.value(wheel));
        }
        rows.push_back(row);
    }
    clSheetText sheet;
    sheet.row({"// the fitted wheels, one column each; a Wheel Spork of 0 keeps the car's"});
    sheet.section("wheel", headers, rows);
    return sheet.text();
}

// Stops at the first file that cannot be written and leaves the earlier ones in place. The wheel
// sheet shares the cars' directory and is written last, so no car may have the stem "wheel".
bool WriteVehicleSheets(nsDataGen::stContext const& context) {
    for (stSampleCar const& car : nsDataGen::SampleCars()) {
        if (!nsDataGen::WriteFile(context, std::string("data/csv/car/") + car.stem + ".csv", CarSheet(car))) {
            return false;
        }
    }
    return nsDataGen::WriteFile(context, "data/csv/car/wheel.csv", WheelSheet());
}

}  // namespace

DATAGEN_STEP("vehicle_sheets", WriteVehicleSheets);
