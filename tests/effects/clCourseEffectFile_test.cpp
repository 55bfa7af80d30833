/*
 * Checks the course effect sheet in two ways: as text parsed in memory by
 * clCourseEffectFile::Read, and as files reached through clEffectManager and Save. The in-memory
 * cases pass a string to ReadSheet and compare the returned stEffectParam with literals, or with a
 * default-constructed one through ExpectDefaults. The on-disk cases run inside a temporary working
 * directory and need the clCSVObjectManager to exist before an effect manager is made. FULL feeds
 * both groups, so changing it moves expectations in each.
 */
#include "effects/clCourseEffectFile.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "effects/clEffectManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The param starts out default-constructed, so whatever Read does not set keeps its default and a
// test can tell a skipped value from a read one.
stEffectParam ReadSheet(std::string const& text) {
    clCSVObject sheet;
    sheet.loadString(text);
    stEffectParam param;
    clCourseEffectFile::Read(sheet, &param);
    return param;
}

// Compares with a fresh stEffectParam instead of literals, so a changed default needs no edit
// here. The two colours are sampled through one component each. The text in why names the case,
// since many sheets and courses share these lines.
void ExpectDefaults(stEffectParam const& p, std::string const& why) {
    stEffectParam const d;
    EXPECT_EQ(p.colorControlEnable, d.colorControlEnable) << why;
    EXPECT_EQ(p.gamma, d.gamma) << why;
    EXPECT_EQ(p.contrast, d.contrast) << why;
    EXPECT_EQ(p.fogEnable, d.fogEnable) << why;
    EXPECT_EQ(p.fogNear, d.fogNear) << why;
    EXPECT_EQ(p.fogFar, d.fogFar) << why;
    EXPECT_EQ(p.fogColor.x, d.fogColor.x) << why;
    EXPECT_EQ(p.bloomEnable, d.bloomEnable) << why;
    EXPECT_EQ(p.dispersionRev, d.dispersionRev) << why;
    EXPECT_EQ(p.skyColor.z, d.skyColor.z) << why;
    EXPECT_EQ(p.brightRate, d.brightRate) << why;
    EXPECT_EQ(p.toneMapEnable, d.toneMapEnable) << why;
    EXPECT_TRUE(p.toneMapData.empty()) << why;
}

// Each header row opens with an empty cell, which puts Param or Param1 in column 1, beside the
// keys in column 0. The three data blocks start at 10, 30 and 5, so a reader that sorted them
// would give 5, 10, 30 and fail. The second block leaves out Rate to show a zone's default.
std::string const FULL =
    "<<color-control>>\n,Param\nEnable,0\nGamma,2.2\nContrast,0.3\n<<end-color-control>>\n"
    "<<fog>>\n,Param1,Param2,Param3\nEnable,1\nNear,500\nFar,9000\nColor,0.1,0.2,0.3\n<<end-fog>>\n"
    "<<bloom>>\n,Param1,Param2,Param3\nEnable,1\nDispersionRev,3\nDispersionSun,9\nSkyMinRate,0.5\n"
    "SkyMaxRate,2\nSkyAttenuation,0.7\nSkyColor,0.4,0.5,0.6\nBrightRate,1.5\n<<end-bloom>>\n"
    "<<tone-mapping>>\n,Param\nEnable,1\n"
    "<<data>>\nStartPoint,10\nEndPoint,20\nRate,0.5\nInCounter,0.3\nOutCounter,0.2\nBloom,1.5\n"
    "FocusOut,8\nFocusWait,60\nFocusReverse,120\n<<end-data>>\n"
    "<<data>>\nStartPoint,30\nEndPoint,40\nInCounter,0.1\n<<end-data>>\n"
    "<<data>>\nStartPoint,5\nEndPoint,6\nRate,0.8\n<<end-data>>\n"
    "<<end-tone-mapping>>\n";

TEST(CourseEffectFile, EverySectionIsReadAndTheZonesStayInFileOrder) {
    stEffectParam const p = ReadSheet(FULL);
    EXPECT_FALSE(p.colorControlEnable);
    EXPECT_FLOAT_EQ(p.gamma, 2.2f);
    EXPECT_FLOAT_EQ(p.contrast, 0.3f);
    EXPECT_TRUE(p.fogEnable);
    EXPECT_FLOAT_EQ(p.fogNear, 500.0f);
    EXPECT_FLOAT_EQ(p.fogFar, 9000.0f);
    EXPECT_FLOAT_EQ(p.fogColor.y, 0.2f);
    EXPECT_FLOAT_EQ(p.fogColor.z, 0.3f);
    EXPECT_TRUE(p.bloomEnable);
    EXPECT_FLOAT_EQ(p.dispersionRev, 3.0f);
    EXPECT_FLOAT_EQ(p.dispersionSun, 9.0f);
    EXPECT_FLOAT_EQ(p.skyMinRate, 0.5f);
    EXPECT_FLOAT_EQ(p.skyMaxRate, 2.0f);
    EXPECT_FLOAT_EQ(p.skyAttenuation, 0.7f);
    EXPECT_FLOAT_EQ(p.skyColor.x, 0.4f);
    EXPECT_FLOAT_EQ(p.brightRate, 1.5f);
    EXPECT_TRUE(p.toneMapEnable);
    // Fatal on purpose: the lines below index the vector and would read past its end if a zone
    // were lost.
    ASSERT_EQ(p.toneMapData.size(), 3u);
    EXPECT_EQ(p.toneMapData[0].StartPoint, 10);
    EXPECT_EQ(p.toneMapData[0].EndPoint, 20);
    EXPECT_FLOAT_EQ(p.toneMapData[0].Rate, 0.5f);
    EXPECT_FLOAT_EQ(p.toneMapData[0].OutCounter, 0.2f);
    EXPECT_FLOAT_EQ(p.toneMapData[0].Bloom, 1.5f);
    EXPECT_FLOAT_EQ(p.toneMapData[0].FocusReverse, 120.0f);
    EXPECT_EQ(p.toneMapData[1].StartPoint, 30);
    EXPECT_FLOAT_EQ(p.toneMapData[1].Rate, 1.0f) << "a zone without Rate";
    EXPECT_FLOAT_EQ(p.toneMapData[1].InCounter, 0.1f);
    EXPECT_FLOAT_EQ(p.toneMapData[1].FocusReverse, 0.0f);
    EXPECT_EQ(p.toneMapData[2].StartPoint, 5);
    EXPECT_FLOAT_EQ(p.toneMapData[2].Rate, 0.8f);
}

// The fog block has no Enable row, and the next Enable in the text belongs to bloom. A key search
// running past the fog's end marker would pick up that 1 and switch the fog on.
TEST(CourseEffectFile, AKeyOfALaterSectionDoesNotSetAnEarlierOne) {
    stEffectParam const p = ReadSheet(
        "<<fog>>\n,Param1\nNear,700\n<<end-fog>>\n<<bloom>>\n,Param1\nEnable,1\n<<end-bloom>>\n");
    EXPECT_FALSE(p.fogEnable);
    EXPECT_FLOAT_EQ(p.fogNear, 700.0f);
    EXPECT_TRUE(p.bloomEnable);
    EXPECT_FALSE(p.toneMapEnable);
    EXPECT_TRUE(p.toneMapData.empty());
}

// Without its end marker the block's rows are not taken: 3, 9 and 0.4 are ignored and the zone
// shows -1, -1 and 1.0. The start marker alone still adds the zone, hence the size of 1.
TEST(CourseEffectFile, ADataBlockWithoutItsEndGivesADefaultZone) {
    stEffectParam const p = ReadSheet(
        "<<tone-mapping>>\n,Param\nEnable,1\n<<data>>\nStartPoint,3\nEndPoint,9\nRate,0.4\n"
        "<<end-tone-mapping>>\n");
    ASSERT_EQ(p.toneMapData.size(), 1u);
    EXPECT_EQ(p.toneMapData[0].StartPoint, -1);
    EXPECT_EQ(p.toneMapData[0].EndPoint, -1);
    EXPECT_FLOAT_EQ(p.toneMapData[0].Rate, 1.0f);
}

// Sheets that lack what locates a value, or hold something else than a number there.
TEST(CourseEffectFile, HostileSheetsKeepTheDefaults) {
    struct stCase {
        char const* why;
        char const* text;
    };
    // In "short lines" the titles stand in columns 3 to 5, past the last cell of the rows below
    // them. In "not numbers" 1e999 is too large for a float, and nan must not pass as a distance.
    // The last two cases hold readable rows, but with the markers in the wrong order or the titles
    // outside the section.
    stCase const cases[] = {
        {"empty", ""},
        {"markers only", "<<color-control>>\n<<fog>>\n<<bloom>>\n<<tone-mapping>>\n<<data>>\n"},
        {"no header cells", "<<color-control>>\nEnable,0\nGamma,3\n<<end-color-control>>\n<<fog>>\nEnable,1\n<<end-fog>>\n"},
        {"short lines", "<<color-control>>\n,,,,Param\nEnable\nGamma\n<<end-color-control>>\n"
                        "<<fog>>\n,,,Param1,Param2,Param3\nColor,1\n<<end-fog>>\n"},
        {"not numbers", "<<color-control>>\n,Param\nEnable,yes\nGamma,abc\nContrast,1e999\n<<end-color-control>>\n"
                        "<<fog>>\n,Param1,Param2,Param3\nEnable,on\nNear,nan\nColor,1,x,1\n<<end-fog>>\n"},
        {"end before start", "<<end-color-control>>\n,Param\nGamma,3\n<<color-control>>\n"},
        {"header after the end", "<<fog>>\nEnable,1\n<<end-fog>>\n,Param1\n"},
    };
    for (stCase const& c : cases) ExpectDefaults(ReadSheet(c.text), c.why);
}

// Covers a cell that is text, a row without a cell and a number with text after it. The last is
// refused as a whole: Rate stays 1.0 and does not become 0.5. FocusOut 8.7 loses its fraction and
// is not rounded up to 9.
TEST(CourseEffectFile, ZonesWithBadCellsKeepTheirDefaults) {
    stEffectParam const p = ReadSheet(
        "<<tone-mapping>>\n,Param\nEnable,1\n<<data>>\nStartPoint,x\nEndPoint\nRate,0.5junk\nFocusOut,8.7\n"
        "<<end-data>>\n<<end-tone-mapping>>\n");
    ASSERT_EQ(p.toneMapData.size(), 1u);
    EXPECT_EQ(p.toneMapData[0].StartPoint, -1);
    EXPECT_EQ(p.toneMapData[0].EndPoint, -1);
    EXPECT_FLOAT_EQ(p.toneMapData[0].Rate, 1.0f);
    EXPECT_FLOAT_EQ(p.toneMapData[0].FocusOut, 8.0f) << "read as a whole number";
}

// The cache in a directory of its own, with or without the course files.
class CourseEffectFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override { new clCSVObjectManager(8); }
    void TearDown() override {
        // The effect manager goes before the sheet cache, the reverse of the order in which they
        // were made. This call also runs when no instance exists, as after the test that calls
        // Save directly.
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clCSVObjectManager>::destroyInstance();
    }
    // An ofstream does not create directories, so the path is cut at its last slash and they are
    // made first. Binary mode keeps \r\n as given, on which the byte comparisons after a save
    // depend.
    void Write(std::string const& relative, std::string const& text) const {
        std::string const path = m_dir.file(relative);
        std::filesystem::create_directories(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(std::string const& relative) const {
        std::ifstream in(m_dir.file(relative), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    TempDir m_dir;
    // Declared after m_dir, so it is built from an existing directory and destroyed before that
    // directory's owner.
    ScopedWorkingDirectory m_cwd{m_dir.path()};
};

TEST_F(CourseEffectFileOnDisk, NoFileOrCourseZeroGivesEveryDefault) {
    for (int course : {0, 1, 7}) {
        auto* const effects = new clEffectManager(static_cast<enGameCourseId>(course));
        stEffectParam seen;
        effects->GetColorControl(&seen.colorControlEnable, &seen.gamma, &seen.contrast);
        effects->GetFogParameter(&seen.fogEnable, &seen.fogNear, &seen.fogFar, &seen.fogColor);
        float dispersion = 0.0f;
        effects->GetBloomParameter(&seen.bloomEnable, &dispersion, &seen.dispersionRev, &seen.dispersionSun,
                                   &seen.skyMinRate, &seen.skyMaxRate, &seen.skyAttenuation, &seen.brightRate,
                                   &seen.skyColor);
        // The second output is not wanted here; a null pointer is accepted in its place.
        effects->GetToneMapParameter(&seen.toneMapEnable, nullptr);
        seen.toneMapData = effects->GetToneMapData();
        ExpectDefaults(seen, "course " + std::to_string(course));
        EXPECT_FALSE(effects->SaveParam());
        // Destroyed inside the loop so that the next turn can make the manager of another course.
        teSingleton<clEffectManager>::destroyInstance();
    }
}

TEST_F(CourseEffectFileOnDisk, TheEffectManagerReadsItsCoursesFile) {
    Write(clCourseEffectFile::Path(2), FULL);
    auto* const effects = new clEffectManager(static_cast<enGameCourseId>(2));
    bool fog = false;
    float fogFar = 0.0f;
    effects->GetFogParameter(&fog, nullptr, &fogFar, nullptr);
    EXPECT_TRUE(fog);
    EXPECT_FLOAT_EQ(fogFar, 9000.0f);
    EXPECT_EQ(effects->GetToneMapData().size(), 3u);
}

// Compares the whole file byte for byte. Enable, Gamma and Color are rewritten, floats with six
// decimals, so 2.5 becomes 2.500000. Contrast and the fog's Enable, Near and Far have new values
// but no rows, and no rows are added for them. Comment lines, the extra cells "keep" and "x", the
// \r\n ends and the missing last line break must survive.
TEST_F(CourseEffectFileOnDisk, SaveRewritesOnlyTheValuesOfKeysThatExistAndKeepsComments) {
    std::string const before =
        "// colour first\r\n<<color-control>>\r\n,Param,note\r\nEnable,1,keep\r\n// gamma below\r\nGamma,1.0,x\r\n"
        "<<end-color-control>>\r\n<<fog>>\r\n,Param1,Param2,Param3\r\nColor,1,1,1\r\n<<end-fog>>\r\n"
        "<<tone-mapping>>\r\n,Param\r\nEnable,0\r\n<<data>>\r\nRate,0.5\r\n<<end-data>>\r\n<<end-tone-mapping>>";
    Write(clCourseEffectFile::Path(3), before);
    auto* const effects = new clEffectManager(static_cast<enGameCourseId>(3));
    effects->SetUseColorControl(false);
    effects->SetColorControl(2.5f, 0.75f);
    effects->SetFogParameter(true, 1.0f, 2.0f, clVector3f(0.25f, 0.5f, 0.75f));
    effects->SetToneMapParameter(true);
    ASSERT_TRUE(effects->SaveParam());
    std::string const expected =
        "// colour first\r\n<<color-control>>\r\n,Param,note\r\nEnable,0,keep\r\n// gamma below\r\nGamma,2.500000,x\r\n"
        "<<end-color-control>>\r\n<<fog>>\r\n,Param1,Param2,Param3\r\nColor,0.250000,0.500000,0.750000\r\n<<end-fog>>\r\n"
        "<<tone-mapping>>\r\n,Param\r\nEnable,1\r\n<<data>>\r\nRate,0.5\r\n<<end-data>>\r\n<<end-tone-mapping>>";
    EXPECT_EQ(Read(clCourseEffectFile::Path(3)), expected);
    std::ifstream leftover(m_dir.file(std::string(clCourseEffectFile::Path(3)) + ".tmp"));
    EXPECT_FALSE(leftover.good()) << "the temporary file is renamed into place";
}

// The mark stands directly before the first section marker, so a plain comparison of that line
// with the marker's text would miss the section and leave Enable and Gamma as they were.
TEST_F(CourseEffectFileOnDisk, SaveOfAFileWithAByteOrderMarkRewritesItsFirstSectionAndKeepsTheMark) {
    std::string const bom = "\xEF\xBB\xBF";
    Write("effect.csv", bom + "<<color-control>>\n,Param\nEnable,1\nGamma,1.0\n<<end-color-control>>\n");
    stEffectParam param;
    param.colorControlEnable = false;
    param.gamma = 2.5f;
    ASSERT_TRUE(clCourseEffectFile::Save(m_dir.file("effect.csv"), param));
    EXPECT_EQ(bom + "<<color-control>>\n,Param\nEnable,0\nGamma,2.500000\n<<end-color-control>>\n", Read("effect.csv"));
}

}  // namespace
