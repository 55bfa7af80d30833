/*
 * Fills the shared texture, model, motion and CSV stores in one pass at boot. Wakeup walks the
 * preload lists in a fixed order and carries the slot of the last model texture through the model
 * loop, then hands it to an installed hook. Race loads nothing and only reports the thread.
 */
#include "game/clPreload.h"

#include "common/clCSVObjectManager.h"
#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "game/PreloadList.h"
#include "common/FrameSettings.h"

#include <GL/glew.h>

#include <string>
#include <utility>

namespace {

// Longest joined path accepted, in characters: 255 passes, 256 is skipped.
constexpr std::size_t MAX_TEXTURE_PATH = 255;

// Must be set before Wakeup runs, as the slot is reported once and not stored.
clPreload::FirstDrawBaseHook s_firstDrawBase = nullptr;

int AcquireTexture(char const* path) {
    return mmAcquireTexture(path, mmTextureName(path), GL_REPEAT);
}

// Asks the image manager when there is one, otherwise the built-in list, where the id is
// range-checked before indexing. The result may be null.
char const* SpriteFileName(int id) {
    if (clImageResourceManager const* const images = clImageResourceManager::getInstance()) {
        return images->getFileName(id);
    }
    return (id >= IMAGE_ID_FIRST_VALID && id < IMAGE_FILE_COUNT) ? ImageFileList[id].fileName : nullptr;
}

// The textures a model names, each joined to the model's directory. Returns the slot of the last
// one (unchanged when the model names none).
int LoadModelTextures(char const* path, int lastSlot) {
    clModel const model(path);
    MDLRoot const root = model.getRoot();
    if (!model.isLoaded() || root.textureCount() <= 0) {
        return lastSlot;
    }
    std::string const modelPath(path);
    std::string::size_type const slash = modelPath.rfind('/');
    std::string const directory = slash == std::string::npos ? std::string() : modelPath.substr(0, slash);
    for (int i = 0; i < root.textureCount(); ++i) {
        char const* const name = root.textureName(i);
        if (name == nullptr) {
            continue;
        }
        // Texture names are relative to the model: "a/b/car.x" naming "t.y" gives "a/b/t.y".
        std::string const joined = directory + "/" + name;
        if (joined.size() > MAX_TEXTURE_PATH) {
            continue;
        }
        // Stored unchecked, so a failure value from the last texture also reaches the hook.
        lastSlot = AcquireTexture(joined.c_str());
    }
    return lastSlot;
}

}  // namespace

bool clPreload::Wakeup() {
    // Texture creation needs the OpenGL context, which is current on one thread at a time, so
    // nothing is started elsewhere.
    if (!nsFrameSettings::IsMainThread()) {
        return false;
    }
    using namespace Preload::Wakeup;
    for (int i = 0; i < TEXTURE_FILE_COUNT; ++i) {
        AcquireTexture(TEXTURE_FILES[i]);
    }
    for (int i = 0; i < SPRITE_FILE_COUNT; ++i) {
        char const* const path = SpriteFileName(SPRITE_FILES[i]);
        if (path != nullptr && path[0] != '\0') {
            AcquireTexture(path);
        }
    }
    int lastModelTexture = 0;
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
        clModel::load(MODEL_FILES[i].path);
        if (MODEL_FILES[i].loadTextures != 0) {
            lastModelTexture = LoadModelTextures(MODEL_FILES[i].path, lastModelTexture);
        }
    }
    // Runs after the whole model loop because only then is the last slot known.
    if (s_firstDrawBase != nullptr) {
        s_firstDrawBase(lastModelTexture);
    }
    for (int i = 0; i < MOTION_FILE_COUNT; ++i) {
        clMotion::load(MOTION_FILES[i]);
    }
    if (clCSVObjectManager const* const tables = clCSVObjectManager::getInstance()) {
        for (int i = 0; i < CSV_FILE_COUNT; ++i) {
            // The returned table is not needed; the call is made to fill the cache.
            tables->LoadObject(CSV_FILES[i]);
        }
    }
    return true;
}

bool clPreload::Race() {
    return nsFrameSettings::IsMainThread();
}

// Returns the previous hook so that a caller can put it back; null turns the report off.
clPreload::FirstDrawBaseHook clPreload::SetFirstDrawBaseHook(FirstDrawBaseHook hook) {
    return std::exchange(s_firstDrawBase, hook);
}
