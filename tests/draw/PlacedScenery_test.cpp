// The animated scenery placed on the course lines, played through the game's own drawable objects:
// trains run along the course from their spot, airplanes cross it.
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/MapOtherData.h"
#include "support/CourseTreeFiles.h"
#include "support/TempDir.h"
#include "toolkit/CourseScenery.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Generates the scenery once for the whole suite into a shared directory, which the tests then
// read; each test still gets its own render state and draw environment.
class PlacedScenery : public nsDrawTest::clDrawLogicTest {
protected:
    static void SetUpTestSuite() {
        sm_dir = std::make_unique<TempDir>();
        // The second step runs only if the first succeeded. The result is kept so that SetUp can
        // fail each test with a clear message.
        sm_written = nsCourseTree::RunStep(sm_dir->path(), "models_animated") &&
                     nsCourseTree::RunStep(sm_dir->path(), "tracks_scenery");
    }
    static void TearDownTestSuite() { sm_dir.reset(); }
    void SetUp() override {
        clDrawLogicTest::SetUp();
        ASSERT_TRUE(sm_written) << "the scenery steps failed";
    }

    static inline std::unique_ptr<TempDir> sm_dir;
    static inline bool sm_written = false;
};

// Where the first motion node of the model stands at the start and at the end of the motion.
void Travel(std::string const& model, std::string const& motionPath, float from[3], float to[3]) {
    clDrawObject object(model.c_str(), true, false, false, COURSE_ID_NONE);
    ASSERT_TRUE(object.isLoaded()) << model;
    clDrawMotion* const motion = object.createMotion(motionPath.c_str(), 0.0f, 0.0f);
    ASSERT_TRUE(motion->isLoaded()) << motionPath;
    // Rate 0 fills from and rate 1 fills to. The frame has to be set and the motion applied to the
    // object before the node's matrix is read, or it would show an earlier pose.
    for (float const rate : {0.0f, 1.0f}) {
        motion->setFrameByRate(rate);
        object.setMotion(motion);
        object.effectMotion();
        ASSERT_FALSE(object.getMotionNodes().empty());
        // Elements 12 to 14 of the column-major matrix hold the translation.
        float const* const m = object.getMotionNodes().front().node->getMatrix()->data();
        float* const out = rate == 0.0f ? from : to;
        out[0] = m[12];
        out[1] = m[13];
        out[2] = m[14];
    }
    // The motion was created by the object, so it is handed back while the object still exists.
    object.destroyMotion(motion);
}

TEST_F(PlacedScenery, TrainsRunAlongTheCourseAndAirplanesCrossIt) {
    for (nsToolkit::stSceneryPlace const& place : nsToolkit::SceneryPlaces()) {
        std::string const model = place.model;
        bool const train = model.find("train") != std::string::npos;
        bool const airplane = model.find("_other/A_") != std::string::npos || model.find("_other/B_") != std::string::npos;
        if (!train && !airplane) continue;
        SCOPED_TRACE(model);
        nsToolkit::clCourseRoad road;
        std::string error;
        ASSERT_TRUE(road.Load(place.courseId, &error)) << error;
        nsToolkit::stRoadPoint const heading = nsToolkit::SceneryHeading(road, place);
        // The last four characters of the name are replaced, so a model "x.bin" is paired with the
        // motion "x_m.bin".
        std::string const motion = model.substr(0, model.size() - 4) + "_m.bin";
        // A failed assertion inside Travel leaves only that function. If loading fails, both
        // points stay zero and the length check below stops the test.
        float from[3] = {}, to[3] = {};
        Travel(sm_dir->file(model), sm_dir->file(motion), from, to);
        float const dx = to[0] - from[0], dz = to[2] - from[2];
        float const length = std::hypot(dx, dz);
        // This also keeps the division below away from zero.
        ASSERT_GT(length, 100.0f) << "it travels";
        // With a heading of unit length this is the cosine of the angle between travel and course:
        // a move of (300, 400) along (0.6, 0.8) gives 500/500 = 1. The absolute value accepts
        // travel in either direction.
        float const along = std::fabs(dx * heading.x + dz * heading.z) / length;
        if (train) {
            // 0.95 allows about 18 degrees off the course.
            EXPECT_GT(along, 0.95f) << "a train runs along the course";
        } else {
            // 0.3 demands an angle of at least about 72 degrees to the course.
            EXPECT_LT(along, 0.3f) << "an airplane crosses the course";
        }
    }
}

}  // namespace
