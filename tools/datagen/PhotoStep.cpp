// The picture a player-photo slot shows while it has no photo: "NO DATA" on grey, as packed RGB
// rows of the photo size.
#include "datagen/DataGenerator.h"

#include "common/clFotaviImageResourceManager.h"
#include "toolkit/LabelFont.h"

#include <string>

namespace {

bool WriteNoDataPhoto(nsDataGen::stContext const& context) {
    using namespace nsToolkit;
    stImage const picture =
        LabelledImage(FOTAVI_SIZE_W, FOTAVI_SIZE_H, {"NO DATA"}, Rgba{96, 96, 96, 255}, Rgba{255, 255, 255, 255});
    std::string bytes;
    bytes.reserve(FOTAVI_BUFFER_SIZE);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        bytes.append(reinterpret_cast<char const*>(&picture.rgba[i]), 3);
    }
    return nsDataGen::WriteFile(context, clFotaviImageResourceManager::NO_DATA_PATH, bytes);
}

}  // namespace

DATAGEN_STEP("photo", WriteNoDataPhoto);
