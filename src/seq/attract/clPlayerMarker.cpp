#include "seq/attract/clPlayerMarker.h"

#include "common/clImageResourceManager.h"
#include "race_console/RivalMarkerFrontDraw.h"

clPlayerMarker::clPlayerMarker() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(PHOTO_IMAGE);
        images->load(FRAME_IMAGE);
    }
}

// The marker gives its images back with it, so that a replay leaves the image uses as it found
// them.
clPlayerMarker::~clPlayerMarker() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(FRAME_IMAGE, true);
        images->free(PHOTO_IMAGE, true);
    }
}

void clPlayerMarker::Draw(int image, stPlayerFotaviData const& card, clMatrix44f const& world) const {
    // The rival markers' card: white, opaque where the picture is, blended over the scene.
    nsRivalMarker::DrawMarkerQuad(image, card, world, 1.0f);
}
