// The race's first-frame drawing: the texture pass from the base slot to the start-pack texture,
// the map pass over every area but the last from five directions, and only once per object.
#include "seq/util/clTestCarDisp.h"

#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "effects/clMap.h"
#include "game/clGame.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include "draw/DrawTestSupport.h"
#include "effects/MapTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nsMapTest::WriteFile;

// Counts the GL draw calls of the first-frame passes, using textures and London maps built from
// generated files in a temporary directory. The tests fill the texture table or a map through the
// helpers, set the base slot and wrap a pass in CountDraws. The base is static state shared by
// every clTestCarDisp, so SetUp saves it and TearDown puts it back.
class FirstFrameTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_world = std::make_unique<nsMapTest::clMapWorld>(m_dir.path(), 0);
        clConfig::getInstance()->VIDEO_XSIZE = GLTestWindow::WIDTH;
        clConfig::getInstance()->VIDEO_YSIZE = GLTestWindow::HEIGHT;
        m_savedBase = clTestCarDisp::GetFirstDrawBase();
    }
    void TearDown() override {
        clTestCarDisp::SetFirstDrawBase(m_savedBase);
        // The map goes before the world it was built in, and both go before GLTest::TearDown, the
        // reverse of the order they were made in.
        m_map.reset();
        m_world.reset();
        GLTest::TearDown();
    }

    // Loads a small texture of that file name; returns its slot.
    int Texture(std::string const& name) {
        nsToolkit::stImage image;
        image.width = image.height = 4;
        image.rgba.assign(64, 128);
        std::string const path = m_dir.file("textures/" + name);
        WriteFile(path, nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false));
        return mmAcquireTexture(path.c_str(), name.c_str(), GL_REPEAT);
    }

    // A London map whose numbered areas each draw one square (areas in all, the finish last).
    void LondonMap(int areas) {
        nsToolkit::stModelDesc model;
        model.materials = {nsToolkit::stMaterialDesc{}};
        nsToolkit::stNodeDesc node = nsDrawTest::MakeNode("square");
        node.meshes = {nsDrawTest::MakeQuadMesh(1.0f, 0)};
        model.topNodes = {node};
        WriteFile(m_dir.file("data/model/stage/test/square.bin"), nsToolkit::WriteModel(model));
        std::string sheet = "<<data-directory>>\ndata/model/stage/test/\n<<model-data>>\nsquare\n<</model-data>>\n"
                            "<<split-data>>\n";
        // Writes one area fewer than asked for, since FINISH below is the last: areas = 4 gives
        // A0, A1, A2 and FINISH.
        for (int i = 0; i + 1 < areas; ++i) {
            sheet += "<<area>>,A" + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) +
                     "\nsquare,1\n<</area>>\n";
        }
        sheet += "<<area>>,FINISH\nsquare,1\n<</area>>\n<</split-data>>\n";
        WriteFile(m_dir.file("data/csv/map/area/map_london.csv"), sheet);
        // One test builds several maps from this same path, so a sheet loaded earlier is dropped
        // first; otherwise the new map could get the old number of areas.
        clCSVObjectManager::getInstance()->Free("data/csv/map/area/map_london.csv");
        m_map = std::make_unique<clMap>(enGameCourseId_London, false);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(m_map->GetAreaIndexMax(), areas);
    }

    template <typename F>
    static int CountDraws(F fn) {
        // The recorder lives for one call, so draws made while preparing textures or a map are not
        // counted.
        ScopedGLCallRecorder recorder(true);
        fn();
        return recorder->count("glDrawElements") + recorder->count("glDrawArrays");
    }

    TempDir m_dir;
    std::unique_ptr<nsMapTest::clMapWorld> m_world;
    std::unique_ptr<clMap> m_map;
    int m_savedBase = 0;
};

TEST_F(FirstFrameTest, TheTexturePassDrawsTheUsedSlotsFromTheBaseToTheStartPack) {
    std::vector<int> slots;
    for (char const* name : {"a.dds", "b.dds", "cp_pack_start_london.dds", "c.dds", "d.dds"}) {
        slots.push_back(Texture(name));
        ASSERT_GE(slots.back(), 0);
    }
    mmReleaseTexture(slots[1]);  // a free slot is skipped
    struct stCase {
        int base;
        int draws;
    };
    clTestCarDisp display;
    // From a's slot the pass draws a and the start pack, 2, as b's slot is free; from the pack's
    // own slot it draws just that, 1. A base past the pack never meets it and runs on to the last
    // used slot: c and d, 2. One past d leaves nothing.
    for (stCase const c : {stCase{slots[0], 2}, stCase{slots[2], 1}, stCase{slots[3], 2}, stCase{slots[4] + 1, 0}}) {
        clTestCarDisp::SetFirstDrawBase(c.base);
        EXPECT_EQ(CountDraws([&] { display.DrawFirstFrameTexture(); }), c.draws) << "base " << c.base;
    }
    EXPECT_TRUE(GetUseShaderFlag()) << "the shader setting is put back";
}

TEST_F(FirstFrameTest, TheBaseTakesOnlySlotsOfTheTable) {
    for (int value : {-1, 1024, 5000}) {
        // 17 is set anew before each bad value, so a refused value shows as an unchanged 17. 1024
        // is the first number past the table, whose last slot is 1023.
        clTestCarDisp::SetFirstDrawBase(17);
        clTestCarDisp::SetFirstDrawBase(value);
        EXPECT_EQ(clTestCarDisp::GetFirstDrawBase(), 17) << value;
    }
    clTestCarDisp::SetFirstDrawBase(1023);
    EXPECT_EQ(clTestCarDisp::GetFirstDrawBase(), 1023);
    clTestCarDisp::SetFirstDrawBase(0);
    EXPECT_EQ(clTestCarDisp::GetFirstDrawBase(), 0);
}

TEST_F(FirstFrameTest, LondonsMapPassDrawsFiftySixAreasFiveTimesEach) {
    struct stCase {
        int areas;
        int drawn;  // min(areas, 57 cameras) - 1
    };
    // With 57 or 60 areas the 57 cameras are the limit, 57 - 1 = 56; with 10 areas the map is, 10
    // - 1 = 9.
    for (stCase const c : {stCase{57, 56}, stCase{60, 56}, stCase{10, 9}}) {
        m_map.reset();
        LondonMap(c.areas);
        clTestCarDisp display;
        EXPECT_EQ(CountDraws([&] { display.DrawFirstFrameMap(enGameCourseId_London, m_map.get()); }),
                  c.drawn * clTestCarDisp::MAP_DIRECTIONS)
            << c.areas << " areas";
    }
    clTestCarDisp display;
    // m_map is still the ten-area London map here, so the zero comes from the course id and not
    // from a lack of areas.
    for (int course : {0, 5, -1}) {
        EXPECT_EQ(CountDraws([&] { display.DrawFirstFrameMap(static_cast<enGameCourseId>(course), m_map.get()); }), 0);
    }
    EXPECT_TRUE(GetUseShaderFlag());
}

TEST_F(FirstFrameTest, OnlyTheFirstDrawFirstFrameDraws) {
    Texture("cp_pack_start_london.dds");
    clTestCarDisp::SetFirstDrawBase(0);
    LondonMap(4);
    clTestCarDisp display;
    EXPECT_TRUE(display.IsFirstFrame());
    ClearWindow(0.0f, 0.0f, 1.0f, 1.0f);
    // One texture draw for the start pack, plus 3 of the 4 areas from five directions: 1 + 3 * 5 =
    // 16.
    EXPECT_EQ(CountDraws([&] { display.DrawFirstFrame(enGameCourseId_London, m_map.get()); }),
              1 + 3 * clTestCarDisp::MAP_DIRECTIONS);
    EXPECT_FALSE(display.IsFirstFrame());
    EXPECT_EQ(CountDraws([&] { display.DrawFirstFrame(enGameCourseId_London, m_map.get()); }), 0);
    // Nothing of it stays in the picture: the window holds the clear colour.
    RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    float clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // Only red, green and blue are replaced; alpha keeps the value read back, so it cannot count
    // as a difference.
    RgbaImage cleared = image;
    for (std::size_t i = 0; i < cleared.pixels.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) cleared.pixels[i + k] = static_cast<uint8_t>(clear[k] * 255.0f + 0.5f);
    }
    EXPECT_EQ(CountDifferentPixels(image, cleared, 2), 0);
}

}  // namespace
