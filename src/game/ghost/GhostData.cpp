#include "game/ghost/GhostData.h"

#include "game/clGame.h"

namespace nsGhostData {

std::string GetPinPlayerFileName(clGhostId const& id) {
    return std::string(PIN_PLAYER_DIRECTORY) + id.getFileName() + ".gst";
}

std::string GetNonPinPlayerFileName(clGhostId const& id, int course) {
    return std::string(NON_PIN_PLAYER_DIRECTORY) + id.getFileName() + "_" + clGame::GetCourseName(course) + ".gst";
}

std::string GetPhotoFileName(clGhostId const& id, int course) {
    std::string const stem = std::string(PHOTO_DIRECTORY) + id.getFileName();
    return course == 0 ? stem + "_Camera.bin" : stem + "_" + clGame::GetCourseName(course) + "_Camera.bin";
}

std::string GetTrailFileName(clGhostId const& id, int course) {
    if (id.type != clGhostId::TYPE_PPL && id.type != clGhostId::TYPE_NPL) {
        return {};
    }
    return std::string(TRAIL_DIRECTORY) + id.getFileName() + "_" + clGame::GetCourseName(course) + ".bin";
}

}  // namespace nsGhostData
