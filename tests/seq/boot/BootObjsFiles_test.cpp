// The warm-up list against the sample tree's model steps: every model and motion it names is
// written by one of them and passes the game's file check; the list's shape (219 rows, the motion
// rows and their intervals) and the views each row is drawn from.
#include "seq/boot/BootObjsList.h"

#include "draw/clModelFileCheck.h"
#include "support/CourseTreeFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using namespace nsBoot::nsObj;

// Passes the string as a pointer and a 32-bit length, so zero bytes inside a binary file count
// like others and an empty string gives length 0. The tests keep each file's string in a named
// local, which holds the bytes in place while the check runs.
clByteView View(std::string const& bytes) {
    return clByteView(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

TEST(BootObjsList, TheListHas219RowsOfWhich11PlayAMotion) {
    int motions = 0;
    std::set<std::string> models;
    for (stObj const& row : OBJS_LIST) {
        // Must stop the test here: the next line builds a std::string from the pointer, which is
        // undefined for null.
        ASSERT_NE(row.model, nullptr);
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test.
        EXPECT_EQ(std::string(row.model).rfind("data/model/", 0), 0u) << row.model;
        models.insert(row.model);
        if (row.motion != nullptr) {
            ++motions;
            EXPECT_GT(row.interval, 0) << row.model;
        }
    }
    EXPECT_EQ(motions, 11);
    // The set drops repeats, so a name listed twice would bring the size below 219.
    EXPECT_EQ(models.size(), 219u) << "no model twice";
    EXPECT_EQ(OBJS_LIST[0].interval, 3) << "the after-fire models";
    EXPECT_EQ(std::string(OBJS_LIST[218].model), "data/model/stage/sanfrancisco_other/san_trainC.bin");
    EXPECT_EQ(TOTAL_VIEWS, 16425);
}

TEST(BootObjsList, EveryViewLooksFromItsDistanceAndNoneStraightDown) {
    for (float const length : CAMERA_LENGTH) {
        for (int orbit = 0; orbit < ORBITS; ++orbit) {
            for (int k = 0; k < ORBIT_VIEWS; ++k) {
                clVector3f const eye = ViewEye(orbit, k, length);
                float const horizontal = std::sqrt(eye.x * eye.x + eye.z * eye.z);
                // A ratio above 0.2 keeps the line of sight more than about 11 degrees off the
                // vertical. Closer to it, a look-at matrix loses its sideways axis.
                EXPECT_GT(horizontal, 0.2f * length) << "the up vector stays usable: orbit " << orbit << " view " << k;
                if (orbit > 0) {
                    EXPECT_NEAR(std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z), length, 1e-2f);
                }
            }
        }
    }
    EXPECT_NEAR(ViewEye(0, 0, 50.0f).y, 3.0f, 1e-6f);
}

TEST(BootObjsFiles, EveryModelAndMotionOfTheListIsWrittenAndPassesTheFileCheck) {
    TempDir tree;
    // The steps fill one shared tree, and a failed step ends the test before the list is read.
    for (char const* step : {"boot_objs", "models", "models_animated", "vehicle_models", "vehicle_traffic"}) {
        ASSERT_TRUE(nsCourseTree::RunStep(tree.path(), step)) << step;
    }
    int missing = 0;
    for (stObj const& row : OBJS_LIST) {
        std::string const model = nsCourseTree::ReadWhole(tree.file(row.model));
        stModelFileCheck const check = clModelFileCheck::CheckModel(View(model));
        EXPECT_TRUE(check.accepted) << row.model << ": " << clModelFileCheck::ErrorText(check.error);
        // An empty string counts as a missing file, which tells absent models from rejected ones
        // in the final total.
        missing += model.empty() ? 1 : 0;
        if (row.motion == nullptr) continue;
        std::string const motion = nsCourseTree::ReadWhole(tree.file(row.motion));
        stModelFileCheck const motionCheck = clModelFileCheck::CheckMotion(View(motion));
        EXPECT_TRUE(motionCheck.accepted) << row.motion << ": " << clModelFileCheck::ErrorText(motionCheck.error);
    }
    EXPECT_EQ(missing, 0);
}

}  // namespace
