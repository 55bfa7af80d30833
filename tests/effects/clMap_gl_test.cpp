// The course map: areas chosen by the own car's line point, the finish area after the goal, the
// fog, shadow and feature switches per entry, and the generated cities drawn from their first-frame
// cameras. Set GL_TEST_PICTURES=DIR to keep the pictures.
#include "effects/clMap.h"

#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "effects/clMapData.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/RaceSceneAreaData.h"
#include "support/CourseTreeFiles.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include "draw/DrawTestSupport.h"
#include "effects/MapTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;
// Indexed by the zero-based course, in the order of CityName below: Chicago, London, SanFrancisco,
// NewYork. The finish area is counted, so Chicago's 24 are 23 areas with line points and the
// finish.
constexpr int AREA_COUNTS[4] = {24, 57, 24, 61};

using nsMapTest::clMapWorld;
using nsMapTest::WriteFile;

// One square model of one material; environment: the material has an environment map.
std::string SquareModel(bool environment) {
    nsToolkit::stModelDesc model;
    nsToolkit::stMaterialDesc material;
    if (environment) {
        // The value is an index into model.textures, so slot 3 uses env.dds. The loaded material
        // then carries FLAG_ENVIRONMENT, which the feature switch test relies on.
        material.textures[3] = 0;
        model.textures = {"env.dds"};
    }
    model.materials = {material};
    // Build uses an identity view with near 1 and far 100, so a square at z = -5 is straight ahead
    // and inside the view. The draw counts of the tests depend on its not being culled.
    nsToolkit::stNodeDesc node = nsDrawTest::MakeNode("square", {0.0f, 0.0f, -5.0f});
    node.boundRadius = 3.0f;
    node.meshes = {nsDrawTest::MakeQuadMesh(1.0f, 0)};
    model.topNodes = {node};
    return nsToolkit::WriteModel(model);
}

// A small map of Chicago: its sheet (the text given) and models "road", "shiny" (environment
// mapped), "tower_bkg" and a model whose name is longer than 63 characters.
class MapFixtureTest : public GLTest {
protected:
    // The name has 68 characters. Cut to 63 it would end in "_of", which is the name the
    // comparison test puts in its sheet.
    static constexpr char const* LONG_NAME =
        "a_model_name_that_runs_on_well_beyond_sixty_three_characters_of_text";

    void SetUp() override {
        GLTest::SetUp();
        std::string const models = m_dir.file("data/model/stage/test/");
        WriteFile(models + "road.bin", SquareModel(false));
        WriteFile(models + "tower_bkg.bin", SquareModel(false));
        WriteFile(models + "shiny.bin", SquareModel(true));
        WriteFile(models + LONG_NAME + ".bin", SquareModel(false));
        nsToolkit::stImage image;
        image.width = image.height = 4;
        // Four by four pixels of four bytes each make the 64 bytes.
        image.rgba.assign(64, 200);
        // The model names its texture without a path, and the image is written into the same
        // directory as the models.
        WriteFile(models + "env.dds", nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false));
        std::string error;
        ASSERT_TRUE(nsToolkit::WriteDrawShaders(nsToolkit::RepositoryAssetDirectory(), m_dir.file("data/draw"), &error))
            << error;
    }
    void TearDown() override {
        // The map and the world are dropped before the base fixture is torn down, because the
        // map's models hold GL objects.
        m_map.reset();
        m_world.reset();
        GLTest::TearDown();
    }

    void Build(std::string const& sheet) {
        // The sheet has to be on disk before the map is constructed, since the constructor reads
        // it. A second Build in the same test writes over it, and such a test first resets the map
        // and then the world.
        WriteFile(m_dir.file("data/csv/map/area/map_chicago.csv"), sheet);
        m_world = std::make_unique<clMapWorld>(m_dir.path(), 1, true);
        m_view = std::make_unique<clMMVIEW>(0, 0, W, H, 60.0f, 1.0f, 100.0f);
        m_view->setupView();
        clMatrixStack::getInstance()->LoadIdentity(MATRIX_VIEW);
        m_map = std::make_unique<clMap>(enGameCourseId_Chicago, false);
    }

    static std::string Sheet(std::string const& areas) {
        return std::string("<<data-directory>>\ndata/model/stage/test/\n<<model-data>>\nroad\ntower_bkg\nshiny\n") +
               LONG_NAME + "\n<</model-data>>\n<<split-data>>\n" + areas + "<</split-data>>\n";
    }

    // Draw calls of fn, and the calls it sent.
    template <typename F>
    int CountDraws(F fn, std::vector<std::string>* calls = nullptr) {
        ScopedGLCallRecorder recorder(true);
        fn();
        // The list is replaced and not added to, so a test can hand in the same vector again and
        // again.
        if (calls != nullptr) *calls = recorder->calls();
        return recorder->count("glDrawElements") + recorder->count("glDrawArrays");
    }

    TempDir m_dir;
    std::unique_ptr<clMapWorld> m_world;
    std::unique_ptr<clMMVIEW> m_view;
    std::unique_ptr<clMap> m_map;
};

// The areas with points hold one, two and three models, so a draw count tells which of them was
// drawn. The first two share points 5 to 10, and 21 to 29 belong to no area. The first number
// after a model name is its fog switch; an optional second one is its feature switch. FINISH has
// no line points.
std::string const TWO_AREAS =
    "<<area>>,first,0,10\nroad,1\n<</area>>\n"
    "<<area>>,second,5,20\nroad,1\nshiny,1\n<</area>>\n"
    "<<area>>,third,30,40\nroad,1\ntower_bkg,1\nshiny,1\n<</area>>\n"
    "<<area>>,FINISH\ntower_bkg,1\n<</area>>\n";

TEST_F(MapFixtureTest, BeforeAnyAreaNoModelIsDrawnAndTheNameIsUnknwon) {
    Build(Sheet(TWO_AREAS));
    EXPECT_EQ(m_map->GetModelCount(), 4);
    // The finish area counts towards the number of areas, though no line point chooses it.
    EXPECT_EQ(m_map->GetAreaIndexMax(), 4);
    EXPECT_EQ(m_map->GetAreaIndex(), -1);
    // Two spellings are in use and both are pinned by the tests: without an argument and with no
    // area chosen the name is "unknwon", while an index out of range gives "unknown".
    EXPECT_STREQ(m_map->GetAreaName(), "unknwon");
    EXPECT_EQ(CountDraws([&] { m_map->Draw(); }), 0);
    m_map->Update();  // the own entry is not on the line yet
    EXPECT_EQ(m_map->GetAreaIndex(), -1);
}

TEST_F(MapFixtureTest, ThePointChoosesTheFirstAreaHoldingItAndAPointInNoneKeepsTheArea) {
    Build(Sheet(TWO_AREAS));
    struct stCase {
        int point;
        int area;
    };
    // 5..10 lie in both of the first two areas; 25 lies in none.
    for (stCase const c : {stCase{0, 0}, stCase{7, 0}, stCase{10, 0}, stCase{11, 1}, stCase{25, 1}, stCase{35, 2},
                           stCase{25, 2}, stCase{5, 0}}) {
        clMapWorld::PutOwnCar(c.point, 3);
        m_map->Update();
        EXPECT_EQ(m_map->GetAreaIndex(), c.area) << "point " << c.point;
    }
    EXPECT_STREQ(m_map->GetAreaName(), "first");
    EXPECT_STREQ(m_map->GetAreaName(1), "second");
    EXPECT_STREQ(m_map->GetAreaName(3), "FINISH");
    EXPECT_STREQ(m_map->GetAreaName(4), "unknown");
    EXPECT_STREQ(m_map->GetAreaName(-1), "unknown");
    // The last row chose area 0, which holds one model; point 35 below moves on to area 2 with
    // three.
    EXPECT_EQ(CountDraws([&] { m_map->Draw(); }), 1);
    clMapWorld::PutOwnCar(35, 3);
    m_map->Update();
    EXPECT_EQ(CountDraws([&] { m_map->Draw(); }), 3);
}

TEST_F(MapFixtureTest, AfterTheGoalTheFinishAreaIsDrawnAndTheAreaStays) {
    Build(Sheet(TWO_AREAS));
    clMapWorld::PutOwnCar(0);
    m_map->Update();
    // From here on the line point no longer chooses an area: 35 would have given area 2, but the
    // index stays at 0.
    clGame::getInstance()->m_finish = true;
    clMapWorld::PutOwnCar(35);
    m_map->Update();
    EXPECT_EQ(m_map->GetAreaIndex(), 0);
    ASSERT_EQ(m_map->GetFinishArea().entries.size(), 1u);
    // Model 1 is tower_bkg, the one row of the FINISH area.
    EXPECT_EQ(m_map->GetFinishArea().entries[0].model, 1);
    std::vector<std::string> calls;
    EXPECT_EQ(CountDraws([&] { m_map->Draw(); }, &calls), 1);
    // The finish area's numbered place holds nothing to draw.
    EXPECT_TRUE(m_map->GetSplitMap(3).entries.empty());
    // The finish area keeps its number 3 among the areas, but its entries are reached through
    // GetFinishArea, and a first point of -1 marks it as having no stretch of the line.
    EXPECT_EQ(m_map->GetSplitMap(3).first, -1);
}

TEST_F(MapFixtureTest, DrawAreaDrawsNothingBelowZeroOrFromTheLastArea) {
    Build(Sheet(TWO_AREAS));
    struct stCase {
        int area;
        int draws;
    };
    // Index 3 is the finish area, which draws nothing here although it has a model, and 4 is one
    // past the end.
    for (stCase const c : {stCase{-1, 0}, stCase{0, 1}, stCase{1, 2}, stCase{2, 3}, stCase{3, 0}, stCase{4, 0}}) {
        EXPECT_EQ(CountDraws([&] { m_map->DrawArea(c.area); }), c.draws) << "area " << c.area;
    }
    EXPECT_EQ(m_map->GetAreaIndex(), -1) << "drawing an area does not select it";
}

TEST_F(MapFixtureTest, AnEntryWithoutFogIsDrawnWithoutFogAndNoEntryTurnsFogOn) {
    Build(Sheet("<<area>>,a,0,10\nroad,1\nshiny,0\nroad,1\n<</area>>\n"));
    clMapWorld::PutOwnCar(3);
    m_map->Update();
    clDrawManager& manager = *clDrawManager::getInstance();
    manager.setFogControl(true);
    std::string const enable = GLCall("glEnable", GL_FOG);
    std::string const disable = GLCall("glDisable", GL_FOG);

    manager.setFog(true);
    std::vector<std::string> calls;
    EXPECT_EQ(CountDraws([&] { m_map->Draw(); }, &calls), 3);
    // Fog goes off for the second entry only, then back on; it is on again after the draw.
    std::vector<std::string> sequence;
    for (std::string const& call : calls) {
        // Calls are recorded as text, so comparing rfind(..., 0) with 0 asks whether the text
        // starts with the name. The fog calls are compared whole, arguments included.
        if (call == enable || call == disable || call.rfind("glDrawElements", 0) == 0) {
            sequence.push_back(call == enable ? "fog on" : call == disable ? "fog off" : "draw");
        }
    }
    // The final "fog on" follows a draw that already had fog: Draw sends the restoring call at its
    // end even when the last entry changed nothing.
    EXPECT_EQ(sequence, (std::vector<std::string>{"draw", "fog off", "draw", "fog on", "draw", "fog on"}));
    EXPECT_TRUE(manager.isFog());

    // With the caller's fog off, the two entries whose switch is 1 must not turn it on. An entry's
    // switch can take fog away but not add it.
    manager.setFog(false);
    EXPECT_EQ(CountDraws([&] { m_map->Draw(); }, &calls), 3);
    for (std::string const& call : calls) EXPECT_NE(call, enable);
    EXPECT_FALSE(manager.isFog());
}

// The renderer is handed the first model drawn before the next is sent: once per area, never in an
// area of one model, and never before a model has been drawn (an entry naming no model is skipped).
TEST_F(MapFixtureTest, TheFirstModelDrawnIsHandedOverBeforeTheNextOne) {
    Build(Sheet(TWO_AREAS));
    clMap::stSplitMap skipped;
    // This area is made by hand because a sheet row with an unknown name is dropped on loading.
    // Model -1 stands for no model, so the hand-over is expected after model 0, the second entry,
    // and not after the first.
    skipped.entries = {clMap::stDrawData{-1}, clMap::stDrawData{0}, clMap::stDrawData{1}};
    struct stCase {
        char const* name;
        clMap::stSplitMap const* area;
        std::vector<std::string> expected;
    };
    stCase const cases[] = {
        {"one model", &m_map->GetSplitMap(0), {"draw"}},
        {"two models", &m_map->GetSplitMap(1), {"draw", "hand over", "draw"}},
        {"three models", &m_map->GetSplitMap(2), {"draw", "hand over", "draw", "draw"}},
        {"first entry names no model", &skipped, {"draw", "hand over", "draw"}},
    };
    for (stCase const& c : cases) {
        std::vector<std::string> calls;
        // The callback sends a flush, which makes the moment DrawSplitMap calls it visible in the
        // recording as glFlush between the draws.
        CountDraws([&] { m_map->DrawSplitMap(*c.area, [] { glStateCalls().Flush(); }); }, &calls);
        std::vector<std::string> sequence;
        for (std::string const& call : calls) {
            if (call.rfind("glDrawElements", 0) == 0) sequence.push_back("draw");
            if (call.rfind("glFlush", 0) == 0) sequence.push_back("hand over");
        }
        EXPECT_EQ(sequence, c.expected) << c.name;
    }
    // Without a hand-over the map sends no flush of its own.
    std::vector<std::string> calls;
    EXPECT_EQ(CountDraws([&] { m_map->DrawSplitMap(m_map->GetSplitMap(2)); }, &calls), 3);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](std::string const& call) { return call.rfind("glFlush", 0) == 0; }), 0);
}

TEST_F(MapFixtureTest, BackgroundModelsAreUnlitAndDrawnWithoutShadow) {
    // The two areas hold the same models in opposite order, so one ends with the background model
    // and the other begins with it.
    Build(Sheet("<<area>>,a,0,10\nroad,1\ntower_bkg,1\n<</area>>\n<<area>>,b,11,20\ntower_bkg,1\nroad,1\n<</area>>\n"));
    EXPECT_TRUE(m_map->GetModel(1).background);
    EXPECT_FALSE(m_map->GetModel(0).background);
    EXPECT_EQ(m_map->GetModel(1).object->getMaterial(0)->lit, 0);
    EXPECT_EQ(m_map->GetModel(0).object->getMaterial(0)->lit, 1);
    EXPECT_NE(m_map->GetModel(1).object->getMaterial(0)->flags & clDrawMaterial::FLAG_SHADOW_SECOND, 0u)
        << "background models are built for course flag 2";
    EXPECT_EQ(m_map->GetModel(0).object->getMaterial(0)->flags & clDrawMaterial::FLAG_SHADOW_SECOND, 0u);

    clDrawManager& manager = *clDrawManager::getInstance();
    manager.setShadow(true);
    // DrawSplitMap sets the shadow switch for the model it draws and leaves it as the last one
    // needed it, off after area 0 and on after area 1. Putting the caller's value back is left to
    // Draw.
    m_map->DrawSplitMap(m_map->GetSplitMap(0));
    EXPECT_FALSE(manager.isShadow()) << "the background model came last";
    m_map->DrawSplitMap(m_map->GetSplitMap(1));
    EXPECT_TRUE(manager.isShadow());
    manager.setShadow(false);
    clMapWorld::PutOwnCar(3);
    m_map->Update();
    manager.setShadow(true);
    // Point 3 chose area 0, which ends with the background model, so the switch would stay off
    // after this call if Draw did not restore it.
    m_map->Draw();
    EXPECT_TRUE(manager.isShadow()) << "Draw puts the switch back";

    // Lit: the background model's material switches lighting off.
    nsDrawTest::clDrawEnvironment::UseLighting(true);
    clRenderState::getInstance()->Setup();
    std::vector<std::string> calls;
    // Area 1 begins with the background model, so the calls recorded before the first draw are the
    // ones that set up its material.
    CountDraws([&] { m_map->DrawSplitMap(m_map->GetSplitMap(1)); }, &calls);
    std::size_t const firstDraw = [&] {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind("glDrawElements", 0) == 0) return i;
        }
        return calls.size();
    }();
    bool unlit = false;
    for (std::size_t i = 0; i < firstDraw; ++i) unlit = unlit || calls[i] == GLCall("glDisable", GL_LIGHTING);
    EXPECT_TRUE(unlit) << "lighting is switched off before the background model";
}

// How often the environment map was bound for an entry.
int EnvironmentSetups(std::vector<std::string> const& calls, GLuint environment) {
    int n = 0;
    for (std::string const& call : calls) n += call == GLCall("glBindTexture", GL_TEXTURE_2D, environment) ? 1 : 0;
    return n;
}

TEST_F(MapFixtureTest, TheFeatureSwitchAndTheCallersMaskLeaveOutReflectionAndEnvironmentMaps) {
    // The three shiny rows are one without a feature switch, which counts as on, one with 0 and
    // one with 1, so two of them use the environment map. The road rows part them, so that the
    // binds of the map can be counted per entry.
    Build(Sheet("<<area>>,a,0,10\nshiny,1\nroad,1\nshiny,1,0\nroad,1\nshiny,1,1\n<</area>>\n"));
    clMapWorld::PutOwnCar(3);
    m_map->Update();
    clDrawMaterial const& shiny = *m_map->GetModel(2).object->getMaterial(0);
    ASSERT_NE(shiny.flags & clDrawMaterial::FLAG_ENVIRONMENT, 0u);
    GLuint const environment = shiny.textureName[clDrawMaterial::NAME_ENVIRONMENT];
    // Texture name 0 means that no texture is bound, so with 0 the count would pick up unbinding
    // calls as well.
    ASSERT_GT(environment, 0u);
    std::vector<std::string> calls;

    SetMaterialMask(0xFFFFFFFFu);
    CountDraws([&] { m_map->Draw(); }, &calls);
    EXPECT_EQ(EnvironmentSetups(calls, environment), 2) << "the entry with feature switch 0 goes without";
    EXPECT_EQ(GetMaterialMask(), 0xFFFFFFFFu) << "the full mask is back after the draw";

    // The bits missing from this mask, 0x1800, are the caller's choice. An entry whose feature
    // switch is on must not bring them back, and Draw has to restore this mask and not the full
    // one.
    SetMaterialMask(0xFFFFE7FFu);  // the map stage without environment maps
    CountDraws([&] { m_map->Draw(); }, &calls);
    EXPECT_EQ(EnvironmentSetups(calls, environment), 0);
    EXPECT_EQ(GetMaterialMask(), 0xFFFFE7FFu);
    // The mask is global state and would otherwise carry over into later tests.
    SetMaterialMask(0xFFFFFFFFu);
}

TEST_F(MapFixtureTest, NamesAreComparedWholeEvenBeyondSixtyThreeCharacters) {
    Build(Sheet(std::string("<<area>>,a,0,10\n") + LONG_NAME + ",1\n" + std::string(LONG_NAME).substr(0, 63) +
                ",1\n<</area>>\n"));
    EXPECT_EQ(m_map->GetModel(3).name, LONG_NAME);
    // A comparison limited to 63 characters would match the cut name to model 3 and give two
    // entries here.
    ASSERT_EQ(m_map->GetSplitMap(0).entries.size(), 1u) << "the cut name names no model";
    EXPECT_EQ(m_map->GetSplitMap(0).entries[0].model, 3);
}

TEST_F(MapFixtureTest, ABrokenSheetGivesAMapWithoutModels) {
    std::string const whole = Sheet(TWO_AREAS);
    struct stCase {
        char const* what;
        std::string sheet;
    };
    std::string reversed = whole;
    // The markers are swapped in three steps through a placeholder, because replacing one by the
    // other directly would leave two equal markers that find cannot tell apart. The lengths are 14
    // for the opening marker and the placeholder and 15 for the closing one.
    reversed.replace(reversed.find("<<model-data>>"), 14, "<<xxxxx-data>>");
    reversed.replace(reversed.find("<</model-data>>"), 15, "<<model-data>>");
    reversed.replace(reversed.find("<<xxxxx-data>>"), 14, "<</model-data>>");
    std::string noSplitEnd = whole;
    noSplitEnd.erase(noSplitEnd.find("<</split-data>>"));
    std::string noSplitStart = whole;
    // The marker has 14 characters, and the fifteenth is its line break. The 16 for the closing
    // model marker below is made up the same way, 15 and the line break.
    noSplitStart.erase(noSplitStart.find("<<split-data>>"), 15);
    std::string noDirectory = whole;
    // Cutting away everything before the model marker removes the directory marker and the path on
    // the line after it.
    noDirectory.erase(0, noDirectory.find("<<model-data>>"));
    std::string noModelEnd = whole;
    noModelEnd.erase(noModelEnd.find("<</model-data>>"), 16);
    stCase const cases[] = {
        {"reversed model markers", reversed},
        {"no end of the split data", noSplitEnd},
        {"no start of the split data", noSplitStart},
        {"no data directory", noDirectory},
        {"no end of the model data", noModelEnd},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // The map is dropped before the world it was built over; Build then replaces both. The
        // first pass finds them empty, and resetting an empty pointer does nothing.
        m_map.reset();
        m_world.reset();
        testing::internal::CaptureStdout();
        Build(c.sheet);
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m_map->GetModelCount(), 0);
        EXPECT_EQ(m_map->GetAreaIndexMax(), 0);
        EXPECT_NE(log.find("[MAP]"), std::string::npos);
        // One fault in the sheet gives one line in the log, however much of the sheet is lost
        // through it.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        clMapWorld::PutOwnCar(3);
        m_map->Update();
        EXPECT_EQ(CountDraws([&] { m_map->Draw(); }), 0);
        EXPECT_STREQ(m_map->GetAreaName(), "unknwon");
    }
}

// One damaged row of the split data costs that row only: every model is loaded, the other areas
// draw as before, and one line names the sheet and the file line skipped.
TEST_F(MapFixtureTest, AShortEntryRowIsLeftOutOfItsAreaAlone) {
    std::string broken = TWO_AREAS;
    // The text to replace starts at the area marker because tower_bkg,1 also occurs in the FINISH
    // area; a search for the short row alone would hold only as long as the areas keep their
    // order.
    std::string const row = "<<area>>,third,30,40\nroad,1\ntower_bkg,1\n";
    broken.replace(broken.find(row), row.size(), "<<area>>,third,30,40\nroad,1\ntower_bkg\n");
    testing::internal::CaptureStdout();
    Build(Sheet(broken));
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m_map->GetModelCount(), 4);
    for (int i = 0; i < m_map->GetModelCount(); ++i) EXPECT_TRUE(m_map->GetModel(i).object->isLoaded()) << i;
    ASSERT_EQ(m_map->GetAreaIndexMax(), 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("map_chicago.csv: line 19 "), std::string::npos) << log;
    struct stCase {
        int point;
        int area;
        int draws;
    };
    for (stCase const c : {stCase{3, 0, 1}, stCase{15, 1, 2}, stCase{35, 2, 2}}) {
        clMapWorld::PutOwnCar(c.point);
        m_map->Update();
        EXPECT_EQ(m_map->GetAreaIndex(), c.area) << "point " << c.point;
        EXPECT_EQ(CountDraws([&] { m_map->Draw(); }), c.draws) << "area " << c.area;
    }
    std::vector<int> models;
    for (clMap::stDrawData const& entry : m_map->GetSplitMap(2).entries) models.push_back(entry.model);
    EXPECT_EQ(models, (std::vector<int>{0, 2})) << "road and shiny stay, the background model's row is left out";
}

TEST_F(MapFixtureTest, AnAreaWithoutItsPointsOrItsEndIsKeptAndTheOthersStay) {
    struct stCase {
        char const* what;
        std::string areas;
        int areaCount;
        std::vector<int> points;  // line points the car visits in turn
        std::vector<int> chosen;  // the area chosen at each
        std::vector<int> draws;   // and the draw calls of Draw there
    };
    stCase const cases[] = {
        {"the second area has no line points",
         "<<area>>,first,0,10\nroad,1\n<</area>>\n<<area>>,second\nroad,1\nshiny,1\n<</area>>\n"
         "<<area>>,third,30,40\nroad,1\ntower_bkg,1\nshiny,1\n<</area>>\n",
         3, {3, 15, 35, -1}, {0, 0, 2, 2}, {1, 1, 3, 3}},
        {"the last area has no end marker",
         "<<area>>,first,0,10\nroad,1\n<</area>>\n<<area>>,second,20,30\nroad,1\nshiny,1\n",
         2, {3, 25}, {0, 1}, {1, 2}},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        m_map.reset();
        m_world.reset();
        testing::internal::CaptureStdout();
        Build(Sheet(c.areas));
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m_map->GetModelCount(), 4);
        ASSERT_EQ(m_map->GetAreaIndexMax(), c.areaCount);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("[MAP] data/csv/map/area/map_chicago.csv: line "), std::string::npos) << log;
        // The three lists run in parallel, and the visits build on each other, since a point in no
        // area keeps the one chosen before.
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            clMapWorld::PutOwnCar(c.points[i]);
            m_map->Update();
            EXPECT_EQ(m_map->GetAreaIndex(), c.chosen[i]) << "point " << c.points[i];
            EXPECT_EQ(CountDraws([&] { m_map->Draw(); }), c.draws[i]) << "point " << c.points[i];
        }
    }
    EXPECT_STREQ(m_map->GetAreaName(1), "second");
}

TEST(clMapData, CoursesGiveTheirSkyAndGroundFiles) {
    EXPECT_STREQ(clMapData(enGameCourseId_None).GetSkyModelPath(), "");
    EXPECT_EQ(clMapData(enGameCourseId_None).GetGrdHeader(), nullptr);
    EXPECT_STREQ(clMapData(enGameCourseId_London).GetSkyModelPath(), "data/model/stage/london/lon_sky.bin");
    // An id above the known courses falls back to New York's files, while a negative one below
    // gives index -1.
    EXPECT_STREQ(clMapData(static_cast<enGameCourseId>(7)).GetSkyModelPath(), "data/model/stage/newyork/ny_sky.bin");
    EXPECT_EQ(clMapData(enGameCourseId_NewYork).GetShadowGrdHeader(), nullptr);
    EXPECT_EQ(clMapData(static_cast<enGameCourseId>(-3)).GetIndex(), -1);
}

// The generated cities, written once for the suite.
class GeneratedMapTest : public nsMapTest::clCityMapsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        clCityMapsTest::SetUp();
        // The test parameter counts the courses from 0 and the course ids start at 1, with 0 for
        // no course, hence the added one here and in the tests below.
        m_world = std::make_unique<clMapWorld>(tree(), GetParam() + 1);
    }
    void TearDown() override {
        m_world.reset();
        clCityMapsTest::TearDown();
    }

    std::unique_ptr<clMapWorld> m_world;
};

TEST_P(GeneratedMapTest, EachSheetGivesItsAreasWithTheFinishLast) {
    int const course = GetParam();
    for (bool attract : {false, true}) {
        clMap map(static_cast<enGameCourseId>(course + 1), attract);
        ASSERT_EQ(map.GetAreaIndexMax(), AREA_COUNTS[course]);
        EXPECT_STREQ(map.GetAreaName(AREA_COUNTS[course] - 1), "FINISH");
        EXPECT_FALSE(map.GetFinishArea().entries.empty());
        EXPECT_TRUE(map.GetSkyObject()->isLoaded());
        // The sky must not write depth, or it could hide what is drawn after it, and it keeps its
        // own colours by being unlit.
        EXPECT_EQ(map.GetSkyObject()->getMaterial(0)->depthWrite, 0);
        EXPECT_EQ(map.GetSkyObject()->getMaterial(0)->lit, 0);
        for (int i = 0; i < map.GetModelCount(); ++i) EXPECT_TRUE(map.GetModel(i).object->isLoaded()) << i;
        // Every line point lies in the area the sheet puts it in.
        for (int area = 0; area + 1 < map.GetAreaIndexMax(); ++area) {
            clMap::stSplitMap const& split = map.GetSplitMap(area);
            // The first area holding a point wins, so an area's last point chooses it only if no
            // earlier area reaches that far.
            clMapWorld::PutOwnCar(split.last);
            map.Update();
            EXPECT_EQ(map.GetAreaIndex(), area);
            EXPECT_STREQ(map.GetAreaName(), split.name.c_str());
        }
    }
}

TEST_P(GeneratedMapTest, DrawAreaLeavesOutTheLastAreaAndTheSceneryWithIt) {
    int const course = GetParam();
    clMap map(static_cast<enGameCourseId>(course + 1), false);
    clMMVIEW view(0, 0, W, H, 53.08f, 1.0f, 10000000.0f);
    view.setupView();
    // With the frustum check off, the counts do not depend on where the models stand relative to
    // this view, which has no camera placed for the area.
    view.frustumCheck = 0;
    auto const draws = [&](int area) {
        ScopedGLCallRecorder recorder(true);
        map.DrawArea(area);
        return recorder->count("glDrawElements") + recorder->count("glDrawArrays");
    };
    // The last area with line points is count - 2 and the finish area is count - 1, so the checks
    // below cover both sides of that border and one index past the end.
    int const count = map.GetAreaIndexMax();
    EXPECT_GT(draws(0), 0);
    EXPECT_GT(draws(count - 2), 0);
    EXPECT_EQ(draws(-1), 0);
    EXPECT_EQ(draws(count - 1), 0);
    EXPECT_EQ(draws(count), 0);
    if (course == 0) {
        // Chicago's barricade stands at the start: the scenery alone draws, before any area.
        ScopedGLCallRecorder recorder(true);
        map.Draw();
        EXPECT_GT(recorder->count("glDrawElements"), 0);
    }
}

TEST_P(GeneratedMapTest, EveryFirstFrameCameraSeesItsAreaFillThePicture) {
    int const course = GetParam();
    clMap map(static_cast<enGameCourseId>(course + 1), false);
    nsRaceSceneArea::stAreaTable const& table = nsRaceSceneArea::AREA_DATA[course];
    // The camera table has a row for the finish area too. Stopping on a mismatch keeps the loop
    // from pairing cameras with the wrong areas or reading past them.
    ASSERT_EQ(table.count, map.GetAreaIndexMax());
    clMMVIEW view(0, 0, W, H, 53.08f, 1.0f, 10000000.0f);
    view.setupView();
    view.setCullFar(1e9f);
    nsDrawTest::clDrawEnvironment::UseLighting(true, {0.3f, 0.8f, 0.5f});
    for (int area = 0; area < table.count - 1; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, table.cameras[area]);
        // Magenta serves as the key colour: a pixel still close to it after drawing counts as not
        // covered. The margins of 245 and 10 allow for rounding in the read-back.
        ClearWindow(1.0f, 0.0f, 1.0f, 1.0f);
        map.DrawArea(area);
        // This has to come before ReadPixels, so that the alpha meshes are in the picture and
        // count as covered.
        clDrawManager::getInstance()->drawAlphaMesh();
        RgbaImage const image = ReadPixels(0, 0, W, H);
        int covered = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                stRGBA const p = image.at(x, y);
                covered += (p.r > 245 && p.g < 10 && p.b > 245) ? 0 : 1;
            }
        }
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            // The course number in the name starts at 1 and the area at 0, so Chicago's first
            // picture is map_area_1_0.ppm.
            image.SavePPM(std::string(dir) + "/map_area_" + std::to_string(course + 1) + "_" + std::to_string(area) +
                          ".ppm");
        }
        // At least 40 percent of the window must be covered. Multiplying both sides keeps the
        // comparison in whole numbers: of 100 pixels, 40 pass and 39 do not.
        EXPECT_GE(covered * 100, 40 * W * H) << covered << " of " << W * H << " pixels drawn";
    }
}

// A braced list inside the macro's arguments would split them at its commas.
std::string CityName(::testing::TestParamInfo<int> const& info) {
    // The order has to match the parameter values 0 to 3 and AREA_COUNTS. The names become part of
    // the test names, where GoogleTest accepts no spaces, hence SanFrancisco and NewYork as single
    // words.
    static char const* const names[] = {"Chicago", "London", "SanFrancisco", "NewYork"};
    return std::string(names[info.param]);
}

INSTANTIATE_TEST_SUITE_P(Cities, GeneratedMapTest, ::testing::Values(0, 1, 2, 3), CityName);

}  // namespace
