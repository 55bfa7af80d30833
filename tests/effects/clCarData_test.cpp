// A car's display data read from its car sheet and the wheel sheet: the generated sheets of the
// sample tree for a fully dressed car, and small fixture sheets for the edges.
#include "effects/clCarData.h"
#include "toolkit/BuildPaths.h"

#include "common/clCSVObjectManager.h"
#include "datagen/DataGenerator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// A getter without a name to give returns null, and building a std::string from null is undefined
// behaviour, so null is turned into "(null)" first. That also keeps a missing name apart from an
// empty one in the comparisons below.
std::string Text(char const* name) {
    return name != nullptr ? name : "(null)";
}

// The %g format prints up to six significant digits and drops trailing zeros, so 0.9f, which is
// not exactly 0.9, still reads "0.9" and 1.0f reads "1". The expected texts depend on this form.
// Three such numbers with their spaces fit well inside 96 bytes.
std::string Vector(clVector3f const& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

std::string Vector(clVector2f const& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
}

// The arguments are eight plain ints, so a swapped pair still compiles. Param(4, 1, 1, 2, 3, 1, 1,
// 2), for instance, is car 4 with fin 2, colour 3 and stage 2, and the remaining ids at 1.
clCarConstructParam Param(int car, int aero, int wing, int fin, int color, int vinyl, int wheel, int stage) {
    clCarConstructParam param;
    param.SetCarId(car);
    param.SetAeroId(aero);
    param.SetWingId(wing);
    param.SetFinId(fin);
    param.SetColorId(color);
    param.SetVinylId(vinyl);
    param.SetWheelId(wheel);
    // A stage of 0 leaves the parameter's own initial stage in place instead of storing 0. The
    // case that expects no specular map for stage 0 goes through this path.
    if (stage > 0) {
        param.SetStageId(stage);
    }
    return param;
}

// Every getter as text, one line each, so that a whole car compares as one table.
std::string Describe(clCarData const& data) {
    std::string text;
    // Each call appends to the captured text, so the order of the calls is the order of the lines,
    // and the expected tables have to list them in that same order.
    auto line = [&text](char const* name, std::string const& value) { text += std::string(name) + " = " + value + "\n"; };
    // The three kinds of model alternate within a level: body, tire and wheel of level 0 come
    // first, then the same three for level 1 and for level 2.
    for (int lod = 0; lod < 3; ++lod) {
        line("body", Text(data.GetBodyModelPath(lod)));
        line("tire", Text(data.GetTireModelPath(lod)));
        line("wheel", Text(data.GetWheelModelPath(lod)));
    }
    line("model directory", Text(data.GetModelDirectory()));
    line("base", Text(data.GetBaseTexName()));
    line("base specular", Text(data.GetBaseSpecularTexName()));
    line("colour", Text(data.GetColorTexName()));
    line("vinyl", Text(data.GetVinylTexName()));
    line("shadow", Text(data.GetShadowTexName()));
    line("specular", Text(data.GetSpecularTexName()));
    // The expected text holds 13 part lines, one for each value below PARTS_NULL_COUNT. A part
    // added to the enum adds a line here and needs one there, at the same position.
    for (int part = 0; part < clCarData::PARTS_NULL_COUNT; ++part) {
        line("part", Text(data.GetPartsNullName(static_cast<clCarData::enPartsNull>(part))));
    }
    line("drop shadow", Text(data.GetDropShadowTexName()));
    line("wheel directory", Text(data.GetWheelDirectory()));
    line("wheel high base", Text(data.GetWheelHighBaseTexture()));
    line("wheel high colour", Text(data.GetWheelHighColorTexture()));
    line("wheel low base", Text(data.GetWheelLowBaseTexture()));
    line("wheel low colour", Text(data.GetWheelLowColorTexture()));
    line("wheel high base specular", Text(data.GetWheelHighBaseSpecularMap()));
    line("wheel high specular", Text(data.GetWheelHighSpecularMap()));
    line("wheel low base specular", Text(data.GetWheelLowBaseSpecularMap()));
    line("wheel low specular", Text(data.GetWheelLowSpecularMap()));
    line("standard wheel low base", Text(data.GetWheelDefaultLowBaseTexture()));
    // std::to_string writes six decimals, so a scaling of 1 reads "1.000000" here while the
    // vectors below read "1" through %g.
    line("tire scaling", std::to_string(data.GetFrontTireScaling()) + " " + std::to_string(data.GetRearTireScaling()));
    line("front translate", Vector(data.GetFrontTireTranslate()));
    line("rear translate", Vector(data.GetRearTireTranslate()));
    line("spork", std::to_string(data.GetWheelSpork()));
    line("body height", std::to_string(data.GetBodyHeight()));
    line("shadow scale", Vector(data.GetShadowScale()));
    return text;
}

// A CSV cache of its own over a directory of sheets, made the working directory.
class CarSheets : public ::testing::Test {
protected:
    // Sheet paths such as data/csv/car/fgt.csv are relative, so the working directory has to be
    // the temporary one before a clCarData is built. Sheets are written after this has run.
    void SetUp() override {
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        // A cache for each test matters because the tests use the same relative names for
        // different contents: data/csv/car/fgt.csv is a generated sheet in one test and a fixture
        // in another.
        m_cache = std::make_unique<clCSVObjectManager>(64);
    }
    void TearDown() override {
        // The static pointer is cleared once the cache is destroyed, so that it cannot point at
        // freed memory in the next test. The working directory is given up last, yet still before
        // m_dir goes away with the fixture object.
        m_cache.reset();
        clCSVObjectManager::sm_instance = nullptr;
        m_cwd.reset();
    }
    void Write(std::string const& relative, std::string const& text) {
        boost::filesystem::path const path(m_dir.file(relative));
        // An output stream does not create directories, so the parents of a path such as
        // data/csv/car/fgt.csv are made first.
        boost::filesystem::create_directories(path.parent_path());
        // Binary mode keeps a line end as the single byte written in the fixture, on Windows too.
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the sheet is complete before anything reads it.
        std::ofstream(path.string(), std::ios::binary) << text;
    }

    // Declared first, so destroyed last: the members below, which work inside this directory, are
    // gone by then even if TearDown did not reset them.
    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clCSVObjectManager> m_cache;
};

// The generated sheets, as a race and as a menu display of a dressed Ford GT on London.
class GeneratedCarSheets : public CarSheets {
protected:
    // The base set-up has to come first, because the sheets are later read through the working
    // directory and the cache it makes. If no step were named vehicle_sheets, nothing would be
    // written and the value checks in the tests would fail, not this set-up.
    void SetUp() override {
        CarSheets::SetUp();
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "vehicle_sheets") {
                // A failed ASSERT in SetUp makes GoogleTest skip the test body, so a generator
                // failure is reported here and not as a long list of wrong values.
                ASSERT_TRUE(step.run(nsDataGen::stContext{m_dir.path(), GAME_ASSET_DIR}));
            }
        }
    }
};

// In a race each level names a file of its own, for the body aeroA.bin, aeroA_middle.bin and
// aeroA_low.bin. Wheel 5 takes its models from a wheel directory, while the tires stay in the
// car's.
char const* const FORD_GT_RACE =
    "body = data/model/car/for_fgt/aeroA.bin\n"
    "tire = data/model/car/for_fgt/TIRE_H_ROOT.bin\n"
    "wheel = data/model/wheel/te37/te37_high.bin\n"
    "body = data/model/car/for_fgt/aeroA_middle.bin\n"
    "tire = data/model/car/for_fgt/TIRE_M_ROOT.bin\n"
    "wheel = data/model/wheel/te37/te37_mid.bin\n"
    "body = data/model/car/for_fgt/aeroA_low.bin\n"
    "tire = data/model/car/for_fgt/TIRE_L_ROOT.bin\n"
    "wheel = data/model/wheel/te37/te37_low.bin\n";

// A menu display answers all three levels with the high model, so one group of three lines appears
// three times.
char const* const FORD_GT_MENU =
    "body = data/model/car/for_fgt/aeroA.bin\n"
    "tire = data/model/car/for_fgt/TIRE_H_ROOT.bin\n"
    "wheel = data/model/wheel/te37/te37_high.bin\n"
    "body = data/model/car/for_fgt/aeroA.bin\n"
    "tire = data/model/car/for_fgt/TIRE_H_ROOT.bin\n"
    "wheel = data/model/wheel/te37/te37_high.bin\n"
    "body = data/model/car/for_fgt/aeroA.bin\n"
    "tire = data/model/car/for_fgt/TIRE_H_ROOT.bin\n"
    "wheel = data/model/wheel/te37/te37_high.bin\n";

// The lines of Describe that follow the models. Race and menu share them except for the shadow
// scale, which is passed in. The base and base specular lines hold bare file names, whereas the
// colour, vinyl, shadow and specular lines carry the directory.
std::string FordGtLook(char const* shadowScale) {
    return std::string(
               "model directory = data/model/car/for_fgt/\n"
               "base = fgt_body01_col_01.dds\n"
               "base specular = fgt_body01_spe.dds\n"
               "colour = data/model/car/for_fgt/fgt_body01_col_03.dds\n"
               "vinyl = data/model/car/for_fgt/vinyl/fgt_A_orvB_01.dds\n"
               "shadow = data/model/car/for_fgt/fgt_A_shadow_gt3d_fin.dds\n"
               "specular = data/model/car/for_fgt/fgt_stage_spe_lon.dds\n"
               "part = fgt_fin_null\n"
               "part = fgt_wing_normal_null\n"
               "part = fgt_wing_gt_st_null\n"
               "part = fgt_wing_gt_3d_null\n"
               "part = fgt_bonnet_normal_null\n"
               "part = fgt_bonnet_aero_null\n"
               "part = fgt_bonnet_carbon_null\n"
               "part = fgt_bonnet_e_bc_null\n"
               "part = fgt_bonnet_e_cb_null\n"
               "part = fgt_rear_lamp_half_null\n"
               "part = fgt_rear_lamp_off_null\n"
               "part = fgt_light_on_null\n"
               "part = fgt_light_off_null\n"
               "drop shadow = data/model/shadow/shadow_car00.dds\n"
               "wheel directory = data/model/wheel/te37/\n"
               "wheel high base = te37_col1.dds\n"
               "wheel high colour = data/model/wheel/te37/te37_col2.dds\n"
               "wheel low base = te37_tire_col1.dds\n"
               "wheel low colour = data/model/wheel/te37/te37_tire_col2.dds\n"
               "wheel high base specular = te37_tire_spe.dds\n"
               "wheel high specular = data/model/wheel/te37/te37_tire_spe.dds\n"
               "wheel low base specular = te37_tire_spe.dds\n"
               "wheel low specular = data/model/wheel/te37/te37_tire_spe.dds\n"
               "standard wheel low base = data/model/car/for_fgt/fgt_tire_low_col.dds\n"
               "tire scaling = 1.000000 1.000000\n"
               "front translate = 0 0 0\n"
               "rear translate = 0 0 0\n"
               "spork = 6\n"
               "body height = 0.000000\n"
               "shadow scale = ") +
           shadowScale + "\n";
}

// The parameter is car 4 with aero 2, wing 3, fin 2, colour 3, vinyl 10, wheel 5 and stage 2. The
// ids surface in the texts: colour 3 gives the name ending in col_03, and aero 2, wing 3 and fin 2
// together give the shadow fgt_A_shadow_gt3d_fin.
TEST_F(GeneratedCarSheets, ADressedCarReadsEveryValueFromItsSheetsForRaceAndMenu) {
    clCarConstructParam const param = Param(4, 2, 3, 2, 3, 10, 5, 2);
    clCarData const race(param, false);
    EXPECT_EQ(Describe(race), FORD_GT_RACE + FordGtLook("1 1"));
    EXPECT_FALSE(race.IsMenu());
    EXPECT_EQ(race.GetParam().GetVinylId(), enCarPartsVinylId_OrvexBlipso);
    // Only the flag differs from the race reading. The models collapse to the high level, and the
    // shadow scale of 1 1 is multiplied by 0.9 and 1.2.
    clCarData const menu(param, true);
    EXPECT_EQ(Describe(menu), FORD_GT_MENU + FordGtLook("0.9 1.2"));
    EXPECT_TRUE(menu.IsMenu());
}

TEST_F(GeneratedCarSheets, TheStandardWheelTakesItsModelsFromTheCarSheet) {
    // This is car 6 with colour 8 and stage 4. Its wheel id 1 is the standard wheel, whose models
    // lie in the car's own directory and not under data/model/wheel.
    clCarData const data(Param(6, 1, 1, 1, 8, 1, 1, 4), false);
    EXPECT_EQ(Text(data.GetWheelModelPath(0)), "data/model/car/nis_bnr34/TIRE_H_ROOT.bin");
    EXPECT_EQ(Text(data.GetWheelModelPath(2)), "data/model/car/nis_bnr34/TIRE_L_ROOT.bin");
    // The low colour name carries the directory and the low base name does not, though both end in
    // the same file name.
    EXPECT_EQ(Text(data.GetWheelLowColorTexture()), "data/model/car/nis_bnr34/bnr34_tire_low_col.dds");
    EXPECT_EQ(Text(data.GetWheelLowBaseTexture()), "bnr34_tire_low_col.dds");
    EXPECT_EQ(Text(data.GetWheelHighColorTexture()), "");
    EXPECT_EQ(Text(data.GetShadowTexName()), "data/model/car/nis_bnr34/bnr34_N_shadow_nw.dds");
    EXPECT_EQ(data.GetWheelSpork(), 6);
    // 0.2 has no exact binary form, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(data.GetBodyHeight(), 0.2f);
}

// GetCsvFile is called without an object, a cache or a sheet on disk, so a plain TEST is enough.
// Ids below 1 give null. Car 8 has the last sheet, so 9 and 100 get cz4a.csv just as 8 does.
TEST(CarDataFiles, ACarIdNamesItsSheetAndIdsPastTheLastUseTheLast) {
    struct stCase {
        int car;
        char const* file;
    };
    stCase const cases[] = {{-1, "(null)"}, {0, "(null)"}, {1, "data/csv/car/zr1.csv"}, {4, "data/csv/car/fgt.csv"},
                            {8, "data/csv/car/cz4a.csv"}, {9, "data/csv/car/cz4a.csv"}, {100, "data/csv/car/cz4a.csv"}};
    for (stCase const& c : cases) {
        EXPECT_EQ(Text(clCarData::GetCsvFile(c.car)), c.file) << c.car;
    }
}

// A small car sheet: car 4 (fgt) and wheel sheet columns for wheels 2, 3 and 5.
char const* const FIXTURE_CAR =
    "<<env>>,Path\n"
    "Directory,car/fix\n"
    "<<end-env>>\n"
    "<<model>>,LOD high,LOD middle,LOD low,Menu\n"
    "Normal Body,n0.bin,n1.bin,0,nm.bin\n"
    "Default Tire,t0.bin,t1.bin,t2.bin,tm.bin\n"
    "Default Wheel,w0.bin,w1.bin,w2.bin,wm.bin\n"
    "<<end-model>>\n"
    "<<base-texture>>,Texture\n"
    "Normal Base,0\n"
    "Normal Specular,body_spe.dds\n"
    "Wheel Low Base,tire_low.dds\n"
    "<<end-base-texture>>\n"
    "<<body-color>>,Texture\n"
    "Body Color1,col1.dds\nBody Color2,col2.dds\nBody Color3,col3.dds\nBody Color4,col4.dds\n"
    "Body Color5,col5.dds\nBody Color6,col6.dds\nBody Color7,col7.dds\n"
    "<<end-body-color>>\n"
    "<<vinyl-color>>,Line Single,Default Vinyl\n"
    "Body Color1,x.dds,v1.dds\nBody Color2,x.dds,v2.dds\nBody Color3,x.dds,0\nBody Color4,x.dds,v4.dds\n"
    "<<end-vinyl-color>>\n"
    "<<shadow>>,Texture\n"
    "Normal,shadow_n.dds\n"
    "Normal + FIN,shadow_nf.dds\n"
    "<<end-shadow>>\n"
    "<<specular>>,Param\n"
    "London,spe_lon.dds\n"
    "<<end-specular>>\n"
    "<<parts>>,Null Name\n"
    "FIN,fin_null\n"
    "Light Off,0\n"
    "<<end-parts>>\n"
    "<<tire>>,Param,X,Y,Z\n"
    "Front Scaling,1.25\n"
    "Rear Scaling,0\n"
    "Front Translate,,0.5,-0.25,1\n"
    "<<end-tire>>\n"
    "<<other>>,Param\n"
    "Wheel Spork,7\n"
    "Shadow Texture,shadow/s.dds\n"
    "Shadow Scale X,2\n"
    "Shadow Scale Y,3\n"
    "<<end-other>>\n"
    "<<other2>>,Normal Body\n"
    "Body Height,0.75\n";  // no end marker: the section yields nothing

// A column is found by the wheel's name and not by its id: wheel 5 reads the third one. The cells
// are chosen for the edges. Sporks 0 and 101 are refused and 9 is accepted, the second wheel has
// an empty low colour cell, and there are no rows for the middle and low models.
char const* const FIXTURE_WHEELS =
    "<<wheel>>,RE30 - Bronze,RE30 - Chrome Silver,TE37 - White\n"
    "Directory,wheel/a,wheel/b,wheel/c\n"
    "High Model,a0.bin,b0.bin,c0.bin\n"
    "Low Color Texture,a_low.dds,,c_low.dds\n"
    "Wheel Spork,0,101,9\n"
    "<<end-wheel>>\n";

// A car sheet with a spork the race engine would refuse.
char const* const FIXTURE_BAD_SPORK =
    "<<other>>,Param\n"
    "Wheel Spork,0\n"
    "<<end-other>>\n";

// One row of the edge table. The get function turns the value under test into text, so that names,
// numbers and vectors can share one table and one comparison.
struct stEdge {
    char const* what;
    clCarConstructParam param;
    bool menu;
    std::function<std::string(clCarData const&)> get;
    char const* expected;
};

// Car 4 reads fgt.csv and car 1 reads zr1.csv. Car 2 has no sheet here, so its rows show the
// defaults: null names, a spork of 5, a shadow scale of 1 1 and a translation of 0 0 0.
TEST_F(CarSheets, EdgesOfTheSheetsGiveTheirDefaultsOrTheirValues) {
    Write("data/csv/car/fgt.csv", FIXTURE_CAR);
    Write("data/csv/car/zr1.csv", FIXTURE_BAD_SPORK);
    Write("data/csv/car/wheel.csv", FIXTURE_WHEELS);
    // The base case: car 4 with colour 3, stage 2 and the remaining ids at 1, which mean the
    // normal body, no fin and the standard wheel. The other rows for car 4 change a single id of
    // it.
    clCarConstructParam const plain = Param(4, 1, 1, 1, 3, 1, 1, 2);
    // Several rows hang on how a cell is found. Fin 2 makes the shadow key "Normal + FIN", while
    // wing 2 makes one the fixture lacks. Vinyl 1 reads the "Default Vinyl" column and vinyl 2
    // "Line Single", with the body colour choosing the row, so colour 2 gives v2.dds. A cell of 0
    // means no file for models, vinyls and parts, but a base texture keeps it as text. The menu
    // scale is the sheet's times 0.9 and 1.2, so 2 and 3 become 1.8 and 3.6.
    stEdge const edges[] = {
        // A car without a sheet (as a car id of 0) keeps every default.
        {"no sheet: body model", Param(2, 1, 1, 1, 1, 1, 1, 1), false, [](auto& d) { return Text(d.GetBodyModelPath(0)); }, "(null)"},
        {"no sheet: colour", Param(2, 1, 1, 1, 1, 1, 1, 1), false, [](auto& d) { return Text(d.GetColorTexName()); }, "(null)"},
        {"no sheet: directory", Param(2, 1, 1, 1, 1, 1, 1, 1), false, [](auto& d) { return Text(d.GetModelDirectory()); }, "(null)"},
        {"no sheet: parts", Param(2, 1, 1, 1, 1, 1, 1, 1), false, [](auto& d) { return Text(d.GetPartsNullName(clCarData::PARTS_NULL_FIN)); }, "(null)"},
        {"no sheet: numbers", Param(2, 1, 1, 1, 1, 1, 1, 1), false,
         [](auto& d) { return std::to_string(d.GetWheelSpork()) + " " + Vector(d.GetShadowScale()) + " " + Vector(d.GetFrontTireTranslate()); },
         "5 1 1 0 0 0"},
        {"no sheet: menu shadow scale", Param(2, 1, 1, 1, 1, 1, 1, 1), true, [](auto& d) { return Vector(d.GetShadowScale()); }, "0.9 1.2"},
        // Values of the fixture.
        {"model path", plain, false, [](auto& d) { return Text(d.GetBodyModelPath(1)); }, "data/model/car/fix/n1.bin"},
        {"a model cell 0 names none", plain, false, [](auto& d) { return Text(d.GetBodyModelPath(2)); }, "(null)"},
        {"menu model for every level", plain, true, [](auto& d) { return Text(d.GetBodyModelPath(2)); }, "data/model/car/fix/nm.bin"},
        {"level 3", plain, false, [](auto& d) { return Text(d.GetBodyModelPath(3)); }, "(null)"},
        {"level -1", plain, false, [](auto& d) { return Text(d.GetTireModelPath(-1)); }, "(null)"},
        {"a base texture 0 stays 0", plain, false, [](auto& d) { return Text(d.GetBaseTexName()); }, "0"},
        {"colour 3", plain, false, [](auto& d) { return Text(d.GetColorTexName()); }, "data/model/car/fix/col3.dds"},
        {"colour 8 missing", plain, false, [](auto& d) { return Text(d.GetColorTexName(enCarPartsBodyColorId_08)); }, "(null)"},
        {"colour 0", plain, false, [](auto& d) { return Text(d.GetColorTexName(enCarPartsBodyColorId_None)); }, "(null)"},
        {"vinyl 0 for colour 3", plain, false, [](auto& d) { return Text(d.GetVinylTexName()); }, "(null)"},
        {"vinyl of colour 2", plain, false, [](auto& d) { return Text(d.GetVinylTexName(enCarPartsBodyColorId_02)); }, "data/model/car/fix/v2.dds"},
        {"vinyl of colour 4", plain, false, [](auto& d) { return Text(d.GetVinylTexName(enCarPartsBodyColorId_04)); }, "data/model/car/fix/v4.dds"},
        {"vinyl column by name", Param(4, 1, 1, 1, 3, 2, 1, 2), false, [](auto& d) { return Text(d.GetVinylTexName()); }, "data/model/car/fix/x.dds"},
        {"shadow with fin", Param(4, 1, 1, 2, 3, 1, 1, 2), false, [](auto& d) { return Text(d.GetShadowTexName()); }, "data/model/car/fix/shadow_nf.dds"},
        {"shadow key missing", Param(4, 1, 2, 1, 3, 1, 1, 2), false, [](auto& d) { return Text(d.GetShadowTexName()); }, "(null)"},
        {"stage 2 specular", plain, false, [](auto& d) { return Text(d.GetSpecularTexName()); }, "data/model/car/fix/spe_lon.dds"},
        {"stage 0 reads no specular", Param(4, 1, 1, 1, 3, 1, 1, 0), false, [](auto& d) { return Text(d.GetSpecularTexName()); }, "(null)"},
        {"stage key missing", Param(4, 1, 1, 1, 3, 1, 1, 1), false, [](auto& d) { return Text(d.GetSpecularTexName()); }, "(null)"},
        {"part name without directory", plain, false, [](auto& d) { return Text(d.GetPartsNullName(clCarData::PARTS_NULL_FIN)); }, "fin_null"},
        {"part 0 names none", plain, false, [](auto& d) { return Text(d.GetPartsNullName(clCarData::PARTS_NULL_LIGHT_OFF)); }, "(null)"},
        {"part 13", plain, false, [](auto& d) { return Text(d.GetPartsNullName(static_cast<clCarData::enPartsNull>(13))); }, "(null)"},
        {"scalings: 0 is ignored", plain, false,
         [](auto& d) { return std::to_string(d.GetFrontTireScaling()) + " " + std::to_string(d.GetRearTireScaling()); },
         "1.250000 1.000000"},
        {"translate read, missing one zero", plain, false,
         [](auto& d) { return Vector(d.GetFrontTireTranslate()) + " / " + Vector(d.GetRearTireTranslate()); }, "0.5 -0.25 1 / 0 0 0"},
        {"aero keys missing", Param(4, 2, 1, 1, 3, 1, 1, 2), false,
         [](auto& d) { return std::to_string(d.GetFrontTireScaling()) + " " + Text(d.GetBodyModelPath(0)); }, "1.000000 (null)"},
        {"drop shadow under data/model", plain, false, [](auto& d) { return Text(d.GetDropShadowTexName()); }, "data/model/shadow/s.dds"},
        {"shadow scale", plain, false, [](auto& d) { return Vector(d.GetShadowScale()); }, "2 3"},
        {"menu shadow scale", plain, true, [](auto& d) { return Vector(d.GetShadowScale()); }, "1.8 3.6"},
        {"a section without its end marker", plain, false, [](auto& d) { return std::to_string(d.GetBodyHeight()); }, "0.000000"},
        {"car spork", plain, false, [](auto& d) { return std::to_string(d.GetWheelSpork()); }, "7"},
        {"a refused car spork keeps 5", Param(1, 1, 1, 1, 1, 1, 1, 1), false, [](auto& d) { return std::to_string(d.GetWheelSpork()); }, "5"},
        // The wheel sheet.
        {"standard wheel models", plain, false, [](auto& d) { return Text(d.GetWheelModelPath(1)); }, "data/model/car/fix/w1.bin"},
        {"standard wheel low colour", plain, false, [](auto& d) { return Text(d.GetWheelLowColorTexture()); }, "data/model/car/fix/tire_low.dds"},
        {"wheel spork 0 keeps the car's", Param(4, 1, 1, 1, 3, 1, 2, 2), false, [](auto& d) { return std::to_string(d.GetWheelSpork()); }, "7"},
        {"wheel spork 101 keeps the car's", Param(4, 1, 1, 1, 3, 1, 3, 2), false, [](auto& d) { return std::to_string(d.GetWheelSpork()); }, "7"},
        {"wheel spork 9", Param(4, 1, 1, 1, 3, 1, 5, 2), false, [](auto& d) { return std::to_string(d.GetWheelSpork()); }, "9"},
        {"fitted wheel model", Param(4, 1, 1, 1, 3, 1, 5, 2), false, [](auto& d) { return Text(d.GetWheelModelPath(0)) + " " + Text(d.GetWheelModelPath(1)); },
         "data/model/wheel/c/c0.bin (null)"},
        {"fitted wheel low colour", Param(4, 1, 1, 1, 3, 1, 5, 2), false, [](auto& d) { return Text(d.GetWheelLowColorTexture()); },
         "data/model/wheel/c/c_low.dds"},
        {"standard low base kept", Param(4, 1, 1, 1, 3, 1, 5, 2), false, [](auto& d) { return Text(d.GetWheelDefaultLowBaseTexture()); },
         "data/model/car/fix/tire_low.dds"},
        {"an empty wheel cell keeps the car's", Param(4, 1, 1, 1, 3, 1, 3, 2), false, [](auto& d) { return Text(d.GetWheelLowColorTexture()); },
         "data/model/car/fix/tire_low.dds"},
    };
    for (stEdge const& edge : edges) {
        // Each row builds its own clCarData, so a value read for one row cannot hide a missing one
        // in the next. The cache is shared by all the rows.
        clCarData const data(edge.param, edge.menu);
        EXPECT_EQ(edge.get(data), edge.expected) << edge.what;
    }
}

}  // namespace
