// The warm-up list's models and motions that no other step writes: a small cube under a node named
// after its file, and for the rows with a motion the model and motion of an animated pair. The
// models the preload and scene lists name, the animated pairs and the vehicles come from their
// own steps.
#include "datagen/AnimatedModels.h"
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"
#include "datagen/VehicleCatalogue.h"

#include "game/PreloadList.h"
#include "seq/boot/BootObjsList.h"
#include "toolkit/ModelWriter.h"

#include <set>
#include <string>

namespace {

using namespace nsToolkit;

// The models the "models" step writes.
std::set<std::string> ListedModels() {
    std::set<std::string> listed;
    using namespace Preload::Wakeup;
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) listed.insert(MODEL_FILES[i].path);
    for (std::string const& path : nsDataGen::SceneListPaths()) listed.insert(path);
    return listed;
}

std::string CubeModel(std::string const& path) {
    stModelDesc model;
    model.materials.push_back(stMaterialDesc());
    stNodeDesc node;
    node.name = nsDataGen::StemOf(path);
    node.meshes.push_back(MakeCubeMesh(0.5f, 0));
    model.topNodes.push_back(node);
    return WriteModel(model);
}

bool WriteBootObjs(nsDataGen::stContext const& context) {
    std::set<std::string> const listed = ListedModels();
    for (nsBoot::nsObj::stObj const& row : nsBoot::nsObj::OBJS_LIST) {
        std::string const model = row.model;
        bool const written = nsDataGen::IsAnimatedModel(model) || nsDataGen::IsVehicleModel(model) || listed.count(model) != 0;
        if (!written) {
            std::string bytes = CubeModel(model);
            if (row.motion != nullptr) {
                bytes = WriteModel(nsDataGen::AnimatedModelDesc(nsDataGen::stAnimatedModel{model, {row.motion}, ""}));
            }
            if (!nsDataGen::WriteFile(context, model, bytes)) return false;
        }
        if (row.motion == nullptr || nsDataGen::IsAnimatedModel(nsDataGen::ModelOfMotion(row.motion))) continue;
        // A motion shared by several rows is made for the model it is named after.
        nsDataGen::stAnimatedModel const pair{nsDataGen::ModelOfMotion(row.motion), {row.motion}, ""};
        if (!nsDataGen::WriteFile(context, row.motion, WriteMotion(nsDataGen::AnimatedMotionDesc(pair, row.motion)))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("boot_objs", WriteBootObjs);
