/*
 * Checks how clConfig turns data/csv/config.csv into settings: which default applies when the
 * file, the Value column, a row or a cell is missing, and how cells are parsed, limited or
 * overridden. The fixture gives a test its own working directory, writes table text there and
 * rebuilds the singleton, so one test can go through several tables. ConfigFileReport is checked
 * against the same file, while the last test calls the GetCSV functions directly on a table in
 * memory.
 */
#include "common/clConfig.h"

#include "common/ConfigFileReport.h"

#include "common/clCSVObject.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Runs in a directory of its own, where data/csv/config.csv is whatever the test writes.
class Config : public ::testing::Test {
protected:
    Config() : m_cwd(m_dir.path()) {}
    // Runs before the members are destroyed and drops the singleton, so the next test does not
    // start with this one's values.
    ~Config() override { clConfig::destroyInstance(); }

    // Opening an ofstream without append empties an existing file, so a second call replaces the
    // earlier table.
    void writeTable(std::string const& text) {
        boost::filesystem::create_directories("data/csv");
        std::ofstream("data/csv/config.csv", std::ios::binary) << text;
    }

    // A table with the usual header and the given rows.
    void writeRows(std::string const& rows) { writeTable("Key,Value\n" + rows); }

    // Rebuilds the singleton from the current file. The constructor registers the new object,
    // which is why the result of new is not kept here. A reference from an earlier call dangles
    // after the next one.
    clConfig& read() {
        clConfig::destroyInstance();
        new clConfig();
        return *clConfig::getInstance();
    }

    // Must stay before m_cwd, which is built from its path. Members are destroyed in reverse
    // order, so m_cwd goes while the directory still exists.
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
};

}  // namespace

// No table is written here. These defaults are a set of their own: the main size is 1120x630 and
// the steering margin 0.2, against 1360x768 and 0.1 when the file is there but the rows are not.
TEST_F(Config, MissingFileGivesTheFileMissingDefaults) {
    clConfig const& config = read();
    EXPECT_EQ(&config, clConfig::getInstance());
    EXPECT_EQ(1360, config.VIDEO_XSIZE);
    EXPECT_EQ(768, config.VIDEO_YSIZE);
    EXPECT_EQ(1120, config.RENDER_3D_XSIZE);
    EXPECT_EQ(630, config.RENDER_3D_YSIZE);
    EXPECT_EQ(1120, config.MAIN_XSIZE) << "the 2-D main size follows the render size";
    EXPECT_EQ(630, config.MAIN_YSIZE);
    EXPECT_FALSE(config.USE_KEY_PAD_BOARD_DEVICE);
    EXPECT_FLOAT_EQ(0.2f, config.STR_STEERING_MARGIN);
    EXPECT_FLOAT_EQ(0.2f, config.STR_ACCEL_MARGIN);
    EXPECT_FLOAT_EQ(37800.0f, config.MAP_MESH_FAR_CLIP);
    EXPECT_FLOAT_EQ(350.0f, config.CANCEL_CAR_ENV_MAP);
    EXPECT_FLOAT_EQ(300.0f, config.CANCEL_CAR_SPECULAR);
    EXPECT_EQ(55, config.FRAME_RATE);
    EXPECT_TRUE(config.USE_SYNC_CONTROL);
    EXPECT_TRUE(config.USE_JAMMA_DEVICE);
    EXPECT_FALSE(config.USE_MAP_SHADER);
    EXPECT_FLOAT_EQ(-1.0f, config.NITRO_FIRE_RATE_PARM);
    EXPECT_EQ(3, config.RIVAL_BURNOUT_MEMBER);
}

// The rows hold usable values, but without a column headed "Value" none is taken: MAIN_XSIZE is
// neither 800 nor the row-missing 1360, but the file-missing 1120.
TEST_F(Config, TableWithoutValueColumnCountsAsMissing) {
    writeTable("Key,Setting\nMAIN_XSIZE,800\nUSE_KEY_PAD_BOARD_DEVICE,TRUE\n");
    clConfig const& config = read();
    EXPECT_EQ(1120, config.MAIN_XSIZE);
    EXPECT_FALSE(config.USE_KEY_PAD_BOARD_DEVICE);
}

TEST_F(Config, AMissingOrHeaderlessTableIsNamedInTheStartUpsReport) {
    struct Case {
        // An empty line in a case means there is nothing to report.
        char const* table;  // null: no file
        char const* line;
    };
    Case const cases[] = {
        {nullptr, "[CONFIG] data/csv/config.csv cannot be read: the defaults are used"},
        {"Key,Setting\nMAIN_XSIZE,800\n", "[CONFIG] data/csv/config.csv has no \"Value\" column: the defaults are used"},
        {"Key,Value\nMAIN_XSIZE,800\n", ""},
    };
    for (Case const& c : cases) {
        // Removing a file that does not exist is no error, so this also works on the first pass.
        // It keeps one case's table from reaching the next.
        boost::filesystem::remove("data/csv/config.csv");
        if (c.table != nullptr) writeTable(c.table);
        EXPECT_EQ(c.line, ConfigFileReport()) << (c.table != nullptr ? c.table : "no file");
    }
}

// The empty text leaves just the header line, so the Value column is found and the lookups of the
// keys fail.
TEST_F(Config, MissingRowsGiveTheRowMissingDefaults) {
    writeRows("");
    clConfig const& config = read();
    EXPECT_EQ(1360, config.MAIN_XSIZE);
    EXPECT_EQ(768, config.MAIN_YSIZE);
    EXPECT_TRUE(config.USE_KEY_PAD_BOARD_DEVICE);
    EXPECT_FLOAT_EQ(0.1f, config.STR_STEERING_MARGIN);
    EXPECT_FLOAT_EQ(38000.0f, config.MAP_MESH_FAR_CLIP);
    EXPECT_FLOAT_EQ(0.8f, config.CAR_LDR_SCALE);
    EXPECT_FALSE(config.MENU_LIGHT_CONTROL);
    EXPECT_TRUE(config.USE_INDEX_MESH);
    EXPECT_EQ(55, config.FRAME_RATE);
}

// The header is found below a leading comment line, and Value is the third column here. The Note
// cells in between may be empty without shifting the value.
TEST_F(Config, ValuesAreReadFromTheValueColumnWhereverItIs) {
    writeTable("// cabinet set-up\nKey,Note,Value\nFRAME_RATE,pacing,30\nMAIN_XSIZE,,1024\n"
               "STR_ACCEL_MARGIN,,0.35\nUSE_MAP_SHADER,,TRUE\nRIVAL_BURNOUT_MEMBER,,7\n");
    clConfig const& config = read();
    EXPECT_EQ(30, config.FRAME_RATE);
    EXPECT_EQ(1024, config.MAIN_XSIZE);
    EXPECT_FLOAT_EQ(0.35f, config.STR_ACCEL_MARGIN);
    EXPECT_TRUE(config.USE_MAP_SHADER);
    EXPECT_EQ(7, config.RIVAL_BURNOUT_MEMBER);
}

// Value has index 2, but these rows have one and two cells. Both keys get their row-missing
// default, and "short" from the Note column is not taken as a value.
TEST_F(Config, KeyRowWithoutAValueCellCountsAsMissing) {
    writeTable("Key,Note,Value\nMAIN_XSIZE\nMAIN_YSIZE,short\n");
    clConfig const& config = read();
    EXPECT_EQ(1360, config.MAIN_XSIZE);
    EXPECT_EQ(768, config.MAIN_YSIZE);
}

// There is no trimming and no folding of case: "TRUE " with a blank at the end is false, just like
// "1" or an empty cell.
TEST_F(Config, BooleansAreTrueOnlyForTheExactTextTRUE) {
    struct {
        char const* cell;
        bool expected;
    } const cases[] = {
        {"TRUE", true}, {"True", false}, {"true", false}, {"1", false},
        {"yes", false}, {" TRUE", false}, {"TRUE ", false}, {"", false},
    };
    for (auto const& c : cases) {
        writeRows(std::string("USE_JAMMA_DEVICE,") + c.cell + "\nUSE_MOUSE_DEVICE," + c.cell + "\n");
        clConfig const& config = read();
        EXPECT_EQ(c.expected, config.USE_JAMMA_DEVICE) << "\"" << c.cell << "\"";
        EXPECT_EQ(c.expected, config.USE_MOUSE_DEVICE) << "\"" << c.cell << "\"";
    }
}

// With sync control off the FRAME_RATE row has no effect. Even 0, which gives 55 when sync control
// is on, ends as 60.
TEST_F(Config, WithoutSyncControlTheFrameRateIs60) {
    writeRows("USE_SYNC_CONTROL,FALSE\nFRAME_RATE,30\n");
    EXPECT_EQ(60, read().FRAME_RATE);
    writeRows("USE_SYNC_CONTROL,FALSE\nFRAME_RATE,0\n");
    EXPECT_EQ(60, read().FRAME_RATE);
}

// The accepted range is 1 to 240, both included. A value outside it is replaced, not clamped: 241
// gives 55, not 240. Text that is no number and a number too large for an int end the same way.
// The tables have no USE_SYNC_CONTROL row, so this also relies on its row-missing default being
// on.
TEST_F(Config, FrameRateOutsideItsRangeFallsBackTo55) {
    struct {
        char const* cell;
        int expected;
    } const cases[] = {
        {"0", 55}, {"-5", 55}, {"abc", 55}, {"241", 55}, {"99999999999", 55},
        {"1", 1}, {"30", 30}, {"240", 240},
    };
    for (auto const& c : cases) {
        writeRows(std::string("FRAME_RATE,") + c.cell + "\n");
        EXPECT_EQ(c.expected, read().FRAME_RATE) << "\"" << c.cell << "\"";
    }
}

TEST_F(Config, EffectFullOverridesRatesAndRivalFlagsButNotFinishCall) {
    writeRows("EFFECT_FULL,TRUE\n");
    clConfig const& full = read();
    for (float const rate : {full.SMOKE_RATE_PARM, full.SPARK_RATE_PARM, full.BLACKMARK_RATE_PARM,
                             full.NITRO_FIRE_RATE_PARM, full.BURNOUT_RATE_PARAM}) {
        EXPECT_FLOAT_EQ(1.0f, rate);
    }
    for (bool const flag : {full.RIVAL_CAR_OVER_WRITE, full.RIVAL_SMOKE, full.RIVAL_SPARK,
                            full.RIVAL_BLACKMARK, full.RIVAL_NITRO_FIRE, full.RIVAL_BURNOUT}) {
        EXPECT_TRUE(flag);
    }
    // FINISH_CALL stays at its own default, although it stands among the rival flags in the
    // configuration.
    EXPECT_FALSE(full.FINISH_CALL);

    // The override wins although the row's own 0.5 is in the table too. The next read() destroys
    // the object behind full, so the checks from here on fetch the configuration again.
    writeRows("SMOKE_RATE_PARM,0.5\nRIVAL_SMOKE,FALSE\nEFFECT_FULL,TRUE\n");
    EXPECT_FLOAT_EQ(1.0f, read().SMOKE_RATE_PARM) << "its own row is overridden";
    EXPECT_TRUE(clConfig::getInstance()->RIVAL_SMOKE);

    // "True" is not the exact text, so the override stays off and the row's 0.5 counts.
    writeRows("SMOKE_RATE_PARM,0.5\nEFFECT_FULL,True\n");
    EXPECT_FLOAT_EQ(0.5f, read().SMOKE_RATE_PARM);
    EXPECT_FALSE(clConfig::getInstance()->RIVAL_SMOKE);
}

// The environment map distance falls back to CHANGE_LOD_CAR_LOW, here 400, and the specular
// distance to CHANGE_LOD_CAR_MIDDLE. A row of its own goes first: the specular distance is 10
// here, not 320.
TEST_F(Config, MissingCancelDistancesCopyTheLevelOfDetailDistances) {
    writeRows("CHANGE_LOD_CAR_LOW,400\nCHANGE_LOD_CAR_MIDDLE,320\nCANCEL_CAR_SPECULAR,10\n");
    clConfig const& config = read();
    EXPECT_FLOAT_EQ(400.0f, config.CANCEL_CAR_ENV_MAP);
    EXPECT_FLOAT_EQ(10.0f, config.CANCEL_CAR_SPECULAR);
    writeRows("CHANGE_LOD_CAR_MIDDLE,320\n");
    EXPECT_FLOAT_EQ(320.0f, read().CANCEL_CAR_SPECULAR);
}

TEST_F(Config, FixedSwitchesIgnoreTheTable) {
    // The rows ask for the opposite of the fixed values, so a switch that began to follow the
    // table would fail below.
    writeRows("USE_LDR,FALSE\nUSE_MAP,TRUE\nUSE_SCENE_STENCIL,TRUE\n");
    clConfig const& config = read();
    EXPECT_TRUE(config.USE_LDR);
    EXPECT_TRUE(config.USE_SCENE1);
    EXPECT_TRUE(config.USE_SCENE2);
    EXPECT_TRUE(config.USE_CAR_OBJECT);
    EXPECT_FALSE(config.USE_SCENE_STENCIL);
    EXPECT_TRUE(config.USE_DEPTH_16BIT);
    EXPECT_TRUE(config.USE_CAR_MANAGER);
    EXPECT_FALSE(config.USE_MAP);
}

TEST_F(Config, ZeroOrNegativeScreenSizeIsReportedByName) {
    std::string message;
    // Without a file the defaults pass the check, and the message stays empty on success.
    EXPECT_TRUE(read().checkScreenSizes(&message));
    EXPECT_EQ("", message);
    for (char const* key : {"VIDEO_XSIZE", "VIDEO_YSIZE", "RENDER_3D_XSIZE", "RENDER_3D_YSIZE",
                            "MAIN_XSIZE", "MAIN_YSIZE"}) {
        // One size is zero and the other five keep their positive defaults, so the message has to
        // name this key.
        writeRows(std::string(key) + ",0\n");
        EXPECT_FALSE(read().checkScreenSizes(&message)) << key;
        EXPECT_NE(std::string::npos, message.find(key)) << message;
        EXPECT_NE(std::string::npos, message.find("data/csv/config.csv")) << message;
    }
    writeRows("MAIN_YSIZE,-768\n");
    // The message pointer is optional; the result is the same without it. The negative size
    // reaches the check unclamped.
    EXPECT_FALSE(read().checkScreenSizes(nullptr));
}

// These functions are static, so no configuration is built for this test.
TEST_F(Config, BuildTexts) {
    EXPECT_STREQ("RCX100-1-NA-HDD0-A01", clConfig::getVersionString());
    EXPECT_STREQ("01/03/2011  MON  09:15:00", clConfig::getReleaseDate());
    EXPECT_STREQ("REV. 1.00.0001", clConfig::getRevisionString());
    EXPECT_EQ(10, clConfig::getGhostDummyIdOffset());
}

// A getter returns false and leaves the output as it was when the lookup fails. The start values
// differ from the cells, so the first half proves that a successful read does write.
TEST(ConfigCells, GettersLeaveTheOutputAloneWhenNothingIsFound) {
    clCSVObject table;
    table.loadString("Key,Value\nN,42\nF,0.5\nB,TRUE\nShort\n");
    int n = -1;
    float f = -1.0f;
    bool b = false;
    EXPECT_TRUE(GetCSVInt(&n, table, 1, "N"));
    EXPECT_EQ(42, n);
    EXPECT_TRUE(GetCSVFloat(&f, table, 1, "F"));
    EXPECT_FLOAT_EQ(0.5f, f);
    EXPECT_TRUE(GetCSVBool(&b, table, 1, "B"));
    EXPECT_TRUE(b);

    // The failures in turn: no output, an unknown key, a row that ends before the column, a
    // negative column and a column past the end. The outputs must then still hold the values read
    // above.
    EXPECT_FALSE(GetCSVInt(nullptr, table, 1, "N"));
    EXPECT_FALSE(GetCSVInt(&n, table, 1, "missing"));
    EXPECT_FALSE(GetCSVFloat(&f, table, 1, "Short"));
    EXPECT_FALSE(GetCSVBool(&b, table, -1, "B"));
    EXPECT_FALSE(GetCSVInt(&n, table, 9, "N"));
    EXPECT_EQ(42, n);
    EXPECT_FLOAT_EQ(0.5f, f);
    EXPECT_TRUE(b);
}
