// The finish camera's three paths, "data/finish/camera/finish_cam1.bin" to "finish_cam3.bin":
// 600 to 900 frames circling the own car after the goal.
#include "datagen/DataGenerator.h"

#include "toolkit/CameraPathWriter.h"

#include <string>

namespace {

struct stPath {
    char const* file;
    int frames;
    float turns;
    float startRadius, endRadius;  // display units
    float startHeight, endHeight;
    float roll;  // degrees at the middle of the path
};

constexpr stPath PATHS[3] = {
    {"data/finish/camera/finish_cam1.bin", 600, 1.0f, 70.0f, 45.0f, 12.0f, 20.0f, 0.0f},
    {"data/finish/camera/finish_cam2.bin", 750, -0.75f, 90.0f, 50.0f, 30.0f, 8.0f, 6.0f},
    {"data/finish/camera/finish_cam3.bin", 900, 1.5f, 55.0f, 80.0f, 6.0f, 40.0f, -4.0f},
};

bool WriteFinishCameras(nsDataGen::stContext const& context) {
    for (stPath const& p : PATHS) {
        auto const keys = nsToolkit::CircleCameraPath(p.frames, p.turns, p.startRadius, p.endRadius, p.startHeight,
                                                      p.endHeight, p.roll);
        if (!nsDataGen::WriteFile(context, p.file, nsToolkit::WriteCameraPath(keys))) return false;
    }
    return true;
}

}  // namespace

DATAGEN_STEP("finish_camera", WriteFinishCameras);
