// A city map drawn from the first camera of its course: the sky above, the road ahead below, the
// blocks beside it. Set GL_TEST_PICTURES=DIR to keep the pictures.
#include "datagen/DataGenerator.h"
#include "draw/clDrawMaterialEx.h"
#include "draw/clDrawObject.h"
#include "draw/clMMVIEW.h"
#include "graphics/clMatrixStack.h"
#include "support/CourseTreeFiles.h"
#include "support/GLTestWindow.h"
#include "toolkit/CourseMap.h"
#include "toolkit/CourseRoad.h"

#include "draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using nsDrawTest::clDrawEnvironment;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

using nsCourseTree::RunStep;

// The parameter is an index into MAP_CITIES, so each test of this fixture is run once per city.
class CourseMapPicture : public GLTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The drawing environment is made after the base fixture's set-up and released before its
        // tear-down, so it lives wholly within it. Keep the two orders mirrored.
        m_environment = std::make_unique<clDrawEnvironment>();
    }
    void TearDown() override {
        m_environment.reset();
        GLTest::TearDown();
    }
    std::unique_ptr<clDrawEnvironment> m_environment;
};

TEST_P(CourseMapPicture, TheFirstAreasShowTheRoadAheadUnderTheSky) {
    nsToolkit::stMapCity const& city = nsToolkit::MAP_CITIES[GetParam()];
    ASSERT_TRUE(RunStep(m_environment->directory(), "tracks_map"));
    nsToolkit::clCourseRoad road;
    nsToolkit::clCourseMap map;
    std::string error;
    ASSERT_TRUE(road.Load(city.courseId, &error)) << error;
    ASSERT_TRUE(map.Build(road, city, &error)) << error;

    // The models of the first three areas, each once, in sheet order.
    std::vector<std::unique_ptr<clDrawObject>> objects;
    // Neighbouring areas list many of the same models. insert reports whether the name is new, so
    // a model is loaded and drawn once, however many of the three areas name it.
    std::set<std::string> seen;
    for (int area = 0; area < 3; ++area) {
        for (nsToolkit::stMapEntry const& entry : map.areas()[static_cast<std::size_t>(area)].entries) {
            if (!seen.insert(entry.model).second) continue;
            std::string const path = std::string(city.directory) + entry.model + ".bin";
            objects.push_back(std::make_unique<clDrawObject>(path.c_str(), false, true, false, COURSE_ID_NONE));
            ASSERT_TRUE(objects.back()->isLoaded()) << path;
        }
    }
    std::string const skyPath = std::string(city.directory) + city.prefix + "_sky.bin";
    clDrawObject sky(skyPath.c_str(), false, true, false, COURSE_ID_NONE);
    ASSERT_TRUE(sky.isLoaded());

    clMMVIEW view(0, 0, W, H, 53.08f, 1.0f, 100000.0f);
    // The cull distance is set far beyond the view's own far limit of 100000, so that culling by
    // distance does not decide what the picture shows.
    view.setCullFar(1e9f);
    view.setupView();
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, nsToolkit::AreaCameraPose(road, 0).data());
    clDrawEnvironment::UseLighting(true, {0.3f, 0.8f, 0.5f});
    // Magenta is a colour that neither the sky nor the road should have, so a pixel still showing
    // it was not drawn on.
    ClearWindow(1.0f, 0.0f, 1.0f, 1.0f);
    sky.draw(true, true);
    for (auto const& object : objects) object->draw(true, true);

    RgbaImage const image = ReadPixels(0, 0, W, H);
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/course_map_" + city.prefix + ".ppm");
    }
    // Rows count from the bottom of the picture: H / 8 lies low, on the road ahead, and H - 4 is
    // just under the upper edge.
    stRGBA const road_ = image.at(W / 2, H / 8);
    stRGBA const top = image.at(W / 2, H - 4);
    int const magenta = 0;
    for (stRGBA const p : {road_, top}) {
        EXPECT_FALSE(p.r > 200 && p.g < 40 && p.b > 200) << "nothing left uncovered " << magenta;
    }
    // The road ahead is grey asphalt; the sky above is bluer than it is red.
    EXPECT_LT(std::abs(static_cast<int>(road_.r) - static_cast<int>(road_.b)), 40);
    EXPECT_GT(static_cast<int>(top.b), static_cast<int>(top.r));
}

// London's and New York's start gates: each step of the board's offset shows another lap.
TEST_P(CourseMapPicture, EachStepOfTheLapBoardShowsTheNextLap) {
    nsToolkit::stMapCity const& city = nsToolkit::MAP_CITIES[GetParam()];
    if (city.boardTexture == nullptr) GTEST_SKIP() << "no lap board in this city";
    ASSERT_TRUE(RunStep(m_environment->directory(), "tracks_map"));
    nsToolkit::clCourseRoad road;
    std::string error;
    ASSERT_TRUE(road.Load(city.courseId, &error)) << error;
    std::string const gatePath = std::string(city.directory) + city.prefix + "_road_1.bin";
    clDrawObject gate(gatePath.c_str(), false, true, false, COURSE_ID_NONE);
    ASSERT_TRUE(gate.isLoaded());
    clDrawMaterialEx* board = nullptr;
    for (int m = 0; m < gate.getMaterialCount(); ++m) {
        if (gate.getMaterial(m)->flags & clDrawMaterial::FLAG_SCROLL) {
            // A material of another type gives a null pointer here, and the check after the loop
            // then fails before textureMatrix is touched.
            board = dynamic_cast<clDrawMaterialEx*>(gate.getMaterial(m));
        }
    }
    ASSERT_NE(board, nullptr) << "the gate carries a scrolling material";

    clMMVIEW view(0, 0, W, H, 53.08f, 1.0f, 100000.0f);
    view.setupView();
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, nsToolkit::AreaCameraPose(road, 0).data());
    // Lighting is off, so the pictures differ by the board's texture and not by shading.
    clDrawEnvironment::UseLighting(false);
    std::vector<RgbaImage> laps;
    for (int lap = 0; lap < nsToolkit::LAP_PICTURES; ++lap) {
        // Element 12 is the sideways shift in a 4x4 matrix stored by columns. Lap 0 leaves the
        // board unmoved, and lap 2 shifts it by two steps.
        board->textureMatrix[12] = nsToolkit::LAP_BOARD_STEP * static_cast<float>(lap);
        ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
        gate.draw(true, true);
        laps.push_back(ReadPixels(0, 0, W, H));
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            laps.back().SavePPM(std::string(dir) + "/lap_board_" + city.prefix + "_" + std::to_string(lap + 1) + ".ppm");
        }
    }
    for (int lap = 1; lap < nsToolkit::LAP_PICTURES; ++lap) {
        // More than 8 pixels must differ between neighbouring laps; an offset that had no effect
        // would give identical pictures.
        EXPECT_GT(CountDifferentPixels(laps[static_cast<std::size_t>(lap - 1)], laps[static_cast<std::size_t>(lap)], 40), 8)
            << "lap " << lap + 1 << " shows a picture of its own";
    }
    // Comparing neighbours alone would accept a board that alternates between two pictures, so the
    // first and third are compared as well. This needs LAP_PICTURES to be at least 3.
    EXPECT_GT(CountDifferentPixels(laps[0], laps[2], 40), 8);
}

// A braced list inside the macro's arguments would split them at its commas.
std::string CityName(::testing::TestParamInfo<int> const& info) {
    // The order must follow MAP_CITIES, because the same index picks the city under test.
    // GoogleTest allows no spaces in these names, hence "SanFrancisco".
    static char const* const names[] = {"Chicago", "London", "SanFrancisco", "NewYork"};
    return std::string(names[info.param]);
}

// The values index both MAP_CITIES and the names above, so a further city needs an entry in each
// place.
INSTANTIATE_TEST_SUITE_P(Cities, CourseMapPicture, ::testing::Values(0, 1, 2, 3), CityName);

}  // namespace
