// The animated models with their motions, and the textures they name that no list writes.
#include "datagen/AnimatedModels.h"
#include "datagen/DataGenerator.h"
#include "datagen/SampleFiles.h"

#include "game/PreloadList.h"
#include "toolkit/ModelWriter.h"

#include <set>
#include <string>

namespace {

constexpr int TEXTURE_SIDE = 32;

// Textures that the image step writes already.
std::set<std::string> ListedTextures() {
    // A set, so that a path named by both lists counts once and the lookup per model stays cheap.
    std::set<std::string> paths;
    for (int i = 0; i < Preload::Wakeup::TEXTURE_FILE_COUNT; ++i) {
        paths.insert(Preload::Wakeup::TEXTURE_FILES[i]);
    }
    for (std::string const& path : nsDataGen::SceneListPaths()) {
        paths.insert(path);
    }
    return paths;
}

// Writes each model, then its motions, then its texture if needed, and gives up at the first file
// that fails.
bool WriteAnimatedModels(nsDataGen::stContext const& context) {
    std::set<std::string> const listed = ListedTextures();
    for (nsDataGen::stAnimatedModel const& entry : nsDataGen::AnimatedModels()) {
        if (!nsDataGen::WriteFile(context, entry.model, nsToolkit::WriteModel(nsDataGen::AnimatedModelDesc(entry)))) {
            return false;
        }
        for (std::string const& motion : entry.motions) {
            // The motion is designed from the same entry as the model, which keeps its track names
            // equal to the model's node names.
            if (!nsDataGen::WriteFile(context, motion,
                                      nsToolkit::WriteMotion(nsDataGen::AnimatedMotionDesc(entry, motion)))) {
                return false;
            }
        }
        // The tests run left to right: a model without a texture or with a listed one writes
        // nothing, and the block is entered only when a write was tried and failed.
        if (!entry.texture.empty() && listed.count(entry.texture) == 0 &&
            !nsDataGen::WriteFile(context, entry.texture,
                                  nsDataGen::PlaceholderTexture(entry.texture, TEXTURE_SIDE, TEXTURE_SIDE, false))) {
            return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("models_animated", WriteAnimatedModels);
